#pragma once

#include <QWidget>

#include "app/editing/WindowSections.h"
#include "core/base/Signal.h"

class QScrollArea;

namespace ordalux {

class Sidebar;
struct SettingsPaneContext;

// The Settings window's content: the sidebar of the six sections (the list look) and, beside
// it, the selected section's pane in a scroll area (24 of padding, at most 640 wide, at the
// leading edge). The selection is the model's: the sidebar writes it and follows it. Every
// change of section builds a new scroll area with a new pane, so a pane starts at the top with
// fresh view state; the old one is deleted later, since the change may come from inside it.
// Its window asks for its least size where the screen has room for it.
class SettingsView final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int leastWidth = 800;
    static constexpr int leastHeight = 540;
    static constexpr int paneMaxWidth = 640;
    static constexpr int panePadding = 24;

    explicit SettingsView(SettingsPaneContext& context, QWidget* parent = nullptr);

    Sidebar* sidebar() const { return sidebar_; }
    QScrollArea* detail() const { return detail_; }
    // The pane shown now.
    QWidget* pane() const { return pane_; }
    SettingsSection shownSection() const { return shown_; }

  private:
    void showSection(SettingsSection section);
    void sidebarPicked(const QString& id);

    SettingsPaneContext& context_;
    Sidebar* sidebar_;
    QScrollArea* detail_ = nullptr;
    QWidget* pane_ = nullptr;
    SettingsSection shown_ = SettingsSection::general;
    Signal<EditorField>::ScopedConnection modelConnection_;
};

}  // namespace ordalux
