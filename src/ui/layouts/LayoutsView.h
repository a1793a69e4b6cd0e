#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <vector>

#include "app/editing/SettingsSection.h"
#include "core/base/Signal.h"

class QHBoxLayout;

namespace ordalux {

struct LayoutsPaneContext;
class ToggleSwitch;

// A sidebar row: the section's symbol (accent when selected), its title, and a rounded fill
// behind the selected one.
class LayoutsSidebarRow final : public QAbstractButton {
    Q_OBJECT
  public:
    LayoutsSidebarRow(LayoutsSection section, QWidget* parent = nullptr);
    LayoutsSection section() const { return section_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    LayoutsSection section_;
    bool selected_ = false;
};

// The Layouts window's content: the sidebar (brand, "THIS DESK", the sections, "Settings"), the
// selected section's pane, and the footer with the panel reminder and the taskbar switch. The
// selection is the model's; every change of section builds the pane anew (so an open rename
// field or confirmation is dropped), and the old pane is deleted later, since the change may
// come from inside it.
class LayoutsView final : public QWidget {
    Q_OBJECT
  public:
    explicit LayoutsView(LayoutsPaneContext& context, QWidget* parent = nullptr);

    QWidget* pane() const { return pane_; }
    LayoutsSection shownSection() const { return shown_; }
    const std::vector<LayoutsSidebarRow*>& sidebarRows() const { return rows_; }
    QAbstractButton* settingsButton() const { return settings_; }
    ToggleSwitch* dockSwitch() const { return dockSwitch_; }

  private:
    QWidget* makeSidebar();
    QWidget* makeFooter();
    void showSection(LayoutsSection section);

    LayoutsPaneContext& context_;
    std::vector<LayoutsSidebarRow*> rows_;
    QAbstractButton* settings_ = nullptr;
    ToggleSwitch* dockSwitch_ = nullptr;
    QHBoxLayout* body_ = nullptr;
    QWidget* pane_ = nullptr;
    LayoutsSection shown_ = LayoutsSection::desks;
    Signal<SettingsModelField>::ScopedConnection modelConnection_;
};

// The pane shown for a section.
QWidget* makeLayoutsPane(LayoutsSection section, LayoutsPaneContext& context);

}  // namespace ordalux
