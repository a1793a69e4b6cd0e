#include "platform/qt/QtOverlayHost.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

#include "platform/qt/QtX11.h"
#include "platform/qt/ScreenCoordinates.h"

namespace ordalux {

void QtOverlayHost::askForNoShadow(QWidget* window) {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    // Made now, where it was placed, and given the hints before it is shown: a compositor may
    // decide on a shadow when it first sees the window or when it is moved before it shows. Qt
    // writes the window type only when the window is made or its flags change.
    const auto id = static_cast<xcb_window_t>(window->winId());
    // picom and the compositors that came before and after it draw no shadow for a window
    // whose _COMPTON_SHADOW is 0.
    const std::uint32_t none = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, QtX11::atom("_COMPTON_SHADOW"),
                        XCB_ATOM_CARDINAL, 32, 1, &none);
    // A dock: xcompmgr -C and picom's usual configuration draw no shadow under docks (and no
    // other window's shadow over them).
    const std::array<xcb_atom_t, 1> types{QtX11::atom("_NET_WM_WINDOW_TYPE_DOCK")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, QtX11::atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(types.size()), types.data());
    xcb_flush(connection);
#else
    (void)window;
#endif
}

QtOverlayHost::QtOverlayHost(Options options) : options_(std::move(options)) {}

QtOverlayHost::~QtOverlayHost() = default;

DesktopSpace QtOverlayHost::space() const {
    return options_.screens ? options_.screens() : DesktopSpace::current();
}

OverlayID QtOverlayHost::createOverlay(const OverlayStyle& style, std::shared_ptr<OverlayContent> content) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    // On X11 the window manager leaves an overlay alone (as it does menus and tooltips): it
    // stays where it is put, above the windows it manages, and no frame of the window manager
    // comes between it and the compositor, which could take the frame for an opaque window and
    // shadow it.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) flags |= Qt::BypassWindowManagerHint;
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
    windows_[id] = Entry{std::move(window), view, !style.hasShadow};
    return id;
}

Size QtOverlayHost::fittingSize(OverlayID id, const Rect& area) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return {};
    auto* partial = dynamic_cast<PartialOverlayView*>(it->second.view);
    const QSize size = partial ? partial->frameSize() : it->second.window->sizeHint();
    // Measured on the screen it is to go to, not the one Qt has the window on before it is placed.
    return space().sizeToDesktop(QSizeF(size), area);
}

double QtOverlayHost::pixelsPerUnit(const Rect& area) {
    return space().sizeToDesktop(QSizeF(1, 1), area).width;
}

void QtOverlayHost::setFrame(OverlayID id, const Rect& frame) {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    const QRect rect = space().frameFromDesktop(frame);
    if (auto* partial = dynamic_cast<PartialOverlayView*>(it->second.view))
        partial->placeIn(rect);
    else
        it->second.window->setGeometry(rect);
}

void QtOverlayHost::orderFrontRegardless(OverlayID id) {
    if (auto it = windows_.find(id); it != windows_.end()) {
        if (it->second.withoutShadow && QGuiApplication::platformName() == QLatin1String("xcb")) {
            it->second.withoutShadow = false;
            askForNoShadow(it->second.window.get());
        }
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
