#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <vector>

namespace ordalux {

// A row of page dots, one per page, the current one in the accent; a click on a dot calls
// `onPick` with its page.
class PageDots final : public QWidget {
    Q_OBJECT
  public:
    enum class Style {
        // 6 × 6 circles 6 apart, centred in the row, the others the primary colour at 0.2 (the
        // pages of a strip of chips).
        round,
        // Capsules 6 high, 5 apart, each named "Page n": the current one grows to 18 wide with the
        // standard spring, the others are 6 wide in the secondary colour at 0.3 (the pages of a flow).
        capsule,
    };

    PageDots(int count, Style style, QWidget* parent = nullptr);

    // -1 for none.
    void setCurrent(int page);
    int current() const { return current_; }
    int count() const { return static_cast<int>(dots_.size()); }
    QAbstractButton* dot(int page) const { return dots_.at(static_cast<std::size_t>(page)); }

  Q_SIGNALS:
    void picked(int page);

  private:
    std::vector<QAbstractButton*> dots_;
    int current_ = -1;
};

}  // namespace ordalux
