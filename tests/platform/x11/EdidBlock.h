#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ordalux::x11test {

// A valid 128-byte EDID base block with these identity numbers and monitor name.
inline std::vector<std::uint8_t> edidBlock(std::uint16_t vendor, std::uint16_t model, std::uint32_t serial,
                                           const std::string& name) {
    std::vector<std::uint8_t> b(128, 0);
    const std::uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(header, header + 8, b.begin());
    b[8] = static_cast<std::uint8_t>(vendor >> 8);
    b[9] = static_cast<std::uint8_t>(vendor);
    b[10] = static_cast<std::uint8_t>(model);
    b[11] = static_cast<std::uint8_t>(model >> 8);
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(12 + i)] = static_cast<std::uint8_t>(serial >> (8 * i));
    if (!name.empty()) {
        // The second descriptor is the monitor name: 00 00 00 FC 00, then 13 bytes ending in LF.
        const std::size_t d = 72;
        b[d + 3] = 0xFC;
        std::string text = name.substr(0, 12) + "\n";
        while (text.size() < 13) text.push_back(' ');
        std::copy(text.begin(), text.end(), b.begin() + static_cast<long>(d + 5));
    }
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i) sum += b[static_cast<std::size_t>(i)];
    b[127] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
    return b;
}

}  // namespace ordalux::x11test
