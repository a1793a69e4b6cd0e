#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/GlobalHotKeys.h"

namespace ordalux {

// System-wide keys of the simulated machine. Combinations held by the system or by another
// application are refused; the program may register one combination more than once. A press
// reaches the installed handler once for every live registration of the combination.
class SimGlobalHotKeys final : public GlobalHotKeys {
  public:
    // The error the system answers for a combination that is taken.
    static constexpr int hotKeyExistsStatus = -9878;

    struct Live {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        HotKeyID id;
        bool operator==(const Live&) const = default;
    };
    struct Call {
        enum class Kind { registered, refused, unregistered } kind;
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        HotKeyID id;
        bool operator==(const Call&) const = default;
    };

    void installPressHandler(std::function<int(std::optional<HotKeyID>)> handler) override {
        ++installCount_;
        handler_ = std::move(handler);
    }

    Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) override {
        if (taken_.count({keyCode, modifiers})) {
            calls_.push_back({Call::Kind::refused, keyCode, modifiers, id});
            return {hotKeyExistsStatus, std::nullopt};
        }
        if (answerWithoutReference_) {
            calls_.push_back({Call::Kind::refused, keyCode, modifiers, id});
            return {0, std::nullopt};
        }
        const HotKeyRef ref = ++lastRef_;
        live_[ref] = Live{keyCode, modifiers, id};
        calls_.push_back({Call::Kind::registered, keyCode, modifiers, id});
        return {0, ref};
    }

    void unregisterHotKey(HotKeyRef ref) override {
        auto found = live_.find(ref);
        if (found == live_.end()) return;
        calls_.push_back(
            {Call::Kind::unregistered, found->second.keyCode, found->second.modifiers, found->second.id});
        live_.erase(found);
    }

    // The combination is held elsewhere (true) or free again (false).
    void setTaken(std::uint32_t keyCode, std::uint32_t modifiers, bool taken = true) {
        if (taken)
            taken_.insert({keyCode, modifiers});
        else
            taken_.erase({keyCode, modifiers});
    }
    // The system answers success but gives no reference.
    void setAnswersWithoutReference(bool value) { answerWithoutReference_ = value; }

    // Let go: presses go to the program's windows instead of the handler.
    void setSuspended(bool suspended) override { suspended_ = suspended; }
    bool isSuspended() const { return suspended_; }

    // The user presses the combination; gives the statuses the handler answered.
    std::vector<int> press(std::uint32_t keyCode, std::uint32_t modifiers) {
        if (suspended_) return {};
        std::vector<HotKeyID> ids;
        for (const auto& [ref, live] : live_)
            if (live.keyCode == keyCode && live.modifiers == modifiers) ids.push_back(live.id);
        std::vector<int> statuses;
        for (const HotKeyID& id : ids)
            if (handler_) statuses.push_back(handler_(id));
        return statuses;
    }
    // A press event whose identity cannot be read.
    std::optional<int> pressUnreadable() {
        if (!handler_) return std::nullopt;
        return handler_(std::nullopt);
    }

    std::vector<Live> live() const {
        std::vector<Live> out;
        for (const auto& [ref, live] : live_) out.push_back(live);
        return out;
    }
    const std::vector<Call>& calls() const { return calls_; }
    int installCount() const { return installCount_; }

  private:
    std::function<int(std::optional<HotKeyID>)> handler_;
    std::map<HotKeyRef, Live> live_;
    std::set<std::pair<std::uint32_t, std::uint32_t>> taken_;
    std::vector<Call> calls_;
    HotKeyRef lastRef_ = 0;
    int installCount_ = 0;
    bool answerWithoutReference_ = false;
    bool suspended_ = false;
};

}  // namespace ordalux
