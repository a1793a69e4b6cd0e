#include "ui/settings/HotKeyRecorderView.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "engine/automation/HotKeyCenter.h"
#include "platform/sim/SimGlobalHotKeys.h"
#include "ui/settings/HotKeyTrailing.h"

namespace ordalux {
namespace {

constexpr std::uint32_t shiftOption = HotKeyCombo::shiftBit | HotKeyCombo::optionBit;
using Written = std::vector<std::optional<HotKeyCombo>>;

// A recorder in a window beside a text field, with the program's keys on the simulated system.
class HotKeyRecorderViewTest : public ::testing::Test {
  protected:
    HotKeyRecorderViewTest() {
        center->registerKey("stash", "Stash", HotKeyCombo{1, shiftOption}, [this] { ++stashes; });
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        recorder = new HotKeyRecorderView(HotKeyCombo{15, 0x300}, true, {listening.get(), &loop}, &window);
        recorder->onChange = [this](std::optional<HotKeyCombo> combo) { written.push_back(combo); };
        layout->addWidget(field);
        layout->addWidget(recorder);
        window.show();
        field->setFocus();
    }
    void click() {
        QTest::mouseClick(recorder->button(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QString label() const { return recorder->button()->text(); }

    ManualMainLoop loop;
    SimGlobalHotKeys system;
    std::shared_ptr<HotKeyCenter> center = HotKeyCenter::make(system, loop);
    std::unique_ptr<HotKeyListening> listening = listeningThrough(*center);
    QWidget window;
    QLineEdit* field = nullptr;
    HotKeyRecorderView* recorder = nullptr;
    std::vector<std::optional<HotKeyCombo>> written;
    int stashes = 0;
};

TEST_F(HotKeyRecorderViewTest, EachKeyPressEndsTheRecordingAsItsKeyAndModifiersSay) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::optional<HotKeyCombo>> write;  // none: nothing written
    };
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, std::nullopt},
        {Qt::Key_Escape, Qt::MetaModifier, std::nullopt},                      // ⌘Escape cancels too
        {Qt::Key_Backspace, Qt::NoModifier, std::optional<HotKeyCombo>{}},     // Delete clears
        {Qt::Key_Backspace, Qt::ShiftModifier, std::optional<HotKeyCombo>{}},  // ⇧Delete clears too
        {Qt::Key_K, Qt::NoModifier, std::nullopt},                             // no modifier: ignored
        {Qt::Key_F5, Qt::KeypadModifier, std::nullopt},                        // the keypad is no modifier
        {Qt::Key_F5, Qt::ControlModifier, HotKeyCombo{96, HotKeyCombo::controlBit}},
        {Qt::Key_Delete, Qt::NoModifier, std::nullopt},  // forward delete is an ordinary key
        {Qt::Key_Delete, Qt::AltModifier, HotKeyCombo{117, HotKeyCombo::optionBit}},
        {Qt::Key_R, Qt::MetaModifier | Qt::ShiftModifier, HotKeyCombo{15, 0x300}},  // Super is Command
        {Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier, HotKeyCombo{18, 0x1200}},  // Shift+1 is 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        written.clear();
        loop.advanceSeconds(1);
        click();
        ASSERT_TRUE(recorder->isRecording());
        EXPECT_EQ(label(), "Press keys…");
        QTest::keyClick(field, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(field->text(), "");  // the key reached no other control
        if (c.write)
            EXPECT_EQ(written, Written{*c.write});
        else
            EXPECT_TRUE(written.empty());
    }
}

TEST_F(HotKeyRecorderViewTest, AModifierAloneKeepsListeningAndShortcutsOfTheWindowNeverFire) {
    int fired = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_S), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++fired; });
    click();
    QTest::keyClick(field, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(recorder->isRecording());
    QTest::keyClick(field, Qt::Key_S, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(written, (Written{HotKeyCombo{1, shiftOption}}));
}

TEST_F(HotKeyRecorderViewTest, TheProgramsOwnKeysAreLetGoWhileRecordingAndTakenBackAfter) {
    click();
    EXPECT_TRUE(system.isSuspended());
    EXPECT_TRUE(system.press(1, shiftOption).empty());  // Shift+Alt+S no longer stashes …
    QTest::keyClick(field, Qt::Key_S, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(written, (Written{HotKeyCombo{1, shiftOption}}));  // … it is recorded
    EXPECT_FALSE(system.isSuspended());
    system.press(1, shiftOption);
    loop.runUntilIdle();
    EXPECT_EQ(stashes, 1);
    // Leaving the view while it records lets nothing linger.
    click();
    loop.advanceSeconds(1);
    click();
    ASSERT_TRUE(recorder->isRecording());
    recorder->hide();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(system.isSuspended());
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(field->text(), "a");
}

TEST_F(HotKeyRecorderViewTest, AClickRestartsOnlyWhenMoreThanAFifthOfASecondPassedSinceTheStop) {
    click();  // the first click after the view came up starts
    ASSERT_TRUE(recorder->isRecording());
    // A quick click on the recorder: the press stops, the release comes within 0.2 s and starts nothing.
    click();
    EXPECT_FALSE(recorder->isRecording());
    // Held 0.2 s exactly: still nothing; a moment longer: listening again.
    for (const auto& [held, restarts] : {std::pair{0.2, false}, std::pair{0.21, true}}) {
        loop.advanceSeconds(1);
        click();
        ASSERT_TRUE(recorder->isRecording());
        QTest::mousePress(recorder->button(), Qt::LeftButton);
        EXPECT_FALSE(recorder->isRecording());
        loop.advanceSeconds(held);
        QTest::mouseRelease(recorder->button(), Qt::LeftButton);
        EXPECT_EQ(recorder->isRecording(), restarts) << held;
        if (recorder->isRecording()) QTest::keyClick(field, Qt::Key_Escape);
    }
    // A press anywhere else stops it and still reaches its target.
    loop.advanceSeconds(1);
    click();
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(HotKeyRecorderViewTest, LabelsAndCaptionsFollowTheComboAndTheOwnersTexts) {
    EXPECT_EQ(label(), "Change");
    recorder->setCombo(std::nullopt);
    EXPECT_EQ(label(), "Set shortcut");
    EXPECT_EQ(recorder->captionText(), "");
    recorder->setCollision(QStringLiteral("Stash"));
    EXPECT_EQ(recorder->captionText(), "Already used by Stash");
    click();
    EXPECT_EQ(recorder->captionText(), "Already used by Stash");  // it stays while recording
    recorder->setTakenElsewhere(HotKeyCombo{1, shiftOption});
    EXPECT_EQ(recorder->captionText(), "⌥⇧S is taken by another program");
    HotKeyRecorderView full(std::nullopt, false, {}, nullptr);
    EXPECT_EQ(full.button()->text(), "Record shortcut");
    full.setCombo(HotKeyCombo{1, shiftOption});
    EXPECT_EQ(full.button()->text(), "⌥⇧S");
}

TEST_F(HotKeyRecorderViewTest, OnALinuxDesktopKeysAreNamedAsItsMenusNameThem) {
    const HotKeyRecorderView::Context names{listening.get(), &loop, KeyNameStyle::linuxNames};
    HotKeyTrailing trailing(names, 8);
    trailing.apply(HotKeyStatus{HotKeyCombo{15, HotKeyCombo::shiftBit | HotKeyCombo::commandBit},
                                HotKeyCombo{1, shiftOption}, std::nullopt});
    EXPECT_EQ(trailing.badgeText(), "Shift+Super+R");
    EXPECT_EQ(trailing.recorder()->captionText(), "Shift+Alt+S is taken by another program");
    HotKeyRecorderView full(HotKeyCombo{32, HotKeyCombo::controlBit | HotKeyCombo::optionBit}, false, names,
                            nullptr);
    EXPECT_EQ(full.button()->text(), "Ctrl+Alt+U");

    // The glyphs stay where the context says nothing (the simulated desktop).
    HotKeyTrailing glyphs({listening.get(), &loop}, 8);
    glyphs.apply(HotKeyStatus{HotKeyCombo{15, HotKeyCombo::shiftBit | HotKeyCombo::commandBit}, std::nullopt,
                              std::nullopt});
    EXPECT_EQ(glyphs.badgeText(), "\u21E7\u2318R");
}

}  // namespace
}  // namespace ordalux
