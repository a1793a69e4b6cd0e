// Copies of this program on one display see each other through the selections they own,
// with or without a window: the copy launched later pauses while the other runs and
// resumes when it ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "X11TestFixture.h"
#include "engine/windows/CoexistenceMonitor.h"
#include "platform/linux/ProcessLauncher.h"

namespace ordalux {
namespace {

constexpr const char* ownID = "com.quorvane.ordalux.direct";

std::string hostName() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

class X11CoexistenceTest : public x11test::X11DesktopTest {
  protected:
    std::unique_ptr<X11Platform> secondCopy() {
        std::string error;
        auto platform = makeX11Platform(loop_, server_->display(), &error);
        EXPECT_TRUE(platform) << error;
        return platform;
    }
    std::unique_ptr<x11test::OtherProgram> otherProgram() {
        return std::make_unique<x11test::OtherProgram>(server_->display());
    }
    // Delivers the events of both copies until `done` holds; false when it never did within
    // a few seconds.
    bool eventuallyBoth(X11Platform& other, const std::function<bool()>& done) {
        return eventually([&] {
            other.connection().sync();
            other.pump().drain();
            loop_.runUntilIdle();
            return done();
        });
    }

    // Another copy as it shows itself: a window of its own naming its process, machine and
    // identifier, owning one of the selections (the window goes to `owner` when asked). It
    // ends with the returned connection.
    std::unique_ptr<x11test::OtherProgram> otherCopy(const std::string& selection, Pid pid,
                                                     const std::string& identifier,
                                                     const std::string& machine = hostName(),
                                                     xcb_window_t* owner = nullptr) {
        auto copy = otherProgram();
        const xcb_window_t w = copy->makeWindow();
        if (owner) *owner = w;
        const auto number = static_cast<std::uint32_t>(pid);
        copy->setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, 1, &number);
        copy->setProperty(w, "WM_CLIENT_MACHINE", XCB_ATOM_STRING, 8,
                          static_cast<std::uint32_t>(machine.size()), machine.data());
        copy->setProperty(w, X11Presence::identifierProperty, copy->atom("UTF8_STRING"), 8,
                          static_cast<std::uint32_t>(identifier.size()), identifier.data());
        copy->own(selection, w);
        return copy;
    }

    // What the owner of a selection says of its process: its _NET_WM_PID.
    std::optional<std::uint32_t> ownerPid(x11test::OtherProgram& eyes, const std::string& selection) {
        const xcb_window_t owner = eyes.ownerOf(selection);
        if (owner == XCB_NONE) return std::nullopt;
        auto r = xcb_get_property_reply(
            eyes.c(), xcb_get_property(eyes.c(), 0, owner, eyes.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        std::optional<std::uint32_t> pid;
        if (r && r->format == 32 && xcb_get_property_value_length(r) == 4)
            pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        std::free(r);
        return pid;
    }

    std::string slot(int n) { return X11Presence::selectionName(0, n); }

    // Whether this copy sees the copy whose selection `owner` holds.
    bool sees(xcb_window_t owner) {
        const auto& others = x11_->presence().others();
        return std::any_of(others.begin(), others.end(),
                           [&](const X11Presence::Copy& copy) { return copy.owner == owner; });
    }
};

TEST_F(X11CoexistenceTest, EachCopyTakesItsOwnSelectionAndSeesTheOthersUntilTheyEnd) {
    auto eyes = otherProgram();
    ASSERT_TRUE(x11_->presence().claim(ownID));
    EXPECT_EQ(x11_->presence().slot(), 0);
    EXPECT_EQ(slot(0), "_ORDALUX_S0");
    EXPECT_EQ(ownerPid(*eyes, slot(0)), static_cast<std::uint32_t>(::getpid()));

    auto second = secondCopy();
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->presence().claim(ownID));
    EXPECT_EQ(second->presence().slot(), 1);
    EXPECT_EQ(ownerPid(*eyes, slot(1)), static_cast<std::uint32_t>(::getpid()));
    ASSERT_TRUE(eventuallyBoth(*second, [&] { return x11_->presence().others().size() == 1; }));
    const X11Presence::Copy seen = x11_->presence().others().front();
    EXPECT_EQ(seen.pid, static_cast<Pid>(::getpid()));
    EXPECT_EQ(seen.identifier, ownID);
    ASSERT_EQ(second->presence().others().size(), 1u);

    // The server gives the selection up with the copy's connection, however the copy ends.
    second.reset();
    EXPECT_TRUE(eventually([&] { return x11_->presence().others().empty(); }));
    EXPECT_EQ(eyes->ownerOf(slot(1)), static_cast<xcb_window_t>(XCB_NONE));
}

TEST_F(X11CoexistenceTest, TheLaterCopyPausesWhileTheOtherRunsAndResumesWhenItEnds) {
    // Copies are ordered by their processes' start times: the test's parent started before
    // the test, a process the test starts after it.
    auto younger = x11test::Child::start({"sleep", "30"}, server_->display(), false);
    ASSERT_TRUE(younger);
    const Pid earlier = static_cast<Pid>(::getppid());
    const Pid later = static_cast<Pid>(younger->pid());
    ASSERT_TRUE(ProcessLauncher::startTime(earlier) && ProcessLauncher::startTime(later));

    struct Case {
        const char* name;
        Pid pid;
        const char* identifier;
        std::string machine;
        bool listed;  // among the running applications, so its launch is answered
        bool pauses;
    };
    const Case cases[] = {
        {"a copy of this build started earlier", earlier, ownID, hostName(), true, true},
        {"the other channel's build started earlier", earlier, CoexistenceMonitor::otherBundleID, hostName(),
         true, true},
        {"a copy started later", later, ownID, hostName(), true, false},
        // Its process number names nothing here: its start is unknown.
        {"a copy on another machine", earlier, ownID, "elsewhere.invalid", false, false},
    };
    ASSERT_TRUE(x11_->presence().claim(ownID));
    Workspace& workspace = x11_->workspace();
    const Pid self = workspace.currentProcessID();
    for (const Case& c : cases) {
        std::vector<bool> answers;
        auto monitor = CoexistenceMonitor::create(loop_, workspace, ProcessLauncher::startTime(self), ownID);
        monitor->onOtherInstanceChange = [&](bool pause) { answers.push_back(pause); };
        monitor->start();
        ASSERT_EQ(answers, std::vector<bool>{false}) << c.name;

        // The monitor answers a launch on a later turn of the loop than the one that saw the
        // copy come: what is checked is waited for, the answer or, for a copy that is not
        // listed, the copy seen.
        xcb_window_t owner = XCB_NONE;
        auto copy = otherCopy(slot(1), c.pid, c.identifier, c.machine, &owner);
        if (c.listed)
            ASSERT_TRUE(eventually([&] { return answers.size() == 2; })) << c.name;
        else
            ASSERT_TRUE(eventually([&] { return sees(owner); })) << c.name;
        EXPECT_TRUE(sees(owner)) << c.name;
        if (c.pauses) {
            EXPECT_TRUE(answers.back()) << c.name;
            auto listed = workspace.runningApplication(c.pid);
            ASSERT_TRUE(listed) << c.name;
            EXPECT_EQ(listed->bundleIdentifier, c.identifier) << c.name;
            EXPECT_EQ(listed->activationPolicy, ActivationPolicy::accessory) << c.name;

            copy->end();
            EXPECT_TRUE(eventually([&] { return !answers.back(); })) << c.name;
        } else {
            deliverEvents();
            EXPECT_EQ(answers.size(), c.listed ? 2u : 1u) << c.name;
            EXPECT_EQ(std::count(answers.begin(), answers.end(), true), 0) << c.name;
            copy->end();
            EXPECT_TRUE(eventually([&] { return x11_->presence().others().empty(); })) << c.name;
        }
    }
}

TEST_F(X11CoexistenceTest, ACopyThatLosesItsSelectionToARacingOneTakesAnother) {
    ASSERT_TRUE(x11_->presence().claim(ownID));
    ASSERT_EQ(x11_->presence().slot(), 0);
    auto racer = otherCopy(slot(0), static_cast<Pid>(::getppid()), ownID);
    ASSERT_TRUE(eventually([&] { return x11_->presence().slot() == 1; }));
    auto eyes = otherProgram();
    EXPECT_EQ(ownerPid(*eyes, slot(1)), static_cast<std::uint32_t>(::getpid()));
    ASSERT_EQ(x11_->presence().others().size(), 1u);
    EXPECT_EQ(x11_->presence().others().front().pid, static_cast<Pid>(::getppid()));
}

}  // namespace
}  // namespace ordalux
