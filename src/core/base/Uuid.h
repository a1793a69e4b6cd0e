#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace ordalux {

// A 128-bit universally unique identifier. Written as the canonical 36-character text with
// upper-case hexadecimal digits; read in any letter case.
class Uuid {
  public:
    using Bytes = std::array<std::uint8_t, 16>;
    // Supplies the 16 random bytes of a new identifier (version and variant bits are set after).
    using Generator = std::function<Bytes()>;

    // The nil identifier (all zero).
    constexpr Uuid() = default;
    explicit constexpr Uuid(const Bytes& bytes) : bytes_(bytes) {}

    // A new random (version 4) identifier from the installed generator, or by default from the
    // system's random source.
    static Uuid random();
    // A new random (version 4) identifier drawn from the given engine, for reproducible runs.
    static Uuid random(std::mt19937_64& engine);
    // Replaces the source of random bytes used by random(); an empty generator restores the default.
    static void setGenerator(Generator generator);

    // Parses 8-4-4-4-12 hexadecimal text in any letter case; nothing for any other text.
    static std::optional<Uuid> fromString(std::string_view text);

    // The canonical upper-case text, for example "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string uuidString() const;

    const Bytes& bytes() const { return bytes_; }

    bool operator==(const Uuid&) const = default;
    auto operator<=>(const Uuid&) const = default;

  private:
    Bytes bytes_{};
};

}  // namespace ordalux

template <>
struct std::hash<ordalux::Uuid> {
    std::size_t operator()(const ordalux::Uuid& id) const noexcept {
        std::uint64_t h = 1469598103934665603ull;
        for (std::uint8_t b : id.bytes()) {
            h ^= b;
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};
