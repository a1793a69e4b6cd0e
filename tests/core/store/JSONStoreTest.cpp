#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include "core/base/Text.h"
#include "core/store/AppRuleStore.h"
#include "core/store/JSONStore.h"
#include "core/store/JSONStoreCoding.h"
#include "core/store/LayoutStore.h"
#include "core/store/SaveQueue.h"
#include "core/store/SceneStore.h"
#include "core/store/UsageStore.h"
#include "support/PersistTestSupport.h"

namespace ordalux {
namespace {

using namespace persisttest;

const std::string asideSuffix = ".corrupt-1738310709";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const std::string goodLayouts =
    R"({"activeLayouts":{"k":"v"},"layouts":[{"configID":"c1","name":"Desk setup","layoutName":"Default",)"
    R"("savedAt":"2025-01-31T08:00:00Z","displays":[{"uuid":"D","edidUUID":"E","name":"N","isBuiltin":true,)"
    R"("frame":[[0,0],[1512,982]],"visibleFrame":[[0,33],[1512,949]]}],"windows":[{"appName":"A","bundleID":"com.a",)"
    R"("title":"T","displayUUID":"D","frame":[[0,0],[10,10]],"zOrder":0}]}]})";
const std::string goodScenes =
    R"({"lastAppliedByConfig":{},"scenes":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","configID":"c1",)"
    R"("name":"S","createdAt":"2025-01-31T08:00:00Z","opensMissingApps":true,"hidesOtherApps":false,)"
    R"("hotKey":{"keyCode":1,"modifiers":256},"gutter":"minimal","layout":{"configID":"c1","name":"n",)"
    R"("layoutName":"S","savedAt":"2025-01-31T08:00:00Z","displays":[],"windows":[]}}]})";
const std::string goodRules = R"([{"bundleID":"com.a","ignored":true,"restoreSize":false}])";
const std::string goodUsage = R"({"deskIDs":["c1"],"firstRecordedAt":"2025-01-31T08:00:00Z","restores":1,)"
                              R"("sceneSwitches":2,"stashUses":3,"undoUses":4,"windowsPutBack":5})";

enum class Kind { layouts, scenes, rules, usage };

const char* fileNameOf(Kind kind) {
    switch (kind) {
        case Kind::layouts:
            return LayoutStore::fileName;
        case Kind::scenes:
            return SceneStore::fileName;
        case Kind::rules:
            return AppRuleStore::fileName;
        case Kind::usage:
            return UsageStore::fileName;
    }
    return "";
}

struct BadInput {
    const char* label;
    Kind kind;
    std::string content;   // the whole file; unused when `folder`
    std::string expected;  // part of the description in the log line
    bool folder = false;   // a folder stands where the file should be
};

std::vector<BadInput> badInputs() {
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    return {
        {"empty file", Kind::layouts, "", "not valid JSON"},
        {"blank file", Kind::rules, " \n\t", "not valid JSON"},
        {"cut short", Kind::scenes, goodScenes.substr(0, goodScenes.size() / 2), "not valid JSON"},
        {"top level null", Kind::layouts, "null", "expected an object but found null"},
        {"rules as object", Kind::rules, "{}", "expected an array but found an object"},
        {"usage as array", Kind::usage, "[]", "expected an object but found an array"},
        {"missing activeLayouts", Kind::layouts, replaced(goodLayouts, R"("activeLayouts":{"k":"v"},)", ""),
         "no value for key \"activeLayouts\""},
        {"missing lastAppliedByConfig", Kind::scenes,
         replaced(goodScenes, R"("lastAppliedByConfig":{},)", ""),
         "no value for key \"lastAppliedByConfig\""},
        {"missing undoUses", Kind::usage, replaced(goodUsage, R"("undoUses":4,)", ""),
         "no value for key \"undoUses\""},
        {"required null", Kind::rules, replaced(goodRules, "true", "null"),
         "[0].ignored: expected a boolean but found null"},
        {"boolean as text", Kind::scenes,
         replaced(goodScenes, R"("hidesOtherApps":false)", R"("hidesOtherApps":"no")"),
         "scenes[0].hidesOtherApps: expected a boolean but found text"},
        {"map value not text", Kind::layouts, replaced(goodLayouts, R"({"k":"v"})", R"({"k":1})"),
         "activeLayouts.k: expected text but found a number"},
        {"fraction in zOrder", Kind::layouts, replaced(goodLayouts, R"("zOrder":0)", R"("zOrder":1.5)"),
         "layouts[0].windows[0].zOrder: number 1.5 does not fit in a 64-bit integer"},
        {"negative key code", Kind::scenes, replaced(goodScenes, R"("keyCode":1)", R"("keyCode":-1)"),
         "does not fit in an unsigned 32-bit integer"},
        {"modifiers above 32 bits", Kind::scenes,
         replaced(goodScenes, R"("modifiers":256)", R"("modifiers":4294967296)"),
         "does not fit in an unsigned 32-bit integer"},
        {"huge counter", Kind::usage,
         replaced(goodUsage, R"("restores":1)", R"("restores":99999999999999999999999)"), "restores: number"},
        {"counter past int64", Kind::usage,
         replaced(goodUsage, R"("restores":1)", R"("restores":9223372036854775808)"),
         "does not fit in a 64-bit integer"},
        {"overflowing real", Kind::layouts, replaced(goodLayouts, "[[0,0],[10,10]]", "[[0,0],[1e999,10]]"),
         "number overflow"},
        {"NaN literal", Kind::layouts, replaced(goodLayouts, "[[0,0],[10,10]]", "[[0,0],[NaN,10]]"),
         "not valid JSON"},
        {"frame with three numbers", Kind::layouts,
         replaced(goodLayouts, "[[0,0],[10,10]]", "[[1,2,3],[4,5]]"), "(frame must be [[x,y],[w,h]])"},
        {"frame of text", Kind::layouts, replaced(goodLayouts, "[[0,0],[10,10]]", R"([["a",2],[3,4]])"),
         "layouts[0].windows[0].frame[0][0]: expected a number but found text"},
        {"frame as object", Kind::layouts, replaced(goodLayouts, "[[0,33],[1512,949]]", R"({"x":0})"),
         "visibleFrame: expected an array but found an object"},
        {"date with fraction", Kind::layouts, replaced(goodLayouts, "08:00:00Z", "08:05:09.900Z"),
         "layouts[0].savedAt: bad date 2025-01-31T08:05:09.900Z"},
        {"date alone", Kind::usage, replaced(goodUsage, "2025-01-31T08:00:00Z", "2025-01-31"),
         "bad date 2025-01-31"},
        {"date as number", Kind::usage, replaced(goodUsage, R"("2025-01-31T08:00:00Z")", "1738310709"),
         "firstRecordedAt: expected date text but found a number"},
        {"gutter in other case", Kind::scenes, replaced(goodScenes, R"("minimal")", R"("Minimal")"),
         "scenes[0].gutter: unknown gutter Minimal"},
        {"id not a UUID", Kind::scenes,
         replaced(goodScenes, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "scene-1"),
         "scenes[0].id: invalid UUID text scene-1"},
        {"invalid UTF-8", Kind::rules, replaced(goodRules, "com.a", "com.\xC3\x28"), "not valid JSON"},
        {"deep nesting", Kind::layouts, R"({"activeLayouts":{},"layouts":)" + deep + "}",
         "layouts[0]: expected an object but found an array"},
        {"folder in place of layouts", Kind::layouts, "", "could not be read", true},
        {"folder in place of usage", Kind::usage, "", "could not be read", true},
    };
}

// The store of that kind is empty, and a change to it writes a fresh file.
void expectEmptyAndWritable(Kind kind, PersistEnvironment& env) {
    const auto options = PersistEnvironment::options();
    switch (kind) {
        case Kind::layouts: {
            LayoutStore store(options);
            EXPECT_TRUE(store.allLayouts().empty());
            EXPECT_TRUE(store.file().activeLayouts.empty());
            store.forgetDesk("none");
            break;
        }
        case Kind::scenes: {
            SceneStore store(options);
            EXPECT_TRUE(store.allScenes().empty());
            EXPECT_TRUE(store.file().lastAppliedByConfig.empty());
            store.remove(Uuid());
            break;
        }
        case Kind::rules: {
            AppRuleStore store(options);
            EXPECT_TRUE(store.allRules().empty());
            store.set({"com.b", false, false});
            break;
        }
        case Kind::usage: {
            UsageStore store(options);
            EXPECT_EQ(store.data(), (UsageData{{}, testNow(), 0, 0, 0, 0, 0}));
            store.record(UsageEvent::stash());
            break;
        }
    }
    landSaves();
    EXPECT_TRUE(fs::is_regular_file(env.file(fileNameOf(kind))));
}

TEST(JSONStoreBadInput, EveryHandEditedFaultIsMovedAsideLoggedAndLeavesTheStoreEmpty) {
    for (const BadInput& row : badInputs()) {
        SCOPED_TRACE(row.label);
        PersistEnvironment env;
        const std::string name = fileNameOf(row.kind);
        fs::create_directories(env.dataDir());
        if (row.folder) {
            fs::create_directories(env.file(name) / "inner");
        } else {
            writeBytes(env.file(name), row.content);
        }

        expectEmptyAndWritable(row.kind, env);

        const auto lines = env.logLines();
        ASSERT_GE(lines.size(), 1u);
        const std::string prefix =
            "store: " + name +
            (row.folder ? " could not be read, moved aside (" : " was corrupt, moved aside (");
        EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(row.expected), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].back(), ')');
        EXPECT_TRUE(Text::isValidUtf8(lines[0]));
        if (row.label == std::string("frame of text")) {
            EXPECT_EQ(lines[0].find("frame must be"), std::string::npos);
        }
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].find("failed"), std::string::npos) << lines[i];

        // Nothing is lost: the bad file sits beside the new one, unchanged.
        const fs::path aside = env.file(name + asideSuffix);
        if (row.folder) {
            EXPECT_TRUE(fs::is_directory(aside / "inner"));
        } else {
            EXPECT_EQ(readBytes(aside), row.content);
        }
    }
}

TEST(JSONStoreBadInput, HandEditsThatAreStillValidLoad) {
    PersistEnvironment env;
    fs::create_directories(env.dataDir());
    // Unknown keys, keys in any order, a negative size, whole reals in integer fields, a BOM.
    std::string text = replaced(goodLayouts, "[[0,0],[10,10]]", "[[10,20],[-5,30]]");
    text = replaced(text, R"("zOrder":0)", R"("zOrder":2.0,"future":{"x":[1]})");
    writeBytes(env.file("layouts.json"), "\xEF\xBB\xBF" + text);
    LayoutStore store(PersistEnvironment::options());
    ASSERT_EQ(store.allLayouts().size(), 1u);
    EXPECT_EQ(store.allLayouts()[0].windows[0].frame, Rect::make(10, 20, -5, 30));
    EXPECT_EQ(store.allLayouts()[0].windows[0].zOrder, 2);
    EXPECT_EQ(store.file().activeLayouts, (std::map<std::string, std::string>{{"k", "v"}}));
    EXPECT_TRUE(env.logLines().empty());

    store.renameDesk("c1", "Office");
    const std::string saved = readBytes(env.file("layouts.json"));
    EXPECT_EQ(saved.find("future"), std::string::npos);
    EXPECT_NE(saved.find(R"("activeLayouts": {
    "k": "v"
  })"),
              std::string::npos);
}

TEST(JSONStoreTest, AMissingFileLoadsAsNothingAndCreatesNothing) {
    PersistEnvironment env;
    LayoutStore layouts(PersistEnvironment::options());
    SceneStore scenes(PersistEnvironment::options());
    EXPECT_TRUE(fs::is_directory(env.dataDir()));  // created by Paths::file
    EXPECT_TRUE(env.folderEntries().empty());
    EXPECT_TRUE(env.logLines().empty());
    EXPECT_EQ(layouts.deskName("x"), "Desk setup");
}

TEST(JSONStoreTest, SavesAtomicallyAndDeterministically) {
    PersistEnvironment env;
    JSONStore<LayoutFile> store(Paths::file("layouts.json"), PersistEnvironment::options());
    LayoutFile value{{}, {sampleLayout("c1"), sampleLayout("c2", "Home", 3)}};
    store.save(value);
    const std::string first = readBytes(env.file("layouts.json"));
    EXPECT_EQ(store.load(), value);
    store.save(value);
    EXPECT_EQ(readBytes(env.file("layouts.json")), first);
    EXPECT_EQ(env.folderEntries(), std::vector<std::string>{"layouts.json"});  // no temporary left behind
    EXPECT_TRUE(env.logLines().empty());
}

TEST(JSONStoreTest, TwoBadFilesInOneSecondBothSurviveUnderDistinctNames) {
    PersistEnvironment env;
    const fs::path path = Paths::file("scenes.json");
    writeBytes(path, "first");
    EXPECT_FALSE(JSONStore<SceneFile>(path, PersistEnvironment::options()).load());
    writeBytes(path, "second");
    EXPECT_FALSE(JSONStore<SceneFile>(path, PersistEnvironment::options()).load());

    EXPECT_EQ(readBytes(env.file("scenes.json" + asideSuffix)), "first");
    EXPECT_EQ(readBytes(env.file("scenes.json" + asideSuffix + "-1")), "second");
    EXPECT_FALSE(fs::exists(path));
    const auto lines = env.logLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines)
        EXPECT_EQ(line.rfind("store: scenes.json was corrupt, moved aside (", 0), 0u);
}

// Sets an environment variable for the scope, then puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PathsTest, DataFolderFollowsXdgDataHomeAndComesBackAtEveryCall) {
    PersistEnvironment env;  // only for a temporary folder; its override is lifted here
    Paths::setDataHomeOverride(std::nullopt);
    const fs::path root = env.dataDir().parent_path();
    {
        ScopedEnv home("HOME", (root / "home").string());
        ScopedEnv xdg("XDG_DATA_HOME", (root / "xdg").string());
        EXPECT_EQ(Paths::dataDir(), root / "xdg" / "Ordalux");
        EXPECT_FALSE(fs::exists(root / "xdg"));  // reading it creates nothing
        EXPECT_EQ(Paths::file("rules.json"), root / "xdg" / "Ordalux" / "rules.json");
        EXPECT_TRUE(fs::is_directory(root / "xdg" / "Ordalux"));
        fs::remove_all(root / "xdg");
        Paths::file("app.log");
        EXPECT_TRUE(fs::is_directory(root / "xdg" / "Ordalux"));

        ScopedEnv relative("XDG_DATA_HOME", "relative/path");  // not absolute: ignored
        EXPECT_EQ(Paths::dataDir(), root / "home" / ".local" / "share" / "Ordalux");
    }
    Paths::setDataHomeOverride(root);
}

// Real file operations, except the ones a test makes fail.
class FaultyFiles : public StoreFiles {
  public:
    std::optional<std::string> readError;
    std::optional<std::errc> moveError;
    std::optional<std::string> writeError;
    bool outOfMemory = false;

    ReadResult readAll(const fs::path& path) override {
        if (outOfMemory) throw std::bad_alloc();
        if (readError) return ReadResult{std::nullopt, false, *readError};
        return StoreFiles::readAll(path);
    }
    std::error_code moveNoReplace(const fs::path& from, const fs::path& to) override {
        if (moveError) return std::make_error_code(*moveError);
        return StoreFiles::moveNoReplace(from, to);
    }
    std::optional<std::string> writeAtomically(const fs::path& path, std::string_view bytes) override {
        if (writeError) return writeError;
        return StoreFiles::writeAtomically(path, bytes);
    }
};

// A full or read-only data folder would swallow the log line about it too: the first failure
// to write there also reaches standard error, once per run of the log.
TEST(JSONStoreTest, TheFirstFailureToWriteInTheDataFolderAlsoGoesToStandardError) {
    PersistEnvironment env;
    auto files = std::make_shared<FaultyFiles>();
    files->writeError = "No space left on device";
    LayoutStore layouts(PersistEnvironment::options(files));
    ::testing::internal::CaptureStderr();
    layouts.saveLearned(sampleLayout("c1"));
    SaveQueue::shared().drain();
    // A second failure, of another file, stays in the log only.
    files->writeError = "Read-only file system";
    AppRuleStore rules(PersistEnvironment::options(files));
    rules.set({"com.a", true, false});
    SaveQueue::shared().drain();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "store: failed to save layouts.json: No space left on device\n");
    const auto lines = env.logLines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "store: failed to save layouts.json: No space left on device"),
        lines.end());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "store: failed to save rules.json: Read-only file system"),
        lines.end());

    // A log of its own tells its own first failure, and a line break stays inside the one line.
    std::vector<std::string> output;
    AppLog::Options options;
    options.folder = env.dataDir();
    options.failureOutput = [&output](const std::string& text) { output.push_back(text); };
    auto log = AppLog::make(options);
    log->logWriteFailure("store: failed to save a.json: one\ntwo");
    log->logWriteFailure("store: failed to save b.json: three");
    log->flush();
    EXPECT_EQ(output, std::vector<std::string>{"store: failed to save a.json: one\\ntwo\n"});
}

TEST(JSONStoreTest, ABadFileThatCannotBeMovedAsideIsNeverSavedOver) {
    PersistEnvironment env;
    auto files = std::make_shared<FaultyFiles>();
    files->moveError = std::errc::permission_denied;
    writeBytes(Paths::file("rules.json"), "{not json");

    AppRuleStore store(PersistEnvironment::options(files));
    EXPECT_TRUE(store.allRules().empty());
    store.set({"com.a", true, false});
    EXPECT_EQ(store.rule("com.a").ignored, true);  // kept in memory

    EXPECT_EQ(readBytes(env.file("rules.json")), "{not json");
    EXPECT_EQ(env.folderEntries(), std::vector<std::string>{"rules.json"});
    const auto lines = env.logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("store: rules.json was corrupt, left in place (not valid JSON: ", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[0].find("); moving it aside failed (Permission denied), so it will not be saved over"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(
        lines[1],
        "store: failed to save rules.json: the bad file in its place could not be moved aside and is kept");
}

TEST(JSONStoreTest, AFileThatExistsButCannotBeReadIsMovedAsideNotReplacedSilently) {
    PersistEnvironment env;
    auto files = std::make_shared<FaultyFiles>();
    files->readError = "Permission denied";
    writeBytes(Paths::file("usage.json"), goodUsage);

    UsageStore store(PersistEnvironment::options(files));
    EXPECT_EQ(store.data().restores, 0);
    EXPECT_EQ(readBytes(env.file("usage.json" + asideSuffix)), goodUsage);
    const auto lines = env.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "store: usage.json could not be read, moved aside (Permission denied)");
}

TEST(PathsTest, TheDataFolderIsCreatedPrivateToTheUser) {
    PersistEnvironment env;
    const mode_t previousMask = ::umask(022);
    Paths::file("layouts.json");
    EXPECT_EQ(fs::status(env.dataDir()).permissions() & fs::perms::all, fs::perms::owner_all);
    // A folder that is there already keeps what the user chose.
    fs::permissions(env.dataDir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    Paths::file("layouts.json");
    EXPECT_EQ(fs::status(env.dataDir()).permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ::umask(previousMask);
}

// What saves cut off by a crash left is cleared at the next load; a save keeps the file's
// permissions and writes through a symbolic link.
TEST(JSONStoreTest, LoadsClearCutOffSavesAndSavesKeepModeAndLink) {
    PersistEnvironment env;
    const fs::path synced = env.dataDir().parent_path() / "synced";
    fs::create_directories(synced);
    writeBytes(synced / "rules.json", goodRules);
    fs::permissions(synced / "rules.json", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(synced / "rules.json", Paths::file("rules.json"));
    writeBytes(synced / ".rules.json.tmp-999999999-5", "partial save");         // beside the real file
    writeBytes(env.file(".rules.json.tmp-999999999-6"), "not where saves go");  // beside the link
    writeBytes(synced / ".other.json.tmp-999999999-7", "another file's");

    AppRuleStore store(PersistEnvironment::options());
    EXPECT_TRUE(store.rule("com.a").ignored);
    EXPECT_FALSE(fs::exists(synced / ".rules.json.tmp-999999999-5"));
    EXPECT_TRUE(fs::exists(env.file(".rules.json.tmp-999999999-6")));
    EXPECT_TRUE(fs::exists(synced / ".other.json.tmp-999999999-7"));

    store.set({"com.b", false, true});
    EXPECT_TRUE(fs::is_symlink(env.file("rules.json")));
    EXPECT_NE(readBytes(synced / "rules.json").find("com.b"), std::string::npos);
    EXPECT_EQ(fs::status(synced / "rules.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(env.logLines().empty());
}

TEST(JSONStoreTest, AFileFarLargerThanAnyStoreIsSetAsideUnread) {
    PersistEnvironment env;
    const fs::path path = Paths::file("layouts.json");
    writeBytes(path, "{");
    fs::resize_file(path, StoreFiles::maxFileSize + 1);  // sparse: no disk space, nothing to read

    LayoutStore store(PersistEnvironment::options());
    EXPECT_TRUE(store.allLayouts().empty());
    EXPECT_EQ(fs::file_size(env.file("layouts.json" + asideSuffix)),
              static_cast<std::uintmax_t>(StoreFiles::maxFileSize + 1));
    EXPECT_EQ(env.logLines(),
              std::vector<std::string>{"store: layouts.json was corrupt, moved aside (a file of 268435457 "
                                       "bytes is larger than any store file)"});
}

// A type whose decoding runs out of memory.
struct Greedy {
    bool operator==(const Greedy&) const = default;
};

}  // namespace

template <>
struct JSONCoding<Greedy> {
    static Json encode(const Greedy&) { return Json::object(); }
    static Greedy decode(const JSONReader&) { throw std::bad_alloc(); }
};

namespace {

// Running out of memory while reading a store must not end the program, or it would end the
// same way at every start: the file is set aside like an unreadable one.
TEST(JSONStoreTest, RunningOutOfMemoryWhileLoadingSetsTheFileAside) {
    PersistEnvironment env;
    auto files = std::make_shared<FaultyFiles>();
    files->outOfMemory = true;
    writeBytes(Paths::file("usage.json"), goodUsage);
    UsageStore usage(PersistEnvironment::options(files));
    EXPECT_EQ(usage.data().restores, 0);
    EXPECT_EQ(readBytes(env.file("usage.json" + asideSuffix)), goodUsage);

    writeBytes(Paths::file("greedy.json"), "{}");
    EXPECT_EQ(JSONStore<Greedy>(Paths::file("greedy.json"), PersistEnvironment::options()).load(),
              std::nullopt);
    EXPECT_EQ(readBytes(env.file("greedy.json" + asideSuffix)), "{}");
    EXPECT_EQ(env.logLines(),
              (std::vector<std::string>{
                  "store: usage.json could not be read, moved aside (not enough memory to read it)",
                  "store: greedy.json could not be read, moved aside (not enough memory to read it)"}));
}

// Text that is not UTF-8 is repaired where it enters; should a record still hold some, the save
// writes it repaired (and says so) rather than failing this and every later save.
TEST(JSONStoreTest, TextThatIsNotUtf8NeverStopsASave) {
    PersistEnvironment env;
    LayoutStore store(PersistEnvironment::options());
    Layout layout = sampleLayout("c1");
    layout.windows[0].title = "Caf\xE9 menu";
    layout.displays[0].name = "\xFF";
    env.clearLog();
    store.saveLearned(layout);

    const auto lines = env.logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "store: layouts.json held text that is not UTF-8; saved with U+FFFD in its place");
    EXPECT_EQ(lines[1], "learned layout: 2 windows for Desk setup [Default]");
    LayoutStore reloaded(PersistEnvironment::options());
    ASSERT_EQ(reloaded.allLayouts().size(), 1u);
    EXPECT_EQ(reloaded.allLayouts()[0].windows[0].title, "Caf\xEF\xBF\xBD menu");
    EXPECT_EQ(reloaded.allLayouts()[0].displays[0].name, "\xEF\xBF\xBD");

    // Keys are repaired too (a bundle identifier used as a map key).
    JSONStore<std::map<std::string, std::string>> map(env.file("map.json"), PersistEnvironment::options());
    map.save({{"com.example.\xC0", "x"}, {"ok", "\xE2\x82"}});
    EXPECT_EQ(map.load(), (std::map<std::string, std::string>{{"com.example.\xEF\xBF\xBD", "x"},
                                                              {"ok", "\xEF\xBF\xBD"}}));
}

TEST(JSONStoreTest, SaveFailuresAreLoggedAndLeaveTheFileAsItWas) {
    PersistEnvironment env;
    LayoutStore store(PersistEnvironment::options());
    store.saveLearned(sampleLayout("c1"));
    const std::string before = readBytes(env.file("layouts.json"));
    env.clearLog();

    // A number that is not finite is never written (in particular not as null).
    Layout broken = sampleLayout("c1");
    broken.windows[1].frame.size.width = std::nan("");
    store.saveLearned(broken);
    EXPECT_EQ(readBytes(env.file("layouts.json")), before);
    auto lines = env.logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "store: failed to save layouts.json: unable to encode nan directly in JSON");
    EXPECT_EQ(lines[1], "learned layout: 2 windows for Desk setup [Default]");

    // The data folder removed while running: the save fails; the next Paths::file brings it back.
    env.clearLog();
    fs::remove_all(env.dataDir());
    store.forgetDesk("c1");
    lines = env.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(
        lines[0],
        "store: failed to save layouts.json: cannot create a temporary file: No such file or directory");
    EXPECT_FALSE(fs::exists(env.dataDir()));
    Paths::file("app.log");
    EXPECT_TRUE(fs::is_directory(env.dataDir()));
}

}  // namespace
}  // namespace ordalux
