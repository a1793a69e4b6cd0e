#include "ui/kit/WindowFrames.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <sstream>

#include "platform/UserDefaults.h"
#include "platform/qt/ScreenWorkAreas.h"
#include "ui/kit/ScreenFit.h"

namespace ordalux::WindowFrames {

std::string key(const std::string& name) { return "windowFrame " + name; }

std::optional<QRect> stored(UserDefaults& defaults, const std::string& name) {
    auto text = defaults.stringValue(key(name));
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    long long x = 0, y = 0, w = 0, h = 0;
    if (!(in >> x >> y >> w >> h)) return std::nullopt;
    std::string rest;
    if (in >> rest) return std::nullopt;
    constexpr long long limit = 1 << 20;
    if (w <= 0 || h <= 0 || w > limit || h > limit || x < -limit || x > limit || y < -limit || y > limit)
        return std::nullopt;
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

void save(UserDefaults& defaults, const std::string& name, const QWidget& window) {
    const QRect frame = window.geometry();
    defaults.set(key(name), std::to_string(frame.x()) + " " + std::to_string(frame.y()) + " " +
                                std::to_string(frame.width()) + " " + std::to_string(frame.height()));
}

bool restore(UserDefaults& defaults, const std::string& name, QWidget& window) {
    auto frame = stored(defaults, name);
    if (!frame) return false;
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        if (ScreenWorkAreas::shared().of(*screen).intersects(*frame)) onScreen = true;
    if (!onScreen) return false;
    frame->setSize(frame->size().expandedTo(window.minimumSize()));
    window.setGeometry(*frame);
    return true;
}

void placeNew(UserDefaults& defaults, const std::string& name, QWidget& window, QSize size, ScreenFit& fit) {
    window.resize(size);
    if (restore(defaults, name, window))
        fit.fit();
    else
        fit.centre();
}

void bringToFront(QWidget& window) {
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace ordalux::WindowFrames

namespace ordalux {

void KeptFrameWindow::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) saveFrame();
    QWidget::hideEvent(event);
}

SingleWindow::~SingleWindow() {
    if (window_ && window_->isVisible()) window_->saveFrame();
}

void SingleWindow::build(const std::function<QWidget*(QWidget& window)>& content) {
    if (window_) return;
    window_ = std::make_unique<KeptFrameWindow>(defaults_, kind_.frameName);
    window_->setObjectName(QString::fromUtf8(kind_.objectName));
    window_->setWindowTitle(QString::fromUtf8(kind_.title));
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The view scrolls only where the screen is too small for it.
    auto* scroll = new FittingScroll(content(*window_), kind_.least);
    layout->addWidget(scroll);
    WindowFrames::placeNew(defaults_, kind_.frameName, *window_, kind_.size,
                           *new ScreenFit(*window_, *scroll));
}

void SingleWindow::bringToFront() {
    if (window_) WindowFrames::bringToFront(*window_);
}

void SingleWindow::orderOut() {
    if (window_) window_->hide();
}

bool SingleWindow::isVisible() const { return window_ && window_->isVisible(); }

bool SingleWindow::isMiniaturized() const { return window_ && window_->isMinimized(); }

void SingleWindow::orderFrontRegardless() {
    if (!window_) return;
    window_->show();
    window_->raise();
}

QWidget* SingleWindow::window() const { return window_.get(); }

}  // namespace ordalux
