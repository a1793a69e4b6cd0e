#include "core/spaces/PropertyListParser.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Text.h"

namespace ordalux::PropertyListParser {

namespace {

// Nesting deeper than any real preference file; protects the stack from hostile files.
constexpr int maxDepth = 512;
// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr double referenceDateUnixSeconds = 978307200.0;

std::optional<Date> dateFromReferenceSeconds(double seconds) {
    if (std::isnan(seconds)) return std::nullopt;
    // Dates beyond what the clock type holds (the far future some programs store) are
    // kept at its limits rather than failing the whole file.
    const double unix = seconds + referenceDateUnixSeconds;
    const double limit = std::chrono::duration<double>(Date::duration::max()).count() * 0.999;
    const double clamped = std::clamp(unix, -limit, limit);
    return Date{std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(clamped))};
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ---------------------------------------------------------------- binary form

class BinaryReader {
  public:
    explicit BinaryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<PropertyList> read() {
        constexpr std::size_t headerSize = 8;
        constexpr std::size_t trailerSize = 32;
        if (bytes_.size() < headerSize + trailerSize) return std::nullopt;
        const std::size_t trailer = bytes_.size() - trailerSize;
        objectsEnd_ = trailer;
        offsetIntSize_ = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        const auto count = uintAt(trailer + 8, 8, bytes_.size());
        const auto top = uintAt(trailer + 16, 8, bytes_.size());
        const auto table = uintAt(trailer + 24, 8, bytes_.size());
        if (!count || !top || !table) return std::nullopt;
        if (offsetIntSize_ < 1 || offsetIntSize_ > 8 || refSize_ < 1 || refSize_ > 8) return std::nullopt;
        if (*count == 0 || *top >= *count || *table < headerSize || *table > trailer) return std::nullopt;
        if (*count > (trailer - *table) / offsetIntSize_) return std::nullopt;
        count_ = *count;
        table_ = static_cast<std::size_t>(*table);
        objectsEnd_ = table_;
        active_.assign(static_cast<std::size_t>(count_), false);
        // Every value comes from one reference slot of the file, unless containers are
        // shared; beyond this many values the file is expanding itself.
        budget_ = bytes_.size() + 16;
        return object(*top, 0);
    }

  private:
    std::optional<std::uint64_t> uintAt(std::size_t pos, std::size_t width, std::size_t end) const {
        if (width == 0 || width > 8 || pos > end || end - pos < width) return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) value = (value << 8) | bytes_[pos + i];
        return value;
    }

    std::optional<std::size_t> offsetOf(std::uint64_t index) const {
        const auto offset =
            uintAt(table_ + static_cast<std::size_t>(index) * offsetIntSize_, offsetIntSize_, bytes_.size());
        if (!offset || *offset < 8 || *offset >= objectsEnd_) return std::nullopt;
        return static_cast<std::size_t>(*offset);
    }

    // The count that follows a marker: its low nibble, or an integer object after it.
    std::optional<std::uint64_t> length(std::uint8_t marker, std::size_t& pos) const {
        const std::uint8_t low = marker & 0x0F;
        if (low != 0x0F) return low;
        if (pos >= objectsEnd_) return std::nullopt;
        const std::uint8_t intMarker = bytes_[pos];
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3) return std::nullopt;
        const std::size_t width = std::size_t{1} << (intMarker & 0x0F);
        const auto value = uintAt(pos + 1, width, objectsEnd_);
        if (!value) return std::nullopt;
        pos += 1 + width;
        return value;
    }

    bool fits(std::size_t pos, std::uint64_t count, std::size_t unit) const {
        return pos <= objectsEnd_ && count <= (objectsEnd_ - pos) / unit;
    }

    // The object reference at slot `i` of a container whose references start at `pos` (the
    // caller checked that they fit); nothing when it names no object. Read where they lie, so a
    // large container needs no list of them.
    std::optional<std::uint64_t> refAt(std::size_t pos, std::size_t i) const {
        const auto ref = uintAt(pos + i * refSize_, refSize_, objectsEnd_);
        if (!ref || *ref >= count_) return std::nullopt;
        return ref;
    }

    std::optional<PropertyList> object(std::uint64_t index, int depth) {
        if (depth > maxDepth || budget_ == 0) return std::nullopt;
        --budget_;
        const std::size_t slot = static_cast<std::size_t>(index);
        if (active_[slot]) return std::nullopt;  // an object inside itself
        const auto start = offsetOf(index);
        if (!start) return std::nullopt;
        active_[slot] = true;
        auto result = decode(*start, depth);
        active_[slot] = false;
        return result;
    }

    std::optional<PropertyList> decode(std::size_t start, int depth) {
        const std::uint8_t marker = bytes_[start];
        std::size_t pos = start + 1;
        const std::uint8_t low = marker & 0x0F;
        switch (marker >> 4) {
            case 0x0:
                if (marker == 0x08) return PropertyList(false);
                if (marker == 0x09) return PropertyList(true);
                return std::nullopt;
            case 0x1: {
                if (low > 4) return std::nullopt;
                const std::size_t width = std::size_t{1} << low;
                // A 16-byte integer carries its value in the low 8 bytes.
                const std::size_t skip = width > 8 ? width - 8 : 0;
                if (!fits(pos, width, 1)) return std::nullopt;
                const auto value = uintAt(pos + skip, width - skip, objectsEnd_);
                if (!value) return std::nullopt;
                if (width >= 8) return PropertyList(std::bit_cast<std::int64_t>(*value));
                return PropertyList(static_cast<std::int64_t>(*value));
            }
            case 0x2: {
                if (low == 2) {
                    const auto bits = uintAt(pos, 4, objectsEnd_);
                    if (!bits) return std::nullopt;
                    return PropertyList(
                        static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(*bits))));
                }
                if (low == 3) {
                    const auto bits = uintAt(pos, 8, objectsEnd_);
                    if (!bits) return std::nullopt;
                    return PropertyList(std::bit_cast<double>(*bits));
                }
                return std::nullopt;
            }
            case 0x3: {
                if (marker != 0x33) return std::nullopt;
                const auto bits = uintAt(pos, 8, objectsEnd_);
                if (!bits) return std::nullopt;
                const auto date = dateFromReferenceSeconds(std::bit_cast<double>(*bits));
                if (!date) return std::nullopt;
                return PropertyList(*date);
            }
            case 0x4: {
                const auto count = length(marker, pos);
                if (!count || !fits(pos, *count, 1)) return std::nullopt;
                return PropertyList(
                    PropertyList::Data(bytes_.begin() + static_cast<std::ptrdiff_t>(pos),
                                       bytes_.begin() + static_cast<std::ptrdiff_t>(pos + *count)));
            }
            case 0x5: {
                const auto count = length(marker, pos);
                if (!count || !fits(pos, *count, 1)) return std::nullopt;
                std::string text;
                text.reserve(static_cast<std::size_t>(*count));
                for (std::uint64_t i = 0; i < *count; ++i) {
                    const std::uint8_t c = bytes_[pos + static_cast<std::size_t>(i)];
                    if (c >= 0x80) return std::nullopt;
                    text += static_cast<char>(c);
                }
                return PropertyList(std::move(text));
            }
            case 0x6: {
                const auto count = length(marker, pos);
                if (!count || !fits(pos, *count, 2)) return std::nullopt;
                std::string text;
                for (std::uint64_t i = 0; i < *count; ++i) {
                    const std::size_t at = pos + static_cast<std::size_t>(i) * 2;
                    char32_t unit = static_cast<char32_t>((bytes_[at] << 8) | bytes_[at + 1]);
                    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < *count) {
                        const char32_t next = static_cast<char32_t>((bytes_[at + 2] << 8) | bytes_[at + 3]);
                        if (next >= 0xDC00 && next <= 0xDFFF) {
                            appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                            ++i;
                            continue;
                        }
                    }
                    if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;  // a lone surrogate
                    appendUtf8(text, unit);
                }
                return PropertyList(std::move(text));
            }
            case 0xA:
            case 0xC: {  // arrays, and sets read as arrays
                const auto count = length(marker, pos);
                if (!count || !fits(pos, *count, refSize_)) return std::nullopt;
                PropertyList::Array array;
                array.reserve(static_cast<std::size_t>(*count));
                for (std::size_t i = 0; i < static_cast<std::size_t>(*count); ++i) {
                    const auto ref = refAt(pos, i);
                    if (!ref) return std::nullopt;
                    auto element = object(*ref, depth + 1);
                    if (!element) return std::nullopt;
                    array.push_back(std::move(*element));
                }
                return PropertyList(std::move(array));
            }
            case 0xD: {
                const auto count = length(marker, pos);
                if (!count || *count > std::numeric_limits<std::uint64_t>::max() / 2) return std::nullopt;
                if (!fits(pos, *count * 2, refSize_)) return std::nullopt;
                const auto n = static_cast<std::size_t>(*count);
                std::vector<PropertyList::Dictionary::Entry> entries;
                entries.reserve(n);
                for (std::size_t i = 0; i < n; ++i) {
                    const auto keyRef = refAt(pos, i);
                    const auto valueRef = refAt(pos, i + n);
                    if (!keyRef || !valueRef) return std::nullopt;
                    auto key = object(*keyRef, depth + 1);
                    if (!key) return std::nullopt;
                    auto value = object(*valueRef, depth + 1);
                    if (!value) return std::nullopt;
                    entries.emplace_back(std::move(*key), std::move(*value));
                }
                return PropertyList(PropertyList::Dictionary::withEntries(std::move(entries)));
            }
            default:
                return std::nullopt;
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t objectsEnd_ = 0;
    std::size_t table_ = 0;
    std::size_t offsetIntSize_ = 0;
    std::size_t refSize_ = 0;
    std::uint64_t count_ = 0;
    std::vector<bool> active_;
    std::size_t budget_ = 0;
};

// ---------------------------------------------------------------- XML form

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    constexpr std::uint64_t maxPositive =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Up to 2^64 - 1 the value keeps its 64 bits, as the binary form reads the same number.
    if (!negative) return std::bit_cast<std::int64_t>(magnitude);
    if (magnitude > maxPositive + 1) return std::nullopt;
    return magnitude == maxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                        : -static_cast<std::int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view text) {
    text = trimmed(text);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (lower == "inf" || lower == "infinity" || lower == "+inf" || lower == "+infinity") {
        return std::numeric_limits<double>::infinity();
    }
    if (lower == "-inf" || lower == "-infinity") return -std::numeric_limits<double>::infinity();
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "YYYY-MM-DDTHH:MM:SSZ", in UTC.
std::optional<Date> parseDate(std::string_view text) {
    text = trimmed(text);
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t width) -> std::optional<int> {
        int value = 0;
        auto [end, error] = std::from_chars(text.data() + at, text.data() + at + width, value);
        if (error != std::errc{} || end != text.data() + at + width) return std::nullopt;
        return value;
    };
    const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const auto hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{*year},
                                          std::chrono::month{static_cast<unsigned>(*month)},
                                          std::chrono::day{static_cast<unsigned>(*day)}};
    if (!ymd.ok()) return std::nullopt;
    const auto seconds = std::chrono::sys_days{ymd}.time_since_epoch() + std::chrono::hours{*hour} +
                         std::chrono::minutes{*minute} + std::chrono::seconds{*second};
    return Date{std::chrono::duration_cast<Date::duration>(seconds)};
}

std::optional<PropertyList::Data> decodeBase64(std::string_view text) {
    PropertyList::Data out;
    std::uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (isSpace(c)) continue;
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=') {
            padding = true;
            continue;
        } else {
            return std::nullopt;
        }
        if (padding) return std::nullopt;  // data after the padding
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

class XmlReader {
  public:
    explicit XmlReader(std::string_view text) : s_(text) {}

    std::optional<PropertyList> read() {
        if (!skipMisc()) return std::nullopt;
        auto tag = readTag();
        if (!tag || tag->closing) return std::nullopt;
        std::optional<PropertyList> result;
        if (tag->name == "plist") {
            if (tag->selfClosing || !skipMisc()) return std::nullopt;
            auto inner = readTag();
            if (!inner || inner->closing) return std::nullopt;
            result = value(*inner, 0);
            if (!result || !skipMisc()) return std::nullopt;
            auto close = readTag();
            if (!close || !close->closing || close->name != "plist") return std::nullopt;
        } else {
            result = value(*tag, 0);
            if (!result) return std::nullopt;
        }
        if (!skipMisc() || p_ != s_.size()) return std::nullopt;
        return result;
    }

  private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
    };

    bool startsWith(std::string_view prefix) const { return s_.substr(p_, prefix.size()) == prefix; }

    bool skipPast(std::string_view terminator) {
        const std::size_t end = s_.find(terminator, p_);
        if (end == std::string_view::npos) return false;
        p_ = end + terminator.size();
        return true;
    }

    // White space, comments, processing instructions and the document type.
    bool skipMisc() {
        while (true) {
            while (p_ < s_.size() && isSpace(s_[p_])) ++p_;
            if (startsWith("<!--")) {
                if (!skipPast("-->")) return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>")) return false;
            } else if (startsWith("<!DOCTYPE")) {
                if (!skipPast(">")) return false;
            } else {
                return true;
            }
        }
    }

    std::optional<Tag> readTag() {
        if (p_ >= s_.size() || s_[p_] != '<') return std::nullopt;
        ++p_;
        Tag tag;
        if (p_ < s_.size() && s_[p_] == '/') {
            tag.closing = true;
            ++p_;
        }
        const std::size_t nameStart = p_;
        while (p_ < s_.size() && !isSpace(s_[p_]) && s_[p_] != '>' && s_[p_] != '/') ++p_;
        tag.name = std::string(s_.substr(nameStart, p_ - nameStart));
        if (tag.name.empty()) return std::nullopt;
        // Attributes (the plist version) are not needed; skip them, minding quoted values.
        while (p_ < s_.size() && s_[p_] != '>') {
            const char c = s_[p_];
            if (c == '"' || c == '\'') {
                const std::size_t close = s_.find(c, p_ + 1);
                if (close == std::string_view::npos) return std::nullopt;
                p_ = close + 1;
                continue;
            }
            if (c == '/' && p_ + 1 < s_.size() && s_[p_ + 1] == '>') {
                if (tag.closing) return std::nullopt;
                tag.selfClosing = true;
                ++p_;
                continue;
            }
            if (c == '<') return std::nullopt;
            ++p_;
        }
        if (p_ >= s_.size()) return std::nullopt;
        ++p_;  // '>'
        return tag;
    }

    // Character data up to and including the closing tag `</name>`.
    std::optional<std::string> readText(std::string_view name) {
        std::string text;
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == '<') {
                if (startsWith("<![CDATA[")) {
                    const std::size_t end = s_.find("]]>", p_ + 9);
                    if (end == std::string_view::npos) return std::nullopt;
                    text.append(s_.substr(p_ + 9, end - p_ - 9));
                    p_ = end + 3;
                    continue;
                }
                if (startsWith("<!--")) {
                    if (!skipPast("-->")) return std::nullopt;
                    continue;
                }
                auto tag = readTag();
                if (!tag || !tag->closing || tag->name != name) return std::nullopt;
                return text;
            }
            if (c == '&') {
                if (!entity(text)) return std::nullopt;
                continue;
            }
            text += c;
            ++p_;
        }
        return std::nullopt;
    }

    bool entity(std::string& out) {
        const std::size_t end = s_.find(';', p_);
        if (end == std::string_view::npos || end - p_ > 12) return false;
        const std::string_view name = s_.substr(p_ + 1, end - p_ - 1);
        p_ = end + 1;
        if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "amp")
            out += '&';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            auto [ptr, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            if (digits.empty() || error != std::errc{} || ptr != digits.data() + digits.size()) return false;
            if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
            appendUtf8(out, cp);
        } else {
            return false;
        }
        return true;
    }

    // The text of an element that may be written empty (<x/>).
    std::optional<std::string> content(const Tag& open) {
        if (open.selfClosing) return std::string();
        return readText(open.name);
    }

    std::optional<PropertyList> value(const Tag& open, int depth) {
        if (depth > maxDepth || open.closing) return std::nullopt;
        const std::string& name = open.name;
        if (name == "dict") {
            std::vector<PropertyList::Dictionary::Entry> entries;
            if (open.selfClosing) return PropertyList(PropertyList::Dictionary{});
            while (true) {
                if (!skipMisc()) return std::nullopt;
                auto tag = readTag();
                if (!tag) return std::nullopt;
                if (tag->closing) {
                    if (tag->name != "dict") return std::nullopt;
                    return PropertyList(PropertyList::Dictionary::withEntries(std::move(entries)));
                }
                if (tag->name != "key") return std::nullopt;
                auto key = content(*tag);
                if (!key || !skipMisc()) return std::nullopt;
                auto valueTag = readTag();
                if (!valueTag) return std::nullopt;
                auto item = value(*valueTag, depth + 1);
                if (!item) return std::nullopt;
                entries.emplace_back(PropertyList(std::move(*key)), std::move(*item));
            }
        }
        if (name == "array") {
            PropertyList::Array array;
            if (open.selfClosing) return PropertyList(std::move(array));
            while (true) {
                if (!skipMisc()) return std::nullopt;
                auto tag = readTag();
                if (!tag) return std::nullopt;
                if (tag->closing) {
                    if (tag->name != "array") return std::nullopt;
                    return PropertyList(std::move(array));
                }
                auto item = value(*tag, depth + 1);
                if (!item) return std::nullopt;
                array.push_back(std::move(*item));
            }
        }
        if (name == "true" || name == "false") {
            if (!open.selfClosing) {
                auto text = readText(name);
                if (!text || !trimmed(*text).empty()) return std::nullopt;
            }
            return PropertyList(name == "true");
        }
        auto text = content(open);
        if (!text) return std::nullopt;
        if (name == "string") return PropertyList(std::move(*text));
        if (name == "integer") {
            if (auto v = parseInteger(*text)) return PropertyList(*v);
            return std::nullopt;
        }
        if (name == "real") {
            if (auto v = parseReal(*text)) return PropertyList(*v);
            return std::nullopt;
        }
        if (name == "data") {
            if (auto v = decodeBase64(*text)) return PropertyList(std::move(*v));
            return std::nullopt;
        }
        if (name == "date") {
            if (auto v = parseDate(*text)) return PropertyList(*v);
            return std::nullopt;
        }
        return std::nullopt;
    }

    std::string_view s_;
    std::size_t p_ = 0;
};

}  // namespace

std::optional<PropertyList> parse(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view binaryMagic = "bplist00";
    if (bytes.size() >= binaryMagic.size() &&
        std::memcmp(bytes.data(), binaryMagic.data(), binaryMagic.size()) == 0) {
        return BinaryReader(bytes).read();
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (!Text::isValidUtf8(text)) return std::nullopt;
    return XmlReader(text).read();
}

}  // namespace ordalux::PropertyListParser
