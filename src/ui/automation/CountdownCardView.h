#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app/automation/TriggerCountdownController.h"
#include "platform/qt/QtOverlayHost.h"
#include "ui/kit/Motion.h"

class QVariantAnimation;
class QGraphicsOpacityEffect;

namespace ordalux {

// The ring that runs down once a second, with the seconds left in its middle.
class CountdownRing final : public QWidget {
  public:
    static constexpr int diameter = 40;

    explicit CountdownRing(QWidget* parent = nullptr);
    // With `animated` the arc glides to its new length over the second (linearly).
    void setSeconds(int secondsLeft, int totalSeconds, bool animated = false);

    // The arc's length as a fraction of the full circle (the end value while the arc glides).
    double fraction() const { return fraction_; }
    int shownSeconds() const { return shown_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double fraction_ = 0;
    double drawnFraction_ = 0;
    int shown_ = 0;
    QVariantAnimation* glide_ = nullptr;
};

// The small symbol before the title: a clock for a time trigger, a camera for a meeting.
class CountdownSymbol final : public QWidget {
  public:
    static constexpr int side = 12;

    explicit CountdownSymbol(QWidget* parent = nullptr);
    void setSymbolName(const QString& name);
    // As tall as the line of text it stands on, the drawing in its middle.
    void setLineHeight(int height);
    QString symbolName() const { return name_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
};

// The countdown card as its window shows it: the ring, a symbol, the title and the line saying
// what is about to happen, and "Cancel" (which also answers Escape while the card has the
// keyboard). It follows its model: the count, and the fade when the card starts to leave.
class CountdownCardView final : public QWidget, public PartialOverlayView {
  public:
    struct Options {
        // Fades and slides; off in tests, where Qt's own animation clock does not run.
        bool animate = true;
        // The system's reduce-motion setting, read when the card appears and leaves.
        std::function<bool()> reduceMotion;
    };

    static constexpr int cardWidth = 356;

    CountdownCardView(std::shared_ptr<TriggerCountdownModel> model, Options options,
                      QWidget* parent = nullptr);
    ~CountdownCardView() override;

    const CountdownRing* ring() const { return ring_; }
    const CountdownSymbol* symbol() const { return symbol_; }
    const QLabel* titleLabel() const { return title_; }
    const QLabel* detailLabel() const { return detail_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The card counts as shown once it appeared and until its model starts leaving.
    bool isCardVisible() const { return appeared_ && !model_->isDismissing(); }
    // The card's opacity as last set (the end value while a fade runs).
    double cardOpacity() const { return targetProgress_; }
    // How far above its place the card sits (while hidden, unless motion is reduced).
    int cardLift() const { return lift_; }

    QSize frameSize() const override;
    void placeIn(const QRect& frame) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh();
    void updateTexts();
    void animateTo(double progress, const Animation& how);
    void applyProgress(double progress);
    void shapeWindow();
    void moveWindow();

    std::shared_ptr<TriggerCountdownModel> model_;
    Options options_;
    QWidget* surface_ = nullptr;
    CountdownRing* ring_ = nullptr;
    CountdownSymbol* symbol_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
    bool appeared_ = false;
    bool wasDismissing_ = false;
    bool following_ = false;
    double targetProgress_ = 0;
    int lift_ = 0;
    // The frame the program placed the window for; none until placed.
    std::optional<QRect> frame_;
};

// The overlay host's views: the countdown card for a countdown model, nothing for other content.
OverlayViewFactory countdownCardViews(CountdownCardView::Options options);

}  // namespace ordalux
