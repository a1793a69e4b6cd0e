#include "platform/qt/QtStatusBar.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimWallClock.h"
#include "ui/panel/StatusGlyph.h"

namespace ordalux {
namespace {

// The desktop's rebuild events reach the observers: here the wall clock's wake (screens do not
// change offscreen, and the test machine has no logind session).
TEST(QtStatusBar, AWakeOfTheWallClockIsARebuildEvent) {
    ManualMainLoop loop;
    SimWallClock clock{loop, *CalendarZone::named("Europe/Berlin")};
    std::vector<StatusBarRebuild> seen;
    {
        QtStatusBar bar(&clock);
        bar.addRebuildObserver([&](StatusBarRebuild event) { seen.push_back(event); });
        clock.step(seconds(60));
        clock.sleep(seconds(3600));
        loop.runUntilIdle();
        EXPECT_EQ(seen, std::vector<StatusBarRebuild>{StatusBarRebuild::wake});
    }
    EXPECT_EQ(clock.observerCount(), 0u);
}

// The icon drawn onto a tray of the given colour: how far its most distinct pixel stands out from
// the tray, in lightness from 0 to 1.
double contrastOn(const QImage& icon, QColor tray) {
    QImage shown(icon.size(), QImage::Format_RGB32);
    shown.fill(tray);
    QPainter painter(&shown);
    QImage plain = icon;
    plain.setDevicePixelRatio(1);
    painter.drawImage(0, 0, plain);
    painter.end();
    double most = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            most =
                std::max(most, std::abs(double(QColor(shown.pixel(x, y)).lightnessF()) - tray.lightnessF()));
    return most;
}

// Trays come light and dark, and most do not say which: the mark shows on both, whether the
// desktop's palette is light or dark, and takes the tray's own colour where the tray names one.
TEST(QtStatusBar, TheTrayIconShowsOnLightAndDarkTraysAlike) {
    const StatusImage glyph = StatusGlyph::image();
    ASSERT_TRUE(glyph.isTemplate);
    const StatusImageRep& rep = glyph.reps.front();
    const QPalette original = QGuiApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    QPalette light = original;
    light.setColor(QPalette::Window, QColor(0xf4, 0xf4, 0xf4));
    light.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
    for (const auto& [name, palette] : {std::pair{"light desktop", light}, std::pair{"dark desktop", dark}}) {
        QGuiApplication::setPalette(palette);
        const QImage icon = QtStatusBar::trayImage(rep, true, std::nullopt);
        for (QColor tray : {QColor(0x2b, 0x2b, 0x2b), QColor(0xf0, 0xf0, 0xf0), QColor(0x80, 0x80, 0x80)})
            EXPECT_GT(contrastOn(icon, tray), 0.35) << name << " on " << tray.name().toStdString();
    }
    QGuiApplication::setPalette(original);

    // A tray that names its foreground gets the mark in that colour.
    const QImage named = QtStatusBar::trayImage(rep, true, QtStatusBar::Colour{1.0, 0.0, 0.0});
    int opaque = 0;
    for (int y = 0; y < named.height(); ++y)
        for (int x = 0; x < named.width(); ++x)
            if (qAlpha(named.pixel(x, y)) == 255 && QColor(named.pixel(x, y)) == QColor(255, 0, 0)) ++opaque;
    EXPECT_GT(opaque, 10);
}

}  // namespace
}  // namespace ordalux
