#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/async/ManualMainLoop.h"
#include "core/async/Task.h"
#include "engine/spaces/SkyLightSpaces.h"
#include "platform/sim/SimWorld.h"
#include "support/LogCaptureSupport.h"

namespace ordalux::desktoptest {

using Dict = PropertyList::Dictionary;

// The desk most Desktop tests start from: "Built-in" (D-A, at the origin) with Spaces UA1 and
// UA2, "Studio" (D-B, to its right) with UB1, UB2 and UB3, the first of each shown; a Dock
// that started an hour ago and numbers the displays in screen order; "Editor" (com.x.Editor)
// running with one wide window and a Dock tile; "Mail" (com.y.Mail) in front.
struct DesktopWorld {
    ManualMainLoop loop;
    enginetest::LogCapture log;
    SimWorld world{loop};
    SkyLightSpaces skyLight{world.privateSpaces()};
    Pid editor = 0;
    Pid mail = 0;

    DesktopWorld() {
        world.display(Rect::make(0, 0, 1440, 900)).uuid("D-A").name("Built-in").builtin();
        world.display(Rect::make(1440, 0, 2560, 1440)).uuid("D-B").name("Studio");
        world.spaces().setDisplay({"D-A", {{"UA1", 1}, {"UA2", 2}}, 0});
        world.spaces().setDisplay({"D-B", {{"UB1", 3}, {"UB2", 4}, {"UB3", 5}}, 0});
        world.dock().start();
        editor = world.app("com.x.Editor", "Editor").window("Draft", Rect::make(100, 100, 800, 600)).pid();
        mail = world.app("com.y.Mail", "Mail").window("Inbox", Rect::make(200, 200, 900, 700)).pid();
        world.dock().tile("Editor", "com.x.Editor");
        world.dock().tile("Mail", "com.y.Mail");
        world.settings.frontmostPID = mail;
        world.input().pointer = {300, 400};
    }

    Platform platform() { return world.platform(); }

    void bind(Dict bindings) {
        world.preferences().store("com.apple.spaces", "app-bindings", PropertyList(std::move(bindings)));
    }
    std::optional<PropertyList> bindings() {
        return world.preferences().stored("com.apple.spaces", "app-bindings");
    }

    // Runs the task to its end on the virtual clock; its result and how long it took.
    template <class T>
    std::pair<T, Duration> run(Task<T> task, Duration limit = std::chrono::seconds(120)) {
        std::optional<T> result;
        Duration took{-1};
        const Duration start = loop.now();
        spawn<T>(loop, std::move(task), [&](T value) {
            result = std::move(value);
            took = loop.now() - start;
        });
        loop.runUntil([&] { return result.has_value(); }, limit);
        EXPECT_TRUE(result.has_value()) << "the task did not finish";
        return {result.value_or(T{}), took};
    }

    // The Desktop journal as "<milliseconds> <event>" lines, optionally only those that
    // start with one of the prefixes.
    std::vector<std::string> journal(std::vector<std::string> prefixes = {}) {
        std::vector<std::string> out;
        for (const SimDesktopEvent& e : world.desktopJournal()) {
            bool keep = prefixes.empty();
            for (const auto& p : prefixes) keep = keep || e.what.starts_with(p);
            if (keep) out.push_back(std::to_string(e.time.count() / 1000000) + " " + e.what);
        }
        return out;
    }

    // Log lines with the "desktops: " topic, without it.
    std::vector<std::string> desktopLines() {
        std::vector<std::string> out;
        for (const auto& line : log.lines())
            if (line.starts_with("desktops: ")) out.push_back(line.substr(10));
        return out;
    }
};

}  // namespace ordalux::desktoptest
