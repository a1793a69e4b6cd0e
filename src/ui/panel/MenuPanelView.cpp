#include "ui/panel/MenuPanelView.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

#include "ui/kit/Brand.h"
#include "ui/kit/Buttons.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Strings.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"
#include "ui/panel/PanelRow.h"
#include "ui/panel/SceneList.h"

namespace ordalux {

namespace {

const Animation noAnimation{QEasingCurve(), 0};

QString hotKeyText(const std::optional<HotKeyCombo>& combo, KeyNameStyle style) {
    return combo ? qs(hotKeyLabel(*combo, style)) : QString();
}

// The height a widget needs at a width, shown or not: its height-for-width when it wraps text.
int fullHeight(const QWidget* widget, int width) {
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

// The height a widget takes at a width: none while hidden.
int heightAt(const QWidget* widget, int width) { return widget->isHidden() ? 0 : fullHeight(widget, width); }

StyledLabel* panelWrappingLabel(const QString& text, TextStyle style, Foreground foreground) {
    auto* label = new StyledLabel(text, textFont(style), foreground);
    label->setWrapping(true);
    return label;
}

QWidget* named(QWidget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

MenuPanelView::MenuPanelView(PanelModel& model, Prefs& prefs, MainLoop& loop, QWidget* parent)
    : QWidget(parent),
      model_(model),
      prefs_(prefs),
      loop_(loop),
      alive_(std::make_shared<MenuPanelView*>(this)) {
    build();
    modelConnection_ = model_.changed.connect([this](PanelField field) { modelChanged(field); });
    prefsConnection_ = prefs_.changed.connect([this](PrefKey key) { prefsChanged(key); });
}

MenuPanelView::~MenuPanelView() = default;

void MenuPanelView::setKeyNameStyle(KeyNameStyle style) {
    if (style == keyNames_) return;
    keyNames_ = style;
    refreshRestoreArea(false);
    refreshScenes();
    refreshStash(false);
}

bool MenuPanelView::reducesMotion() const { return reduceMotion && reduceMotion(); }

void MenuPanelView::dismissing(const std::function<void()>& action) {
    model_.onRequestClose();
    action();
}

// ---- building

void MenuPanelView::build() {
    setFixedWidth(panelWidth);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 10, 0, 10);
    body_->setSpacing(0);
    body_->addWidget(buildHeader());
    body_->addWidget(buildDeskCard());
    body_->addWidget(buildStatusLine());
    body_->addWidget(buildRestoreArea());
    body_->addWidget(buildTipCard());
    body_->addWidget(buildScenesSection());
    body_->addWidget(buildStashRow());
    body_->addWidget(pad(new Divider, QMargins(12, 10, 12, 0)));
    body_->addWidget(buildMenuRows());

    refreshHeader();
    refreshDeskCard();
    refreshStatusLine();
    refreshRestoreArea(false);
    refreshTip(false);
    refreshScenes();
    refreshStash(false);
    statusAction_->setFullText(qs(model_.lastAction()));
    statusAction_->hide();  // it comes with the next last action
    setActionVisible(false, false);
}

QWidget* MenuPanelView::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(named(new AppIconView(22), "appIcon"));
    row->addWidget(
        named(new StyledLabel(QStringLiteral("Ordalux"), textFont(TextStyle::body, QFont::Bold)), "appName"));
    row->addStretch(1);
    enableSwitch_ = new ToggleSwitch;
    enableSwitch_->setObjectName(QStringLiteral("enableSwitch"));
    enableSwitch_->setAccessibleName(QStringLiteral("Enable Ordalux"));
    connect(enableSwitch_, &QAbstractButton::clicked, this, [this](bool on) { prefs_.setEnabled(on); });
    row->addWidget(enableSwitch_);
    return named(pad(header, QMargins(14, 0, 14, 10)), "header");
}

QWidget* MenuPanelView::buildDeskCard() {
    auto* card = new RoundedFill(10, 0.06);
    card->setObjectName(QStringLiteral("deskCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    displaySymbols_ = new QWidget;
    auto* symbols = new QHBoxLayout(displaySymbols_);
    symbols->setContentsMargins(0, 0, 0, 0);
    symbols->setSpacing(4);
    row->addWidget(displaySymbols_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    deskName_ = new StyledLabel(QString(), textFont(TextStyle::body, QFont::DemiBold));
    deskName_->setObjectName(QStringLiteral("deskName"));
    deskName_->setSingleLine(true);
    displayNames_ = new StyledLabel(QString(), textFont(TextStyle::subheadline), Foreground::secondary);
    displayNames_->setObjectName(QStringLiteral("displayNames"));
    displayNames_->setSingleLine(true);
    texts->addWidget(deskName_);
    texts->addWidget(displayNames_);
    row->addLayout(texts, 1);
    return pad(card, QMargins(12, 0, 12, 0));
}

QWidget* MenuPanelView::buildStatusLine() {
    auto* line = new QWidget;
    auto* cell = new QGridLayout(line);
    cell->setContentsMargins(0, 0, 0, 0);
    statusBase_ = panelWrappingLabel(QString(), TextStyle::callout, Foreground::secondary);
    statusBase_->setObjectName(QStringLiteral("statusBase"));
    statusAction_ = panelWrappingLabel(QString(), TextStyle::callout, Foreground::accent);
    statusAction_->setObjectName(QStringLiteral("statusAction"));
    // Both texts share one cell: they are drawn over each other and cross-fade. Each takes the
    // row's whole width (a horizontal alignment would hold a wrapping label to its narrow
    // preferred width) and its height at that width.
    cell->addWidget(statusBase_, 0, 0, Qt::AlignTop);
    cell->addWidget(statusAction_, 0, 0, Qt::AlignTop);
    return named(pad(line, QMargins(14, 10, 14, 0)), "statusLine");
}

QWidget* MenuPanelView::buildRestoreArea() {
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("restoreArea"));
    auto* cell = new QGridLayout(area);
    cell->setContentsMargins(0, 0, 0, 0);

    auto* paused = panelWrappingLabel(
        QStringLiteral(
            "Another copy of Ordalux is running. This one is paused so they don't fight over your windows."),
        TextStyle::subheadline, Foreground::secondary);
    pausedBlock_ = named(pad(paused, QMargins(14, 8, 14, 0)), "pausedMessage");

    auto* button = new ProminentButton(ProminentButton::Size::panel);
    button->setObjectName(QStringLiteral("restoreButton"));
    button->titleLabel()->setObjectName(QStringLiteral("restoreTitle"));
    button->trailingLabel()->setObjectName(QStringLiteral("restoreKeycap"));
    restoreButton_ = button;
    restoreTitle_ = button->titleLabel();
    // "Revert " and a scene's name, of any length, ends in an ellipsis inside the button.
    restoreTitle_->setSingleLine(true);
    restoreKeycap_ = button->trailingLabel();
    connect(button, &QAbstractButton::clicked, this,
            [this] { dismissing([this] { model_.onRestoreNow(); }); });
    restoreBlock_ = named(pad(button, QMargins(12, 8, 12, 0)), "restoreBlock");

    auto* prompt = new QWidget;
    auto* promptStack = new QVBoxLayout(prompt);
    promptStack->setContentsMargins(0, 0, 0, 0);
    promptStack->setSpacing(6);
    promptStack->addWidget(
        panelWrappingLabel(QStringLiteral("Ordalux needs Accessibility permission to move windows."),
                           TextStyle::subheadline, Foreground::secondary));
    auto* grant = new QPushButton(QStringLiteral("Grant permission\u2026"));
    grant->setObjectName(QStringLiteral("grantPermissionButton"));
    grant->setFont(textFont(TextStyle::subheadline));
    grant->setFocusPolicy(Qt::NoFocus);
    connect(grant, &QAbstractButton::clicked, this,
            [this] { dismissing([this] { model_.onGrantPermission(); }); });
    promptStack->addWidget(grant, 0, Qt::AlignLeft);
    permissionBlock_ = named(pad(prompt, QMargins(14, 8, 14, 0)), "permissionPrompt");

    auto* blocked = panelWrappingLabel(
        QStringLiteral(
            "Ordalux has Accessibility permission but macOS is blocking window access. Please report this."),
        TextStyle::subheadline, Foreground::secondary);
    blockedBlock_ = named(pad(blocked, QMargins(14, 8, 14, 0)), "blockedMessage");

    // The blocks share one cell, so one that leaves fades where it was while the next comes in.
    for (QWidget* block : {pausedBlock_, restoreBlock_, permissionBlock_, blockedBlock_})
        cell->addWidget(block, 0, 0, Qt::AlignTop);
    return area;
}

QWidget* MenuPanelView::buildTipCard() {
    auto* card = new RoundedFill(10, 0.06);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    auto* tip = panelWrappingLabel(
        QStringLiteral("Tip: give a scene a hotkey to switch layouts without opening this menu."),
        TextStyle::callout, Foreground::secondary);
    tip->setObjectName(QStringLiteral("tipText"));
    row->addWidget(tip, 1, Qt::AlignTop);
    auto* setOne = new LinkButton(QStringLiteral("Set one"));
    setOne->setObjectName(QStringLiteral("tipSetOne"));
    setOne->setFont(textFont(TextStyle::callout, QFont::DemiBold));
    connect(setOne, &QAbstractButton::clicked, this,
            [this] { dismissing([this] { model_.onOpenSettings(); }); });
    row->addWidget(setOne, 0, Qt::AlignTop);
    auto* dismiss = new SymbolButton(QStringLiteral("xmark"), 9, Foreground::tertiary, QFont::Bold);
    dismiss->setObjectName(QStringLiteral("tipDismiss"));
    dismiss->setAccessibleName(QStringLiteral("Dismiss tip"));
    connect(dismiss, &QAbstractButton::clicked, this, [this] { dismissTip(); });
    row->addWidget(dismiss, 0, Qt::AlignTop);
    tipCard_ = named(pad(card, QMargins(12, 10, 12, 0)), "tipCard");
    return tipCard_;
}

QWidget* MenuPanelView::buildScenesSection() {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("scenesSection"));
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);

    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->addWidget(
        new StyledLabel(QStringLiteral("Scenes"), textFont(TextStyle::callout), Foreground::secondary));
    headingRow->addStretch(1);
    headingRow->addWidget(new StyledLabel(QStringLiteral("Switch any time"), textFont(TextStyle::callout),
                                          Foreground::tertiary));
    stack->addWidget(named(pad(heading, QMargins(14, 12, 14, 4)), "scenesHeading"));

    sceneList_ = new SceneList;
    sceneList_->setObjectName(QStringLiteral("sceneList"));
    sceneList_->onActivate = [this](const Uuid& id) { dismissing([this, id] { model_.onApplyScene(id); }); };
    stack->addWidget(sceneList_);

    auto* save = new PanelRow;
    save->setObjectName(QStringLiteral("saveSceneRow"));
    save->content()->setSpacing(6);
    save->content()->addWidget(
        new SymbolView(QStringLiteral("plus"), 11, Foreground::accent, QFont::DemiBold));
    save->content()->addWidget(new StyledLabel(QStringLiteral("Save current as scene"),
                                               textFont(TextStyle::body, QFont::Medium), Foreground::accent));
    save->content()->addStretch(1);
    connect(save, &QAbstractButton::clicked, this, [this] { dismissing([this] { model_.onSaveScene(); }); });
    stack->addWidget(pad(save, QMargins(6, 0, 6, 0)));
    return section;
}

QWidget* MenuPanelView::buildStashRow() {
    auto* row = new PanelRow;
    row->setObjectName(QStringLiteral("stashRow"));
    row->content()->setSpacing(8);
    stashSymbol_ = new SymbolView(QStringLiteral("tray.and.arrow.down"), 12, Foreground::secondary);
    stashSymbol_->setObjectName(QStringLiteral("stashSymbol"));
    stashTitle_ = new StyledLabel(QString(), textFont(TextStyle::body));
    stashTitle_->setObjectName(QStringLiteral("stashTitle"));
    stashKeycap_ = new KeycapBadge(QString());
    stashKeycap_->setObjectName(QStringLiteral("stashKeycap"));
    row->content()->addWidget(stashSymbol_);
    row->content()->addWidget(stashTitle_);
    row->content()->addStretch(1);
    row->content()->addWidget(stashKeycap_);
    connect(row, &QAbstractButton::clicked, this, [this] { dismissing([this] { model_.onStash(); }); });
    return pad(row, QMargins(6, 6, 6, 0));
}

PanelRow* MenuPanelView::makeMenuRow(const QString& title, const char* objectName) {
    auto* row = new PanelRow;
    row->setObjectName(QLatin1String(objectName));
    auto* label = new StyledLabel(title, textFont(TextStyle::body));
    label->setObjectName(QStringLiteral("menuTitle"));
    row->content()->addWidget(label);
    row->content()->addStretch(1);
    return row;
}

QWidget* MenuPanelView::buildMenuRows() {
    auto* rows = new QWidget;
    auto* stack = new QVBoxLayout(rows);
    stack->setContentsMargins(0, 8, 0, 0);
    stack->setSpacing(2);
    auto add = [&](const QString& title, const char* name, std::function<void()> action) {
        PanelRow* row = makeMenuRow(title, name);
        connect(row, &QAbstractButton::clicked, this, std::move(action));
        stack->addWidget(pad(row, QMargins(6, 0, 6, 0)));
    };
    add(QStringLiteral("Layouts\u2026"), "layoutsRow",
        [this] { dismissing([this] { model_.onOpenLayouts(); }); });
    add(QStringLiteral("Settings\u2026"), "settingsRow",
        [this] { dismissing([this] { model_.onOpenSettings(); }); });
    add(QStringLiteral("Check for Updates\u2026"), "updatesRow",
        [this] { dismissing([this] { onCheckForUpdates(); }); });
    // Quit leaves the panel as it is: the application is going away.
    add(QStringLiteral("Quit Ordalux"), "quitRow", [this] {
        if (onQuit.isSet())
            onQuit();
        else
            QCoreApplication::quit();
    });
    return rows;
}

// ---- refreshing

void MenuPanelView::modelChanged(PanelField field) {
    switch (field) {
        case PanelField::deskName:
        case PanelField::displays:
            refreshDeskCard();
            break;
        case PanelField::windowCount:
        case PanelField::restoreNote:
            refreshStatusLine();
            break;
        case PanelField::lastAction:
            showLastAction(model_.lastAction());
            break;
        case PanelField::hasPermission:
        case PanelField::accessibilityGranted:
        case PanelField::isPaused:
            // The swap of blocks asks for its own refits, as they fade.
            refreshRestoreArea(true);
            return;
        case PanelField::activeSceneName:
            refreshRestoreArea(false);
            break;
        case PanelField::scenes:
            refreshScenes();
            break;
        case PanelField::isStashed:
            refreshStash(true);
            break;
    }
    contentChanged();
}

void MenuPanelView::prefsChanged(PrefKey key) {
    switch (key) {
        case PrefKey::enabled:
            refreshHeader();
            refreshStatusLine();
            refreshRestoreArea(false);
            break;
        case PrefKey::tipDismissed:
            // The panel follows once the card has faded (dismissTip).
            refreshTip(true);
            return;
        case PrefKey::restoreHotKey:
            refreshRestoreArea(false);
            break;
        case PrefKey::stashHotKey:
            refreshStash(false);
            break;
        default:
            return;
    }
    contentChanged();
}

void MenuPanelView::contentChanged() {
    // An open panel refits at once: a list that grew would otherwise push its last rows out
    // of the window, one that shrank leave room below them.
    model_.onContentResize();
}

void MenuPanelView::refreshHeader() { enableSwitch_->setChecked(prefs_.enabled()); }

void MenuPanelView::refreshDeskCard() {
    // One display symbol per display, and one for none.
    auto* symbols = static_cast<QHBoxLayout*>(displaySymbols_->layout());
    const int wanted = std::max<int>(1, static_cast<int>(model_.displays().size()));
    while (symbols->count() > wanted) {
        QLayoutItem* item = symbols->takeAt(symbols->count() - 1);
        delete item->widget();
        delete item;
    }
    while (symbols->count() < wanted) {
        auto* symbol = new SymbolView(QStringLiteral("display"), 18, Foreground::secondary);
        symbol->setObjectName(QStringLiteral("displaySymbol"));
        symbols->addWidget(symbol);
    }
    deskName_->setFullText(qs(model_.deskName()));
    const std::string names = model_.displayNames();
    displayNames_->setFullText(qs(names));
    displayNames_->setVisible(!names.empty());
}

void MenuPanelView::refreshStatusLine() {
    QString base;
    if (!prefs_.enabled())
        base = QStringLiteral("Ordalux is off");
    else if (!model_.restoreNote().empty())
        base = qs(model_.restoreNote());
    else if (model_.windowCount() < 1)
        base = QStringLiteral("No layout saved yet");
    else
        base = QString::number(model_.windowCount()) + QStringLiteral(" windows remembered");
    statusBase_->setFullText(base);
}

void MenuPanelView::refreshRestoreArea(bool animated) {
    QWidget* shown = model_.isPaused()                ? pausedBlock_
                     : model_.hasPermission()         ? restoreBlock_
                     : !model_.accessibilityGranted() ? permissionBlock_
                                                      : blockedBlock_;
    const Animation animation = animated ? Motion::panel(reducesMotion()) : noAnimation;
    QWidget* leaving = shownRestoreBlock_ != shown ? shownRestoreBlock_ : nullptr;
    shownRestoreBlock_ = shown;
    // An open panel follows a swap (the blocks differ in height): at once when the new block
    // needs more room, so it has it as it fades in, and once the old block has gone, so no room
    // stays behind where it was.
    const std::function<void()> refit = [alive = std::weak_ptr<MenuPanelView*>(alive_)] {
        if (auto view = alive.lock()) (*view)->model_.onContentResize();
    };
    const bool grows = leaving && fullHeight(shown, panelWidth) > fullHeight(leaving, panelWidth);
    Motion::setPresent(shown, true, animation);
    if (grows) refit();
    for (QWidget* block : {pausedBlock_, restoreBlock_, permissionBlock_, blockedBlock_})
        if (block != shown)
            Motion::setPresent(block, false, animation, block == leaving ? refit : std::function<void()>());

    restoreButton_->setEnabled(prefs_.enabled());
    const auto& active = model_.activeSceneName();
    static_cast<ProminentButton*>(restoreButton_)
        ->setTitle(active ? QStringLiteral("Revert ") + qs(*active) : QStringLiteral("Restore Now"));
    static_cast<ProminentButton*>(restoreButton_)
        ->setTrailingText(hotKeyText(prefs_.restoreHotKey(), keyNames_));
}

void MenuPanelView::refreshTip(bool animated) {
    Motion::setPresent(tipCard_, !prefs_.tipDismissed(),
                       animated ? Motion::panel(reducesMotion()) : noAnimation);
}

void MenuPanelView::refreshScenes() {
    std::vector<SceneList::Entry> entries;
    entries.reserve(model_.scenes().size());
    for (const auto& scene : model_.scenes())
        entries.push_back({scene.id, qs(scene.name), hotKeyText(scene.hotKey, keyNames_)});
    sceneList_->setEntries(std::move(entries));
    sizeSceneList();
}

int MenuPanelView::sizeSceneList() {
    const int all = sceneList_->contentHeight();
    const int height = std::min(all, sceneListLimit_);
    sceneList_->setFixedHeight(height);
    // An empty list takes no place, and no spacing either.
    sceneList_->setVisible(sceneList_->count() > 0);
    return height;
}

void MenuPanelView::refreshStash(bool animated) {
    const bool stashed = model_.isStashed();
    const QString symbol =
        stashed ? QStringLiteral("tray.and.arrow.up") : QStringLiteral("tray.and.arrow.down");
    if (animated && stashSymbol_->symbol() != symbol) {
        // The new symbol replaces the old one by fading in.
        Motion::fadeTo(stashSymbol_, 0.0, noAnimation);
        Motion::fadeTo(stashSymbol_, 1.0, Motion::panel(reducesMotion()));
    }
    stashSymbol_->setSymbol(symbol);
    stashTitle_->setFullText(stashed ? QStringLiteral("Bring desk back") : QStringLiteral("Stash desk"));
    const auto combo = prefs_.stashHotKey();
    stashKeycap_->setText(hotKeyText(combo, keyNames_));
    stashKeycap_->setVisible(combo.has_value());
}

// ---- the last-action cross-fade and the tip's dismissal

void MenuPanelView::showLastAction(const std::string& text) {
    // The accent layer always shows the model's text, an empty one included.
    statusAction_->setFullText(qs(text));
    if (text.empty()) return;
    const int token = ++actionToken_;
    setActionVisible(true, true);
    loop_.after(lastActionDuration, [alive = std::weak_ptr<MenuPanelView*>(alive_), token] {
        auto view = alive.lock();
        if (!view || (*view)->actionToken_ != token) return;
        (*view)->setActionVisible(false, true);
    });
}

void MenuPanelView::setActionVisible(bool visible, bool animated) {
    actionVisible_ = visible;
    const Animation animation = animated ? Motion::panel(reducesMotion()) : noAnimation;
    Motion::fadeTo(statusBase_, visible ? 0.0 : 1.0, animation);
    // A last action that wrapped onto more lines than the base text leaves with its room: once
    // faded it takes no place, and an open panel refits to what stays.
    Motion::setPresent(statusAction_, visible, animation, [alive = std::weak_ptr<MenuPanelView*>(alive_)] {
        if (auto view = alive.lock()) (*view)->model_.onContentResize();
    });
}

void MenuPanelView::dismissTip() {
    prefs_.setTipDismissed(true);  // stored at once; the change hides the card
    loop_.after(resizeAfterTipDismissal, [alive = std::weak_ptr<MenuPanelView*>(alive_)] {
        if (auto view = alive.lock()) (*view)->model_.onContentResize();
    });
}

// ---- size

QSize MenuPanelView::fittingSize(int maxHeight) {
    // Measured with every scene row first; a panel taller than allowed scrolls them instead.
    sceneListLimit_ = QWIDGETSIZE_MAX;
    sizeSceneList();
    QSize size = naturalSize();
    if (size.height() > maxHeight) {
        const int all = sceneList_->contentHeight();
        const int over = size.height() - maxHeight;
        // Rows give way first. Where even no rows would leave room enough (a very short screen)
        // the panel scrolls as a whole: the list then keeps its rows up to half of the height,
        // so the scenes stay in reach and the panel around them still scrolls under the wheel.
        sceneListLimit_ = over <= all ? all - over : maxHeight / 2;
        const int listHeight = sizeSceneList();
        size.setHeight(size.height() - (all - listHeight));
        // The layouts measured the whole list a moment ago: they measure the list as it is now.
        dropCachedSizes();
    }
    // The window around the view measures it afresh too, before it is next shown.
    updateGeometry();
    return size;
}

void MenuPanelView::dropCachedSizes() const {
    // A changed text reaches the outer layouts only through posted layout requests, one level
    // per turn, and each level caches its children's heights: drop every cached size so the
    // height is that of the content shown now.
    for (QWidget* child : findChildren<QWidget*>()) child->updateGeometry();
    layout()->invalidate();
}

QSize MenuPanelView::naturalSize() const {
    dropCachedSizes();
    QLayout* layout = this->layout();
    int height =
        layout->hasHeightForWidth() ? layout->heightForWidth(panelWidth) : layout->sizeHint().height();
    // A block on its way out still holds its place until its fade ends; the window is sized
    // for the content that stays.
    if (Motion::isLeaving(tipCard_)) height -= heightAt(tipCard_, panelWidth);
    int restoreAll = 0;
    int restoreStaying = 0;
    for (QWidget* block : {pausedBlock_, restoreBlock_, permissionBlock_, blockedBlock_}) {
        const int h = heightAt(block, panelWidth);
        restoreAll = std::max(restoreAll, h);
        if (!Motion::isLeaving(block)) restoreStaying = std::max(restoreStaying, h);
    }
    height -= restoreAll - restoreStaying;
    return {panelWidth, height};
}

}  // namespace ordalux
