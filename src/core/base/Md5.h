#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ordalux::Md5 {

// The MD5 digest of the bytes (RFC 1321). Used only to name desks, never for security. It is
// written here rather than taken from a crypto library, whose start-up costs a running
// menu-bar program several megabytes for one digest.
std::array<std::uint8_t, 16> digest(std::string_view bytes);

// The digest as 32 lower-case hexadecimal digits.
std::string hex(std::string_view bytes);

}  // namespace ordalux::Md5
