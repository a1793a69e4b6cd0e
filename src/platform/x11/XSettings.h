#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace ordalux::XSettings {

// A colour setting: 16 bits per channel.
struct Colour {
    std::uint16_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const Colour&) const = default;
};

using Value = std::variant<std::int32_t, std::string, Colour>;

// The desktop's settings as its XSETTINGS manager publishes them (the _XSETTINGS_SETTINGS
// property of the _XSETTINGS_S<screen> selection's owner).
struct Table {
    std::uint32_t serial = 0;
    std::map<std::string, Value> settings;

    std::optional<std::int32_t> integer(const std::string& name) const;
};

// Why a table was refused: `why` in full, with the setting and the numbers concerned, and
// `kind`, a few words that name the fault whatever the numbers (a fixed text), so that
// another program rewriting the table with ever other numbers makes no new kind.
struct Refusal {
    const char* kind = "";
    std::string why;

    // A fault whose text has no numbers: its kind says all.
    static Refusal plain(const char* kind) { return {kind, kind}; }
};

// Reads the property's bytes in either byte order. Another program wrote them: anything
// malformed (an unknown byte order or type, a length past the end, a name given twice)
// refuses the whole table, with the reason in `refusal`. Bytes after the last setting are
// ignored.
std::optional<Table> parse(const std::uint8_t* data, std::size_t size, Refusal* refusal = nullptr);

}  // namespace ordalux::XSettings
