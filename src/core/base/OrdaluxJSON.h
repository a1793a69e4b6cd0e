#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/Date.h"
#include "core/base/JSONCoding.h"
#include "core/base/JSONWriter.h"
#include "core/base/Uuid.h"

namespace ordalux {

// Why a file's bytes could not be turned into a value. The description names the coding path
// (for example "scenes[0].createdAt") in front of the message, unless the path is empty.
class DecodingError : public std::exception {
  public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, std::string codingPath, std::string debugDescription);

    Kind kind() const { return kind_; }
    const std::string& codingPath() const { return codingPath_; }
    const std::string& debugDescription() const { return debugDescription_; }
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

  private:
    Kind kind_;
    std::string codingPath_;
    std::string debugDescription_;
    std::string description_;
};

// Why a value could not be written (a number that is not finite, text that is not UTF-8).
class EncodingError : public std::exception {
  public:
    explicit EncodingError(std::string description) : description_(std::move(description)) {}
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

  private:
    std::string description_;
};

// The numbers of a parsed text that a double holds only rounded although they look whole (such
// as -9223372036854775809, read as the smallest 64-bit integer), with their text as written, so
// that integer fields decide from the text itself.
using RoundedNumbers = std::unordered_map<const Json*, std::string>;

// A read-only view of one JSON value being decoded, knowing its coding path. Children refer to
// their parent, so a child must not outlive the reader it came from.
class JSONReader {
  public:
    explicit JSONReader(const Json& value, const RoundedNumbers* rounded = nullptr)
        : value_(&value), rounded_(rounded) {}

    const Json& json() const { return *value_; }
    bool isNull() const { return value_->is_null(); }
    std::string codingPath() const;

    [[noreturn]] void fail(DecodingError::Kind kind, std::string message) const;
    [[noreturn]] void corrupted(std::string message) const {
        fail(DecodingError::Kind::dataCorrupted, std::move(message));
    }
    // Fails unless the value is an object (or, for expectArray, an array).
    void expectObject() const;
    void expectArray() const;

    // The member under key of this object; a missing key fails as keyNotFound.
    JSONReader operator[](std::string_view key) const;
    // The member under key, or nothing when the key is missing or holds null.
    std::optional<JSONReader> member(std::string_view key) const;
    // The element at index of this array (the caller checks the bound).
    JSONReader element(std::size_t index) const;
    std::size_t size() const { return value_->size(); }
    // The text of this number as written, when the parsed double holds it only rounded.
    const std::string* roundedNumberText() const;

    // This value decoded as T.
    template <class T>
    T as() const {
        return JSONCoding<T>::decode(*this);
    }
    // A required member decoded as T (missing or null fails).
    template <class T>
    T required(std::string_view key) const {
        return (*this)[key].template as<T>();
    }
    // An optional member: nothing when missing or null.
    template <class T>
    std::optional<T> optional(std::string_view key) const {
        auto found = member(key);
        if (!found) return std::nullopt;
        return found->template as<T>();
    }

  private:
    JSONReader(const Json& value, const JSONReader* parent, std::string_view key, std::size_t index,
               bool isIndex)
        : value_(&value),
          rounded_(parent->rounded_),
          parent_(parent),
          key_(key),
          index_(index),
          isIndex_(isIndex) {}
    void appendPath(std::string& out) const;

    const Json* value_;
    const RoundedNumbers* rounded_ = nullptr;
    const JSONReader* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};

namespace OrdaluxJSON {

// The one date form of the files and of the log: ISO 8601 internet date-time in UTC with whole
// seconds, for example 2025-01-31T08:05:09Z. Stateless, so one constant serves every thread.
class ISODateFormatter {
  public:
    // The fraction of a second is dropped (towards the earlier second).
    std::string string(Date date) const;
    // Exactly YYYY-MM-DDTHH:MM:SSZ with valid fields; nothing for any other text or a time the
    // clock cannot hold.
    std::optional<Date> date(std::string_view text) const;
};

inline constexpr ISODateFormatter iso{};

// Writes values as pretty-printed JSON (two-space indentation, keys of every object sorted by
// their bytes, "/" written as "\/"), dates by iso. Fails with EncodingError on a number that is
// not finite or text that is not UTF-8; nothing is ever written as null in their place.
// `expectedSize` (the size of the text last written, say) lets the text be allocated once.
class Encoder {
  public:
    template <class T>
    std::string encode(const T& value, std::size_t expectedSize = 0) const {
        return render(JSONCoding<T>::encode(value), expectedSize);
    }
    // The same text as encode, written straight from the value by its coding's write.
    template <class T>
    std::string write(const T& value, std::size_t expectedSize = 0) const {
        std::string text;
        if (expectedSize > 0) text.reserve(expectedSize + expectedSize / 8 + 256);
        JSONWriter writer(text);
        JSONCoding<T>::write(writer, value);
        return text;
    }
    std::string render(const Json& json, std::size_t expectedSize = 0) const;
};

// One parsed JSON text, with the numbers it holds only rounded. Stays in place: readers and
// the rounded numbers refer into it.
class Document {
  public:
    // Throws DecodingError (data corrupted) when the text is not JSON.
    explicit Document(std::string_view bytes);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const Json& json() const { return json_; }
    JSONReader reader() const { return JSONReader(json_, &rounded_); }

  private:
    Json json_;
    RoundedNumbers rounded_;
};

// Reads values from JSON text; dates by iso. Decoding is all or nothing: the first fault met
// fails the whole text with a DecodingError.
class Decoder {
  public:
    template <class T>
    T decode(std::string_view bytes) const {
        const Document document(bytes);
        return document.reader().as<T>();
    }
    Json parse(std::string_view bytes) const;
};

inline Encoder encoder() { return Encoder{}; }
inline Decoder decoder() { return Decoder{}; }

// Replaces every text (object keys included) that is not UTF-8 by its repaired form
// (Text::repairedUtf8); true when anything changed.
bool repairText(Json& json);

// A double as JSON: integral values that a double holds exactly are written as integers, others
// as reals. Throws EncodingError when the number is not finite.
Json number(double value);

}  // namespace OrdaluxJSON

// Primitive codings. Integers are range-checked: a fraction, a value out of range or a number
// that is not finite fails as data corrupted, never as a silent conversion.
template <>
struct JSONCoding<std::string> {
    static Json encode(const std::string& value) { return Json(value); }
    static void write(JSONWriter& writer, const std::string& value) { writer.string(value); }
    static std::string decode(const JSONReader& reader);
};
template <>
struct JSONCoding<bool> {
    static Json encode(bool value) { return Json(value); }
    static void write(JSONWriter& writer, bool value) { writer.boolean(value); }
    static bool decode(const JSONReader& reader);
};
template <>
struct JSONCoding<std::int64_t> {
    static Json encode(std::int64_t value) { return Json(value); }
    static void write(JSONWriter& writer, std::int64_t value) { writer.integer(value); }
    static std::int64_t decode(const JSONReader& reader);
};
template <>
struct JSONCoding<std::uint32_t> {
    static Json encode(std::uint32_t value) { return Json(value); }
    static void write(JSONWriter& writer, std::uint32_t value) { writer.integer(value); }
    static std::uint32_t decode(const JSONReader& reader);
};
template <>
struct JSONCoding<double> {
    static Json encode(double value) { return OrdaluxJSON::number(value); }
    static void write(JSONWriter& writer, double value) { writer.number(value); }
    static double decode(const JSONReader& reader);
};
// Dates by the date rule: iso text; unparsable text fails with "bad date " and the text. A
// date the text cannot hold (outside the years 0000-9999) fails to encode.
template <>
struct JSONCoding<Date> {
    static Json encode(Date value);
    static void write(JSONWriter& writer, Date value);
    static Date decode(const JSONReader& reader);
};
template <>
struct JSONCoding<Uuid> {
    static Json encode(const Uuid& value) { return Json(value.uuidString()); }
    static void write(JSONWriter& writer, const Uuid& value) { writer.string(value.uuidString()); }
    static Uuid decode(const JSONReader& reader);
};
template <class T>
struct JSONCoding<std::vector<T>> {
    static Json encode(const std::vector<T>& values) {
        Json array = Json::array();
        for (const T& value : values) array.push_back(JSONCoding<T>::encode(value));
        return array;
    }
    static void write(JSONWriter& writer, const std::vector<T>& values) {
        writer.beginArray();
        for (const T& value : values) JSONCoding<T>::write(writer, value);
        writer.endArray();
    }
    static std::vector<T> decode(const JSONReader& reader) {
        reader.expectArray();
        std::vector<T> values;
        values.reserve(reader.size());
        for (std::size_t i = 0; i < reader.size(); ++i) values.push_back(reader.element(i).template as<T>());
        return values;
    }
};
// A JSON object whose values are all text.
template <>
struct JSONCoding<std::map<std::string, std::string>> {
    static Json encode(const std::map<std::string, std::string>& map);
    static void write(JSONWriter& writer, const std::map<std::string, std::string>& map);
    static std::map<std::string, std::string> decode(const JSONReader& reader);
};

}  // namespace ordalux
