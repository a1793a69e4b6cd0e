#pragma once

#include <QAbstractButton>
#include <QString>

class QWidget;

namespace ordalux {

// The plain "+ <text>" button at the foot of a card: the plus symbol (11, semibold) and the
// text (body, medium), both in the accent, 6 apart, padded 14 and 10.
class AddRowButton final : public QAbstractButton {
    Q_OBJECT
  public:
    explicit AddRowButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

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

}  // namespace ordalux
