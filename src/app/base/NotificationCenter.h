#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/base/Signal.h"

namespace ordalux {

// Posted after a scene was applied or reverted, or the desk restored now, so that open
// windows reload what they show.
inline constexpr const char* ordaluxSceneStateChanged = "ordaluxSceneStateChanged";

// The program's own notifications by name, delivered at once on the main thread to every
// observer of that name, in the order they were added.
class NotificationCenter final {
  public:
    using Connection = Signal<>::Connection;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    Connection addObserver(const std::string& name, std::function<void()> observer) {
        auto& signal = signals_[name];
        if (!signal) signal = std::make_unique<Signal<>>();
        return signal->connect(std::move(observer));
    }
    void post(const std::string& name) const {
        if (auto found = signals_.find(name); found != signals_.end()) found->second->emit();
    }
    std::size_t observerCount(const std::string& name) const {
        auto found = signals_.find(name);
        return found == signals_.end() ? 0 : found->second->observerCount();
    }

  private:
    std::map<std::string, std::unique_ptr<Signal<>>> signals_;
};

}  // namespace ordalux
