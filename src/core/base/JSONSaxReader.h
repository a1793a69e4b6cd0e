#pragma once

// The shared half of the readers that take a store's text straight into its records through the
// JSON library's event interface. Included only by the codings that read so: it brings in the
// library's whole header.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Date.h"
#include "core/base/Geometry.h"
#include "core/base/OrdaluxJSON.h"

namespace ordalux {

// Follows the parser's events with a stack of the objects and arrays open, and gives up (false)
// on anything a plain file does not hold: a missing or repeated key, a value of another kind, a
// number the tree reads otherwise. The tree then reads the text or names its fault. Keys nothing
// reads are skipped with all they hold.
//
// A reader numbers its own places (contexts) from firstContext and its keys (fields) from 1, and
// says through the hooks what each value does at the place it is met: top() and field() tell
// where that is. A scalar under an unknown key, frames ([[x, y], [width, height]]), maps of text
// to text and lists of text are handled here.
class JSONSaxReader : public nlohmann::json_sax<Json> {
  public:
    using Context = int;
    using Field = int;
    static constexpr Field unknownField = 0;

    bool null() final;
    bool boolean(bool value) final;
    bool number_integer(number_integer_t value) final;
    bool number_unsigned(number_unsigned_t value) final;
    bool number_float(number_float_t value, const string_t&) final;
    bool string(string_t& value) final;
    bool binary(binary_t&) final { return false; }
    bool start_object(std::size_t) final;
    bool end_object() final;
    bool start_array(std::size_t) final;
    bool end_array() final;
    bool key(string_t& key) final;
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) final {
        return false;
    }

    // Runs the parser over bytes: true when the whole text was read into the records.
    bool parse(std::string_view bytes);

  protected:
    enum : Context { frameContext, framePairContext, textMapContext, textListContext, firstContext };
    using FieldNames = std::map<std::string_view, Field, std::less<>>;

    // The context of the outermost value, an object unless rootIsArray.
    virtual Context rootContext() const = 0;
    virtual bool rootIsArray() const { return false; }
    // The field a key names in an object of context, or unknownField.
    virtual Field fieldNamed(Context context, std::string_view key) const = 0;
    // The fields an object of context must hold, as bits (bit()).
    virtual std::uint64_t requiredFields(Context context) const = 0;
    // What else an object of context must be, given the fields it held (seen, as bits).
    virtual bool endsWell(Context, std::uint64_t) const { return true; }
    // A value met at top() under field() (or as an element of an array context). Each gives
    // false for what it does not read; objects and arrays push their context.
    virtual bool text(std::string& value) = 0;
    virtual bool flag(bool value);
    virtual bool integer(std::int64_t value);
    virtual bool nullValue();
    virtual bool object() = 0;
    virtual bool array() = 0;

    static std::uint64_t bit(Field field) { return std::uint64_t{1} << field; }
    static Field lookUp(const FieldNames& names, std::string_view key) {
        auto found = names.find(key);
        return found == names.end() ? unknownField : found->second;
    }

    Context top() const { return stack_.back().context; }
    Field field() const { return field_; }
    bool push(Context context);
    // The value under field() is a frame read into target.
    bool startFrame(Rect& target);
    bool startTextMap(std::map<std::string, std::string>& target);
    bool startTextList(std::vector<std::string>& target);
    // Reads an iso date; false for any other text.
    static bool date(const std::string& text, Date& target);

  private:
    struct Level {
        Context context;
        bool isObject;
        std::uint64_t seen;
    };

    bool skipping() const { return skipDepth_ > 0; }
    // A container under a key nothing reads: skipped whole.
    bool startsSkip();
    // A value under a key nothing reads (a map's keys are all read).
    bool unknownMember() const {
        return !stack_.empty() && stack_.back().isObject && field_ == unknownField &&
               stack_.back().context != textMapContext;
    }
    bool real(double value);

    std::vector<Level> stack_;
    Field field_ = unknownField;
    int skipDepth_ = 0;
    bool openingObject_ = false;  // what push opens: set by start_object and start_array
    Rect* frameTarget_ = nullptr;
    double frameValues_[4] = {0, 0, 0, 0};
    int frameCount_ = 0;
    int pairStart_ = 0;
    std::map<std::string, std::string>* textMap_ = nullptr;
    std::string mapKey_;
    std::vector<std::string>* textList_ = nullptr;
};

}  // namespace ordalux
