#pragma once

#include "platform/WindowList.h"
#include "platform/x11/X11Windows.h"

namespace ordalux {

// The window list from the window manager's stacking order, front to back, in the keys the
// engine reads. Layers follow the window types: 0 for ordinary windows, the floating layer
// for windows kept above, the dock layer for panels and the desktop layer for the desktop.
class X11WindowList final : public WindowList {
  public:
    static constexpr std::int64_t floatingLayer = 3;
    static constexpr std::int64_t dockLayer = 20;
    static constexpr std::int64_t desktopLayer = -2147483623;

    explicit X11WindowList(X11Windows& windows) : windows_(windows) {}

    WindowListAnswer copyWindowInfo(std::uint32_t options, std::uint32_t relativeToWindow = 0) override;

    static std::int64_t layerOf(const X11WindowFacts& facts);

  private:
    X11Windows& windows_;
};

}  // namespace ordalux
