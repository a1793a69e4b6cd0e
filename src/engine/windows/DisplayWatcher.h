#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/model/DisplayInfo.h"
#include "platform/Displays.h"

namespace ordalux {

// Knows the connected displays and the desk (configuration ID) they form, and tells its
// owner once a burst of display changes has been quiet for `settleSeconds`.
class DisplayWatcher final : public std::enable_shared_from_this<DisplayWatcher> {
  public:
    using DeskSettledCallback =
        std::function<void(const std::string& configID, const std::vector<DisplayInfo>& displays)>;

    static constexpr double defaultSettleSeconds = 1.5;

    static std::shared_ptr<DisplayWatcher> create(MainLoop& loop, Displays& displays);

    DisplayWatcher(const DisplayWatcher&) = delete;
    DisplayWatcher& operator=(const DisplayWatcher&) = delete;

    // Called once per settled change; set by the owner before start().
    DeskSettledCallback onDeskSettled;
    // The quiet time that ends a burst; read when a settle is scheduled.
    double settleSeconds = defaultSettleSeconds;

    // The displays and configuration ID of the last refresh; empty until start().
    const std::vector<DisplayInfo>& displays() const { return displays_; }
    const std::string& configID() const { return configID_; }
    bool isSettling() const { return settleWork_.isActive(); }

    // Reads the displays and starts listening for reconfigurations; later calls do nothing.
    // No settled-desk callback is made here.
    void start();

    // The displays as they are now, in screen-list order, in top-left-origin coordinates.
    static std::vector<DisplayInfo> currentDisplays(Displays& displays);
    // The primary display's height over the screens' (bottom-left-origin) frames.
    static double primaryHeight(const std::vector<ScreenInfo>& screens);
    // The hardware identity "%08X-0000-0000-%04X-%08X" of vendor, model (low 16 bits), serial.
    static std::string edidUUID(std::uint32_t vendor, std::uint32_t model, std::uint32_t serial);
    // The screen's display number; nothing when its description has none or not a number.
    static std::optional<DisplayID> displayNumber(const ScreenInfo& screen);

  private:
    struct Passkey {};

  public:
    DisplayWatcher(Passkey, MainLoop& loop, Displays& displays);

  private:
    void refresh();
    void scheduleSettle();
    void settle();

    MainLoop& loop_;
    Displays& platformDisplays_;
    std::vector<DisplayInfo> displays_;
    std::string configID_;
    TimerHandle settleWork_;
    bool started_ = false;
};

}  // namespace ordalux
