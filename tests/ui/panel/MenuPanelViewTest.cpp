#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/panel/PanelModel.h"
#include "app/prefs/Prefs.h"
#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimUserDefaults.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Symbol.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/kit/Widgets.h"
#include "ui/panel/MenuPanelView.h"
#include "ui/panel/PanelRow.h"

namespace ordalux {
namespace {

class MenuPanelViewTest : public testing::Test {
  protected:
    MenuPanelViewTest() {
        Motion::setInstant(true);
        model.onRequestClose = [this] { calls.push_back("close"); };
        model.onRestoreNow = [this] { calls.push_back("restoreNow"); };
        model.onGrantPermission = [this] { calls.push_back("grantPermission"); };
        model.onOpenSettings = [this] { calls.push_back("openSettings"); };
        model.onApplyScene = [this](Uuid id) { calls.push_back("applyScene " + id.uuidString()); };
        model.onSaveScene = [this] { calls.push_back("saveScene"); };
        model.onStash = [this] { calls.push_back("stash"); };
        model.onOpenLayouts = [this] { calls.push_back("openLayouts"); };
        model.onContentResize = [this] { calls.push_back("contentResize"); };
    }
    ~MenuPanelViewTest() override { Motion::setInstant(false); }

    MenuPanelView& makeView() {
        view = std::make_unique<MenuPanelView>(model, prefs, loop);
        view->onCheckForUpdates = [this] { calls.push_back("checkForUpdates"); };
        view->onQuit = [this] { calls.push_back("quit"); };
        view->resize(view->fittingSize());
        view->show();
        return *view;
    }

    template <class T = QWidget>
    T* find(const char* name) const {
        T* found = view->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << "no child named " << name;
        return found;
    }
    QString text(const char* name) const { return find<StyledLabel>(name)->fullText(); }
    bool shown(const char* name) const { return find(name)->isVisibleTo(view.get()); }
    std::vector<PanelRow*> sceneRows() const {
        std::vector<PanelRow*> rows;
        for (auto* row : view->findChildren<PanelRow*>(QStringLiteral("sceneRow")))
            if (row->isVisibleTo(view.get())) rows.push_back(row);
        std::sort(rows.begin(), rows.end(), [](PanelRow* a, PanelRow* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        return rows;
    }
    // Lays the view out again after a change, as the window would.
    void relayout() {
        view->resize(view->fittingSize());
        QCoreApplication::processEvents();
    }

    static SceneRecord scene(std::string name, std::optional<HotKeyCombo> hotKey = std::nullopt) {
        SceneRecord record;
        record.id = Uuid::random();
        record.name = std::move(name);
        record.hotKey = hotKey;
        return record;
    }

    ManualMainLoop loop;
    SimUserDefaults defaults;
    Prefs prefs{Prefs::Services{defaults}};
    PanelModel model;
    std::vector<std::string> calls;
    std::unique_ptr<MenuPanelView> view;
};

TEST_F(MenuPanelViewTest, StatusLineTextFollowsTheSwitchTheNoteAndTheCount) {
    struct Case {
        bool enabled;
        std::string note;
        int count;
        const char* expected;
    };
    makeView();
    for (const Case& c : {Case{false, "Restored 3 of 4 windows", 12, "Ordalux is off"},
                          Case{true, "Restored 3 of 4 windows", 12, "Restored 3 of 4 windows"},
                          Case{true, "", 0, "No layout saved yet"}, Case{true, "", 1, "1 windows remembered"},
                          Case{true, "", 12, "12 windows remembered"}}) {
        prefs.setEnabled(c.enabled);
        model.setRestoreNote(c.note);
        model.setWindowCount(c.count);
        EXPECT_EQ(text("statusBase"), QString::fromUtf8(c.expected))
            << "enabled " << c.enabled << ", note \"" << c.note << "\", count " << c.count;
        EXPECT_DOUBLE_EQ(Motion::opacityOf(find("statusBase")), 1.0);
    }
}

TEST_F(MenuPanelViewTest, RestoreAreaShowsExactlyOneBlockChosenByPauseThenPermission) {
    struct Case {
        bool paused;
        bool hasPermission;
        bool granted;
        const char* block;
    };
    makeView();
    const char* blocks[] = {"pausedMessage", "restoreBlock", "permissionPrompt", "blockedMessage"};
    for (const Case& c :
         {Case{true, false, false, "pausedMessage"}, Case{true, true, true, "pausedMessage"},
          Case{false, true, true, "restoreBlock"}, Case{false, false, false, "permissionPrompt"},
          Case{false, false, true, "blockedMessage"}}) {
        model.setIsPaused(c.paused);
        model.setHasPermission(c.hasPermission);
        model.setAccessibilityGranted(c.granted);
        for (const char* block : blocks)
            EXPECT_EQ(shown(block), std::string(block) == c.block)
                << block << " with paused " << c.paused << ", permission " << c.hasPermission << ", granted "
                << c.granted;
    }
}

TEST_F(MenuPanelViewTest, RestoreButtonNamesWhatItDoesAndIsDisabledWhileOff) {
    model.setHasPermission(true);
    prefs.setRestoreHotKey(std::nullopt);
    makeView();
    auto* button = find<QAbstractButton>("restoreButton");
    EXPECT_EQ(text("restoreTitle"), "Restore Now");
    EXPECT_FALSE(shown("restoreKeycap"));  // no restore hot key
    EXPECT_TRUE(button->isEnabled());

    model.setActiveSceneName("Focus");
    prefs.setRestoreHotKey(Prefs::defaultRestoreHotKey);
    EXPECT_EQ(text("restoreTitle"), "Revert Focus");
    EXPECT_TRUE(shown("restoreKeycap"));
    EXPECT_EQ(text("restoreKeycap"), QString::fromStdString(Prefs::defaultRestoreHotKey.displayString()));

    find<QAbstractButton>("enableSwitch")->click();
    EXPECT_FALSE(prefs.enabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(shown("restoreBlock"));  // still shown, only disabled
    find<QAbstractButton>("enableSwitch")->click();
    EXPECT_TRUE(button->isEnabled());
    // The switch never closes the panel (it only refits it to the status line it changed).
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "close"), 0);
}

TEST_F(MenuPanelViewTest, DeskCardShowsOneDisplaySymbolEachAndAtLeastOne) {
    makeView();
    auto symbols = [&] { return view->findChildren<SymbolView*>(QStringLiteral("displaySymbol")).size(); };
    EXPECT_EQ(symbols(), 1);
    EXPECT_FALSE(shown("displayNames"));
    EXPECT_EQ(text("deskName"), "Desk setup");

    DisplayInfo left, right;
    left.name = "DELL U2720Q";
    right.name = "Built-in Display";
    model.setDisplays({left, right});
    model.setDeskName("Office");
    EXPECT_EQ(symbols(), 2);
    EXPECT_EQ(view->findChild<SymbolView*>(QStringLiteral("displaySymbol"))->symbol(), "display");
    EXPECT_EQ(text("deskName"), "Office");
    EXPECT_TRUE(shown("displayNames"));
    EXPECT_EQ(text("displayNames"), "DELL U2720Q + Built-in Display");

    model.setDisplays({});
    EXPECT_EQ(symbols(), 1);
    EXPECT_FALSE(shown("displayNames"));
}

TEST_F(MenuPanelViewTest, SceneRowsFollowTheModelOrderAndAreReusedAcrossRefreshes) {
    makeView();
    EXPECT_TRUE(sceneRows().empty());  // heading and save row only
    EXPECT_TRUE(shown("scenesHeading"));
    EXPECT_TRUE(shown("saveSceneRow"));

    SceneRecord focus = scene("Focus", HotKeyCombo{18, HotKeyCombo::controlBit | HotKeyCombo::optionBit});
    SceneRecord meeting = scene("Meeting");
    SceneRecord evening = scene("Evening");
    model.setScenes({focus, meeting, evening});
    relayout();
    auto rows = sceneRows();
    ASSERT_EQ(rows.size(), 3u);
    auto nameOf = [](PanelRow* row) {
        return row->findChild<StyledLabel*>(QStringLiteral("sceneName"))->fullText();
    };
    auto keycapOf = [](PanelRow* row) { return row->findChild<QLabel*>(QStringLiteral("sceneKeycap")); };
    EXPECT_EQ(nameOf(rows[0]), "Focus");
    EXPECT_EQ(nameOf(rows[1]), "Meeting");
    EXPECT_EQ(nameOf(rows[2]), "Evening");
    EXPECT_TRUE(keycapOf(rows[0])->isVisibleTo(view.get()));
    EXPECT_EQ(keycapOf(rows[0])->text(), QString::fromStdString(focus.hotKey->displayString()));
    EXPECT_FALSE(keycapOf(rows[1])->isVisibleTo(view.get()));
    EXPECT_EQ(rows[0]->findChild<SymbolView*>()->symbol(), "square.on.square.dashed");

    // Reordered, one renamed, one removed: the remaining rows are the same widgets.
    PanelRow* focusRow = rows[0];
    PanelRow* eveningRow = rows[2];
    evening.name = "Night";
    model.setScenes({evening, focus});
    relayout();
    rows = sceneRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], eveningRow);
    EXPECT_EQ(rows[1], focusRow);
    EXPECT_EQ(nameOf(rows[0]), "Night");
    EXPECT_EQ(rows[0]->property("sceneId").toString(), QString::fromStdString(evening.id.uuidString()));
}

TEST_F(MenuPanelViewTest, EveryControlClosesThePanelFirstExceptQuitTheSwitchAndTheTipDismissal) {
    SceneRecord focus = scene("Focus");
    model.setScenes({focus});
    model.setHasPermission(true);
    makeView();
    struct Route {
        const char* control;
        std::vector<std::string> calls;
    };
    const std::vector<Route> routes{
        {"restoreButton", {"close", "restoreNow"}},
        {"tipSetOne", {"close", "openSettings"}},
        {"sceneRow", {"close", "applyScene " + focus.id.uuidString()}},
        {"saveSceneRow", {"close", "saveScene"}},
        {"stashRow", {"close", "stash"}},
        {"layoutsRow", {"close", "openLayouts"}},
        {"settingsRow", {"close", "openSettings"}},
        {"updatesRow", {"close", "checkForUpdates"}},
        {"quitRow", {"quit"}},
        {"enableSwitch", {"contentResize"}},  // the status line changed: the panel refits
    };
    for (const Route& route : routes) {
        calls.clear();
        auto* control = find<QAbstractButton>(route.control);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        EXPECT_EQ(calls, route.calls) << "clicking " << route.control;
    }
    EXPECT_FALSE(prefs.enabled());  // the switch wrote the preference

    // The permission prompt's button, on a model without the permission.
    model.setHasPermission(false);
    calls.clear();
    find<QAbstractButton>("grantPermissionButton")->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "grantPermission"}));

    EXPECT_TRUE(shown("tipCard"));  // "Set one" leaves the tip in place

    // The tip's dismiss button keeps the panel open.
    calls.clear();
    find<QAbstractButton>("tipDismiss")->click();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(prefs.tipDismissed());
}

TEST_F(MenuPanelViewTest, RowsHighlightWhileThePointerIsOverThem) {
    makeView();
    auto* layouts = find<PanelRow>("layoutsRow");
    auto* settings = find<PanelRow>("settingsRow");
    auto pointAt = [&](QWidget* row) { return row->mapTo(view.get(), QPoint(4, 4)); };
    // The pointer comes into the panel over the header first: offscreen, the first move into a
    // window enters the window but does not start tracking the widget under the pointer.
    QTest::mouseMove(view.get(), QPoint(1, 1));
    EXPECT_FALSE(layouts->hovering());
    QTest::mouseMove(view.get(), pointAt(layouts));
    EXPECT_TRUE(layouts->hovering());
    QTest::mouseMove(view.get(), pointAt(settings));
    EXPECT_FALSE(layouts->hovering());
    EXPECT_TRUE(settings->hovering());
    QTest::mouseMove(view.get(), QPoint(1, 1));  // the header: no row
    EXPECT_FALSE(settings->hovering());
}

TEST_F(MenuPanelViewTest, LastActionShowsForThreeSecondsFromTheLatestText) {
    makeView();
    auto accentShown = [&] { return Motion::opacityOf(find("statusAction")) == 1.0; };
    auto baseShown = [&] { return Motion::opacityOf(find("statusBase")) == 1.0; };
    EXPECT_FALSE(view->actionVisible());
    EXPECT_TRUE(baseShown());

    model.setLastAction("Scene saved");
    EXPECT_TRUE(view->actionVisible());
    EXPECT_TRUE(accentShown());
    EXPECT_FALSE(baseShown());
    EXPECT_EQ(text("statusAction"), "Scene saved");

    loop.advanceSeconds(2);
    model.setLastAction("Desk stashed");
    EXPECT_EQ(text("statusAction"), "Desk stashed");
    loop.advanceSeconds(1);  // the first text's hide falls due and does nothing
    EXPECT_TRUE(view->actionVisible());
    loop.advanceSeconds(1.999);
    EXPECT_TRUE(view->actionVisible());
    loop.advanceSeconds(0.001);  // 3 s after the second text
    EXPECT_FALSE(view->actionVisible());
    EXPECT_TRUE(baseShown());
    EXPECT_FALSE(accentShown());

    // The same text again starts nothing.
    const int token = view->actionToken();
    model.setLastAction("Desk stashed");
    EXPECT_EQ(view->actionToken(), token);
    EXPECT_FALSE(view->actionVisible());

    // An empty text blanks the accent layer until the pending hide brings the base back.
    model.setLastAction("Layout saved");
    loop.advanceSeconds(1);
    model.setLastAction("");
    EXPECT_TRUE(view->actionVisible());
    EXPECT_EQ(text("statusAction"), "");
    loop.advanceSeconds(2);
    EXPECT_FALSE(view->actionVisible());

    // The hide still runs while the panel is closed.
    model.setLastAction("Restored");
    view->hide();
    loop.advanceSeconds(3);
    EXPECT_FALSE(view->actionVisible());
}

TEST_F(MenuPanelViewTest, DismissingTheTipStoresItHidesTheCardAndAsksForAResizeLater) {
    makeView();
    EXPECT_TRUE(shown("tipCard"));
    EXPECT_EQ(text("tipText"), "Tip: give a scene a hotkey to switch layouts without opening this menu.");
    const int before = view->fittingSize().height();

    find<QAbstractButton>("tipDismiss")->click();
    EXPECT_TRUE(prefs.tipDismissed());
    EXPECT_EQ(defaults.object("tipDismissed"), std::optional<DefaultsValue>(true));  // stored at once
    EXPECT_FALSE(shown("tipCard"));
    EXPECT_LT(view->fittingSize().height(), before);
    loop.advanceSeconds(0.379);
    EXPECT_TRUE(calls.empty());
    loop.advanceSeconds(0.001);
    EXPECT_EQ(calls, (std::vector<std::string>{"contentResize"}));

    // A view made later (the next launch) shows no tip.
    makeView();
    EXPECT_FALSE(shown("tipCard"));
}

TEST_F(MenuPanelViewTest, FittingSizeLeavesOutATipThatIsStillFadingOut) {
    makeView();
    find<QAbstractButton>("tipDismiss")->click();
    const QSize settled = view->fittingSize();

    prefs.setTipDismissed(false);
    makeView();
    Motion::setInstant(false);
    find<QAbstractButton>("tipDismiss")->click();
    EXPECT_TRUE(shown("tipCard"));  // still fading
    EXPECT_EQ(view->fittingSize(), settled);
}

TEST_F(MenuPanelViewTest, FittingSizeLeavesOutARestoreBlockThatIsStillFadingOut) {
    // The tall permission prompt (text and button) gives way to the paused message.
    makeView();
    const QSize prompt = view->fittingSize();
    model.setIsPaused(true);
    const QSize settled = view->fittingSize();
    ASSERT_LT(settled.height(), prompt.height());

    model.setIsPaused(false);
    Motion::setInstant(false);
    model.setIsPaused(true);
    EXPECT_TRUE(shown("permissionPrompt"));  // still fading
    EXPECT_TRUE(shown("pausedMessage"));
    EXPECT_EQ(view->fittingSize(), settled);
}

TEST_F(MenuPanelViewTest, StashRowSwapsSymbolAndTitleAndShowsTheStashHotKey) {
    prefs.setStashHotKey(std::nullopt);
    makeView();
    EXPECT_EQ(find<SymbolView>("stashSymbol")->symbol(), "tray.and.arrow.down");
    EXPECT_EQ(text("stashTitle"), "Stash desk");
    EXPECT_FALSE(shown("stashKeycap"));

    model.setIsStashed(true);
    prefs.setStashHotKey(Prefs::defaultStashHotKey);
    EXPECT_EQ(find<SymbolView>("stashSymbol")->symbol(), "tray.and.arrow.up");
    EXPECT_EQ(text("stashTitle"), "Bring desk back");
    EXPECT_TRUE(shown("stashKeycap"));
    EXPECT_EQ(find<QLabel>("stashKeycap")->text(),
              QString::fromStdString(Prefs::defaultStashHotKey.displayString()));
}

TEST_F(MenuPanelViewTest, HotKeysAreNamedAsTheDesktopNamesThem) {
    model.setHasPermission(true);
    prefs.setRestoreHotKey(Prefs::defaultRestoreHotKey);
    prefs.setStashHotKey(Prefs::defaultStashHotKey);
    model.setScenes({scene("Focus", HotKeyCombo{32, HotKeyCombo::controlBit | HotKeyCombo::optionBit})});
    makeView();
    auto sceneKeycap = [&] { return find<QLabel>("sceneKeycap")->text(); };
    // The glyphs of the system the simulated desktop stands for, unless told otherwise.
    EXPECT_EQ(view->keyNameStyle(), KeyNameStyle::symbols);
    EXPECT_EQ(text("restoreKeycap"), "⇧⌘R");
    EXPECT_EQ(find<QLabel>("stashKeycap")->text(), "⌥⇧S");
    EXPECT_EQ(sceneKeycap(), "⌃⌥U");

    // On a Linux desktop: the names and order its own menus use. Nothing stored changes.
    view->setKeyNameStyle(KeyNameStyle::linuxNames);
    EXPECT_EQ(text("restoreKeycap"), "Shift+Super+R");
    EXPECT_EQ(find<QLabel>("stashKeycap")->text(), "Shift+Alt+S");
    EXPECT_EQ(sceneKeycap(), "Ctrl+Alt+U");
    EXPECT_EQ(prefs.restoreHotKey(), Prefs::defaultRestoreHotKey);
    // And the style stays as the keys change.
    prefs.setRestoreHotKey(HotKeyCombo{122, HotKeyCombo::controlBit});
    EXPECT_EQ(text("restoreKeycap"), "Ctrl+F1");
    EXPECT_TRUE(find<PanelRow>("stashRow")->sizeHint().width() <= MenuPanelView::panelWidth);
}

TEST_F(MenuPanelViewTest, MenuRowsCarryTheirTitlesAndTheHeaderItsSwitch) {
    makeView();
    struct Row {
        const char* name;
        QString title;
    };
    for (const Row& row : {Row{"layoutsRow", QStringLiteral("Layouts\u2026")},
                           Row{"settingsRow", QStringLiteral("Settings\u2026")},
                           Row{"updatesRow", QStringLiteral("Check for Updates\u2026")},
                           Row{"quitRow", QStringLiteral("Quit Ordalux")}})
        EXPECT_EQ(find(row.name)->findChild<StyledLabel*>(QStringLiteral("menuTitle"))->fullText(),
                  row.title);
    auto* toggle = find<ToggleSwitch>("enableSwitch");
    EXPECT_EQ(toggle->accessibleName(), "Enable Ordalux");
    EXPECT_TRUE(toggle->isChecked());
    prefs.setEnabled(false);  // written elsewhere (Settings): the switch follows
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(find("tipDismiss")->accessibleName(), "Dismiss tip");
    EXPECT_EQ(find("tipDismiss")->property("symbolName").toString(), "xmark");
}

TEST_F(MenuPanelViewTest, EverySymbolThePanelShowsIsOneWeDraw) {
    SceneRecord focus = scene("Focus");
    model.setScenes({focus});
    makeView();
    QStringList names;
    for (QWidget* widget : view->findChildren<QWidget*>())
        if (widget->property("symbolName").isValid()) names << widget->property("symbolName").toString();
    model.setIsStashed(true);
    names << find<SymbolView>("stashSymbol")->symbol();
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 6) << names.join(u' ').toStdString();
    for (const QString& name : names) {
        EXPECT_TRUE(isKnownSymbol(name)) << name.toStdString();
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawSymbol(painter, name, QRectF(0, 0, 24, 24), Qt::black, 1.0);
        painter.end();
        int inked = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) inked += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(inked, 10) << name.toStdString() << " draws nothing";
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name.toStdString();  // a clear corner
    }
}

TEST_F(MenuPanelViewTest, EveryLabelHasTheRoomItsWholeTextNeeds) {
    makeView();
    auto checkEveryLabel = [&](const std::string& state) {
        relayout();
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(view.get()) || label->text().isEmpty()) continue;
            const std::string what = state + ": \"" + label->text().toStdString() + "\"";
            if (label->wordWrap()) {
                // Wrapped at the width it got, the text still fits the height it got.
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << what;
                // The status line is the row's whole width, not a narrow column of its own.
                if (label->objectName().startsWith(QLatin1String("status"))) {
                    EXPECT_EQ(label->width(), label->parentWidget()->contentsRect().width()) << what;
                }
            } else {
                EXPECT_LE(label->sizeHint().height(), label->height()) << what;
            }
        }
    };
    checkEveryLabel("at start");
    model.setWindowCount(5);
    checkEveryLabel("a short count");
    model.setRestoreNote("Put back 6 of 6 windows");
    checkEveryLabel("a short note");
    model.setRestoreNote(
        "Restored 3 of 5 windows. Two windows could not be moved because their applications were not running "
        "when the display came back.");
    checkEveryLabel("a long note");
    model.setLastAction("Scene saved");
    checkEveryLabel("a short action");
    model.setLastAction("Scene \u201cEvening desk with the long name of a scene someone typed\u201d applied");
    checkEveryLabel("a long action");
}

// A scene saved over the actions service, or written by another tool, may have any name: one that
// does not fit ends in an ellipsis inside the row's margin (8), clear of the key cap, and no
// letter is cut. "Revert " and the active scene's name does the same inside the restore button,
// and a desk's name in the desk card.
TEST_F(MenuPanelViewTest, ALongSceneNameEndsInAnEllipsisInsideItsRow) {
    const std::string longName =
        "Morning review with the design team: two browsers side by side, the editor on the left and the "
        "terminal below it, notes.";
    ASSERT_EQ(longName.size(), 120u);
    model.setScenes(
        {scene(longName), scene(longName, HotKeyCombo{18, HotKeyCombo::controlBit}), scene("Focus")});
    model.setHasPermission(true);
    model.setActiveSceneName(longName);
    model.setDeskName(longName);
    makeView();
    relayout();

    const std::vector<PanelRow*> rows = sceneRows();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        PanelRow* row = rows[i];
        auto* name = row->findChild<StyledLabel*>(QStringLiteral("sceneName"));
        ASSERT_NE(name, nullptr);
        const QRect nameInRow(name->mapTo(row, QPoint(0, 0)), name->size());
        const int contentRight = row->width() - 8;
        EXPECT_GE(nameInRow.left(), 8);
        EXPECT_LE(nameInRow.left() + nameInRow.width(), contentRight);
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width());
        auto* keycap = row->findChild<QWidget*>(QStringLiteral("sceneKeycap"));
        if (keycap->isVisibleTo(row)) {
            EXPECT_LE(nameInRow.left() + nameInRow.width(), keycap->geometry().left());
            EXPECT_LE(keycap->geometry().left() + keycap->width(), contentRight);
        }
        if (i < 2) {
            EXPECT_EQ(name->fullText().toStdString(), longName);
            EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
            EXPECT_TRUE(QString::fromStdString(longName).startsWith(name->text().chopped(1)));
        } else {
            EXPECT_EQ(name->text(), "Focus");  // a name that fits is shown whole
        }
    }
    EXPECT_TRUE(rows[1]->findChild<QWidget*>(QStringLiteral("sceneKeycap"))->isVisibleTo(rows[1]));

    auto* title = find<StyledLabel>("restoreTitle");
    auto* button = find<QWidget>("restoreButton");
    EXPECT_EQ(title->fullText().toStdString(), "Revert " + longName);
    EXPECT_TRUE(title->text().startsWith("Revert ")) << title->text().toStdString();
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width());
    EXPECT_TRUE(QRect(QPoint(0, 0), button->size())
                    .contains(QRect(title->mapTo(button, QPoint(0, 0)), title->size())));
    // The desk's name, too, ends in an ellipsis inside its card.
    auto* desk = find<StyledLabel>("deskName");
    auto* card = find<QWidget>("deskCard");
    EXPECT_TRUE(desk->text().endsWith(QChar(0x2026))) << desk->text().toStdString();
    EXPECT_LE(desk->fontMetrics().horizontalAdvance(desk->text()), desk->contentsRect().width());
    EXPECT_LE(desk->mapTo(card, QPoint(0, 0)).x() + desk->width(), card->width() - 10);
    EXPECT_EQ(view->width(), MenuPanelView::panelWidth);
}

TEST_F(MenuPanelViewTest, FittingSizeIsThePanelWidthAndGrowsWithWrappedText) {
    makeView();
    const QSize plain = view->fittingSize();
    EXPECT_EQ(plain.width(), 320);
    EXPECT_EQ(view->width(), 320);
    model.setRestoreNote(
        "Restored 3 of 5 windows. Two windows could not be moved because their applications were not running "
        "when the display came back.");
    EXPECT_GT(view->fittingSize().height(), plain.height() + 10);  // at least one more line

    // The window measures the view before it first shows it.
    MenuPanelView unshown(model, prefs, loop);
    EXPECT_EQ(unshown.fittingSize(), view->fittingSize());
}

}  // namespace
}  // namespace ordalux
