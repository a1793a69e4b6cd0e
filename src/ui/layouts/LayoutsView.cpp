#include "ui/layouts/LayoutsView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/editing/Editor.h"
#include "app/prefs/Prefs.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Sidebar.h"
#include "ui/kit/Strings.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"
#include "ui/layouts/DesksView.h"
#include "ui/layouts/LayoutsContext.h"
#include "ui/layouts/RulesView.h"
#include "ui/layouts/ScenesView.h"

namespace ordalux {

// The sidebar's background: the primary colour at 3 %.
class LayoutsSidebar final : public QWidget {
  public:
    LayoutsSidebar() { setFixedWidth(185); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), primaryAt(0.03, this));
    }
};

// "Settings" at the foot of the sidebar: the gear in the secondary colour and the title.
class LayoutsSettingsButton final : public QAbstractButton, public focusring::Source {
  public:
    LayoutsSettingsButton() {
        setText(QStringLiteral("Settings"));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override { return sidebarLabelSize(text()); }
    std::optional<focusring::Outline> focusOutline() const override {
        return focusring::Outline{QRectF(rect()), 6};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintSidebarLabel(p, rect(), QStringLiteral("gearshape"), text(),
                          foregroundColor(Foreground::secondary, this), this);
    }
};

LayoutsView::LayoutsView(LayoutsPaneContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("layoutsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Tab goes down the sidebar, through the pane and on to the footer's switch, also when the
    // pane is built anew (its controls join the end of the window's order): the footer joins the
    // order first, so that it comes round after the pane's last control, before the sidebar.
    QWidget* footer = makeFooter();
    footer->setParent(this);
    body_ = new QHBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    body_->addWidget(makeSidebar());
    auto* divider = new Divider;
    divider->setFixedWidth(1);
    divider->setMinimumHeight(0);
    divider->setMaximumHeight(QWIDGETSIZE_MAX);
    divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    body_->addWidget(divider);
    column->addLayout(body_, 1);
    column->addWidget(new Divider);
    column->addWidget(footer);
    modelConnection_ = context_.editor.changed.connect([this](EditorField field) {
        if (field == EditorField::layoutsSection) showSection(context_.editor.layoutsSection());
    });
    showSection(context_.editor.layoutsSection());
}

QWidget* LayoutsView::makeSidebar() {
    auto* sidebar = new LayoutsSidebar;
    sidebar->setObjectName(QStringLiteral("layoutsSidebar"));
    auto* stack = new QVBoxLayout(sidebar);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);

    auto* brandRow = new QHBoxLayout;
    brandRow->setContentsMargins(14, 14, 14, 14);
    brandRow->setSpacing(8);
    brandRow->addWidget(new AppIconView(24));
    brandRow->addWidget(new StyledLabel(QStringLiteral("Ordalux"), textFont(TextStyle::body, QFont::Bold)));
    brandRow->addStretch(1);
    stack->addLayout(brandRow);

    QFont headingFont = textFont(TextStyle::caption, QFont::DemiBold);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    auto* heading = new StyledLabel(QStringLiteral("THIS DESK"), headingFont, Foreground::tertiary);
    stack->addWidget(pad(heading, QMargins(16, 0, 16, 4)));

    sidebar_ = new Sidebar(Sidebar::Look::inset);
    sidebar_->setObjectName(QStringLiteral("layoutsSections"));
    for (const auto& section : allLayoutsSections())
        sidebar_->addRow(qs(section.symbol), qs(section.title), qs(section.rawValue));
    Editor* editor = &context_.editor;
    connect(sidebar_, &Sidebar::picked, this, [editor](const QString& id) {
        if (const auto section = layoutsSectionFromRaw(id.toStdString())) editor->setLayoutsSection(*section);
    });
    stack->addWidget(sidebar_);
    stack->addStretch(1);
    stack->addWidget(pad(new Divider, QMargins(12, 0, 12, 0)));
    settings_ = new LayoutsSettingsButton;
    connect(settings_, &QAbstractButton::clicked, this, [editor] { editor->openSettings(); });
    stack->addWidget(pad(settings_, QMargins(6, 6, 6, 6)));
    return sidebar;
}

QWidget* LayoutsView::makeFooter() {
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("layoutsFooter"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(new SymbolView(QStringLiteral("menubar.rectangle"),
                                  QFontMetrics(textFont(TextStyle::subheadline)).height(),
                                  Foreground::secondary));
    // Named as the desktop names its keys: the menu bar and the Dock, or a Linux desktop's system
    // tray and task bar (where the switch keeps the windows out of the task bar and pager).
    const LayoutsFooterText text = layoutsFooterText(context_.editor.keyNameStyle());
    row->addWidget(new StyledLabel(qs(text.home), textFont(TextStyle::callout), Foreground::secondary));
    row->addStretch(1);
    row->addWidget(
        new StyledLabel(qs(text.listedSwitch), textFont(TextStyle::callout), Foreground::secondary));
    dockSwitch_ = new ToggleSwitch;
    dockSwitch_->setAccessibleName(qs(text.listedSwitch));
    dockSwitch_->setChecked(context_.prefs.showDockIcon());
    Prefs* prefs = &context_.prefs;
    connect(dockSwitch_, &QAbstractButton::toggled, this, [prefs](bool on) { prefs->setShowDockIcon(on); });
    row->addWidget(dockSwitch_);
    return footer;
}

void LayoutsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keyboard starts in the sidebar (the first stop in the window's order is the footer's).
    if (!window()->focusWidget()) sidebar_->setFocus(Qt::ActiveWindowFocusReason);
}

void LayoutsView::showSection(LayoutsSection section) {
    sidebar_->select(qs(info(section).rawValue));
    if (pane_ && section == shown_) return;
    shown_ = section;
    QWidget* next = makeLayoutsPane(section, context_);
    showSectionPane(*sidebar_, *body_, pane_, next);
    pane_ = next;
}

QWidget* makeLayoutsPane(LayoutsSection section, LayoutsPaneContext& context) {
    switch (section) {
        case LayoutsSection::desks:
            return new DesksView(context);
        case LayoutsSection::rules:
            return new RulesView(context);
        case LayoutsSection::scenes:
            return new ScenesView(context);
    }
    return new DesksView(context);
}

}  // namespace ordalux
