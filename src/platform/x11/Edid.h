#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ordalux {

// The identity a monitor reports in its EDID block: the numbers the display identity is
// made of, and the name it gives itself.
struct EdidIdentity {
    std::uint32_t vendor = 0;  // the three-letter manufacturer code as packed in bytes 8-9
    std::uint32_t model = 0;   // product code, bytes 10-11
    std::uint32_t serial = 0;  // serial number, bytes 12-15
    std::string name;          // the monitor-name descriptor; "" when it has none

    bool operator==(const EdidIdentity&) const = default;
};

namespace Edid {

// Why a block was not taken, for the log.
enum class Problem { none, tooShort, badHeader, badChecksum };

// The identity in the base block; nothing (with the reason) for a short block, a wrong
// header or a wrong checksum. Extension blocks are not looked at.
std::optional<EdidIdentity> parse(const std::vector<std::uint8_t>& bytes, Problem* problem = nullptr);

const char* describe(Problem problem);

}  // namespace Edid
}  // namespace ordalux
