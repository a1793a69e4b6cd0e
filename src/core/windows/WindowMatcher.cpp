#include "core/windows/WindowMatcher.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/base/Text.h"

namespace ordalux::WindowMatcher {
namespace {

// Depth-first enumeration of every partial one-to-one assignment over a precomputed score
// table. Among equal totals the first candidate found wins unless a later one has more pairs.
// Subtrees that cannot reach the best total are cut; the result is that of the full search.
class ExhaustiveSearch {
  public:
    ExhaustiveSearch(std::size_t recordCount, std::size_t liveCount, std::vector<double> scores)
        : records_(recordCount),
          live_(liveCount),
          scores_(std::move(scores)),
          used_(liveCount, false),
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

// One side of a pair as scoring sees it: the title in normal form (made once per call, not
// once per pair) and the size of the standardized frame.
struct Scored {
    std::string_view title;
    bool titled = false;
    double width = 0;
    double height = 0;
};

Scored scored(std::string_view nfcTitle, bool titled, const Rect& frame) {
    const Rect r = frame.standardized();
    return Scored{nfcTitle, titled, r.width(), r.height()};
}

double score(const Scored& record, const Scored& live) {
    double bonus = 0;
    if (record.titled && (Text::hasNormalizedPrefix(record.title, live.title) ||
                          Text::hasNormalizedPrefix(live.title, record.title))) {
        bonus = 0.5;
    }
    const double sizeTerm = std::max(
        0.0, 1 - (std::abs(record.width - live.width) + std::abs(record.height - live.height)) / 2000);
    return bonus + sizeTerm;
}

Assignment greedy(const std::vector<Scored>& records, const std::vector<Scored>& live) {
    Assignment result;
    std::vector<bool> used(live.size(), false);
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::optional<std::size_t> best;
        double bestScore = 0;
        for (std::size_t j = 0; j < live.size(); ++j) {
            if (used[j]) continue;
            const double s = score(records[i], live[j]);
            if (!best || s > bestScore) {
                best = j;
                bestScore = s;
            }
        }
        if (!best) break;
        used[*best] = true;
        result.emplace_back(i, *best);
    }
    return result;
}

Assignment best(const std::vector<Scored>& records, const std::vector<Scored>& live, int maxExhaustive) {
    const auto bound = static_cast<std::size_t>(std::max(maxExhaustive, 0));
    if (records.size() > bound || live.size() > bound) return greedy(records, live);
    std::vector<double> scores(records.size() * live.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (std::size_t j = 0; j < live.size(); ++j)
            scores[i * live.size() + j] = score(records[i], live[j]);
    }
    return ExhaustiveSearch(records.size(), live.size(), std::move(scores)).run();
}

// The normal forms of every record's and window's texts, made once for a whole call.
struct NormalTexts {
    std::vector<std::string> recordBundles, recordTitles, liveBundles, liveTitles;

    NormalTexts(const std::vector<WindowRecord>& records, const std::vector<LiveWindow>& live) {
        recordBundles.reserve(records.size());
        recordTitles.reserve(records.size());
        for (const WindowRecord& r : records) {
            recordBundles.push_back(Text::nfc(r.bundleID));
            recordTitles.push_back(Text::nfc(r.title));
        }
        liveBundles.reserve(live.size());
        liveTitles.reserve(live.size());
        for (const LiveWindow& l : live) {
            liveBundles.push_back(Text::nfc(l.bundleID));
            liveTitles.push_back(Text::nfc(l.title));
        }
    }
};

std::vector<Scored> scoredRecords(const std::vector<WindowRecord>& records, const NormalTexts& texts) {
    std::vector<Scored> out;
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        out.push_back(scored(texts.recordTitles[i], !records[i].title.empty(), records[i].frame));
    return out;
}

std::vector<Scored> scoredLive(const std::vector<LiveWindow>& live, const NormalTexts& texts) {
    std::vector<Scored> out;
    out.reserve(live.size());
    for (std::size_t j = 0; j < live.size(); ++j)
        out.push_back(scored(texts.liveTitles[j], true, live[j].frame));
    return out;
}

// Bundle identifier and title, both in normal form.
using ExactKey = std::pair<std::string_view, std::string_view>;

struct ExactKeyHash {
    std::size_t operator()(const ExactKey& key) const {
        const std::size_t a = std::hash<std::string_view>{}(key.first);
        const std::size_t b = std::hash<std::string_view>{}(key.second);
        return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};

}  // namespace

double pairScore(const WindowRecord& record, const LiveWindow& live) {
    const std::string recordTitle = Text::nfc(record.title);
    const std::string liveTitle = Text::nfc(live.title);
    return score(scored(recordTitle, !record.title.empty(), record.frame),
                 scored(liveTitle, true, live.frame));
}

Assignment greedyAssignment(const std::vector<WindowRecord>& records, const std::vector<LiveWindow>& live) {
    const NormalTexts texts(records, live);
    return greedy(scoredRecords(records, texts), scoredLive(live, texts));
}

Assignment bestAssignment(const std::vector<WindowRecord>& records, const std::vector<LiveWindow>& live,
                          int maxExhaustive) {
    const NormalTexts texts(records, live);
    return best(scoredRecords(records, texts), scoredLive(live, texts), maxExhaustive);
}

std::vector<MatchResult> match(const std::vector<WindowRecord>& records,
                               const std::vector<LiveWindow>& live) {
    // Texts compare by canonical equivalence: normalise each once, then compare bytes.
    const NormalTexts texts(records, live);
    std::vector<std::optional<std::int64_t>> assigned(records.size());
    std::vector<bool> taken(live.size(), false);

    // Exact pass: same application and the very same title (two empty titles are equal). Each
    // record takes the first window of its key still in the pool; only this pass takes windows
    // so far, so every key's windows go in live order.
    {
        std::unordered_map<ExactKey, std::vector<std::size_t>, ExactKeyHash> byKey;
        for (std::size_t j = 0; j < live.size(); ++j)
            byKey[ExactKey{texts.liveBundles[j], texts.liveTitles[j]}].push_back(j);
        std::unordered_map<ExactKey, std::size_t, ExactKeyHash> next;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const ExactKey key{texts.recordBundles[i], texts.recordTitles[i]};
            auto found = byKey.find(key);
            if (found == byKey.end()) continue;
            std::size_t& cursor = next[key];
            if (cursor == found->second.size()) continue;
            const std::size_t j = found->second[cursor++];
            assigned[i] = live[j].id;
            taken[j] = true;
        }
    }

    // Scored pass, one application at a time, among the windows still in the pool (in pool
    // order); groups never compete for a window.
    struct Group {
        std::vector<std::size_t> records;
        std::vector<std::size_t> windows;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string_view, std::size_t> groupOf;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (assigned[i]) continue;
        auto [it, added] = groupOf.emplace(texts.recordBundles[i], groups.size());
        if (added) groups.emplace_back();
        groups[it->second].records.push_back(i);
    }
    for (std::size_t j = 0; j < live.size(); ++j) {
        if (taken[j]) continue;
        auto it = groupOf.find(texts.liveBundles[j]);
        if (it != groupOf.end()) groups[it->second].windows.push_back(j);
    }
    const std::vector<Scored> allRecords = scoredRecords(records, texts);
    const std::vector<Scored> allLive = scoredLive(live, texts);
    for (const Group& group : groups) {
        if (group.windows.empty()) continue;
        std::vector<Scored> groupRecords;
        groupRecords.reserve(group.records.size());
        for (std::size_t i : group.records) groupRecords.push_back(allRecords[i]);
        std::vector<Scored> groupLive;
        groupLive.reserve(group.windows.size());
        for (std::size_t j : group.windows) groupLive.push_back(allLive[j]);
        for (const auto& [r, l] : best(groupRecords, groupLive, exhaustiveBound))
            assigned[group.records[r]] = live[group.windows[l]].id;
    }

    std::vector<MatchResult> results;
    results.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) results.push_back(MatchResult{records[i], assigned[i]});
    return results;
}

}  // namespace ordalux::WindowMatcher
