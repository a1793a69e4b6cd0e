#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Geometry.h"

namespace ordalux {

// One pixel representation of an image drawn by the program: 32-bit premultiplied ARGB, rows
// top to bottom, `scale` pixels per point.
struct StatusImageRep {
    int pixelWidth = 0;
    int pixelHeight = 0;
    double scale = 1;
    std::vector<std::uint32_t> argb;
};

// The image of a status item. A template image is drawn by the system from its alpha alone,
// light or dark as the menu bar requires.
struct StatusImage {
    Size pointSize;
    std::vector<StatusImageRep> reps;
    bool isTemplate = false;
    std::string accessibilityDescription;
};

// The window a status button lives in, in screen coordinates with the origin at the bottom left
// of the primary screen. `token` names the window among the program's own windows (0: none of
// them, as for a tray icon drawn by another process).
struct StatusButtonWindow {
    Rect frame;
    // The visible frame (without bars and docks) of the window's screen; absent when the window
    // is on no known screen.
    std::optional<Rect> screenVisibleFrame;
    std::uintptr_t token = 0;
    // The frame is only where the pointer clicked the button: the system does not tell where the
    // button is (a tray spoken to over D-Bus).
    bool frameIsClick = false;
};

// The clickable part of a status item.
class StatusButton {
  public:
    virtual ~StatusButton() = default;

    virtual void setImage(const StatusImage& image) = 0;
    // Runs on the main loop on every click of the button.
    virtual void setAction(std::function<void()> action) = 0;
    // Pressed look, shown while the button's panel is open.
    virtual void setHighlighted(bool highlighted) = 0;
    virtual bool isHighlighted() const = 0;
    // Where the button is; absent when the system does not tell.
    virtual std::optional<StatusButtonWindow> window() const = 0;
};

// One item of the system status bar (the menu bar's right side, a system tray).
class StatusItem {
  public:
    virtual ~StatusItem() = default;

    // Absent when the system gave the item no button.
    virtual std::shared_ptr<StatusButton> button() = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
};

// The events after which the system rebuilds the status bar, so items re-assert their slot.
enum class StatusBarRebuild { screenParameters, wake, sessionActive };

class StatusBar {
  public:
    virtual ~StatusBar() = default;

    // A new item of square length, visible.
    virtual std::shared_ptr<StatusItem> makeSquareItem() = 0;
    // The handler runs on the main loop after each rebuild event; registered for good.
    virtual void addRebuildObserver(std::function<void(StatusBarRebuild)> handler) = 0;
};

}  // namespace ordalux
