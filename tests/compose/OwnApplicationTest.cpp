// This program is never offered as an application of its own scenes on a real X desktop: not in
// Scene Studio's "Add app…" list, not among the applications a box can be given, not in the gap
// sheet's choices. Its windows carry the class Qt gives them ("ordalux", "Ordalux"), in the task
// bar or out of it, and it may have no desktop entry, one named by its id, or one named otherwise
// that the desktop ties to its windows.

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/layouts/AppChoice.h"
#include "app/layouts/PresetEnvironment.h"
#include "app/layouts/SceneStudioModel.h"
#include "core/async/ManualMainLoop.h"
#include "platform/linux/XdgInstalledApplications.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/XServerSupport.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    const char* entryFile;  // the program's desktop entry, if any
    const char* entryText;
    bool inTaskbar;
};

// A window of this very process, named as Qt names the program's windows.
xcb_window_t ownWindow(xcb_connection_t* c, bool inTaskbar) {
    auto atom = [c](const char* name) {
        auto r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 300, 200, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const char wmClass[] = "ordalux\0Ordalux";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                        wmClass);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    if (!inTaskbar) {
        const xcb_atom_t skip[] = {atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, skip);
    }
    xcb_map_window(c, w);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return w;
}

bool offersProgram(const std::vector<AppChoice>& choices) {
    return std::any_of(choices.begin(), choices.end(), [](const AppChoice& choice) {
        std::string id = choice.bundleID;
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char ch) { return std::tolower(ch); });
        return id.find("ordalux") != std::string::npos || choice.name == "Ordalux";
    });
}

TEST(OwnApplicationTest, OnX11TheProgramIsNeverOfferedHoweverTheDesktopNamesIt) {
    std::string whyNot;
    x11test::XServer* server = x11test::XServer::shared(true, &whyNot);
    if (!server) ORDALUX_SKIP_OR_FAIL_WITHOUT_X_SERVER(true, whyNot);
    auto other = x11test::startClient(*server, {{"Notes", 80, 120, 300, 200}}, "editor,Editor");
    ASSERT_TRUE(other);

    const std::vector<Case> cases{
        {"no desktop entry, in the task bar", nullptr, nullptr, true},
        {"no desktop entry, out of the task bar", nullptr, nullptr, false},
        {"an entry named by its id", "ordalux.desktop", "Name=Ordalux\nExec=ordalux\n", true},
        {"an entry named otherwise", "com.quorvane.Ordalux.desktop",
         "Name=Ordalux\nExec=/opt/ordalux/ordalux\nStartupWMClass=Ordalux\n", true},
        {"an entry named otherwise, out of the task bar", "com.quorvane.Ordalux.desktop",
         "Name=Ordalux\nExec=/opt/ordalux/ordalux\nStartupWMClass=Ordalux\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestDataHome home;
        const fs::path applications = home.dataDir().parent_path() / "xdg" / "applications";
        fs::create_directories(applications);
        std::ofstream(applications / "editor.desktop")
            << "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n";
        if (c.entryFile)
            std::ofstream(applications / c.entryFile) << "[Desktop Entry]\nType=Application\n" << c.entryText;
        XdgInstalledApplications::Folders folders;
        folders.dataHome = applications.parent_path();
        XdgInstalledApplications installed(folders);

        ManualMainLoop loop;
        std::string error;
        auto x11 = makeX11Platform(loop, server->display(), &error);
        ASSERT_TRUE(x11) << error;
        x11->workspace().entries() = DesktopEntries({applications});
        Workspace& workspace = x11->workspace();
        // Waits for the window manager and the server until `done` holds, handing on their events;
        // only a failure reaches the bound, however busy the machine.
        auto eventually = [&](const std::function<bool()>& done) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!done() && std::chrono::steady_clock::now() < deadline) {
                x11->connection().waitForEvent([](const xcb_generic_event_t&) { return true; },
                                               std::chrono::milliseconds(50));
                x11->pump().drain();
                loop.runUntilIdle();
            }
            return done();
        };
        auto self = [&] { return workspace.runningApplication(static_cast<Pid>(::getpid())); };
        // Closed however the case ends: its window must not stay on the server the binary shares.
        std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> own(
            xcb_connect(server->display().c_str(), nullptr), xcb_disconnect);
        const xcb_window_t window = ownWindow(own.get(), c.inTaskbar);
        const ActivationPolicy policy = c.inTaskbar ? ActivationPolicy::regular : ActivationPolicy::accessory;
        ASSERT_TRUE(eventually([&] { return self() && self()->activationPolicy == policy; }));
        // Known by one id, the one its installed applications leave out.
        EXPECT_EQ(self()->bundleIdentifier, installed.ownID());

        SceneRecord scene;
        scene.layout.displays = {DisplayInfo{"A", "EDID-A", "Display", false, Rect::make(0, 0, 1600, 1000),
                                             Rect::make(0, 0, 1600, 1000)}};
        SceneStudioModel studio(scene, false, {},
                                SceneStudioModel::Services{workspace, loop, installed.ownID()}, nullptr);
        const std::vector<AppChoice> addable = studio.addableApps();
        EXPECT_FALSE(offersProgram(addable)) << "Add app…";
        EXPECT_TRUE(std::any_of(addable.begin(), addable.end(),
                                [](const AppChoice& a) { return a.name == "Editor"; }));
        EXPECT_FALSE(offersProgram(chooserChoices(installed.applications(), installed.ownID())))
            << "the applications a box can be given";
        PresetEnvironment environment(installed, workspace);
        EXPECT_FALSE(offersProgram(environment.installedRegularApps())) << "the gap sheet";
        // Gone from the desk before the next case's window comes, which may get the same number:
        // gone from the window manager's list too, not only unreadable, or the window manager
        // would take the new window for the old one.
        own.reset();
        ASSERT_TRUE(eventually([&] {
            const std::vector<xcb_window_t> listed = x11->windows().clients();
            return !self() && std::find(listed.begin(), listed.end(), window) == listed.end();
        }));
    }
}

}  // namespace
}  // namespace ordalux
