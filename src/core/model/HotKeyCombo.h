#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/base/JSONCoding.h"

namespace ordalux {

// A global key combination: a macOS virtual key code and a Carbon modifier mask.
struct HotKeyCombo {
    static constexpr std::uint32_t commandBit = 0x100;
    static constexpr std::uint32_t shiftBit = 0x200;
    static constexpr std::uint32_t optionBit = 0x800;
    static constexpr std::uint32_t controlBit = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;  // other bits are kept and mean nothing here

    bool operator==(const HotKeyCombo&) const = default;

    // The combination as shown to the user: ⌃⌥⇧⌘ for the set modifier bits, then the key's name
    // (or "?"), without separators; for example ⇧⌘S. The symbol style of hotKeyLabel (KeyNames.h),
    // which also names keys the way Linux desktops do.
    std::string displayString() const;

    // Key code to display text for the US ANSI layout (52 keys); built once on first use.
    static const std::map<std::uint32_t, std::string>& keyNames();
};

template <>
struct JSONCoding<HotKeyCombo> {
    static Json encode(const HotKeyCombo& value);
    static void write(JSONWriter& writer, const HotKeyCombo& value);
    static HotKeyCombo decode(const JSONReader& reader);
};

}  // namespace ordalux

template <>
struct std::hash<ordalux::HotKeyCombo> {
    std::size_t operator()(const ordalux::HotKeyCombo& combo) const noexcept {
        return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(combo.keyCode) << 32) |
                                          combo.modifiers);
    }
};
