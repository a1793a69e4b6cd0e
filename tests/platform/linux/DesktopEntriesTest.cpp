// The desktop-entry reader: the Exec line becomes arguments without a shell, entries are
// found by the names an application goes by, and a broken entry costs one log line.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "platform/linux/DesktopEntries.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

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
        ExecCase{"a quoted program path with a space", "\"/opt/My App/run\" -x",
                 Args{"/opt/My App/run", "-x"}},
        ExecCase{"escapes inside quotes", "sh-like \"a \\\"b\\\" \\$HOME \\\\\"",
                 Args{"sh-like", "a \"b\" $HOME \\"}},
        ExecCase{"shell characters are plain text", "prog ; rm -rf ~ | cat",
                 Args{"prog", ";", "rm", "-rf", "~", "|", "cat"}},
        ExecCase{"icon, name, location and a percent", "prog %i --title=%c %k 100%%",
                 Args{"prog", "--icon", "editor", "--title=Text Editor",
                      "/usr/share/applications/editor.desktop", "100%"}},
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
    const auto dir =
        std::filesystem::temp_directory_path() / ("ordalux-entries-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "apps" / "vendor");
    auto write = [&](const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file) << text;
    };
    write(dir / "apps" / "org.example.Calc.desktop",
          "[Desktop Entry]\nType=Application\nName=Calculator\nExec=calc\n");
    write(dir / "apps" / "term.desktop",
          "[Desktop Entry]\nType=Application\nName=Terminal\nExec=term\nStartupWMClass=XTerm\n");
    write(dir / "apps" / "vendor" / "tool.desktop",
          "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\n");
    write(dir / "apps" / "gone.desktop",
          "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\nHidden=true\n");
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
        std::ofstream(file) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << name
                            << "\n";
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
    for (const char* id : {"a-first", "z-last", "sub.desktop-inner"})
        EXPECT_NE(entries->byID(id), nullptr) << id;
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
        BadEntryCase{"a link to /dev/zero",
                     [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); },
                     "it is not a regular file"},
        BadEntryCase{"a link to /dev/null",
                     [](const auto& file) { std::filesystem::create_symlink("/dev/null", file); },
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
        BadEntryCase{
            "a dangling link",
            [](const auto& file) { std::filesystem::create_symlink(file.parent_path() / "gone", file); },
            "it cannot be opened (No such file or directory)"}));

}  // namespace
}  // namespace ordalux
