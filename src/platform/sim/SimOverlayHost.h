#pragma once

#include <map>
#include <memory>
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
    Size fittingSize(OverlayID) override { return fittingSize_; }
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

    void setFittingSize(Size size) { fittingSize_ = size; }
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
};

}  // namespace ordalux
