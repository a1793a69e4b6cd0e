// The activation policy reaches the program's own windows through the task-bar presence: the
// windows that exist at once, and every window as it is shown.

#include <gtest/gtest.h>

#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

#include "support/LogCaptureSupport.h"
#include "ui/shell/QtApplication.h"

namespace ordalux {
namespace {

TEST(QtApplicationTest, WhatTheStyleDrewIsKeptWithinASmallBound) {
    // Pixmaps the style caches (a button's face per size and state) pile up over a long
    // session; the cache gives the oldest back once it holds its limit.
    QtApplication application;
    QPixmapCache::clear();
    QPixmap face(128, 128);  // 64 KiB at 32 bits a pixel
    face.fill(Qt::gray);
    const int count = 100;  // 6.4 MiB in all
    for (int i = 0; i < count; ++i) QPixmapCache::insert(QStringLiteral("face %1").arg(i), face.copy());
    int kept = 0;
    QPixmap found;
    for (int i = 0; i < count; ++i)
        kept += QPixmapCache::find(QStringLiteral("face %1").arg(i), &found) ? 1 : 0;
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept * 64, QtApplication::pixmapCacheKiB);
    QPixmapCache::clear();
}

TEST(QtApplicationTest, ThePolicyDecidesWhetherOwnWindowsShowInTheTaskbar) {
    enginetest::LogCapture log;
    // What reached windows that exist, and what reached windows about to be mapped.
    std::vector<std::pair<std::uintptr_t, bool>> applied, beforeMap;
    QtApplication application;
    QWidget early;
    early.show();
    application.setTaskbarPresence(QtApplication::TaskbarPresence{
        .beforeMap = [&](std::uintptr_t window, bool shown) { beforeMap.emplace_back(window, shown); },
        .apply = [&](std::uintptr_t window, bool shown) { applied.emplace_back(window, shown); }});
    EXPECT_TRUE(applied.empty()) << "no policy yet";

    application.setActivationPolicy(ActivationPolicy::accessory);
    const auto earlyID = static_cast<std::uintptr_t>(early.winId());
    EXPECT_NE(std::find(applied.begin(), applied.end(), std::make_pair(earlyID, false)), applied.end());

    applied.clear();
    QWidget later;
    later.show();
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(
        beforeMap,
        (std::vector<std::pair<std::uintptr_t, bool>>{{static_cast<std::uintptr_t>(later.winId()), false}}));
    // Shown again after a close: again before it is mapped.
    later.hide();
    later.show();
    EXPECT_EQ(beforeMap.size(), 2u);
    EXPECT_TRUE(applied.empty());

    applied.clear();
    application.setActivationPolicy(ActivationPolicy::regular);
    EXPECT_NE(std::find(applied.begin(), applied.end(), std::make_pair(earlyID, true)), applied.end());
    EXPECT_NE(std::find(applied.begin(), applied.end(),
                        std::make_pair(static_cast<std::uintptr_t>(later.winId()), true)),
              applied.end());
    EXPECT_TRUE(std::none_of(applied.begin(), applied.end(), [](const auto& a) { return !a.second; }));
    // The log speaks of the task bar, as the Layouts window's switch does there.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"task bar: activation policy accessory (kept out of the task bar)",
                                        "task bar: activation policy regular (shown in the task bar)"}));
}

}  // namespace
}  // namespace ordalux
