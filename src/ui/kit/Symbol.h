#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>

#include "ui/kit/TextStyle.h"

class QPainter;

namespace ordalux {

// The one library of symbols the views draw, by name: the glyphs of lists, panels and sections
// ("display", "xmark", "gearshape", "checkmark.circle.fill", ...), the presets' pictures
// ("video.fill", "moon.fill", ...) and the onboarding's ("hand.raised", "clock", "lock.shield",
// "calendar", ...); SymbolDrawings.cpp holds the table of them all. Drawn with the painter in one
// colour (a filled symbol's inner mark is cut out), sized like a glyph of the given font size,
// the stroke growing with `weight`; an unknown name draws nothing.
void drawSymbol(QPainter& painter, const QString& name, const QRectF& box, const QColor& color, qreal weight);
bool isKnownSymbol(const QString& name);
// A symbol as an icon (for list rows), drawn at 1x and 2x; in `selected` on a selected row.
QIcon symbolIcon(const QString& name, int pixelSize, const QColor& color,
                 const std::optional<QColor>& selected = std::nullopt);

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
    // A colour of its own (the green and yellow state marks) instead of the foreground style.
    void setColor(const QColor& color);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int pixelSize_;
    Foreground foreground_;
    QFont::Weight weight_;
    std::optional<QColor> color_;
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
