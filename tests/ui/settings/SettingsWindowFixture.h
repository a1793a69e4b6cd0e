#pragma once

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/controller/ControllerTestFixture.h"
#include "app/editing/Editor.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimUrlOpener.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Sheets.h"
#include "ui/settings/SettingsContext.h"
#include "ui/settings/SettingsWindowController.h"

namespace ordalux::settingstest {

// A list in a page of a window whose entries the keyboard removes (removeOneByOneByKeyboard).
struct LongList {
    // The entries, in the list's order.
    std::function<std::vector<std::string>()> entries;
    // The entry's control that removes it; null while the entry has no row.
    std::function<QWidget*(const std::string&)> control;
    // The keys that remove the entry whose control has the keyboard.
    std::function<void()> remove;
    // The control the keyboard goes to once no entry is left; without one the last entry stays.
    std::function<QWidget*()> add;
    // The page the list scrolls in.
    std::function<QScrollArea*()> page;
};

// A key on the control with the keyboard, and what it set going handled.
inline void pressKey(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QApplication::processEvents();
}

// Space on the control with the keyboard, then the destructive button of the sheet it opens,
// reached by Tab and pressed by Space.
inline void answerSheetByKeyboard() {
    QWidget* window = QApplication::focusWidget()->window();
    pressKey(Qt::Key_Space);
    auto* sheet = qobject_cast<Sheet*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    auto onAnswer = [] {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->objectName() == QStringLiteral("destructiveButton");
    };
    for (int i = 0; i < 4 && !onAnswer(); ++i) pressKey(Qt::Key_Tab);
    ASSERT_TRUE(onAnswer());
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// The keyboard alone removes the list's entries one by one: the first, then the one it lands on,
// then Tab takes it to the middle entry, the one it lands on, the last entry, and on until none
// (or one, without an add control) is left. After each removal the keyboard is on the same
// control of the entry that followed, else of the one before, else on the add control; the page
// stays where it was (as far as it still reaches); that control shows the ring and lies in the
// page's view, and the next removal, from it, takes that entry and no other. The list must
// scroll.
inline void removeOneByOneByKeyboard(const LongList& list) {
    std::vector<std::string> entries = list.entries();
    ASSERT_GT(entries.size(), 2u);
    ASSERT_GT(list.page()->verticalScrollBar()->maximum(), 0);
    ASSERT_NE(list.control(entries.front()), nullptr);
    QWidget* window = list.page()->window();
    const auto inWindow = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint()), w->size()); };
    std::size_t at = 0;
    list.control(entries.front())->setFocus(Qt::TabFocusReason);
    for (int step = 0; entries.size() > (list.add ? 0u : 1u); ++step) {
        if (step == 2 || step == 4) {
            at = step == 2 ? entries.size() / 2 : entries.size() - 1;
            for (int i = 0; i < 200 && QApplication::focusWidget() != list.control(entries[at]); ++i)
                pressKey(Qt::Key_Tab);
        }
        SCOPED_TRACE("removal " + std::to_string(step) + " of " + entries[at]);
        ASSERT_EQ(QApplication::focusWidget(), list.control(entries[at]));
        const QScrollBar* bar = list.page()->verticalScrollBar();
        const int was = bar->value();
        list.remove();
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_EQ(list.entries(), entries);
        if (at == entries.size() && at > 0) --at;
        const auto standing = [&] { return entries.empty() ? list.add() : list.control(entries[at]); };
        const QWidget* view = list.page()->viewport();
        const auto inView = [&](const QWidget* w) { return inWindow(view).contains(inWindow(w)); };
        const auto pageKept = [&] { return bar->value() == std::min(was, bar->maximum()); };
        // The keyboard goes back once what the removal set going has been carried out, and the
        // page has been laid out anew.
        static_cast<void>(QTest::qWaitFor([&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && focus == standing() && inView(focus) && pageKept();
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(standing(), nullptr);
        ASSERT_EQ(focus, standing()) << (focus ? focus->metaObject()->className() +
                                                     (" " + focus->accessibleName().toStdString())
                                               : "none");
        EXPECT_TRUE(inView(focus));
        EXPECT_EQ(bar->value(), std::min(was, bar->maximum()));
        // The ring goes round what the control draws (an add button's symbol and text).
        QRect drawn = inWindow(focus);
        if (const auto* source = dynamic_cast<const focusring::Source*>(focus))
            if (const auto outline = source->focusOutline())
                drawn = outline->rect.toAlignedRect().translated(drawn.topLeft());
        const QWidget* ring = focusring::shownRing(window);
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(inWindow(ring).contains(drawn));
    }
}

// The controller on a simulated desk with the real editor and the real Settings
// window on Qt's offscreen screen.
class SettingsWindowTest : public controllertest::AppControllerTest {
  public:
    SimApplication application{loop};
    SimUrlOpener urls{loop};

    SettingsWindowTest() {
        makeEditor = [this](AppController& owner) -> std::unique_ptr<EditorHook> {
            return std::make_unique<Editor>(
                owner, Editor::Services{.defaults = defaults, .loop = loop, .notifications = &notifications});
        };
    }
    ~SettingsWindowTest() override {
        window.reset();
        QApplication::processEvents();
    }

    SettingsEnvironment environment() {
        return SettingsEnvironment{.prefs = prefs,
                                   .defaults = defaults,
                                   .loop = loop,
                                   .application = &application,
                                   .updater = {},
                                   .permission = nullptr,
                                   .grantPermission = {},
                                   .missionControl = nullptr,
                                   // The controller's analytics has a relay to send to.
                                   .analyticsRelay = true,
                                   .urls = &urls,
                                   .overlays = &overlays};
    }
    Editor& editor() { return *static_cast<Editor*>(controller->editor()); }
    // Launches the controller and makes the window's controller (no window yet).
    SettingsWindowController& open() {
        if (!controller) launch();
        window = std::make_unique<SettingsWindowController>(editor(), environment());
        return *window;
    }
    // Every text a label of the widget shows, in widget order.
    static std::vector<std::string> texts(const QWidget* root) {
        std::vector<std::string> found;
        for (const auto* label : root->findChildren<QLabel*>())
            if (label->isVisibleTo(root) || !label->isHidden()) found.push_back(label->text().toStdString());
        return found;
    }
    // The room between the lowest element of a scroll area's content and the content's end: what
    // a scroll to the end shows under the last element.
    static int roomBelowContent(const QScrollArea* scroll) {
        int lowest = 0;
        for (const QWidget* element : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!element->isHidden()) lowest = std::max(lowest, element->geometry().bottom() + 1);
        return scroll->widget()->height() - lowest;
    }
    std::unique_ptr<SettingsWindowController> window;
};

}  // namespace ordalux::settingstest
