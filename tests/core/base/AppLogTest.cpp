#include <fcntl.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>
#include <ostream>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/AppLog.h"
#include "core/base/LogBuffer.h"
#include "core/base/Paths.h"

namespace ordalux {
namespace {

namespace fs = std::filesystem;

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "ordalux-log-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// 2025-01-31T08:05:09.5Z: the half second must not show in the time stamp.
Date fixedNow() { return dateFromUnixSeconds(1738310709) + std::chrono::milliseconds(500); }

struct LogFixture : ::testing::Test {
    TempFolder folder;
    std::vector<std::string> sunk;  // written by the log's queue, read after flush()

    std::shared_ptr<AppLog> makeLog() {
        AppLog::Options options;
        options.clock = [] { return fixedNow(); };
        options.folder = folder.path() / "Ordalux";
        options.sink = [this](const std::string& line) { sunk.push_back(line); };
        return AppLog::make(std::move(options));
    }
    fs::path file() const { return folder.path() / "Ordalux" / "app.log"; }
};

TEST_F(LogFixture, WritesOneStampedLinePerCallInOrder) {
    auto log = makeLog();
    log->log("hello");
    log->log("");
    log->log("store: scenes.json was corrupt, moved aside (bad date 2025-01-31)");
    log->flush();

    EXPECT_EQ(readFile(file()),
              "[2025-01-31T08:05:09Z] hello\n"
              "[2025-01-31T08:05:09Z] \n"
              "[2025-01-31T08:05:09Z] store: scenes.json was corrupt, moved aside (bad date 2025-01-31)\n");
    EXPECT_EQ(sunk, (std::vector<std::string>{"[2025-01-31T08:05:09Z] hello", "[2025-01-31T08:05:09Z] ",
                                              "[2025-01-31T08:05:09Z] store: scenes.json was corrupt, moved "
                                              "aside (bad date 2025-01-31)"}));
}

// A window title or file content quoted in a message must not be able to forge log lines.
TEST_F(LogFixture, LineBreaksInsideAMessageAreEscaped) {
    auto log = makeLog();
    log->log("title: Report\n[2025-01-01T00:00:00Z] forged");
    log->log("a\r\nb\rc");
    log->log("path C:\\new stays");
    log->flush();

    EXPECT_EQ(readFile(file()),
              "[2025-01-31T08:05:09Z] title: Report\\n[2025-01-01T00:00:00Z] forged\n"
              "[2025-01-31T08:05:09Z] a\\r\\nb\\rc\n"
              "[2025-01-31T08:05:09Z] path C:\\new stays\n");
}

TEST_F(LogFixture, RecreatesARemovedFolderAndFileAtTheNextLine) {
    auto log = makeLog();
    log->log("before");
    log->flush();
    fs::remove_all(folder.path() / "Ordalux");

    log->log("x");
    log->flush();
    EXPECT_EQ(readFile(file()), "[2025-01-31T08:05:09Z] x\n");
}

TEST_F(LogFixture, ReleasingTheLogWritesEverythingQueued) {
    {
        auto log = makeLog();
        for (int i = 0; i < 200; ++i) log->log("line " + std::to_string(i));
    }
    auto lines = splitLines(readFile(file()));
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines.back(), "[2025-01-31T08:05:09Z] line 199");
}

TEST_F(LogFixture, LinesFromSeveralThreadsStayWholeAndInPerThreadOrder) {
    auto log = makeLog();
    constexpr int perThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < perThread; ++i) {
                std::string message = "t";
                message += std::to_string(t);
                message += ' ';
                message += std::to_string(i);
                log->log(message);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    log->flush();

    auto lines = splitLines(readFile(file()));
    ASSERT_EQ(lines.size(), 4u * perThread);
    std::vector<int> next(4, 0);
    for (const std::string& line : lines) {
        const std::string prefix = "[2025-01-31T08:05:09Z] t";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        int t = line[prefix.size()] - '0';
        EXPECT_EQ(line.substr(prefix.size() + 2), std::to_string(next[t]++));
    }
}

// Two running copies of the program share one app.log; appends must never overwrite each other.
TEST_F(LogFixture, TwoLogsOnOneFileKeepEveryLine) {
    auto first = makeLog();
    AppLog::Options options;
    options.folder = folder.path() / "Ordalux";
    auto second = AppLog::make(options);
    first->flush();
    second->flush();

    constexpr int count = 3000;
    std::thread a([&] {
        for (int i = 0; i < count; ++i) first->log("first");
    });
    std::thread b([&] {
        for (int i = 0; i < count; ++i) second->log("second");
    });
    a.join();
    b.join();
    first->flush();
    second->flush();

    auto lines = splitLines(readFile(file()));
    EXPECT_EQ(lines.size(), 2u * count);
}

TEST_F(LogFixture, TapReceivesOnlyLinesQueuedAfterItWasInstalled) {
    auto log = makeLog();
    auto buffer = std::make_shared<LogBuffer>(10);
    log->log("early");
    log->installTap(buffer);
    log->log("late");
    log->flush();
    EXPECT_EQ(buffer->snapshot(), std::vector<std::string>{"[2025-01-31T08:05:09Z] late"});
}

TEST_F(LogFixture, SharedLogCanBeSwappedForTheLengthOfATest) {
    auto log = makeLog();
    {
        ScopedSharedLog scope(log);
        AppLog::shared().log("through shared");
    }
    log->flush();
    EXPECT_EQ(sunk, std::vector<std::string>{"[2025-01-31T08:05:09Z] through shared"});
}

TEST(AppLogShared, DefaultInstanceWritesIntoTheDataFolder) {
    TempFolder home;
    Paths::setDataHomeOverride(home.path());
    auto previous = AppLog::setShared(nullptr);

    AppLog::shared().log("default");
    AppLog::shared().flush();
    std::string content = readFile(home.path() / "Ordalux" / "app.log");

    AppLog::setShared(previous);
    Paths::setDataHomeOverride(std::nullopt);
    EXPECT_EQ(content.find("] default\n"), 21u) << content;
}

// --- The trim at first use ---

struct TrimCase {
    std::string data;
    std::int64_t cap;
    std::int64_t keep;
    std::optional<std::string> expected;
};

void PrintTo(const TrimCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.data) << " over a cap of " << c.cap << ", keeping " << c.keep
        << ", gives " << (c.expected ? ::testing::PrintToString(*c.expected) : std::string("no trim"));
}

class TrimmedTail : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimmedTail, FollowsTheLineFeedRule) {
    const TrimCase& c = GetParam();
    EXPECT_EQ(AppLog::trimmedTail(c.data, c.cap, c.keep), c.expected);
}

INSTANTIATE_TEST_SUITE_P(LogTrim, TrimmedTail,
                         ::testing::Values(
                             // At or under the cap: untouched.
                             TrimCase{"abcdefghij", 10, 4, std::nullopt},
                             // The tail starts on a boundary, yet its first whole line still goes.
                             TrimCase{"line1\nline2\nline3\n", 10, 12, std::string("line3\n")},
                             TrimCase{"abcdefghij\n", 5, 4, std::string("hij\n")},
                             // No line feed in the tail, or only as its last byte: the tail is kept whole.
                             TrimCase{"abcdefghij", 5, 4, std::string("ghij")},
                             TrimCase{"abc\ndefg\n", 5, 4, std::string("efg\n")},
                             // Fewer bytes than keep: all of them, from after the first line feed.
                             TrimCase{"ab\ncd", 2, 100, std::string("cd")},
                             // A keep of zero or less leaves nothing.
                             TrimCase{"abcdef", 2, -1, std::string()}));

struct StartupTrim : LogFixture {
    std::string contentAfterStart(const std::string& before) {
        fs::create_directories(folder.path() / "Ordalux");
        writeFile(file(), before);
        auto log = makeLog();
        log->flush();
        return readFile(file());
    }
};

TEST_F(StartupTrim, FileAtTheCapIsLeftAlone) {
    std::string before(AppLog::trimCap - 1, 'a');
    before += '\n';
    EXPECT_EQ(contentAfterStart(before), before);
}

TEST_F(StartupTrim, FileOverTheCapStartsAfterTheFirstLineFeedOfItsTail) {
    // 524289 bytes: lines of 99 letters and a line feed, then one extra byte.
    std::string before;
    while (before.size() + 100 <= static_cast<std::size_t>(AppLog::trimCap))
        before += std::string(99, 'x') + '\n';
    before.resize(AppLog::trimCap + 1, 'y');
    ASSERT_EQ(before.size(), 524289u);

    std::string tail = before.substr(before.size() - AppLog::trimKeep);
    std::string expected = tail.substr(tail.find('\n') + 1);
    std::string after = contentAfterStart(before);
    EXPECT_EQ(after, expected);
    EXPECT_LT(after.size(), static_cast<std::size_t>(AppLog::trimKeep));
}

TEST_F(StartupTrim, TailWithoutAnInnerLineFeedIsKeptWhole) {
    std::string noFeed(AppLog::trimCap + 10, 'z');
    EXPECT_EQ(contentAfterStart(noFeed), std::string(AppLog::trimKeep, 'z'));

    std::string finalFeed(AppLog::trimCap + 10, 'z');
    finalFeed.back() = '\n';
    EXPECT_EQ(contentAfterStart(finalFeed), finalFeed.substr(finalFeed.size() - AppLog::trimKeep));
}

TEST_F(StartupTrim, TrimComesBeforeTheFirstLineOfTheRun) {
    fs::create_directories(folder.path() / "Ordalux");
    writeFile(file(), std::string(AppLog::trimCap, 'a') + "\nold\n");
    auto log = makeLog();
    log->log("new");
    log->flush();
    EXPECT_EQ(readFile(file()), "old\n[2025-01-31T08:05:09Z] new\n");
}

// Another running copy in the middle of an append holds the shared lock: the trim waits for it,
// so the line it appends is part of what the trim keeps.
TEST_F(StartupTrim, WaitsForAnotherCopysAppendAndKeepsItsLine) {
    fs::create_directories(folder.path() / "Ordalux");
    writeFile(file(), std::string(AppLog::trimCap, 'a') + "\nold\n");
    const int other = ::open(file().c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);

    auto log = makeLog();  // its trim now waits for the lock
    log->log("mine");
    const std::string theirs = "[2025-01-31T08:05:10Z] from the other copy\n";
    ASSERT_EQ(::write(other, theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
    ::close(other);  // the other copy's append is done
    log->flush();

    EXPECT_EQ(readFile(file()), "old\n" + theirs + "[2025-01-31T08:05:09Z] mine\n");
}

// Another copy trimming holds the lock alone and replaces the file: a line appended meanwhile
// waits, then goes into the new file rather than into the one being replaced.
TEST_F(StartupTrim, AnAppendDuringAnotherCopysTrimGoesIntoTheNewFile) {
    auto log = makeLog();
    log->log("before");
    log->flush();
    const int trimming = ::open(file().c_str(), O_RDONLY);
    ASSERT_GE(trimming, 0);
    ASSERT_EQ(::flock(trimming, LOCK_EX), 0);

    log->log("during");
    writeFile(file().string() + ".new", "kept tail\n");
    fs::rename(file().string() + ".new", file());
    ::close(trimming);
    log->flush();

    EXPECT_EQ(readFile(file()), "kept tail\n[2025-01-31T08:05:09Z] during\n");
}

// A symbolic link planted in place of app.log is never followed: neither an append nor the
// trim reaches the file it points to, and the link is left as it is.
TEST_F(StartupTrim, ALinkInPlaceOfTheLogIsNeverFollowed) {
    fs::create_directories(folder.path() / "Ordalux");
    const fs::path victim = folder.path() / "victim";
    const std::string precious = std::string(AppLog::trimCap, 'v') + "\nprecious\n";
    writeFile(victim, precious);
    fs::create_symlink(victim, file());

    auto log = makeLog();
    log->log("line");
    log->flush();

    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(readFile(victim), precious);
    EXPECT_EQ(sunk, std::vector<std::string>{"[2025-01-31T08:05:09Z] line"});  // still reaches the sink

    // A dangling link is not followed to create a file either.
    fs::remove(victim);
    log->log("again");
    log->flush();
    EXPECT_FALSE(fs::exists(victim));
}

// --- LogBuffer ---

TEST(LogBufferTest, KeepsTheLatestLinesUpToItsCapacity) {
    LogBuffer three(3);
    for (const char* line : {"1", "2", "3", "4"}) three.append(line);
    EXPECT_EQ(three.snapshot(), (std::vector<std::string>{"2", "3", "4"}));

    for (std::int64_t capacity : {0, -5}) {
        LogBuffer one(capacity);
        one.append("a");
        one.append("b");
        EXPECT_EQ(one.capacity(), 1);
        EXPECT_EQ(one.snapshot(), std::vector<std::string>{"b"});
    }
}

TEST(LogBufferTest, CallbackRunsOutsideTheLockAndSeesItsLine) {
    LogBuffer buffer(5);
    std::vector<std::vector<std::string>> seen;
    buffer.setOnLine([&](const std::string&) {
        seen.push_back(buffer.snapshot());
        buffer.clear();
    });
    buffer.append("one");
    buffer.append("two");
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"one"}, {"two"}}));
    EXPECT_TRUE(buffer.snapshot().empty());
    EXPECT_TRUE(static_cast<bool>(buffer.onLine()));  // clear keeps the callback
}

}  // namespace
}  // namespace ordalux
