// The window matcher on the shapes that stress it: many windows of one application whose
// titles all match but in another order (the exact pass), and windows whose titles all
// changed (the scored pass), beside the exhaustive search's worst case.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/windows/WindowMatcher.h"

namespace ordalux {
namespace {

WindowRecord savedWindow(const std::string& bundleID, const std::string& title, double width, double height) {
    WindowRecord r;
    r.appName = "Editor";
    r.bundleID = bundleID;
    r.title = title;
    r.frame = Rect::make(10, 10, width, height);
    return r;
}

// Every record finds its window in the exact pass, but the live list runs the other way.
void BM_MatchReordered(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<WindowRecord> records;
    std::vector<LiveWindow> live;
    for (int i = 0; i < count; ++i)
        records.push_back(
            savedWindow("com.example.editor", "Chapter " + std::to_string(i) + ".txt", 800, 600));
    for (int i = count; i-- > 0;)
        live.push_back(LiveWindow{static_cast<std::int64_t>(live.size()), "com.example.editor",
                                  "Chapter " + std::to_string(i) + ".txt", Rect::make(0, 0, 800, 600)});
    for (auto _ : state) benchmark::DoNotOptimize(WindowMatcher::match(records, live));
    state.SetComplexityN(count);
}

// No title matches any more (every document was renamed): all windows go to the greedy pass,
// which scores every remaining window for every record.
void BM_MatchRenamed(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<WindowRecord> records;
    std::vector<LiveWindow> live;
    for (int i = 0; i < count; ++i) {
        records.push_back(savedWindow("com.example.editor", "Draft " + std::to_string(i) + " \u2014 Notes",
                                      600 + 7 * i, 400 + 3 * i));
        live.push_back(LiveWindow{i, "com.example.editor",
                                  "Final " + std::to_string(count - i) + " \u2014 Notes",
                                  Rect::make(0, 0, 610 + 7 * i, 400 + 3 * i)});
    }
    for (auto _ : state) benchmark::DoNotOptimize(WindowMatcher::match(records, live));
    state.SetComplexityN(count);
}

// Titles that are not plain ASCII take the Unicode path of the comparisons.
void BM_MatchRenamedAccented(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<WindowRecord> records;
    std::vector<LiveWindow> live;
    for (int i = 0; i < count; ++i) {
        records.push_back(
            savedWindow("com.example.editor", "R\u00e9sum\u00e9 " + std::to_string(i), 600 + 7 * i, 400));
        live.push_back(LiveWindow{i, "com.example.editor", "Re\u0301sume\u0301 v" + std::to_string(i),
                                  Rect::make(0, 0, 610 + 7 * i, 400)});
    }
    for (auto _ : state) benchmark::DoNotOptimize(WindowMatcher::match(records, live));
    state.SetComplexityN(count);
}

// The exhaustive search's worst case within one application: eight records against eight
// windows with no exact title.
void BM_MatchEightByEight(benchmark::State& state) {
    std::vector<WindowRecord> records;
    std::vector<LiveWindow> live;
    for (int i = 0; i < 8; ++i) {
        records.push_back(
            savedWindow("com.example.app", "Saved " + std::to_string(i), 400 + 37 * i, 300 + 11 * i));
        live.push_back(LiveWindow{i, "com.example.app", "Live " + std::to_string(i),
                                  Rect::make(0, 0, 420 + 29 * i, 310)});
    }
    for (auto _ : state) benchmark::DoNotOptimize(WindowMatcher::match(records, live));
}

BENCHMARK(BM_MatchReordered)
    ->RangeMultiplier(10)
    ->Range(10, 1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();
BENCHMARK(BM_MatchRenamed)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_MatchRenamedAccented)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchEightByEight)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ordalux

BENCHMARK_MAIN();
