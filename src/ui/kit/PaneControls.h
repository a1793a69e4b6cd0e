#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QString>

#include "ui/kit/FocusRing.h"

class QWidget;

namespace ordalux {

// The plain "+ <text>" button at the foot of a card: the plus symbol (11, semibold) and the
// text (body, medium), both in the accent, 6 apart, padded 14 and 10. Tab reaches it; its ring
// goes round the symbol and the text, inside the card.
class AddRowButton final : public QAbstractButton, public focusring::Source {
    Q_OBJECT
  public:
    explicit AddRowButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    std::optional<focusring::Outline> focusOutline() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A labelled switch: a small switch (its label the accessible name) and the text in
// subheadline, secondary, 6 apart.
class LabelledSwitch final : public QWidget {
    Q_OBJECT
  public:
    explicit LabelledSwitch(const QString& text, QWidget* parent = nullptr);
    QAbstractButton* toggle() const { return toggle_; }

  private:
    QAbstractButton* toggle_;
};

// A pop-up menu whose chosen item ends in "…" where the button is short of room for it (a
// scene's name of any length); its list shows every item whole.
class ShorteningComboBox final : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    // The chosen item as the button shows it now.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace ordalux
