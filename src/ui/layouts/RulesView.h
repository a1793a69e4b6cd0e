#pragma once

#include <QWidget>

#include <string>

#include "app/layouts/RulesPaneModel.h"
#include "core/base/Signal.h"

class QMenu;
class QToolButton;

namespace ordalux {

class PaneScroll;

struct LayoutsPaneContext;

// The Rules pane: "Add Rule…" offers every application of the saved desk layouts, and each
// application with a rule gets a card with its two switches and "Remove". Every change is
// written to the rule store at once, then the model refreshes and the pane redraws.
class RulesView final : public QWidget {
    Q_OBJECT
  public:
    explicit RulesView(LayoutsPaneContext& context, QWidget* parent = nullptr);

    QToolButton* addButton() const { return add_; }
    QMenu* addMenu() const { return menu_; }

  private:
    void redraw();
    void fillMenu();
    QWidget* makeCard(const AppChoice& app);
    void set(const std::string& bundleID, RulesPaneModel::RuleFlag flag, bool value);

    LayoutsPaneContext& context_;
    PaneScroll* scroll_;
    QToolButton* add_ = nullptr;
    QMenu* menu_ = nullptr;
    Signal<>::ScopedConnection modelConnection_;
};

}  // namespace ordalux
