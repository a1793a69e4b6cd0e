#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/base/AppLog.h"

namespace {

namespace fs = std::filesystem;

constexpr int lineCount = 100000;
constexpr int loneLineCount = 20000;
// A line of the size the log mostly writes.
const std::string message = "restore report: 3/6 restored, 1 resize refused, 0 failed, 2 skipped, 0.40s";

// A fresh temporary folder for one benchmark, removed after it.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "ordalux-bench-log-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path root;
};

// Appends `count` lines through the log into a fresh folder and waits until the last one is
// on disk; with `eachAlone`, waits for every line before logging the next.
void appendLines(benchmark::State& state, int count, bool eachAlone) {
    const ScratchFolder scratch;
    const fs::path& root = scratch.root;

    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root / "Ordalux");
        state.ResumeTiming();

        ordalux::AppLog::Options options;
        options.folder = root / "Ordalux";
        auto log = ordalux::AppLog::make(std::move(options));
        for (int i = 0; i < count; ++i) {
            log->log(message);
            if (eachAlone) log->flush();
        }
        log->flush();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["bytes"] = static_cast<double>(fs::file_size(root / "Ordalux" / "app.log"));
}

// 100,000 lines logged at once: the cost of the caller's formatting plus the log thread's
// open-write-close per batch of lines.
void BM_AppendLines(benchmark::State& state) { appendLines(state, lineCount, false); }
BENCHMARK(BM_AppendLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// Lines logged on their own: each is on disk before the next is logged, so every line pays
// its own open, checks, write and close on the log's thread (and the hand-over to it).
void BM_AppendLoneLines(benchmark::State& state) { appendLines(state, loneLineCount, true); }
BENCHMARK(BM_AppendLoneLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The log's own file work for a line alone (open without following a link, shared lock, one
// check, write, close), on the caller's thread like the floor: BM_AppendLoneLines less the
// hand-over to the log's thread.
void BM_AppendLoneLinesFileWork(benchmark::State& state) {
    const ScratchFolder scratch;
    const fs::path& root = scratch.root;

    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root / "Ordalux");
        fs::create_directories(root / "Ordalux");
        state.ResumeTiming();

        const fs::path file = root / "Ordalux" / ordalux::AppLog::fileName;
        for (int i = 0; i < loneLineCount; ++i) {
            const std::string line = ordalux::AppLog::formatLine(ordalux::currentDate(), message);
            if (!ordalux::AppLog::appendToFile(file, line)) state.SkipWithError("append failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * loneLineCount);
}
BENCHMARK(BM_AppendLoneLinesFileWork)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor the log is measured against: the same lines formatted and written by the caller
// itself with nothing but the folder's creation, open, write and close per line, none of the
// safety between running copies.
void appendLinesFloor(benchmark::State& state, int count) {
    const ScratchFolder scratch;
    const fs::path& root = scratch.root;

    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root / "Ordalux");
        state.ResumeTiming();

        const fs::path folder = root / "Ordalux";
        for (int i = 0; i < count; ++i) {
            const std::string line = ordalux::AppLog::formatLine(ordalux::currentDate(), message);
            std::error_code ignored;
            fs::create_directories(folder, ignored);
            const int fd =
                ::open((folder / "app.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) continue;
            if (::write(fd, line.data(), line.size()) < 0) state.SkipWithError("write failed");
            ::close(fd);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
void BM_AppendLinesFloor(benchmark::State& state) { appendLinesFloor(state, lineCount); }
BENCHMARK(BM_AppendLinesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
// The floor for BM_AppendLoneLines: as many lines.
void BM_AppendLoneLinesFloor(benchmark::State& state) { appendLinesFloor(state, loneLineCount); }
BENCHMARK(BM_AppendLoneLinesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
