#include "core/base/Signal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ordalux {
namespace {

using ::testing::ElementsAre;

TEST(SignalTest, CallsObserversInOrderAndStopsAfterDisconnect) {
    Signal<int> signal;
    std::vector<std::string> calls;
    auto first = signal.connect([&](int v) { calls.push_back(std::string("a").append(std::to_string(v))); });
    {
        Signal<int>::ScopedConnection scoped =
            signal.connect([&](int v) { calls.push_back(std::string("b").append(std::to_string(v))); });
        signal.emit(1);
    }
    signal.emit(2);
    first.disconnect();
    signal.emit(3);
    EXPECT_THAT(calls, ElementsAre("a1", "b1", "a2"));
    EXPECT_EQ(signal.observerCount(), 0u);
}

TEST(SignalTest, AnObserverMayDisconnectAnotherDuringEmission) {
    Signal<> signal;
    std::vector<int> calls;
    Signal<>::Connection second;
    auto first = signal.connect([&] {
        calls.push_back(1);
        second.disconnect();
    });
    second = signal.connect([&] { calls.push_back(2); });
    auto third = signal.connect([&] { calls.push_back(3); });
    signal.emit();
    EXPECT_THAT(calls, ElementsAre(1, 3));
}

TEST(SignalTest, ConnectionOutlivingTheSignalIsHarmless) {
    Signal<>::Connection connection;
    {
        Signal<> signal;
        connection = signal.connect([] {});
    }
    EXPECT_FALSE(connection.connected());
    connection.disconnect();
}

}  // namespace
}  // namespace ordalux
