#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/DisplayInfo.h"
#include "core/model/Layout.h"
#include "core/store/UsageStore.h"
#include "engine/windows/RestoreEngine.h"
#include "platform/Platform.h"

namespace ordalux {

// One level of stash: record every window, hide every other application that shows
// something, and later unhide exactly those and put their windows back.
class StashController final : public std::enable_shared_from_this<StashController> {
  public:
    // After a stash: when the sweep is checked and the stash stops settling.
    static constexpr Duration sweepCheckDelay = seconds(0.5);
    // After a bring-back: when the windows are put back.
    static constexpr Duration restoreDelay = seconds(0.4);

    static std::shared_ptr<StashController> create(Platform platform, std::shared_ptr<RestoreEngine> engine,
                                                   std::shared_ptr<UsageStore> usage);

    StashController(const StashController&) = delete;
    StashController& operator=(const StashController&) = delete;

    // Brings the desk back when it is stashed (with `alsoRestoreSize`), otherwise stashes it
    // with `displays` and `configID`.
    void toggle(const std::vector<DisplayInfo>& displays, const std::string& configID, bool alsoRestoreSize);

    bool isStashed() const { return isStashed_; }
    // A stash or bring-back is still working.
    bool isSettling() const { return isSettling_; }

  private:
    struct Passkey {};

  public:
    StashController(Passkey, Platform platform, std::shared_ptr<RestoreEngine> engine,
                    std::shared_ptr<UsageStore> usage);

  private:
    void stash(const std::vector<DisplayInfo>& displays, const std::string& configID);
    void unstash(bool alsoRestoreSize);
    static void logStillVisible(const Platform& platform);

    Platform platform_;
    std::shared_ptr<RestoreEngine> engine_;
    std::shared_ptr<UsageStore> usage_;
    bool isStashed_ = false;
    bool isSettling_ = false;
    std::optional<Layout> stashedLayout_;
    std::vector<std::string> hiddenBundleIDs_;
    // Applications without a bundle identifier that the stash hid, by process.
    std::vector<Pid> hiddenPIDs_;
    // Counts toggles, so that a delayed step knows whether a newer toggle came after it.
    std::uint64_t toggleCount_ = 0;
};

}  // namespace ordalux
