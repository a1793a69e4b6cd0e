#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/store/AppRuleStore.h"
#include "core/store/LayoutStore.h"
#include "platform/Platform.h"

namespace ordalux {

// Puts the windows of a newly launched application where its windows live in the current
// desk's learned layout, as soon as it shows one: a chain of attempts per launch, each
// writing position and size of every matched window at once (no glide, no verification).
class LaunchPlacement final : public std::enable_shared_from_this<LaunchPlacement> {
  public:
    static constexpr int maxAttempts = 40;
    static constexpr Duration retryDelay = seconds(0.5);

    static std::shared_ptr<LaunchPlacement> create(Platform platform, std::shared_ptr<LayoutStore> layouts,
                                                   std::shared_ptr<AppRuleStore> rules,
                                                   std::function<std::string()> currentConfigID);

    LaunchPlacement(const LaunchPlacement&) = delete;
    LaunchPlacement& operator=(const LaunchPlacement&) = delete;

    // True while a scene that is applying or settling places this application: its windows
    // are the scene's to place. Asked on every attempt; the owner wires it to the scene applier.
    std::function<bool(const std::string& bundleID)> isPlacedByScene = [](const std::string&) {
        return false;
    };
    // True while the desk is stashed. Asked on every attempt; the owner wires it to the stash.
    std::function<bool()> isDeskStashed = [] { return false; };
    // Whether newly launched applications are placed at all; asked at each launch, so the
    // user's switch applies from the next one. The owner wires it to the preference.
    std::function<bool()> isEnabled = [] { return true; };

    // Registers the launch observer once; later calls do nothing.
    void start();

  private:
    struct Passkey {};

  public:
    LaunchPlacement(Passkey, Platform platform, std::shared_ptr<LayoutStore> layouts,
                    std::shared_ptr<AppRuleStore> rules, std::function<std::string()> currentConfigID);

  private:
    void handleLaunch(const std::optional<RunningApplication>& application);
    void place(const std::string& bundleID, Pid pid, int attempt);

    Platform platform_;
    std::shared_ptr<LayoutStore> layouts_;
    std::shared_ptr<AppRuleStore> rules_;
    std::function<std::string()> currentConfigID_;
    bool started_ = false;
    std::optional<std::uint64_t> observerToken_;
};

}  // namespace ordalux
