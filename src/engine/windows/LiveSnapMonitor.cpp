#include "engine/windows/LiveSnapMonitor.h"

#include <utility>

#include "core/windows/LiveSnapGate.h"
#include "core/windows/SnapEngine.h"

namespace ordalux {

std::shared_ptr<LiveSnapMonitor> LiveSnapMonitor::create(Platform platform, MouseMonitors& mouse,
                                                         std::function<std::vector<DisplayInfo>()> displays) {
    return std::make_shared<LiveSnapMonitor>(Passkey{}, platform, mouse, std::move(displays));
}

LiveSnapMonitor::LiveSnapMonitor(Passkey, Platform platform, MouseMonitors& mouse,
                                 std::function<std::vector<DisplayInfo>()> displays)
    : platform_(platform),
      mouse_(mouse),
      displays_(std::move(displays)),
      ownPID_(platform.workspace.currentProcessID()) {}

void LiveSnapMonitor::start() {
    if (monitor_) return;
    std::weak_ptr<LiveSnapMonitor> weak = weak_from_this();
    // Released without stop(), the monitor stays installed and its handler does nothing.
    monitor_ = mouse_.addGlobalMonitor(
        mouseEventMask(MouseEventType::leftMouseDown) | mouseEventMask(MouseEventType::leftMouseUp),
        [weak](MouseEventType type) {
            if (auto self = weak.lock()) self->handle(type);
        });
}

void LiveSnapMonitor::stop() {
    if (!monitor_) return;
    mouse_.removeMonitor(*monitor_);
    monitor_.reset();
    downLocation_.reset();
    downWindow_.reset();
}

void LiveSnapMonitor::handle(MouseEventType type) {
    if (type == MouseEventType::leftMouseDown) {
        downLocation_ = mouse_.mouseLocation();
        // Remember where the window was, so that only a window the drag moved is snapped
        // (not the window of a text selection or a drawing stroke).
        downWindow_ = focusedWindowNow();
        return;
    }
    const std::optional<Point> down = std::exchange(downLocation_, std::nullopt);
    const std::optional<FocusedWindow> pressed = std::exchange(downWindow_, std::nullopt);
    if (LiveSnapGate::isDrag(down, mouse_.mouseLocation())) handleMouseUp(pressed);
}

std::optional<LiveSnapMonitor::FocusedWindow> LiveSnapMonitor::focusedWindowNow() {
    if (!platform_.accessibility.isProcessTrusted()) return std::nullopt;
    const std::optional<RunningApplication> front = platform_.workspace.frontmostApplication();
    if (!front || front->pid == ownPID_) return std::nullopt;
    const std::optional<AXWindow> window = AXWindow::focusedWindow(platform_.accessibility, front->pid);
    if (!window) return std::nullopt;
    const std::optional<Rect> frame = window->currentFrame();
    if (!frame) return std::nullopt;
    return FocusedWindow{*window, *frame};
}

void LiveSnapMonitor::handleMouseUp(const std::optional<FocusedWindow>& pressed) {
    const std::optional<FocusedWindow> now = focusedWindowNow();
    if (!now) return;
    // Without the window's frame from the press (no press seen, or another window then)
    // nothing shows that this window was dragged.
    if (!pressed || pressed->window.pid != now->window.pid || pressed->window.element != now->window.element)
        return;
    if (pressed->frame == now->frame) return;

    std::vector<Rect> visibleFrames;
    for (const DisplayInfo& display : displays_()) visibleFrames.push_back(display.visibleFrame);
    if (visibleFrames.empty()) return;

    const Rect snapped = SnapEngine::snap(now->frame, visibleFrames, grid, edgeTolerance);
    if (snapped == now->frame) return;
    now->window.apply(snapped.origin,
                      snapped.size != now->frame.size ? std::optional<Size>(snapped.size) : std::nullopt);
}

}  // namespace ordalux
