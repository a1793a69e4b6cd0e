#include "ui/panel/QtStatusBar.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

#include "ui/base/ScreenCoordinates.h"
#include "ui/panel/LogindSession.h"

namespace ordalux {

namespace {

QImage toQImage(const StatusImageRep& rep, bool isTemplate) {
    QImage image(rep.pixelWidth, rep.pixelHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < rep.pixelHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < rep.pixelWidth; ++x) line[x] = rep.argb[static_cast<std::size_t>(y * rep.pixelWidth + x)];
    }
    if (isTemplate) {
        // A template is drawn from its alpha alone, in the desktop's text colour.
        const QColor tint = QGuiApplication::palette().color(QPalette::WindowText);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int a = qAlpha(line[x]);
                line[x] = qRgba(tint.red() * a / 255, tint.green() * a / 255, tint.blue() * a / 255, a);
            }
        }
    }
    image.setDevicePixelRatio(rep.scale);
    return image;
}

class TrayButton final : public StatusButton {
  public:
    TrayButton(QSystemTrayIcon& tray, const bool& wantsVisible) : tray_(tray), wantsVisible_(wantsVisible) {}

    void setImage(const StatusImage& image) override {
        QIcon icon;
        for (const StatusImageRep& rep : image.reps) icon.addPixmap(QPixmap::fromImage(toQImage(rep, image.isTemplate)));
        tray_.setIcon(icon);
        tray_.setToolTip(QString::fromStdString(image.accessibilityDescription));
        // A tray entry is shown once it has something to show.
        if (wantsVisible_ && !tray_.isVisible()) tray_.show();
    }
    void setAction(std::function<void()> action) override {
        QObject::disconnect(connection_);
        connection_ = QObject::connect(&tray_, &QSystemTrayIcon::activated,
                                       [this, action = std::move(action)](QSystemTrayIcon::ActivationReason reason) {
                                           if (reason != QSystemTrayIcon::Trigger &&
                                               reason != QSystemTrayIcon::Context)
                                               return;
                                           clickedAt_ = QCursor::pos();
                                           action();
                                       });
    }
    // The tray draws no pressed look; the state is kept for whoever asks.
    void setHighlighted(bool highlighted) override { highlighted_ = highlighted; }
    bool isHighlighted() const override { return highlighted_; }
    std::optional<StatusButtonWindow> window() const override {
        QRect geometry = tray_.geometry();
        // Trays spoken to over D-Bus do not say where the icon is; the pointer that just clicked
        // it is the best place there is, so the panel opens at the icon rather than anywhere.
        if (geometry.isEmpty() && clickedAt_) geometry = QRect(*clickedAt_ - QPoint(1, 1), QSize(2, 2));
        if (geometry.isEmpty()) return std::nullopt;
        const QRect primary = ScreenCoordinates::primaryGeometry();
        StatusButtonWindow window;
        window.frame = ScreenCoordinates::fromQt(geometry, primary);
        if (const QScreen* screen = QGuiApplication::screenAt(geometry.center()))
            window.screenVisibleFrame = ScreenCoordinates::fromQt(screen->availableGeometry(), primary);
        // An icon embedded in an X11 tray is a window of this program's own; its clicks are the
        // icon's to handle.
        for (QWidget* own : QApplication::topLevelWidgets())
            if (own->inherits("QSystemTrayIconSys")) window.token = reinterpret_cast<std::uintptr_t>(own);
        return window;
    }

  private:
    QSystemTrayIcon& tray_;
    const bool& wantsVisible_;
    QMetaObject::Connection connection_;
    bool highlighted_ = false;
    std::optional<QPoint> clickedAt_;
};

class TrayItem final : public StatusItem {
  public:
    TrayItem() : button_(std::make_shared<TrayButton>(tray_, wantsVisible_)) {}

    std::shared_ptr<StatusButton> button() override { return button_; }
    void setVisible(bool visible) override {
        wantsVisible_ = visible;
        if (!tray_.icon().isNull()) tray_.setVisible(visible);
    }
    bool isVisible() const override { return wantsVisible_; }

  private:
    QSystemTrayIcon tray_;
    bool wantsVisible_ = true;
    std::shared_ptr<TrayButton> button_;
};

}  // namespace

QtStatusBar::QtStatusBar(WallClock* wallClock) : context_(std::make_unique<QObject>()), wallClock_(wallClock) {
    auto* app = qobject_cast<QGuiApplication*>(QGuiApplication::instance());
    if (app) {
        for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
        QObject::connect(app, &QGuiApplication::screenAdded, context_.get(), [this](QScreen* screen) {
            watchScreen(screen);
            postRebuild(StatusBarRebuild::screenParameters);
        });
        QObject::connect(app, &QGuiApplication::screenRemoved, context_.get(),
                         [this](QScreen*) { postRebuild(StatusBarRebuild::screenParameters); });
        QObject::connect(app, &QGuiApplication::primaryScreenChanged, context_.get(),
                         [this](QScreen*) { postRebuild(StatusBarRebuild::screenParameters); });
    }
    if (wallClock_)
        wallClockToken_ = wallClock_->addChangeObserver([this](WallClockChange change) {
            if (change == WallClockChange::wake) postRebuild(StatusBarRebuild::wake);
        });
    session_ = new LogindSession([this] { postRebuild(StatusBarRebuild::sessionActive); }, context_.get());
}

bool QtStatusBar::watchesSession() const { return static_cast<LogindSession*>(session_)->isWatching(); }

QtStatusBar::~QtStatusBar() {
    if (wallClock_) wallClock_->removeChangeObserver(wallClockToken_);
}

bool QtStatusBar::isAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

std::shared_ptr<StatusItem> QtStatusBar::makeSquareItem() { return std::make_shared<TrayItem>(); }

void QtStatusBar::addRebuildObserver(std::function<void(StatusBarRebuild)> handler) {
    observers_.push_back(std::move(handler));
}

void QtStatusBar::postRebuild(StatusBarRebuild event) {
    for (const auto& observer : observers_) observer(event);
}

void QtStatusBar::watchScreen(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, context_.get(),
                     [this](const QRect&) { postRebuild(StatusBarRebuild::screenParameters); });
    QObject::connect(screen, &QScreen::availableGeometryChanged, context_.get(),
                     [this](const QRect&) { postRebuild(StatusBarRebuild::screenParameters); });
}

}  // namespace ordalux
