#pragma once

#include <QListWidget>
#include <QString>

#include "ui/kit/FocusRing.h"

class QBoxLayout;
class QPainter;

namespace ordalux {

// A window's sidebar: rows of a symbol and a title, each known by an id, one of them selected.
// The selection is the owner's model's: the user's pick is signalled, and the owner selects
// the row its model then holds (which signals nothing). Two looks:
// - `list`: the desktop's own list. Rows 28 high with 16-pixel symbols in the accent, the
//   selected row behind a rounded fill of the accent (4 in from either side) with its symbol and
//   title on it; 10 of room above the first row, all on the base colour; about 200 wide. One
//   stop for the keyboard, which a click also gives it: the arrows move the selection, and the
//   user may deselect the row (a pick of nothing).
// - `inset`: rows drawn on the owner's background, as tall as a line of body text plus 12, 6
//   in from either side and 2 apart; the selected one behind a rounded fill of the primary
//   colour at 8 % with its symbol in the accent, the others' symbols secondary. Each row acts
//   like a button: a click (press and release on it) or Space picks it, Tab and the arrows go
//   from row to row and on to the next control, and a click puts the keyboard on its row, as in
//   the list look.
//   The sidebar is exactly as tall as its rows.
// Either look draws the focus ring around the keyboard's row while it has the focus.
class Sidebar final : public QListWidget, public focusring::Source {
    Q_OBJECT
  public:
    enum class Look { list, inset };
    // The list look's room above the first row.
    static constexpr int listTopMargin = 10;

    explicit Sidebar(Look look, QWidget* parent = nullptr);

    void addRow(const QString& symbol, const QString& title, const QString& id);
    QString id(int row) const;
    // The row with the id, or -1.
    int rowOf(const QString& id) const;
    // The selected row's id; empty when none is.
    QString selectedID() const;
    // Selects the row with the id (none for an unknown one), without a pick.
    void select(const QString& id);
    // Where a row is drawn and answers the mouse, in the viewport's coordinates.
    QRect rowRect(int row) const;
    QSize sizeHint() const override;
    // Takes the keyboard, on the selected row, when the window's keyboard is in `part`.
    void takeKeyboardFrom(const QWidget* part);
    // The rows draw the ring themselves.
    std::optional<focusring::Outline> focusOutline() const override { return std::nullopt; }

  Q_SIGNALS:
    // The user picked the row with this id; empty when they deselected every row (list look).
    // Once per pick.
    void picked(const QString& id);

  protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int rowAt(const QPoint& position) const;
    int insetRowHeight() const;
    void fitRows();
    void moveKeyboardRow(int row);
    void tintSelection();
    void drawIcons();
    void followSelection();

    Look look_;
    bool selecting_ = false;
    int pressedRow_ = -1;
};

// Shows the pane of the section just selected in the sidebar at the end of `body`, in place of
// `shown` (none at first), which is hidden and deleted later: the change may come from inside
// it. A keyboard in the old pane goes to the sidebar's selected row, as a click on a row of the
// list look puts it there; Qt would hand it on to the window's next control, which the next key
// would change.
void showSectionPane(Sidebar& sidebar, QBoxLayout& body, QWidget* shown, QWidget* next);

// An inset row's content, laid out in `row`: the symbol (16 wide, sized like callout text) and
// the title (body, primary), 8 apart, 10 in from the sides. For controls that sit among the
// rows and look like them.
void paintSidebarLabel(QPainter& painter, const QRect& row, const QString& symbol, const QString& title,
                       const QColor& symbolColor, const QWidget* widget);
// The size such a row needs for the title.
QSize sidebarLabelSize(const QString& title);

}  // namespace ordalux
