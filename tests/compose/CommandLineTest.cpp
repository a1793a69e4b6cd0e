#include "compose/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace ordalux {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Kind = CommandLine::Request::Kind;

struct LineCase {
    std::vector<std::string> args;
    Kind kind;
    bool simulated;
    std::string problem;
};

TEST(CommandLineTest, RunsHelpsHandsOverActionsAndRefusesWhatItDoesNotKnow) {
    const std::vector<LineCase> cases = {
        {{}, Kind::run, false, ""},
        {{"--simulated"}, Kind::run, true, ""},
        {{"--help"}, Kind::help, false, ""},
        {{"--simulated", "-h"}, Kind::help, true, ""},
        {{"action", "scenes"}, Kind::action, false, ""},
        {{"action"}, Kind::action, false, ""},
        // A mistyped option must not start the program some other way.
        {{"--simulatd"}, Kind::misuse, false, "unknown option \"--simulatd\""},
        {{"--simulated", "-x"}, Kind::misuse, true, "unknown option \"-x\""},
        {{"scenes"}, Kind::misuse, false, "unexpected argument \"scenes\""},
        {{"--simulated", "action"}, Kind::misuse, true, "unexpected argument \"action\""},
    };
    for (const auto& c : cases) {
        const auto request = CommandLine::parse(c.args);
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(request.kind, c.kind) << line;
        EXPECT_EQ(request.simulated, c.simulated) << line;
        EXPECT_EQ(request.problem, c.problem) << line;
    }
}

TEST(CommandLineTest, TheUsageNamesBothFormsOfTheCommand) {
    const std::string usage(CommandLine::usage());
    EXPECT_EQ(usage.rfind("usage: ordalux [--simulated]\n       ordalux action <verb> [arguments]\n", 0), 0u)
        << usage;
}

// What the program prints on the terminal names the desktop's parts as its windows do: a Linux
// desktop's system tray on X11, and in the usage, which is printed before a desktop is chosen;
// the menu bar of the system the simulated desktop stands for there.
TEST(CommandLineTest, TheTerminalsWordsNameTheSystemTrayOnX11) {
    struct WordsCase {
        const char* where;
        std::function<std::string(KeyNameStyle)> text;
        std::string simulated;
        std::string x11;
    };
    const std::string usageLine =
        "Keeps every window where you left it, for every display setup, from the system tray.";
    const std::string trayLine = "Ordalux is now in the system tray";
    const WordsCase cases[] = {
        {"usage", [](KeyNameStyle) { return std::string(CommandLine::usage()); }, usageLine, usageLine},
        {"tray", [](KeyNameStyle) { return CommandLine::trayNotice("app.log"); }, trayLine, trayLine},
        {"no tray", [](KeyNameStyle style) { return CommandLine::noTrayNotice(style); },
         "this desktop shows no system tray, so Ordalux's menu-bar item cannot be seen; it runs all the same "
         "(quit with Ctrl-C or SIGTERM)",
         "this desktop shows no system tray, so Ordalux's tray icon cannot be seen; it runs all the same "
         "(quit with Ctrl-C or SIGTERM)"},
    };
    // What a reader of the terminal would see go wrong: a notice broken over lines or with
    // sentences run together, a promise about another item than the one it says cannot be seen,
    // no tray named to start, or a log's path cut short.
    auto readsAsOneLineOfSentences = [](const std::string& text) {
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(text.find("  "), std::string::npos);
        EXPECT_EQ(text.find(".."), std::string::npos);
        EXPECT_THAT(text, EndsWith("."));
        for (auto at = text.find(". "); at != std::string::npos; at = text.find(". ", at + 2))
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[at + 2]))) << at;
    };
    for (KeyNameStyle style : {KeyNameStyle::symbols, KeyNameStyle::linuxNames}) {
        const std::string item =
            style == KeyNameStyle::linuxNames ? "Ordalux's tray icon" : "Ordalux's menu-bar item";
        const std::string notice = CommandLine::noTrayNotice(style);
        readsAsOneLineOfSentences(notice);
        EXPECT_THAT(notice, StartsWith("this desktop shows no system tray, so " + item + " cannot be seen"));
        EXPECT_THAT(notice, EndsWith(" A tray started later still gets " + item + "."));
        EXPECT_THAT(notice, HasSubstr("stalonetray or trayer"));
    }
    // Once the icon is shown, the one line that tells where the program went and where to look;
    // a copy paused for another says so, and why, in the same line.
    const std::string log = "/home/ada lovelace/.local/share/Ordalux/app.log";
    const std::string why =
        "another copy of Ordalux is running and handling your windows, and this one "
        "takes over when it quits";
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        const std::string tray = CommandLine::trayNotice(log, paused);
        readsAsOneLineOfSentences(tray);
        EXPECT_THAT(tray, EndsWith(" (its log: " + log + ")."));
        if (paused)
            EXPECT_THAT(tray,
                        StartsWith("Ordalux is now in the system tray, paused: " + why + " (its log: "));
        else
            EXPECT_EQ(tray, "Ordalux is now in the system tray (its log: " + log + ").");
        for (KeyNameStyle style : {KeyNameStyle::symbols, KeyNameStyle::linuxNames}) {
            const std::string notice = CommandLine::noTrayNotice(style, paused);
            readsAsOneLineOfSentences(notice);
            EXPECT_EQ(notice.find("It is paused: " + why + ". For a tray:") != std::string::npos, paused)
                << notice;
            EXPECT_EQ(notice.find("paused") != std::string::npos, paused) << notice;
        }
    }
    // Without a session bus the actions cannot be reached: said as the actions' own client says it.
    const std::string noBus = CommandLine::actionsOffNotice(true);
    readsAsOneLineOfSentences(noBus);
    EXPECT_EQ(noBus,
              "there is no session bus, so \"ordalux action\" cannot reach Ordalux; it runs all the same.");
    const std::string refused =
        CommandLine::actionsOffNotice(false, "org.freedesktop.DBus.Error.Failed: denied");
    readsAsOneLineOfSentences(refused);
    EXPECT_THAT(refused,
                HasSubstr("(org.freedesktop.DBus.Error.Failed: denied), so \"ordalux action\" cannot "
                          "reach Ordalux"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_THAT(c.text(KeyNameStyle::symbols), HasSubstr(c.simulated));
        EXPECT_THAT(c.text(KeyNameStyle::linuxNames), HasSubstr(c.x11));
        for (const char* foreign : {"menu bar", "menu-bar", "Mac", "Dock"})
            EXPECT_THAT(c.text(KeyNameStyle::linuxNames), Not(HasSubstr(foreign)));
    }
}

TEST(CommandLineTest, QtsNoticesAboutTheRuntimeFolderAreQuietInEveryModeAndOffscreenOnesOnlyOffscreen) {
    const std::string runtime = "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'";
    const std::string raise = "This plugin does not support raise()";
    for (bool offscreen : {false, true}) {
        EXPECT_TRUE(CommandLine::isQuietQtNotice(true, runtime, offscreen));
        EXPECT_FALSE(CommandLine::isQuietQtNotice(false, runtime, offscreen)) << "only as a warning";
        EXPECT_FALSE(CommandLine::isQuietQtNotice(true, "QXcbConnection: XCB error: 3", offscreen));
    }
    EXPECT_TRUE(CommandLine::isQuietQtNotice(true, raise, true));
    EXPECT_FALSE(CommandLine::isQuietQtNotice(true, raise, false));
}

}  // namespace
}  // namespace ordalux
