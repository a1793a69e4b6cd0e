#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Displays.h"

namespace ordalux {

class SimWorld;

// The displays of the simulated world: the active list, each display's properties, the
// toolkit's screen list and the reconfiguration callbacks the world fires.
class SimDisplays final : public Displays {
  public:
    explicit SimDisplays(SimWorld& world) : world_(world) {}
    SimDisplays(const SimDisplays&) = delete;
    SimDisplays& operator=(const SimDisplays&) = delete;

    std::optional<std::uint32_t> activeDisplayCount() override;
    std::optional<std::vector<DisplayID>> activeDisplayList(std::uint32_t maxDisplays) override;
    Rect displayBounds(DisplayID display) override;
    std::optional<std::string> displayUUID(DisplayID display) override;
    std::uint32_t vendorNumber(DisplayID display) override;
    std::uint32_t modelNumber(DisplayID display) override;
    std::uint32_t serialNumber(DisplayID display) override;
    bool isBuiltin(DisplayID display) override;
    std::vector<ScreenInfo> screens() override;
    void registerReconfigurationCallback(DisplayReconfigurationCallback callback) override;

  private:
    SimWorld& world_;
};

}  // namespace ordalux
