#include "core/base/OrdaluxJSON.h"

#include "core/base/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <streambuf>

namespace ordalux {

namespace {

std::string render(const std::string& codingPath, const std::string& message) {
    return codingPath.empty() ? message : codingPath + ": " + message;
}

const char* kindOfValue(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "text";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "an unknown value";
    }
}

[[noreturn]] void mismatch(const JSONReader& reader, const char* expected) {
    const bool isNull = reader.isNull();
    reader.fail(isNull ? DecodingError::Kind::valueNotFound : DecodingError::Kind::typeMismatch,
                std::string("expected ") + expected + " but found " + kindOfValue(reader.json()));
}

std::string numberText(const Json& value) { return value.dump(); }

// The exact integral value of a JSON number, when it has one that fits in [lowest, highest].
template <class Int>
std::optional<Int> integral(const Json& value) {
    using Limits = std::numeric_limits<Int>;
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
        return static_cast<Int>(v);
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if constexpr (Limits::is_signed) {
            if (v < static_cast<std::int64_t>(Limits::min()) || v > static_cast<std::int64_t>(Limits::max()))
                return std::nullopt;
        } else {
            if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max()))
                return std::nullopt;
        }
        return static_cast<Int>(v);
    }
    double v = value.get<double>();
    if (!std::isfinite(v) || std::trunc(v) != v) return std::nullopt;
    // Bounds as doubles: Limits::min() is exact; max()+1 is a power of two and exact too.
    const double low = static_cast<double>(Limits::min());
    const double highExclusive = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
    if (v < low || v >= highExclusive) return std::nullopt;
    return static_cast<Int>(v);
}

bool allDigits(std::string_view text, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

int digits(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// The stream buffer behind the encoder's output: the serializer writes into a small chunk of
// the buffer's own, and each full chunk is appended to the text with every "/" written as
// "\/". One pass over the value, one copy of the bytes, into a text reserved for its size.
class SlashEscapingBuffer final : public std::streambuf {
  public:
    explicit SlashEscapingBuffer(std::string& out) : out_(out) { setp(chunk_, chunk_ + sizeof chunk_); }
    SlashEscapingBuffer(const SlashEscapingBuffer&) = delete;
    SlashEscapingBuffer& operator=(const SlashEscapingBuffer&) = delete;

    // Appends what the chunk holds; the stream calls it on flush, the encoder at the end.
    int sync() override {
        drain();
        return 0;
    }

  protected:
    int_type overflow(int_type c) override {
        drain();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

  private:
    void drain() {
        const char* s = pbase();
        const char* end = pptr();
        while (s != end) {
            const char* slash =
                static_cast<const char*>(std::memchr(s, '/', static_cast<std::size_t>(end - s)));
            if (!slash) {
                out_.append(s, static_cast<std::size_t>(end - s));
                break;
            }
            out_.append(s, static_cast<std::size_t>(slash - s)).append("\\/", 2);
            s = slash + 1;
        }
        setp(chunk_, chunk_ + sizeof chunk_);
    }

    std::string& out_;
    char chunk_[16384];
};

}  // namespace

DecodingError::DecodingError(Kind kind, std::string codingPath, std::string debugDescription)
    : kind_(kind),
      codingPath_(std::move(codingPath)),
      debugDescription_(std::move(debugDescription)),
      description_(render(codingPath_, debugDescription_)) {}

// ---- JSONReader

std::string JSONReader::codingPath() const {
    std::string path;
    appendPath(path);
    return path;
}

void JSONReader::appendPath(std::string& out) const {
    if (!parent_) return;
    parent_->appendPath(out);
    if (isIndex_) {
        out += '[';
        out += std::to_string(index_);
        out += ']';
    } else {
        if (!out.empty()) out += '.';
        out += key_;
    }
}

void JSONReader::fail(DecodingError::Kind kind, std::string message) const {
    throw DecodingError(kind, codingPath(), std::move(message));
}

void JSONReader::expectObject() const {
    if (!value_->is_object()) mismatch(*this, "an object");
}

void JSONReader::expectArray() const {
    if (!value_->is_array()) mismatch(*this, "an array");
}

JSONReader JSONReader::operator[](std::string_view key) const {
    expectObject();
    auto found = value_->find(key);
    if (found == value_->end())
        fail(DecodingError::Kind::keyNotFound, "no value for key \"" + std::string(key) + "\"");
    return JSONReader(*found, this, key, 0, false);
}

std::optional<JSONReader> JSONReader::member(std::string_view key) const {
    expectObject();
    auto found = value_->find(key);
    if (found == value_->end() || found->is_null()) return std::nullopt;
    return JSONReader(*found, this, key, 0, false);
}

const std::string* JSONReader::roundedNumberText() const {
    if (!rounded_ || !value_->is_number_float()) return nullptr;
    auto found = rounded_->find(value_);
    return found == rounded_->end() ? nullptr : &found->second;
}

JSONReader JSONReader::element(std::size_t index) const {
    return JSONReader((*value_)[index], this, {}, index, true);
}

// ---- Dates

namespace OrdaluxJSON {

std::string ISODateFormatter::string(Date date) const {
    using namespace std::chrono;
    const auto secs = floor<seconds>(date);
    const auto day = floor<days>(secs);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{secs - day};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

std::optional<Date> ISODateFormatter::date(std::string_view text) const {
    using namespace std::chrono;
    if (text.size() != 20) return std::nullopt;
    if (!allDigits(text, 0, 4) || text[4] != '-' || !allDigits(text, 5, 2) || text[7] != '-' ||
        !allDigits(text, 8, 2) || text[10] != 'T' || !allDigits(text, 11, 2) || text[13] != ':' ||
        !allDigits(text, 14, 2) || text[16] != ':' || !allDigits(text, 17, 2) || text[19] != 'Z')
        return std::nullopt;
    const year_month_day ymd{year{digits(text, 0, 4)}, month{static_cast<unsigned>(digits(text, 5, 2))},
                             day{static_cast<unsigned>(digits(text, 8, 2))}};
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const std::int64_t total = static_cast<std::int64_t>(sys_days{ymd}.time_since_epoch().count()) * 86400 +
                               hour * 3600 + minute * 60 + second;
    // Every four-digit year fits the clock's range; the check guards a narrower clock type.
    const std::int64_t latest = floor<seconds>(Date::max()).time_since_epoch().count();
    const std::int64_t earliest = ceil<seconds>(Date::min()).time_since_epoch().count();
    if (total > latest || total < earliest) return std::nullopt;
    return dateFromUnixSeconds(total);
}

// ---- Encoder and decoder

Json number(double value) {
    if (!std::isfinite(value))
        throw EncodingError("unable to encode " +
                            std::string(std::isnan(value) ? "nan"
                                        : value > 0       ? "+inf"
                                                          : "-inf") +
                            " directly in JSON");
    constexpr double exactLimit = 9007199254740992.0;  // 2^53
    if (std::trunc(value) == value && std::fabs(value) <= exactLimit && !(value == 0 && std::signbit(value)))
        return Json(static_cast<std::int64_t>(value));
    return Json(value);
}

bool repairText(Json& json) {
    bool changed = false;
    if (json.is_string()) {
        std::string& text = json.get_ref<std::string&>();
        if (!Text::isValidUtf8(text)) {
            text = Text::repairedUtf8(text);
            changed = true;
        }
    } else if (json.is_array()) {
        for (Json& element : json) changed = repairText(element) || changed;
    } else if (json.is_object()) {
        bool badKey = false;
        for (auto it = json.begin(); it != json.end(); ++it) {
            changed = repairText(it.value()) || changed;
            badKey = badKey || !Text::isValidUtf8(it.key());
        }
        if (badKey) {
            Json repaired = Json::object();
            // Two keys that repair to the same text keep the first.
            for (auto it = json.begin(); it != json.end(); ++it)
                repaired.emplace(Text::repairedUtf8(it.key()), std::move(it.value()));
            json = std::move(repaired);
            changed = true;
        }
    }
    return changed;
}

std::string Encoder::render(const Json& json, std::size_t expectedSize) const {
    // The text of json.dump(2) with every "/" escaped. A "/" can only occur inside strings, so
    // escaping every one keeps the JSON valid. The stream form of nlohmann's serializer is that
    // of dump: the stream's width is the indentation, its fill the indent character, and text
    // that is not UTF-8 throws. A little room past the expected size keeps a slightly larger
    // text from copying itself once more at the end.
    std::string text;
    if (expectedSize > 0) text.reserve(expectedSize + expectedSize / 8 + 256);
    SlashEscapingBuffer buffer(text);
    std::ostream stream(&buffer);
    stream.exceptions(std::ios::badbit);
    stream.fill(' ');
    stream.width(2);
    try {
        stream << json;
    } catch (const Json::exception& error) {
        throw EncodingError(std::string("cannot write text that is not UTF-8 (") + error.what() + ")");
    }
    buffer.pubsync();
    return text;
}

namespace {

// Whether the decimal text of a JSON number denotes exactly `value`, a whole number of
// magnitude below 2^64.
bool denotesExactly(std::string_view text, double value) {
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative) ++at;
    std::string digits;
    std::int64_t exponent = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) digits += text[at];
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            digits += text[at];
            --exponent;
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool negativeExponent = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        std::int64_t written = 0;
        // Beyond a few hundred the exponent's size no longer matters; keep it from overflowing.
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
            written = std::min<std::int64_t>(written * 10 + (text[at] - '0'), 100000);
        exponent += negativeExponent ? -written : written;
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty()) return value == 0;
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (exponent < 0) return false;  // a fraction remains
    if (static_cast<std::int64_t>(digits.size()) + exponent > 20) return false;
    digits.append(static_cast<std::size_t>(exponent), '0');
    if (negative != (value < 0)) return false;
    return digits == std::to_string(static_cast<std::uint64_t>(std::fabs(value)));
}

// Builds the document's tree like Json::parse, noting where a number that looks whole was rounded.
class DocumentBuilder final : public nlohmann::json_sax<Json> {
  public:
    explicit DocumentBuilder(Json& root) : root_(root) {}

    std::vector<std::pair<Json::json_pointer, std::string>> rounded;

    bool null() override { return add(nullptr) != nullptr; }
    bool boolean(bool value) override { return add(value) != nullptr; }
    bool number_integer(number_integer_t value) override { return add(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return add(value) != nullptr; }
    bool number_float(number_float_t value, const string_t& text) override {
        Json* leaf = add(value);
        // Only whole values matter: they are the ones an integer field would take.
        if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 0x1p64 &&
            !denotesExactly(text, value))
            rounded.emplace_back(pointerTo(leaf), text);
        return true;
    }
    bool string(string_t& value) override { return add(std::move(value)) != nullptr; }
    bool binary(binary_t& value) override { return add(Json::binary(std::move(value))) != nullptr; }
    bool start_object(std::size_t) override {
        stack_.push_back(add(Json::value_t::object));
        return true;
    }
    bool key(string_t& key) override {
        slot_ = &(*stack_.back())[key];
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        stack_.push_back(add(Json::value_t::array));
        return true;
    }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception& error) override { throw error; }

  private:
    template <class Value>
    Json* add(Value&& value) {
        if (stack_.empty()) {
            root_ = Json(std::forward<Value>(value));
            return &root_;
        }
        Json& container = *stack_.back();
        if (container.is_array()) {
            container.push_back(Json(std::forward<Value>(value)));
            return &container.back();
        }
        *slot_ = Json(std::forward<Value>(value));
        return slot_;
    }

    // Where the value just added sits. Arrays still growing may move their elements, so the
    // place is kept as a path and looked up once the tree is complete.
    Json::json_pointer pointerTo(const Json* leaf) const {
        Json::json_pointer pointer;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const Json& parent = *stack_[i];
            const Json* child = i + 1 < stack_.size() ? stack_[i + 1] : leaf;
            if (parent.is_array()) {
                pointer /= parent.size() - 1;  // the value being built is always the last
                continue;
            }
            for (auto it = parent.begin(); it != parent.end(); ++it) {
                if (&*it == child) {
                    pointer /= it.key();
                    break;
                }
            }
        }
        return pointer;
    }

    Json& root_;
    std::vector<Json*> stack_;
    Json* slot_ = nullptr;
};

[[noreturn]] void failAsNotJSON(const Json::exception& error) {
    std::string message = error.what();
    // Drop nlohmann's "[json.exception.parse_error.101] " prefix.
    if (auto end = message.find("] "); message.rfind("[json.exception.", 0) == 0 && end != std::string::npos)
        message.erase(0, end + 2);
    // The message quotes the bytes last read, which need not be UTF-8.
    if (!Text::isValidUtf8(message)) {
        std::string clean;
        for (unsigned char c : message) {
            if (c < 0x80) {
                clean += static_cast<char>(c);
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                clean += hex;
            }
        }
        message = std::move(clean);
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, "", "not valid JSON: " + message);
}

}  // namespace

Document::Document(std::string_view bytes) {
    DocumentBuilder builder(json_);
    try {
        Json::sax_parse(bytes.begin(), bytes.end(), &builder);
    } catch (const Json::exception& error) {
        failAsNotJSON(error);
    }
    for (const auto& [pointer, text] : builder.rounded) {
        const Json& value = json_.at(pointer);
        // A later duplicate key may have replaced the number.
        if (value.is_number_float()) rounded_.emplace(&value, text);
    }
}

Json Decoder::parse(std::string_view bytes) const {
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& error) {
        failAsNotJSON(error);
    }
}

}  // namespace OrdaluxJSON

// ---- Primitive codings

std::string JSONCoding<std::string>::decode(const JSONReader& reader) {
    if (!reader.json().is_string()) mismatch(reader, "text");
    return reader.json().get_ref<const std::string&>();
}

bool JSONCoding<bool>::decode(const JSONReader& reader) {
    if (!reader.json().is_boolean()) mismatch(reader, "a boolean");
    return reader.json().get<bool>();
}

std::int64_t JSONCoding<std::int64_t>::decode(const JSONReader& reader) {
    if (!reader.json().is_number()) mismatch(reader, "a number");
    const std::string* rounded = reader.roundedNumberText();
    auto value = rounded ? std::nullopt : integral<std::int64_t>(reader.json());
    if (!value)
        reader.corrupted("number " + (rounded ? *rounded : numberText(reader.json())) +
                         " does not fit in a 64-bit integer");
    return *value;
}

std::uint32_t JSONCoding<std::uint32_t>::decode(const JSONReader& reader) {
    if (!reader.json().is_number()) mismatch(reader, "a number");
    const std::string* rounded = reader.roundedNumberText();
    auto value = rounded ? std::nullopt : integral<std::uint32_t>(reader.json());
    if (!value)
        reader.corrupted("number " + (rounded ? *rounded : numberText(reader.json())) +
                         " does not fit in an unsigned 32-bit integer");
    return *value;
}

double JSONCoding<double>::decode(const JSONReader& reader) {
    if (!reader.json().is_number()) mismatch(reader, "a number");
    double value = reader.json().get<double>();
    if (!std::isfinite(value)) reader.corrupted("number is not finite");
    return value;
}

namespace {

// The text of a date in a file: only what the reader takes back, four-digit years, 0000-01-01
// to 9999-12-31.
std::string storedDateText(Date value) {
    constexpr std::int64_t earliest = -62167219200, latest = 253402300799;
    const std::int64_t seconds = std::chrono::floor<std::chrono::seconds>(value).time_since_epoch().count();
    if (seconds < earliest || seconds > latest)
        throw EncodingError("unable to encode the date " + std::to_string(seconds) +
                            " s from 1970: outside the years 0000-9999");
    return OrdaluxJSON::iso.string(value);
}

}  // namespace

Json JSONCoding<Date>::encode(Date value) { return Json(storedDateText(value)); }

void JSONCoding<Date>::write(JSONWriter& writer, Date value) { writer.string(storedDateText(value)); }

Date JSONCoding<Date>::decode(const JSONReader& reader) {
    if (!reader.json().is_string()) mismatch(reader, "date text");
    const auto& text = reader.json().get_ref<const std::string&>();
    auto date = OrdaluxJSON::iso.date(text);
    if (!date) reader.corrupted("bad date " + text);
    return *date;
}

Uuid JSONCoding<Uuid>::decode(const JSONReader& reader) {
    if (!reader.json().is_string()) mismatch(reader, "UUID text");
    const auto& text = reader.json().get_ref<const std::string&>();
    auto id = Uuid::fromString(text);
    if (!id) reader.corrupted("invalid UUID text " + text);
    return *id;
}

Json JSONCoding<std::map<std::string, std::string>>::encode(const std::map<std::string, std::string>& map) {
    Json object = Json::object();
    for (const auto& [key, value] : map) object[key] = value;
    return object;
}

void JSONCoding<std::map<std::string, std::string>>::write(JSONWriter& writer,
                                                           const std::map<std::string, std::string>& map) {
    // The map's order is that of the bytes, as the encoder sorts keys.
    writer.beginObject();
    for (const auto& [key, value] : map) {
        writer.key(key);
        writer.string(value);
    }
    writer.endObject();
}

std::map<std::string, std::string> JSONCoding<std::map<std::string, std::string>>::decode(
    const JSONReader& reader) {
    reader.expectObject();
    std::map<std::string, std::string> map;
    for (const auto& [key, value] : reader.json().items()) {
        if (!value.is_string()) mismatch(reader[key], "text");
        map.emplace(key, value.get<std::string>());
    }
    return map;
}

}  // namespace ordalux
