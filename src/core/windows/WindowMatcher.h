#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/model/WindowRecord.h"
#include "core/windows/LiveWindow.h"

namespace ordalux {

// One saved record and the live window assigned to it, if any.
struct MatchResult {
    WindowRecord record;
    std::optional<std::int64_t> liveID;

    bool operator==(const MatchResult&) const = default;
};

// Which saved window records belong to which live windows.
namespace WindowMatcher {

// (record index, live index) pairs in ascending record index; no index used twice on a side.
using Assignment = std::vector<std::pair<std::size_t, std::size_t>>;

// Largest group (records and windows alike) that gets the exhaustive search.
inline constexpr int exhaustiveBound = 8;

// One result per record, in record order: an exact bundle-and-title pass first, then a
// scored assignment per application among what is left.
std::vector<MatchResult> match(const std::vector<WindowRecord>& records, const std::vector<LiveWindow>& live);

// Exhaustive search when both lists hold at most `maxExhaustive` entries, else greedy.
Assignment bestAssignment(const std::vector<WindowRecord>& records, const std::vector<LiveWindow>& live,
                          int maxExhaustive);

// Each record in turn takes the best-scoring free window (ties keep the earlier one) while any remain.
Assignment greedyAssignment(const std::vector<WindowRecord>& records, const std::vector<LiveWindow>& live);

// Fitness of a pair, 0…1.5: a title-prefix bonus of 0.5 plus a size-likeness term; position is ignored.
double pairScore(const WindowRecord& record, const LiveWindow& live);

}  // namespace WindowMatcher
}  // namespace ordalux
