#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/JSONCoding.h"

namespace ordalux {

// Writes JSON text straight from values, without building a tree first, in exactly the form
// of OrdaluxJSON::Encoder::render: two-space indentation, "/" written as "\/", numbers as
// OrdaluxJSON::number gives them. Keys are written in the order given: the caller writes
// each object's keys sorted by their bytes. Fails with EncodingError on a number that is not
// finite or text that is not UTF-8; the text written so far is then of no use.
class JSONWriter {
  public:
    explicit JSONWriter(std::string& out) : out_(out) {}
    JSONWriter(const JSONWriter&) = delete;
    JSONWriter& operator=(const JSONWriter&) = delete;

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The next member's key; its value follows.
    void key(std::string_view key);

    void string(std::string_view text);
    void boolean(bool value);
    void integer(std::int64_t value);
    void number(double value);

    // A value by its coding.
    template <class T>
    void value(const T& value) {
        JSONCoding<T>::write(*this, value);
    }
    template <class T>
    void member(std::string_view name, const T& value) {
        key(name);
        JSONCoding<T>::write(*this, value);
    }

  private:
    void beforeValue();
    void newLine();
    void open(char bracket);
    void close(char bracket);
    void quoted(std::string_view text);

    std::string& out_;
    // Per open container: whether it holds nothing yet.
    std::vector<bool> empty_;
    bool afterKey_ = false;
};

}  // namespace ordalux
