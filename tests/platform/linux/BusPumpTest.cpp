// Reading a bus on the main loop, on the virtual clock, with a connection that only counts the
// messages waiting: a flood is read a batch at a time, and the rest of the program's work runs
// between the batches.

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <functional>
#include <vector>

#include "core/async/ManualMainLoop.h"
#include "platform/linux/BusPump.h"

namespace ordalux {
namespace {

class QueuedConnection final : public sdbus::IConnection {
  public:
    int waiting = 0;
    int dispatched = 0;
    bool broken = false;

    bool processPendingRequest() override {
        if (broken) throw sdbus::Error("org.freedesktop.DBus.Error.Disconnected", "the bus went away");
        if (waiting == 0) return false;
        --waiting;
        ++dispatched;
        return true;
    }
    PollData getEventLoopPollData() const override { return {-1, 0, 0}; }

    void requestName(const std::string&) override {}
    void releaseName(const std::string&) override {}
    std::string getUniqueName() const override { return ":1.1"; }
    void enterEventLoop() override {}
    void enterEventLoopAsync() override {}
    void leaveEventLoop() override {}
    void setMethodCallTimeout(uint64_t) override {}
    uint64_t getMethodCallTimeout() const override { return 0; }
    void addObjectManager(const std::string&) override {}
    void addObjectManager(const std::string&, sdbus::floating_slot_t) override {}
    sdbus::Slot addMatch(const std::string&, sdbus::message_handler) override { return {}; }
    void addMatch(const std::string&, sdbus::message_handler, sdbus::floating_slot_t) override {}
};

TEST(BusPumpTest, AFloodIsReadABatchAtATimeWithOtherWorkInBetween) {
    ManualMainLoop loop;
    QueuedConnection bus;
    BusPump pump(loop, bus, seconds(1), {});
    constexpr int flood = 10'000;
    bus.waiting = flood;

    // Other work (a hot key, an action call) is due at every turn from the poll on: it notes
    // how much of the flood was read before it ran.
    std::vector<int> readBefore;
    std::function<void()> otherWork = [&] {
        readBefore.push_back(bus.dispatched);
        if (bus.waiting > 0) loop.post(otherWork);
    };
    loop.after(seconds(1), otherWork);
    loop.advance(seconds(1));

    EXPECT_EQ(bus.dispatched, flood);
    // A turn reads a hundred messages at most (well under a millisecond's work).
    ASSERT_GE(readBefore.size(), std::size_t{flood / 100});
    for (std::size_t i = 0; i < readBefore.size(); ++i) {
        const int previous = i == 0 ? 0 : readBefore[i - 1];
        EXPECT_LE(readBefore[i] - previous, 100) << "turn " << i;
    }
    // The rest was read at once, turn by turn, not a poll later.
    EXPECT_EQ(loop.now(), seconds(1));
}

TEST(BusPumpTest, ABusThatWentAwayIsToldOnceAndNotReadAgain) {
    ManualMainLoop loop;
    QueuedConnection bus;
    int lost = 0;
    BusPump pump(loop, bus, seconds(1), [&] { ++lost; });
    bus.broken = true;
    loop.advance(seconds(5));
    EXPECT_EQ(lost, 1);
}

}  // namespace
}  // namespace ordalux
