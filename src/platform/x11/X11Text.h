#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ordalux::X11Text {

// The bytes as UTF-8, every ill-formed sequence replaced by U+FFFD (one per maximal
// ill-formed subpart, so a stray byte costs one replacement character).
std::string repairedUtf8(std::string_view bytes);

// ISO 8859-1 (the STRING type of X properties) to UTF-8.
std::string latin1ToUtf8(std::string_view bytes);

// A 32-bit FNV-1a hash, stable across runs (identities derived from names).
std::uint32_t fnv1a32(std::string_view bytes);
std::uint64_t fnv1a64(std::string_view bytes, std::uint64_t seed = 1469598103934665603ull);

// "0x" and the lower-case hexadecimal number, for log lines naming a window.
std::string hex(std::uint32_t value);

}  // namespace ordalux::X11Text
