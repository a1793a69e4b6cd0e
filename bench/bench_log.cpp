#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/base/AppLog.h"

namespace {

namespace fs = std::filesystem;

// Appends 100,000 lines through the log into a fresh folder and waits until the last one is
// on disk: the cost of the caller's formatting plus the log thread's open-write-close per line.
void BM_AppendLines(benchmark::State& state) {
    constexpr int lineCount = 100000;
    std::string pattern = (fs::temp_directory_path() / "ordalux-bench-log-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    const std::string message = "restore report: 3/6 restored, 1 resize refused, 0 failed, 2 skipped, 0.40s";

    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root / "Ordalux");
        state.ResumeTiming();

        ordalux::AppLog::Options options;
        options.folder = root / "Ordalux";
        auto log = ordalux::AppLog::make(std::move(options));
        for (int i = 0; i < lineCount; ++i) log->log(message);
        log->flush();
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
    state.counters["bytes"] = static_cast<double>(fs::file_size(root / "Ordalux" / "app.log"));
    fs::remove_all(root);
}
BENCHMARK(BM_AppendLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
