#pragma once

#include <cstdint>

#include "platform/WindowList.h"

namespace ordalux {

class SimWorld;
struct SimWindow;

// The window list of the simulated world: its windows front to back, with the raw entries
// tests add, as the window server describes them.
class SimWindowList final : public WindowList {
  public:
    explicit SimWindowList(SimWorld& world) : world_(world) {}
    SimWindowList(const SimWindowList&) = delete;
    SimWindowList& operator=(const SimWindowList&) = delete;

    WindowListAnswer copyWindowInfo(std::uint32_t options, std::uint32_t relativeToWindow = 0) override;

  private:
    bool isOnScreen(const SimWindow& w) const;

    SimWorld& world_;
};

}  // namespace ordalux
