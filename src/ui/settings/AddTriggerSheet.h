#pragma once

#include <optional>
#include <set>
#include <vector>

#include "app/editing/AutomationText.h"
#include "core/automation/CalendarAccess.h"
#include "core/base/Uuid.h"
#include "ui/kit/Sheets.h"

class QAbstractButton;
class QComboBox;
class QFormLayout;
class QSpinBox;
class QTimeEdit;

namespace ordalux {

class Editor;
class StyledLabel;

// The "New trigger" sheet: when (a time of day on chosen weekdays, or minutes before a video
// meeting) and which saved scene. Confirming stores one enabled trigger and runs the trigger
// edit chain; for a calendar trigger while the user was never asked, the calendar permission
// is asked for after the add. Cancelling stores nothing. Every showing starts afresh.
class AddTriggerSheet final : public Sheet {
    Q_OBJECT
  public:
    static constexpr int sheetWidth = 420;

    AddTriggerSheet(QWidget* window, Editor& editor);

    // Stores the trigger (when a scene is chosen) and closes the sheet.
    void add();
    bool canConfirm() const { return sceneID_.has_value(); }

    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    QComboBox* scenePicker() const { return scenes_; }
    QAbstractButton* kindButton(int kind) const { return kind == 0 ? timeKind_ : calendarKind_; }
    QTimeEdit* timePicker() const { return time_; }
    // The weekday toggle of a weekday number (1 Sunday … 7 Saturday).
    QAbstractButton* dayButton(int weekday) const;
    QSpinBox* leadStepper() const { return lead_; }
    StyledLabel* promptNote() const { return promptNote_; }
    // The note shown while calendar access was never asked for; empty: none at all.
    void setPromptNote(const QString& text);

  private:
    void setKind(int kind);
    void refresh();

    Editor& editor_;
    std::vector<TriggerSceneChoice> sceneChoices_;
    int kind_ = 0;
    std::optional<Uuid> sceneID_;
    std::set<std::int64_t> weekdays_;
    CalendarAuthorization calendarAuth_ = CalendarAuthorization::notDetermined;

    QAbstractButton* timeKind_;
    QAbstractButton* calendarKind_;
    QComboBox* scenes_;
    QFormLayout* form_;
    QWidget* timeGroup_;
    QTimeEdit* time_;
    QAbstractButton* days_[7] = {};
    QWidget* calendarGroup_;
    QSpinBox* lead_;
    StyledLabel* promptNote_;
    QPushButton* cancel_;
    QPushButton* confirm_;
};

}  // namespace ordalux
