#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Geometry.h"
#include "core/base/JSONCoding.h"
#include "core/model/WindowRecord.h"

namespace ordalux {

struct CompanionPayloadBuild;

// The planned placements of one application's windows as a compact JSON message: whole-number
// frames for as many windows as the application has live, and the records left over.
struct CompanionPayload {
    // One window frame in whole points, top-left origin.
    struct Frame {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::int64_t w = 0;
        std::int64_t h = 0;

        // Origin as is, size as non-negative extents, each rounded half away from zero. Nothing
        // for a rectangle with a value that is not finite or does not fit a 64-bit integer.
        static std::optional<Frame> from(const Rect& rect);

        bool operator==(const Frame&) const = default;
    };

    // A saved window to place, optionally with a size other than its own.
    struct Placement {
        WindowRecord record;
        std::optional<Size> sizeOverride = std::nullopt;

        bool operator==(const Placement&) const = default;
    };

    std::string app;  // the application the message is for, as the caller names it
    std::vector<Frame> frames;

    // With no live window, no payload and every record left over. Otherwise a frame for each
    // of the first min(liveCount, placements) placements, the rest left over in order. A
    // placement whose rectangle cannot be written in whole numbers is left over as well.
    static CompanionPayloadBuild build(const std::string& app, const std::vector<Placement>& placements,
                                       std::int64_t liveCount);

    // Compact JSON with sorted keys and "/" escaped, e.g.
    // {"app":"TextEdit","frames":[{"h":600,"w":800,"x":0,"y":25}]}; nothing when it cannot be encoded.
    std::optional<std::string> jsonString() const;

    bool operator==(const CompanionPayload& other) const;
};

// What CompanionPayload::build gives: the message, and the records it does not place.
struct CompanionPayloadBuild {
    std::optional<CompanionPayload> payload;
    std::vector<WindowRecord> overflow;
};

template <>
struct JSONCoding<CompanionPayload::Frame> {
    static Json encode(const CompanionPayload::Frame& value);
    static CompanionPayload::Frame decode(const JSONReader& reader);
};

template <>
struct JSONCoding<CompanionPayload> {
    static Json encode(const CompanionPayload& value);
    static CompanionPayload decode(const JSONReader& reader);
};

}  // namespace ordalux
