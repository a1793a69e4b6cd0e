#include "ui/settings/AddTriggerSheet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/editing/AutomationText.h"
#include "app/editing/CalendarNoticeText.h"
#include "app/editing/Editor.h"
#include "ui/kit/Brand.h"
#include "ui/kit/PaneControls.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"

namespace ordalux {

namespace {

// Chosen segments and days are filled with the accent, so the choice reads in either appearance.
void markChosenWithAccent(QAbstractButton* button) {
    const QColor accent = brand::accent();
    button->setStyleSheet(
        QStringLiteral("QPushButton:checked { background-color: %1; color: %3; border: 1px solid %2; "
                       "border-radius: 3px; padding: 3px 8px; }")
            .arg(accent.name(), accent.darker(115).name(), foregroundColor(Foreground::onAccent).name()));
}

}  // namespace

AddTriggerSheet::AddTriggerSheet(QWidget* window, Editor& editor) : Sheet(window), editor_(editor) {
    const TriggerDraft draft = editor_.newTrigger();
    setWindowTitle(QStringLiteral("New trigger"));
    setSheetWidth(sheetWidth);
    setColumn(16, QMargins(20, 20, 20, 20));
    auto* column = contentLayout();
    column->setSpacing(16);
    column->addWidget(new StyledLabel(QStringLiteral("New trigger"), textFont(TextStyle::headline)));

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(16);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    // When: a two-part segmented picker.
    auto* kinds = new QWidget;
    auto* kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    kindRow->setSpacing(0);
    auto* group = new QButtonGroup(this);
    timeKind_ = new QPushButton(QStringLiteral("Time of day"));
    calendarKind_ = new QPushButton(QStringLiteral("Calendar event"));
    for (auto* b : {timeKind_, calendarKind_}) {
        b->setCheckable(true);
        b->setFocusPolicy(Qt::TabFocus);
        static_cast<QPushButton*>(b)->setAutoDefault(false);
        markChosenWithAccent(b);
        group->addButton(b);
        kindRow->addWidget(b, 1);
    }
    timeKind_->setChecked(true);
    connect(timeKind_, &QAbstractButton::clicked, this, [this] { setKind(0); });
    connect(calendarKind_, &QAbstractButton::clicked, this, [this] { setKind(1); });
    form->addRow(QStringLiteral("When"), kinds);

    // Scene: every scene of every desk, titled with its desk's name.
    // A scene's name may be of any length: the chosen one ends in "…" inside the sheet.
    scenes_ = new ShorteningComboBox;
    // The scenes as the sheet opened: a refresh meanwhile does not shift what an item stands for.
    sceneChoices_ = editor_.triggerScenes();
    for (const TriggerSceneChoice& choice : sceneChoices_)
        scenes_->addItem(QString::fromStdString(choice.title),
                         QString::fromStdString(choice.id.uuidString()));
    sceneID_ = draft.sceneID;
    connect(scenes_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(sceneChoices_.size()))
            sceneID_ = sceneChoices_[static_cast<std::size_t>(index)].id;
        refresh();
    });
    form->addRow(QStringLiteral("Scene"), scenes_);

    // Time of day: the time, the weekdays and their note.
    timeGroup_ = new QWidget;
    auto* timeColumn = new QVBoxLayout(timeGroup_);
    timeColumn->setContentsMargins(0, 0, 0, 0);
    timeColumn->setSpacing(16);
    time_ = new QTimeEdit(QTime(static_cast<int>(draft.hour), static_cast<int>(draft.minute)));
    time_->setDisplayFormat(QStringLiteral("H:mm"));
    time_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // In the form, so its label lines up with the others.
    form->addRow(QStringLiteral("At"), time_);
    form_ = form;
    auto* dayRow = new QHBoxLayout;
    dayRow->setSpacing(6);
    const auto& toggles = weekdayToggles();
    for (std::size_t i = 0; i < toggles.size() && i < std::size(days_); ++i) {
        const std::int64_t weekday = toggles[i].weekday;
        auto* day = new QPushButton(QString::fromStdString(toggles[i].title));
        day->setCheckable(true);
        day->setFocusPolicy(Qt::TabFocus);
        day->setAutoDefault(false);
        day->setFont(textFont(TextStyle::subheadline));
        markChosenWithAccent(day);
        // The draft's days (none in a new one: every day).
        day->setChecked(draft.weekdays.count(weekday) > 0);
        connect(day, &QAbstractButton::toggled, this, [this, weekday](bool on) {
            if (on)
                weekdays_.insert(weekday);
            else
                weekdays_.erase(weekday);
        });
        days_[i] = day;
        dayRow->addWidget(day);
    }
    weekdays_ = draft.weekdays;
    dayRow->addStretch(1);
    timeColumn->addLayout(dayRow);
    timeColumn->addWidget(
        new StyledLabel(QString::fromUtf8(everyDayNote), textFont(TextStyle::caption), Foreground::tertiary));

    // Calendar event: the lead time and its notes.
    calendarGroup_ = new QWidget;
    auto* calendarColumn = new QVBoxLayout(calendarGroup_);
    calendarColumn->setContentsMargins(0, 0, 0, 0);
    calendarColumn->setSpacing(16);
    lead_ = new QSpinBox;
    lead_->setRange(static_cast<int>(TriggerDraft::minLeadMinutes),
                    static_cast<int>(TriggerDraft::maxLeadMinutes));
    lead_->setSingleStep(1);
    lead_->setValue(static_cast<int>(draft.leadMinutes));
    lead_->setPrefix(QString::fromUtf8(leadMinutesPrefix));
    lead_->setSuffix(QString::fromUtf8(leadMinutesSuffix));
    lead_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // In the form's field column, where the time stands in the other kind; its words are its label.
    form->addRow(QString(), lead_);
    auto* fires = new StyledLabel(QString::fromUtf8(calendarTriggerExplanation), textFont(TextStyle::caption),
                                  Foreground::secondary);
    fires->setWrapping(true);
    calendarColumn->addWidget(fires);
    // The pane sets the note of its desktop (none on X11) before the sheet shows.
    promptNote_ = new StyledLabel(QString::fromStdString(calendarPromptNote(true)),
                                  textFont(TextStyle::caption), Foreground::tertiary);
    calendarColumn->addWidget(promptNote_);

    column->addLayout(form);
    column->addWidget(timeGroup_);
    column->addWidget(calendarGroup_);

    // Cancel (Escape) and the confirm button (Return, only while enabled). Confirming stores
    // the trigger before the sheet closes.
    cancel_ = addButton(QStringLiteral("Cancel"), ButtonRole::cancel);
    confirm_ = addButton(QString(), ButtonRole::confirm);
    disconnect(confirm_, &QPushButton::clicked, this, nullptr);
    connect(confirm_, &QPushButton::clicked, this, [this] { add(); });
    setDefaultButton(confirm_);

    // Read once, when the sheet is shown: the confirm title and the note follow this reading.
    calendarAuth_ = editor_.calendarAccess();
    setKind(draft.calendar ? 1 : 0);
}

QAbstractButton* AddTriggerSheet::dayButton(int weekday) const {
    const auto& toggles = weekdayToggles();
    for (std::size_t i = 0; i < toggles.size() && i < std::size(days_); ++i)
        if (toggles[i].weekday == weekday) return days_[i];
    return nullptr;
}

void AddTriggerSheet::setPromptNote(const QString& text) {
    promptNote_->setText(text);
    refresh();
}

void AddTriggerSheet::setKind(int kind) {
    kind_ = kind;
    (kind == 0 ? timeKind_ : calendarKind_)->setChecked(true);
    refresh();
}

void AddTriggerSheet::refresh() {
    timeGroup_->setVisible(kind_ == 0);
    form_->setRowVisible(time_, kind_ == 0);
    form_->setRowVisible(lead_, kind_ != 0);
    calendarGroup_->setVisible(kind_ != 0);
    promptNote_->setVisible(calendarAuth_ == CalendarAuthorization::notDetermined &&
                            !promptNote_->text().isEmpty());
    confirm_->setText(QString::fromStdString(addTriggerConfirmTitle(calendarAuth_, kind_ == 1)));
    confirm_->setEnabled(canConfirm());
    // Exactly as tall as the rows need at the sheet's own width. A wrapping note's least height
    // is measured at a narrower width: taken as the sheet's, it would leave room that the rows
    // share, moving every row down.
    layout()->activate();
    setFixedHeight(layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(sheetWidth)
                                                 : layout()->totalSizeHint().height());
    fitWidth();
}

void AddTriggerSheet::add() {
    if (!sceneID_) return;
    TriggerDraft draft = editor_.newTrigger();
    draft.calendar = kind_ != 0;
    draft.sceneID = sceneID_;
    // An unreadable time keeps the draft's own.
    if (const QTime time = time_->time(); time.isValid()) {
        draft.hour = time.hour();
        draft.minute = time.minute();
    }
    draft.weekdays = weekdays_;
    draft.leadMinutes = lead_->value();
    editor_.addTrigger(draft);
    accept();
}

}  // namespace ordalux
