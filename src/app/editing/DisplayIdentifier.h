#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/model/DisplayInfo.h"
#include "platform/OverlayHost.h"

namespace ordalux {

// Shows each display's name in large type on that display for two seconds ("Identify").
// The windows let every click through to what lies beneath and never take the keyboard.
// Main thread only.
class DisplayIdentifier final {
  public:
    static constexpr Duration shownFor = std::chrono::seconds(2);

    // What an identification window shows.
    struct Label final : OverlayContent {
        explicit Label(std::string n) : name(std::move(n)) {}
        std::string name;
    };

    static OverlayStyle style();

    // `primaryHeight` measures the main screen's height when a flash is given none.
    DisplayIdentifier(OverlayHost& overlays, MainLoop& loop, std::function<double()> primaryHeight);
    DisplayIdentifier(const DisplayIdentifier&) = delete;
    DisplayIdentifier& operator=(const DisplayIdentifier&) = delete;
    ~DisplayIdentifier();

    // Removes the windows of an earlier flash, shows one window per display over its whole
    // frame (flipped into the overlay host's bottom-left coordinates with the main screen's
    // height) and removes them all 2 s later. That removal is never cancelled: an earlier
    // flash's removal also takes a later flash's windows.
    void flash(const std::vector<DisplayInfo>& displays, std::optional<double> primaryHeight = std::nullopt);
    // Removes every identification window now.
    void dismiss();

    const std::vector<OverlayID>& windows() const { return windows_; }

  private:
    OverlayHost& overlays_;
    MainLoop& loop_;
    std::function<double()> primaryHeight_;
    std::vector<OverlayID> windows_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace ordalux
