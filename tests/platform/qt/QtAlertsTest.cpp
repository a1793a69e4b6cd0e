#include "platform/qt/QtAlerts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/AppearanceScope.h"
#include "ui/kit/FocusRing.h"

namespace ordalux {
namespace {

QRect placeInWindowOf(const QWidget* widget) {
    return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()};
}

// An alert opens with the keyboard on its default button, and its ring goes round that button
// only (not round the row of buttons the box lays out), in light and in dark.
TEST(QtAlerts, TheRingGoesRoundTheButtonWithTheKeyboard) {
    struct Case {
        const char* name;
        std::vector<std::string> buttons;
        const char* focused;
    };
    const std::vector<Case> cases{
        {"OK only", {}, "OK"},
        {"two buttons", {"Delete", "Cancel"}, "Delete"},
    };
    AppearanceScope scope;
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        scope.set(appearance);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (appearance == Appearance::dark ? ", dark" : ", light"));
            AlertSpec alert;
            alert.message = "Something happened.";
            alert.informativeText = "More about it.";
            alert.buttons = c.buttons;
            bool looked = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                EXPECT_TRUE(QTest::qWaitForWindowActive(box));
                QApplication::processEvents();
                const auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
                const QWidget* ring = focusring::shownRing(box);
                EXPECT_NE(button, nullptr);
                EXPECT_NE(ring, nullptr);
                if (button && ring) {
                    EXPECT_EQ(button->text(), QString::fromUtf8(c.focused));
                    const QRect reach = placeInWindowOf(button).adjusted(-focusring::reach, -focusring::reach,
                                                                         focusring::reach, focusring::reach);
                    EXPECT_TRUE(reach.contains(placeInWindowOf(ring)))
                        << "ring " << ring->x() << "," << ring->y() << " " << ring->width() << "x"
                        << ring->height();
                    EXPECT_TRUE(placeInWindowOf(ring).contains(placeInWindowOf(button)));
                }
                looked = true;
                box->done(0);
            });
            QtAlerts().runModal(alert);
            EXPECT_TRUE(looked);
        }
    }
}

}  // namespace
}  // namespace ordalux
