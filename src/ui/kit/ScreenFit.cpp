#include "ui/kit/ScreenFit.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/qt/QtX11.h"
#include "platform/qt/ScreenWorkAreas.h"

namespace ordalux {

namespace screenfit {

QScreen* screenOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    QScreen* most = nullptr;
    long long mostArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->geometry().intersected(frame);
        const long long area = static_cast<long long>(shared.width()) * shared.height();
        if (shared.isEmpty() || area < mostArea) continue;
        if (area > mostArea || screen->geometry().contains(frame.center())) {
            most = screen;
            mostArea = area;
        }
    }
    return most ? most : QGuiApplication::primaryScreen();
}

namespace {

// The frame the window manager gave the window, or none while it has given it none (a window
// never shown has none, or one that is not a frame).
QMargins marginsOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) return {};
    return frame;
}

// Whether Qt has the window on the screen it takes for the window's place: the one under its
// middle or, where no screen is under it, one the window reaches onto. Until then Qt counts the
// window on a screen it has left.
bool onItsQtScreen(const QWindow& window) {
    const QScreen* screen = window.screen();
    if (!screen) return false;
    const QRect place = window.geometry();
    if (screen->geometry().contains(place.center())) return true;
    return !QGuiApplication::screenAt(place.center()) && screen->geometry().intersects(place);
}

}  // namespace

QMargins frameOf(const QWidget& window) {
    const QMargins own = marginsOf(window);
    if (!own.isNull()) return own;
    // Not framed yet: the window manager frames the program's windows alike.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible()) continue;
        const Qt::WindowType type = other->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || (other->windowFlags() & Qt::FramelessWindowHint))
            continue;
        if (const QMargins theirs = marginsOf(*other); !theirs.isNull()) return theirs;
    }
    return {};
}

QRect room(const QScreen& screen, QMargins frame) {
    return ScreenWorkAreas::shared().room(screen).marginsRemoved(frame);
}

QRect room(const QWidget& window, const QScreen& screen) { return room(screen, frameOf(window)); }

QScreen* screenUnderPointer() {
    if (QScreen* under = QGuiApplication::screenAt(QCursor::pos())) return under;
    return QGuiApplication::primaryScreen();
}

void centreOn(QWidget& window, const QScreen& screen) { centreOn(window, screen, frameOf(window)); }

void centreOn(QWidget& window, const QScreen& screen, QMargins around) {
    const QRect available = room(screen, around);
    QRect frame(QPoint(0, 0), window.size().boundedTo(available.size()).expandedTo(window.minimumSize()));
    frame.moveCenter(available.center());
    frame.moveTopLeft(
        QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    window.setGeometry(frame);
}

}  // namespace screenfit

FittingScroll::FittingScroll(QWidget* content, QSize least, QWidget* parent)
    : QScrollArea(parent), least_(least) {
    // Tab goes to the content's controls, never to the area around them.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setSizePolicy(content->sizePolicy());
    setWidget(content);
    chooseBars();
}

void FittingScroll::setRoom(std::function<QSize()> room) {
    room_ = std::move(room);
    chooseBars();
    updateGeometry();
}

void FittingScroll::setRoom(QSize room) {
    setRoom([room] { return room; });
}

void FittingScroll::setScrollsSideways(bool sideways) {
    sideways_ = sideways;
    chooseBars();
}

void FittingScroll::chooseBars() {
    const QSize room = this->room();
    const int across = width() > 0 && testAttribute(Qt::WA_Resized) ? width() : contentLeast().width();
    const bool upAndDown = scrollsUpAndDownAt(across);
    const bool sideways = sideways_ && contentLeast().width() + (upAndDown ? barWidth() : 0) > room.width();
    setVerticalScrollBarPolicy(upAndDown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void FittingScroll::resizeEvent(QResizeEvent* event) {
    chooseBars();
    QScrollArea::resizeEvent(event);
}

QSize FittingScroll::room() const {
    constexpr int unbounded = QWIDGETSIZE_MAX;
    const QSize room = room_ ? room_() : QSize(unbounded, unbounded);
    return room.expandedTo(QSize(0, 0));
}

int FittingScroll::barWidth() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

QSize FittingScroll::contentLeast() const {
    const QWidget* content = widget();
    if (!content) return {0, 0};
    // What its layout would ask of the window it fills, as if this were not around it.
    QSize least = (content->layout() ? content->layout()->totalMinimumSize() : content->minimumSizeHint())
                      .expandedTo(QSize(0, 0));
    if (content->minimumWidth() > 0) least.setWidth(content->minimumWidth());
    if (content->minimumHeight() > 0) least.setHeight(content->minimumHeight());
    return least;
}

QSize FittingScroll::contentNatural() const {
    const QWidget* content = widget();
    if (!content) return least_;
    QSize natural =
        content->sizeHint().boundedTo(content->maximumSize()).expandedTo(contentLeast()).expandedTo(least_);
    if (content->hasHeightForWidth())
        natural.setHeight(std::max(content->heightForWidth(natural.width()), least_.height()));
    return natural;
}

int FittingScroll::neededHeightAt(int width) const {
    const QWidget* content = widget();
    if (!content || !content->hasHeightForWidth()) return contentLeast().height();
    return content->heightForWidth(width);
}

bool FittingScroll::scrollsUpAndDownAt(int width) const { return neededHeightAt(width) > room().height(); }

QSize FittingScroll::sizeHint() const {
    QSize natural = contentNatural();
    if (scrollsUpAndDownAt(natural.width())) natural.rwidth() += barWidth();
    return natural.boundedTo(room());
}

QSize FittingScroll::minimumSizeHint() const {
    QSize least = contentLeast().expandedTo(least_);
    if (scrollsUpAndDownAt(least.width())) least.rwidth() += barWidth();
    return least.boundedTo(room());
}

bool FittingScroll::hasHeightForWidth() const { return widget() && widget()->hasHeightForWidth(); }

int FittingScroll::heightForWidth(int width) const {
    return std::min(std::max(neededHeightAt(width), least_.height()), room().height());
}

ScreenFit::ScreenFit(QWidget& window, FittingScroll& scroll)
    : QObject(&window), window_(window), scroll_(scroll) {
    window_.installEventFilter(this);
    connect(&ScreenWorkAreas::shared(), &ScreenWorkAreas::changed, this, [this] { follow(screen_); });
}

void ScreenFit::follow(QScreen* screen) {
    screen_ = screen;
    if (!screen) return;
    scroll_.setRoom(screenfit::room(window_, *screen).size());
    // The window's least size follows at once, not at the next turn of the event loop.
    if (QLayout* layout = window_.layout()) layout->activate();
}

void ScreenFit::fit() { fitWith(frameNow()); }

void ScreenFit::fitWith(std::optional<QMargins> around) {
    QScreen* screen = screenfit::screenOf(window_);
    follow(screen);
    if (!screen) return;
    // Hidden, a window may lose its frame; shown again, it gets the one it had. A frame said to be
    // none (an undecorated window) is its frame.
    const QRect room = screenfit::room(*screen, around.value_or(framed_));
    QRect frame = window_.geometry();
    frame.setSize(frame.size().boundedTo(room.size()).expandedTo(window_.minimumSize()));
    // Wholly inside: a frame kept at a screen's edge, or left mostly on a screen that has gone,
    // comes back onto the screen. One that still overflows keeps its title bar on it.
    frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width())));
    frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height())));
    if (frame != window_.geometry()) window_.setGeometry(frame);
}

QScreen* ScreenFit::settledScreen() {
    // Until the window manager has mapped it, Qt may have it at the places of the window manager
    // letting go of it and taking it again (a frame not placed yet, at the root's corner), on
    // another screen and counted in that screen's pixels. A hidden window is settled nowhere: an
    // exposure from before it was hidden may still come, with the place the window manager left
    // it at as it let go.
    if (!window_.isVisible() || !handle_ || !handle_->isExposed()) return nullptr;
    // Smaller than its least size, it is counted in another screen's pixels in passing: made
    // that size in them, or given that screen's least size, it would keep it where it is.
    const QRect own = handle_->geometry();
    if (own.width() < window_.minimumWidth() || own.height() < window_.minimumHeight()) return nullptr;
    // Qt may leave the widget at a passing place while its window is back where the window
    // system has it: the widget follows its window.
    if (window_.geometry() != own) {
        following_ = true;
        window_.setGeometry(own);
        following_ = false;
    }
    // The window is on the screen its frame overlaps most, as it is fitted; Qt counts it on the one
    // under its middle, which on monitors of unequal height may be the other one.
    return screenfit::onItsQtScreen(*handle_) ? screenfit::screenOf(window_) : nullptr;
}

void ScreenFit::settle() {
    QScreen* screen = settledScreen();
    if (!screen) return;
    takeBackShown();
    if (screen != screen_) follow(screen);
}

void ScreenFit::takeBackShown() {
    // Taken by the window manager at another size than this showing gave it: sized by the size
    // hints Qt gave while it counted the window in a passing screen's pixels (its least size at
    // that scale). It comes back as it was shown.
    if (const auto shown = std::exchange(shown_, std::nullopt); shown && window_.size() != shown->size())
        window_.setGeometry(*shown);
}

std::optional<QMargins> ScreenFit::frameNow() const {
    // Also as it is hidden: the window manager has not let go of it yet.
    if (handle_)
        if (const auto said = QtX11::frameExtents(handle_)) return said;
    if (const QMargins known = screenfit::frameOf(window_); !known.isNull()) return known;
    return std::nullopt;
}

void ScreenFit::centre() {
    QScreen* screen = screenfit::screenUnderPointer();
    if (!screen) return;
    // Its size for the room there first, so that it is centred at that size.
    follow(screen);
    screenfit::centreOn(window_, *screen);
    fit();
    centred_ = window_.geometry();
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Show:
                if (QWindow* handle = window_.windowHandle(); handle && handle != handle_) {
                    handle_ = handle;
                    handle->installEventFilter(this);
                }
                // Shown again: fitted now, with the frame it had, before the window manager maps
                // it. Once it is mapped, Qt may for a moment have a place from the window
                // manager's framing in passing (the frame's corner, where it was): a fit then
                // would move it wrongly, or leave it where the window manager then puts it.
                ++showings_;
                framePending_ = false;
                if (fittedOnScreen_ || placed_) {
                    // Hidden, the window manager lets go of the window and Qt may take a place
                    // from that in passing (the root's corner): it comes back where it was, unless
                    // the program put it elsewhere meanwhile.
                    if (placed_ && window_.geometry() != *placed_) window_.setGeometry(*placed_);
                    // Qt counts the window's pixels at the scale of the screen it has it on: the
                    // one it comes back on, not one it was taken to in passing.
                    if (QScreen* target = screenfit::screenOf(window_);
                        handle_ && handle_->screen() != target)
                        handle_->setScreen(target);
                    fit();
                    shown_ = window_.geometry();
                    // Hidden before its frame was known: fitted again once it is.
                    framePending_ = !fittedOnScreen_;
                    break;
                }
                shown_.reset();
                // The window manager frames it after it has been shown: its frame is known once
                // the window is on the screen.
                framePending_ = true;
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (!window_.isVisible()) {
                    // Put there by the program while hidden. The window system's moves come
                    // spontaneous, and once more, as pending, when the window is shown.
                    if (event->spontaneous())
                        passing_ = window_.geometry();
                    else if (window_.geometry() != passing_)
                        placed_ = window_.geometry();
                    break;
                }
                // Moved or resized by the program (or the user) since it was shown: that stands.
                if (!event->spontaneous() && !following_) shown_.reset();
                if (event->type() == QEvent::Move) settle();
                [[fallthrough]];
            case QEvent::Hide:
                // The frame it has on the screen and its place, for when it is shown again.
                if (const auto around = frameNow(); fittedOnScreen_ && around) framed_ = *around;
                if (event->type() == QEvent::Hide) {
                    placed_ = window_.geometry();
                    passing_.reset();
                }
                break;
            case QEvent::ScreenChangeInternal:
                // Back on the screen it was on before a passing one, Qt tells the widget nothing
                // of the window's place there.
                if (window_.isVisible()) settle();
                break;
            default:
                break;
        }
    } else if (watched == handle_ && event->type() == QEvent::Expose && !framePending_) {
        settle();
    } else if (watched == handle_ && event->type() == QEvent::Expose && framePending_ &&
               handle_->isExposed()) {
        framePending_ = false;
        // Once the exposure is over: fitting moves and resizes the window.
        QTimer::singleShot(0, this, [this, showing = showings_] {
            // Hidden meanwhile, it is fitted as it is shown again; a showing's late fit would take
            // a place of the next one in passing.
            if (showing != showings_ || !window_.isVisible()) return;
            // An exposure from before it was last hidden: not on the screen yet.
            if (!settledScreen()) {
                framePending_ = true;
                return;
            }
            takeBackShown();
            // Centred before its frame was known: centred again with its frame, where nobody has
            // moved it since.
            const QMargins around = frameNow().value_or(framed_);
            if (const auto centred = std::exchange(centred_, std::nullopt);
                centred && window_.geometry() == *centred && screen_)
                screenfit::centreOn(window_, *screen_, around);
            fitWith(around);
            fittedOnScreen_ = true;
            framed_ = around;
        });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ordalux
