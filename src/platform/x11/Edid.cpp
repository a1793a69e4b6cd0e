#include "platform/x11/Edid.h"

#include "platform/x11/X11Text.h"

namespace ordalux::Edid {

std::optional<EdidIdentity> parse(const std::vector<std::uint8_t>& b, Problem* problem) {
    auto fail = [&](Problem p) -> std::optional<EdidIdentity> {
        if (problem) *problem = p;
        return std::nullopt;
    };
    if (problem) *problem = Problem::none;
    if (b.size() < 128) return fail(Problem::tooShort);
    static constexpr std::uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    for (int i = 0; i < 8; ++i)
        if (b[i] != header[i]) return fail(Problem::badHeader);
    unsigned sum = 0;
    for (int i = 0; i < 128; ++i) sum += b[i];
    if (sum % 256 != 0) return fail(Problem::badChecksum);

    EdidIdentity id;
    id.vendor = (static_cast<std::uint32_t>(b[8]) << 8) | b[9];
    id.model = b[10] | (static_cast<std::uint32_t>(b[11]) << 8);
    id.serial = b[12] | (static_cast<std::uint32_t>(b[13]) << 8) | (static_cast<std::uint32_t>(b[14]) << 16) |
                (static_cast<std::uint32_t>(b[15]) << 24);
    // Four 18-byte descriptors; a display descriptor starts with three zero bytes and a tag.
    for (int d = 54; d + 18 <= 126; d += 18) {
        if (b[d] != 0 || b[d + 1] != 0 || b[d + 2] != 0 || b[d + 3] != 0xFC) continue;
        std::string text;
        for (int i = d + 5; i < d + 18 && b[i] != 0x0A; ++i) text.push_back(static_cast<char>(b[i]));
        while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
        id.name = X11Text::latin1ToUtf8(text);
        break;
    }
    return id;
}

const char* describe(Problem problem) {
    switch (problem) {
        case Problem::none:
            return "valid";
        case Problem::tooShort:
            return "shorter than one block";
        case Problem::badHeader:
            return "wrong header";
        case Problem::badChecksum:
            return "wrong checksum";
    }
    return "unknown";
}

}  // namespace ordalux::Edid
