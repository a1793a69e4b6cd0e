#include "ui/settings/SettingsView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/editing/Editor.h"
#include "ui/kit/Strings.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"
#include "ui/settings/SettingsContext.h"
#include "ui/settings/SettingsPanes.h"

namespace ordalux {

namespace {

bool isPaletteChange(const QEvent* event) {
    return event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
}

}  // namespace

SettingsSidebar::SettingsSidebar(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("settingsSidebar"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinimumWidth(180);
    setMaximumWidth(220);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setIconSize(QSize(16, 16));
    setSpacing(2);
    setFont(textFont(TextStyle::body));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room above the first row, under the title bar, in the list's own colour.
    setViewportMargins(0, topMargin, 0, 0);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    for (const auto& section : allSettingsSections()) {
        auto* item = new QListWidgetItem(qs(section.title), this);
        item->setData(Qt::UserRole, qs(section.rawValue));
        item->setSizeHint(QSize(0, 28));
    }
    tintSelection();
    drawIcons();
}

QSize SettingsSidebar::sizeHint() const { return {200, QListWidget::sizeHint().height()}; }

bool SettingsSidebar::event(QEvent* event) {
    if (isPaletteChange(event)) {
        tintSelection();
        drawIcons();
    }
    return QListWidget::event(event);
}

// The selected row wears the program's accent, like every other control of the window, in
// either palette. Setting an equal palette sends no change, so this cannot recurse.
void SettingsSidebar::tintSelection() {
    QPalette tinted = palette();
    const QColor accent = foregroundColor(Foreground::accent, this);
    const QColor onAccent = foregroundColor(Foreground::onAccent, this);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        tinted.setColor(group, QPalette::Highlight, accent);
        tinted.setColor(group, QPalette::HighlightedText, onAccent);
    }
    if (tinted != palette()) setPalette(tinted);
}

void SettingsSidebar::drawIcons() {
    const auto& all = allSettingsSections();
    for (int row = 0; row < count() && row < static_cast<int>(all.size()); ++row)
        item(row)->setIcon(symbolIcon(qs(all[static_cast<std::size_t>(row)].symbol), 16,
                                      foregroundColor(Foreground::accent, this),
                                      palette().color(QPalette::HighlightedText)));
}

SettingsView::SettingsView(SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), context_(context), sidebar_(new SettingsSidebar) {
    setObjectName(QStringLiteral("settingsView"));
    setMinimumSize(800, 540);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sidebar_);
    connect(sidebar_, &QListWidget::itemSelectionChanged, this, &SettingsView::sidebarChanged);
    modelConnection_ = context_.editor.changed.connect([this](Editor::Field field) {
        if (field == Editor::Field::selectedSection) showSection(context_.editor.selectedSection());
    });
    showSection(context_.editor.selectedSection());
}

void SettingsView::sidebarChanged() {
    if (syncing_) return;
    const auto selected = sidebar_->selectedItems();
    // Nothing selected (the user deselected the row): General.
    auto section = SettingsSection::general;
    if (!selected.isEmpty())
        section = settingsSectionFromRaw(selected.front()->data(Qt::UserRole).toString().toStdString())
                      .value_or(SettingsSection::general);
    context_.editor.setSelectedSection(section);
}

void SettingsView::showSection(SettingsSection section) {
    syncing_ = true;
    const int sidebarRow = static_cast<int>(section);
    if (sidebar_->currentRow() != sidebarRow || sidebar_->selectedItems().isEmpty())
        sidebar_->setCurrentRow(sidebarRow);
    syncing_ = false;
    if (detail_ && section == shown_) return;
    shown_ = section;

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingsDetail"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget;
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

    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    if (detail_) {
        layout->removeWidget(detail_);
        detail_->hide();
        detail_->deleteLater();
    }
    detail_ = scroll;
    layout->addWidget(detail_, 1);
}

}  // namespace ordalux
