#pragma once

#include <QWidget>

#include <optional>
#include <vector>

#include "app/prefs/Prefs.h"
#include "core/automation/CalendarAccess.h"
#include "core/base/Signal.h"
#include "core/base/Uuid.h"
#include "ui/kit/RowsByID.h"

class QAbstractButton;
class QSlider;

namespace ordalux {

class AddTriggerSheet;
class SettingsCard;
class StyledLabel;
struct SettingsPaneContext;

// The "Automation" section.
QWidget* makeAutomationPane(SettingsPaneContext& context);

// The "Automation" section: the triggers (switch each on or off, remove after a confirmation,
// add through the add-trigger sheet), the countdown before a triggered scene, and a notice
// while a calendar trigger exists without full calendar access.
class AutomationPane final : public QWidget {
    Q_OBJECT
  public:
    // The calendar privacy page of the system's settings; opened where the desktop has one.
    static constexpr const char* calendarPrivacyURL =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars";

    explicit AutomationPane(SettingsPaneContext& context, QWidget* parent = nullptr);
    ~AutomationPane() override;

    // The permission is read again (the user may have changed it elsewhere).
    void readCalendarAccess();

    struct RowParts {
        StyledLabel* title = nullptr;
        StyledLabel* kind = nullptr;
        QAbstractButton* enabled = nullptr;
        QAbstractButton* remove = nullptr;
    };
    std::optional<RowParts> row(const Uuid& id) const;
    QAbstractButton* addButton() const { return add_; }
    StyledLabel* emptyText() const { return empty_; }
    StyledLabel* footnote() const { return footnote_; }
    QAbstractButton* countdownSwitch() const { return countdown_; }
    QSlider* lengthSlider() const { return slider_; }
    StyledLabel* lengthText() const { return lengthText_; }
    QWidget* lengthRow() const { return lengthRow_; }
    QWidget* calendarCard() const { return calendarCard_; }
    StyledLabel* calendarText() const { return calendarText_; }
    QAbstractButton* calendarButton() const { return calendarButton_; }
    QWidget* openConfirmation() const { return confirmation_; }
    AddTriggerSheet* openSheet() const { return sheet_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    class TriggerRow;
    void redraw();
    void rebuild();
    void setEnabled(const Uuid& id, bool on);
    void requestRemove(const Uuid& id, QWidget* opener);
    // Where the keyboard goes once the trigger `id`, one of `listed` (in their order then), has
    // been removed.
    QWidget* removeStandingFor(const Uuid& id, const std::vector<Uuid>& listed) const;
    void addTapped();
    void calendarButtonTapped();
    bool hasSystemSettings() const;

    SettingsPaneContext& context_;
    SettingsCard* list_;
    StyledLabel* empty_;
    QWidget* emptyDivider_;
    QAbstractButton* add_;
    StyledLabel* footnote_;
    QAbstractButton* countdown_;
    QWidget* lengthDivider_;
    QWidget* lengthRow_;
    QSlider* slider_;
    StyledLabel* lengthText_;
    QWidget* calendarCard_;
    StyledLabel* calendarText_;
    QAbstractButton* calendarButton_;
    std::vector<TriggerRow*> rows_;
    CalendarAuthorization calendarAuth_ = CalendarAuthorization::notDetermined;
    std::optional<Uuid> confirmDelete_;
    QWidget* confirmation_ = nullptr;
    AddTriggerSheet* sheet_ = nullptr;
    RowsByID<Uuid> shownIDs_{this, [this] { rebuild(); }};
    Signal<>::ScopedConnection modelConnection_;
    Signal<PrefKey>::ScopedConnection prefsConnection_;
};

}  // namespace ordalux
