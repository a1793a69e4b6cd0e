#pragma once

// A test whose code finds the system bus at the test's private bus, where stand-ins play the
// system's services (logind); skipped when no private bus could be started.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "support/PrivateSessionBus.h"

namespace ordalux::testsupport {

class OnPrivateSystemBus : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& bus = PrivateSessionBus::shared();
        if (!bus.available()) GTEST_SKIP() << bus.problem();
        address_ = bus.address();
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    }
    void TearDown() override { unsetenv("DBUS_SYSTEM_BUS_ADDRESS"); }

    // The private bus's address.
    std::string address_;
};

}  // namespace ordalux::testsupport
