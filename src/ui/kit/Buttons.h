#pragma once

#include <QAbstractButton>
#include <QString>

#include "ui/kit/FocusRing.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/TextStyle.h"

class QPainter;
class QTimer;

namespace ordalux {

class StyledLabel;

// The inside of a large button (28 high, the onboarding's): its title with a symbol before or
// after it, or, while busy, a small spinner before it that turns at the screen's pace. Drawn
// centred across the button that keeps it; dimmed while that button is disabled.
class LargeButtonContent final {
  public:
    static constexpr int height = 28;

    explicit LargeButtonContent(QAbstractButton& button) : button_(button) {}
    void setLeadingSymbol(const QString& name) { leading_ = name; }
    void setTrailingSymbol(const QString& name) { trailing_ = name; }
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    // How wide the title with its symbol or spinner is in the button's font.
    int width() const;
    void paint(QPainter& painter, const QColor& ink) const;

  private:
    QAbstractButton& button_;
    QString leading_;
    QString trailing_;
    bool busy_ = false;
    QTimer* spin_ = nullptr;
};

// The accent-filled button of a view's main action, in the size of the controls around it (the
// two it draws itself darken while pressed):
// - panel: the menu panel's, as wide as its row: the title centred over it, optionally a
//   trailing text (a hot key's display string) at 0.7 opacity; radius 7; fill and text dim
//   while disabled.
// - large: the onboarding's, 28 high and as wide as its content (13-pixel medium title and the
//   symbols or spinner of LargeButtonContent); radius 6; only the content dims while disabled.
// - regular: a pane's, beside the pane's other push buttons: drawn by the style like them, in
//   the accent colours.
// Tab reaches the large and the regular size (the panel never takes the keyboard).
class ProminentButton final : public PushButton, public focusring::Source {
    Q_OBJECT
  public:
    enum class Size { panel, large, regular };

    explicit ProminentButton(Size size, const QString& title = QString(), QWidget* parent = nullptr);

    Size controlSize() const { return size_; }
    void setTitle(const QString& title);
    // The panel size's labels; null at the other sizes.
    StyledLabel* titleLabel() const { return title_; }
    StyledLabel* trailingLabel() const { return trailing_; }
    // At the panel size; an empty text hides the trailing label.
    void setTrailingText(const QString& text);
    // At the large size: the symbols and the spinner.
    LargeButtonContent& content() { return content_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    std::optional<focusring::Outline> focusOutline() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    Size size_;
    StyledLabel* title_ = nullptr;
    StyledLabel* trailing_ = nullptr;
    LargeButtonContent content_;
};

// A flat button showing only a symbol (the name is kept in "symbolName"), for small actions
// like dismissing a card. Tab reaches it; its ring is round.
class SymbolButton final : public QAbstractButton, public focusring::Source {
    Q_OBJECT
  public:
    SymbolButton(const QString& symbol, int pixelSize, Foreground foreground, QFont::Weight weight,
                 QWidget* parent = nullptr);
    QSize sizeHint() const override;
    std::optional<focusring::Outline> focusOutline() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int pixelSize_;
    Foreground foreground_;
    QFont::Weight weight_;
};

}  // namespace ordalux
