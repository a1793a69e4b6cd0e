#include "ui/kit/Brand.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace ordalux {

Appearance appearanceOf(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128 ? Appearance::dark
                                                                               : Appearance::light;
}

Appearance currentAppearance() { return appearanceOf(QGuiApplication::palette()); }

namespace brand {

QColor accent(Appearance appearance) {
    return appearance == Appearance::dark ? QColor(143, 182, 203) : QColor(76, 117, 139);
}

QColor accentDim(Appearance appearance) {
    return appearance == Appearance::dark ? QColor(94, 126, 144) : QColor(61, 90, 107);
}

QColor destructive(Appearance appearance) {
    return appearance == Appearance::dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

namespace {
QFont fixedFont(QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({font.family(), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(11);
    font.setWeight(weight);
    return font;
}
}  // namespace

QFont keycapFont() { return fixedFont(QFont::Medium); }
QFont dataFont() { return fixedFont(QFont::Normal); }

}  // namespace brand

}  // namespace ordalux
