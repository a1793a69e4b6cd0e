#include "platform/qt/QtOverlayHost.h"

#include <QVBoxLayout>

#include "platform/qt/ScreenCoordinates.h"

namespace ordalux {

QtOverlayHost::QtOverlayHost(Options options) : options_(std::move(options)) {}

QtOverlayHost::~QtOverlayHost() = default;

QRect QtOverlayHost::primaryGeometry() const {
    return options_.primaryScreenGeometry ? options_.primaryScreenGeometry()
                                          : ScreenCoordinates::primaryGeometry();
}

OverlayID QtOverlayHost::createOverlay(const OverlayStyle& style, std::shared_ptr<OverlayContent> content) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    // Level 1000 and the floating levels all mean "above the others" here.
    if (style.level > 0) flags |= Qt::WindowStaysOnTopHint;
    if (!style.takesKeyboardFocus) flags |= Qt::WindowDoesNotAcceptFocus;
    if (!style.acceptsMouseEvents) flags |= Qt::WindowTransparentForInput;
    auto window = std::make_unique<QWidget>(nullptr, flags);
    window->setAttribute(Qt::WA_ShowWithoutActivating, !style.takesKeyboardFocus);
    window->setAttribute(Qt::WA_TranslucentBackground, !style.opaque);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    if (!style.takesKeyboardFocus) window->setFocusPolicy(Qt::NoFocus);
    window->setObjectName("ordalux.overlay");
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* view = options_.makeView ? options_.makeView(content, window.get()) : nullptr;
    if (view) layout->addWidget(view);
    const OverlayID id = ++lastID_;
    windows_[id] = Entry{std::move(window), view};
    return id;
}

Size QtOverlayHost::fittingSize(OverlayID id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return {};
    const QSize size = it->second.window->sizeHint();
    return Size{static_cast<double>(size.width()), static_cast<double>(size.height())};
}

void QtOverlayHost::setFrame(OverlayID id, const Rect& frame) {
    if (auto it = windows_.find(id); it != windows_.end())
        it->second.window->setGeometry(ScreenCoordinates::toQt(frame, primaryGeometry()));
}

void QtOverlayHost::orderFrontRegardless(OverlayID id) {
    if (auto it = windows_.find(id); it != windows_.end()) {
        it->second.window->show();
        it->second.window->raise();
    }
}

void QtOverlayHost::orderOut(OverlayID id) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    it->second.window->hide();
    // Released after the current event: the view may be the one that asked for this.
    it->second.window.release()->deleteLater();
    windows_.erase(it);
}

QWidget* QtOverlayHost::window(OverlayID id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.window.get();
}

QWidget* QtOverlayHost::view(OverlayID id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.view;
}

}  // namespace ordalux
