#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "ui/kit/FocusRing.h"
#include "ui/kit/RowsInView.h"

class QMargins;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace ordalux {

class FittingScroll;

// A window-modal sheet over one of the program's windows: its content above a row of buttons
// at the trailing end. Escape cancels it; Return presses the default button, and only while
// that button is enabled. Buttons never become default by focus. On a screen too short for it
// the sheet keeps inside the work area: its content scrolls above the buttons.
//
// Sheets report the user's choice through handlers and never write a store themselves. A
// handler runs after the sheet has closed, queued on the main loop (so it may present the next
// sheet), and the sheet deletes itself later: nothing is deleted from inside its own event.
// Once the handler has run, and what it queued, the keyboard goes back to the part of the
// window the sheet served (`returnFocusTo`).
class Sheet : public QDialog {
    Q_OBJECT
  public:
    enum class ButtonRole { cancel, confirm, destructive };

    explicit Sheet(QWidget* window);

    QVBoxLayout* contentLayout() const { return content_; }
    // The content's rows and the button row `spacing` apart, inside `margins`.
    void setColumn(int spacing, const QMargins& margins);
    // A fixed width; a sheet whose content scrolls up and down is wider by the scroll bar, so it
    // never scrolls sideways too.
    void setSheetWidth(int width);
    // Adds a button to the row; a confirm or destructive button closes the sheet as accepted,
    // a cancel button as rejected.
    QPushButton* addButton(const QString& title, ButtonRole role);
    void setDefaultButton(QPushButton* button);
    QPushButton* defaultButton() const { return default_; }

    // Run once after the sheet closed, accepted or not (Escape and the window's close count as not).
    std::function<void()> onAccepted;
    std::function<void()> onCancelled;

    // Shows it window-modal; returns at once.
    void present();

    // Where the keyboard goes when the sheet has closed: back where it was in `part` (the pane the
    // sheet serves) when the sheet opened, else to `opener`, the control that opened it. When the
    // handler took that control away (it rebuilt the part), to the control `standIn` names then,
    // else to the one of the part that stands where it stood. A control of a long list's row
    // stands for the row's entry: the keyboard goes back to that entry's control, or to the one
    // standing for it once the entry went (RowsInView), never to the row handed on to another
    // entry meanwhile. It never goes outside `part`. A sheet the handler presents over the same
    // window takes this over, unless it has its own.
    void returnFocusTo(QWidget* opener, QWidget* part, std::function<QWidget*()> standIn = {});

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The width again, once the content or its room changed.
    void fitWidth();

  private:
    struct FocusReturn {
        QPointer<QWidget> control;
        QPointer<QWidget> part;
        std::function<QWidget*()> standIn;
        focusring::KeptFocus place;              // the control's place among the part's Tab stops
        std::optional<RowsInView::Place> entry;  // the entry it stands for, in a list's row
        void giveBack() const;
    };

    void finishedWith(int result);
    // The room on the screen of the window it is over, less the button row's.
    QSize contentRoom() const;

    std::shared_ptr<const FocusReturn> focusReturn_;

    QVBoxLayout* column_;
    QVBoxLayout* content_;
    QHBoxLayout* buttons_;
    FittingScroll* scroll_;
    int width_ = 0;
    QPushButton* default_ = nullptr;
};

// Asks for a confirmation: the title in headline, the message, "Cancel" and a destructive
// button named `action` (no default button: Return does nothing). Shown at once; the handlers
// run after it closed.
Sheet* confirmDestructive(QWidget* window, const QString& title, const QString& message,
                          const QString& action, std::function<void()> onConfirm,
                          std::function<void()> onCancel = {});

}  // namespace ordalux
