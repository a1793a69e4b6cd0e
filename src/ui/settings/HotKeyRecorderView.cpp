#include "ui/settings/HotKeyRecorderView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <chrono>

#include "app/editing/HotKeyRecorderText.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/TextStyle.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/HotKeyKeys.h"

namespace ordalux {

namespace {

// The recorder's button: its text padded and framed in the accent while it listens (compact),
// or a bordered button at least 90 wide (full size).
class RecorderButton final : public QAbstractButton, public focusring::Source {
  public:
    RecorderButton(bool compact, QWidget* parent) : QAbstractButton(parent), compact_(compact) {
        setFont(compact ? textFont(TextStyle::callout, QFont::Medium)
                        : textFont(TextStyle::subheadline, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFocusPolicy(Qt::TabFocus);
    }

    void keepListeningHeight() {
        steadyHeight_ = true;
        updateGeometry();
    }

    void setLook(const QString& text, bool recording, bool hasCombo) {
        recording_ = recording;
        hasCombo_ = hasCombo;
        setText(text);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        const int textWidth = metrics.horizontalAdvance(text());
        if (compact_) {
            // Listening adds 8 on each side and 3 above and below.
            const int h = recording_ ? 8 : 0, v = recording_ || steadyHeight_ ? 3 : 0;
            return {textWidth + 2 * h + 2, metrics.height() + 2 * v};
        }
        return {std::max(90, textWidth + 20), metrics.height() + 8};
    }

    std::optional<focusring::Outline> focusOutline() const override {
        // The compact title sits flush while it does not listen: the ring keeps clear of its letters.
        const QRectF all(rect());
        if (compact_ && !recording_) return focusring::Outline{all.adjusted(-2, 0, 2, 0), 4};
        return focusring::Outline{all.adjusted(0.5, 0.5, -0.5, -0.5), 5};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = foregroundColor(Foreground::accent, this);
        QColor textColor =
            compact_ && !(recording_ || !hasCombo_)
                ? foregroundColor(Foreground::secondary, this)
                : (compact_ || recording_ ? accent : foregroundColor(Foreground::primary, this));
        if (isDown()) textColor = textColor.darker(130);
        if (compact_) {
            if (recording_) {
                painter.setPen(QPen(accent, 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
            }
        } else {
            painter.setPen(QPen(recording_ ? accent : primaryAt(0.2, this), 1));
            painter.setBrush(recording_ ? QColor(accent.red(), accent.green(), accent.blue(), 40)
                                        : primaryAt(0.06, this));
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        }
        painter.setPen(textColor);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

    bool event(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            update();
        return QAbstractButton::event(event);
    }

  private:
    bool compact_;
    bool recording_ = false;
    bool hasCombo_ = false;
    bool steadyHeight_ = false;
};

}  // namespace

// Installed on the application while recording: every key press (and the shortcut check that
// precedes it) goes to the recorder; a left or right mouse press stops it and goes on.
class HotKeyRecorderView::Filter final : public QObject {
  public:
    explicit Filter(HotKeyRecorderView& owner) : owner_(&owner) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!owner_) return false;
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Accepted here, so no shortcut of any window takes the keys.
                event->accept();
                return true;
            case QEvent::KeyPress:
                owner_->keyPressed(static_cast<const QKeyEvent&>(*event));
                return true;
            case QEvent::KeyRelease:
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                const auto button = static_cast<const QMouseEvent*>(event)->button();
                if (button == Qt::LeftButton || button == Qt::RightButton) owner_->stop();
                return false;
            }
            default:
                return false;
        }
    }

  private:
    QPointer<HotKeyRecorderView> owner_;
};

HotKeyRecorderView::HotKeyRecorderView(std::optional<HotKeyCombo> combo, bool compact, Context context,
                                       QWidget* parent)
    : QWidget(parent), combo_(combo), compact_(compact), context_(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    line_ = new QWidget(this);
    auto* line = new QHBoxLayout(line_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    button_ = new RecorderButton(compact, line_);
    line->addWidget(button_, 0, Qt::AlignVCenter);
    caption_ = new StyledLabel(QString(), textFont(TextStyle::caption2), Foreground::destructive, this);
    layout->addWidget(line_);
    layout->addWidget(caption_);
    setSide(Qt::AlignTrailing);
    connect(button_, &QAbstractButton::clicked, this, [this] { clicked(); });
    refreshButton();
    refreshCaption();
}

HotKeyRecorderView::~HotKeyRecorderView() {
    if (state_.isRecording()) stop();
}

void HotKeyRecorderView::setCombo(std::optional<HotKeyCombo> combo) {
    combo_ = combo;
    refreshButton();
}

void HotKeyRecorderView::setCollision(std::optional<QString> name) {
    collision_ = std::move(name);
    refreshCaption();
}

void HotKeyRecorderView::setTakenElsewhere(std::optional<HotKeyCombo> combo) {
    takenElsewhere_ = combo;
    refreshCaption();
}

void HotKeyRecorderView::setLead(QWidget* lead, int spacing) {
    auto* line = static_cast<QHBoxLayout*>(line_->layout());
    line->setSpacing(spacing);
    line->insertWidget(0, lead, 0, Qt::AlignVCenter);
    lead_ = lead;
}

void HotKeyRecorderView::setSide(Qt::AlignmentFlag side) {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->setAlignment(line_, side);
    layout->setAlignment(caption_, side);
    caption_->setAlignment(side);
}

void HotKeyRecorderView::keepListeningHeight() {
    static_cast<RecorderButton*>(button_)->keepListeningHeight();
    // The lead's height is the same with any text, none included.
    if (lead_) static_cast<QHBoxLayout*>(line_->layout())->addStrut(lead_->sizeHint().height());
}

QString HotKeyRecorderView::captionText() const {
    return caption_->isHidden() ? QString() : caption_->text();
}

void HotKeyRecorderView::hideEvent(QHideEvent* event) {
    if (state_.isRecording()) stop();
    QWidget::hideEvent(event);
}

Duration HotKeyRecorderView::now() const {
    if (context_.loop) return context_.loop->now();
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void HotKeyRecorderView::clicked() {
    switch (state_.click(now())) {
        case HotKeyRecording::ClickOutcome::start:
            start();
            break;
        case HotKeyRecording::ClickOutcome::stop:
            stop();
            break;
        case HotKeyRecording::ClickOutcome::nothing:
            break;
    }
}

void HotKeyRecorderView::start() {
    state_.started();
    filter_ = std::make_unique<Filter>(*this);
    qApp->installEventFilter(filter_.get());
    if (context_.hotKeys) context_.hotKeys->suspend();
    refreshButton();
}

void HotKeyRecorderView::stop() {
    const bool wasRecording = state_.isRecording();
    if (filter_) {
        qApp->removeEventFilter(filter_.get());
        // Deleted later: stop() may run inside the filter's own call.
        filter_.release()->deleteLater();
    }
    if (wasRecording && context_.hotKeys) context_.hotKeys->resume();
    state_.stopped(now());
    refreshButton();
}

void HotKeyRecorderView::keyPressed(const QKeyEvent& event) {
    // A modifier alone is no key press yet: keep listening.
    if (isModifierKey(event.key())) return;
    const auto code = hotKeyCodeOf(event, context_.hotKeys);
    const auto outcome = code ? HotKeyRecording::keyDown(*code, hotKeyModifiersOf(event))
                              : HotKeyRecording::KeyOutcome{HotKeyRecording::KeyOutcome::Kind::ignore, {}};
    QPointer<HotKeyRecorderView> self(this);
    using Kind = HotKeyRecording::KeyOutcome::Kind;
    if (outcome.kind == Kind::clear || outcome.kind == Kind::set) {
        combo_ = outcome.combo;
        // The owner's setter runs before the recording stops; it must not delete this view.
        if (onChange) onChange(outcome.combo);
    }
    if (self) stop();
}

void HotKeyRecorderView::refreshButton() {
    auto* button = static_cast<RecorderButton*>(button_);
    const bool recording = state_.isRecording();
    const QString text =
        QString::fromStdString(hotKeyRecorderTitle(recording, compact_, combo_, context_.keyNames));
    button->setLook(text, recording, combo_.has_value());
}

void HotKeyRecorderView::refreshCaption() {
    const QString text = QString::fromStdString(hotKeyRecorderCaption(
        takenElsewhere_, collision_ ? std::optional(collision_->toStdString()) : std::nullopt,
        context_.keyNames));
    caption_->setText(text);
    caption_->setVisible(!text.isEmpty());
}

}  // namespace ordalux
