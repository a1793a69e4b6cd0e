#include "app/install/InstallGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimFileSystem.h"
#include "platform/sim/SimUserDefaults.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;
using Op = SimFileSystem::Op;

constexpr const char* home = "/home/ada";
constexpr const char* downloaded = "/home/ada/Downloads/Ordalux.app";
constexpr const char* target = "/Applications/Ordalux.app";
constexpr const char* temporary = "/Applications/Ordalux.app.new";
constexpr const char* setAside = "/Applications/Ordalux.app.old";

class InstallGuardTest : public ::testing::Test {
  protected:
    testsupport::TestDataHome dataHome;
    ManualMainLoop loop;
    SimUserDefaults defaults;
    SimFileSystem files{loop};
    SimProcessRunner processes{loop};
    SimAlerts alerts{loop};
    SimApplication application{loop};

    InstallGuardTest() {
        files.addFolder(home);
        files.addFolder("/Applications");
    }
    bool run(const std::string& bundle = downloaded, const std::string& homePath = home) {
        InstallGuard guard({defaults, files, processes, alerts, application}, bundle, homePath);
        return guard.runIfNeeded();
    }
    static AlertResponse move(bool tick = false) { return {0, tick}; }
    static AlertResponse notNow(bool tick = false) { return {1, tick}; }
    std::string lastAlertText() {
        return alerts.shown().empty() ? "" : alerts.shown().back().alert.informativeText;
    }
};

struct LocationCase {
    const char* name;
    std::string bundle;
    std::string home;
    bool prompts;
    bool offersSuppression;
};
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class InstallLocationTest : public InstallGuardTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(InstallLocationTest, PromptsOnlyOutsideApplications) {
    const auto& c = GetParam();
    files.addBundle("/Applications/Ordalux.app", "1.0");
    files.addBundle("/home/ada/Applications/Ordalux.app", "1.0");
    files.addBundle("/Volumes/Ordalux/Ordalux.app", "1.1");
    files.addBundle("/private/var/folders/AppTranslocation/X1/d/Ordalux.app", "1.1");
    files.addBundle(downloaded, "1.1");
    files.addLink("/Applications/Linked.app", "/Volumes/Ordalux/Ordalux.app");
    files.addFolder("/usr/home/bob/Applications");
    files.addBundle("/usr/home/bob/Applications/Ordalux.app", "1.0");
    files.addLink("/home/bob", "/usr/home/bob");
    alerts.answer(notNow());

    EXPECT_FALSE(run(c.bundle, c.home));

    ASSERT_EQ(alerts.shown().size(), c.prompts ? 1u : 0u);
    EXPECT_EQ(application.count(SimApplication::Event::Kind::activate), c.prompts ? 1u : 0u);
    if (c.prompts) {
        const AlertSpec& prompt = alerts.shown()[0].alert;
        EXPECT_EQ(prompt.message, "Move Ordalux to your Applications folder?");
        EXPECT_EQ(prompt.informativeText,
                  "Ordalux works best from Applications \u2014 macOS keeps its accessibility "
                  "permission attached across updates.");
        EXPECT_THAT(prompt.buttons, ElementsAre("Move & Relaunch", "Not Now"));
        EXPECT_EQ(prompt.suppressionTitle.has_value(), c.offersSuppression);
        if (c.offersSuppression) {
            EXPECT_EQ(*prompt.suppressionTitle, "Don't ask again");
        }
    }
    EXPECT_TRUE(processes.runs().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, InstallLocationTest,
    ::testing::Values(LocationCase{"Applications", "/Applications/Ordalux.app", home, false, false},
                      LocationCase{"home Applications with trailing slashes",
                                   "/home/ada/Applications/Ordalux.app/", "/home/ada/", false, false},
                      LocationCase{"disk image", "/Volumes/Ordalux/Ordalux.app", home, true, false},
                      LocationCase{"translocated", "/private/var/folders/AppTranslocation/X1/d/Ordalux.app",
                                   home, true, false},
                      LocationCase{"another folder", downloaded, home, true, true},
                      LocationCase{"dot segments out of Applications",
                                   "/Applications/../home/ada/Downloads/Ordalux.app", home, true, true},
                      LocationCase{"link in Applications to a disk image", "/Applications/Linked.app", home,
                                   true, false},
                      LocationCase{"home reached through a link", "/usr/home/bob/Applications/Ordalux.app",
                                   "/home/bob", false, false}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(InstallGuardTest, DontAskAgainIsStoredWhicheverButtonWasPressed) {
    files.addBundle(downloaded, "1.1");
    alerts.answer(notNow(true));
    EXPECT_FALSE(run());
    EXPECT_EQ(defaults.stored(InstallGuard::suppressKey), DefaultsValue(true));
    EXPECT_FALSE(run());
    EXPECT_EQ(alerts.shown().size(), 1u);

    // A disk image still asks, and never stores the suppression.
    SimUserDefaults fresh;
    files.addBundle("/Volumes/Ordalux/Ordalux.app", "1.1");
    alerts.answer(notNow(true));
    InstallGuard fromImage({fresh, files, processes, alerts, application}, "/Volumes/Ordalux/Ordalux.app",
                           home);
    EXPECT_FALSE(fromImage.runIfNeeded());
    EXPECT_FALSE(fresh.stored(InstallGuard::suppressKey));

    SimUserDefaults other;
    alerts.answer(move(true));
    InstallGuard ticked({other, files, processes, alerts, application}, downloaded, home);
    EXPECT_TRUE(ticked.runIfNeeded());
    EXPECT_EQ(other.stored(InstallGuard::suppressKey), DefaultsValue(true));
}

TEST_F(InstallGuardTest, MoveReplacesTheOldCopyOnlyOnceTheNewOneIsInPlaceThenRelaunches) {
    files.addBundle(downloaded, "2.0");
    files.addBundle(target, "1.0");
    files.addBundle(temporary, "0.9");  // left over from an interrupted attempt
    alerts.answer(move());

    EXPECT_TRUE(run());

    EXPECT_EQ(files.bundleVersion(target), "2.0");
    EXPECT_FALSE(files.exists(temporary));
    EXPECT_FALSE(files.exists(setAside));
    std::vector<std::pair<Op, std::string>> ops;
    for (const auto& e : files.journal())
        ops.emplace_back(e.op, e.path + (e.to.empty() ? "" : " -> " + e.to));
    EXPECT_THAT(ops, ElementsAre(std::pair{Op::remove, std::string(temporary)},
                                 std::pair{Op::copy, std::string(downloaded) + " -> " + temporary},
                                 std::pair{Op::quarantine, std::string(temporary)},
                                 std::pair{Op::move, std::string(target) + " -> " + setAside},
                                 std::pair{Op::move, std::string(temporary) + " -> " + target},
                                 std::pair{Op::remove, std::string(setAside)}));
    // The quarantine step runs no program; the relaunch is the only one, by argument vector.
    ASSERT_EQ(processes.runs().size(), 1u);
    EXPECT_EQ(processes.runs()[0].program, "/usr/bin/open");
    EXPECT_THAT(processes.runs()[0].arguments, ElementsAre("-n", target));
    EXPECT_EQ(application.count(SimApplication::Event::Kind::terminate), 1u);
    EXPECT_EQ(alerts.shown().size(), 1u);
}

struct FailureCase {
    const char* name;
    Op op;
    std::string path;
    bool leftOver;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class InstallFailureTest : public InstallGuardTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallFailureTest, FileFailureKeepsTheInstalledCopyAndAsksForAManualMove) {
    const auto& c = GetParam();
    files.addBundle(downloaded, "2.0");
    files.addBundle(target, "1.0");
    if (c.leftOver) files.addBundle(temporary, "0.9");
    files.failNext(c.op, c.path, "Permission denied");
    alerts.answer(move());

    EXPECT_FALSE(run());

    EXPECT_EQ(files.bundleVersion(target), "1.0");
    EXPECT_FALSE(files.exists(setAside));
    EXPECT_FALSE(files.exists(temporary));
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[1].alert.message, "Couldn't move Ordalux automatically");
    EXPECT_EQ(lastAlertText(),
              "Drag Ordalux.app into your Applications folder in Finder, then launch it from "
              "there. (Permission denied)");
    EXPECT_TRUE(processes.runs().empty());
    EXPECT_EQ(application.count(SimApplication::Event::Kind::terminate), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, InstallFailureTest,
                         ::testing::Values(FailureCase{"left over not removable", Op::remove, temporary,
                                                       true},
                                           FailureCase{"copy", Op::copy, downloaded, false},
                                           FailureCase{"setting the old copy aside", Op::move, target, false},
                                           FailureCase{"moving the new copy in", Op::move, temporary, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (auto& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(InstallGuardTest, RelaunchFailureKeepsRunningWithTheNewCopyInPlace) {
    files.addBundle(downloaded, "2.0");
    processes.script("/usr/bin/open", ProcessRunner::Exited{1});
    alerts.answer(move());
    EXPECT_FALSE(run());
    EXPECT_EQ(files.bundleVersion(target), "2.0");
    EXPECT_TRUE(lastAlertText().ends_with("(\"open\" exited with status 1.)"));
    EXPECT_EQ(application.count(SimApplication::Event::Kind::terminate), 0u);

    processes.script("/usr/bin/open", ProcessRunner::LaunchFailed{"No such file or directory"});
    alerts.answer(move());
    EXPECT_FALSE(run());
    EXPECT_TRUE(lastAlertText().ends_with("(No such file or directory)"));
}

TEST_F(InstallGuardTest, CopySetAsideByAnInterruptedSwapIsRecoveredBeforeMoving) {
    files.addBundle(downloaded, "2.0");
    files.addBundle(setAside, "1.0");  // the earlier attempt stopped with no copy in place
    files.failNext(Op::copy, downloaded, "No space left on device");
    alerts.answer(move());

    EXPECT_FALSE(run());
    EXPECT_EQ(files.bundleVersion(target), "1.0");
    EXPECT_FALSE(files.exists(setAside));
}

}  // namespace
}  // namespace ordalux
