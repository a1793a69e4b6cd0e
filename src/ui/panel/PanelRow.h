#pragma once

#include <QAbstractButton>

class QHBoxLayout;

namespace ordalux {

// A full-width, flat row button of the menu panel: its content padded 8 horizontally and 5
// vertically, clickable over its whole rectangle, drawn over a rounded fill (radius 6,
// primary colour at 0.08) while the pointer is over it. The caller pads it by 6 horizontally.
class PanelRow final : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)
  public:
    explicit PanelRow(QWidget* parent = nullptr);

    // The row's content, laid out left to right; add labels, symbols and stretches to it.
    QHBoxLayout* content() const { return content_; }
    bool hovering() const { return hovering_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  Q_SIGNALS:
    void hoveringChanged(bool hovering);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void setHovering(bool hovering);

    QHBoxLayout* content_;
    bool hovering_ = false;
};

}  // namespace ordalux
