#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <limits>

#include "core/store/AppRuleStore.h"
#include "core/store/LayoutStore.h"
#include "core/store/SceneStore.h"
#include "core/store/UsageStore.h"
#include "support/PersistTestSupport.h"

namespace ordalux {
namespace {

using namespace persisttest;

// Whether a file was written since the mark: its bytes are replaced on every save, so a fresh
// inode number shows a rewrite even when the bytes are the same.
struct FileMark {
    explicit FileMark(const fs::path& path) : path(path), bytes(readBytes(path)), inode(inodeOf(path)) {}
    static ino_t inodeOf(const fs::path& path) {
        landSaves();
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
    bool rewritten() const { return inodeOf(path) != inode; }
    bool sameBytes() const { return readBytes(path) == bytes; }
    fs::path path;
    std::string bytes;
    ino_t inode;
};

TEST(LayoutStoreTest, SaveLearnedKeepsTheDeskNameAndPositionOrAppends) {
    PersistEnvironment env;
    {
        LayoutStore store(PersistEnvironment::options());
        store.saveLearned(sampleLayout("c1"));
        store.saveLearned(sampleLayout("c2"));
        store.renameDesk("c1", "Work");
    }
    env.clearLog();

    LayoutStore store(PersistEnvironment::options());
    Layout relearned = sampleLayout("c1", "Desk setup", 3);
    relearned.layoutName = "Default";
    relearned.savedAt = dateFromUnixSeconds(1738310709);
    store.saveLearned(relearned);
    store.saveLearned(sampleLayout("c3", "Travel", 1));

    const auto layouts = store.allLayouts();
    ASSERT_EQ(layouts.size(), 3u);
    EXPECT_EQ(layouts[0].configID, "c1");
    EXPECT_EQ(layouts[0].name, "Work");
    EXPECT_EQ(layouts[0].windows.size(), 3u);
    EXPECT_EQ(layouts[0].savedAt, relearned.savedAt);
    EXPECT_EQ(layouts[1].configID, "c2");
    EXPECT_EQ(layouts[2].name, "Travel");
    EXPECT_EQ(env.logLines(), (std::vector<std::string>{"learned layout: 3 windows for Work [Default]",
                                                        "learned layout: 1 windows for Travel [Default]"}));
    EXPECT_EQ(LayoutStore(PersistEnvironment::options()).allLayouts(), layouts);

    EXPECT_EQ(store.layout("c2")->name, "Desk setup");
    EXPECT_FALSE(store.layout("nope"));
    EXPECT_EQ(store.deskName("nope"), "Desk setup");
    EXPECT_EQ(store.deskName("c3"), "Travel");
}

TEST(LayoutStoreTest, RenameOfAnUnknownDeskWritesNothingForgetAlwaysWrites) {
    PersistEnvironment env;
    LayoutStore store(PersistEnvironment::options());
    store.renameDesk("c1", "Nobody");
    EXPECT_FALSE(fs::exists(env.file("layouts.json")));

    store.saveLearned(sampleLayout("c1"));
    store.saveLearned(sampleLayout("c1b"));
    FileMark mark(env.file("layouts.json"));
    store.renameDesk("unknown", "X");
    EXPECT_FALSE(mark.rewritten());

    store.forgetDesk("unknown");
    EXPECT_TRUE(mark.rewritten());
    EXPECT_TRUE(mark.sameBytes());

    store.forgetDesk("c1");
    EXPECT_EQ(store.allLayouts().size(), 1u);
    EXPECT_EQ(LayoutStore(PersistEnvironment::options()).allLayouts().size(), 1u);
}

TEST(SceneStoreTest, AddUpdateRemoveAndLastApplied) {
    PersistEnvironment env;
    SceneStore store(PersistEnvironment::options());
    SceneRecord focus = sampleScene("Focus", "c1");
    SceneRecord meet = sampleScene("Meet", "c2");
    SceneRecord other = sampleScene("Other", "c1");
    store.add(focus);
    store.add(meet);
    store.add(other);
    EXPECT_EQ(store.scenes("c1"), (std::vector<SceneRecord>{focus, other}));
    EXPECT_TRUE(store.scenes("c9").empty());

    // An unknown id changes nothing and writes nothing.
    FileMark mark(env.file("scenes.json"));
    SceneRecord stranger = sampleScene("Stranger");
    store.update(stranger);
    EXPECT_FALSE(mark.rewritten());
    EXPECT_FALSE(store.scene(stranger.id));

    focus.name = "Deep Focus";
    store.update(focus);
    EXPECT_EQ(store.allScenes()[0].name, "Deep Focus");

    store.markApplied(focus.id, "c1");
    store.markApplied(focus.id, "c2");
    store.markApplied(meet.id, "c3");
    store.markApplied(meet.id, "c2");  // replaces the desk's earlier entry
    EXPECT_EQ(
        store.file().lastAppliedByConfig,
        (std::map<std::string, std::string>{
            {"c1", focus.id.uuidString()}, {"c2", meet.id.uuidString()}, {"c3", meet.id.uuidString()}}));
    EXPECT_EQ(store.lastApplied("c1"), focus.id);
    EXPECT_FALSE(store.lastApplied("c9"));

    store.markApplied(focus.id, "c2");
    store.remove(focus.id);
    EXPECT_EQ(store.file().lastAppliedByConfig,
              (std::map<std::string, std::string>{{"c3", meet.id.uuidString()}}));
    EXPECT_EQ(store.allScenes(), (std::vector<SceneRecord>{meet, other}));

    // What is on disk is what is in memory, the ids in upper case.
    SceneStore reloaded(PersistEnvironment::options());
    EXPECT_EQ(reloaded.file(), store.file());
    EXPECT_NE(readBytes(env.file("scenes.json")).find("\"c3\": \"" + meet.id.uuidString() + "\""),
              std::string::npos);
}

TEST(SceneStoreTest, ADuplicateIdIsAcceptedAndLookupsFindTheFirst) {
    PersistEnvironment env;
    SceneStore store(PersistEnvironment::options());
    SceneRecord first = sampleScene("First");
    SceneRecord second = first;
    second.name = "Second";
    store.add(first);
    store.add(second);
    EXPECT_EQ(store.allScenes().size(), 2u);
    EXPECT_EQ(store.scene(first.id)->name, "First");

    second.name = "Edited";
    store.update(second);
    EXPECT_EQ(store.allScenes()[0].name, "Edited");
    EXPECT_EQ(store.allScenes()[1].name, "Second");
    store.remove(first.id);
    EXPECT_TRUE(store.allScenes().empty());
}

TEST(SceneStoreTest, AnEntryThatIsNotAUuidReadsAsNothing) {
    PersistEnvironment env;
    fs::create_directories(env.dataDir());
    writeBytes(
        env.file("scenes.json"),
        R"({"lastAppliedByConfig":{"c1":"gone","c2":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"},"scenes":[]})");
    SceneStore store(PersistEnvironment::options());
    EXPECT_FALSE(store.lastApplied("c1"));
    EXPECT_EQ(store.lastApplied("c2"), Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
}

TEST(SceneStoreTest, AFrameThatIsNotFiniteIsRefusedAndLaterSavesStillLand) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(SceneRecord&)> spoil;
    };
    const std::vector<Case> cases{
        {"window frame NaN", [&](SceneRecord& s) { s.layout.windows[0].frame.origin.x = nan; }},
        {"window height infinite", [&](SceneRecord& s) { s.layout.windows[1].frame.size.height = inf; }},
        {"preset cell NaN", [&](SceneRecord& s) { s.layout.windows[0].unitCell = Rect::make(0, nan, 1, 1); }},
        {"display frame infinite", [&](SceneRecord& s) { s.layout.displays[0].frame.origin.y = -inf; }},
        {"visible frame NaN", [&](SceneRecord& s) { s.layout.displays[0].visibleFrame.size.width = nan; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PersistEnvironment env;
        SceneStore store(PersistEnvironment::options());
        SceneRecord kept = sampleScene("Kept");
        store.add(kept);
        SceneRecord spoiled = sampleScene("Spoiled");
        c.spoil(spoiled);
        store.add(spoiled);
        SceneRecord edited = kept;
        c.spoil(edited);
        store.update(edited);
        EXPECT_EQ(store.allScenes(), (std::vector<SceneRecord>{kept}));

        // The next good change reaches the file.
        SceneRecord later = sampleScene("Later");
        store.add(later);
        EXPECT_EQ(SceneStore(PersistEnvironment::options()).allScenes(),
                  (std::vector<SceneRecord>{kept, later}));
        EXPECT_EQ(env.logLines(),
                  (std::vector<std::string>{"scene store: add of scene " + spoiled.id.uuidString() +
                                                " refused: a frame is not a finite number",
                                            "scene store: update of scene " + kept.id.uuidString() +
                                                " refused: a frame is not a finite number"}));
    }
}

TEST(AppRuleStoreTest, DefaultRuleIsNotStoredSetReplacesInPlaceOrAppends) {
    PersistEnvironment env;
    AppRuleStore store(PersistEnvironment::options());
    EXPECT_EQ(store.rule("com.x"), (AppRule{"com.x", false, false}));
    EXPECT_FALSE(fs::exists(env.file("rules.json")));

    store.set({"com.a", true, false});
    store.set({"com.b", false, true});
    store.set({"com.a", false, false});  // stays, in place, with both flags off
    EXPECT_EQ(store.allRules(), (std::vector<AppRule>{{"com.a", false, false}, {"com.b", false, true}}));
    EXPECT_EQ(AppRuleStore(PersistEnvironment::options()).allRules(), store.allRules());
    EXPECT_EQ(store.rule("com.b").restoreSize, true);
}

TEST(UsageStoreTest, FirstEventWritesTheCreationTimeAndCountersAddUp) {
    PersistEnvironment env;
    UsageStore store(PersistEnvironment::options());
    EXPECT_FALSE(fs::exists(env.file("usage.json")));
    EXPECT_EQ(store.data().firstRecordedAt, testNow());

    store.record(UsageEvent::desk("c1"));
    const std::string written = readBytes(env.file("usage.json"));
    EXPECT_NE(written.find(R"("firstRecordedAt": "2025-01-31T08:05:09Z")"), std::string::npos);
    EXPECT_NE(written.find(R"("restores": 0)"), std::string::npos);

    FileMark mark(env.file("usage.json"));
    store.record(UsageEvent::desk("c1"));  // already listed: nothing happens
    EXPECT_FALSE(mark.rewritten());

    store.record(UsageEvent::desk("c2"));
    store.record(UsageEvent::restore(3));
    store.record(UsageEvent::restore(2));
    store.record(UsageEvent::sceneSwitch());
    store.record(UsageEvent::stash());
    store.record(UsageEvent::undo());
    const UsageData expected{{"c1", "c2"}, dateFromUnixSeconds(1738310709), 2, 1, 1, 1, 5};
    EXPECT_EQ(UsageStore(PersistEnvironment::options()).data(), expected);
    EXPECT_EQ(store.data().windowsPutBack, 5);
}

TEST(UsageStoreTest, CountersFromAHandEditedFileStopAtTheLimitInsteadOfOverflowing) {
    PersistEnvironment env;
    fs::create_directories(env.dataDir());
    writeBytes(env.file("usage.json"),
               R"({"deskIDs":[],"firstRecordedAt":"2025-01-31T08:00:00Z","restores":9223372036854775807,)"
               R"("sceneSwitches":9223372036854775807,"stashUses":9223372036854775807,)"
               R"("undoUses":9223372036854775807,"windowsPutBack":9223372036854775806})");
    UsageStore store(PersistEnvironment::options());
    store.record(UsageEvent::restore(5));
    store.record(UsageEvent::sceneSwitch());
    store.record(UsageEvent::stash());
    store.record(UsageEvent::undo());
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    const UsageData data = UsageStore(PersistEnvironment::options()).data();
    EXPECT_EQ(data.restores, max);
    EXPECT_EQ(data.sceneSwitches, max);
    EXPECT_EQ(data.stashUses, max);
    EXPECT_EQ(data.undoUses, max);
    EXPECT_EQ(data.windowsPutBack, max);
    EXPECT_TRUE(env.logLines().empty());
}

}  // namespace
}  // namespace ordalux
