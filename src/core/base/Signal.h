#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ordalux {

// A list of observers called in the order they connected. Models that views watch emit one
// when their state changes; they never know who listens. Emitting works on a copy of the list,
// so an observer may connect or disconnect (itself or another) while it is being called; one
// disconnected during an emission is not called afterwards. Main thread only.
template <class... Args>
class Signal {
    struct Slot {
        std::function<void(Args...)> call;
        bool connected = true;
    };
    using Slots = std::vector<std::shared_ptr<Slot>>;

  public:
    // Ends one observer's subscription. Copies refer to the same subscription; dropping all of
    // them does not disconnect (use ScopedConnection for that). Safe after the signal is gone.
    class Connection {
      public:
        Connection() = default;
        void disconnect() {
            if (auto slot = slot_.lock()) slot->connected = false;
            if (auto slots = slots_.lock()) std::erase(*slots, slot_.lock());
            slot_.reset();
        }
        bool connected() const {
            auto slot = slot_.lock();
            return slot && slot->connected;
        }

      private:
        friend class Signal;
        Connection(std::weak_ptr<Slots> slots, std::weak_ptr<Slot> slot)
            : slots_(std::move(slots)), slot_(std::move(slot)) {}
        std::weak_ptr<Slots> slots_;
        std::weak_ptr<Slot> slot_;
    };

    // Disconnects when it goes away: an observer that dies before the model keeps one of these.
    class ScopedConnection {
      public:
        ScopedConnection() = default;
        ScopedConnection(Connection connection) : connection_(std::move(connection)) {}  // NOLINT
        ScopedConnection(ScopedConnection&& other) noexcept
            : connection_(std::exchange(other.connection_, {})) {}
        ScopedConnection& operator=(ScopedConnection&& other) noexcept {
            if (this != &other) {
                connection_.disconnect();
                connection_ = std::exchange(other.connection_, {});
            }
            return *this;
        }
        ScopedConnection(const ScopedConnection&) = delete;
        ScopedConnection& operator=(const ScopedConnection&) = delete;
        ~ScopedConnection() { connection_.disconnect(); }
        void disconnect() { connection_.disconnect(); }
        bool connected() const { return connection_.connected(); }

      private:
        Connection connection_;
    };

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(std::function<void(Args...)> observer) {
        auto slot = std::make_shared<Slot>(Slot{std::move(observer), true});
        slots_->push_back(slot);
        return Connection(slots_, slot);
    }

    void emit(const Args&... args) const {
        const Slots snapshot = *slots_;
        for (const auto& slot : snapshot)
            if (slot->connected && slot->call) slot->call(args...);
    }

    std::size_t observerCount() const { return slots_->size(); }

  private:
    std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

// A function-valued property that does nothing until it is set: what a view calls to ask for
// work, whether or not anybody has wired it yet.
template <class... Args>
class Callback {
  public:
    Callback() = default;
    Callback& operator=(std::function<void(Args...)> fn) {
        fn_ = std::move(fn);
        return *this;
    }
    void operator()(Args... args) const {
        if (fn_) fn_(std::forward<Args>(args)...);
    }
    bool isSet() const { return static_cast<bool>(fn_); }

  private:
    std::function<void(Args...)> fn_;
};

}  // namespace ordalux
