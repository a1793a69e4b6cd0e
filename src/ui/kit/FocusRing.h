#pragma once

#include <QColor>
#include <QMargins>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class QWidget;

namespace ordalux::focusring {

// The keyboard focus, shown. The control that holds the keyboard focus in the active window
// wears a ring in the accent colour, 2 wide and 1 clear of what the control draws, in either
// appearance; whatever holds the focus shows it, so Space never acts on something unseen.
//
// Buttons of every kind (links, switches, chips, dots, symbols, push buttons) take the focus from
// the keyboard only (Qt::TabFocus, as Qt's tool buttons do): a click acts and leaves the focus
// where it was, and no ring comes up under the pointer. Fields, lists, sidebars, pop-up menus and
// the slider also take it from a click, since the keys act on them next, and show it then too.

// How far outside a control's outline its ring reaches.
constexpr int reach = 3;

// Where a control's ring goes, in the control's coordinates: the outline of what it draws.
struct Outline {
    QRectF rect;
    qreal radius = 0;
};

// A control that says where its ring goes: a part of it (a list's current row), a shape other
// than its rectangle, or none while it draws the focus itself.
class Source {
  public:
    virtual std::optional<Outline> focusOutline() const = 0;

  protected:
    ~Source() = default;
};

// Shows the keyboard focus in every window of the program from now on: the ring, a control
// that takes the focus from the keyboard scrolled into view, and a key for a control scrolled
// out of view only scrolling it back in. Once per application; later calls change nothing.
void install();

// The control's outline changed while it keeps the focus (its current row moved, it grew).
void outlineChanged(const QWidget* control);

// The view shows its keyboard focus its own way, or shows none (a page that takes the arrow
// keys), and wears no ring.
void drawsItsOwnFocus(QWidget* view);

// How far the control's ring reaches past its rectangle on each side (none where it stays
// inside): the room a row that cuts at its sides (a strip) keeps beside the control at its end.
QMargins reachPast(const QWidget& control);

// The ring around an outline, in the painter's coordinates: for views that draw it themselves.
void paint(QPainter& painter, const Outline& outline, const QWidget* widget);

// The ring's colour for the widget in the appearance it is drawn in.
QColor colour(const QWidget* widget);

// The window's ring, shown now (for tests and views that ask): null when none is.
const QWidget* shownRing(const QWidget* window);

// Puts the controls, in their order, just before `next` in the window's Tab order, and what
// followed `next` after it as before: controls made after those below them (rows added to a list)
// otherwise come after them, at the order's end.
void tabBefore(const std::vector<QWidget*>& controls, QWidget* next);

// Gives the control the focus, also when it was made a moment ago and is not shown yet (a
// layout shows what it is given only after the event that made it), and scrolls it into view in
// every page around it, also while its window is not the active one.
void give(QWidget* control, Qt::FocusReason reason = Qt::OtherFocusReason);

// Whether Tab reaches the control inside `part` (or its window, without one): it takes the focus,
// is enabled, and nothing between them was hidden on purpose.
bool isTabStop(const QWidget* control, const QWidget* part = nullptr);

// Puts `second` right after `first` in the window's Tab order, also when either takes no focus
// now (a control of a row whose one Tab stop is another), which Qt's own setTabOrder leaves
// where it is.
void placeAfter(QWidget* first, QWidget* second);

// The keyboard's place in a part of a window that is built anew (a pane that redraws at every
// refresh): the control with the focus, known by its kind, name and title (the n-th of them in
// the part), else by its kind and name alone (retitled: "Edit" that became "Done"), else, gone
// with its row (the last of a list), by the same control of the row before it, else by its place
// among the part's Tab stops in the order Tab walks them. Lifting it takes the focus off the part,
// so it does not wander through the window while the old part goes; giving it back hands it to
// the control of the new part that stands for the old one. A key that rebuilds the part (Space
// on a switch) so leaves the keyboard where it was. While another window has the focus (a sheet
// over this one), the keyboard's place is the control the window gives it back to when it is
// active again.
class KeptFocus {
  public:
    // Nothing is kept when the focus is not in the part.
    static KeptFocus liftFrom(QWidget* part);
    // The control's place in the part, which keeps the focus where it is; nothing when the
    // control is not in the part.
    static KeptFocus of(QWidget* control, QWidget* part);
    void giveBackIn(QWidget* part) const;
    // The control of the part that stands for the one kept; null when nothing was kept or the
    // part has no Tab stop.
    QWidget* controlIn(QWidget* part) const;

  private:
    bool kept_ = false;
    QString key_;
    int sameKeyBefore_ = 0;   // how many stops before it have its key
    QString name_;            // its kind and name; empty without a name
    int sameNameBefore_ = 0;  // how many stops before it have its name
    int index_ = 0;           // its place among the stops
};

}  // namespace ordalux::focusring
