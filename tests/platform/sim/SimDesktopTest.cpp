#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {
namespace {

using Dict = PropertyList::Dictionary;

// Two displays whose Spaces the world keeps, and a Dock that numbers them the other way round.
class SimDesktopTest : public ::testing::Test {
  protected:
    ManualMainLoop loop;
    SimWorld world{loop};

    void SetUp() override {
        world.display(Rect::make(0, 0, 1440, 900)).uuid("D-A").name("Built-in");
        world.display(Rect::make(1440, 0, 2560, 1440)).uuid("D-B").name("Studio");
        world.spaces().setDisplay({"D-A", {{"UA1", 1}, {"UA2", 2}}, 0});
        world.spaces().setDisplay({"D-B", {{"UB1", 3}, {"UB2", 4}, {"UB3", 5}}, 0});
        world.dock().start();
        world.dock().numbering = {"D-B", "D-A"};
        world.dock().tile("Editor", "com.x.Editor");
    }

    AXElement child(AXElement parent, std::size_t at) {
        const AXCopyResult answer = world.accessibility().copyAttributeValue(parent, "AXChildren");
        auto list = answer.value->list();
        return list->at(at).element() ? *list->at(at).element() : AXElement{};
    }
    std::vector<std::string> journal() {
        std::vector<std::string> out;
        for (const auto& e : world.desktopJournal())
            out.push_back(std::to_string(e.time.count() / 1000000) + " " + e.what);
        return out;
    }
};

TEST_F(SimDesktopTest, PressingADesktopEntryBindsToWhatThatDisplayShowsAfterADelay) {
    AXElement dock = world.accessibility().createApplication(*world.dock().pid());
    AXElement tile = child(child(dock, 0), 0);
    EXPECT_EQ(world.accessibility().copyAttributeValue(tile, "AXTitle"), AXCopyResult::ok(AXValue("Editor")));

    world.spaces().show("D-A", 2);
    EXPECT_EQ(world.accessibility().performAction(tile, "AXShowMenu"), AXError::success);
    EXPECT_TRUE(world.accessibility().copyAttributeValue(tile, "AXChildren").value->list()->empty());
    loop.advanceSeconds(0.2);
    AXElement options = child(child(tile, 0), 0);
    EXPECT_EQ(world.accessibility().copyAttributeValue(options, "AXTitle"),
              AXCopyResult::ok(AXValue("Options")));
    world.accessibility().performAction(options, "AXPress");
    loop.advanceSeconds(0.2);
    AXElement submenu = child(options, 0);
    std::vector<std::string> titles;
    const AXCopyResult items = world.accessibility().copyAttributeValue(submenu, "AXChildren");
    for (const auto& item : *items.value->list())
        titles.push_back(
            *world.accessibility().copyAttributeValue(*item.element(), "AXTitle").value->string());
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Keep in Dock", "Open at Login", "Show in Finder", "All Desktops",
                                        "Desktop on Display 1", "Desktop on Display 2", "None"}));

    // Display 2 is D-A by the Dock's numbering: the binding is to the Space D-A shows.
    world.accessibility().performAction(child(submenu, 5), "AXPress");
    EXPECT_FALSE(world.dock().menuOpen());
    EXPECT_EQ(world.preferences().stored("com.apple.spaces", "app-bindings"), std::nullopt);
    loop.advanceSeconds(0.2);
    EXPECT_EQ(world.preferences().stored("com.apple.spaces", "app-bindings"),
              PropertyList(Dict{{"com.x.editor", "UA2"}}));
    EXPECT_EQ(journal(), (std::vector<std::string>{"0 D-A shows Desktop 2", "0 show menu Editor",
                                                   "200 press Editor > Options",
                                                   "400 press Editor > Options > Desktop on Display 2",
                                                   "600 Dock bound com.x.editor to UA2"}));
}

TEST_F(SimDesktopTest, ControlArrowsMoveTheDisplayUnderThePointerUnlessTheShortcutIsOff) {
    SyntheticInput& input = world.input();
    auto press = [&](std::uint16_t key) {
        for (bool down : {true, false}) {
            KeyEvent e = *input.createKeyboardEvent(key, down);
            e.flags = EventFlag::control;
            input.post(e);
        }
    };
    input.warpPointer({2000, 500});
    press(VirtualKey::rightArrow);
    EXPECT_EQ(world.spaces().currentIndex("D-B"), 1u);
    loop.advanceSeconds(0.3);
    EXPECT_EQ(world.spaces().currentIndex("D-B"), 2u);
    EXPECT_EQ(world.spaces().currentIndex("D-A"), 1u);
    // The live Spaces follow.
    const PropertyList monitors = world.spaces().monitors();
    EXPECT_EQ(*monitors.array()->at(1).dictionary()->find("Current Space")->dictionary()->find("uuid"),
              PropertyList("UB2"));

    press(VirtualKey::leftArrow);
    press(VirtualKey::leftArrow);  // already at the left end by then
    loop.advanceSeconds(1);
    EXPECT_EQ(world.spaces().currentIndex("D-B"), 1u);

    world.preferences().store("com.apple.symbolichotkeys", "AppleSymbolicHotKeys",
                              Dict{{"81", Dict{{"enabled", false}}}});
    press(VirtualKey::rightArrow);
    loop.advanceSeconds(1);
    EXPECT_EQ(world.spaces().currentIndex("D-B"), 1u);
    EXPECT_EQ(world.input().posted().size(), 8u);
}

TEST_F(SimDesktopTest, EscapeClosesAnOpenMenuAndOtherwiseReachesTheFrontApplication) {
    AXElement tile = child(child(world.accessibility().createApplication(*world.dock().pid()), 0), 0);
    world.accessibility().performAction(tile, "AXShowMenu");
    loop.advanceSeconds(0.5);
    EXPECT_TRUE(world.dock().menuOpen());
    world.input().post({VirtualKey::escape, true, 0});
    EXPECT_FALSE(world.dock().menuOpen());
    world.input().post({VirtualKey::escape, true, 0});
    EXPECT_EQ(world.desktopJournal().back().what, "Escape went to the application in front");
    EXPECT_EQ(world.desktopJournal()[world.desktopJournal().size() - 3].what,
              "Escape closed the Dock menu of Editor");
}

TEST_F(SimDesktopTest, TheDockProcessReportsItsStartTime) {
    const Pid dock = *world.dock().pid();
    EXPECT_EQ(world.platform().processes.processStartTime(dock), loop.wallNow() - std::chrono::hours(1));
    world.quit(dock);
    EXPECT_EQ(world.platform().processes.processStartTime(dock), std::nullopt);
}

}  // namespace
}  // namespace ordalux
