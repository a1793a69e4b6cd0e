#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "app/editing/WindowSections.h"
#include "core/base/Signal.h"

class QHBoxLayout;

namespace ordalux {

struct LayoutsPaneContext;
class Sidebar;
class ToggleSwitch;

// The Layouts window's content: the sidebar (brand, "THIS DESK", the sections, "Settings"), the
// selected section's pane, and the footer with the panel reminder and the taskbar switch. The
// selection is the model's; every change of section builds the pane anew (so an open rename
// field or confirmation is dropped), and the old pane is deleted later, since the change may
// come from inside it. Its window asks for its least size where the screen has room for it.
class LayoutsView final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int leastWidth = 900;
    static constexpr int leastHeight = 640;

    explicit LayoutsView(LayoutsPaneContext& context, QWidget* parent = nullptr);

    QWidget* pane() const { return pane_; }
    LayoutsSection shownSection() const { return shown_; }
    // The rows of the sections (the inset look).
    Sidebar* sidebar() const { return sidebar_; }
    QAbstractButton* settingsButton() const { return settings_; }
    ToggleSwitch* dockSwitch() const { return dockSwitch_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* makeSidebar();
    QWidget* makeFooter();
    void showSection(LayoutsSection section);

    LayoutsPaneContext& context_;
    Sidebar* sidebar_ = nullptr;
    QAbstractButton* settings_ = nullptr;
    ToggleSwitch* dockSwitch_ = nullptr;
    QHBoxLayout* body_ = nullptr;
    QWidget* pane_ = nullptr;
    LayoutsSection shown_ = LayoutsSection::desks;
    Signal<EditorField>::ScopedConnection modelConnection_;
};

// The pane shown for a section.
QWidget* makeLayoutsPane(LayoutsSection section, LayoutsPaneContext& context);

}  // namespace ordalux
