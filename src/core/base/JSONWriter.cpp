#include "core/base/JSONWriter.h"

#include <nlohmann/detail/conversions/to_chars.hpp>

#include <array>
#include <charconv>
#include <cmath>

#include "core/base/OrdaluxJSON.h"
#include "core/base/Text.h"

namespace ordalux {

namespace {

// The bytes a string cannot copy as they are: control characters, the quote, the backslash,
// the slash (written "\/"), and every byte of a multi-byte character (checked as UTF-8).
constexpr std::array<bool, 256> writerSpecialBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = true;
    for (int c = 0x80; c < 0x100; ++c) table[static_cast<std::size_t>(c)] = true;
    table['"'] = table['\\'] = table['/'] = true;
    return table;
}();

}  // namespace

void JSONWriter::newLine() {
    out_ += empty_.back() ? "\n" : ",\n";
    empty_.back() = false;
    out_.append(2 * empty_.size(), ' ');
}

void JSONWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!empty_.empty()) newLine();
}

void JSONWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    empty_.push_back(true);
}

void JSONWriter::close(char bracket) {
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    if (!wasEmpty) {
        out_ += '\n';
        out_.append(2 * empty_.size(), ' ');
    }
    out_ += bracket;
}

void JSONWriter::key(std::string_view key) {
    newLine();
    quoted(key);
    out_ += ": ";
    afterKey_ = true;
}

void JSONWriter::string(std::string_view text) {
    beforeValue();
    quoted(text);
}

void JSONWriter::quoted(std::string_view text) {
    // The escapes of nlohmann's serializer (which writes other characters as they are), with
    // "/" written as "\/" as the encoder does.
    out_ += '"';
    bool ascii = true;
    const char* run = text.data();
    const char* const end = text.data() + text.size();
    for (const char* at = run; at != end; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (!writerSpecialBytes[byte]) continue;
        if (byte >= 0x80) {
            ascii = false;
            continue;
        }
        out_.append(run, static_cast<std::size_t>(at - run));
        run = at + 1;
        switch (byte) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '/':
                out_ += "\\/";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\t':
                out_ += "\\t";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\r':
                out_ += "\\r";
                break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                const char escaped[6] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
                out_.append(escaped, sizeof escaped);
            }
        }
    }
    out_.append(run, static_cast<std::size_t>(end - run));
    out_ += '"';
    if (!ascii && !Text::isValidUtf8(text)) throw EncodingError("cannot write text that is not UTF-8");
}

void JSONWriter::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
}

void JSONWriter::integer(std::int64_t value) {
    beforeValue();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void JSONWriter::number(double value) {
    // The same decision as OrdaluxJSON::number, then the serializer's own form of a real.
    constexpr double exactLimit = 9007199254740992.0;  // 2^53
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= exactLimit &&
        !(value == 0 && std::signbit(value))) {
        integer(static_cast<std::int64_t>(value));
        return;
    }
    if (!std::isfinite(value)) OrdaluxJSON::number(value);  // throws its EncodingError
    beforeValue();
    char buffer[64];
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, static_cast<std::size_t>(end - buffer));
}

}  // namespace ordalux
