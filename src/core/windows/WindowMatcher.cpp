#include "core/windows/WindowMatcher.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/Text.h"

namespace ordalux::WindowMatcher {
namespace {

// Depth-first enumeration of every partial one-to-one assignment over a precomputed score
// table. Among equal totals the first candidate found wins unless a later one has more pairs.
// Subtrees that cannot reach the best total are cut; the result is that of the full search.
class ExhaustiveSearch {
public:
    ExhaustiveSearch(std::size_t recordCount, std::size_t liveCount, std::vector<double> scores)
        : records_(recordCount), live_(liveCount), scores_(std::move(scores)), used_(liveCount, false),
          reachable_(recordCount + 1, 0.0) {
        current_.reserve(recordCount);
        // The most records i… could still add: each its best window, free or not.
        for (std::size_t i = recordCount; i-- > 0;) {
            double best = 0;
            for (std::size_t j = 0; j < liveCount; ++j) best = std::max(best, scores_[i * liveCount + j]);
            reachable_[i] = reachable_[i + 1] + best;
        }
    }

    Assignment run() {
        visit(0, 0);
        return best_;
    }

private:
    void visit(std::size_t i, double score) {
        // No candidate below here can beat the best, nor tie it: skip the subtree. Ties must be
        // explored (more pairs win them), and the margin keeps rounding from hiding one.
        if (score + reachable_[i] + pruneMargin < bestScore_) return;
        if (i == records_) {
            if (score > bestScore_ || (score == bestScore_ && current_.size() > best_.size())) {
                bestScore_ = score;
                best_ = current_;
            }
            return;
        }
        for (std::size_t j = 0; j < live_; ++j) {
            if (used_[j]) continue;
            used_[j] = true;
            current_.emplace_back(i, j);
            visit(i + 1, score + scores_[i * live_ + j]);
            current_.pop_back();
            used_[j] = false;
        }
        visit(i + 1, score);
    }

    std::size_t records_;
    std::size_t live_;
    std::vector<double> scores_;
    std::vector<bool> used_;
    Assignment current_;
    Assignment best_;
    double bestScore_ = -1;
    std::vector<double> reachable_;
    static constexpr double pruneMargin = 1e-9;
};

}  // namespace

double pairScore(const WindowRecord& record, const LiveWindow& live) {
    double bonus = 0;
    if (!record.title.empty() &&
        (Text::hasPrefix(record.title, live.title) || Text::hasPrefix(live.title, record.title))) {
        bonus = 0.5;
    }
    const Rect r = record.frame.standardized();
    const Rect l = live.frame.standardized();
    const double sizeTerm =
        std::max(0.0, 1 - (std::abs(r.width() - l.width()) + std::abs(r.height() - l.height())) / 2000);
    return bonus + sizeTerm;
}

Assignment greedyAssignment(const std::vector<WindowRecord>& records, const std::vector<LiveWindow>& live) {
    Assignment result;
    std::vector<bool> used(live.size(), false);
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::optional<std::size_t> best;
        double bestScore = 0;
        for (std::size_t j = 0; j < live.size(); ++j) {
            if (used[j]) continue;
            const double score = pairScore(records[i], live[j]);
            if (!best || score > bestScore) {
                best = j;
                bestScore = score;
            }
        }
        if (!best) break;
        used[*best] = true;
        result.emplace_back(i, *best);
    }
    return result;
}

Assignment bestAssignment(const std::vector<WindowRecord>& records, const std::vector<LiveWindow>& live,
                          int maxExhaustive) {
    const auto bound = static_cast<std::size_t>(std::max(maxExhaustive, 0));
    if (records.size() > bound || live.size() > bound) return greedyAssignment(records, live);
    std::vector<double> scores(records.size() * live.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (std::size_t j = 0; j < live.size(); ++j) scores[i * live.size() + j] = pairScore(records[i], live[j]);
    }
    return ExhaustiveSearch(records.size(), live.size(), std::move(scores)).run();
}

std::vector<MatchResult> match(const std::vector<WindowRecord>& records, const std::vector<LiveWindow>& live) {
    std::vector<std::optional<std::int64_t>> assigned(records.size());
    // The pool holds indices into `live`, in live order; assigned windows leave it.
    std::vector<std::size_t> pool(live.size());
    for (std::size_t j = 0; j < live.size(); ++j) pool[j] = j;
    // Bundle identifiers compare by canonical equivalence: normalise each once.
    std::vector<std::string> liveKeys;
    liveKeys.reserve(live.size());
    for (const LiveWindow& window : live) liveKeys.push_back(Text::nfc(window.bundleID));
    std::vector<std::string> recordKeys;
    recordKeys.reserve(records.size());
    for (const WindowRecord& record : records) recordKeys.push_back(Text::nfc(record.bundleID));

    // Exact pass: same application and the very same title (two empty titles are equal).
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto it = std::find_if(pool.begin(), pool.end(), [&](std::size_t j) {
            return liveKeys[j] == recordKeys[i] && Text::canonicallyEqual(live[j].title, records[i].title);
        });
        if (it == pool.end()) continue;
        assigned[i] = live[*it].id;
        pool.erase(it);
    }

    // Scored pass, one application at a time; groups never compete for a window.
    std::vector<bool> grouped(records.size(), false);
    for (std::size_t first = 0; first < records.size(); ++first) {
        if (assigned[first] || grouped[first]) continue;
        const std::string& key = recordKeys[first];
        std::vector<std::size_t> groupIndices;
        for (std::size_t i = first; i < records.size(); ++i) {
            if (assigned[i] || grouped[i]) continue;
            if (recordKeys[i] != key) continue;
            grouped[i] = true;
            groupIndices.push_back(i);
        }
        std::vector<std::size_t> candidates;
        for (std::size_t j : pool) {
            if (liveKeys[j] == key) candidates.push_back(j);
        }
        if (candidates.empty()) continue;

        std::vector<WindowRecord> groupRecords;
        groupRecords.reserve(groupIndices.size());
        for (std::size_t i : groupIndices) groupRecords.push_back(records[i]);
        std::vector<LiveWindow> groupLive;
        groupLive.reserve(candidates.size());
        for (std::size_t j : candidates) groupLive.push_back(live[j]);

        for (const auto& [r, l] : bestAssignment(groupRecords, groupLive, exhaustiveBound)) {
            assigned[groupIndices[r]] = groupLive[l].id;
            pool.erase(std::find(pool.begin(), pool.end(), candidates[l]));
        }
    }

    std::vector<MatchResult> results;
    results.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) results.push_back(MatchResult{records[i], assigned[i]});
    return results;
}

}  // namespace ordalux::WindowMatcher
