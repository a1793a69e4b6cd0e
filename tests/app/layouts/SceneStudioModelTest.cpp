// Scene Studio's editing rules: drags rubber-band and settle on the grid inside the limits,
// resizes keep their floor, boxes follow the display they overlap most, and Done writes only
// the edited parts over the scene as it is stored now.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/layouts/SceneStudioModel.h"
#include "core/async/ManualMainLoop.h"
#include "core/store/SceneStore.h"
#include "platform/InstalledApplications.h"
#include "platform/sim/SimWorld.h"
#include "support/LogCaptureSupport.h"
#include "support/PersistTestSupport.h"

namespace ordalux {
namespace {

DisplayInfo studioDisplay(const std::string& uuid, const Rect& frame) {
    return DisplayInfo{uuid, "EDID-" + uuid, "Display " + uuid, false, frame, frame};
}

WindowRecord studioWindow(const std::string& bundleID, const Rect& frame, const std::string& display = "A") {
    return WindowRecord{"App " + bundleID, bundleID, "Title " + bundleID, display, frame, 7};
}

SceneRecord studioScene(std::vector<DisplayInfo> displays, std::vector<WindowRecord> windows) {
    SceneRecord scene = persisttest::sampleScene("Focus");
    scene.layout.displays = std::move(displays);
    scene.layout.windows = std::move(windows);
    return scene;
}

struct Studio {
    ManualMainLoop loop;
    SimWorld world{loop};
    std::vector<SceneRecord> saved;

    std::unique_ptr<SceneStudioModel> open(const SceneRecord& scene, bool desktops = false,
                                           std::vector<SpaceInfo> spaces = {}) {
        return std::make_unique<SceneStudioModel>(
            scene, desktops, std::move(spaces),
            SceneStudioModel::Services{world.workspace(), loop, "ordalux"}, [this](const SceneRecord& s) {
                saved.push_back(s);
                return SceneStudioModel::SaveResult{};
            });
    }
};

const Rect laptop = Rect::make(0, 0, 1440, 900);

TEST(SceneStudioModelTest, ADropEndsInsideTheLimitsOnTheGridOrOnAnEdge) {
    struct Case {
        const char* name;
        Rect start;
        Size translation;
        Rect end;
    };
    const std::vector<Case> cases{
        // minX = 0 − 900 + 60 = −840 (on the grid); y is clamped to 900 − 40 = 860, then rounded to 864.
        {"far off the desk", Rect::make(100, 100, 900, 600), {-2100, 900}, Rect::make(-840, 864, 900, 600)},
        {"left edge 5 points in snaps flush",
         Rect::make(100, 96, 400, 300),
         {-95, 0},
         Rect::make(0, 96, 400, 300)},
        {"left edge 7 points in goes to the grid",
         Rect::make(100, 96, 400, 300),
         {-93, 0},
         Rect::make(8, 96, 400, 300)},
        {"right edge 4 points short snaps flush",
         Rect::make(100, 96, 400, 300),
         {936, 0},
         Rect::make(1040, 96, 400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        auto model = studio.open(studioScene({studioDisplay("A", laptop)}, {studioWindow("com.a", c.start)}));
        EXPECT_FALSE(model->move(0, {c.translation.width / 2, c.translation.height / 2}, DragPhase::began));
        EXPECT_TRUE(model->move(0, c.translation, DragPhase::ended));
        EXPECT_EQ(model->boxes()[0].record.frame, c.end);
        // The gesture is over: a late report changes nothing.
        EXPECT_FALSE(model->move(0, {0, 0}, DragPhase::changed));
        EXPECT_EQ(model->boxes()[0].record.frame, c.end);
    }
}

TEST(SceneStudioModelTest, DuringADragTheBoxResistsPastALimitAndMovesInGridSteps) {
    Studio studio;
    auto model = studio.open(
        studioScene({studioDisplay("A", laptop)}, {studioWindow("com.a", Rect::make(100, 96, 900, 600))}));
    model->move(0, {13, 0}, DragPhase::began);
    EXPECT_EQ(model->boxes()[0].record.frame.origin, (Point{112, 96}));
    double last = 0;
    for (double dx : {-1000.0, -2000.0, -4000.0}) {
        model->move(0, {dx, 0}, DragPhase::changed);
        const double x = model->boxes()[0].record.frame.origin.x;
        EXPECT_EQ(std::fmod(x, 8), 0) << dx;
        EXPECT_LT(x, -840) << "beyond the limit, following the pointer";
        EXPECT_GT(x, 100 + dx) << "but with resistance";
        if (last != 0) {
            EXPECT_LT(x, last);
        }
        last = x;
    }
}

TEST(SceneStudioModelTest, ResizingKeepsTheOriginAndTheFloor) {
    struct Case {
        const char* name;
        Size translation;
        Rect end;
    };
    const std::vector<Case> cases{
        {"shrunk below the floor", {-1000, -1000}, Rect::make(100, 100, 200, 150)},
        {"far edges to the grid", {13, 21}, Rect::make(100, 100, 916, 620)},
        {"right edge within 6 points of the display's snaps", {437, 0}, Rect::make(100, 100, 1340, 604)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        auto model = studio.open(studioScene({studioDisplay("A", laptop)},
                                             {studioWindow("com.a", Rect::make(100, 100, 900, 600))}));
        model->resize(0, {5, 5}, DragPhase::began);
        EXPECT_FALSE(model->resize(0, c.translation, DragPhase::ended));
        EXPECT_EQ(model->boxes()[0].record.frame, c.end);
    }
}

TEST(SceneStudioModelTest, ABoxBelongsToTheDisplayItOverlapsMostAndTiesGoToTheFirst) {
    Studio studio;
    const Rect right = Rect::make(1440, 0, 1440, 900);
    auto model = studio.open(studioScene({studioDisplay("A", laptop), studioDisplay("B", right)},
                                         {studioWindow("com.a", Rect::make(100, 96, 400, 304))}));
    model->move(0, {1200, 0}, DragPhase::began);  // x 1300: 140 on A, 260 on B
    EXPECT_EQ(model->boxes()[0].record.displayUUID, "B");
    model->move(0, {1140, 0}, DragPhase::ended);  // x 1240: equal halves
    EXPECT_EQ(model->boxes()[0].record.frame.origin.x, 1240);
    EXPECT_EQ(model->boxes()[0].record.displayUUID, "A");
}

TEST(SceneStudioModelTest, AddingReplacingAndRemovingApplications) {
    Studio studio;
    studio.world.app("com.running", "Running");
    studio.world.app("com.agent", "Agent").accessory();
    studio.world.app("com.zeta", "zeta");
    studio.world.app("com.alpha", "Alpha");
    studio.world.ownApp("ordalux", "Ordalux");
    const Rect right = Rect::make(1440, 0, 1440, 900);
    auto model = studio.open(studioScene({studioDisplay("A", laptop), studioDisplay("B", right)},
                                         {studioWindow("com.running", Rect::make(0, 0, 500, 400)),
                                          studioWindow("com.agent", Rect::make(0, 0, 500, 400)),
                                          studioWindow("com.gone", Rect::make(0, 0, 500, 400))}));
    // Ghosts: no running process at all has the id (an accessory agent counts as running).
    EXPECT_FALSE(model->boxes()[0].isGhost);
    EXPECT_FALSE(model->boxes()[1].isGhost);
    EXPECT_TRUE(model->boxes()[2].isGhost);
    // Only regular applications not in the scene, never this program, by name ignoring case.
    EXPECT_EQ(model->addableApps(), (std::vector<AppChoice>{{"com.alpha", "Alpha"}, {"com.zeta", "zeta"}}));

    model->addApp("com.alpha", "Alpha");
    const auto& added = model->boxes().back();
    EXPECT_EQ(added.id, 3);
    EXPECT_EQ(added.record.frame, Rect::make(990, 150, 900, 600));  // centred on the union
    EXPECT_EQ(added.record.displayUUID, "A");                       // the first display it touches
    EXPECT_EQ(added.record.zOrder, 3);
    EXPECT_FALSE(added.isGhost);

    model->replaceApp(2, "com.zeta", "zeta");
    EXPECT_EQ(model->boxes()[2].record.title, "");
    EXPECT_FALSE(model->boxes()[2].isGhost);
    EXPECT_EQ(model->boxes()[2].record.frame, Rect::make(0, 0, 500, 400));
    model->replaceAppFromChooser(2, {"ordalux", "Ordalux"});
    EXPECT_EQ(model->boxes()[2].record.bundleID, "com.zeta");
    EXPECT_TRUE(model->addableApps().empty());

    model->removeBox(1);
    model->removeBox(42);  // no such box
    EXPECT_EQ(model->boxes().size(), 3u);
    EXPECT_EQ(model->boxes()[1].id, 2);
}

// Whatever the desktop calls this program's process (its windows' class when it has no entry of
// its own), and whether it shows in the task bar or not, it is never offered.
TEST(SceneStudioModelTest, ThisProgramsProcessIsNeverOfferedHoweverTheDesktopNamesIt) {
    for (const char* runningAs : {"Ordalux", "ordalux", "com.example.Ordalux"})
        for (bool inTaskbar : {true, false}) {
            Studio studio;
            studio.world.app("com.alpha", "Alpha");
            auto own = studio.world.ownApp(runningAs, "Ordalux");
            if (!inTaskbar) own.accessory();
            studio.world.settings.ownApplicationID = "ordalux";  // what the studio is told it is
            auto model = studio.open(studioScene({studioDisplay("A", laptop)}, {}));
            EXPECT_EQ(model->addableApps(), (std::vector<AppChoice>{{"com.alpha", "Alpha"}}))
                << runningAs << (inTaskbar ? " in the task bar" : "");
        }
}

TEST(SceneStudioModelTest, TheChooserListsInstalledApplicationsByNameWithoutThisProgram) {
    const std::vector<InstalledApplication> installed{{"org.gnome.Terminal", "Terminal", "terminal"},
                                                      {"ordalux", "Ordalux", ""},
                                                      {"firefox-esr", "Firefox ESR", "firefox-esr"},
                                                      {"nameless", "", ""},
                                                      {"org.gnome.Calculator", "calculator", ""}};
    const auto choices = chooserChoices(installed, "ordalux");
    EXPECT_EQ(choices, (std::vector<AppChoice>{{"org.gnome.Calculator", "calculator"},
                                               {"firefox-esr", "Firefox ESR"},
                                               {"nameless", "nameless"},
                                               {"org.gnome.Terminal", "Terminal"}}));
    // Every word somewhere in the name or the id, ignoring case and accents.
    const AppChoice firefox{"firefox-esr", "Firefox ESR"};
    for (const auto& [filter, kept] : std::vector<std::pair<std::string, bool>>{{"", true},
                                                                                {"  ", true},
                                                                                {"fire", true},
                                                                                {"ESR fire", true},
                                                                                {"firéfox", true},
                                                                                {"-esr", true},
                                                                                {"fire chrome", false},
                                                                                {"terminal", false}})
        EXPECT_EQ(chooserKeeps(firefox, filter), kept) << filter;
}

TEST(SceneStudioModelTest, SaveRenumbersStampsAndKeepsAssignmentsOfPresentApplications) {
    enginetest::LogCapture log;
    Studio studio;
    studio.loop.setWallNow(dateFromUnixSeconds(1800000000));
    SceneRecord scene =
        studioScene({studioDisplay("A", laptop)}, {studioWindow("com.a", Rect::make(0, 0, 500, 400)),
                                                   studioWindow("com.b", Rect::make(8, 8, 500, 400))});
    scene.desktopAssignments = {{"com.a", "S-1"}, {"com.b", "S-2"}};
    auto model = studio.open(scene);
    model->addApp("com.c", "C");
    model->setDesktopAssignment("com.c", "S-3");
    model->setDesktopAssignment("com.b", std::nullopt);
    model->removeBox(0);
    model->save();

    ASSERT_EQ(studio.saved.size(), 1u);
    const SceneRecord& out = studio.saved[0];
    ASSERT_EQ(out.layout.windows.size(), 2u);
    EXPECT_EQ(out.layout.windows[0].bundleID, "com.b");
    EXPECT_EQ(out.layout.windows[0].zOrder, 0);
    EXPECT_EQ(out.layout.windows[1].zOrder, 1);
    EXPECT_EQ(out.layout.savedAt, dateFromUnixSeconds(1800000000));
    EXPECT_EQ(out.desktopAssignments, (std::map<std::string, std::string>{{"com.c", "S-3"}}));
    EXPECT_EQ(out.name, scene.name);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"scene edited: " + scene.id.uuidString() +
                                                     ", 2 boxes (2 ghost), 1 desktop assignment(s)"}));
}

TEST(SceneStudioModelTest, DoneWritesTheEditsOverTheStoredSceneAndNothingWhenItIsGone) {
    enginetest::LogCapture log;
    Studio studio;
    SceneStore store;
    SceneRecord scene =
        studioScene({studioDisplay("A", laptop)}, {studioWindow("com.a", Rect::make(0, 0, 500, 400))});
    store.add(scene);
    auto model = studio.open(scene);
    model->move(0, {96, 0}, DragPhase::began);
    model->move(0, {96, 0}, DragPhase::ended);

    // Meanwhile the name, an option and the hot key change elsewhere.
    SceneRecord elsewhere = scene;
    elsewhere.name = "Renamed";
    elsewhere.hidesOtherApps = true;
    elsewhere.hotKey = HotKeyCombo{};
    store.update(elsewhere);

    model->save();
    ASSERT_EQ(SceneStudioModel::storeEdits(store, studio.saved.back()), SceneStudioModel::SaveResult{});
    const SceneRecord stored = *store.scene(scene.id);
    EXPECT_EQ(stored.name, "Renamed");
    EXPECT_TRUE(stored.hidesOtherApps);
    EXPECT_TRUE(stored.hotKey);
    EXPECT_EQ(stored.layout.windows[0].frame, Rect::make(96, 0, 500, 400));

    store.remove(scene.id);
    EXPECT_EQ(SceneStudioModel::storeEdits(store, studio.saved.back()).outcome,
              SceneStudioModel::SaveResult::Outcome::sceneGone);
    EXPECT_TRUE(store.allScenes().empty());
}

TEST(SceneStudioModelTest, NoFrameThatIsNotFiniteComesOutOfTheModel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Rect start = Rect::make(100, 100, 500, 400);
    struct Case {
        const char* name;
        std::vector<DisplayInfo> displays;
        Size translation;
    };
    const std::vector<Case> cases{
        {"no displays", {}, {40, 40}},
        {"a translation divided by a scale of 0", {studioDisplay("A", laptop)}, {inf, 10}},
        {"a translation that is not a number", {studioDisplay("A", laptop)}, {nan, nan}},
        {"a display frame that is not finite", {studioDisplay("A", Rect::make(0, 0, nan, 900))}, {40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        auto model = studio.open(studioScene(c.displays, {studioWindow("com.a", start)}));
        for (DragPhase phase : {DragPhase::began, DragPhase::changed, DragPhase::ended}) {
            model->move(0, c.translation, phase);
            EXPECT_EQ(model->boxes()[0].record.frame, start);
        }
        for (DragPhase phase : {DragPhase::began, DragPhase::ended}) model->resize(0, c.translation, phase);
        EXPECT_TRUE(model->boxes()[0].record.frame.isFinite());
        model->addApp("com.b", "B");
        for (const auto& box : model->boxes()) EXPECT_TRUE(box.record.frame.isFinite());
    }
}

// A display frame near the end of the numbers is valid in a file, but the middle of it is not a
// number: an application added there would have a frame no file can hold. It is not added, and
// Done stores the session's other edits.
TEST(SceneStudioModelTest, AnAddThatWouldLeaveTheNumbersAddsNothingAndDoneStoresTheRest) {
    enginetest::LogCapture log;
    Studio studio;
    SceneStore store;
    const Rect far = Rect::make(1.7e308, 0, 1.7e308, 900);
    SceneRecord scene =
        studioScene({studioDisplay("A", far)}, {studioWindow("com.a", Rect::make(1.7e308, 0, 500, 400))});
    store.add(scene);
    auto model = std::make_unique<SceneStudioModel>(
        scene, false, std::vector<SpaceInfo>(),
        SceneStudioModel::Services{studio.world.workspace(), studio.loop, "ordalux"},
        [&store](const SceneRecord& edited) { return SceneStudioModel::storeEdits(store, edited); });
    model->replaceApp(0, "com.c", "C");
    EXPECT_FALSE(model->addApp("com.b", "B"));
    ASSERT_EQ(model->boxes().size(), 1u);

    EXPECT_EQ(model->save(), SceneStudioModel::SaveResult{});
    const auto stored = store.scene(scene.id);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->layout.windows.size(), 1u);
    EXPECT_EQ(stored->layout.windows[0].bundleID, "com.c");
}

// When the store refuses the edits, Done says why, nothing is written, and the studio keeps
// every box, so the edits can be mended and saved again.
TEST(SceneStudioModelTest, ARefusedSaveSaysWhyAndKeepsTheEdits) {
    enginetest::LogCapture log;
    Studio studio;
    SceneStore store;
    SceneRecord scene =
        studioScene({studioDisplay("A", laptop)}, {studioWindow("com.a", Rect::make(0, 0, 500, 400))});
    store.add(scene);
    // A window that reached the editor with a frame no file can hold.
    SceneRecord opened = scene;
    opened.layout.windows.push_back(
        studioWindow("com.b", Rect::make(std::numeric_limits<double>::infinity(), 0, 500, 400)));
    auto model = std::make_unique<SceneStudioModel>(
        opened, false, std::vector<SpaceInfo>(),
        SceneStudioModel::Services{studio.world.workspace(), studio.loop, "ordalux"},
        [&store](const SceneRecord& edited) { return SceneStudioModel::storeEdits(store, edited); });
    model->move(0, {96, 0}, DragPhase::began);
    model->move(0, {96, 0}, DragPhase::ended);

    const auto refused = model->save();
    EXPECT_EQ(refused.outcome, SceneStudioModel::SaveResult::Outcome::refused);
    EXPECT_EQ(refused.message, SceneStudioModel::refusedText("Focus"));
    EXPECT_EQ(
        refused.message,
        "Your changes to \u201cFocus\u201d couldn\u2019t be saved: a window\u2019s place or size is too "
        "large to be written down. Move or remove that window, then press Done again.");
    EXPECT_EQ(store.scene(scene.id)->layout.windows, scene.layout.windows);
    ASSERT_EQ(model->boxes().size(), 2u);
    EXPECT_EQ(model->boxes()[0].record.frame, Rect::make(96, 0, 500, 400));

    model->removeBox(1);
    EXPECT_EQ(model->save(), SceneStudioModel::SaveResult{});
    ASSERT_EQ(store.scene(scene.id)->layout.windows.size(), 1u);
    EXPECT_EQ(store.scene(scene.id)->layout.windows[0].frame, Rect::make(96, 0, 500, 400));
}

TEST(SceneStudioModelTest, DesktopTagsAndChoices) {
    Studio studio;
    const SpaceInfo space{"A", 2, "S-2", 5, false};
    SceneRecord scene =
        studioScene({studioDisplay("A", laptop)}, {studioWindow("com.a", Rect::make(0, 0, 500, 400)),
                                                   studioWindow("com.b", Rect::make(0, 0, 500, 400))});
    scene.desktopAssignments = {{"com.a", "S-2"}, {"com.b", "S-9"}};
    auto enabled = studio.open(scene, true, {space});
    ASSERT_EQ(enabled->desktopChoices().size(), 1u);
    EXPECT_EQ(enabled->desktopChoices()[0].uuid, "S-2");
    EXPECT_EQ(enabled->desktopLabel("com.a"), enabled->desktopChoices()[0].label);
    EXPECT_EQ(enabled->desktopLabel("com.b"), "Desktop missing");
    EXPECT_EQ(enabled->desktopLabel("com.b"), SceneStudioModel::missingDesktop);  // the tag drawn in red
    EXPECT_FALSE(enabled->desktopLabel("com.c"));
    EXPECT_EQ(SceneStudioModel::desktopMenuTitle("Mail"), "Desktop for Mail");
    auto disabled = studio.open(scene, false, {space});
    EXPECT_TRUE(disabled->desktopChoices().empty());
    EXPECT_FALSE(disabled->desktopLabel("com.a"));
}

}  // namespace
}  // namespace ordalux
