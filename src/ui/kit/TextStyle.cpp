#include "ui/kit/TextStyle.h"

#include <algorithm>

#include <QApplication>
#include <QWidget>

#include "ui/kit/Brand.h"

namespace ordalux {

namespace {
int pixelSize(TextStyle style) {
    switch (style) {
        case TextStyle::body:
            return 13;
        case TextStyle::callout:
            return 12;
        case TextStyle::subheadline:
            return 11;
        case TextStyle::footnote:
        case TextStyle::caption:
        case TextStyle::caption2:
            return 10;
        case TextStyle::headline:
            return 13;
        case TextStyle::title3:
            return 15;
        case TextStyle::title2:
            return 17;
    }
    return 13;
}

QPalette applicationPalette(const QWidget* widget) {
    return widget ? QApplication::palette(widget) : QApplication::palette();
}
}  // namespace

QFont systemFont(int size, QFont::Weight weight) {
    QFont f = QApplication::font();
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}

QFont textFont(TextStyle style, QFont::Weight weight) {
    // A headline is emphasised by its style: never lighter than semibold.
    if (style == TextStyle::headline) weight = std::max(weight, QFont::DemiBold);
    return systemFont(pixelSize(style), weight);
}

QColor foregroundColor(Foreground style, const QWidget* widget) {
    const QPalette palette = applicationPalette(widget);
    const Appearance appearance = appearanceOf(palette);
    QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    switch (style) {
        case Foreground::primary:
            return text;
        case Foreground::secondary:
            text.setAlphaF(0.55f);
            return text;
        case Foreground::tertiary:
            text.setAlphaF(0.3f);
            return text;
        case Foreground::accent:
            return brand::accent(appearance);
        case Foreground::destructive:
            return brand::destructive(appearance);
        case Foreground::onAccent:
            return appearance == Appearance::dark ? QColor(20, 28, 33) : QColor(Qt::white);
    }
    return text;
}

QColor primaryAt(double opacity, const QWidget* widget) {
    QColor c = foregroundColor(Foreground::primary, widget);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

}  // namespace ordalux
