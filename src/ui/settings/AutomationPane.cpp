#include "ui/settings/AutomationPane.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/editing/AutomationText.h"
#include "app/editing/CalendarNoticeText.h"
#include "app/editing/ConfirmationText.h"
#include "app/editing/Editor.h"
#include "core/async/MainLoop.h"
#include "core/automation/TriggerAnnouncement.h"
#include "core/automation/TriggerRecord.h"
#include "platform/UrlOpener.h"
#include "ui/kit/Brand.h"
#include "ui/kit/PaneControls.h"
#include "ui/kit/RowsInView.h"
#include "ui/kit/SettingsForm.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/AddTriggerSheet.h"
#include "ui/settings/SettingsContext.h"

namespace ordalux {

namespace {

// The slider runs in hundredths of a second, so a drag reports values between the marks.
constexpr int sliderScale = 100;

constexpr const char* lengthSliderName = "countdownLength";

// What assistive technologies hear of the length slider: its value in seconds, as the pane shows
// it ("10 seconds"), not the hundredths it counts in.
class LengthSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit LengthSliderAccessible(QSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return QString::fromStdString(countdownLengthDescription(seconds()));
        return QAccessibleWidget::text(kind);
    }
    QVariant currentValue() const override { return QVariant::fromValue<qlonglong>(seconds()); }
    // Snapped and stored as a value the slider reports.
    void setCurrentValue(const QVariant& value) override { slider()->setValue(value.toInt() * sliderScale); }
    QVariant maximumValue() const override { return CountdownMarks::values.back(); }
    QVariant minimumValue() const override { return CountdownMarks::values.front(); }
    QVariant minimumStepSize() const override { return 0; }

  private:
    QSlider* slider() const { return static_cast<QSlider*>(object()); }
    std::int64_t seconds() const { return slider()->value() / sliderScale; }
};

QAccessibleInterface* lengthSliderAccessible(const QString&, QObject* object) {
    auto* slider = qobject_cast<QSlider*>(object);
    if (slider && slider->objectName() == QLatin1String(lengthSliderName))
        return new LengthSliderAccessible(slider);
    return nullptr;
}

// The next mark above (`up`) or below the stored length, or the last mark that way; a length
// off the marks has its neighbours on either side.
int neighbouringMark(std::int64_t seconds, bool up) {
    if (up) {
        for (int mark : CountdownMarks::values)
            if (mark > seconds) return mark;
        return CountdownMarks::values.back();
    }
    for (auto it = CountdownMarks::values.rbegin(); it != CountdownMarks::values.rend(); ++it)
        if (*it < seconds) return *it;
    return CountdownMarks::values.front();
}

// The countdown length's slider. A press held on the track steps from mark to mark toward the
// pointer and stops at the mark nearest it, as Qt's held track stops under the pointer; the
// repeat runs on the program's clock. Its knob is light with a dark ring, so it stands out from
// the card and from either side of the track in both appearances.
class LengthSlider final : public QSlider {
  public:
    // Qt's own pace for a held track: the first repeat after half a second, then every 50 ms.
    static constexpr Duration firstRepeat = seconds(0.5);
    static constexpr Duration repeatInterval = seconds(0.05);

    explicit LengthSlider(MainLoop& loop) : QSlider(Qt::Horizontal), loop_(loop) {}
    ~LengthSlider() override { stopRepeat(); }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const auto button = static_cast<int>(event->button());
        const bool pages =
            (button & style()->styleHint(QStyle::SH_Slider_PageSetButtons, &option, this)) == button &&
            (button & style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons, &option, this)) != button;
        if (!pages || event->buttons() != event->button() || minimum() == maximum() ||
            style()->hitTestComplexControl(QStyle::CC_Slider, &option, event->position().toPoint(), this) !=
                QStyle::SC_SliderGroove) {
            QSlider::mousePressEvent(event);
            return;
        }
        event->accept();
        stopRepeat();
        held_ = true;
        pointerValue_ = valueUnder(event->position().toPoint(), option);
        if (pointerValue_ == value()) return;
        action_ = pointerValue_ > value() ? SliderPageStepAdd : SliderPageStepSub;
        // A click moves one mark; held, the next ones follow.
        triggerAction(action_);
        repeat_ = loop_.after(firstRepeat, [this] { repeat(); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!held_) {
            QSlider::mouseReleaseEvent(event);
            return;
        }
        event->accept();
        stopRepeat();
    }
    void hideEvent(QHideEvent* event) override {
        stopRepeat();
        QSlider::hideEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The track, drawn here rather than by the style, whose empty track all but vanishes
        // on the card: the empty part stands out from the card at 3:1 in either appearance, and
        // the part up to the knob is in the accent, as the window's other controls.
        constexpr qreal track = 4;
        const QRectF whole(groove.x(), groove.center().y() + 0.5 - track / 2, groove.width(), track);
        painter.setBrush(primaryAt(0.5, this));
        painter.drawRoundedRect(whole, track / 2, track / 2);
        QRectF filled = whole;
        // From the start of the range, which is on the right from right to left.
        if (option.upsideDown)
            filled.setLeft(handle.center().x() + 0.5);
        else
            filled.setRight(handle.center().x() + 0.5);
        painter.setBrush(brand::accent());
        painter.drawRoundedRect(filled, track / 2, track / 2);
        const bool dark = currentAppearance() == Appearance::dark;
        const int side = std::min(handle.width(), handle.height()) - 1;
        // The ring's line runs through the middle of the edge pixels, so they carry its colour.
        const QRectF knob(handle.x() + (handle.width() - side) / 2 + 0.5,
                          handle.y() + (handle.height() - side) / 2 + 0.5, side - 1, side - 1);
        painter.setPen(QPen(dark ? QColor(18, 18, 18) : QColor(88, 88, 88), 1));
        painter.setBrush(dark ? QColor(218, 218, 218) : QColor(255, 255, 255));
        painter.drawEllipse(knob);
    }

  private:
    // The value whose knob would be centred under the point.
    int valueUnder(QPoint point, const QStyleOptionSlider& option) const {
        const QRect groove =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const int span = groove.width() - handle.width();
        const int x = point.x() - (handle.center().x() - handle.x()) - groove.x();
        return QStyle::sliderValueFromPosition(minimum(), maximum(), x, span, option.upsideDown);
    }
    void repeat() {
        // The knob stops at the mark nearest the pointer.
        const int stop = CountdownMarks::snap(static_cast<double>(pointerValue_) / sliderScale) * sliderScale;
        if (action_ == SliderPageStepAdd ? value() >= stop : value() <= stop) return;
        triggerAction(action_);
        repeat_ = loop_.after(repeatInterval, [this] { repeat(); });
    }
    void stopRepeat() {
        repeat_.cancel();
        held_ = false;
        action_ = SliderNoAction;
    }

    MainLoop& loop_;
    TimerHandle repeat_;
    bool held_ = false;
    int pointerValue_ = 0;
    SliderAction action_ = SliderNoAction;
};

// The calendar notice's mark: a calendar sheet with an exclamation badge at its lower
// trailing corner, in yellow.
class CalendarWarningMark final : public QWidget {
  public:
    explicit CalendarWarningMark(int side) { setFixedSize(side, side); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor yellow(0xF2, 0xB8, 0x0C);
        const qreal s = width();
        const qreal line = std::max<qreal>(1.2, s / 12);
        // The sheet, with its header band and the two rings on top.
        const QRectF sheet(line / 2 + 0.5, s * 0.14, s * 0.74, s * 0.7);
        painter.setPen(QPen(yellow, line));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(sheet, s * 0.12, s * 0.12);
        painter.drawLine(QPointF(sheet.left(), sheet.top() + s * 0.2),
                         QPointF(sheet.right(), sheet.top() + s * 0.2));
        painter.drawLine(QPointF(sheet.left() + s * 0.2, s * 0.06), QPointF(sheet.left() + s * 0.2, s * 0.2));
        painter.drawLine(QPointF(sheet.right() - s * 0.2, s * 0.06),
                         QPointF(sheet.right() - s * 0.2, s * 0.2));
        // The badge, cut out of the sheet by the window's colour around it.
        const QRectF badge(s * 0.48, s * 0.48, s * 0.52, s * 0.52);
        painter.setPen(QPen(palette().color(QPalette::Window), line));
        painter.setBrush(yellow);
        painter.drawEllipse(badge);
        painter.setPen(QPen(QColor(255, 255, 255), line, Qt::SolidLine, Qt::RoundCap));
        const qreal cx = badge.center().x();
        painter.drawLine(QPointF(cx, badge.top() + badge.height() * 0.22),
                         QPointF(cx, badge.top() + badge.height() * 0.56));
        painter.drawPoint(QPointF(cx, badge.top() + badge.height() * 0.76));
    }
};

}  // namespace

// One trigger: its scene's name over its description, the enable switch and Remove; the card's
// inset divider under it (the last one stands before "Add trigger"). Which trigger it shows is
// given when it is filled.
class AutomationPane::TriggerRow final : public QWidget {
  public:
    TriggerRow() {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto* body = new QWidget;
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(14, 10, 14, 10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        title = new StyledLabel(QString(), textFont(TextStyle::body, QFont::Medium));
        // Its scene's name, of any length: it ends in "…" before the switch.
        title->setSingleLine(true);
        kind = new StyledLabel(QString(), textFont(TextStyle::subheadline), Foreground::secondary);
        texts->addWidget(title);
        texts->addWidget(kind);
        row->addLayout(texts, 1);
        enabled = new ToggleSwitch;
        enabled->setAccessibleName(QStringLiteral("Trigger enabled"));
        remove = new LinkButton(QStringLiteral("Remove"), LinkButton::Role::destructive);
        row->addWidget(enabled, 0, Qt::AlignVCenter);
        row->addWidget(remove, 0, Qt::AlignVCenter);
        outer->addWidget(body);
        outer->addWidget(cardInset(new Divider));
    }

    Uuid id;
    StyledLabel* title;
    StyledLabel* kind;
    QAbstractButton* enabled;
    QAbstractButton* remove;
};

QWidget* makeAutomationPane(SettingsPaneContext& context) { return new AutomationPane(context); }

AutomationPane::AutomationPane(SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* stack = new SettingsPaneStack;
    outer->addWidget(stack);
    Prefs& prefs = context_.environment.prefs;
    stack->add(new PaneTitle(QStringLiteral("Automation"),
                             new StyledLabel(QStringLiteral("Optional · off by default"),
                                             textFont(TextStyle::callout), Foreground::secondary)));
    stack->add(new GroupHeading(QStringLiteral("Scene Triggers")));

    list_ = new SettingsCard;
    empty_ = new StyledLabel(
        QStringLiteral("Nothing automated yet — add a trigger below to apply a scene on its own."),
        textFont(TextStyle::callout), Foreground::secondary);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWrapping(true);
    list_->addWidget(pad(empty_, QMargins(14, 14, 14, 14)));
    emptyDivider_ = cardInset(new Divider);
    list_->addWidget(emptyDivider_);
    // Made before the add button: Tab goes through the rows first.
    rows_ = new RowsInView(RowsInView::Hooks{
        .make = [this]() -> QWidget* { return makeRow(); },
        .fill = [this](QWidget* row, std::size_t index,
                       const Uuid& id) { fill(*static_cast<TriggerRow*>(row), index, id); },
        .holds = {},
    });
    rows_->setObjectName(QStringLiteral("triggerRows"));
    list_->addWidget(rows_);
    add_ = new AddRowButton(QStringLiteral("Add trigger"));
    connect(add_, &QAbstractButton::clicked, this, [this] { addTapped(); });
    list_->addWidget(add_);
    stack->add(list_);

    footnote_ = new StyledLabel(QString(), textFont(TextStyle::callout), Foreground::secondary);
    footnote_->setWrapping(true);
    stack->add(footnote_);

    stack->addHeading(QStringLiteral("Before a trigger runs"));
    auto* countdownCard = new SettingsCard;
    auto* switchRow = new QWidget;
    auto* switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(14, 10, 14, 10);
    auto* switchTexts = new QVBoxLayout;
    switchTexts->setSpacing(2);
    switchTexts->addWidget(
        new StyledLabel(QStringLiteral("Show a countdown first"), textFont(TextStyle::body, QFont::Medium)));
    auto* warns = new StyledLabel(
        QStringLiteral("Warns you with a Cancel option before a trigger rearranges your desk."),
        textFont(TextStyle::callout), Foreground::secondary);
    warns->setWrapping(true);
    switchTexts->addWidget(warns);
    switchLayout->addLayout(switchTexts, 1);
    countdown_ = new ToggleSwitch;
    countdown_->setAccessibleName(QStringLiteral("Show a countdown first"));
    switchLayout->addWidget(countdown_, 0, Qt::AlignVCenter);
    connect(countdown_, &QAbstractButton::clicked, this,
            [this](bool on) { context_.environment.prefs.setTriggerCountdown(on); });
    countdownCard->addWidget(switchRow);
    lengthDivider_ = cardInset(new Divider);
    countdownCard->addWidget(lengthDivider_);
    lengthRow_ = new QWidget;
    auto* lengthLayout = new QHBoxLayout(lengthRow_);
    lengthLayout->setContentsMargins(14, 10, 14, 10);
    lengthLayout->setSpacing(12);
    lengthLayout->addWidget(
        new StyledLabel(QStringLiteral("Length"), textFont(TextStyle::body, QFont::Medium)));
    // Before the slider exists: Qt makes and keeps a widget's accessible interface as soon as
    // the widget tells of its first change.
    static const bool accessibleInstalled = (QAccessible::installFactory(lengthSliderAccessible), true);
    (void)accessibleInstalled;
    slider_ = new LengthSlider(context_.environment.loop);
    slider_->setObjectName(QLatin1String(lengthSliderName));
    slider_->setRange(CountdownMarks::values.front() * sliderScale,
                      CountdownMarks::values.back() * sliderScale);
    slider_->setAccessibleName(QStringLiteral("Countdown length"));
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        context_.environment.prefs.setTriggerCountdownSeconds(
            CountdownMarks::snap(static_cast<double>(value) / sliderScale));
    });
    // A step (arrow and Page keys, a press on the track, the wheel) would move a hundredth or a
    // tenth of a second and snap back to the mark it left: it goes to the neighbouring mark
    // instead, and Home and End to the first and the last. A drag moves the knob, which snaps as
    // it goes.
    connect(slider_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        const std::int64_t stored = context_.environment.prefs.triggerCountdownSeconds();
        int mark = 0;
        switch (action) {
            case QAbstractSlider::SliderMove: {
                // The wheel moves the position without holding the knob down.
                if (slider_->isSliderDown()) return;
                const std::int64_t from = stored * sliderScale;
                if (slider_->sliderPosition() == from) return;
                mark = neighbouringMark(stored, slider_->sliderPosition() > from);
                break;
            }
            case QAbstractSlider::SliderSingleStepAdd:
            case QAbstractSlider::SliderPageStepAdd:
                mark = neighbouringMark(stored, true);
                break;
            case QAbstractSlider::SliderSingleStepSub:
            case QAbstractSlider::SliderPageStepSub:
                mark = neighbouringMark(stored, false);
                break;
            case QAbstractSlider::SliderToMinimum:
                mark = CountdownMarks::values.front();
                break;
            case QAbstractSlider::SliderToMaximum:
                mark = CountdownMarks::values.back();
                break;
            default:
                return;
        }
        // Taken as the slider's value once this returns, and stored as any other.
        slider_->setSliderPosition(mark * sliderScale);
    });
    lengthLayout->addWidget(slider_, 1);
    QFont valueFont = systemFont(12, QFont::DemiBold);
    valueFont.setStyleHint(QFont::Monospace);
    valueFont.setFamily(QStringLiteral("monospace"));
    lengthText_ = new StyledLabel(QString(), valueFont, Foreground::secondary);
    lengthText_->setFixedWidth(32);
    lengthText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lengthLayout->addWidget(lengthText_);
    countdownCard->addWidget(lengthRow_);
    stack->add(countdownCard);

    // The calendar notice.
    auto* notice = new SettingsCard;
    auto* noticeBody = new QWidget;
    auto* noticeColumn = new QVBoxLayout(noticeBody);
    noticeColumn->setContentsMargins(12, 12, 12, 12);
    noticeColumn->setSpacing(8);
    auto* noticeHeader = new QHBoxLayout;
    noticeHeader->setSpacing(8);
    noticeHeader->addWidget(new CalendarWarningMark(16), 0, Qt::AlignVCenter);
    noticeHeader->addWidget(
        new StyledLabel(QStringLiteral("Calendar access needed"), textFont(TextStyle::body, QFont::Medium)),
        0, Qt::AlignVCenter);
    noticeHeader->addStretch(1);
    noticeColumn->addLayout(noticeHeader);
    calendarText_ = new StyledLabel(QString(), textFont(TextStyle::caption), Foreground::secondary);
    calendarText_->setWrapping(true);
    noticeColumn->addWidget(calendarText_);
    auto* button = new QPushButton;
    button->setFont(textFont(TextStyle::callout));
    button->setAutoDefault(false);
    calendarButton_ = button;
    connect(calendarButton_, &QAbstractButton::clicked, this, [this] { calendarButtonTapped(); });
    noticeColumn->addWidget(calendarButton_, 0, Qt::AlignLeft);
    notice->addWidget(noticeBody);
    calendarCard_ = notice;
    stack->add(calendarCard_);

    // The permission may have changed in another program while this one was in the background.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) readCalendarAccess();
    });
    modelConnection_ = context_.editor.refreshed.connect([this] { redraw(); });
    prefsConnection_ = prefs.changed.connect([this](PrefKey key) {
        if (key == PrefKey::triggerCountdown || key == PrefKey::triggerCountdownSeconds) redraw();
    });
    calendarAuth_ = context_.editor.calendarAccess();
    measure();
    redraw();
}

AutomationPane::~AutomationPane() = default;

void AutomationPane::showEvent(QShowEvent* event) {
    readCalendarAccess();
    QWidget::showEvent(event);
}

void AutomationPane::readCalendarAccess() {
    calendarAuth_ = context_.editor.calendarAccess();
    redraw();
}

bool AutomationPane::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        measure();
        redraw();
    }
    return QWidget::event(event);
}

std::optional<AutomationPane::RowParts> AutomationPane::row(const Uuid& id) const {
    auto* r = static_cast<TriggerRow*>(rows_->rowOf(id));
    if (!r) return std::nullopt;
    return RowParts{r->title, r->kind, r->enabled, r->remove};
}

AutomationPane::TriggerRow* AutomationPane::makeRow() {
    auto* r = new TriggerRow;
    // Each control acts on the trigger the row shows when it is used.
    connect(r->enabled, &QAbstractButton::clicked, this, [this, r](bool on) { setEnabled(r->id, on); });
    connect(r->remove, &QAbstractButton::clicked, this, [this, r] { requestRemove(r->id, r->remove); });
    return r;
}

void AutomationPane::fill(TriggerRow& r, std::size_t index, const Uuid& id) {
    const auto& triggers = context_.editor.triggers();
    // The list's entries are the triggers of the last redraw; one gone since shows nothing until
    // the next, not what its row showed for another trigger.
    const TriggerRecord* found =
        index < triggers.size() && triggers[index].id == id ? &triggers[index] : nullptr;
    if (!found) {
        const auto it = std::find_if(triggers.begin(), triggers.end(),
                                     [&id](const TriggerRecord& t) { return t.id == id; });
        if (it != triggers.end()) found = &*it;
    }
    r.id = id;
    if (!found) {
        r.title->setFullText(QString());
        r.kind->setText(QString());
        r.enabled->setChecked(false);
        return;
    }
    r.title->setFullText(QString::fromStdString(context_.editor.triggerTitle(*found)));
    r.kind->setText(QString::fromStdString(found->kind.description()));
    r.enabled->setChecked(found->enabled);
}

void AutomationPane::measure() {
    sample_ = std::make_unique<TriggerRow>();
    // A name and a description are one line high each.
    sample_->title->setFullText(QStringLiteral("Scene"));
    sample_->kind->setText(QStringLiteral("Every day"));
    rowHeight_ = sample_->sizeHint().height();
    rows_->setRowWidth(sample_->minimumSizeHint().width());
}

bool AutomationPane::hasSystemSettings() const {
    return context_.environment.urls && context_.environment.systemSettingsPages;
}

void AutomationPane::redraw() {
    const auto& triggers = context_.editor.triggers();
    // Only the rows that show a trigger now are filled; the others when they come into view.
    std::vector<Uuid> ids;
    ids.reserve(triggers.size());
    for (const TriggerRecord& t : triggers) ids.push_back(t.id);
    rows_->setEntries(std::move(ids), std::vector<int>(triggers.size(), rowHeight_));
    empty_->parentWidget()->setVisible(triggers.empty());
    emptyDivider_->setVisible(triggers.empty());
    footnote_->setText(QString::fromStdString(context_.editor.triggerFootnote()));

    const Prefs& prefs = context_.environment.prefs;
    const bool countdown = prefs.triggerCountdown();
    countdown_->setChecked(countdown);
    lengthDivider_->setVisible(countdown);
    lengthRow_->setVisible(countdown);
    const auto seconds = prefs.triggerCountdownSeconds();
    {
        // The slider shows the stored mark, also while it is dragged (it follows the pointer
        // from mark to mark).
        const QSignalBlocker block(slider_);
        slider_->setValue(static_cast<int>(seconds) * sliderScale);
    }
    lengthText_->setText(QString::fromStdString(countdownLengthText(seconds)));
    slider_->setAccessibleDescription(QString::fromStdString(countdownLengthDescription(seconds)));

    calendarCard_->setVisible(context_.editor.needsCalendarAccess(calendarAuth_));
    // The system's settings pages exist where the desktop has them (the simulated one, which
    // also has Mission Control); elsewhere there is no page to open.
    const CalendarNoticeText notice = calendarNoticeText(calendarAuth_, hasSystemSettings());
    calendarText_->setText(QString::fromStdString(notice.explanation));
    calendarButton_->setText(QString::fromStdString(notice.buttonTitle));
    calendarButton_->setVisible(!notice.buttonTitle.empty());
}

void AutomationPane::setEnabled(const Uuid& id, bool on) { context_.editor.setTriggerEnabled(id, on); }

void AutomationPane::requestRemove(const Uuid& id, QWidget* opener) {
    if (confirmDelete_) return;
    confirmDelete_ = id;
    // The answer comes after the question closed; the pane may be gone by then.
    QPointer<AutomationPane> self(this);
    Editor* editor = &context_.editor;
    auto closed = [self] {
        if (!self) return;
        self->confirmDelete_.reset();
        self->confirmation_ = nullptr;
    };
    Sheet* sheet = confirmDestructive(
        context_.window ? context_.window : window(), QString::fromUtf8(deleteTriggerQuestion.title),
        QString::fromUtf8(deleteTriggerQuestion.message), QString::fromUtf8(deleteTriggerQuestion.action),
        [editor, id, closed] {
            closed();
            editor->removeTrigger(id);
        },
        closed);
    // Its row goes with the trigger: the keyboard goes to the next trigger's Remove, else the
    // previous one's, else "Add trigger", never to a control below the list that the next key
    // would change.
    sheet->returnFocusTo(opener, this);
    confirmation_ = sheet;
}

void AutomationPane::addTapped() {
    // Without a scene the window shows the Scenes section instead (this pane goes later).
    if (!context_.editor.addTriggerOrShowScenes()) return;
    if (sheet_) return;
    sheet_ = new AddTriggerSheet(context_.window ? context_.window : window(), context_.editor);
    sheet_->setPromptNote(QString::fromStdString(calendarPromptNote(hasSystemSettings())));
    QPointer<AutomationPane> self(this);
    auto closed = [self] {
        if (self) self->sheet_ = nullptr;
    };
    sheet_->onAccepted = closed;
    sheet_->onCancelled = closed;
    sheet_->returnFocusTo(add_, this);
    sheet_->present();
}

void AutomationPane::calendarButtonTapped() {
    switch (buttonAction(calendarAuth_)) {
        case CalendarAccessAction::requestPermission: {
            QPointer<AutomationPane> self(this);
            context_.editor.requestCalendarAccess([self](bool) {
                if (self) self->readCalendarAccess();
            });
            break;
        }
        case CalendarAccessAction::openSystemSettings:
            if (hasSystemSettings()) context_.environment.urls->open(calendarPrivacyURL);
            break;
        case CalendarAccessAction::alreadyGranted:
            break;
    }
}

}  // namespace ordalux
