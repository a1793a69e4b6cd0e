#include "core/base/OrdaluxJSON.h"

#include "core/base/Text.h"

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

std::string numberText(const Json& value) {
    return value.dump();
}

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
            const char* slash = static_cast<const char*>(std::memchr(s, '/', static_cast<std::size_t>(end - s)));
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
    // The clock holds only a few centuries around 1970; a year outside them is not a time it can hold.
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

Json Decoder::parse(std::string_view bytes) const {
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& error) {
        std::string message = error.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix.
        if (auto end = message.find("] ");
            message.rfind("[json.exception.", 0) == 0 && end != std::string::npos)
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
    auto value = integral<std::int64_t>(reader.json());
    if (!value) reader.corrupted("number " + numberText(reader.json()) + " does not fit in a 64-bit integer");
    return *value;
}

std::uint32_t JSONCoding<std::uint32_t>::decode(const JSONReader& reader) {
    if (!reader.json().is_number()) mismatch(reader, "a number");
    auto value = integral<std::uint32_t>(reader.json());
    if (!value)
        reader.corrupted("number " + numberText(reader.json()) +
                         " does not fit in an unsigned 32-bit integer");
    return *value;
}

double JSONCoding<double>::decode(const JSONReader& reader) {
    if (!reader.json().is_number()) mismatch(reader, "a number");
    double value = reader.json().get<double>();
    if (!std::isfinite(value)) reader.corrupted("number is not finite");
    return value;
}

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
