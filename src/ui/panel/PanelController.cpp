#include "ui/panel/PanelController.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "core/model/PanelPlacement.h"
#include "platform/qt/ScreenCoordinates.h"
#include "platform/qt/ScreenWorkAreas.h"
#include "ui/kit/Motion.h"
#include "ui/kit/WindowShape.h"

namespace ordalux {

namespace {
constexpr int cornerRadius = 10;
constexpr int resizeMilliseconds = 250;
// How soon after a press the status button's click action follows it.
constexpr Duration sameClickWindow = std::chrono::milliseconds{500};

// The frame the panel hangs from. A button whose place is only the click lies in a bar beyond
// the visible frame (a D-Bus tray's panel reserves its edge), and the click may be anywhere in
// that bar: the button stands at the visible frame's edge nearest the click instead, so the
// panel opens inside the visible frame, clear of the bar, the gap kept.
Rect panelAnchorFrame(const StatusButtonWindow& button) {
    if (!button.frameIsClick || !button.screenVisibleFrame) return button.frame;
    const Rect& visible = *button.screenVisibleFrame;
    Rect anchor = button.frame;
    const bool nearerTop = visible.maxY() - anchor.midY() <= anchor.midY() - visible.minY();
    anchor.origin.y = nearerTop ? visible.maxY() : visible.minY() - anchor.height();
    return anchor;
}
}  // namespace

// The panel's window: a frameless tool window above others that never takes the keyboard,
// painting a rounded, mostly opaque menu background (Qt Widgets has no backdrop blur).
class PanelWindow final : public QWidget {
  public:
    PanelWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_QuitOnClose, false);
        setFocusPolicy(Qt::NoFocus);
        setObjectName("ordalux.panel");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The window is as tall as it is placed. A layout's least size counts a wrapped text at
        // the height of its size hint, which wraps it narrower than the panel does: it would
        // make the window taller than the content needs, growing it past the edge it was
        // placed against.
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        WindowShape::follow(this, [this] {
            WindowShape::shape(this, rect(), cornerRadius);
            update();
        });
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        WindowShape::shape(this, rect(), cornerRadius);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::Window);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.12);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
        if (WindowShape::compositing()) {
            fill.setAlphaF(0.96);
            painter.fillPath(path, fill);
        } else {
            // Shaped to the outline: what is inside is drawn opaque, or it would show black.
            painter.fillRect(rect(), fill);
        }
        painter.setPen(QPen(edge, 1));
        painter.drawPath(path);
    }
};

// What the panel shows its content in. Content that fits (any with room) fills it exactly and
// nothing scrolls; content taller than the room the panel has, even fitted, scrolls as a whole
// inside it, the scroll bar beside it, so its last rows can still be reached by the wheel and a
// control given the keyboard comes into view.
class PanelScroll final : public QScrollArea {
  public:
    explicit PanelScroll(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The panel's own background shows through.
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        // The bar runs along the panel's straight right edge only: under a compositor the
        // window's rounded corners would cut off its ends. Qt lays it out inside a holder of its
        // own with a box layout, whose margins keep it clear of them.
        if (QLayout* holder = verticalScrollBar()->parentWidget()->layout())
            holder->setContentsMargins(0, cornerRadius, 0, cornerRadius);
    }

    void hold(QWidget* content) {
        setWidget(content);
        content->setAutoFillBackground(false);  // which taking it turned on
    }
    int barWidth() const {
        return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    }
    void setScrolls(bool scrolls) {
        setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        if (!scrolls) verticalScrollBar()->setValue(0);
    }
};

// The local monitor: sees presses of the left and right buttons in the program's own windows
// and always lets them through.
class PanelClickFilter final : public QObject {
  public:
    explicit PanelClickFilter(std::weak_ptr<PanelController*> controller)
        : controller_(std::move(controller)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;  // the widget under the press hears of it next
        if (auto alive = controller_.lock(); alive && *alive) (*alive)->localClick(widget->window());
        return false;
    }

  private:
    std::weak_ptr<PanelController*> controller_;
};

PanelController::PanelController(PanelModel& model, MouseMonitors& mouse, MainLoop& loop,
                                 ContentFactory makeContent, FittingSize fittingSize, Options options)
    : model_(model),
      mouse_(mouse),
      loop_(loop),
      makeContent_(std::move(makeContent)),
      fittingSize_(fittingSize ? std::move(fittingSize) : FittingSize(&PanelController::defaultFittingSize)),
      options_(std::move(options)),
      alive_(std::make_shared<PanelController*>(this)) {
    std::weak_ptr<PanelController*> weak = alive_;
    model_.onContentResize = [weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->resizeToContent();
    };
}

PanelController::~PanelController() {
    *alive_ = nullptr;
    removeMonitors();
    if (resizeAnimation_) resizeAnimation_->stop();
    model_.onContentResize = nullptr;
}

QSize PanelController::defaultFittingSize(QWidget* content, int maxHeight) {
    // A word-wrapped column of fixed width reports a wrong size hint; its height for that
    // width is the one that fits.
    QSize size = content->sizeHint();
    if (content->minimumWidth() == content->maximumWidth() && content->hasHeightForWidth())
        size = QSize(content->minimumWidth(), content->heightForWidth(content->minimumWidth()));
    size.setHeight(std::min(size.height(), maxHeight));
    return size;
}

bool PanelController::isOpen() const { return panel_ && panel_->isVisible(); }

QWidget* PanelController::window() const { return panel_.get(); }

std::size_t PanelController::monitorCount() const {
    return (globalMonitor_ ? 1 : 0) + (localMonitor_ ? 1 : 0);
}

DesktopSpace PanelController::space() const {
    return options_.screens ? options_.screens() : DesktopSpace::current();
}

QSize PanelController::fittingSizeOfContent(int maxHeight) const {
    return content_ ? fittingSize_(content_, std::max(0, maxHeight)) : QSize{};
}

void PanelController::toggle(const std::shared_ptr<StatusButton>& button) {
    statusButton_ = button;
    if (isOpen()) {
        close();
        return;
    }
    // A status button drawn by another process whose place is unknown is not told from other
    // applications by the global monitor, which closes the panel on the button's own press;
    // the click that follows at once is that same click, meant to close.
    const bool recentGlobalClose = globalCloseAt_ && loop_.now() - *globalCloseAt_ < sameClickWindow;
    globalCloseAt_.reset();
    if (recentGlobalClose && !(button && button->window())) return;
    // The controller refreshes the model here, so the view opens on fresh state.
    model_.onWillOpen();
    if (!panel_) panel_.reset(makePanel());
    position(button);
    panel_->show();
    panel_->raise();

    // Pressed look on the next turn, once the panel is in front; a panel closed in the meantime
    // leaves the button as it is.
    std::weak_ptr<PanelController*> weak = alive_;
    std::weak_ptr<StatusButton> weakButton = button;
    loop_.post([weak, weakButton] {
        auto alive = weak.lock();
        auto button = weakButton.lock();
        if (!alive || !*alive || !button) return;
        if ((*alive)->isOpen()) button->setHighlighted(true);
    });
    installMonitors();
}

void PanelController::close() {
    if (panel_) {
        if (resizeAnimation_) resizeAnimation_->stop();
        // Closed, not only hidden: its native window goes and the next opening maps a new one. A
        // window manager may map an opening's window only after the panel closed again (clicks
        // quicker than its round trip); Qt then counts the hidden window as mapped and, shown
        // again, would set its state on a window it takes for mapped.
        panel_->close();
    }
    removeMonitors();
    if (auto button = statusButton_.lock()) button->setHighlighted(false);
}

PanelWindow* PanelController::makePanel() {
    auto* panel = new PanelWindow;
    if (makeContent_) {
        auto* scroll = new PanelScroll(panel);
        scroll->setObjectName(QStringLiteral("panelScroll"));
        panel->layout()->addWidget(scroll);
        scroll_ = scroll;
        content_ = makeContent_(panel);
        if (content_) scroll->hold(content_);
    }
    return panel;
}

void PanelController::position(const std::shared_ptr<StatusButton>& button) {
    if (!content_ || !button) return;
    const std::optional<StatusButtonWindow> buttonWindow = button->window();
    // Without a window or a screen the panel keeps its frame (on the first opening, none).
    if (!buttonWindow || !buttonWindow->screenVisibleFrame) return;
    const Rect& visible = *buttonWindow->screenVisibleFrame;
    const Rect buttonFrame = panelAnchorFrame(*buttonWindow);
    // Linux trays often sit in a panel at the bottom of the screen: a panel that would open
    // below the visible frame opens above the button instead, the same gap away. Content
    // taller than the room on either side goes to the larger room, fitted to it (below).
    const double roomBelow = buttonFrame.minY() - Options::gap - visible.minY();
    const double roomAbove = visible.maxY() - (buttonFrame.maxY() + Options::gap);
    const QSize natural = fittingSizeOfContent();
    const bool above =
        natural.height() > roomBelow && (natural.height() <= roomAbove || roomAbove > roomBelow);
    const int room = static_cast<int>(std::max(above ? roomAbove : roomBelow, 0.0));
    const Fit fit = fitInto(room, natural);
    const Size size{static_cast<double>(fit.panel.width()), static_cast<double>(fit.panel.height())};
    Point origin = PanelPlacement::origin(buttonFrame, size, visible, Options::gap, Options::margin);
    if (above) origin.y = buttonFrame.maxY() + Options::gap;
    const QRect frame = ScreenCoordinates::toQt(Rect{origin, size}, space().primaryGeometry());
    hang_ = Hang{!above, above ? frame.top() + frame.height() : frame.top(), room};
    applyContentConstraints(fit);
    panel_->setGeometry(frame);
}

PanelController::Fit PanelController::fitInto(int room, QSize natural) const {
    if (natural.height() <= room) return {natural, natural, false};
    // The margin is kept at the far end, as under a status item at the screen's edge.
    const int margin = static_cast<int>(Options::margin);
    const int allowed = std::max(room - margin, 0);
    const QSize content = fittingSizeOfContent(allowed);
    // A screen without any room leaves the content as it is.
    if (content.height() <= allowed || room <= 0) return {content, content, false};
    // Content that cannot fit itself into the room scrolls as a whole inside a panel as tall as
    // the room allows, the scroll bar beside it.
    const int height = room > margin ? allowed : room;
    return {content, QSize(content.width() + scrollBarWidth(), height), true};
}

int PanelController::scrollBarWidth() const { return scroll_ ? scroll_->barWidth() : 0; }

void PanelController::applyContentConstraints(const Fit& fit) {
    if (scroll_) scroll_->setScrolls(fit.scrolls);
    // The content hears of its changes through posted layout requests, a turn late: it is laid
    // out now, at the size it was fitted for, so the window shows that as soon as it takes its
    // frame.
    if (content_) {
        content_->resize(fit.content);
        if (QLayout* layout = content_->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
    if (QLayout* layout = panel_->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

void PanelController::installMonitors() {
    std::weak_ptr<PanelController*> weak = alive_;
    const std::uint64_t mask =
        mouseEventMask(MouseEventType::leftMouseDown) | mouseEventMask(MouseEventType::rightMouseDown);
    globalMonitor_ = mouse_.addGlobalMonitor(mask, [weak, &loop = loop_, &mouse = mouse_](MouseEventType) {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        // Where the click was, not where the pointer went since; read in the desktop's pixels,
        // compared with the windows' frames in Qt's units.
        const QPointF at = (*alive)->space().fromDesktop(mouse.mouseLocation());
        loop.post([weak, at] {
            if (auto alive = weak.lock(); alive && *alive) (*alive)->globalClick(at);
        });
    });
    localMonitor_ = std::make_unique<PanelClickFilter>(weak);
    qApp->installEventFilter(localMonitor_.get());
}

void PanelController::removeMonitors() {
    if (globalMonitor_) mouse_.removeMonitor(*globalMonitor_);
    globalMonitor_.reset();
    if (localMonitor_ && qApp) qApp->removeEventFilter(localMonitor_.get());
    localMonitor_.reset();
}

void PanelController::localClick(QWidget* clickedWindow) {
    if (!isOpen()) return;
    if (clickedWindow == panel_.get()) return;
    // A click on the status button is left to the button's own action, which toggles (and so
    // closes) the panel exactly once.
    std::uintptr_t buttonWindow = 0;
    if (auto button = statusButton_.lock())
        if (auto w = button->window()) buttonWindow = w->token;
    if (reinterpret_cast<std::uintptr_t>(clickedWindow) == buttonWindow) return;
    close();
}

void PanelController::globalClick(QPointF at) {
    if (!isOpen()) return;
    const QPoint point(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
    for (const QWidget* own : QApplication::topLevelWidgets())
        if (own->isVisible() && own->frameGeometry().contains(point)) return;
    if (auto button = statusButton_.lock())
        if (auto w = button->window();
            w && ScreenCoordinates::toQt(w->frame, space().primaryGeometry()).contains(point))
            return;
    close();
    globalCloseAt_ = loop_.now();
}

void PanelController::resizeToContent() {
    if (!isOpen() || !content_) return;
    const QRect old = panel_->geometry();

    // The panel refits by the rules it opened with: the edge by its status button stays, the
    // other follows the content, and the work area's far edge bounds it (content that scrolls
    // fits itself into that). A panel never placed under a button keeps its top edge inside its
    // screen. It moves left when it grows past the right.
    std::optional<QRect> visible;
    if (auto button = statusButton_.lock())
        if (auto w = button->window(); w && w->screenVisibleFrame)
            visible = ScreenCoordinates::toQt(*w->screenVisibleFrame, space().primaryGeometry());
    if (!visible)
        if (const QScreen* screen = panel_->screen()) visible = ScreenWorkAreas::shared().of(*screen);
    const bool bounded = visible && !visible->isEmpty();
    Hang hang = hang_.value_or(Hang{true, old.top(), QWIDGETSIZE_MAX});
    if (!hang_ && bounded) hang.room = std::max(visible->top() + visible->height() - old.top(), 0);
    const Fit fit = fitInto(hang.room, fittingSizeOfContent());
    const QSize fitting = fit.panel;
    QRect target(old.left(), hang.fromTop ? hang.edge : hang.edge - fitting.height(), fitting.width(),
                 fitting.height());
    if (bounded) {
        const int rightLimit = visible->left() + visible->width() - static_cast<int>(Options::margin);
        if (target.left() + target.width() > rightLimit && target.width() > old.width())
            target.moveLeft(
                std::max(visible->left() + static_cast<int>(Options::margin), rightLimit - target.width()));
    }

    if (resizeAnimation_) resizeAnimation_->stop();
    applyContentConstraints(fit);
    if (!options_.animateResize || Motion::instant() || target == old) {
        panel_->setGeometry(target);
        return;
    }
    auto* animation = new QVariantAnimation(panel_.get());
    animation->setStartValue(old);
    animation->setEndValue(target);
    animation->setDuration(resizeMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QWidget* panel = panel_.get();
    QObject::connect(animation, &QVariantAnimation::valueChanged, panel,
                     [panel](const QVariant& value) { panel->setGeometry(value.toRect()); });
    resizeAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace ordalux
