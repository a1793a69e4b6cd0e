#include "ui/kit/PageDots.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include "ui/kit/Brand.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Motion.h"
#include "ui/kit/TextStyle.h"

namespace ordalux {

namespace {

constexpr int dotSide = 6;
constexpr int wideDot = 18;
constexpr int roundGap = 6;

class PageDot final : public QAbstractButton, public focusring::Source {
  public:
    PageDot(PageDots::Style style, int page, QWidget* parent) : QAbstractButton(parent), style_(style) {
        if (style == PageDots::Style::capsule) setAccessibleName(QStringLiteral("Page %1").arg(page + 1));
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(dotSide, dotSide);
    }

    std::optional<focusring::Outline> focusOutline() const override {
        return focusring::Outline{QRectF(rect()), dotSide / 2.0};
    }

    // A round dot at the edge of a row that goes on past it: drawn smaller, so the row shows
    // where in the pages it stands.
    void setTapered(bool tapered) {
        if (tapered == tapered_) return;
        tapered_ = tapered;
        update();
    }
    bool tapered() const { return tapered_; }

    void setCurrent(bool current) {
        if (style_ == PageDots::Style::round) {
            if (current == current_) return;
            current_ = current;
            update();
            return;
        }
        if (current == current_ && width() == (current ? wideDot : dotSide)) return;
        current_ = current;
        // The wide dot moves to the new page with the standard spring.
        const int from = width();
        const int to = current ? wideDot : dotSide;
        QPointer<PageDot> self(this);
        Motion::run(this, Motion::spring(Motion::standard), [self, from, to](double t) {
            if (self) self->setFixedSize(static_cast<int>(std::lround(from + (to - from) * t)), dotSide);
        });
        update();
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The round dots are one group: the arrows pick the page beside this dot's.
        const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
        if (style_ != PageDots::Style::round || step == 0 || event->modifiers() != Qt::NoModifier) {
            QAbstractButton::keyPressEvent(event);
            return;
        }
        event->accept();
        auto* dots = static_cast<PageDots*>(parentWidget());
        for (int page = dots->firstShown(); page < dots->firstShown() + dots->shownCount(); ++page) {
            if (dots->dot(page) != this) continue;
            if (page + step >= 0 && page + step < dots->count()) Q_EMIT dots->picked(page + step);
            return;
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        if (style_ == PageDots::Style::round) {
            p.setBrush(current_ ? brand::accent() : primaryAt(0.2, this));
            const double inset = tapered_ && !current_ ? 1.5 : 0.0;
            p.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
            return;
        }
        QColor fill = current_ ? brand::accent() : foregroundColor(Foreground::secondary, this);
        if (!current_) fill.setAlphaF(fill.alphaF() * 0.3f);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 3, 3);
    }

  private:
    PageDots::Style style_;
    bool current_ = false;
    bool tapered_ = false;
};

}  // namespace

PageDots::PageDots(int count, Style style, QWidget* parent)
    : QWidget(parent), style_(style), count_(std::max(0, count)) {
    if (style == Style::round) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        placeRound();
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    for (int page = 0; page < count_; ++page) {
        auto* dot = new PageDot(style, page, this);
        connect(dot, &QAbstractButton::clicked, this, [this, page] { Q_EMIT picked(page); });
        row->addWidget(dot, 0, Qt::AlignVCenter);
        dots_.push_back(dot);
    }
}

QAbstractButton* PageDots::dot(int page) const {
    const int index = page - first_;
    if (index < 0 || index >= shownCount()) return nullptr;
    return dots_[static_cast<std::size_t>(index)];
}

bool PageDots::tapered(int page) const {
    const auto* shown = dot(page);
    return shown && static_cast<const PageDot*>(shown)->tapered();
}

QSize PageDots::sizeHint() const {
    if (style_ != Style::round) return QWidget::sizeHint();
    return {std::max(0, count_ * (dotSide + roundGap) - roundGap), dotSide};
}

QSize PageDots::minimumSizeHint() const {
    if (style_ != Style::round) return QWidget::minimumSizeHint();
    // One dot: the row never asks for the width of all of them.
    return {count_ > 0 ? dotSide : 0, dotSide};
}

void PageDots::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (style_ == Style::round) placeRound();
}

void PageDots::setCurrent(int page) {
    current_ = page;
    if (style_ == Style::round) {
        placeRound();
        return;
    }
    for (int i = 0; i < count(); ++i)
        static_cast<PageDot*>(dots_[static_cast<std::size_t>(i)])->setCurrent(i == page);
}

QWidget* PageDots::stopBefore() const {
    // Back to the window at most: the order goes round from its end to its start.
    for (QWidget* w = previousInFocusChain(); w != this && w != window(); w = w->previousInFocusChain())
        if (!isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) return w;
    return nullptr;
}

void PageDots::placeRound() {
    const int fits = (width() + roundGap) / (dotSide + roundGap);
    const int shown = std::clamp(fits, 0, count_);
    const bool hadFocus =
        std::any_of(dots_.begin(), dots_.end(), [](const QAbstractButton* dot) { return dot->hasFocus(); });
    // As centred on the current page as the ends of the row allow.
    first_ = current_ < 0 ? 0 : std::clamp(current_ - shown / 2, 0, count_ - shown);
    while (shownCount() < shown) {
        const int index = shownCount();
        auto* dot = new PageDot(style_, index, this);
        // The page is the one the dot shows when it is clicked.
        connect(dot, &QAbstractButton::clicked, this, [this, index] { Q_EMIT picked(first_ + index); });
        // Tab reaches it right after the dot before it, also when the row grows on screen, and
        // the first right after the control before the row (a widget made later joins the end
        // of its window's order).
        if (!dots_.empty())
            focusring::placeAfter(dots_.back(), dot);
        else if (QWidget* before = stopBefore())
            QWidget::setTabOrder(before, dot);
        dots_.push_back(dot);
    }
    // The row is one Tab stop, as a group of radio buttons is: the current page's dot, else the
    // first shown. The others are reached with the arrows.
    const int stop = current_ >= first_ && current_ < first_ + shown ? current_ - first_ : 0;
    const int rowWidth = shown * (dotSide + roundGap) - roundGap;
    const int left = (width() - rowWidth) / 2;
    const int top = (height() - dotSide) / 2;
    for (int i = 0; i < shown; ++i) {
        auto* dot = static_cast<PageDot*>(dots_[static_cast<std::size_t>(i)]);
        dot->move(left + i * (dotSide + roundGap), top);
        dot->setCurrent(first_ + i == current_);
        dot->setTapered((i == 0 && first_ > 0) || (i == shown - 1 && first_ + shown < count_));
        dot->setFocusPolicy(i == stop ? Qt::TabFocus : Qt::NoFocus);
        dot->show();
    }
    // The keyboard stays on the row's stop: the dots now stand for other pages than they did.
    if (hadFocus && shown > 0) dots_[static_cast<std::size_t>(stop)]->setFocus(Qt::OtherFocusReason);
    while (shownCount() > shown) {
        // Later: the dot may be the one whose click is being handled.
        dots_.back()->hide();
        dots_.back()->deleteLater();
        dots_.pop_back();
    }
}

}  // namespace ordalux
