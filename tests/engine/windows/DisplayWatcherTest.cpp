#include "engine/windows/DisplayWatcher.h"

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "core/model/ConfigID.h"
#include "platform/sim/SimWorld.h"
#include "support/LogCaptureSupport.h"

namespace ordalux {
namespace {

class DisplayWatcherTest : public ::testing::Test {
  protected:
    enginetest::LogCapture log;
    ManualMainLoop loop;
    SimWorld world{loop};
    std::shared_ptr<DisplayWatcher> watcher = DisplayWatcher::create(loop, world);
    std::vector<std::pair<std::string, std::vector<DisplayInfo>>> settled;
    std::vector<Duration> settledAt;

    void SetUp() override {
        world.display(Rect::make(0, 0, 1920, 1080))
            .name("Built-in Retina Display")
            .builtin()
            .edid(0x610, 0xA050, 0x1234);
        world.display(Rect::make(1920, 0, 2560, 1440)).name("Studio").edid(0x10AC, 0x12345, 77);
        watcher->onDeskSettled = [this](const std::string& id, const std::vector<DisplayInfo>& displays) {
            settled.emplace_back(id, displays);
            settledAt.push_back(loop.now());
        };
    }

    void callback(std::uint32_t flags = DisplayChangeFlag::beginConfiguration) {
        world.fireDisplayReconfiguration(1, flags);
    }
};

TEST_F(DisplayWatcherTest, EmptyUntilStartedAndStartReadsWithoutCallingBack) {
    EXPECT_TRUE(watcher->displays().empty());
    EXPECT_EQ(watcher->configID(), "");

    watcher->start();

    ASSERT_EQ(watcher->displays().size(), 2u);
    const DisplayInfo& builtin = watcher->displays()[0];
    EXPECT_EQ(builtin.edidUUID, "00000610-0000-0000-A050-00001234");
    EXPECT_EQ(builtin.uuid, world.display(1).uuid);
    EXPECT_EQ(builtin.name, "Built-in Retina Display");
    EXPECT_TRUE(builtin.isBuiltin);
    EXPECT_EQ(builtin.frame, Rect::make(0, 0, 1920, 1080));
    EXPECT_EQ(builtin.visibleFrame, Rect::make(0, 25, 1920, 1055));
    // Only the low 16 bits of the model number.
    EXPECT_EQ(watcher->displays()[1].edidUUID, "000010AC-0000-0000-2345-0000004D");
    EXPECT_FALSE(watcher->displays()[1].isBuiltin);
    EXPECT_EQ(watcher->configID(),
              ConfigID::compute({"00000610-0000-0000-A050-00001234", "000010AC-0000-0000-2345-0000004D"}));
    loop.advance(seconds(10));
    EXPECT_TRUE(settled.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DisplayWatcherTest, ADisplayNameThatIsNotUtf8IsRepaired) {
    world.display(Rect::make(0, 2000, 800, 600)).name("DELL U27\xFF\xFE");
    watcher->start();
    ASSERT_EQ(watcher->displays().size(), 3u);
    EXPECT_EQ(watcher->displays()[2].name, "DELL U27\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(DisplayWatcherTest, StartingTwiceRegistersAndRefreshesOnce) {
    watcher->start();
    watcher->start();
    EXPECT_EQ(world.displayCallbackCount(), 1u);
    EXPECT_EQ(world.calls(SimCallKind::screens).size(), 1u);
}

TEST_F(DisplayWatcherTest, FramesAreFlippedToTopLeftCoordinates) {
    ManualMainLoop l;
    SimWorld w{l};
    w.display(Rect::make(0, 0, 1920, 1080));
    w.display(Rect::make(200, -900, 1440, 900))
        .visible(Rect::make(200, -875, 1440, 850));  // above the main one
    w.display(Rect::make(-1280, 100, 1280, 1024));

    auto displays = DisplayWatcher::currentDisplays(w);

    ASSERT_EQ(displays.size(), 3u);
    EXPECT_EQ(displays[1].frame, Rect::make(200, -900, 1440, 900));
    EXPECT_EQ(displays[1].visibleFrame, Rect::make(200, -875, 1440, 850));
    EXPECT_EQ(displays[2].frame, Rect::make(-1280, 100, 1280, 1024));
}

TEST_F(DisplayWatcherTest, ScreensWithoutADisplayNumberAreLeftOut) {
    ManualMainLoop l;
    SimWorld w{l};
    w.display(Rect::make(0, 0, 1920, 1080));
    w.display(Rect::make(1920, 0, 1920, 1080)).screenNumber(std::nullopt);
    w.display(Rect::make(3840, 0, 1920, 1080)).screenNumber(std::string("3"));
    w.display(Rect::make(5760, 0, 1920, 1080)).screenNumber(4.0).uuid(std::nullopt);

    auto displays = DisplayWatcher::currentDisplays(w);

    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[1].frame.origin.x, 5760);
    EXPECT_EQ(displays[1].uuid, "");
}

TEST_F(DisplayWatcherTest, IdenticalDisplaysShareTheirIdentity) {
    EXPECT_EQ(DisplayWatcher::edidUUID(0x10AC, 0xD0F1, 0), DisplayWatcher::edidUUID(0x10AC, 0xD0F1, 0));
    EXPECT_EQ(DisplayWatcher::edidUUID(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF),
              "FFFFFFFF-0000-0000-FFFF-FFFFFFFF");
    EXPECT_EQ(DisplayWatcher::edidUUID(0, 0, 0), "00000000-0000-0000-0000-00000000");
}

TEST_F(DisplayWatcherTest, ABurstSettlesOnceAfterTheLastCallback) {
    watcher->start();
    for (int i = 0; i < 10; ++i) {
        loop.advance(seconds(0.2));
        callback(i % 2 ? DisplayChangeFlag::add : DisplayChangeFlag::beginConfiguration);
    }
    const Duration last = loop.now();
    world.unplugDisplay(2);  // the burst goes on
    loop.advance(seconds(1.4));
    EXPECT_TRUE(settled.empty());
    loop.advance(seconds(0.2));

    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settledAt[0], last + seconds(1.5));
    ASSERT_EQ(settled[0].second.size(), 1u);
    EXPECT_EQ(settled[0].first, ConfigID::compute({"00000610-0000-0000-A050-00001234"}));
    EXPECT_EQ(watcher->configID(), settled[0].first);
    EXPECT_EQ(watcher->displays(), settled[0].second);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"display settled: 1 displays, config " +
                                                    settled[0].first.substr(0, 8)});

    loop.advance(seconds(10));
    EXPECT_EQ(settled.size(), 1u);
}

TEST_F(DisplayWatcherTest, TheCallbackOnlyHandsOverToTheMainLoop) {
    watcher->start();
    callback();
    EXPECT_FALSE(watcher->isSettling());  // nothing touched on the caller's thread
    loop.runUntilIdle();
    EXPECT_TRUE(watcher->isSettling());
}

TEST_F(DisplayWatcherTest, ANewDelayAppliesFromTheNextCallback) {
    watcher->start();
    callback();
    loop.runUntilIdle();
    watcher->settleSeconds = 4;
    loop.advance(seconds(1.5));
    ASSERT_EQ(settled.size(), 1u);

    callback();
    loop.advance(seconds(3.9));
    EXPECT_EQ(settled.size(), 1u);
    loop.advance(seconds(0.1));
    EXPECT_EQ(settled.size(), 2u);
}

TEST_F(DisplayWatcherTest, NoScreensStillSettles) {
    watcher->start();
    world.displayModels().clear();
    callback();
    loop.advance(seconds(1.5));
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_TRUE(settled[0].second.empty());
    EXPECT_EQ(settled[0].first, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"display settled: 0 displays, config d41d8cd9"});
}

TEST_F(DisplayWatcherTest, AWatcherThatIsGoneIgnoresCallbacksAndPendingSettles) {
    watcher->start();
    callback();
    loop.runUntilIdle();  // a settle is pending
    callback();           // and a hop to the main loop
    watcher.reset();
    loop.advance(seconds(5));
    callback();
    loop.advance(seconds(5));
    EXPECT_TRUE(settled.empty());
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace ordalux
