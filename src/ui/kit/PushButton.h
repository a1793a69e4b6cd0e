#pragma once

#include <QPushButton>

namespace ordalux {

// A bordered push button whose title keeps clear of its edges: at least `padding` on each side
// of the text, whatever room the style itself leaves (some leave almost none). Like every
// button of the kit it takes the focus from the keyboard only.
class PushButton : public QPushButton {
    Q_OBJECT
  public:
    // The padding of the regular and the small control size.
    static constexpr int regularPadding = 12;
    static constexpr int smallPadding = 8;

    explicit PushButton(const QString& title, int padding = regularPadding, QWidget* parent = nullptr);

    int padding() const { return padding_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    int padding_;
};

// The panes' push buttons: at the regular size in the body font, and at the small control size
// in the subheadline font. Neither is a dialog's default nor grows with its row.
QPushButton* pushButton(const QString& title);
QPushButton* smallPushButton(const QString& title);

}  // namespace ordalux
