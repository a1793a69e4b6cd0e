#include "core/base/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ordalux {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
  protected:
    AtomicFileTest() {
        std::string pattern = (fs::temp_directory_path() / "ordalux-atomic-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        folder = pattern;
    }
    ~AtomicFileTest() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::vector<std::string> entries(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> entries() const { return entries(folder); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void put(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static mode_t modeOf(const fs::path& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    fs::path folder;
};

// Until the new content is complete and on the disk it has no name: a crash before that point
// leaves the folder exactly as it was. Where unnamed files are not available, the named
// temporary is gone once the write is done.
TEST_F(AtomicFileTest, TheNewContentHasNoNameUntilItIsCompleteOnDisk) {
    const fs::path path = folder / "layouts.json";
    put(path, "old");
    for (bool unnamed : {true, false}) {
        std::vector<std::string> seen;
        AtomicFile::Options options;
        options.unnamed = unnamed;
        options.beforeNaming = [&] { seen = entries(); };
        EXPECT_EQ(AtomicFile::write(path, unnamed ? "new" : "newer", options), std::nullopt);
        if (unnamed) {
            EXPECT_EQ(seen, std::vector<std::string>{"layouts.json"});
        } else {
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_TRUE(AtomicFile::temporaryOwner(seen[0], "layouts.json").has_value()) << seen[0];
            EXPECT_EQ(*AtomicFile::temporaryOwner(seen[0], "layouts.json"), ::getpid());
        }
        EXPECT_EQ(read(path), unnamed ? "new" : "newer");
        EXPECT_EQ(entries(), std::vector<std::string>{"layouts.json"});
    }
    // A folder that is gone is a failure, not a fallback.
    EXPECT_EQ(AtomicFile::write(folder / "missing" / "x.json", "x"),
              "cannot create a temporary file: No such file or directory");
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsPermissionsANewOneGetsTheDefault) {
    const mode_t previousMask = ::umask(022);
    const fs::path path = folder / "rules.json";
    EXPECT_EQ(AtomicFile::write(path, "1"), std::nullopt);
    EXPECT_EQ(modeOf(path), 0644u);
    for (mode_t mode : {0600u, 0640u, 0664u}) {
        ::chmod(path.c_str(), mode);
        for (bool unnamed : {true, false}) {
            AtomicFile::Options options;
            options.unnamed = unnamed;
            EXPECT_EQ(AtomicFile::write(path, "2", options), std::nullopt);
            EXPECT_EQ(modeOf(path), mode) << std::oct << mode << (unnamed ? " unnamed" : " named");
        }
    }
    ::umask(previousMask);
}

// A store file that is a symbolic link (into a synced folder, say) is written through to its
// target; the link stays a link, and no temporary file is left on either side.
TEST_F(AtomicFileTest, ALinkIsSavedThroughToItsTargetAndKept) {
    fs::create_directories(folder / "synced" / "deep");
    fs::create_directories(folder / "data");
    put(folder / "synced" / "deep" / "scenes.json", "old");
    ::chmod((folder / "synced" / "deep" / "scenes.json").c_str(), 0600);
    // data/scenes.json -> ../synced/hop.json -> deep/scenes.json (relative links, two hops)
    fs::create_symlink("deep/scenes.json", folder / "synced" / "hop.json");
    fs::create_symlink("../synced/hop.json", folder / "data" / "scenes.json");

    EXPECT_EQ(AtomicFile::write(folder / "data" / "scenes.json", "new"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(folder / "data" / "scenes.json"));
    EXPECT_TRUE(fs::is_symlink(folder / "synced" / "hop.json"));
    EXPECT_EQ(read(folder / "synced" / "deep" / "scenes.json"), "new");
    EXPECT_EQ(modeOf(folder / "synced" / "deep" / "scenes.json"), 0600u);
    EXPECT_EQ(entries(folder / "data"), std::vector<std::string>{"scenes.json"});
    EXPECT_EQ(entries(folder / "synced" / "deep"), std::vector<std::string>{"scenes.json"});

    // Without following, the link itself is replaced and its target left alone.
    AtomicFile::Options replace;
    replace.throughLinks = false;
    EXPECT_EQ(AtomicFile::write(folder / "data" / "scenes.json", "own", replace), std::nullopt);
    EXPECT_FALSE(fs::is_symlink(folder / "data" / "scenes.json"));
    EXPECT_EQ(read(folder / "synced" / "deep" / "scenes.json"), "new");

    // Links that loop fail the write.
    fs::create_symlink("b", folder / "a");
    fs::create_symlink("a", folder / "b");
    EXPECT_EQ(AtomicFile::write(folder / "a", "x"),
              "cannot replace the file: Too many levels of symbolic links");
}

// Only this file's own temporaries, left by a writer that is gone (or long ago), are removed.
TEST_F(AtomicFileTest, StaleTemporariesOfTheFileAreRemovedNothingElse) {
    const fs::path path = folder / "layouts.json";
    put(path, "{}");
    const std::string living = std::to_string(::getppid());
    const std::vector<std::string> stale = {
        ".layouts.json.tmp-999999999-1f3a",                         // no such process
        ".layouts.json.tmp-" + std::to_string(::getpid()) + "-77",  // this process ID, in an earlier life
        ".layouts.json.tmp-" + living + "-0b",  // a running process, but written an hour ago
    };
    const std::vector<std::string> kept = {
        ".layouts.json.tmp-" + living + "-0a",  // a running process writing right now
        ".scenes.json.tmp-999999999-1",         // another file's
        ".layouts.json.tmp-999999999-",         // not a name this program gives
        ".layouts.json.tmp-abc-12",
        ".layouts.json.tmp-999999999-12x",
        "layouts.json.tmp-999999999-12",
        "layouts.json.corrupt-1738310709",
        "notes.txt",
    };
    for (const auto& name : stale) put(folder / name, "partial");
    for (const auto& name : kept) put(folder / name, "keep");
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(folder / stale[2], hourAgo);
    fs::create_symlink("notes.txt", folder / ".layouts.json.tmp-999999999-2");  // never a link
    fs::create_directory(folder / ".layouts.json.tmp-999999999-3");             // nor a folder

    AtomicFile::removeStaleTemporaries(path);

    std::vector<std::string> expected = kept;
    expected.push_back("layouts.json");
    expected.push_back(".layouts.json.tmp-999999999-2");
    expected.push_back(".layouts.json.tmp-999999999-3");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
}

}  // namespace
}  // namespace ordalux
