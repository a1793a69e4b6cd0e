// Load and save of a large layouts.json through LayoutStore, beside nlohmann's own parse and
// dump of the same bytes; then each other store's load and save beside the same yardstick for
// its own file. The data folder is a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/automation/TriggerStore.h"
#include "core/base/OrdaluxJSON.h"
#include "core/base/Paths.h"
#include "core/store/AppRuleStore.h"
#include "core/store/LayoutStore.h"
#include "core/store/SaveQueue.h"
#include "core/store/SceneStore.h"
#include "core/store/UsageStore.h"

namespace {

using namespace ordalux;
namespace fs = std::filesystem;

constexpr int desks = 200;
constexpr int windowsPerDesk = 40;

// A prefix and a number ("D-12"), kept out of line: g++ 12 warns falsely on the inlined form.
[[gnu::noinline]] std::string numbered(std::string prefix, int n) {
    prefix += std::to_string(n);
    return prefix;
}

Layout makeLayout(int d) {
    Layout layout{
        numbered("c", d), numbered("Desk ", d), "Default", dateFromUnixSeconds(1738310709 + d), {}, {}};
    layout.displays.push_back(DisplayInfo{numbered("D-", d), numbered("EDID-", d), "Display", true,
                                          Rect::make(0, 0, 1512, 982), Rect::make(0, 33, 1512, 949)});
    layout.displays.push_back(DisplayInfo{numbered("E-", d), numbered("EDID-E", d), "External", false,
                                          Rect::make(1512, -200, 2560, 1440),
                                          Rect::make(1512, -175, 2560, 1415)});
    for (int w = 0; w < windowsPerDesk; ++w) {
        layout.windows.push_back(WindowRecord{numbered("Application ", w), numbered("com.example.app", w),
                                              numbered("Document ", w) + " — /Users/me/Projects/file.txt",
                                              w % 2 ? numbered("D-", d) : numbered("E-", d),
                                              Rect::make(20.0 * w, 33 + 7.5 * w, 800 + w, 600.25), w});
    }
    return layout;
}

LayoutFile makeFile() {
    LayoutFile file;
    for (int d = 0; d < desks; ++d) file.layouts.push_back(makeLayout(d));
    return file;
}

// As many scenes as there are desks, each holding a desk's layout.
SceneFile makeScenes() {
    SceneFile file;
    for (int d = 0; d < desks; ++d) {
        SceneRecord scene;
        scene.id = Uuid::random();
        scene.configID = numbered("c", d % 4);
        scene.name = numbered("Scene ", d);
        scene.createdAt = dateFromUnixSeconds(1738310709 + d);
        scene.opensMissingApps = d % 2 == 0;
        if (d % 3 == 0) scene.hotKey = HotKeyCombo{static_cast<std::uint32_t>(d), 0x100};
        scene.layout = makeLayout(d);
        scene.desktopAssignments = {{"com.example.app1", numbered("SPACE-", d)}};
        file.scenes.push_back(std::move(scene));
    }
    file.lastAppliedByConfig = {{"c0", file.scenes[0].id.uuidString()}};
    return file;
}

UsageData makeUsage() {
    UsageData usage;
    for (int d = 0; d < 8; ++d) usage.deskIDs.push_back(numbered("c", d));
    usage.firstRecordedAt = dateFromUnixSeconds(1738310709);
    usage.restores = 1234;
    usage.sceneSwitches = 56;
    usage.windowsPutBack = 7890;
    return usage;
}

std::vector<AppRule> makeRules() {
    std::vector<AppRule> rules;
    for (int r = 0; r < desks; ++r)
        rules.push_back(AppRule{numbered("com.example.app", r), r % 2 == 0, r % 3 == 0});
    return rules;
}

std::vector<TriggerRecord> makeTriggers() {
    std::vector<TriggerRecord> triggers;
    for (int t = 0; t < desks; ++t) {
        triggers.push_back(TriggerRecord{
            Uuid::random(), Uuid::random(),
            t % 2 ? TriggerKind::calendarVideo(t % 15) : TriggerKind::time(t % 24, t % 60, {2, 3, 4, 5, 6}),
            t % 5 != 0});
    }
    return triggers;
}

struct Fixture {
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "ordalux-bench-XXXXXX").string();
        home = mkdtemp(pattern.data());
        Paths::setDataHomeOverride(home);
        bytes = OrdaluxJSON::encoder().encode(makeFile());
        std::ofstream(Paths::file(LayoutStore::fileName), std::ios::binary) << bytes;
        sceneBytes = OrdaluxJSON::encoder().encode(makeScenes());
        std::ofstream(Paths::file(SceneStore::fileName), std::ios::binary) << sceneBytes;
        usageBytes = OrdaluxJSON::encoder().encode(makeUsage());
        std::ofstream(Paths::file(UsageStore::fileName), std::ios::binary) << usageBytes;
        ruleBytes = OrdaluxJSON::encoder().encode(makeRules());
        std::ofstream(Paths::file(AppRuleStore::fileName), std::ios::binary) << ruleBytes;
        triggerBytes = OrdaluxJSON::encoder().encode(makeTriggers());
        std::ofstream(Paths::file(TriggerStore::fileName), std::ios::binary) << triggerBytes;
    }
    ~Fixture() {
        SaveQueue::shared().drain();
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    fs::path home;
    std::string bytes;  // layouts.json
    std::string sceneBytes;
    std::string usageBytes;
    std::string ruleBytes;
    std::string triggerBytes;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_LayoutStoreLoad(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        LayoutStore store;
        benchmark::DoNotOptimize(store.file().layouts.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

void BM_LayoutStoreSave(benchmark::State& state) {
    auto& f = fixture();
    LayoutStore store;
    int n = 0;
    for (auto _ : state) store.renameDesk("c0", "Desk " + std::to_string(n++ % 2));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

// The main loop's part of a save (encoding, queuing) is BM_LayoutStoreSave; this is the whole
// save, waiting until the file and its folder are flushed.
void BM_LayoutStoreSaveLanded(benchmark::State& state) {
    auto& f = fixture();
    LayoutStore store;
    int n = 0;
    for (auto _ : state) {
        store.renameDesk("c0", "Desk " + std::to_string(n++ % 2));
        SaveQueue::shared().drain();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

// What a change costs when the store starts cold: load the file, change one name, save it.
void BM_LayoutStoreLoadSave(benchmark::State& state) {
    auto& f = fixture();
    const std::string names[2] = {"Desk 0", "Desk 1"};
    int n = 0;
    for (auto _ : state) {
        LayoutStore store;
        store.renameDesk("c0", names[n++ % 2]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

void BM_OrdaluxDecode(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(OrdaluxJSON::decoder().decode<LayoutFile>(f.bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

// The text read straight into the records, as a load does.
void BM_OrdaluxRead(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        LayoutFile file;
        benchmark::DoNotOptimize(JSONCoding<LayoutFile>::read(f.bytes, file));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

void BM_OrdaluxEncode(benchmark::State& state) {
    auto& f = fixture();
    const LayoutFile file = OrdaluxJSON::decoder().decode<LayoutFile>(f.bytes);
    for (auto _ : state) benchmark::DoNotOptimize(OrdaluxJSON::encoder().encode(file));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

// The records written straight to text, as a save does.
void BM_OrdaluxWrite(benchmark::State& state) {
    auto& f = fixture();
    const LayoutFile file = OrdaluxJSON::decoder().decode<LayoutFile>(f.bytes);
    for (auto _ : state) benchmark::DoNotOptimize(OrdaluxJSON::encoder().write(file, f.bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

// Rendering alone (the value already turned into JSON), beside BM_NlohmannDump.
void BM_OrdaluxRender(benchmark::State& state) {
    auto& f = fixture();
    const Json json = Json::parse(f.bytes);
    for (auto _ : state) benchmark::DoNotOptimize(OrdaluxJSON::encoder().render(json, f.bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(f.bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

void BM_NlohmannDump(benchmark::State& state) {
    auto& f = fixture();
    const Json json = Json::parse(f.bytes);
    for (auto _ : state) benchmark::DoNotOptimize(json.dump(2));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

// The yardstick for the store: nlohmann's own parse and dump of the same bytes.
void BM_NlohmannParseDump(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(f.bytes).dump(2));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}

// Each other store cold: load its file, make one change, save it; beside nlohmann's parse and
// dump of the same bytes.
void BM_SceneStoreLoadSave(benchmark::State& state) {
    auto& f = fixture();
    int n = 0;
    for (auto _ : state) {
        SceneStore store;
        const auto& scenes = store.file().scenes;
        store.markApplied(scenes[static_cast<std::size_t>(n++ % 2)].id, "c0");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.sceneBytes.size()));
}

void BM_UsageStoreLoadSave(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        UsageStore store;
        store.record(UsageEvent::stash());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.usageBytes.size()));
}

void BM_AppRuleStoreLoadSave(benchmark::State& state) {
    auto& f = fixture();
    int n = 0;
    for (auto _ : state) {
        AppRuleStore store;
        store.set(AppRule{"com.example.app0", true, n++ % 2 == 0});
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.ruleBytes.size()));
}

void BM_TriggerStoreLoadSave(benchmark::State& state) {
    auto& f = fixture();
    int n = 0;
    for (auto _ : state) {
        TriggerStore store;
        TriggerRecord record = store.all().front();
        record.enabled = n++ % 2 == 0;
        store.update(record);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.triggerBytes.size()));
}

// nlohmann's parse and dump of one store's bytes.
void parseDump(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(bytes).dump(2));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
void BM_NlohmannParseDumpScenes(benchmark::State& state) { parseDump(state, fixture().sceneBytes); }
void BM_NlohmannParseDumpUsage(benchmark::State& state) { parseDump(state, fixture().usageBytes); }
void BM_NlohmannParseDumpRules(benchmark::State& state) { parseDump(state, fixture().ruleBytes); }
void BM_NlohmannParseDumpTriggers(benchmark::State& state) { parseDump(state, fixture().triggerBytes); }

BENCHMARK(BM_LayoutStoreLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutStoreSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutStoreSaveLanded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdaluxRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdaluxDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdaluxEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdaluxWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdaluxRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutStoreLoadSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParseDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneStoreLoadSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParseDumpScenes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsageStoreLoadSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParseDumpUsage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppRuleStoreLoadSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParseDumpRules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerStoreLoadSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannParseDumpTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
