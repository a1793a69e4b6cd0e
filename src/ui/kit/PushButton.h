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
    // The title ends in "…" where the button is given less than its whole title needs (a
    // scene's name of any length), down to its first word: the button gives way in its row.
    // text() keeps the whole title.
    void setTitleShortens(bool shortens);
    // The title as drawn now.
    QString shownTitle() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The width the title has inside the button's padding and frame.
    int titleRoom() const;

    int padding_;
    bool shortens_ = false;
};

// The panes' push buttons: at the regular size in the body font, and at the small control size
// in the subheadline font. Neither is a dialog's default nor grows with its row.
PushButton* pushButton(const QString& title);
PushButton* smallPushButton(const QString& title);

}  // namespace ordalux
