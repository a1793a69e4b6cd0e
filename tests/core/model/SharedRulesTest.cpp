#include <gtest/gtest.h>

#include <date/tz.h>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/model/ActiveDay.h"
#include "core/model/AlertGate.h"
#include "core/model/DisplayShape.h"
#include "core/model/InstallLocation.h"
#include "core/model/OwnSurfaces.h"
#include "core/model/PanelPlacement.h"
#include "core/model/SceneCatalog.h"
#include "core/model/SceneRetryTally.h"

namespace ordalux {
namespace {

Uuid idNumber(std::uint8_t n) {
    Uuid::Bytes bytes{};
    bytes[15] = n;
    return Uuid(bytes);
}

SceneRecord scene(std::uint8_t id, const std::string& name, const std::string& configID,
                  std::int64_t created) {
    SceneRecord s;
    s.id = idNumber(id);
    s.name = name;
    s.configID = configID;
    s.createdAt = dateFromUnixSeconds(created);
    return s;
}

std::vector<std::string> names(const std::vector<SceneRecord>& scenes) {
    std::vector<std::string> out;
    for (const auto& s : scenes) out.push_back(s.name + "#" + std::to_string(s.id.bytes()[15]));
    return out;
}

TEST(SceneCatalogTest, CurrentDeskFirstThenNameIgnoringCaseAndDiacriticsThenAge) {
    const std::vector<SceneRecord> scenes{
        scene(1, "Zebra", "desk-1", 10), scene(2, "Älpha", "desk-1", 30), scene(3, "Aardvark", "desk-2", 0),
        scene(4, "alpha", "desk-1", 20), scene(5, "Alpha", "desk-1", 20), scene(6, "Beta", "desk-2", 0),
    };
    // alpha, Alpha and Älpha are one name: the older first, equal ages keep their order.
    EXPECT_EQ(names(SceneCatalog::ordered(scenes, "desk-1")),
              (std::vector<std::string>{"alpha#4", "Alpha#5", "Älpha#2", "Zebra#1", "Aardvark#3", "Beta#6"}));
    EXPECT_EQ(names(SceneCatalog::ordered(scenes, "desk-2")),
              (std::vector<std::string>{"Aardvark#3", "Beta#6", "alpha#4", "Alpha#5", "Älpha#2", "Zebra#1"}));
}

TEST(SceneCatalogTest, MatchingTrimsTheQueryAndIgnoresCaseAndDiacritics) {
    const std::vector<SceneRecord> scenes{scene(1, "Café Morning", "d", 0), scene(2, "Evening", "d", 0),
                                          scene(3, "cafe\xCC\x81 late", "d", 0)};  // e + combining acute
    EXPECT_EQ(names(SceneCatalog::matching(scenes, "CAFE")),
              (std::vector<std::string>{"Café Morning#1", "cafe\xCC\x81 late#3"}));
    EXPECT_EQ(names(SceneCatalog::matching(scenes, " \t\n  café\xC2\xA0")),
              (std::vector<std::string>{"Café Morning#1", "cafe\xCC\x81 late#3"}));
    EXPECT_EQ(SceneCatalog::matching(scenes, "  \n").size(), 3u);
    EXPECT_EQ(names(SceneCatalog::matching(scenes, "NING")),
              (std::vector<std::string>{"Café Morning#1", "Evening#2"}));
    EXPECT_TRUE(SceneCatalog::matching(scenes, "night").empty());
}

TEST(SceneCatalogTest, LookupFollowsTheIdsAndKeepsTheFirstOfADuplicate) {
    const std::vector<SceneRecord> scenes{scene(1, "A", "d", 0), scene(2, "B", "d", 0),
                                          scene(2, "B copy", "d", 0)};
    EXPECT_EQ(names(SceneCatalog::lookup(scenes, {idNumber(2), idNumber(9), idNumber(1), idNumber(2)})),
              (std::vector<std::string>{"B#2", "A#1", "B#2"}));
}

DisplayInfo display(bool builtin, double w, double h) {
    DisplayInfo d;
    d.isBuiltin = builtin;
    d.frame = Rect::make(0, 0, w, h);
    return d;
}

TEST(DisplayShapeTest, LabelsEachDisplayAndSortsAsText) {
    EXPECT_EQ(DisplayShape::id({}), "");
    EXPECT_EQ(DisplayShape::id({display(false, 2560, 1440), display(true, 1512, 982)}),
              "b1512x982+e2560x1440");
    EXPECT_EQ(DisplayShape::id({display(false, 2560, 1440), display(false, 2560, 1440)}),
              "e2560x1440+e2560x1440");
    EXPECT_EQ(DisplayShape::id(
                  {display(false, 1920, 1080), display(false, 10240, 4320), display(true, 1511.9, 982.99)}),
              "b1511x982+e10240x4320+e1920x1080");
}

TEST(DisplayShapeTest, SizesBeyondAnIntegerNeverConvertUnchecked) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(DisplayShape::id({display(false, nan, inf)}), "e0x9223372036854775807");
    EXPECT_EQ(DisplayShape::id({display(true, -inf, 1e300)}), "b-9223372036854775808x9223372036854775807");
}

TEST(ActiveDayTest, KeyIsTheCalendarDayInTheGivenZone) {
    // 2025-03-07T23:30:00Z
    const Date late = dateFromUnixSeconds(1741390200);
    EXPECT_EQ(ActiveDay::key(late, *date::locate_zone("America/New_York")), "2025-03-07");
    EXPECT_EQ(ActiveDay::key(late, *date::locate_zone("Asia/Tokyo")), "2025-03-08");
    EXPECT_EQ(ActiveDay::key(late, *date::locate_zone("UTC")), "2025-03-07");
}

TEST(SceneRetryTallyTest, OutcomeAfterEachKindOfPass) {
    auto after = [](int unresolved, int failed) {
        SceneRetryTally tally(3);
        RestoreReport report;
        report.unresolved.resize(static_cast<std::size_t>(unresolved));
        report.failed = failed;
        tally.record(report);
        return tally;
    };
    EXPECT_EQ(after(1, 1).outcome(false), "partial");
    EXPECT_EQ(after(3, 0).outcome(false), "unresolved");
    EXPECT_EQ(after(0, 0).outcome(false), "resolved");
    for (int left : {0, 1, 3}) EXPECT_EQ(after(left, 0).outcome(true), "canceled");

    const SceneRetryTally fresh(3);
    EXPECT_EQ((std::vector<int>{fresh.initialUnresolved, fresh.attempts, fresh.remaining, fresh.failed}),
              (std::vector<int>{3, 0, 3, 0}));
    SceneRetryTally tally = after(1, 2);
    tally.record(RestoreReport{});
    EXPECT_EQ((std::vector<int>{tally.initialUnresolved, tally.attempts, tally.remaining, tally.failed}),
              (std::vector<int>{3, 2, 0, 0}));
}

TEST(OwnSurfacesTest, OnlyTheLayoutsWindowKeepsItselfOpen) {
    EXPECT_FALSE(OwnSurfaces::dismissesLayoutsWindow(std::string(OwnSurfaces::layoutsSource)));
    EXPECT_TRUE(OwnSurfaces::dismissesLayoutsWindow(std::nullopt));
    EXPECT_TRUE(OwnSurfaces::dismissesLayoutsWindow(std::string("hotkey")));
    EXPECT_TRUE(OwnSurfaces::dismissesLayoutsWindow(std::string("Layouts")));
}

TEST(PanelPlacementTest, CentresUnderTheButtonWithinTheVisibleFrame) {
    const Rect visible = Rect::make(0, 0, 1440, 875);
    // Centred: button centre 700, panel 300 wide.
    EXPECT_EQ(PanelPlacement::origin(Rect::make(690, 875, 20, 22), {300, 400}, visible, 6, 8),
              (Point{550, 469}));
    // 20 points from the right edge: pushed left to keep 8 points inside.
    EXPECT_EQ(PanelPlacement::origin(Rect::make(1400, 875, 20, 22), {300, 400}, visible, 6, 8),
              (Point{1132, 469}));
    // Too wide for both margins: the left one wins.
    EXPECT_EQ(PanelPlacement::origin(Rect::make(1400, 875, 20, 22), {1500, 400}, visible, 6, 8).x, 8);
}

struct InstallCase {
    const char* path;
    InstallLocation expected;
};

void PrintTo(const InstallCase& c, std::ostream* os) {
    static const char* const names[] = {"applications", "dmgVolume", "translocated", "other"};
    *os << c.path << " is in " << names[static_cast<int>(c.expected)];
}

class InstallLocationTest : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstallLocationTest, ClassifiesTheBundlePath) {
    EXPECT_EQ(classifyInstallLocation(GetParam().path, "/Users/me/"), GetParam().expected) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, InstallLocationTest,
    ::testing::Values(InstallCase{"/Applications/Tool.app/", InstallLocation::applications},
                      InstallCase{"/Applications/Tool.app", InstallLocation::applications},
                      InstallCase{"/Volumes/Tool/Tool.app", InstallLocation::dmgVolume},
                      InstallCase{"/Volumes/X/AppTranslocation/1/Tool.app", InstallLocation::translocated},
                      InstallCase{"/private/var/folders/x/AppTranslocation/ABC/d/Tool.app",
                                  InstallLocation::translocated},
                      InstallCase{"/Applications/AppTranslocation/Tool.app", InstallLocation::translocated},
                      InstallCase{"/Users/me/Applications/Tool.app", InstallLocation::applications},
                      InstallCase{"/Users/me/Downloads/Tool.app", InstallLocation::other},
                      InstallCase{"/applications/Tool.app", InstallLocation::other},
                      InstallCase{"/Applications", InstallLocation::other}));

TEST(AlertGateTest, StaysQuietForTenSecondsAfterShowing) {
    const Date start = dateFromUnixSeconds(1000);
    AlertGate gate;
    EXPECT_TRUE(gate.shouldShow(start));
    EXPECT_FALSE(gate.shouldShow(start + std::chrono::milliseconds(9900)));
    EXPECT_FALSE(gate.shouldShow(start - std::chrono::seconds(60)));  // an earlier clock too
    EXPECT_EQ(gate.lastShown, start);
    EXPECT_TRUE(gate.shouldShow(start + std::chrono::seconds(10)));
    EXPECT_EQ(gate.lastShown, start + std::chrono::seconds(10));
}

}  // namespace
}  // namespace ordalux
