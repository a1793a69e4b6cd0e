#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/OverlayHost.h"

namespace ordalux {

// Overlay windows of the simulated machine: records each window's style, frame and visibility,
// with the virtual time of every change.
class SimOverlayHost final : public OverlayHost {
  public:
    struct Window {
        OverlayStyle style;
        std::shared_ptr<OverlayContent> content;
        std::optional<Rect> frame;
        bool visible = false;
        bool released = false;
        Duration shownAt{0};
        Duration orderedOutAt{0};
    };

    explicit SimOverlayHost(MainLoop& loop) : loop_(loop) {}
    SimOverlayHost(const SimOverlayHost&) = delete;
    SimOverlayHost& operator=(const SimOverlayHost&) = delete;

    OverlayID createOverlay(const OverlayStyle& style, std::shared_ptr<OverlayContent> content) override {
        windows_[++lastID_] = Window{style, std::move(content), std::nullopt, false, false, {}, {}};
        return lastID_;
    }
    Size fittingSize(OverlayID, const Rect& area) override {
        const double scale = pixelsPerUnit(area);
        return Size{fittingSize_.width * scale, fittingSize_.height * scale};
    }
    double pixelsPerUnit(const Rect& area) override {
        for (const auto& [frame, scale] : scales_)
            if (frame.contains(area.center())) return scale;
        return 1;
    }
    void setFrame(OverlayID window, const Rect& frame) override { windows_.at(window).frame = frame; }
    void orderFrontRegardless(OverlayID window) override {
        Window& w = windows_.at(window);
        w.visible = true;
        w.shownAt = loop_.now();
    }
    void orderOut(OverlayID window) override {
        Window& w = windows_.at(window);
        w.visible = false;
        w.released = true;
        w.content.reset();
        w.orderedOutAt = loop_.now();
    }

    // The size the content wants in its own units (pixels on a screen at 100 %).
    void setFittingSize(Size size) { fittingSize_ = size; }
    // How many pixels one unit is on the screen of that frame (the toolkit's bottom-left
    // coordinates); 1 on every screen not given.
    void setScale(const Rect& screenFrame, double scale) { scales_.emplace_back(screenFrame, scale); }
    const Window& window(OverlayID id) const { return windows_.at(id); }
    std::vector<OverlayID> visibleWindows() const {
        std::vector<OverlayID> ids;
        for (const auto& [id, w] : windows_)
            if (w.visible) ids.push_back(id);
        return ids;
    }
    std::size_t createdCount() const { return windows_.size(); }

  private:
    MainLoop& loop_;
    std::map<OverlayID, Window> windows_;
    OverlayID lastID_ = 0;
    Size fittingSize_{404, 112};
    std::vector<std::pair<Rect, double>> scales_;
};

}  // namespace ordalux
