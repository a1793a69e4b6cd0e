#include "ui/settings/SettingsView.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/editing/Editor.h"
#include "ui/kit/Sidebar.h"
#include "ui/kit/Strings.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/SettingsContext.h"
#include "ui/settings/SettingsPanes.h"

namespace ordalux {

SettingsView::SettingsView(SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), context_(context), sidebar_(new Sidebar(Sidebar::Look::list)) {
    setObjectName(QStringLiteral("settingsView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sidebar_->setObjectName(QStringLiteral("settingsSidebar"));
    for (const auto& section : allSettingsSections())
        sidebar_->addRow(qs(section.symbol), qs(section.title), qs(section.rawValue));
    layout->addWidget(sidebar_);
    connect(sidebar_, &Sidebar::picked, this, &SettingsView::sidebarPicked);
    modelConnection_ = context_.editor.changed.connect([this](Editor::Field field) {
        if (field == Editor::Field::selectedSection) showSection(context_.editor.selectedSection());
    });
    showSection(context_.editor.selectedSection());
}

// Nothing picked (the user deselected the row): General.
void SettingsView::sidebarPicked(const QString& id) {
    context_.editor.setSelectedSection(
        settingsSectionFromRaw(id.toStdString()).value_or(SettingsSection::general));
}

void SettingsView::showSection(SettingsSection section) {
    sidebar_->select(qs(rawValue(section)));
    if (detail_ && section == shown_) return;
    shown_ = section;

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingsDetail"));
    // Tab goes from the sidebar to the pane's controls, not to the page around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new ScrollContent;
    content->setObjectName(QStringLiteral("settingsDetailContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(panePadding, panePadding, panePadding, panePadding);
    pane_ = makeSettingsPane(section, context_);
    pane_->setMaximumWidth(paneMaxWidth);
    pane_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Up to 640 wide at the leading edge; the rest of a wide column stays empty.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pane_, 1);
    row->addStretch(0);
    column->addLayout(row);
    column->addStretch(1);
    scroll->setWidget(content);

    showSectionPane(*sidebar_, *static_cast<QHBoxLayout*>(layout()), detail_, scroll);
    detail_ = scroll;
}

}  // namespace ordalux
