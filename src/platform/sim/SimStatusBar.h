#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/StatusBar.h"

namespace ordalux {

// The status bar of the simulated machine. Tests place the button (or take its window or its
// screen away), click it, post rebuild events and read each item's visibility timeline.
class SimStatusBar final : public StatusBar {
  public:
    class Button final : public StatusButton {
      public:
        void setImage(const StatusImage& image) override { image_ = image; }
        void setAction(std::function<void()> action) override { action_ = std::move(action); }
        void setHighlighted(bool highlighted) override { highlighted_ = highlighted; }
        bool isHighlighted() const override { return highlighted_; }
        std::optional<StatusButtonWindow> window() const override { return window_; }

        void setWindow(std::optional<StatusButtonWindow> window) { window_ = std::move(window); }
        // The user clicks the button.
        void click() {
            if (action_) action_();
        }
        const std::optional<StatusImage>& image() const { return image_; }

      private:
        std::optional<StatusImage> image_;
        std::function<void()> action_;
        bool highlighted_ = false;
        std::optional<StatusButtonWindow> window_;
    };

    class Item final : public StatusItem {
      public:
        explicit Item(MainLoop& loop, bool withButton) : loop_(loop) {
            if (withButton) button_ = std::make_shared<Button>();
        }
        std::shared_ptr<StatusButton> button() override { return button_; }
        void setVisible(bool visible) override {
            if (visible == visible_) return;
            visible_ = visible;
            timeline_.emplace_back(loop_.now(), visible);
        }
        bool isVisible() const override { return visible_; }

        const std::shared_ptr<Button>& simButton() const { return button_; }
        // Every change of visibility with its virtual time.
        const std::vector<std::pair<Duration, bool>>& visibilityTimeline() const { return timeline_; }

      private:
        MainLoop& loop_;
        std::shared_ptr<Button> button_;
        bool visible_ = true;
        std::vector<std::pair<Duration, bool>> timeline_;
    };

    explicit SimStatusBar(MainLoop& loop) : loop_(loop) {}
    SimStatusBar(const SimStatusBar&) = delete;
    SimStatusBar& operator=(const SimStatusBar&) = delete;

    // The system gives new items no button.
    bool itemsWithoutButton = false;

    std::shared_ptr<StatusItem> makeSquareItem() override {
        auto item = std::make_shared<Item>(loop_, !itemsWithoutButton);
        items_.push_back(item);
        return item;
    }
    void addRebuildObserver(std::function<void(StatusBarRebuild)> handler) override {
        observers_.push_back(std::move(handler));
    }

    // The system posts a rebuild event; observers run on the main loop's next turn.
    void postRebuild(StatusBarRebuild event) {
        for (const auto& observer : observers_) loop_.post([observer, event] { observer(event); });
    }
    const std::vector<std::shared_ptr<Item>>& items() const { return items_; }

  private:
    MainLoop& loop_;
    std::vector<std::shared_ptr<Item>> items_;
    std::vector<std::function<void(StatusBarRebuild)>> observers_;
};

}  // namespace ordalux
