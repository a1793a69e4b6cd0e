#include "platform/qt/QtStatusBar.h"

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

#include <algorithm>

#include "platform/linux/LogindSession.h"
#include "platform/qt/ScreenCoordinates.h"
#include "platform/qt/ScreenWorkAreas.h"

namespace ordalux {

namespace {

class TrayButton final : public StatusButton {
  public:
    TrayButton(QSystemTrayIcon& tray, const bool& wantsVisible, const QtStatusBar& bar)
        : tray_(tray), wantsVisible_(wantsVisible), bar_(bar) {}

    void setImage(const StatusImage& image) override {
        QIcon icon;
        const std::optional<QtStatusBar::Colour> foreground =
            image.isTemplate && bar_.trayForeground ? bar_.trayForeground() : std::nullopt;
        for (const StatusImageRep& rep : image.reps)
            icon.addPixmap(QPixmap::fromImage(QtStatusBar::trayImage(rep, image.isTemplate, foreground)));
        tray_.setIcon(icon);
        tray_.setToolTip(QString::fromStdString(image.accessibilityDescription));
        // A tray entry is shown once it has something to show.
        if (wantsVisible_ && !tray_.isVisible()) tray_.show();
    }
    void setAction(std::function<void()> action) override {
        QObject::disconnect(connection_);
        connection_ =
            QObject::connect(&tray_, &QSystemTrayIcon::activated,
                             [this, action = std::move(action)](QSystemTrayIcon::ActivationReason reason) {
                                 if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context)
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
        const bool onlyTheClick = geometry.isEmpty() && clickedAt_;
        if (onlyTheClick) geometry = QRect(*clickedAt_ - QPoint(1, 1), QSize(2, 2));
        if (geometry.isEmpty()) return std::nullopt;
        const QRect primary = ScreenCoordinates::primaryGeometry();
        StatusButtonWindow window;
        window.frame = ScreenCoordinates::fromQt(geometry, primary);
        window.frameIsClick = onlyTheClick;
        if (const QScreen* screen = QGuiApplication::screenAt(geometry.center()))
            window.screenVisibleFrame =
                ScreenCoordinates::fromQt(ScreenWorkAreas::shared().of(*screen), primary);
        // An icon embedded in an X11 tray is a window of this program's own; its clicks are the
        // icon's to handle.
        for (QWidget* own : QApplication::topLevelWidgets())
            if (own->inherits("QSystemTrayIconSys")) window.token = reinterpret_cast<std::uintptr_t>(own);
        return window;
    }

  private:
    QSystemTrayIcon& tray_;
    const bool& wantsVisible_;
    const QtStatusBar& bar_;
    QMetaObject::Connection connection_;
    bool highlighted_ = false;
    std::optional<QPoint> clickedAt_;
};

class TrayItem final : public StatusItem {
  public:
    explicit TrayItem(const QtStatusBar& bar)
        : button_(std::make_shared<TrayButton>(tray_, wantsVisible_, bar)) {}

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

QtStatusBar::QtStatusBar(WallClock* wallClock, MainLoop* loop)
    : context_(std::make_unique<QObject>()), wallClock_(wallClock) {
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
    if (loop)
        session_ =
            std::make_unique<LogindSession>(*loop, [this] { postRebuild(StatusBarRebuild::sessionActive); });
}

bool QtStatusBar::watchesSession() const { return session_ && session_->isWatching(); }

QtStatusBar::~QtStatusBar() {
    if (wallClock_) wallClock_->removeChangeObserver(wallClockToken_);
}

bool QtStatusBar::isAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

std::shared_ptr<StatusItem> QtStatusBar::makeSquareItem() { return std::make_shared<TrayItem>(*this); }

QImage QtStatusBar::trayImage(const StatusImageRep& rep, bool isTemplate, std::optional<Colour> foreground) {
    QImage image(rep.pixelWidth, rep.pixelHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < rep.pixelHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < rep.pixelWidth; ++x)
            line[x] = rep.argb[static_cast<std::size_t>(y * rep.pixelWidth + x)];
    }
    if (isTemplate) {
        // A template is drawn from its alpha alone: in the tray's colour where it says one, else
        // in the text colour of the desktop's palette (light on a dark desktop, dark on a light one).
        QColor tint = foreground ? QColor::fromRgbF(static_cast<float>(foreground->red),
                                                    static_cast<float>(foreground->green),
                                                    static_cast<float>(foreground->blue))
                                 : QGuiApplication::palette().color(QPalette::WindowText);
        // The tray's own background is unknown: a halo of the opposite lightness, a pixel wide,
        // keeps the glyph visible on a tray that is dark under a light desktop, or the reverse.
        const QColor halo = tint.lightnessF() < 0.5 ? QColor(255, 255, 255) : QColor(0, 0, 0);
        constexpr double haloStrength = 0.7;
        const QImage alpha = image.copy();
        const int w = image.width(), h = image.height();
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int a = qAlpha(reinterpret_cast<const QRgb*>(alpha.constScanLine(y))[x]);
                int around = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h)
                            around = std::max(
                                around, qAlpha(reinterpret_cast<const QRgb*>(alpha.constScanLine(ny))[nx]));
                    }
                // The glyph over its halo: source-over of the tint (alpha a) on the halo.
                const double glyph = a / 255.0;
                const double ring = around / 255.0 * haloStrength * (1 - glyph);
                const double out = glyph + ring;
                auto channel = [&](int tintC, int haloC) {
                    return static_cast<int>(tintC * glyph + haloC * ring + 0.5);  // premultiplied
                };
                line[x] = qRgba(channel(tint.red(), halo.red()), channel(tint.green(), halo.green()),
                                channel(tint.blue(), halo.blue()), static_cast<int>(out * 255 + 0.5));
            }
        }
    }
    image.setDevicePixelRatio(rep.scale);
    return image;
}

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
