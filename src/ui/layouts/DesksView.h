#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

#include "core/base/Signal.h"

namespace ordalux {

class PaneScroll;

struct LayoutsPaneContext;
class Sheet;

// The inline desk-name field: Return commits, Escape closes it without storing.
class DeskNameField final : public QLineEdit {
    Q_OBJECT
  public:
    std::function<void()> onEscape;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The Desks pane: the current desk (its displays, name, miniature, window count, application
// chips, Apply / Rename… / Forget…) and every other desk with its own Forget…. It redraws from
// the model at every refresh; the rename field and the confirmation live as long as the pane.
class DesksView final : public QWidget {
    Q_OBJECT
  public:
    explicit DesksView(LayoutsPaneContext& context, QWidget* parent = nullptr);

    // The confirmation for the current desk while it shows, else null.
    Sheet* forgetConfirmation() const;
    DeskNameField* renameField() const { return field_; }

  private:
    void redraw();
    QWidget* makeCurrentDeskCard();
    QWidget* makeOtherDesks();
    void beginRename();
    void commitRename();
    void endRename();
    void askToForgetCurrent(QWidget* opener);
    void forget(const std::string& configID);

    LayoutsPaneContext& context_;
    PaneScroll* scroll_;
    bool renaming_ = false;
    // The keyboard was in the name field as it closed: it goes back to Rename….
    bool backToRename_ = false;
    QString newName_;
    QPointer<DeskNameField> field_;
    QPointer<Sheet> confirmation_;
    Signal<>::ScopedConnection modelConnection_;
};

}  // namespace ordalux
