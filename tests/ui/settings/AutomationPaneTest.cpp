// The Automation pane and its add-trigger sheet on the real model and controller, on the
// simulated desk and the virtual clock.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimeEdit>
#include <QWheelEvent>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/spaces/MissionControlCheck.h"
#include "ui/kit/Brand.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Sheets.h"
#include "ui/kit/Widgets.h"
#include "ui/settings/AddTriggerSheet.h"
#include "ui/settings/AutomationPane.h"
#include "ui/settings/EditingPanesFixture.h"

namespace ordalux {
namespace {

using settingstest::editingCallsID;
using settingstest::editingFocusID;
using settingstest::editingShiftOption;

class AutomationPaneTest : public settingstest::EditingPanesTest {};

TEST_F(AutomationPaneTest, ShowsItsTexts) {
    addTwoScenes();
    const std::vector<std::string> automation{
        "Automation",
        "Optional · off by default",
        "Scene Triggers",
        "Nothing automated yet — add a trigger below to apply a scene on its own.",
        "Add trigger",
        "A trigger only applies scenes you saved, and the panel notes it so you know it happened.",
        "Before a trigger runs",
        "Show a countdown first",
        "Warns you with a Cancel option before a trigger rearranges your desk.",
        "Length",
        "3s"};
    EXPECT_THAT(texts(show<AutomationPane>()), ::testing::IsSupersetOf(automation));
}

// The triggers' rows are made after the controls below them, and still come first as Tab goes
// down the pane: each row's switch and Remove, Add trigger, the countdown switch, its length and
// the calendar notice's button.
TEST_F(AutomationPaneTest, TabGoesDownTheAutomationPaneAsItReads) {
    addTwoScenes();
    for (const char* id : {editingFocusID, editingCallsID})
        controller->triggers().add(TriggerRecord{*Uuid::fromString(id), *Uuid::fromString(editingFocusID),
                                                 TriggerKind::calendarVideo(5), false});
    editor().refresh();
    auto* pane = show<AutomationPane>();
    settle();
    const auto first = *pane->row(*Uuid::fromString(editingFocusID));
    const auto second = *pane->row(*Uuid::fromString(editingCallsID));
    std::vector<std::string> order;
    for (QWidget* w = host->nextInFocusChain(); w != host; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible()) continue;
        if (w == first.enabled || w == second.enabled)
            order.push_back("switch");
        else if (w == first.remove || w == second.remove)
            order.push_back("Remove");
        else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty())
            order.push_back(button->text().toStdString());
        else
            order.push_back(w->accessibleName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"switch", "Remove", "switch", "Remove", "Add trigger",
                                               "Show a countdown first", "Countdown length", "Continue"}));
}

TEST_F(AutomationPaneTest, TheCountdownSliderOnlyEverStoresAMark) {
    auto* pane = show<AutomationPane>();
    EXPECT_EQ(pane->lengthText()->text(), "3s");
    // Which mark a value snaps to is the marks' own (tests/core/automation); here: the slider
    // stores through them and shows what was stored.
    const std::pair<double, int> cases[] = {{12, 10}, {59, 60}};
    for (const auto& [value, stored] : cases) {
        SCOPED_TRACE(value);
        pane->lengthSlider()->setValue(static_cast<int>(value * 100));
        EXPECT_EQ(prefs.triggerCountdownSeconds(), stored);
        EXPECT_EQ(pane->lengthSlider()->value(), stored * 100);  // the slider shows the stored mark
        EXPECT_EQ(pane->lengthText()->text(), QString::number(stored) + "s");
    }
    QTest::mouseClick(pane->countdownSwitch(), Qt::LeftButton);
    EXPECT_FALSE(prefs.triggerCountdown());
    EXPECT_FALSE(pane->lengthRow()->isVisibleTo(pane));
}

// A part of the slider (its knob, its track), as the slider's style places it.
QRect sliderPart(const QSlider* slider, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->invertedAppearance() != (option.direction == Qt::RightToLeft);
    if (slider->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, part, slider);
}

QRect sliderHandle(const QSlider* slider) { return sliderPart(slider, QStyle::SC_SliderHandle); }

// Keys and presses on the track step from mark to mark (the slider counts in hundredths, so its
// own steps would snap back to the mark they left); a drag still takes the mark nearest the knob.
TEST_F(AutomationPaneTest, TheCountdownSliderStepsFromMarkToMarkByKeyAndTrackAndDragsToTheNearest) {
    auto* pane = show<AutomationPane>();
    QSlider* slider = pane->lengthSlider();
    auto expectStored = [&](int seconds) {
        EXPECT_EQ(prefs.triggerCountdownSeconds(), seconds);
        EXPECT_EQ(defaults.stored("triggerCountdownSeconds"),
                  DefaultsValue(static_cast<std::int64_t>(seconds)));  // stored at once
        EXPECT_EQ(slider->value(), seconds * 100);
        EXPECT_EQ(pane->lengthText()->text(), QString::number(seconds) + "s");
        EXPECT_EQ(slider->accessibleDescription(), QString::number(seconds) + " seconds");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Value), QString::number(seconds) + " seconds");
        ASSERT_NE(accessible->valueInterface(), nullptr);
        EXPECT_EQ(accessible->valueInterface()->currentValue().toInt(), seconds);
    };
    struct Step {
        Qt::Key key;
        int stored;
    };
    const Step keys[] = {{Qt::Key_Right, 5},  {Qt::Key_Up, 10},       {Qt::Key_PageUp, 15},
                         {Qt::Key_Right, 30}, {Qt::Key_Right, 45},    {Qt::Key_Right, 60},
                         {Qt::Key_Right, 60}, {Qt::Key_PageUp, 60},   {Qt::Key_Left, 45},
                         {Qt::Key_Down, 30},  {Qt::Key_PageDown, 15}, {Qt::Key_Left, 10},
                         {Qt::Key_Left, 5},   {Qt::Key_Left, 3},      {Qt::Key_PageDown, 3},
                         {Qt::Key_End, 60},   {Qt::Key_Home, 3}};
    slider->setFocus();
    for (const Step& step : keys) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        QTest::keyClick(slider, step.key);
        expectStored(step.stored);
    }
    // A length stored off the marks has a mark on either side.
    for (const auto& [key, stored] : {std::pair{Qt::Key_Right, 10}, std::pair{Qt::Key_Left, 5}}) {
        prefs.setTriggerCountdownSeconds(7);
        QTest::keyClick(slider, key);
        expectStored(stored);
    }

    // A press on the track beside the knob goes one mark that way.
    prefs.setTriggerCountdownSeconds(15);
    const int middle = slider->height() / 2;
    ASSERT_GT(sliderHandle(slider).left(), 3);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 3, middle));
    expectStored(30);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(2, middle));
    expectStored(15);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(2, middle));
    expectStored(10);

    // The wheel, one notch at a time, also goes from mark to mark.
    auto wheel = [&](int notches) {
        const QPoint at(slider->width() / 2, middle);
        QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &event);
    };
    wheel(1);
    expectStored(15);
    wheel(1);
    expectStored(30);
    wheel(-1);
    expectStored(15);

    // Dragging the knob: to the far end, and back to the middle of the range (31.5 s: 30).
    for (const auto& [to, stored] :
         {std::pair{slider->width() - 1, 60}, std::pair{slider->width() / 2, 30}, std::pair{0, 3}}) {
        SCOPED_TRACE(to);
        const QPoint knob = sliderHandle(slider).center();
        QTest::mousePress(slider, Qt::LeftButton, {}, knob);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(slider, QPoint(knob.x() + (to - knob.x()) * i / 4, middle));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(to, middle));
        expectStored(stored);
    }
}

// Held on the track, the knob goes one mark at once, the next after half a second and then one
// every 50 ms (Qt's pace for a held track), and stops at the mark nearest the pointer, however
// long the press lasts; each step is stored as it is made. On the program's clock.
TEST_F(AutomationPaneTest, TheCountdownSliderHeldOnItsTrackStepsToTheMarkNearestThePointerAndStops) {
    auto* pane = show<AutomationPane>();
    QSlider* slider = pane->lengthSlider();
    const QRect groove = sliderPart(slider, QStyle::SC_SliderGroove);
    const QRect knob = sliderHandle(slider);
    // Where the knob's middle stands at a length.
    auto placeOf = [&](int seconds) {
        return groove.x() + (knob.center().x() - knob.x()) +
               QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), seconds * 100,
                                               groove.width() - knob.width());
    };
    const int farEnd = slider->width() - 1;
    struct Case {
        int from;
        int pointerX;
        std::vector<std::pair<int, std::int64_t>> steps;  // ms after the press, length stored
    };
    const Case cases[] = {
        {3, placeOf(10), {{0, 5}, {500, 10}}},
        {10, farEnd, {{0, 15}, {500, 30}, {550, 45}, {600, 60}}},
        {60, placeOf(10), {{0, 45}, {500, 30}, {550, 15}, {600, 10}}},
        // Between 10 and 15, nearer 15.
        {3, (placeOf(10) + 2 * placeOf(15)) / 3, {{0, 5}, {500, 10}, {550, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " s, pointer at " << c.pointerX);
        prefs.setTriggerCountdownSeconds(c.from);
        const QPoint pointer(c.pointerX, slider->height() / 2);
        const Duration pressed = loop.now();
        std::vector<std::pair<int, std::int64_t>> steps;
        auto note = [&] {
            const std::int64_t stored = prefs.triggerCountdownSeconds();
            EXPECT_EQ(defaults.stored("triggerCountdownSeconds"), DefaultsValue(stored));  // at once
            if (steps.empty() || steps.back().second != stored)
                steps.emplace_back(
                    std::chrono::duration_cast<std::chrono::milliseconds>(loop.now() - pressed).count(),
                    stored);
        };
        QTest::mousePress(slider, Qt::LeftButton, {}, pointer);
        note();
        for (int ms = 10; ms <= 2000; ms += 10) {
            loop.advanceSeconds(0.01);
            note();
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, pointer);
        loop.advanceSeconds(1);
        note();
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(slider->value(), c.steps.back().second * 100);
        EXPECT_EQ(pane->lengthText()->text(), QString::number(c.steps.back().second) + "s");
    }

    // Let go before the first repeat: one mark, and no more.
    prefs.setTriggerCountdownSeconds(3);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(farEnd, slider->height() / 2));
    loop.advanceSeconds(0.3);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(farEnd, slider->height() / 2));
    loop.advanceSeconds(2);
    EXPECT_EQ(prefs.triggerCountdownSeconds(), 5);
}

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The desktop's dark scheme the screenshots use (Breeze-like), over the palette given.
QPalette darkPalette(QPalette dark) {
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        dark.setColor(role, QColor(49, 54, 59));
    dark.setColor(QPalette::Base, QColor(35, 38, 41));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::HighlightedText})
        dark.setColor(role, QColor(239, 240, 241));
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    return dark;
}

// The pane as painted, with its countdown slider's knob and groove.
struct PaintedSlider {
    explicit PaintedSlider(AutomationPane* pane)
        : pane(pane),
          slider(pane->lengthSlider()),
          image(pane->grab().toImage()),
          knob(sliderHandle(slider)),
          groove(sliderPart(slider, QStyle::SC_SliderGroove)) {}
    // The colour painted at `p`, a point of the slider.
    QColor at(QPoint p) const { return image.pixelColor(slider->mapTo(pane, p)); }

    AutomationPane* pane;
    QSlider* slider;
    QImage image;
    QRect knob, groove;
};

// Against the card and either side of the track the knob stands out at 3:1 at least, by its ring
// or by its body (the contrast asked of a control's outline), in a light and a dark palette.
TEST_F(AutomationPaneTest, TheCountdownSlidersKnobStandsOutFromTheCardAndTheTrackInBothAppearances) {
    const QPalette saved = QApplication::palette();
    const QPalette dark = darkPalette(saved);
    for (const auto& [name, palette] :
         {std::pair{"light", QApplication::style()->standardPalette()}, std::pair{"dark", dark}}) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        prefs.setTriggerCountdownSeconds(30);  // the knob midway, the track on both sides
        const PaintedSlider painted(show<AutomationPane>());
        const QRect& knob = painted.knob;
        const QRect& groove = painted.groove;
        const QColor body = painted.at(knob.center());
        // The ring: the pixel most unlike the body between the knob's edge and its middle.
        QColor ring = body;
        for (int x = knob.left(); x < knob.center().x(); ++x)
            if (const QColor c = painted.at(QPoint(x, knob.center().y()));
                contrast(c, body) > contrast(ring, body))
                ring = c;
        const std::pair<const char*, QColor> around[] = {
            {"card", painted.at(QPoint(knob.center().x(), knob.top() - 3))},
            {"track before the knob", painted.at(QPoint(groove.left() + 4, groove.center().y()))},
            {"track after the knob", painted.at(QPoint(groove.right() - 4, groove.center().y()))},
        };
        for (const auto& [what, colour] : around) {
            SCOPED_TRACE(testing::Message()
                         << what << " " << colour.name().toStdString() << ", body "
                         << body.name().toStdString() << ", ring " << ring.name().toStdString());
            EXPECT_GE(std::max(contrast(body, colour), contrast(ring, colour)), 3.0);
        }
    }
    QApplication::setPalette(saved);
}

// The slider's empty track stands out from the card at 3:1 (the contrast asked of a control's
// outline) in a light and a dark palette: at the shortest length, where the knob sits at the
// track's start, and midway; the part up to the knob keeps the accent.
TEST_F(AutomationPaneTest, TheCountdownSlidersEmptyTrackStandsOutFromTheCardInBothAppearances) {
    const QPalette saved = QApplication::palette();
    const QPalette dark = darkPalette(saved);
    for (const auto& [name, palette] :
         {std::pair{"light", QApplication::style()->standardPalette()}, std::pair{"dark", dark}}) {
        for (const int seconds : {3, 30}) {
            SCOPED_TRACE(testing::Message() << name << ", " << seconds << " s");
            QApplication::setPalette(palette);
            prefs.setTriggerCountdownSeconds(seconds);
            const PaintedSlider painted(show<AutomationPane>());
            const QRect& groove = painted.groove;
            const int x = groove.right() - 4;
            const QColor track = painted.at(QPoint(x, groove.center().y()));
            const QColor card = painted.at(QPoint(x, 0));
            EXPECT_GE(contrast(track, card), 3.0)
                << "track " << track.name().toStdString() << ", card " << card.name().toStdString();
            if (painted.knob.left() > groove.left() + 8) {
                const QColor filled = painted.at(QPoint(groove.left() + 4, groove.center().y()));
                EXPECT_EQ(filled.name(), brand::accent().name());
            }
        }
    }
    QApplication::setPalette(saved);
}

TEST_F(AutomationPaneTest, AddTriggerWithoutScenesGoesToTheScenesSectionAndAnUntouchedSheetAddsNineEveryDay) {
    auto* pane = show<AutomationPane>();
    EXPECT_EQ(pane->footnote()->text(),
              "Create a scene first — a trigger can only apply a scene you already saved. "
              "Add trigger takes you there.");
    EXPECT_TRUE(pane->emptyText()->isVisibleTo(pane));
    QTest::mouseClick(pane->addButton(), Qt::LeftButton);
    EXPECT_EQ(pane->openSheet(), nullptr);
    EXPECT_EQ(editor().selectedSection(), SettingsSection::scenes);
    EXPECT_EQ(defaults.stringValue(Editor::selectedSectionKey), "scenes");

    addScene("Focus", Rect::make(0, 0, 800, 600), editingFocusID);
    editor().refresh();
    QTest::mouseClick(pane->addButton(), Qt::LeftButton);
    AddTriggerSheet* sheet = pane->openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->scenePicker()->currentText().toStdString(), "Focus — " + stored()->name);
    EXPECT_EQ(sheet->confirmButton()->text(), "Add trigger");
    QTest::keyClick(sheet, Qt::Key_Return);
    settle();
    // The new trigger's defaults and record are the editor's (tests/app/editing); the sheet
    // hands the editor's draft on untouched.
    ASSERT_EQ(controller->triggers().all().size(), 1u);
    const TriggerRecord added = controller->triggers().all().front();
    EXPECT_EQ(added.kind, TriggerKind::time(9, 0));
    EXPECT_EQ(pane->openSheet(), nullptr);
    ASSERT_TRUE(pane->row(added.id));
    EXPECT_EQ(pane->row(added.id)->title->text(), "Focus");
    EXPECT_EQ(pane->row(added.id)->kind->text(), "At 9:00 every day");
}

// The picker's items stand for the scenes as the sheet opened, also when the scenes change
// meanwhile: the chosen item's scene is the one stored.
// Switching the kind only shows the other kind's controls: the title and the rows above stay
// where they are, and the time and the lead both stand in the form's field column.
TEST_F(AutomationPaneTest, TheAddTriggerSheetKeepsItsTitleAndFieldColumnInEveryKind) {
    addTwoScenes();
    auto* pane = show<AutomationPane>();
    env->systemSettingsPages = true;  // the calendar kind with its note as well
    QTest::mouseClick(pane->addButton(), Qt::LeftButton);
    AddTriggerSheet* sheet = pane->openSheet();
    ASSERT_NE(sheet, nullptr);
    const QWidget* title = nullptr;
    for (const QLabel* label : sheet->findChildren<QLabel*>())
        if (label->text() == "New trigger") title = label;
    ASSERT_NE(title, nullptr);
    auto place = [&](const QWidget* w) { return w->mapTo(sheet, QPoint(0, 0)); };
    struct Places {
        QPoint title, kinds, scenes;
        int titleHeight;
    };
    auto places = [&] {
        settle();
        return Places{place(title), place(sheet->kindButton(0)), place(sheet->scenePicker()),
                      title->height()};
    };
    const Places first = places();
    const int fieldColumn = place(sheet->scenePicker()).x();
    EXPECT_EQ(place(sheet->timePicker()).x(), fieldColumn);
    for (const int kind : {1, 0, 1}) {
        SCOPED_TRACE(kind);
        sheet->kindButton(kind)->click();
        const Places now = places();
        EXPECT_EQ(now.title, first.title);
        EXPECT_EQ(now.titleHeight, first.titleHeight);
        EXPECT_EQ(now.kinds, first.kinds);
        EXPECT_EQ(now.scenes, first.scenes);
        const QWidget* field =
            kind == 0 ? static_cast<const QWidget*>(sheet->timePicker()) : sheet->leadStepper();
        ASSERT_TRUE(field->isVisibleTo(sheet));
        EXPECT_EQ(place(field).x(), fieldColumn);
    }
}

TEST_F(AutomationPaneTest, TheSheetStoresTheSceneItsPickerShowsAfterTheScenesChangedMeanwhile) {
    addTwoScenes();
    auto* pane = show<AutomationPane>();
    QTest::mouseClick(pane->addButton(), Qt::LeftButton);
    AddTriggerSheet* sheet = pane->openSheet();
    ASSERT_NE(sheet, nullptr);
    controller->scenes().remove(*Uuid::fromString(editingFocusID));
    editor().refresh();
    sheet->scenePicker()->setCurrentIndex(1);
    EXPECT_TRUE(sheet->scenePicker()->currentText().startsWith("Calls — "));
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(controller->triggers().all().size(), 1u);
    EXPECT_EQ(controller->triggers().all().front().sceneID, *Uuid::fromString(editingCallsID));
}

// What storing and removing a calendar trigger asks for and starts is the editor's
// (tests/app/editing); here: the sheet, the card and the confirmation.
TEST_F(AutomationPaneTest, ACalendarTriggerSheetStoresTheStepsLeadAndRemovingAsksFirst) {
    addTwoScenes();
    auto* pane = show<AutomationPane>();
    loop.advanceSeconds(1);
    // On X11 nobody shows a request for calendar access: no note says one comes.
    QTest::mouseClick(pane->addButton(), Qt::LeftButton);
    ASSERT_NE(pane->openSheet(), nullptr);
    pane->openSheet()->kindButton(1)->click();
    EXPECT_EQ(pane->openSheet()->confirmButton()->text(), "Continue");
    EXPECT_FALSE(pane->openSheet()->promptNote()->isVisibleTo(pane->openSheet()));
    QTest::keyClick(pane->openSheet(), Qt::Key_Escape);
    settle();
    ASSERT_EQ(pane->openSheet(), nullptr);

    env->systemSettingsPages = true;  // the simulated desktop's
    QTest::mouseClick(pane->addButton(), Qt::LeftButton);
    AddTriggerSheet* sheet = pane->openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->kindButton(1)->click();
    EXPECT_EQ(sheet->confirmButton()->text(), "Continue");
    EXPECT_TRUE(sheet->promptNote()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->promptNote()->text(), "macOS will ask for calendar access next.");
    sheet->leadStepper()->setValue(40);  // the stepper stops at 30
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(controller->triggers().all().size(), 1u);
    const TriggerRecord added = controller->triggers().all().front();
    EXPECT_EQ(added.kind, TriggerKind::calendarVideo(30));
    EXPECT_TRUE(pane->calendarCard()->isVisibleTo(pane));

    // Escape closes a sheet without storing anything.
    QTest::mouseClick(pane->addButton(), Qt::LeftButton);
    ASSERT_NE(pane->openSheet(), nullptr);
    QTest::keyClick(pane->openSheet(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(controller->triggers().all().size(), 1u);

    for (const bool confirm : {false, true}) {
        QTest::mouseClick(pane->row(added.id)->remove, Qt::LeftButton);
        QWidget* question = pane->openConfirmation();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->windowTitle(), "Delete this trigger?");
        QTest::mouseClick(
            sheetButton(question, confirm ? QStringLiteral("Delete trigger") : QStringLiteral("Cancel")),
            Qt::LeftButton);
        settle();
        EXPECT_EQ(controller->triggers().all().size(), confirm ? 0u : 1u);
    }
    EXPECT_FALSE(pane->calendarCard()->isVisibleTo(pane));
}

TEST_F(AutomationPaneTest, BlockedCalendarAccessOffersThePrivacyPageOnlyWhereTheDesktopHasOne) {
    launch();
    addScene("Focus", Rect::make(0, 0, 800, 600), editingFocusID);
    controller->triggers().add(TriggerRecord{*Uuid::fromString(editingCallsID),
                                             *Uuid::fromString(editingFocusID), TriggerKind::calendarVideo(5),
                                             false});
    calendars.setAuthorizationStatus(2);  // denied
    editor().refresh();
    MissionControlCheck missionControl(world.preferences(), urls);
    for (const bool simulatedDesktop : {false, true}) {
        SCOPED_TRACE(simulatedDesktop);
        auto* pane = show<AutomationPane>();
        if (simulatedDesktop) {
            // Only the simulated desktop has the system's settings pages (and Mission Control).
            env->missionControl = &missionControl;
            env->systemSettingsPages = true;
            pane->readCalendarAccess();
        }
        EXPECT_TRUE(pane->calendarCard()->isVisibleTo(pane));  // a disabled calendar trigger counts
        if (simulatedDesktop) {
            EXPECT_TRUE(pane->calendarText()->text().startsWith("macOS is blocking calendar access"));
            EXPECT_EQ(pane->calendarButton()->text(), "Open System Settings…");
        } else {
            // On X11 the calendars come from Evolution Data Server: the notice says what to
            // install, and names no setting of another system.
            EXPECT_TRUE(pane->calendarText()->text().startsWith(
                "Calendars come from Evolution Data Server, which is not available here."));
            EXPECT_FALSE(pane->calendarText()->text().contains("macOS"));
            EXPECT_FALSE(pane->calendarText()->text().contains("Privacy"));
        }
        EXPECT_EQ(pane->calendarButton()->isVisibleTo(pane), simulatedDesktop);
    }
    QTest::mouseClick(show<AutomationPane>()->calendarButton(), Qt::LeftButton);
    ASSERT_EQ(urls.opened().size(), 0u);  // a fresh environment: the X11 one
    auto* pane = show<AutomationPane>();
    env->missionControl = &missionControl;
    env->systemSettingsPages = true;
    pane->readCalendarAccess();
    QTest::mouseClick(pane->calendarButton(), Qt::LeftButton);
    ASSERT_EQ(urls.opened().size(), 1u);
    EXPECT_EQ(urls.opened().front().url, AutomationPane::calendarPrivacyURL);
}

TEST_F(AutomationPaneTest, ContinueAsksForCalendarAccessAndReadsTheAnswerWhenItComes) {
    launch();
    addScene("Focus", Rect::make(0, 0, 800, 600), editingFocusID);
    controller->triggers().add(TriggerRecord{*Uuid::fromString(editingCallsID),
                                             *Uuid::fromString(editingFocusID), TriggerKind::calendarVideo(5),
                                             true});
    editor().refresh();
    auto* pane = show<AutomationPane>();
    ASSERT_TRUE(pane->calendarCard()->isVisibleTo(pane));
    EXPECT_EQ(pane->calendarText()->text(),
              "Fires when a calendar event with a video link is about to start.");
    EXPECT_EQ(pane->calendarButton()->text(), "Continue");
    QTest::mouseClick(pane->calendarButton(), Qt::LeftButton);
    EXPECT_EQ(calendars.requestCount(), 1);
    EXPECT_TRUE(pane->calendarCard()->isVisibleTo(pane));  // until the answer comes
    loop.advanceSeconds(3);
    settle();
    EXPECT_FALSE(pane->calendarCard()->isVisibleTo(pane));
}
}  // namespace
}  // namespace ordalux
