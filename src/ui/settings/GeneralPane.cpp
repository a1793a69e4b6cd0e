#include "ui/settings/GeneralPane.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/editing/DeskFacts.h"
#include "app/editing/Editor.h"
#include "app/editing/GeneralText.h"
#include "app/layouts/DesksPaneModel.h"
#include "app/updates/UpdaterCenter.h"
#include "ui/kit/PaneParts.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

namespace {

// A row of a state mark and a text, 8 apart, centred vertically.
QWidget* markRow(const QString& symbol, const QColor* color, Foreground foreground, const QString& text,
                 TextStyle style, Foreground textForeground) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* mark = new SymbolView(symbol, 14, foreground);
    if (color) mark->setColor(*color);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    auto* label = wrappingLabel(text, style, textForeground);
    layout->addWidget(label, 1, Qt::AlignVCenter);
    return row;
}

}  // namespace

GeneralPane::GeneralPane(SettingsPaneContext& context) : context_(context) {
    auto& prefs = context_.environment.prefs;
    Prefs* p = &prefs;
    // The desktop's parts are named as its keys are.
    const KeyNameStyle names = context_.editor.keyNameStyle();
    add(new PaneTitle(QStringLiteral("General")));

    std::vector<QWidget*> main{
        boundRow(
            QStringLiteral("Enable Ordalux"), std::nullopt, [p] { return p->enabled(); },
            [p](bool on) { p->setEnabled(on); }),
        boundRow(
            QStringLiteral("Launch at login"), std::nullopt, [p] { return p->launchAtLogin(); },
            [p](bool on) { p->setLaunchAtLogin(on); }),
        boundRow(
            QStringLiteral("Restore automatically when displays change"), std::nullopt,
            [p] { return p->restoreAutomatically(); }, [p](bool on) { p->setRestoreAutomatically(on); }),
    };
    // Only where the build has a feed to check; elsewhere the switch would do nothing.
    auto* updater = context_.environment.updateFeed && context_.environment.updater
                        ? context_.environment.updater()
                        : nullptr;
    if (updater) {
        main.push_back(boundRow(
            QStringLiteral("Check for updates automatically"), std::nullopt,
            [updater] { return updater->automaticallyChecksForUpdates(); },
            [updater](bool on) { updater->setAutomaticallyChecksForUpdates(on); }));
        updaterConnection_ = updater->changed.connect([this] { syncSwitches(); });
    }
    main.push_back(boundRow(
        QStringLiteral("Place newly opened apps where they belong"),
        QStringLiteral("When an app launches, its windows go to where they usually live on "
                       "this desk."),
        [p] { return p->placeNewApps(); }, [p](bool on) { p->setPlaceNewApps(on); }));
    addCard(main);

    addHeading(QStringLiteral("Restoring"));
    addCard({
        boundRow(
            QStringLiteral("Also restore window sizes"), std::nullopt, [p] { return p->alsoRestoreSizes(); },
            [p](bool on) { p->setAlsoRestoreSizes(on); }),
        boundRow(
            QStringLiteral("Glide windows into place"), QString::fromStdString(glideSubtitle(names)),
            [p] { return p->animateRestores(); }, [p](bool on) { p->setAnimateRestores(on); }),
    });

    // Only where the desktop has a Mission Control setting to read.
    if (context_.environment.missionControl) {
        missionControlHeading_ = new GroupHeading(QStringLiteral("Mission Control"));
        missionControlHeading_->setObjectName(QStringLiteral("groupHeading"));
        add(pad(missionControlHeading_, QMargins(0, 6, 0, 0)));
        beforeMissionControl_ = bound_.back().toggle;
        missionControlCard_ = new SettingsCard;
        missionControlCard_->setObjectName(QStringLiteral("missionControlCard"));
        missionControlCard_->contentLayout()->setContentsMargins(14, 14, 14, 14);
        add(missionControlCard_);
    }

    // Only where the build has a relay to send to; elsewhere the switch would do nothing.
    if (context_.environment.analyticsRelay) {
        addHeading(QStringLiteral("Privacy"));
        addCard({boundRow(
            QStringLiteral("Share anonymous usage analytics"),
            QStringLiteral("Helps improve Ordalux. No personal data or window contents are ever collected."),
            [p] { return p->analyticsEnabled(); }, [p](bool on) { p->setAnalyticsEnabled(on); })});
    }

    // Only where scenes can send applications to Desktops; elsewhere the switch would do nothing.
    if (context_.environment.desktopMoves) {
        addHeading(QStringLiteral("Experimental"));
        addCard({boundRow(
            QStringLiteral("Move apps between Desktops"),
            QString::fromUtf8("Scenes can send each app to a Desktop. Early: your displays flip through "
                              "their Desktops for a few seconds while it works, and all of an app\u2019s "
                              "windows move together."),
            [p] { return p->experimentalDesktops(); }, [p](bool on) { p->setExperimentalDesktops(on); })});
    }

    bannerSlot_ = new QWidget;
    bannerSlot_->setObjectName(QStringLiteral("accessibilityBannerSlot"));
    auto* slotLayout = new QVBoxLayout(bannerSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    add(bannerSlot_);

    auto* note = wrappingLabel(QString::fromStdString(DesksPaneModel::captureNote(names)), TextStyle::callout,
                               Foreground::secondary);
    note->setObjectName(QStringLiteral("generalNote"));
    add(pad(note, QMargins(0, 4, 0, 0)));

    redrawConditionalParts();
    prefsConnection_ = prefs.changed.connect([this](PrefKey) {
        syncSwitches();
        redrawConditionalParts();
    });
    modelConnection_ = context_.editor.refreshed.connect([this] { redrawConditionalParts(); });
}

QWidget* GeneralPane::boundRow(const QString& title, std::optional<QString> subtitle,
                               std::function<bool()> read, std::function<void(bool)> write) {
    auto* row = switchRow(title, std::move(subtitle), read(), std::move(write));
    bound_.push_back({rowSwitch(row), std::move(read)});
    return row;
}

void GeneralPane::syncSwitches() {
    // The switch shows what the preference holds now, also when that is not what was asked.
    for (const auto& b : bound_) {
        const bool value = b.read();
        if (b.toggle->isChecked() == value) continue;
        QSignalBlocker quiet(b.toggle);
        b.toggle->setChecked(value);
    }
}

void GeneralPane::redrawConditionalParts() {
    if (auto* check = context_.environment.missionControl) showMissionControl(separateSpacesEnabled(*check));
    auto state = BannerState::none;
    if (auto* permission = context_.environment.permission) {
        const auto access = accessibilityState(*permission);
        if (access == AccessibilityState::notGranted)
            state = BannerState::needsGrant;
        else if (access == AccessibilityState::notWorking)
            state = BannerState::notWorking;
    }
    showBanner(state);
}

void GeneralPane::showMissionControl(std::optional<bool> separate) {
    const auto state = !separate   ? MissionControlState::unknown
                       : *separate ? MissionControlState::separate
                                   : MissionControlState::spanning;
    if (state == missionControl_ && missionControlContent_) return;
    missionControl_ = state;
    if (missionControlContent_) {
        missionControlContent_->hide();
        missionControlContent_->deleteLater();
    }
    const MissionControlText text = missionControlText(separate);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("missionControlRow"));
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    if (state == MissionControlState::separate) {
        const QColor green = confirmationGreen();
        stack->addWidget(markRow(QStringLiteral("checkmark.circle.fill"), &green, Foreground::primary,
                                 QString::fromStdString(text.headline), TextStyle::callout,
                                 Foreground::secondary));
    } else {
        const QColor yellow = warningYellow();
        const bool spanning = state == MissionControlState::spanning;
        const QString headline = QString::fromStdString(text.headline);
        stack->addWidget(spanning
                             ? markRow(QStringLiteral("exclamationmark.triangle.fill"), &yellow,
                                       Foreground::primary, headline, TextStyle::body, Foreground::primary)
                             : markRow(QStringLiteral("info.circle"), nullptr, Foreground::secondary,
                                       headline, TextStyle::body, Foreground::primary));
        stack->addWidget(wrappingLabel(QString::fromStdString(text.advice), TextStyle::subheadline,
                                       Foreground::secondary));
        auto* open = smallPushButton(QStringLiteral("Open Mission Control settings"));
        open->setObjectName(QStringLiteral("openMissionControl"));
        const MissionControlCheck* check = context_.environment.missionControl;
        connect(open, &QPushButton::clicked, this, [check] { openMissionControlSettings(*check); });
        stack->addWidget(open, 0, Qt::AlignLeft);
    }
    missionControlContent_ = content;
    missionControlCard_->addWidget(content);
    // Made after the cards below it: Tab still reaches its button where it stands.
    if (auto* open = content->findChild<QPushButton*>(QStringLiteral("openMissionControl")))
        QWidget::setTabOrder(beforeMissionControl_, open);
}

void GeneralPane::showBanner(BannerState state) {
    if (hasBannerState_ && state == banner_) return;
    hasBannerState_ = true;
    banner_ = state;
    if (bannerContent_) {
        bannerContent_->hide();
        bannerContent_->deleteLater();
        bannerContent_ = nullptr;
    }
    bannerSlot_->setVisible(state != BannerState::none);
    if (state == BannerState::none) return;
    auto* card = new SettingsCard;
    card->setObjectName(QStringLiteral("accessibilityBanner"));
    card->contentLayout()->setContentsMargins(12, 12, 12, 12);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* mark = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 14, Foreground::primary);
    mark->setColor(warningYellow());
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    const auto message = accessibilityBannerText(
        state == BannerState::needsGrant ? AccessibilityState::notGranted : AccessibilityState::notWorking);
    layout->addWidget(wrappingLabel(QString::fromStdString(message.value_or("")), TextStyle::callout), 1,
                      Qt::AlignVCenter);
    if (state == BannerState::needsGrant) {
        auto* grant = smallPushButton(QString::fromUtf8("Grant\u2026"));
        grant->setObjectName(QStringLiteral("grantAccessibility"));
        auto begin = context_.environment.grantPermission;
        connect(grant, &QPushButton::clicked, this, [begin] {
            if (begin) begin();
        });
        layout->addWidget(grant, 0, Qt::AlignVCenter);
    }
    card->addWidget(row);
    bannerContent_ = card;
    bannerSlot_->layout()->addWidget(card);
}

QWidget* makeGeneralPane(SettingsPaneContext& context) { return new GeneralPane(context); }

}  // namespace ordalux
