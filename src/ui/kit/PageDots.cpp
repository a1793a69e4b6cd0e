#include "ui/kit/PageDots.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

#include <cmath>

#include "ui/kit/Brand.h"
#include "ui/kit/Motion.h"
#include "ui/kit/TextStyle.h"

namespace ordalux {

namespace {

constexpr int dotSide = 6;
constexpr int wideDot = 18;

class PageDot final : public QAbstractButton {
  public:
    PageDot(PageDots::Style style, int page, QWidget* parent) : QAbstractButton(parent), style_(style) {
        if (style == PageDots::Style::capsule) {
            setAccessibleName(QStringLiteral("Page %1").arg(page + 1));
            setFocusPolicy(Qt::NoFocus);
        }
        setCursor(Qt::PointingHandCursor);
        setFixedSize(dotSide, dotSide);
    }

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
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        if (style_ == PageDots::Style::round) {
            p.setBrush(current_ ? brand::accent() : primaryAt(0.2, this));
            p.drawEllipse(QRectF(rect()));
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
};

}  // namespace

PageDots::PageDots(int count, Style style, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style == Style::round ? 6 : 5);
    if (style == Style::round) row->addStretch(1);
    for (int page = 0; page < count; ++page) {
        auto* dot = new PageDot(style, page, this);
        connect(dot, &QAbstractButton::clicked, this, [this, page] { Q_EMIT picked(page); });
        if (style == Style::round)
            row->addWidget(dot);
        else
            row->addWidget(dot, 0, Qt::AlignVCenter);
        dots_.push_back(dot);
    }
    if (style == Style::round) row->addStretch(1);
}

void PageDots::setCurrent(int page) {
    current_ = page;
    for (int i = 0; i < count(); ++i) static_cast<PageDot*>(dot(i))->setCurrent(i == page);
}

}  // namespace ordalux
