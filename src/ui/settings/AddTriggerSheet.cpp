#include "ui/settings/AddTriggerSheet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/editing/Editor.h"
#include "core/automation/TriggerRecord.h"
#include "ui/kit/Brand.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"

namespace ordalux {

namespace {

// Monday first, Sunday last.
constexpr int weekdayOrder[7] = {2, 3, 4, 5, 6, 7, 1};

QString dayName(int weekday) {
    const auto& names = TriggerKind::dayNames();
    auto found = names.find(weekday);
    return found == names.end() ? QStringLiteral("?") : QString::fromStdString(found->second);
}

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
    setFixedWidth(sheetWidth);
    layout()->setContentsMargins(20, 20, 20, 20);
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
    scenes_ = new QComboBox;
    for (const SceneRecord& scene : editor_.scenes()) {
        const QString title = QString::fromStdString(scene.name) + QStringLiteral(" — ") +
                              QString::fromStdString(editor_.deskName(scene.configID));
        scenes_->addItem(title, QString::fromStdString(scene.id.uuidString()));
    }
    sceneID_ = draft.sceneID;
    connect(scenes_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(editor_.scenes().size()))
            sceneID_ = editor_.scenes()[static_cast<std::size_t>(index)].id;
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
    for (int i = 0; i < 7; ++i) {
        const int weekday = weekdayOrder[i];
        auto* day = new QPushButton(dayName(weekday));
        day->setCheckable(true);
        day->setAutoDefault(false);
        day->setFont(textFont(TextStyle::subheadline));
        markChosenWithAccent(day);
        connect(day, &QAbstractButton::toggled, this, [this, weekday](bool on) {
            if (on)
                weekdays_.insert(weekday);
            else
                weekdays_.erase(weekday);
        });
        days_[i] = day;
        dayRow->addWidget(day);
    }
    dayRow->addStretch(1);
    timeColumn->addLayout(dayRow);
    timeColumn->addWidget(new StyledLabel(QStringLiteral("No days selected means every day."),
                                          textFont(TextStyle::caption), Foreground::tertiary));

    // Calendar event: the lead time and its notes.
    calendarGroup_ = new QWidget;
    auto* calendarColumn = new QVBoxLayout(calendarGroup_);
    calendarColumn->setContentsMargins(0, 0, 0, 0);
    calendarColumn->setSpacing(16);
    lead_ = new QSpinBox;
    lead_->setRange(1, 30);
    lead_->setSingleStep(1);
    lead_->setValue(static_cast<int>(draft.leadMinutes));
    lead_->setPrefix(QStringLiteral("Apply "));
    lead_->setSuffix(QStringLiteral(" min before the meeting"));
    calendarColumn->addWidget(lead_, 0, Qt::AlignLeft);
    auto* fires =
        new StyledLabel(QStringLiteral("Fires when a calendar event with a video link is about to start."),
                        textFont(TextStyle::caption), Foreground::secondary);
    fires->setWrapping(true);
    calendarColumn->addWidget(fires);
    promptNote_ = new StyledLabel(QStringLiteral("macOS will ask for calendar access next."),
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
    setKind(0);
}

QAbstractButton* AddTriggerSheet::dayButton(int weekday) const {
    for (int i = 0; i < 7; ++i)
        if (weekdayOrder[i] == weekday) return days_[i];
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
    calendarGroup_->setVisible(kind_ != 0);
    promptNote_->setVisible(calendarAuth_ == CalendarAuthorization::notDetermined &&
                            !promptNote_->text().isEmpty());
    confirm_->setText(QString::fromStdString(addTriggerConfirmTitle(calendarAuth_, kind_ == 1)));
    confirm_->setEnabled(canConfirm());
    adjustSize();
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
