#pragma once

#include <QString>
#include <QWidget>

#include "ui/kit/TextStyle.h"

class QPainter;

namespace ordalux {

// The symbols the views draw, by name: "display", "xmark", "square.on.square.dashed", "plus",
// "tray.and.arrow.up", "tray.and.arrow.down". Drawn with the painter as strokes in one
// colour, sized like a glyph of the given font size; an unknown name draws nothing.
void drawSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color, qreal weight);
bool isKnownSymbol(const QString& name);

// One symbol as a widget, sized like text of `pixelSize`. The name is kept in the dynamic
// property "symbolName".
class SymbolView final : public QWidget {
    Q_OBJECT
  public:
    SymbolView(const QString& name, int pixelSize, Foreground foreground,
               QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr);

    QString symbol() const { return property("symbolName").toString(); }
    void setSymbol(const QString& name);
    void setForeground(Foreground foreground);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int pixelSize_;
    Foreground foreground_;
    QFont::Weight weight_;
};

// The program's icon (an accent tile holding two window outlines), drawn at any size.
class AppIconView final : public QWidget {
    Q_OBJECT
  public:
    explicit AppIconView(int side, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace ordalux
