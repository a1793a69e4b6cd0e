#pragma once

#include <QAbstractButton>

#include "ui/kit/TextStyle.h"

class QLabel;

namespace ordalux {

class StyledLabel;

// The large, filled button of a panel's main action: an accent rounded rectangle with the
// title centred over its whole width and, optionally, a trailing text (a hot key's display
// string) at 0.7 opacity. Dimmed and inert while disabled.
class ProminentButton final : public QAbstractButton {
    Q_OBJECT
  public:
    explicit ProminentButton(QWidget* parent = nullptr);

    StyledLabel* titleLabel() const { return title_; }
    StyledLabel* trailingLabel() const { return trailing_; }
    // An empty text hides the trailing label.
    void setTitle(const QString& title);
    void setTrailingText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    StyledLabel* title_;
    StyledLabel* trailing_;
};

// A flat button showing only a symbol (the name is kept in "symbolName"), for small actions
// like dismissing a card.
class SymbolButton final : public QAbstractButton {
    Q_OBJECT
  public:
    SymbolButton(const QString& symbol, int pixelSize, Foreground foreground, QFont::Weight weight,
                 QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int pixelSize_;
    Foreground foreground_;
    QFont::Weight weight_;
};

}  // namespace ordalux
