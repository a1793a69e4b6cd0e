#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/presets/PresetCatalog.h"
#include "core/presets/PresetStamper.h"
#include "support/PresetTestSupport.h"

using namespace ordalux;

namespace {

constexpr double kTolerance = 1e-9;
const std::string kDevDeskDual = "Dev Desk \u2014 Dual";

using presettest::display;

// A 14-inch laptop screen: menu bar on top, no Dock.
const DisplayInfo kMain = display("MAIN", Rect::make(0, 0, 1512, 982), Rect::make(0, 25, 1512, 957));
// An external display to the left of the main one.
const DisplayInfo kLeft = display("LEFT", Rect::make(-1920, 0, 1920, 1080), Rect::make(-1920, 0, 1920, 1080));
// Another one to the right.
const DisplayInfo kRight = display("RIGHT", Rect::make(1512, 0, 2560, 1440), Rect::make(1512, 0, 2560, 1440));

const Uuid kId = *Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
const Date kNow = dateFromUnixSeconds(1738310709);  // 2025-01-31T08:05:09Z

using presettest::catalogPreset;

ScenePreset withGutter(ScenePreset preset, PresetGutter gutter) {
    preset.gutter = gutter;
    return preset;
}

// Every role of the preset filled with an application named after it.
std::map<std::string, std::string> everyRole(const ScenePreset& preset) {
    std::map<std::string, std::string> assignments;
    for (const PresetSlot& slot : preset.slots) assignments[slot.role] = "app." + slot.role;
    return assignments;
}

std::string nameOf(const std::string& bundleID) { return "Name of " + bundleID; }

std::optional<SceneRecord> stampOn(const ScenePreset& preset, const std::vector<DisplayInfo>& displays,
                                   const std::vector<std::string>& existing = {}) {
    return PresetStamper::stamp(preset, everyRole(preset), nameOf, displays, "CONFIG", "My Desk", existing,
                                kId, kNow);
}

void expectRectNear(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kTolerance) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kTolerance) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, kTolerance) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, kTolerance) << what;
}

bool liesInside(const Rect& frame, const Rect& bounds) {
    return frame.minX() >= bounds.minX() - kTolerance && frame.minY() >= bounds.minY() - kTolerance &&
           frame.maxX() <= bounds.maxX() + kTolerance && frame.maxY() <= bounds.maxY() + kTolerance;
}

const WindowRecord* windowOf(const SceneRecord& scene, const std::string& role) {
    for (const WindowRecord& window : scene.layout.windows)
        if (window.bundleID == "app." + role) return &window;
    return nullptr;
}

}  // namespace

// ---- Geometry

TEST(PresetStamper, DevDeskOnOneDisplayForEachGutter) {
    struct Case {
        PresetGutter gutter;
        Rect editor, docs, terminal;
    };
    const std::vector<Case> cases{
        {PresetGutter::none, Rect::make(0, 25, 907.2, 957), Rect::make(907.2, 25, 604.8, 478.5),
         Rect::make(907.2, 503.5, 604.8, 478.5)},
        {PresetGutter::minimal, Rect::make(8, 33, 895.2, 941), Rect::make(911.2, 33, 592.8, 466.5),
         Rect::make(911.2, 507.5, 592.8, 466.5)},
        {PresetGutter::big, Rect::make(24, 49, 871.2, 909), Rect::make(919.2, 49, 568.8, 442.5),
         Rect::make(919.2, 515.5, 568.8, 442.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.gutter));
        auto scene = stampOn(withGutter(catalogPreset("dev-desk"), c.gutter), {kMain});
        ASSERT_TRUE(scene);
        ASSERT_EQ(scene->layout.windows.size(), 3u);
        expectRectNear(windowOf(*scene, "Editor")->frame, c.editor, "Editor");
        expectRectNear(windowOf(*scene, "Docs")->frame, c.docs, "Docs");
        expectRectNear(windowOf(*scene, "Terminal")->frame, c.terminal, "Terminal");
        const double g = PresetStamper::gutterWidth(c.gutter);
        // Neighbours are one gutter apart.
        EXPECT_NEAR(c.docs.minX() - c.editor.maxX(), g, kTolerance);
        EXPECT_NEAR(c.terminal.minY() - c.docs.maxY(), g, kTolerance);
    }
}

TEST(PresetStamper, GutterWidths) {
    EXPECT_EQ(PresetStamper::gutterWidth(PresetGutter::none), 0);
    EXPECT_EQ(PresetStamper::gutterWidth(PresetGutter::minimal), 8);
    EXPECT_EQ(PresetStamper::gutterWidth(PresetGutter::big), 24);
    EXPECT_EQ(PresetStamper::defaultGutter, 8);
}

TEST(PresetStamper, ApplyGutterNeverGivesANegativeSize) {
    // A sliver inside the frame with the big gutter: both insets are half a gutter.
    const Rect frame =
        PresetStamper::applyGutter(Rect::make(0.5, 0.5, 0.001, 0.001), Rect::make(0, 0, 1000, 1000), 24);
    EXPECT_EQ(frame, Rect::make(512, 512, 0, 0));
    // The cell's own width is scaled, to the last bit (not its right edge less its left edge).
    EXPECT_EQ(PresetStamper::applyGutter(Rect::make(0.7, 0, 0.3, 1), Rect::make(0, 0, 1000, 100), 0),
              Rect::make(700, 0, 300, 100));
    // Edges within 0.0001 of the frame's edge take the full gutter.
    expectRectNear(PresetStamper::applyGutter(Rect::make(0.0001, 0.00011, 0.99985, 0.5),
                                              Rect::make(0, 0, 1000, 100), 10),
                   Rect::make(10.1, 5.011, 979.85, 40), "edge tolerance");
}

TEST(PresetStamper, ClampShrinksAndMovesInside) {
    const Rect bounds = Rect::make(0, 25, 1512, 957);
    struct Case {
        Rect in, out;
    };
    const std::vector<Case> cases{
        {Rect::make(-100, -100, 3000, 2000), bounds},                              // larger: shrunk, moved in
        {Rect::make(1400, 900, 300, 200), Rect::make(1212, 782, 300, 200)},        // overhanging bottom right
        {Rect::make(-50, 0, 300, 200), Rect::make(0, 25, 300, 200)},               // overhanging top left
        {Rect::make(100, 100, 300, 200), Rect::make(100, 100, 300, 200)},          // inside: unchanged
        {Rect::make(1058.4, 25, 453.6, 957), Rect::make(1058.4, 25, 453.6, 957)},  // to the last bit
    };
    for (const Case& c : cases) EXPECT_EQ(PresetStamper::clamp(c.in, bounds), c.out);
}

// ---- Displays

TEST(PresetStamper, PrimaryDisplayAndDisplayOrder) {
    const DisplayInfo small = display("SMALL", Rect::make(100, 0, 800, 600), Rect::make(100, 0, 800, 600));
    const DisplayInfo bigA =
        display("BIG-A", Rect::make(-2000, 0, 1920, 1080), Rect::make(-2000, 0, 1920, 1080));
    const DisplayInfo bigB =
        display("BIG-B", Rect::make(3000, 0, 1080, 1920), Rect::make(3000, 0, 1080, 1920));
    const DisplayInfo sameEdge =
        display("SAME-EDGE", Rect::make(-1920, 1080, 1920, 1080), Rect::make(-1920, 1080, 1920, 1080));
    struct Case {
        const char* name;
        std::vector<DisplayInfo> displays;
        std::vector<std::string> order;  // uuids; empty: no primary
    };
    const std::vector<Case> cases{
        {"none", {}, {}},
        {"origin wins over size", {kRight, kLeft, kMain}, {"MAIN", "LEFT", "RIGHT"}},
        {"no display at the origin: largest", {small, bigA}, {"BIG-A", "SMALL"}},
        {"equal largest: the earlier", {small, bigB, bigA}, {"BIG-B", "BIG-A", "SMALL"}},
        {"equal left edges keep input order", {kMain, sameEdge, kLeft}, {"MAIN", "SAME-EDGE", "LEFT"}},
        {"a copy of the primary is left out", {kMain, kRight, kMain}, {"MAIN", "RIGHT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ordered = PresetStamper::orderedDisplays(c.displays);
        auto primary = PresetStamper::primaryDisplay(c.displays);
        if (c.order.empty()) {
            EXPECT_FALSE(ordered);
            EXPECT_FALSE(primary);
            continue;
        }
        ASSERT_TRUE(ordered && primary);
        EXPECT_EQ(primary->uuid, c.order.front());
        std::vector<std::string> uuids;
        for (const DisplayInfo& d : *ordered) uuids.push_back(d.uuid);
        EXPECT_EQ(uuids, c.order);
    }
}

// ---- Stamping

TEST(PresetStamper, DualPresetOnOneDisplayUsesTheFallbackAndLeavesTheOptionalRoleOut) {
    auto scene = stampOn(catalogPreset("dev-desk-dual"), {kMain});
    ASSERT_TRUE(scene);
    const std::vector<WindowRecord> expected{
        {"Name of app.Editor", "app.Editor", "", "MAIN", Rect::make(8, 33, 970.8, 941), 0,
         Rect::make(0, 0, 0.65, 1), 0},
        {"Name of app.Terminal", "app.Terminal", "", "MAIN", Rect::make(986.8, 33, 517.2, 610.05), 1,
         Rect::make(0.65, 0, 0.35, 0.65), 0},
        {"Name of app.Docs", "app.Docs", "", "MAIN", Rect::make(986.8, 651.05, 517.2, 322.95), 2,
         Rect::make(0.65, 0.65, 0.35, 0.35), 0},
    };
    ASSERT_EQ(scene->layout.windows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const WindowRecord& actual = scene->layout.windows[i];
        SCOPED_TRACE(actual.bundleID);
        expectRectNear(actual.frame, expected[i].frame, "frame");
        WindowRecord sameFrame = expected[i];
        sameFrame.frame = actual.frame;
        EXPECT_EQ(actual, sameFrame);
    }

    // The rest of the scene.
    EXPECT_EQ(scene->id, kId);
    EXPECT_EQ(scene->configID, "CONFIG");
    EXPECT_EQ(scene->name, kDevDeskDual);
    EXPECT_EQ(scene->createdAt, kNow);
    EXPECT_TRUE(scene->opensMissingApps);
    EXPECT_FALSE(scene->hidesOtherApps);
    EXPECT_FALSE(scene->closesOtherApps);
    EXPECT_EQ(scene->gutter, PresetGutter::minimal);
    EXPECT_FALSE(scene->wallpaperPath);
    EXPECT_FALSE(scene->hotKey);
    EXPECT_TRUE(scene->desktopAssignments.empty());
    EXPECT_EQ(scene->layout.configID, "CONFIG");
    EXPECT_EQ(scene->layout.name, "My Desk");
    EXPECT_EQ(scene->layout.layoutName, kDevDeskDual);
    EXPECT_EQ(scene->layout.savedAt, kNow);
    EXPECT_EQ(scene->layout.displays, std::vector<DisplayInfo>{kMain});
}

TEST(PresetStamper, SecondDisplayIsTheLeftmostOtherThanThePrimary) {
    // Input order is kept in the layout; the left display is display index 1 although listed first.
    const std::vector<DisplayInfo> displays{kRight, kLeft, kMain};
    auto scene = stampOn(catalogPreset("dev-desk-dual"), displays);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->layout.displays, displays);
    ASSERT_EQ(scene->layout.windows.size(), 4u);
    const WindowRecord& docs = *windowOf(*scene, "Docs");
    const WindowRecord& chat = *windowOf(*scene, "Chat");
    EXPECT_EQ(docs.displayUUID, "LEFT");
    EXPECT_EQ(docs.cellDisplayIndex, 1);
    EXPECT_EQ(docs.unitCell, Rect::make(0, 0, 1, 0.6));
    expectRectNear(docs.frame, Rect::make(-1912, 8, 1904, 636), "Docs");
    EXPECT_EQ(chat.displayUUID, "LEFT");
    expectRectNear(chat.frame, Rect::make(-1912, 652, 1904, 420), "Chat");
    EXPECT_EQ(windowOf(*scene, "Editor")->displayUUID, "MAIN");
    EXPECT_EQ(windowOf(*scene, "Editor")->cellDisplayIndex, 0);
}

TEST(PresetStamper, EveryPresetPlacesEveryRequiredRoleInsideItsDisplayWithoutOverlap) {
    const std::vector<std::vector<DisplayInfo>> desks{{kMain}, {kMain, kRight}, {kRight, kLeft, kMain}};
    for (const ScenePreset& catalogEntry : PresetCatalog::all()) {
        for (PresetGutter gutter : allPresetGutters) {
            const ScenePreset preset = withGutter(catalogEntry, gutter);
            for (const auto& displays : desks) {
                SCOPED_TRACE(preset.id + " / " + toString(gutter) + " / " + std::to_string(displays.size()));
                auto scene = stampOn(preset, displays);
                ASSERT_TRUE(scene);
                const auto ordered = *PresetStamper::orderedDisplays(displays);
                std::size_t placed = 0;
                for (const PresetSlot& slot : preset.slots) {
                    const WindowRecord* window = windowOf(*scene, slot.role);
                    const bool onMissingDisplay =
                        slot.displayIndex >= static_cast<std::int64_t>(ordered.size());
                    if (!window) {
                        EXPECT_TRUE(slot.isOptional && onMissingDisplay) << slot.role << " left out";
                        continue;
                    }
                    EXPECT_EQ(window->zOrder, static_cast<std::int64_t>(placed++));
                    ASSERT_TRUE(window->cellDisplayIndex);
                    const DisplayInfo& on = ordered[static_cast<std::size_t>(*window->cellDisplayIndex)];
                    EXPECT_EQ(window->displayUUID, on.uuid);
                    EXPECT_EQ(window->unitCell, onMissingDisplay ? slot.fallbackUnitRect : slot.unitRect);
                    EXPECT_TRUE(liesInside(window->frame, on.visibleFrame)) << slot.role;
                }
                EXPECT_EQ(placed, scene->layout.windows.size());
                for (const WindowRecord& a : scene->layout.windows)
                    for (const WindowRecord& b : scene->layout.windows)
                        if (&a != &b && a.displayUUID == b.displayUUID) {
                            auto overlap = a.frame.intersection(b.frame);
                            EXPECT_LE(overlap ? overlap->area() : 0, 1e-6)
                                << a.bundleID << " and " << b.bundleID;
                        }
            }
        }
    }
}

TEST(PresetStamper, GivesNothingWithoutDisplayOrWindow) {
    const ScenePreset& dual = catalogPreset("client-call-dual");
    EXPECT_FALSE(stampOn(dual, {}));
    EXPECT_FALSE(PresetStamper::stamp(dual, {}, nameOf, {kMain}, "C", "D", {}, kId, kNow));
    // Only the optional second-display role is filled, and there is one display.
    EXPECT_FALSE(PresetStamper::stamp(dual, {{"Deck", "com.apple.iWork.Keynote"}}, nameOf, {kMain}, "C", "D",
                                      {}, kId, kNow));
    auto withTwo = PresetStamper::stamp(dual, {{"Deck", "com.apple.iWork.Keynote"}}, nameOf, {kMain, kRight},
                                        "C", "D", {}, kId, kNow);
    ASSERT_TRUE(withTwo);
    EXPECT_EQ(withTwo->layout.windows.size(), 1u);
    EXPECT_EQ(withTwo->layout.windows[0].zOrder, 0);
}

TEST(PresetStamper, SkippedRolesMakeNoWindowAndZOrderFollowsPlacedSlots) {
    const ScenePreset& clientCall = catalogPreset("client-call");
    auto scene =
        PresetStamper::stamp(clientCall, {{"Dashboard", "com.apple.Safari"}, {"Notes", "com.apple.Notes"}},
                             nameOf, {kMain}, "C", "D", {}, kId, kNow);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->layout.windows.size(), 2u);
    EXPECT_EQ(scene->layout.windows[0].bundleID, "com.apple.Notes");
    EXPECT_EQ(scene->layout.windows[0].zOrder, 0);
    EXPECT_EQ(scene->layout.windows[1].bundleID, "com.apple.Safari");
    EXPECT_EQ(scene->layout.windows[1].zOrder, 1);
    EXPECT_TRUE(catalogPreset("deep-work").hidesOtherApps);
    EXPECT_TRUE(stampOn(catalogPreset("deep-work"), {kMain})->hidesOtherApps);
}

TEST(PresetStamper, UniqueNames) {
    struct Case {
        std::vector<std::string> existing;
        const char* expected;
    };
    const std::vector<Case> cases{
        {{}, "Client Call"},
        {{"Client Call", "Client Call 2"}, "Client Call 3"},
        {{"client call"}, "Client Call"},                     // case counts
        {{"Client Call", "Client Call 3"}, "Client Call 2"},  // the first free number
        {{"Client Call 2"}, "Client Call"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PresetStamper::uniqueName("Client Call", c.existing), c.expected);
        EXPECT_EQ(stampOn(catalogPreset("client-call"), {kMain}, c.existing)->name, c.expected);
    }
    // The layout keeps the preset's own name.
    EXPECT_EQ(stampOn(catalogPreset("client-call"), {kMain}, {"Client Call"})->layout.layoutName,
              "Client Call");
    // Canonically equivalent spellings are the same name.
    EXPECT_EQ(PresetStamper::uniqueName("Caf\xC3\xA9", {"Cafe\xCC\x81"}), "Caf\xC3\xA9 2");
}

TEST(PresetStamper, StampWithoutInjectedIdentityMakesAFreshOne) {
    const ScenePreset& preset = catalogPreset("dev-desk");
    auto a = PresetStamper::stamp(preset, everyRole(preset), nameOf, {kMain}, "C", "D", {});
    auto b = PresetStamper::stamp(preset, everyRole(preset), nameOf, {kMain}, "C", "D", {});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->id, b->id);
    EXPECT_EQ(a->layout.windows, b->layout.windows);
}

// ---- Re-guttering

TEST(PresetStamper, ReGutterGivesWhatStampingWithThatGutterGives) {
    for (const auto& displays : std::vector<std::vector<DisplayInfo>>{{kMain}, {kRight, kLeft, kMain}}) {
        for (const ScenePreset& preset : PresetCatalog::all()) {
            auto stamped = stampOn(preset, displays);
            ASSERT_TRUE(stamped);
            for (PresetGutter gutter : allPresetGutters) {
                SCOPED_TRACE(preset.id + " / " + toString(gutter));
                SceneRecord expected = *stampOn(withGutter(preset, gutter), displays);
                SceneRecord reGuttered = PresetStamper::reGutter(*stamped, gutter);
                EXPECT_EQ(reGuttered.gutter, gutter);
                expected.gutter = gutter;
                EXPECT_EQ(reGuttered, expected);
            }
        }
    }
}

TEST(PresetStamper, ReGutterLeavesCapturedWindowsAlone) {
    SceneRecord scene = *stampOn(catalogPreset("dev-desk"), {kMain});
    WindowRecord captured{"Finder", "com.apple.finder", "Home", "MAIN", Rect::make(3, 4, 500, 400), 3};
    scene.layout.windows.push_back(captured);
    auto reGuttered = PresetStamper::reGutter(scene, PresetGutter::big);
    EXPECT_EQ(reGuttered.layout.windows.back(), captured);

    SceneRecord onlyCaptured = scene;
    onlyCaptured.layout.windows = {captured};
    SceneRecord expected = onlyCaptured;
    expected.gutter = PresetGutter::none;
    EXPECT_EQ(PresetStamper::reGutter(onlyCaptured, PresetGutter::none), expected);

    // Without stored displays only the gutter changes.
    SceneRecord noDisplays = scene;
    noDisplays.layout.displays.clear();
    expected = noDisplays;
    expected.gutter = PresetGutter::big;
    EXPECT_EQ(PresetStamper::reGutter(noDisplays, PresetGutter::big), expected);
}

TEST(PresetStamper, ReGutterPutsACellWhoseDisplayIndexIsNotStoredOnThePrimaryDisplay) {
    // Stamped with two displays; the stored displays are then only the main one (as after an edit).
    SceneRecord scene = *stampOn(catalogPreset("dev-desk-dual"), {kMain, kRight});
    scene.layout.displays = {kMain};
    const Rect docsCell = Rect::make(0, 0, 1, 0.6);
    const Rect onPrimary = PresetStamper::clamp(PresetStamper::applyGutter(docsCell, kMain.visibleFrame, 24),
                                                kMain.visibleFrame);
    // Indices read from a file may be anything; none of them may index past the stored displays.
    const std::vector<std::optional<std::int64_t>> indices{1,
                                                           2,
                                                           -1,
                                                           std::numeric_limits<std::int64_t>::max(),
                                                           std::numeric_limits<std::int64_t>::min(),
                                                           std::nullopt};
    for (const auto& index : indices) {
        SCOPED_TRACE(index ? std::to_string(*index) : "absent");
        SceneRecord edited = scene;
        WindowRecord& docs = edited.layout.windows[2];
        ASSERT_EQ(docs.bundleID, "app.Docs");
        docs.cellDisplayIndex = index;
        const WindowRecord after = PresetStamper::reGutter(edited, PresetGutter::big).layout.windows[2];
        expectRectNear(after.frame, onPrimary, "Docs");
        // Everything but the frame stays, the index and the display included.
        WindowRecord expected = docs;
        expected.frame = after.frame;
        EXPECT_EQ(after, expected);
    }
}

TEST(PresetStamper, DualPresetStampedOnOneDisplayStaysOnItWhenReGuttered) {
    SceneRecord scene = *stampOn(catalogPreset("dev-desk-dual"), {kMain});
    // A second display appears in the stored list later; the fallback cell keeps index 0.
    scene.layout.displays.push_back(kLeft);
    const WindowRecord docs = PresetStamper::reGutter(scene, PresetGutter::none).layout.windows[2];
    EXPECT_EQ(docs.displayUUID, "MAIN");
    EXPECT_EQ(docs.cellDisplayIndex, 0);
    expectRectNear(docs.frame, Rect::make(982.8, 647.05, 529.2, 334.95), "Docs");
}

// Cells come from files (scenes, preset files) or from code; whatever they hold, no frame that is
// not finite comes out.
TEST(PresetStamper, CellsThatGiveNoFiniteFrameAreNotPlaced) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Rect> hostile{Rect::make(nan, 0, 0.5, 0.5), Rect::make(0, 0, inf, 0.5),
                                    Rect::make(-inf, 0, 1, 1), Rect::make(0, 0, nan, nan)};
    const Rect fallback = Rect::make(0.5, 0.5, 0.5, 0.5);
    for (const Rect& cell : hostile) {
        ScenePreset preset;
        preset.name = "Hostile";
        preset.slots = {PresetSlot{"Bad", {}, cell, false, 0, std::nullopt},
                        PresetSlot{"Saved", {}, cell, false, 1, fallback},
                        PresetSlot{"Good", {}, Rect::make(0, 0, 0.5, 0.5), false, 0, std::nullopt}};
        for (const auto& displays : std::vector<std::vector<DisplayInfo>>{{kMain}, {kMain, kRight}}) {
            auto scene = stampOn(preset, displays);
            ASSERT_TRUE(scene);
            for (const WindowRecord& window : scene->layout.windows) EXPECT_TRUE(window.frame.isFinite());
            EXPECT_FALSE(windowOf(*scene, "Bad"));
            // The slot's own cell is unusable, so its fallback cell on the primary display is used.
            const WindowRecord* saved = windowOf(*scene, "Saved");
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->unitCell, fallback);
            EXPECT_EQ(saved->cellDisplayIndex, 0);
            EXPECT_EQ(saved->displayUUID, "MAIN");
        }

        // Re-guttering a stored window with such a cell keeps its frame.
        SceneRecord scene = *stampOn(catalogPreset("dev-desk"), {kMain});
        scene.layout.windows[0].unitCell = cell;
        const Rect before = scene.layout.windows[0].frame;
        EXPECT_EQ(PresetStamper::reGutter(scene, PresetGutter::big).layout.windows[0].frame, before);
    }
    // Huge but finite cells are clamped into the display like any other, also one whose edges
    // overflow once its negative width is turned around.
    ScenePreset huge;
    huge.slots = {PresetSlot{"Huge", {}, Rect::make(1e300, 1e300, 1e300, 1e300), false, 0, std::nullopt},
                  PresetSlot{"Flipped", {}, Rect::make(-1e308, 0, -1e308, 1), false, 0, std::nullopt}};
    auto scene = stampOn(huge, {kMain});
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->layout.windows.size(), 2u);
    EXPECT_EQ(scene->layout.windows[0].frame, kMain.visibleFrame);
    EXPECT_TRUE(scene->layout.windows[1].frame.isFinite());
    EXPECT_TRUE(liesInside(scene->layout.windows[1].frame, kMain.visibleFrame));
}
