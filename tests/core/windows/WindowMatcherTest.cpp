#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "core/base/Text.h"
#include "core/windows/WindowMatcher.h"

namespace ordalux {
namespace {

WindowRecord record(std::string bundle, std::string title, double w, double h) {
    WindowRecord r;
    r.appName = bundle;
    r.bundleID = std::move(bundle);
    r.title = std::move(title);
    r.frame = Rect::make(0, 0, w, h);
    return r;
}

LiveWindow live(std::int64_t id, std::string bundle, std::string title, double w, double h) {
    return LiveWindow{id, std::move(bundle), std::move(title), Rect::make(500, 500, w, h)};
}

std::vector<std::optional<std::int64_t>> ids(const std::vector<MatchResult>& results) {
    std::vector<std::optional<std::int64_t>> out;
    for (const auto& r : results) out.push_back(r.liveID);
    return out;
}

using Ids = std::vector<std::optional<std::int64_t>>;

TEST(WindowMatcher, ExactTitlesTakeWindowsInPoolOrder) {
    const std::vector<WindowRecord> records{record("com.a", "Doc", 800, 600),
                                            record("com.a", "Doc", 800, 600)};
    const std::vector<LiveWindow> windows{live(7, "com.a", "Doc", 100, 100),
                                          live(3, "com.a", "Doc", 800, 600)};
    EXPECT_EQ(ids(WindowMatcher::match(records, windows)), (Ids{7, 3}));
}

TEST(WindowMatcher, GrownTitleWinsThroughPrefixBonus) {
    // The document's title grew after it was saved; an unrelated window of the same size loses.
    const std::vector<WindowRecord> records{record("com.a", "Report", 800, 600)};
    const std::vector<LiveWindow> windows{live(1, "com.a", "Inbox", 800, 600),
                                          live(2, "com.a", "Report \u2014 edited", 800, 600)};
    EXPECT_EQ(ids(WindowMatcher::match(records, windows)), (Ids{2}));
}

TEST(WindowMatcher, EmptyTitles) {
    // An empty live title earns the bonus against a titled record…
    const std::vector<WindowRecord> titled{record("com.a", "Notes", 800, 600)};
    const std::vector<LiveWindow> pair{live(1, "com.a", "Other", 800, 600), live(2, "com.a", "", 800, 600)};
    EXPECT_EQ(ids(WindowMatcher::match(titled, pair)), (Ids{2}));
    // …an empty record title never does, but is matched exactly by an empty live title.
    EXPECT_DOUBLE_EQ(WindowMatcher::pairScore(record("com.a", "", 800, 600), live(1, "com.a", "X", 800, 600)),
                     1.0);
    const std::vector<WindowRecord> untitled{record("com.a", "", 300, 300)};
    EXPECT_EQ(ids(WindowMatcher::match(untitled, pair)), (Ids{2}));
}

TEST(WindowMatcher, TitlesAndBundlesCompareByCanonicalEquivalence) {
    const std::vector<WindowRecord> records{record("com.caf\u00e9", "R\u00e9sum\u00e9", 100, 100),
                                            record("com.caf\u00e9", "Caf\u00e9", 100, 100)};
    // Decomposed forms (e + combining acute) of the same texts; sizes favour the other window.
    const std::vector<LiveWindow> windows{live(1, "com.cafe\u0301", "Cafe\u0301 menu", 100, 100),
                                          live(2, "com.cafe\u0301", "Re\u0301sume\u0301", 900, 900)};
    EXPECT_EQ(ids(WindowMatcher::match(records, windows)), (Ids{2, 1}));
}

TEST(WindowMatcher, ZeroScorePairIsStillMade) {
    const std::vector<WindowRecord> records{record("com.a", "Alpha", 100, 100)};
    const std::vector<LiveWindow> windows{live(4, "com.a", "Beta", 3000, 3000)};
    EXPECT_DOUBLE_EQ(WindowMatcher::pairScore(records[0], windows[0]), 0.0);
    EXPECT_EQ(ids(WindowMatcher::match(records, windows)), (Ids{4}));
}

TEST(WindowMatcher, ExhaustiveSearchMaximisesTheTotal) {
    // Greedy would give the small record the middle window (0.6) and leave 1.2 in total;
    // the best total pairs the two larger records with their own sizes (2.0).
    const std::vector<WindowRecord> records{record("com.a", "a", 100, 100), record("com.a", "b", 500, 500),
                                            record("com.a", "c", 900, 900)};
    const std::vector<LiveWindow> windows{live(10, "com.a", "zz", 900, 900),
                                          live(11, "com.a", "yy", 500, 500)};
    EXPECT_EQ(ids(WindowMatcher::match(records, windows)), (Ids{std::nullopt, 11, 10}));
    EXPECT_EQ(WindowMatcher::greedyAssignment(records, windows), (WindowMatcher::Assignment{{0, 1}, {1, 0}}));
}

TEST(WindowMatcher, ExhaustiveBoundIsEightOnBothSides) {
    // Eight records still get the exhaustive search; nine fall back to greedy.
    std::vector<WindowRecord> records{record("com.a", "a", 100, 100), record("com.a", "b", 500, 500),
                                      record("com.a", "c", 900, 900)};
    const std::vector<LiveWindow> windows{live(10, "com.a", "zz", 900, 900),
                                          live(11, "com.a", "yy", 500, 500)};
    while (records.size() < 8) records.push_back(record("com.a", "x", 50, 50));
    auto eight = ids(WindowMatcher::match(records, windows));
    EXPECT_EQ(eight[1], 11);
    EXPECT_EQ(eight[2], 10);
    records.push_back(record("com.a", "x", 50, 50));
    auto nine = ids(WindowMatcher::match(records, windows));
    EXPECT_EQ(nine[0], 11);
    EXPECT_EQ(nine[1], 10);
    for (std::size_t i = 2; i < nine.size(); ++i) EXPECT_FALSE(nine[i].has_value()) << i;
}

TEST(WindowMatcher, EqualTotalsKeepTheFirstCandidateUnlessMorePairs) {
    // Two identical windows: the first record takes the lower live index.
    const std::vector<WindowRecord> records{record("com.a", "x", 100, 100), record("com.a", "y", 100, 100)};
    const std::vector<LiveWindow> windows{live(1, "com.a", "p", 100, 100), live(2, "com.a", "q", 100, 100)};
    EXPECT_EQ(WindowMatcher::bestAssignment(records, windows, 8),
              (WindowMatcher::Assignment{{0, 0}, {1, 1}}));
    EXPECT_EQ(WindowMatcher::greedyAssignment(records, windows), (WindowMatcher::Assignment{{0, 0}, {1, 1}}));
    // One window scoring 0 for both: the first record gets it (assigning is tried before skipping).
    const std::vector<LiveWindow> far{live(9, "com.a", "p", 5000, 5000)};
    EXPECT_EQ(WindowMatcher::bestAssignment(records, far, 8), (WindowMatcher::Assignment{{0, 0}}));
}

// The search as written out plainly, without cutting anything: every partial assignment,
// assign before skip, replace on a greater total or an equal total with more pairs.
WindowMatcher::Assignment referenceSearch(const std::vector<WindowRecord>& records,
                                          const std::vector<LiveWindow>& live) {
    WindowMatcher::Assignment best, current;
    double bestScore = -1;
    std::vector<bool> used(live.size(), false);
    std::function<void(std::size_t, double)> visit = [&](std::size_t i, double score) {
        if (i == records.size()) {
            if (score > bestScore || (score == bestScore && current.size() > best.size())) {
                bestScore = score;
                best = current;
            }
            return;
        }
        for (std::size_t j = 0; j < live.size(); ++j) {
            if (used[j]) continue;
            used[j] = true;
            current.emplace_back(i, j);
            visit(i + 1, score + WindowMatcher::pairScore(records[i], live[j]));
            current.pop_back();
            used[j] = false;
        }
        visit(i + 1, score);
    };
    visit(0, 0);
    return best;
}

TEST(WindowMatcher, ExhaustiveSearchAgreesWithThePlainSearch) {
    // Few titles and sizes, so that equal totals are common and the tie rules decide.
    std::mt19937 random(20260101);
    const char* titles[] = {"", "Doc", "Doc 2", "Mail"};
    const double sides[] = {400, 400, 900, 3000};
    for (int round = 0; round < 400; ++round) {
        const int recordCount = static_cast<int>(random() % 6) + 1;
        const int liveCount = static_cast<int>(random() % 6) + 1;
        std::vector<WindowRecord> records;
        std::vector<LiveWindow> windows;
        for (int i = 0; i < recordCount; ++i)
            records.push_back(
                record("com.a", titles[random() % 4], sides[random() % 4], sides[random() % 4]));
        for (int j = 0; j < liveCount; ++j)
            windows.push_back(
                live(j, "com.a", titles[random() % 4], sides[random() % 4], sides[random() % 4]));
        ASSERT_EQ(WindowMatcher::bestAssignment(records, windows, 8), referenceSearch(records, windows))
            << round;
    }
}

// match written out plainly: a pool searched front to back for each exact title, then per
// application the plain search (or a plain greedy pass past eight) among what is left.
std::vector<std::optional<std::int64_t>> referenceMatch(const std::vector<WindowRecord>& records,
                                                        const std::vector<LiveWindow>& live) {
    std::vector<std::optional<std::int64_t>> assigned(records.size());
    std::vector<LiveWindow> pool = live;
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (auto it = pool.begin(); it != pool.end(); ++it) {
            if (Text::canonicallyEqual(it->bundleID, records[i].bundleID) &&
                Text::canonicallyEqual(it->title, records[i].title)) {
                assigned[i] = it->id;
                pool.erase(it);
                break;
            }
        }
    }
    std::vector<bool> visited(records.size(), false);
    for (std::size_t first = 0; first < records.size(); ++first) {
        if (assigned[first] || visited[first]) continue;
        std::vector<std::size_t> group;
        std::vector<WindowRecord> groupRecords;
        for (std::size_t i = first; i < records.size(); ++i) {
            if (assigned[i] || visited[i] ||
                !Text::canonicallyEqual(records[i].bundleID, records[first].bundleID))
                continue;
            visited[i] = true;
            group.push_back(i);
            groupRecords.push_back(records[i]);
        }
        std::vector<LiveWindow> windows;
        for (const LiveWindow& w : pool)
            if (Text::canonicallyEqual(w.bundleID, records[first].bundleID)) windows.push_back(w);
        WindowMatcher::Assignment pairs;
        if (groupRecords.size() <= 8 && windows.size() <= 8) {
            pairs = referenceSearch(groupRecords, windows);
        } else {
            std::vector<bool> used(windows.size(), false);
            for (std::size_t r = 0; r < groupRecords.size(); ++r) {
                std::optional<std::size_t> bestIndex;
                for (std::size_t j = 0; j < windows.size(); ++j) {
                    if (used[j]) continue;
                    if (!bestIndex || WindowMatcher::pairScore(groupRecords[r], windows[j]) >
                                          WindowMatcher::pairScore(groupRecords[r], windows[*bestIndex]))
                        bestIndex = j;
                }
                if (!bestIndex) break;
                used[*bestIndex] = true;
                pairs.emplace_back(r, *bestIndex);
            }
        }
        for (const auto& [r, j] : pairs) {
            assigned[group[r]] = windows[j].id;
            pool.erase(std::find(pool.begin(), pool.end(), windows[j]));
        }
    }
    return assigned;
}

TEST(WindowMatcher, MatchAgreesWithThePlainAlgorithm) {
    // Composed and decomposed spellings, a title that is a prefix only up to a CR LF, repeated
    // titles, and groups past the exhaustive bound.
    std::mt19937 random(20261214);
    const char* bundles[] = {"com.a", "com.caf\u00e9", "com.cafe\u0301", "com.b"};
    const char* titles[] = {
        "",       "Doc",         "Doc 2", "R\u00e9sum\u00e9", "Re\u0301sume\u0301", "Re\u0301sume\u0301 v2",
        "Line\r", "Line\r\nnext"};
    const double sides[] = {400, 420, 900, 3000};
    for (int round = 0; round < 300; ++round) {
        const int recordCount = static_cast<int>(random() % 14);
        const int liveCount = static_cast<int>(random() % 14);
        std::vector<WindowRecord> records;
        std::vector<LiveWindow> windows;
        for (int i = 0; i < recordCount; ++i)
            records.push_back(record(bundles[random() % 4], titles[random() % 8], sides[random() % 4],
                                     sides[random() % 4]));
        for (int j = 0; j < liveCount; ++j)
            windows.push_back(live(100 + j, bundles[random() % 4], titles[random() % 8], sides[random() % 4],
                                   sides[random() % 4]));
        ASSERT_EQ(ids(WindowMatcher::match(records, windows)), referenceMatch(records, windows)) << round;
    }
}

TEST(WindowMatcher, ApplicationsNeverShareWindows) {
    const std::vector<WindowRecord> records{
        record("com.a", "Doc", 800, 600), record("com.b", "Doc", 800, 600), record("com.c", "Doc", 800, 600)};
    const std::vector<LiveWindow> windows{live(1, "com.b", "Other", 800, 600),
                                          live(2, "com.a", "Doc", 800, 600)};
    EXPECT_EQ(ids(WindowMatcher::match(records, windows)), (Ids{2, 1, std::nullopt}));
    EXPECT_EQ(WindowMatcher::match(records, windows)[1].record, records[1]);
}

TEST(WindowMatcher, EmptyInputs) {
    EXPECT_TRUE(WindowMatcher::match({}, {live(1, "com.a", "", 1, 1)}).empty());
    EXPECT_EQ(ids(WindowMatcher::match({record("com.a", "x", 1, 1)}, {})), (Ids{std::nullopt}));
    EXPECT_TRUE(WindowMatcher::greedyAssignment({record("com.a", "x", 1, 1)}, {}).empty());
}

TEST(WindowMatcher, PairScore) {
    struct Case {
        const char* recordTitle;
        const char* liveTitle;
        double dw, dh;
        double expected;
    };
    const Case cases[] = {
        {"Doc", "Doc", 0, 0, 1.5},         // exact title counts as a prefix too
        {"Doc", "Doc 2", 100, 100, 1.4},   // live title extends the record's
        {"Doc 2", "Doc", 0, 0, 1.5},       // record title extends the live one
        {"Doc", "Mail", 1000, 0, 0.5},     // size term alone
        {"Doc", "Mail", 1500, 1500, 0.0},  // size term never negative
        {"Doc", "Mail", -200, 0, 0.9},     // smaller live window, absolute difference
    };
    for (const Case& c : cases) {
        const WindowRecord r = record("com.a", c.recordTitle, 800, 600);
        const LiveWindow l = live(1, "com.a", c.liveTitle, 800 + c.dw, 600 + c.dh);
        EXPECT_NEAR(WindowMatcher::pairScore(r, l), c.expected, 1e-12)
            << c.recordTitle << " / " << c.liveTitle;
    }
    // Sizes are those of the standardised rectangles.
    WindowRecord flipped = record("com.a", "", 800, 600);
    flipped.frame = Rect::make(800, 600, -800, -600);
    EXPECT_DOUBLE_EQ(WindowMatcher::pairScore(flipped, live(1, "com.a", "", 800, 600)), 1.0);
}

}  // namespace
}  // namespace ordalux
