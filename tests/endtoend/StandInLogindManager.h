#pragma once

// A stand-in for logind's manager on a bus of the test's own, served from a thread of its own
// (which outlives the bus, should the test end it): it hands out sleep delay locks (or refuses
// them, or takes the question and says nothing, as a logind that hangs) and announces sleeps and
// wakes.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ordalux::testsupport {

// One end of a pipe per lock handed out: the other end stays here, so the test sees when the
// holder closed the lock (the read end then reads end of file).
class StandInLogindManager {
  public:
    enum class Locks { given, refused, unanswered };

    explicit StandInLogindManager(const std::string& address, Locks locks = Locks::given)
        : connection_(sdbus::createSessionBusConnectionWithAddress(address)), locks_(locks) {
        connection_->requestName("org.freedesktop.login1");
        manager_ = sdbus::createObject(*connection_, "/org/freedesktop/login1");
        manager_->registerMethod("Inhibit")
            .onInterface("org.freedesktop.login1.Manager")
            .implementedAs([this](sdbus::Result<sdbus::UnixFd>&& result, const std::string& what,
                                  const std::string& who, const std::string&, const std::string& mode) {
                std::lock_guard lock(mutex_);
                if (locks_ == Locks::refused) {
                    result.returnError(
                        sdbus::Error("org.freedesktop.DBus.Error.AccessDenied", "not for you"));
                    return;
                }
                requests_.push_back(what + "/" + who + "/" + mode);
                asked_.push_back(std::chrono::steady_clock::now());
                caller_ = manager_->getCurrentlyProcessedMessage()->getSender();
                if (locks_ == Locks::unanswered) return;
                int ends[2];
                if (pipe2(ends, O_CLOEXEC) != 0) {
                    result.returnError(sdbus::Error("org.freedesktop.DBus.Error.Failed", "no pipe"));
                    return;
                }
                readEnds_.push_back(ends[0]);
                result.returnResults(sdbus::UnixFd(ends[1], sdbus::adopt_fd));
            });
        manager_->registerSignal("PrepareForSleep")
            .onInterface("org.freedesktop.login1.Manager")
            .withParameters<bool>();
        manager_->finishRegistration();
        bus_ = sdbus::createProxy(*connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        serving_ = std::thread([this] {
            try {
                connection_->enterEventLoop();
            } catch (const sdbus::Error&) {
                // Its bus went away (the test ended it): nothing more is served.
            }
        });
    }
    ~StandInLogindManager() {
        connection_->leaveEventLoop();
        serving_.join();
        for (int fd : readEnds_) close(fd);
    }

    // Announces to everyone, or to `destination` alone.
    void prepareForSleep(bool sleeping, const std::string& destination = {}) {
        auto signal = manager_->createSignal("org.freedesktop.login1.Manager", "PrepareForSleep");
        signal << sleeping;
        if (!destination.empty()) signal.setDestination(destination);
        manager_->emitSignal(signal);
    }
    // Announces them back to back, and returns once the bus has passed them all on.
    void prepareForSleep(const std::vector<bool>& notices) {
        for (bool sleeping : notices) prepareForSleep(sleeping);
        std::string id;
        bus_->callMethod("GetId").onInterface("org.freedesktop.DBus").storeResultsTo(id);
    }
    void giveUpName() { connection_->releaseName("org.freedesktop.login1"); }
    void takeName() { connection_->requestName("org.freedesktop.login1"); }
    // From now on locks are given.
    void giveLocks() {
        std::lock_guard lock(mutex_);
        locks_ = Locks::given;
    }
    std::string uniqueName() const { return connection_->getUniqueName(); }
    // Locks handed out and not closed yet.
    int openLocks() {
        std::size_t count;
        {
            std::lock_guard lock(mutex_);
            count = readEnds_.size();
        }
        int open = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (!released(i)) ++open;
        return open;
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // When each lock was asked for.
    std::vector<std::chrono::steady_clock::time_point> asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    // The bus name of the connection that asked for the last lock.
    std::string caller() {
        std::lock_guard lock(mutex_);
        return caller_;
    }
    // Whether the holder of the lock handed out `index`th has closed it.
    bool released(std::size_t index) {
        std::lock_guard lock(mutex_);
        if (index >= readEnds_.size()) return false;
        pollfd p{readEnds_[index], POLLIN, 0};
        if (poll(&p, 1, 0) != 1) return false;
        char byte;
        return (p.revents & POLLHUP) || read(readEnds_[index], &byte, 1) == 0;
    }

  private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::thread serving_;
    std::unique_ptr<sdbus::IObject> manager_;
    std::unique_ptr<sdbus::IProxy> bus_;
    std::mutex mutex_;
    Locks locks_;
    std::vector<std::string> requests_;
    std::vector<std::chrono::steady_clock::time_point> asked_;
    std::vector<int> readEnds_;
    std::string caller_;
};

}  // namespace ordalux::testsupport
