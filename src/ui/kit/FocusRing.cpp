#include "ui/kit/FocusRing.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "ui/kit/TextStyle.h"

namespace ordalux::focusring {

namespace {

constexpr char ownFocusProperty[] = "ordaluxDrawsOwnFocus";
// Room kept around a control that is scrolled into view.
constexpr int scrollMargin = 16;

// The control the focus stands for: one that takes the focus and hands it to a part of its own
// (the line it edits). A box of buttons also hands it on, to its first button, but takes none
// itself: the button is the control then, not the row.
QWidget* controlFor(QWidget* focus) {
    QWidget* control = focus;
    while (control && !control->isWindow() && control->parentWidget() &&
           control->parentWidget()->focusProxy() == control &&
           control->parentWidget()->focusPolicy() != Qt::NoFocus)
        control = control->parentWidget();
    return control;
}

bool wearsRing(const QWidget* control) {
    if (!control || control->isWindow()) return false;
    // A menu's or a pop-up list's own rows show where the keys are.
    if (control->window()->windowType() == Qt::Popup) return false;
    return !control->property(ownFocusProperty).toBool();
}

QStyleOptionSlider sliderOption(const QSlider& slider) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    option.upsideDown = slider.orientation() == Qt::Horizontal
                            ? slider.invertedAppearance() != (slider.layoutDirection() == Qt::RightToLeft)
                            : !slider.invertedAppearance();
    option.direction = Qt::LeftToRight;  // the side is in upsideDown
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    if (slider.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return option;
}

std::optional<Outline> outlineOf(const QWidget& control) {
    if (const auto* source = dynamic_cast<const Source*>(&control)) return source->focusOutline();
    // A slider's ring goes round its knob, which the keys move.
    if (const auto* slider = qobject_cast<const QSlider*>(&control)) {
        const QStyleOptionSlider option = sliderOption(*slider);
        const QRect knob =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        if (knob.isValid()) return Outline{QRectF(knob), 3};
    }
    return Outline{QRectF(control.rect()), 4};
}

// Whether the area's content scrolls up and down (a page), not only sideways (a strip).
bool scrollsUpAndDown(const QAbstractScrollArea& area) {
    return area.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

// Whether the area is a page that never scrolls sideways (it shows no sideways scroll bar): its
// content stays where it is across, also where a control reaches past its edge. A strip without
// bars scrolls sideways all the same.
bool keepsStillSideways(const QAbstractScrollArea& area) {
    return scrollsUpAndDown(area) && area.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
}

// The widget a control's ring is drawn on: the content of the page that scrolls it up and down
// (so the ring scrolls with it and the page's edge cuts it as it cuts the control), else the
// window. Strips that scroll only sideways in between are collected: they cut the ring at their
// sides only.
QWidget* hostOf(QWidget& control, std::vector<QAbstractScrollArea*>& strips) {
    QWidget* child = &control;
    for (QWidget* w = control.parentWidget(); w; child = w, w = w->parentWidget()) {
        if (w->isWindow()) return w;
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (!area || area->viewport() != w) continue;
        if (scrollsUpAndDown(*area)) return child == &control ? w : child;
        strips.push_back(area);
    }
    return nullptr;
}

// The scroll areas around a widget, the innermost first.
std::vector<QScrollArea*> scrollAreasAround(const QWidget& widget) {
    std::vector<QScrollArea*> areas;
    for (QWidget* w = widget.parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w);
            area && area->widget() && area->widget()->isAncestorOf(&widget))
            areas.push_back(area);
    return areas;
}

// Whether every scroll area around the control shows all of what it draws.
bool shownWhole(const QWidget& control) {
    const auto outline = outlineOf(control);
    const QRect drawn = (outline ? outline->rect : QRectF(control.rect())).toAlignedRect();
    for (const QScrollArea* area : scrollAreasAround(control)) {
        const QRect inView(control.mapTo(area->viewport(), drawn.topLeft()), drawn.size());
        const QRect view = area->viewport()->rect();
        // Only up and down count on a page that does not scroll sideways: nothing would bring more of
        // the control into view across.
        const bool shown = keepsStillSideways(*area)
                               ? inView.top() >= view.top() && inView.bottom() <= view.bottom()
                               : view.contains(inView);
        if (!shown) return false;
    }
    return true;
}

// Whether a layout has given the control and everything around it their places yet.
bool placed(const QWidget& control) {
    for (const QWidget* w = &control; w && !w->isWindow(); w = w->parentWidget())
        if (!w->testAttribute(Qt::WA_Resized) && !w->testAttribute(Qt::WA_Moved)) return false;
    return true;
}

void scrollIntoView(QWidget& control) {
    for (QScrollArea* area : scrollAreasAround(control)) {
        QScrollBar* across = area->horizontalScrollBar();
        const int was = across->value();
        area->ensureWidgetVisible(&control, scrollMargin, scrollMargin);
        if (keepsStillSideways(*area)) across->setValue(was);
    }
}

// Scrolls the control into view in its page: now when a layout has placed it, and once more
// after the layouts pending now have run (the content under a control given the keyboard may
// still grow or shrink), unless the keyboard has left it by then.
void bringIntoView(QWidget& control) {
    if (placed(control)) scrollIntoView(control);
    QTimer::singleShot(0, &control, [c = &control] {
        QWidget* focus = c->window()->focusWidget();
        if (focus && controlFor(focus) == c) scrollIntoView(*c);
    });
}

// Keys that move the focus on or leave, and shortcuts, act on no control.
bool actsOnTheControl(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return false;
        default:
            return true;
    }
}

// The ring itself: a widget of no input over the control's surroundings.
class RingView final : public QWidget {
  public:
    explicit RingView(QWidget* host) : QWidget(host) {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    // The outline and the part of the ring that shows, in this view's coordinates.
    void set(const Outline& outline, const QRect& clip) {
        outline_ = outline;
        clip_ = clip;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setClipRect(clip_);
        paint(painter, outline_, this);
    }

  private:
    Outline outline_;
    QRect clip_;
};

// Follows the application's focus: moves the ring to the control that takes it and keeps it
// there while the control, or anything around it, moves.
class Tracker final : public QObject {
  public:
    Tracker() : QObject(QCoreApplication::instance()) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
        QCoreApplication::instance()->installEventFilter(this);
        follow(QApplication::focusWidget());
    }

    void follow(QWidget* focus) {
        // Qt's style draws a focus frame of its own, in another colour, once the keyboard has
        // moved the focus in a window: the ring is the one mark.
        if (focus) focus->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
        QWidget* control = controlFor(focus);
        control_ = wearsRing(control) ? control : nullptr;
        for (const auto& c : connections_) disconnect(c);
        connections_.clear();
        if (auto* slider = qobject_cast<QSlider*>(control_.data())) {
            connections_.push_back(connect(slider, &QSlider::valueChanged, this, [this] { place(); }));
            connections_.push_back(connect(slider, &QSlider::sliderMoved, this, [this] { place(); }));
            connections_.push_back(connect(slider, &QSlider::rangeChanged, this, [this] { place(); }));
        }
        place();
    }

    void place() {
        watched_.clear();
        const auto hide = [this] {
            if (ring_) ring_->hide();
        };
        if (!control_) return hide();
        if (!control_->isVisible()) {
            // It shows again with the part around it.
            for (QWidget* w = control_; w; w = w->isWindow() ? nullptr : w->parentWidget())
                watched_.push_back(w);
            return hide();
        }
        const auto outline = outlineOf(*control_);
        std::vector<QAbstractScrollArea*> strips;
        QWidget* host = outline ? hostOf(*control_, strips) : nullptr;
        if (!host) return hide();
        for (QWidget* w = control_; w && w != host->parentWidget(); w = w->parentWidget())
            watched_.push_back(w);

        const QRectF inHost = outline->rect.translated(control_->mapTo(host, QPoint(0, 0)));
        const QRect area = inHost.adjusted(-reach, -reach, reach, reach).toAlignedRect();
        QRect clip = area;
        for (const QAbstractScrollArea* strip : strips) {
            const QWidget* view = strip->viewport();
            const QRect shown(view->mapTo(host, QPoint(0, 0)), view->size());
            clip.setLeft(std::max(clip.left(), shown.left()));
            clip.setRight(std::min(clip.right(), shown.right()));
        }
        if (!ring_)
            ring_ = new RingView(host);
        else if (ring_->parentWidget() != host)
            ring_->setParent(host);
        ring_->setGeometry(area);
        ring_->set(Outline{inHost.translated(-area.topLeft()), outline->radius},
                   clip.translated(-area.topLeft()));
        ring_->show();
        ring_->raise();
    }

    const QWidget* ringIn(const QWidget* window) const {
        return ring_ && ring_->isVisible() && ring_->window() == window ? ring_.data() : nullptr;
    }

    void outlineChanged(const QWidget* control) {
        if (control && control == control_) place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
            case QEvent::LayoutDirectionChange:
                if (control_ && watched != ring_ && isWatched(watched)) place();
                break;
            case QEvent::ChildAdded:
                // A part added over the ring's host later would cover it.
                if (ring_ && ring_->isVisible() && watched == ring_->parentWidget() &&
                    static_cast<QChildEvent*>(event)->child() != ring_)
                    ring_->raise();
                break;
            case QEvent::FocusIn: {
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                const bool fromPointer = reason == Qt::MouseFocusReason ||
                                         reason == Qt::ActiveWindowFocusReason ||
                                         reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
                if (fromPointer || watched != QApplication::focusWidget()) break;
                QWidget* control = controlFor(QApplication::focusWidget());
                if (!wearsRing(control)) break;
                // A pane built anew gives the keyboard back before the layouts have placed its new
                // controls: then once they have.
                if (placed(*control))
                    scrollIntoView(*control);
                else
                    QTimer::singleShot(0, control, [control] {
                        if (control->hasFocus()) scrollIntoView(*control);
                    });
                break;
            }
            case QEvent::KeyPress: {
                // A control scrolled out of view (the wheel took the page away) would act unseen:
                // the key only brings it back into view.
                if (watched != QApplication::focusWidget()) break;
                QWidget* control = controlFor(QApplication::focusWidget());
                if (!wearsRing(control) || !actsOnTheControl(*static_cast<QKeyEvent*>(event)) ||
                    shownWhole(*control))
                    break;
                scrollIntoView(*control);
                event->accept();
                return true;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool isWatched(const QObject* object) const {
        return std::any_of(watched_.begin(), watched_.end(),
                           [object](const QPointer<QWidget>& w) { return w == object; });
    }

    QPointer<QWidget> control_;
    QPointer<RingView> ring_;
    // The control and its ancestors up to the ring's host: a move of any of them moves the ring.
    std::vector<QPointer<QWidget>> watched_;
    std::vector<QMetaObject::Connection> connections_;
};

QPointer<Tracker>& tracker() {
    static QPointer<Tracker> instance;
    return instance;
}

}  // namespace

void install() {
    if (!tracker() && QCoreApplication::instance()) tracker() = new Tracker;
}

void outlineChanged(const QWidget* control) {
    if (tracker()) tracker()->outlineChanged(control);
}

void drawsItsOwnFocus(QWidget* view) {
    view->setProperty(ownFocusProperty, true);
    if (tracker() && view->hasFocus()) tracker()->follow(view);
}

QMargins reachPast(const QWidget& control) {
    const auto outline = outlineOf(control);
    if (!outline) return {};
    const QRect ring = outline->rect.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    const QRect own = control.rect();
    return {std::max(0, own.left() - ring.left()), std::max(0, own.top() - ring.top()),
            std::max(0, ring.right() - own.right()), std::max(0, ring.bottom() - own.bottom())};
}

QColor colour(const QWidget* widget) { return foregroundColor(Foreground::accent, widget); }

void paint(QPainter& painter, const Outline& outline, const QWidget* widget) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour(widget), 2));
    // The stroke's middle 2 outside the outline: 1 clear of it, then 2 of ring.
    const QRectF ring = outline.rect.adjusted(-2, -2, 2, 2);
    const qreal radius = outline.radius + 2;
    painter.drawRoundedRect(ring, radius, radius);
    painter.restore();
}

const QWidget* shownRing(const QWidget* window) { return tracker() ? tracker()->ringIn(window) : nullptr; }

void tabBefore(const std::vector<QWidget*>& controls, QWidget* next) {
    if (!next || controls.empty()) return;
    const auto isControl = [&controls](const QWidget* w) {
        return std::find(controls.begin(), controls.end(), w) != controls.end();
    };
    // `next` and what follows it in the window's order (only what takes the focus at all counts).
    std::vector<QWidget*> following;
    for (QWidget* w = next; w != next->window(); w = w->nextInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus && !isControl(w)) following.push_back(w);
        if (w->nextInFocusChain() == next) break;
    }
    for (std::size_t i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
    // They go behind the controls, `next` last: Qt takes the order as a ring, and `next` may come
    // round right after the last control already while the window's start lies between them.
    QWidget* before = controls.back();
    for (std::size_t i = 1; i < following.size(); ++i) {
        QWidget::setTabOrder(before, following[i]);
        before = following[i];
    }
    if (!following.empty()) QWidget::setTabOrder(controls.back(), following.front());
}

void give(QWidget* control, Qt::FocusReason reason) {
    if (!control) return;
    // Shows what the layout would show after this event: a hidden widget takes no focus.
    std::vector<QWidget*> pending;
    for (QWidget* w = control; w && !w->isWindow() && !w->isVisible(); w = w->parentWidget()) {
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;  // hidden on purpose
        pending.push_back(w);
    }
    for (auto w = pending.rbegin(); w != pending.rend(); ++w) (*w)->show();
    control->setFocus(reason);
    // Into view in its page, also while its window is not active (a sheet over it is going): the
    // window tells the focus of its activation then, not that the keyboard went to the control.
    if (QWidget* focus = control->window()->focusWidget()) bringIntoView(*controlFor(focus));
}

void placeAfter(QWidget* first, QWidget* second) {
    if (!first || !second || first == second) return;
    // Qt moves only widgets that take the focus: both do for the move.
    const Qt::FocusPolicy firstPolicy = first->focusPolicy();
    const Qt::FocusPolicy secondPolicy = second->focusPolicy();
    if (firstPolicy == Qt::NoFocus) first->setFocusPolicy(Qt::TabFocus);
    if (secondPolicy == Qt::NoFocus) second->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(first, second);
    first->setFocusPolicy(firstPolicy);
    second->setFocusPolicy(secondPolicy);
}

bool isTabStop(const QWidget* control, const QWidget* part) {
    if (!(control->focusPolicy() & Qt::TabFocus) || !control->isEnabled()) return false;
    for (const QWidget* a = control; a && a != part && !a->isWindow(); a = a->parentWidget())
        if (a->isHidden() && a->testAttribute(Qt::WA_WState_ExplicitShowHide)) return false;
    return true;
}

namespace {

// The part's Tab stops, in the order Tab walks them from the window's start. The part itself
// may stand later in the window's order than some of them (controls made anew put before the
// ones it kept), so the walk does not start from it.
std::vector<QWidget*> tabStops(QWidget* part) {
    std::vector<QWidget*> stops;
    QWidget* window = part->window();
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (part->isAncestorOf(w) && isTabStop(w, part)) stops.push_back(w);
    }
    return stops;
}

// A named control's kind and name: what it is whatever it reads (Edit that became Done). Empty
// for a control without a name.
QString nameOf(const QWidget& w) {
    if (w.objectName().isEmpty()) return {};
    return QString::fromLatin1(w.metaObject()->className()) + u'|' + w.objectName();
}

QString keyOf(const QWidget& w) {
    QString title;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) title = button->text();
    return QString::fromLatin1(w.metaObject()->className()) + u'|' + w.objectName() + u'|' +
           w.accessibleName() + u'|' + title;
}

// The `before`-th stop (counted from 0) that `matches`; null when there are not that many.
template <class Matches>
QWidget* nthStop(const std::vector<QWidget*>& stops, int before, Matches matches) {
    for (QWidget* stop : stops)
        if (matches(*stop) && before-- == 0) return stop;
    return nullptr;
}

// The last stop that `matches`; null when none does.
template <class Matches>
QWidget* lastStop(const std::vector<QWidget*>& stops, Matches matches) {
    const auto found =
        std::find_if(stops.rbegin(), stops.rend(), [&matches](QWidget* w) { return matches(*w); });
    return found == stops.rend() ? nullptr : *found;
}

// The control the keyboard is on in the part: the focus, or, while the focus is in another window
// or nowhere (a sheet over the part's window is up), the control the part's window gives it to
// when it is active again. Null when that is not in the part.
QWidget* keyboardIn(QWidget* part) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != part->window()) focus = part->window()->focusWidget();
    return focus && part->isAncestorOf(focus) ? focus : nullptr;
}

}  // namespace

KeptFocus KeptFocus::of(QWidget* control, QWidget* part) {
    KeptFocus kept;
    if (!part || !control || !part->isAncestorOf(control)) return kept;
    const auto stops = tabStops(part);
    const auto at = std::find(stops.begin(), stops.end(), control);
    kept.kept_ = true;
    kept.key_ = keyOf(*control);
    kept.index_ = static_cast<int>(at - stops.begin());
    kept.sameKeyBefore_ = static_cast<int>(
        std::count_if(stops.begin(), at, [&kept](const QWidget* w) { return keyOf(*w) == kept.key_; }));
    kept.name_ = nameOf(*control);
    kept.sameNameBefore_ = static_cast<int>(
        std::count_if(stops.begin(), at, [&kept](const QWidget* w) { return nameOf(*w) == kept.name_; }));
    return kept;
}

KeptFocus KeptFocus::liftFrom(QWidget* part) {
    QWidget* focus = part ? keyboardIn(part) : nullptr;
    KeptFocus kept = of(focus, part);
    if (focus) focus->clearFocus();
    return kept;
}

void KeptFocus::giveBackIn(QWidget* part) const {
    if (!kept_ || !part) return;
    // Somebody has placed the keyboard in the new part already.
    if (keyboardIn(part)) return;
    give(controlIn(part));
}

QWidget* KeptFocus::controlIn(QWidget* part) const {
    if (!kept_ || !part) return nullptr;
    const auto stops = tabStops(part);
    if (stops.empty()) return nullptr;
    const auto sameKey = [this](const QWidget& w) { return keyOf(w) == key_; };
    const auto sameName = [this](const QWidget& w) { return !name_.isEmpty() && nameOf(w) == name_; };
    if (QWidget* same = nthStop(stops, sameKeyBefore_, sameKey)) return same;
    // Retitled by the key that rebuilt the part: the control of the same kind and name.
    if (QWidget* named = nthStop(stops, sameNameBefore_, sameName)) return named;
    // Gone with its row (the last of a list): the same control of the row before it, not what
    // moved up into its place, a control below the list that the next key would change.
    if (QWidget* before = lastStop(stops, sameKey)) return before;
    if (QWidget* before = lastStop(stops, sameName)) return before;
    return stops[static_cast<std::size_t>(std::min<int>(index_, static_cast<int>(stops.size()) - 1))];
}

}  // namespace ordalux::focusring
