#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "EdidBlock.h"
#include "platform/x11/DesktopEntries.h"
#include "platform/x11/Edid.h"
#include "platform/x11/X11Monitors.h"
#include "platform/x11/X11Text.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

// ----- EDID -----

struct EdidCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<EdidIdentity> expected;
    Edid::Problem problem;
};
void PrintTo(const EdidCase& c, std::ostream* os) { *os << c.name; }

class EdidTest : public ::testing::TestWithParam<EdidCase> {};

TEST_P(EdidTest, ReadsTheIdentityOrSaysWhyNot) {
    Edid::Problem problem = Edid::Problem::none;
    EXPECT_EQ(Edid::parse(GetParam().bytes, &problem), GetParam().expected);
    EXPECT_EQ(problem, GetParam().problem);
}

std::vector<EdidCase> edidCases() {
    using x11test::edidBlock;
    const auto good = edidBlock(0x10AC, 0xA0C4, 0x4C4B3134, "DELL U2720Q");
    auto badSum = good;
    badSum[20] ^= 0x01;
    auto badHeader = good;
    badHeader[0] = 0x01;
    auto withExtension = good;
    withExtension.resize(256, 0xAB);  // an extension block is not looked at
    return {
        {"a monitor with a name", good, EdidIdentity{0x10AC, 0xA0C4, 0x4C4B3134, "DELL U2720Q"}, Edid::Problem::none},
        {"a monitor without a name descriptor", edidBlock(0x4C2D, 0x0F99, 0, ""),
         EdidIdentity{0x4C2D, 0x0F99, 0, ""}, Edid::Problem::none},
        {"an extension block after the base block", withExtension,
         EdidIdentity{0x10AC, 0xA0C4, 0x4C4B3134, "DELL U2720Q"}, Edid::Problem::none},
        {"a block cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 100), std::nullopt,
         Edid::Problem::tooShort},
        {"an empty property", {}, std::nullopt, Edid::Problem::tooShort},
        {"a wrong header", badHeader, std::nullopt, Edid::Problem::badHeader},
        {"a flipped bit (checksum)", badSum, std::nullopt, Edid::Problem::badChecksum},
    };
}

INSTANTIATE_TEST_SUITE_P(Blocks, EdidTest, ::testing::ValuesIn(edidCases()));

// ----- Text -----

struct RepairCase {
    const char* name;
    std::string bytes;
    std::string expected;
};
void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

class RepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairTest, ValidTextIsKeptAndEachBrokenSequenceBecomesOneReplacement) {
    EXPECT_EQ(X11Text::repairedUtf8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, RepairTest,
    ::testing::Values(RepairCase{"valid text with accents and emoji", "Caf\xC3\xA9 \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
                      RepairCase{"a stray continuation byte", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
                      RepairCase{"Latin-1 bytes", "caf\xE9", "caf\xEF\xBF\xBD"},
                      RepairCase{"a sequence cut at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD"},
                      RepairCase{"a cut sequence before ASCII", "\xE2\x82z", "\xEF\xBF\xBDz"},
                      RepairCase{"an overlong encoding", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      RepairCase{"an encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                      RepairCase{"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}));

TEST(X11TextTest, Latin1BecomesUtf8) { EXPECT_EQ(X11Text::latin1ToUtf8("caf\xE9"), "caf\xC3\xA9"); }

// ----- Desktop entries -----

struct ExecCase {
    const char* name;
    std::string exec;
    std::optional<std::vector<std::string>> argv;
};
void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }

class ExecTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecTest, BuildsTheArgumentsWithoutAShell) {
    DesktopEntry entry;
    entry.name = "Text Editor";
    entry.path = "/usr/share/applications/editor.desktop";
    entry.icon = "editor";
    entry.exec = GetParam().exec;
    EXPECT_EQ(DesktopEntries::argv(entry), GetParam().argv);
}

using Args = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    ExecLines, ExecTest,
    ::testing::Values(
        ExecCase{"a plain command", "gedit --new-window", Args{"gedit", "--new-window"}},
        ExecCase{"file and url codes launch without files", "gedit %U", Args{"gedit"}},
        ExecCase{"a quoted program path with a space", "\"/opt/My App/run\" -x", Args{"/opt/My App/run", "-x"}},
        ExecCase{"escapes inside quotes", "sh-like \"a \\\"b\\\" \\$HOME \\\\\"", Args{"sh-like", "a \"b\" $HOME \\"}},
        ExecCase{"shell characters are plain text", "prog ; rm -rf ~ | cat", Args{"prog", ";", "rm", "-rf", "~", "|", "cat"}},
        ExecCase{"icon, name, location and a percent", "prog %i --title=%c %k 100%%",
                 Args{"prog", "--icon", "editor", "--title=Text Editor", "/usr/share/applications/editor.desktop", "100%"}},
        ExecCase{"deprecated codes vanish", "prog %d %n -v", Args{"prog", "-v"}},
        ExecCase{"an unterminated quote is refused", "prog \"open", std::nullopt},
        ExecCase{"nothing left to run is refused", "%U", std::nullopt},
        // A field code is never the program: it would run the name, the entry's location, an
        // option, or promote the first argument.
        ExecCase{"the name as the program is refused", "%c --new", std::nullopt},
        ExecCase{"the location as the program is refused", "%k", std::nullopt},
        ExecCase{"the icon as the program is refused", "%i prog", std::nullopt},
        ExecCase{"a code for nothing before the program is refused", "%f prog --new", std::nullopt},
        ExecCase{"a quoted code as the program is refused", "\"%u\" prog", std::nullopt},
        ExecCase{"a code inside the program's name is refused", "run-%c", std::nullopt},
        ExecCase{"a percent sign in the program's name runs", "100%%tool -x", Args{"100%tool", "-x"}}));

TEST(DesktopEntriesTest, FindsEntriesByApplicationIdClassAndEntryId) {
    const auto dir = std::filesystem::temp_directory_path() / ("ordalux-entries-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "apps" / "vendor");
    auto write = [&](const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; };
    write(dir / "apps" / "org.example.Calc.desktop",
          "[Desktop Entry]\nType=Application\nName=Calculator\nExec=calc\n");
    write(dir / "apps" / "term.desktop",
          "[Desktop Entry]\nType=Application\nName=Terminal\nExec=term\nStartupWMClass=XTerm\n");
    write(dir / "apps" / "vendor" / "tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\n");
    write(dir / "apps" / "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\nHidden=true\n");
    write(dir / "apps" / "link.desktop", "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.com\n");

    DesktopEntries entries({dir / "apps"});
    auto idOf = [](const DesktopEntry* e) { return e ? e->id : std::string("<none>"); };
    EXPECT_EQ(idOf(entries.match(std::string("org.example.Calc"), "x", "y")), "org.example.Calc");
    EXPECT_EQ(idOf(entries.match(std::nullopt, "xterm", "XTerm")), "term");
    EXPECT_EQ(idOf(entries.match(std::nullopt, "calc", "Calc")), "org.example.Calc");
    EXPECT_EQ(idOf(entries.match(std::nullopt, "vendor-tool", "Other")), "vendor-tool");
    EXPECT_EQ(idOf(entries.match(std::nullopt, "gone", "Gone")), "<none>");
    EXPECT_EQ(entries.byID("link"), nullptr);
    std::filesystem::remove_all(dir);
}

// What must not hold or stop the scan: each case puts one bad file among good entries.
struct BadEntryCase {
    const char* name;
    std::function<void(const std::filesystem::path& file)> make;
    const char* logged;  // the reason in the log line
};
void PrintTo(const BadEntryCase& c, std::ostream* os) { *os << c.name; }

class BadDesktopEntryTest : public ::testing::TestWithParam<BadEntryCase> {};

TEST_P(BadDesktopEntryTest, IsPassedOverWithOneLogLineAndTheOtherEntriesAreRead) {
    testsupport::TestDataHome home;
    const auto apps = home.dataDir().parent_path() / "applications";
    std::filesystem::create_directories(apps / "sub.desktop");
    auto write = [](const std::filesystem::path& file, const std::string& name) {
        std::ofstream(file) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << name << "\n";
    };
    // Good entries on either side of the bad one, whatever order the folder lists them in,
    // and one in a folder whose name ends like an entry's.
    write(apps / "a-first.desktop", "first");
    write(apps / "z-last.desktop", "last");
    write(apps / "sub.desktop" / "inner.desktop", "inner");
    const auto bad = apps / "m-bad.desktop";
    GetParam().make(bad);

    std::optional<DesktopEntries> entries;
    auto scan = std::async(std::launch::async, [&] {
        entries.emplace(std::vector<std::filesystem::path>{apps});
        entries->rescan();
    });
    if (scan.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the scan is stuck on " << GetParam().name;
        // A reader blocked on a FIFO goes on once a writer comes and goes (once per read).
        while (scan.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            const int writer = ::open(bad.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
    }
    scan.get();
    ASSERT_TRUE(entries);
    for (const char* id : {"a-first", "z-last", "sub.desktop-inner"}) EXPECT_NE(entries->byID(id), nullptr) << id;
    EXPECT_EQ(entries->byID("m-bad"), nullptr);
    const auto lines = home.logLines();
    const auto count = std::count(lines.begin(), lines.end(),
                                  "x11: desktop entry " + bad.string() + " skipped: " + GetParam().logged);
    EXPECT_EQ(count, 1) << "scanned twice, said once";
    EXPECT_EQ(lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDesktopEntryTest,
    ::testing::Values(
        BadEntryCase{"a FIFO", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
                     "it is not a regular file"},
        BadEntryCase{"a link to /dev/zero", [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); },
                     "it is not a regular file"},
        BadEntryCase{"a link to /dev/null", [](const auto& file) { std::filesystem::create_symlink("/dev/null", file); },
                     "it is not a regular file"},
        BadEntryCase{"an entry of more than 1 MiB",
                     [](const auto& file) {
                         std::ofstream out(file);
                         out << "[Desktop Entry]\nType=Application\nName=Bad\nExec=bad\n";
                         out << "Comment=" << std::string(1 << 20, 'x') << "\n";
                     },
                     "it is larger than 1 MiB"},
        BadEntryCase{"a huge sparse file",
                     [](const auto& file) {
                         std::ofstream(file) << "[Desktop Entry]\n";
                         std::filesystem::resize_file(file, 8ull << 30);
                     },
                     "it is larger than 1 MiB"},
        BadEntryCase{"a dangling link",
                     [](const auto& file) { std::filesystem::create_symlink(file.parent_path() / "gone", file); },
                     "it cannot be opened (No such file or directory)"}));

// ----- Panel struts -----

struct StrutCase {
    const char* name;
    std::vector<std::uint32_t> values;
    Rect expectedLeft, expectedRight;  // the visible frames of two monitors side by side
};
void PrintTo(const StrutCase& c, std::ostream* os) { *os << c.name; }

class StrutTest : public ::testing::TestWithParam<StrutCase> {};

TEST_P(StrutTest, TakesTheStripOffTheMonitorItLiesOn) {
    // Two monitors, 1000 and 600 wide, on a 1600x900 root window.
    const Rect left = Rect::make(0, 0, 1000, 900), right = Rect::make(1000, 0, 600, 900);
    const auto struts = X11Monitors::parseStrut(GetParam().values, Size{1600, 900});
    EXPECT_EQ(X11Monitors::visibleFrame(left, struts), GetParam().expectedLeft);
    EXPECT_EQ(X11Monitors::visibleFrame(right, struts), GetParam().expectedRight);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, StrutTest,
    ::testing::Values(
        StrutCase{"a bottom panel under the left monitor", {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 999},
                  Rect::make(0, 0, 1000, 870), Rect::make(1000, 0, 600, 900)},
        StrutCase{"a left panel, partly down the left edge", {48, 0, 0, 0, 100, 599, 0, 0, 0, 0, 0, 0},
                  Rect::make(48, 0, 952, 900), Rect::make(1000, 0, 600, 900)},
        StrutCase{"a right panel on the right monitor", {0, 64, 0, 0, 0, 0, 0, 899, 0, 0, 0, 0},
                  Rect::make(0, 0, 1000, 900), Rect::make(1000, 0, 536, 900)},
        StrutCase{"the plain four-number form spans whole edges", {0, 0, 25, 0},
                  Rect::make(0, 25, 1000, 875), Rect::make(1000, 25, 600, 875)},
        StrutCase{"a top panel over the right monitor", {0, 0, 40, 0, 0, 0, 0, 0, 1000, 1599, 0, 0},
                  Rect::make(0, 0, 1000, 900), Rect::make(1000, 40, 600, 860)},
        StrutCase{"a panel that would cover a monitor is not believed there", {0, 700, 0, 0, 0, 0, 0, 899, 0, 0, 0, 0},
                  Rect::make(0, 0, 900, 900), Rect::make(1000, 0, 600, 900)},
        StrutCase{"an odd number of values is nothing", {0, 0, 25, 0, 1, 2},
                  Rect::make(0, 0, 1000, 900), Rect::make(1000, 0, 600, 900)}));

}  // namespace
}  // namespace ordalux
