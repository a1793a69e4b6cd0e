#pragma once

#include <functional>
#include <vector>

#include "app/prefs/Prefs.h"
#include "core/base/Signal.h"
#include "ui/kit/SettingsForm.h"

class QPushButton;

namespace ordalux {

struct SettingsPaneContext;
class ToggleSwitch;

// The "General" section: the program-wide switches (the Desktop moves' only where there are
// Desktops, automatic update checks and analytics only in a build with a feed and a relay), the
// Mission Control check (hidden where the desktop has none), the Accessibility banner while
// the permission is missing or not working, and a closing note. Each switch writes its preference (or the
// updater's setting) and follows it: a change made elsewhere (the panel's master switch, a login item the
// system refused) shows at once. The conditional parts are chosen again whenever the preferences, the updater
// or the model publish a change.
class GeneralPane final : public SettingsPaneStack {
    Q_OBJECT
  public:
    explicit GeneralPane(SettingsPaneContext& context);

    // Which Mission Control and banner contents are shown now (for the window's tests).
    enum class MissionControlState { hidden, separate, spanning, unknown };
    enum class BannerState { none, needsGrant, notWorking };
    MissionControlState missionControlState() const { return missionControl_; }
    BannerState bannerState() const { return banner_; }

  private:
    struct Bound {
        ToggleSwitch* toggle;
        std::function<bool()> read;
    };
    QWidget* boundRow(const QString& title, std::optional<QString> subtitle, std::function<bool()> read,
                      std::function<void(bool)> write);
    void syncSwitches();
    void redrawConditionalParts();
    void showMissionControl(std::optional<bool> separate);
    void showBanner(BannerState state);

    SettingsPaneContext& context_;
    std::vector<Bound> bound_;
    QWidget* missionControlHeading_ = nullptr;
    SettingsCard* missionControlCard_ = nullptr;
    // The switch above the Mission Control card: Tab goes from it to the card's button.
    QWidget* beforeMissionControl_ = nullptr;
    QWidget* missionControlContent_ = nullptr;
    QWidget* bannerSlot_ = nullptr;
    QWidget* bannerContent_ = nullptr;
    MissionControlState missionControl_ = MissionControlState::hidden;
    BannerState banner_ = BannerState::none;
    bool hasBannerState_ = false;
    Signal<PrefKey>::ScopedConnection prefsConnection_;
    Signal<>::ScopedConnection updaterConnection_;
    Signal<>::ScopedConnection modelConnection_;
};

QWidget* makeGeneralPane(SettingsPaneContext& context);

}  // namespace ordalux
