#include "ui/layouts/RulesView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/editing/Editor.h"
#include "ui/kit/Brand.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"
#include "ui/layouts/AppIcons.h"
#include "ui/layouts/LayoutsContext.h"

namespace ordalux {

RulesView::RulesView(LayoutsPaneContext& context, QWidget* parent)
    : QWidget(parent), context_(context), scroll_(new PaneScroll(this)) {
    setObjectName(QStringLiteral("rulesPane"));

    // The add menu outlives the redraws: the refresh after one of its items runs while it closes.
    add_ = new QToolButton;
    add_->setObjectName(QStringLiteral("addRuleButton"));
    add_->setText(QStringLiteral("Add Rule…"));
    add_->setFont(textFont(TextStyle::callout, QFont::Medium));
    add_->setAutoRaise(true);
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    add_->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; } "
                                       "QToolButton::menu-indicator { image: none; }")
                            .arg(brand::accent().name()));
    menu_ = new QMenu(add_);
    add_->setMenu(menu_);
    // Filled as it opens, so it lists the layouts of the last refresh and is never rebuilt
    // from inside one of its own items.
    connect(menu_, &QMenu::aboutToShow, this, &RulesView::fillMenu);
    fillMenu();
    modelConnection_ = context_.editor.refreshed.connect([this] { redraw(); });
    redraw();
}

void RulesView::fillMenu() {
    menu_->clear();
    for (const AppChoice& app : RulesPaneModel::knownApps(context_.editor.layouts())) {
        QMenu* submenu = menu_->addMenu(QString::fromStdString(app.name));
        for (const auto& titles : RulesPaneModel::flagTitles)
            submenu->addAction(QString::fromUtf8(titles.menuTitle), this,
                               [this, id = app.bundleID, flag = titles.flag] { set(id, flag, true); });
    }
}

void RulesView::redraw() {
    const auto kept = focusring::KeptFocus::liftFrom(scroll_->widget());
    QVBoxLayout* stack = scroll_->freshContent();
    add_->setParent(nullptr);  // it outlives the old content
    stack->addWidget(new PaneTitle(QStringLiteral("Rules"), add_));
    add_->show();

    Editor& editor = context_.editor;
    const auto withRules =
        RulesPaneModel::appsWithRules(RulesPaneModel::knownApps(editor.layouts()),
                                      [&editor](const std::string& id) { return editor.rule(id); });
    if (withRules.empty()) {
        auto* card = new SettingsCard;
        card->setObjectName(QStringLiteral("rulesEmpty"));
        auto* text = new StyledLabel(QString::fromUtf8(RulesPaneModel::emptyText),
                                     textFont(TextStyle::callout), Foreground::secondary);
        text->setWrapping(true);
        text->setAlignment(Qt::AlignCenter);
        card->addWidget(pad(text, QMargins(20, 20, 20, 20)));
        stack->addWidget(card);
    }
    for (const AppChoice& app : withRules) stack->addWidget(makeCard(app));
    stack->addStretch(1);
    kept.giveBackIn(scroll_->widget());
}

QWidget* RulesView::makeCard(const AppChoice& app) {
    const AppRule rule = context_.editor.rule(app.bundleID);
    auto* card = new SettingsCard;
    card->setObjectName(QStringLiteral("ruleCard"));
    card->setProperty("bundleID", QString::fromStdString(app.bundleID));
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* icon = new QLabel;
    icon->setPixmap(applicationIcon(context_.applications, app.bundleID).pixmap(24, 24));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name =
        new StyledLabel(QString::fromStdString(app.name), textFont(TextStyle::body, QFont::DemiBold));
    name->setTextFormat(Qt::PlainText);
    texts->addWidget(name);
    auto* status = new StyledLabel(QString::fromStdString(RulesPaneModel::statusLine(rule)),
                                   textFont(TextStyle::subheadline), Foreground::secondary);
    status->setObjectName(QStringLiteral("ruleStatus"));
    // The texts take the row's free room and wrap only where the row is short of it: a line that
    // held its width would make the page wider than its view, which has no sideways scroll bar.
    name->setWrapping(true);
    status->setWrapping(true);
    texts->addWidget(status);
    row->addLayout(texts, 1);
    for (const auto& titles : RulesPaneModel::flagTitles) {
        // The switch's visible label before it, as a labelled switch reads.
        auto* label =
            new StyledLabel(QString::fromUtf8(titles.switchTitle), textFont(TextStyle::subheadline));
        auto* toggle = new ToggleSwitch;
        toggle->setAccessibleName(label->text());
        // The store, not the snapshot, is what the switch shows.
        toggle->setChecked(RulesPaneModel::hasFlag(rule, titles.flag));
        connect(toggle, &QAbstractButton::toggled, this,
                [this, id = app.bundleID, which = titles.flag](bool on) { set(id, which, on); });
        auto* pair = new QHBoxLayout;
        pair->setSpacing(6);
        pair->addWidget(label);
        pair->addWidget(toggle);
        row->addLayout(pair);
    }
    auto* remove = new LinkButton(QStringLiteral("Remove"), LinkButton::Role::destructive);
    connect(remove, &QAbstractButton::clicked, this, [this, id = app.bundleID] {
        context_.editor.setRule(AppRule{id, false, false});
    });
    row->addWidget(remove);
    card->addWidget(body);
    return card;
}

void RulesView::set(const std::string& bundleID, RulesPaneModel::RuleFlag flag, bool value) {
    context_.editor.setRule(RulesPaneModel::withFlag(context_.editor.rule(bundleID), flag, value));
}

}  // namespace ordalux
