#include "platform/linux/TerminationSignals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>

namespace ordalux {

namespace {

constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t writeFd = -1;
std::array<struct sigaction, 3> previous{};

extern "C" void onTerminationSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (writeFd >= 0) [[maybe_unused]]
        auto written = write(writeFd, &number, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(MainLoop& loop, std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
    readFd_ = fds[0];
    writeFd = fds[1];
    watch_ = loop.watchReadable(readFd_, [this] { readable(); });
    if (!watch_.isActive()) return;
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(handledSignals[i], &action, &previous[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    if (watch_.isActive())
        for (std::size_t i = 0; i < handledSignals.size(); ++i)
            sigaction(handledSignals[i], &previous[i], nullptr);
    watch_.cancel();
    if (writeFd >= 0) close(writeFd);
    writeFd = -1;
    if (readFd_ >= 0) close(readFd_);
}

void TerminationSignals::readable() {
    unsigned char buffer[16];
    for (;;) {
        const ssize_t got = read(readFd_, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i)
            if (onSignal_) onSignal_(buffer[i]);
    }
}

}  // namespace ordalux
