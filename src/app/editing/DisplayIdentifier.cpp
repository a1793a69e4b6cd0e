#include "app/editing/DisplayIdentifier.h"

#include "core/windows/CoordSpace.h"

namespace ordalux {

OverlayStyle DisplayIdentifier::style() {
    // A label to read, never in the way: clicks go through to what lies beneath.
    return OverlayStyle{.acceptsMouseEvents = false};
}

DisplayIdentifier::DisplayIdentifier(OverlayHost& overlays, MainLoop& loop,
                                     std::function<double()> primaryHeight)
    : overlays_(overlays), loop_(loop), primaryHeight_(std::move(primaryHeight)) {}

DisplayIdentifier::~DisplayIdentifier() { dismiss(); }

void DisplayIdentifier::flash(const std::vector<DisplayInfo>& displays, std::optional<double> primaryHeight) {
    dismiss();
    const double height = primaryHeight ? *primaryHeight : primaryHeight_ ? primaryHeight_() : 0;
    for (const auto& display : displays) {
        const OverlayID window = overlays_.createOverlay(style(), std::make_shared<Label>(display.name));
        overlays_.setFrame(window, CoordSpace::flip(display.frame, height));
        overlays_.orderFrontRegardless(window);
        windows_.push_back(window);
    }
    std::weak_ptr<char> alive = alive_;
    loop_.after(shownFor, [this, alive] {
        if (alive.lock()) dismiss();
    });
}

void DisplayIdentifier::dismiss() {
    for (const OverlayID window : windows_) overlays_.orderOut(window);
    windows_.clear();
}

}  // namespace ordalux
