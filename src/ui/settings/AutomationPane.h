#pragma once

#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>

#include "app/prefs/Prefs.h"
#include "core/automation/CalendarAccess.h"
#include "core/base/Signal.h"
#include "core/base/Uuid.h"

class QAbstractButton;
class QSlider;

namespace ordalux {

class AddTriggerSheet;
class RowsInView;
class SettingsCard;
class StyledLabel;
struct SettingsPaneContext;

// The "Automation" section.
QWidget* makeAutomationPane(SettingsPaneContext& context);

// The "Automation" section: the triggers (switch each on or off, remove after a confirmation,
// add through the add-trigger sheet), the countdown before a triggered scene, and a notice
// while a calendar trigger exists without full calendar access. Only the triggers' rows the window
// shows exist; they are handed on to the triggers that scroll in.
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
    // The parts of a trigger's row; none when the trigger has no row now (it is out of view).
    std::optional<RowParts> row(const Uuid& id) const;
    // The list of the triggers' rows.
    RowsInView* list() const { return rows_; }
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
    bool event(QEvent* event) override;

  private:
    class TriggerRow;
    TriggerRow* makeRow();
    void fill(TriggerRow& row, std::size_t index, const Uuid& id);
    // Takes the height every trigger's row has.
    void measure();
    void redraw();
    void setEnabled(const Uuid& id, bool on);
    void requestRemove(const Uuid& id, QWidget* opener);
    void addTapped();
    void calendarButtonTapped();
    bool hasSystemSettings() const;

    SettingsPaneContext& context_;
    SettingsCard* list_;
    RowsInView* rows_;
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
    // A row never shown (a window of its own) that gives the rows' height.
    std::unique_ptr<TriggerRow> sample_;
    int rowHeight_ = 0;
    CalendarAuthorization calendarAuth_ = CalendarAuthorization::notDetermined;
    std::optional<Uuid> confirmDelete_;
    QWidget* confirmation_ = nullptr;
    AddTriggerSheet* sheet_ = nullptr;
    Signal<>::ScopedConnection modelConnection_;
    Signal<PrefKey>::ScopedConnection prefsConnection_;
};

}  // namespace ordalux
