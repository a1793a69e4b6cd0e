#pragma once

#include <cstdint>
#include <memory>

#include "core/base/Geometry.h"

namespace ordalux {

// What an overlay window shows; the views know the concrete models.
class OverlayContent {
  public:
    virtual ~OverlayContent() = default;
};

// How an overlay window behaves.
struct OverlayStyle {
    int level = 1000;                 // above normal and floating windows
    bool joinsAllSpaces = true;       // on every Desktop
    bool fullScreenAuxiliary = true;  // beside full-screen applications
    bool opaque = false;
    bool hasShadow = false;
    bool acceptsMouseEvents = true;
    // On Linux a window that takes the keyboard without activating does not exist: a card that
    // took focus would take the user's typing, so overlays never do.
    bool takesKeyboardFocus = false;

    bool operator==(const OverlayStyle&) const = default;
};

using OverlayID = std::uint64_t;

// Borderless windows above everything else, such as the countdown card. Frames and sizes are in
// the desktop's pixels, in the toolkit's coordinates (origin at the bottom left of the primary
// screen, y upwards), as the screens' frames are.
class OverlayHost {
  public:
    virtual ~OverlayHost() = default;

    // A new window hosting the content, not shown yet. Identities are never reused.
    virtual OverlayID createOverlay(const OverlayStyle& style, std::shared_ptr<OverlayContent> content) = 0;
    // The size the hosted content wants on the screen that holds the centre of `area`, where the
    // window is to go: the content keeps its size in the units of that screen, so a screen at
    // 200 % gives it twice the pixels one at 100 % does.
    virtual Size fittingSize(OverlayID window, const Rect& area) = 0;
    // How many of the desktop's pixels one of those units is on the screen that holds the centre
    // of `area` (2 at 200 %): a gap the program keeps beside an overlay counts in these units,
    // as the content does.
    virtual double pixelsPerUnit(const Rect& area) = 0;
    virtual void setFrame(OverlayID window, const Rect& frame) = 0;
    // Shows the window in front whichever application is active.
    virtual void orderFrontRegardless(OverlayID window) = 0;
    // Hides the window for good and releases it.
    virtual void orderOut(OverlayID window) = 0;
};

}  // namespace ordalux
