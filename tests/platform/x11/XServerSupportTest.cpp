#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <gtest/gtest.h>

#include "XServerSupport.h"

namespace ordalux {
namespace {

// A child that ignores SIGTERM (a server or window manager stuck in a loop of its own) is killed
// once its grace is over, so the test process that started it still ends.
TEST(ChildTest, OneThatIgnoresTheRequestToEndIsKilledAfterItsGrace) {
    auto child = x11test::Child::start({"sh", "-c", "trap '' TERM; echo ready; exec sleep 600"}, "", true);
    ASSERT_TRUE(child);
    // Its SIGTERM is ignored from here on.
    ASSERT_EQ(child->readLine(std::chrono::seconds(60)), "ready");
    const pid_t pid = child->pid();
    child.reset();
    // Reaped: the pid names no process of this one's any more.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace ordalux
