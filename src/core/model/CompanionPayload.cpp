#include "core/model/CompanionPayload.h"

#include <algorithm>
#include <cmath>

#include "core/base/OrdaluxJSON.h"

#include "core/model/RecordEquality.h"

namespace ordalux {

namespace {

// Rounded half away from zero; nothing when the value is not finite or beyond 64 bits.
std::optional<std::int64_t> roundedInteger(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = std::round(value);
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (rounded < -limit || rounded >= limit) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

std::optional<CompanionPayload::Frame> CompanionPayload::Frame::from(const Rect& rect) {
    auto x = roundedInteger(rect.origin.x);
    auto y = roundedInteger(rect.origin.y);
    auto w = roundedInteger(std::abs(rect.size.width));
    auto h = roundedInteger(std::abs(rect.size.height));
    if (!x || !y || !w || !h) return std::nullopt;
    return Frame{*x, *y, *w, *h};
}

CompanionPayloadBuild CompanionPayload::build(const std::string& app,
                                              const std::vector<Placement>& placements,
                                              std::int64_t liveCount) {
    CompanionPayloadBuild result;
    if (liveCount <= 0) {
        for (const Placement& placement : placements) result.overflow.push_back(placement.record);
        return result;
    }
    const std::size_t k = static_cast<std::uint64_t>(liveCount) < placements.size()
                              ? static_cast<std::size_t>(liveCount)
                              : placements.size();
    CompanionPayload payload{app, {}};
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Placement& placement = placements[i];
        if (i < k) {
            const Rect rect{placement.record.frame.origin,
                            placement.sizeOverride.value_or(placement.record.frame.size)};
            if (auto frame = Frame::from(rect)) {
                payload.frames.push_back(*frame);
                continue;
            }
        }
        result.overflow.push_back(placement.record);
    }
    result.payload = std::move(payload);
    return result;
}

std::optional<std::string> CompanionPayload::jsonString() const {
    try {
        const std::string compact = JSONCoding<CompanionPayload>::encode(*this).dump();
        // "/" only occurs inside string literals of JSON text, so escaping every one is safe.
        std::string escaped;
        escaped.reserve(compact.size());
        for (char c : compact) {
            if (c == '/') escaped += '\\';
            escaped += c;
        }
        return escaped;
    } catch (...) {
        return std::nullopt;  // text that is not UTF-8
    }
}

bool CompanionPayload::operator==(const CompanionPayload& other) const {
    return RecordEquality::text(app, other.app) && frames == other.frames;
}

Json JSONCoding<CompanionPayload::Frame>::encode(const CompanionPayload::Frame& value) {
    Json object = Json::object();
    object["x"] = value.x;
    object["y"] = value.y;
    object["w"] = value.w;
    object["h"] = value.h;
    return object;
}

CompanionPayload::Frame JSONCoding<CompanionPayload::Frame>::decode(const JSONReader& reader) {
    reader.expectObject();
    CompanionPayload::Frame value;
    value.x = reader.required<std::int64_t>("x");
    value.y = reader.required<std::int64_t>("y");
    value.w = reader.required<std::int64_t>("w");
    value.h = reader.required<std::int64_t>("h");
    return value;
}

Json JSONCoding<CompanionPayload>::encode(const CompanionPayload& value) {
    Json object = Json::object();
    object["app"] = value.app;
    object["frames"] = JSONCoding<std::vector<CompanionPayload::Frame>>::encode(value.frames);
    return object;
}

CompanionPayload JSONCoding<CompanionPayload>::decode(const JSONReader& reader) {
    reader.expectObject();
    CompanionPayload value;
    value.app = reader.required<std::string>("app");
    value.frames = reader.required<std::vector<CompanionPayload::Frame>>("frames");
    return value;
}

}  // namespace ordalux
