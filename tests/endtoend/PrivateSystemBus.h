#pragma once

// A test whose code finds the system bus at the test's private bus, where stand-ins play the
// system's services (logind), read on a loop of the test's own; skipped when no private bus
// could be started.

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <string>

#include "core/async/ManualMainLoop.h"

#include "support/PrivateSessionBus.h"

namespace ordalux::testsupport {

// Turns the loop, `step` seconds of its virtual clock at a time, until `done` holds, for `limit`
// of real time at most: a bus is read on the loop's turns, its messages come when they come.
inline bool turnLoopUntil(ManualMainLoop& loop, const std::function<bool()>& done, double step,
                          std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        loop.advanceSeconds(step);
    }
    return true;
}

// Runs the program's own loop (Qt's, in real time, reading the bus whenever data comes) until
// `done` holds, for `limit` at most.
inline bool turnQtLoopUntil(const std::function<bool()>& done, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

class OnPrivateSystemBus : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& bus = PrivateSessionBus::shared();
        if (!bus.available()) GTEST_SKIP() << bus.problem();
        address_ = bus.address();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    }
    void TearDown() override { unsetenv("DBUS_SYSTEM_BUS_ADDRESS"); }

    // The bus is read on the loop's turns (a second apart on the virtual clock): turn it until
    // `done` holds, for a few seconds of real time at most.
    bool turnUntil(const std::function<bool()>& done) {
        return turnLoopUntil(loop_, done, 1, std::chrono::seconds(5));
    }

    // The private bus's address.
    std::string address_;
    ManualMainLoop loop_;
};

}  // namespace ordalux::testsupport
