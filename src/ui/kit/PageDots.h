#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <vector>

namespace ordalux {

// A row of page dots, one per page, the current one in the accent; a click on a dot, or Space
// on the one Tab has reached, emits `picked` with its page. Tab reaches each capsule; the round
// dots are one Tab stop, the current page's dot, and the arrows pick the page beside it (the
// keyboard follows the current page).
class PageDots final : public QWidget {
    Q_OBJECT
  public:
    enum class Style {
        // 6 × 6 circles 6 apart, centred in the row, the others the primary colour at 0.2 (the
        // pages of a strip of chips). The row keeps to the width it is given: with more pages
        // than that holds, it shows the dots around the current page, an edge dot drawn smaller
        // where more pages lie beyond it.
        round,
        // Capsules 6 high, 5 apart, each named "Page n": the current one grows to 18 wide with the
        // standard spring, the others are 6 wide in the secondary colour at 0.3 (the pages of a flow).
        capsule,
    };

    PageDots(int count, Style style, QWidget* parent = nullptr);

    // -1 for none.
    void setCurrent(int page);
    int current() const { return current_; }
    int count() const { return count_; }
    // The page's dot; null for a page whose dot is not shown.
    QAbstractButton* dot(int page) const;
    // The pages whose dots are shown: [firstShown(), firstShown() + shownCount()).
    int firstShown() const { return first_; }
    int shownCount() const { return static_cast<int>(dots_.size()); }
    // Round: the page's dot is drawn smaller, at an edge of the dots shown with more pages beyond.
    bool tapered(int page) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  Q_SIGNALS:
    void picked(int page);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Round: as many dots as the width holds, around the current page, centred.
    void placeRound();
    // The last control before the row that Tab reaches; null when none is.
    QWidget* stopBefore() const;

    Style style_;
    int count_;
    // Capsule: one per page. Round: the dots shown, the first for page `first_`.
    std::vector<QAbstractButton*> dots_;
    int first_ = 0;
    int current_ = -1;
};

}  // namespace ordalux
