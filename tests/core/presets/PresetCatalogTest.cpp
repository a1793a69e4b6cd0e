#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/presets/PresetCatalog.h"
#include "core/presets/PresetExporter.h"

using namespace ordalux;

// These tests check what the catalog guarantees as properties, so that a mistyped number or name
// shows up without the test restating the whole table.

namespace {

const std::string kDualSuffix = " \u2014 Dual";  // em dash with a blank on each side
const Rect kCornerFallback = Rect::make(0.65, 0.65, 0.35, 0.35);
constexpr double kEpsilon = 1e-9;

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

double overlapArea(const Rect& a, const Rect& b) {
    auto overlap = a.intersection(b);
    return overlap ? overlap->area() : 0;
}

// The cells that share display `index` when every display is connected (the fallback cells are
// those used on the primary display with one display; checked separately).
std::vector<Rect> cellsOnDisplay(const ScenePreset& preset, std::int64_t index) {
    std::vector<Rect> cells;
    for (const PresetSlot& slot : preset.slots)
        if (slot.displayIndex == index) cells.push_back(slot.unitRect);
    return cells;
}

}  // namespace

TEST(PresetCatalog, TenPresetsInGalleryOrderWithSlugIdentifiers) {
    const auto& all = PresetCatalog::all();
    std::vector<std::string> ids;
    for (const ScenePreset& preset : all) ids.push_back(preset.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"client-call", "deep-work", "dev-desk", "presentation-prep",
                                             "catch-up", "monitoring", "game-night", "dev-desk-dual",
                                             "client-call-dual", "monitoring-dual"}));
    // Every identifier is the slug of its name, which also checks the spelling of the names.
    for (const ScenePreset& preset : all)
        EXPECT_EQ(PresetExporter::slug(preset.name), preset.id) << preset.name;
}

TEST(PresetCatalog, IsBuiltOnceAndKeepsTheTokenOfTheDefaultBrowser) {
    EXPECT_EQ(&PresetCatalog::all(), &PresetCatalog::all());
    EXPECT_EQ(PresetCatalog::defaultBrowserToken, "$defaultBrowser");
}

TEST(PresetCatalog, DualPresetsAreNamedAfterTheirSinglePresetWithAnEmDash) {
    std::map<std::string, std::string> nameById;
    for (const ScenePreset& preset : PresetCatalog::all()) nameById[preset.id] = preset.name;
    for (const ScenePreset& preset : PresetCatalog::all()) {
        const bool dual = endsWith(preset.id, "-dual");
        EXPECT_EQ(preset.isDualMonitor(), dual) << preset.id;
        EXPECT_EQ(endsWith(preset.name, kDualSuffix), dual) << preset.id;
        if (dual) {
            const std::string single = preset.id.substr(0, preset.id.size() - 5);
            EXPECT_EQ(preset.name, nameById.at(single) + kDualSuffix);
        }
    }
}

TEST(PresetCatalog, FlagsGutterAndTexts) {
    for (const ScenePreset& preset : PresetCatalog::all()) {
        SCOPED_TRACE(preset.id);
        EXPECT_EQ(preset.hidesOtherApps, preset.id == "deep-work" || preset.id == "game-night");
        EXPECT_FALSE(preset.closesOtherApps);
        EXPECT_EQ(preset.gutter, PresetGutter::minimal);
        EXPECT_TRUE(endsWith(preset.blurb, ".")) << preset.blurb;
        EXPECT_FALSE(preset.symbol.empty());
        EXPECT_EQ(preset.symbol.find(' '), std::string::npos);
    }
    // The blurbs and symbols are all different from one another.
    std::set<std::string> blurbs, symbols;
    for (const ScenePreset& preset : PresetCatalog::all()) {
        blurbs.insert(preset.blurb);
        symbols.insert(preset.symbol);
    }
    EXPECT_EQ(blurbs.size(), 10u);
    EXPECT_EQ(symbols.size(), 10u);
}

TEST(PresetCatalog, RolesAreUniqueWithinAPresetAndKeepOneCandidateListAcrossPresets) {
    std::map<std::string, std::vector<std::string>> listByRole;
    for (const ScenePreset& preset : PresetCatalog::all()) {
        std::set<std::string> roles;
        for (const PresetSlot& slot : preset.slots) {
            EXPECT_TRUE(roles.insert(slot.role).second) << preset.id << " repeats " << slot.role;
            // "Second Dashboard" is a second web view, like "Dashboard".
            const std::string family = slot.role == "Second Dashboard" ? "Dashboard" : slot.role;
            auto [it, inserted] = listByRole.emplace(family, slot.candidates);
            if (!inserted) {
                EXPECT_EQ(it->second, slot.candidates) << preset.id << " / " << slot.role;
            }
        }
    }
    // Spot checks of the lists the resolver relies on.
    // Each list starts with the identifiers the presets were drawn up with; the Linux desktop-entry
    // ids follow them.
    auto startsWith = [&](const std::string& role, const std::vector<std::string>& first) {
        const auto& list = listByRole.at(role);
        return list.size() >= first.size() && std::equal(first.begin(), first.end(), list.begin());
    };
    auto inOrder = [&](const std::string& role, const std::vector<std::string>& ids) {
        const auto& list = listByRole.at(role);
        auto at = list.begin();
        for (const auto& id : ids) {
            at = std::find(at, list.end(), id);
            if (at == list.end()) return false;
        }
        return true;
    };
    EXPECT_TRUE(startsWith("Dashboard", {"$defaultBrowser", "com.apple.Safari", "firefox", "firefox-esr"}));
    EXPECT_TRUE(
        inOrder("Dashboard", {"com.apple.Safari", "firefox", "firefox-esr", "chromium", "google-chrome"}));
    EXPECT_TRUE(
        startsWith("Terminal", {"com.googlecode.iterm2", "dev.warp.Warp-Stable", "com.mitchellh.ghostty",
                                "com.apple.Terminal", "org.gnome.Terminal"}));
    EXPECT_TRUE(inOrder("Terminal", {"com.apple.Terminal", "org.gnome.Terminal", "org.kde.konsole",
                                     "xfce4-terminal", "xterm"}));
    EXPECT_EQ(listByRole.at("Docs"), listByRole.at("Dashboard"));
    EXPECT_EQ(listByRole.at("Research"), listByRole.at("Dashboard"));
    EXPECT_EQ(listByRole.at("Guides"), listByRole.at("Dashboard"));
    EXPECT_TRUE(listByRole.at("Primary app").empty());
    EXPECT_TRUE(startsWith("Notes", {"com.apple.Notes", "md.obsidian", "notion.id", "obsidian"}));
    EXPECT_EQ(listByRole.at("Alerts"), listByRole.at("Chat"));
    EXPECT_TRUE(startsWith("Voice", {"com.hnc.Discord", "com.apple.MobileSMS", "discord"}));
    EXPECT_EQ(listByRole.at("Meeting app").front(), "us.zoom.xos");
    EXPECT_EQ(listByRole.at("Meeting app")[3], "com.apple.FaceTime");
    // No list names an application twice.
    for (const auto& [role, list] : listByRole)
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size()) << role;
}

TEST(PresetCatalog, EveryBundleIdentifierIsSpelledOnce) {
    // One list of every candidate the catalog names, so that a mistyped identifier shows up as an
    // extra entry here whichever slot it is in.
    std::set<std::string> all;
    for (const ScenePreset& preset : PresetCatalog::all())
        for (const PresetSlot& slot : preset.slots)
            all.insert(slot.candidates.begin(), slot.candidates.end());
    EXPECT_EQ(all, (std::set<std::string>{"$defaultBrowser",
                                          "Alacritty",
                                          "Cisco-Systems.Spark",
                                          "Zoom",
                                          "brave-browser",
                                          "chromium",
                                          "code",
                                          "code-oss",
                                          "codium",
                                          "com.apple.ActivityMonitor",
                                          "com.apple.FaceTime",
                                          "com.apple.MobileSMS",
                                          "com.apple.Notes",
                                          "com.apple.Safari",
                                          "com.apple.Terminal",
                                          "com.apple.dt.Xcode",
                                          "com.apple.freeform",
                                          "com.apple.iCal",
                                          "com.apple.iWork.Keynote",
                                          "com.apple.mail",
                                          "com.discordapp.Discord",
                                          "com.electron.realtimeboard",
                                          "com.flexibits.fantastical2.mac",
                                          "com.github.IsmaelMartinez.teams_for_linux",
                                          "com.github.flxzt.rnote",
                                          "com.github.xournalpp.xournalpp",
                                          "com.googlecode.iterm2",
                                          "com.heroicgameslauncher.hgl",
                                          "com.hnc.Discord",
                                          "com.jgraph.drawio.desktop",
                                          "com.microsoft.Outlook",
                                          "com.microsoft.Powerpoint",
                                          "com.microsoft.VSCode",
                                          "com.microsoft.teams2",
                                          "com.mitchellh.ghostty",
                                          "com.slack.Slack",
                                          "com.tinyspeck.slackmacgap",
                                          "com.todesktop.230313mzl4w4u92",
                                          "com.valvesoftware.Steam",
                                          "com.valvesoftware.steam",
                                          "com.visualstudio.code",
                                          "com.vscodium.codium",
                                          "cursor",
                                          "debian-xterm",
                                          "dev.warp.Warp-Stable",
                                          "dev.zed.Zed",
                                          "discord",
                                          "drawio",
                                          "element-desktop",
                                          "firefox",
                                          "firefox-esr",
                                          "geany",
                                          "gnome-system-monitor",
                                          "google-chrome",
                                          "htop",
                                          "im.riot.Riot",
                                          "info.mumble.Mumble",
                                          "joplin",
                                          "kitty",
                                          "libreoffice-impress",
                                          "mate-system-monitor",
                                          "md.obsidian",
                                          "md.obsidian.Obsidian",
                                          "mumble",
                                          "net.cozic.joplin_desktop",
                                          "net.lutris.Lutris",
                                          "notion.id",
                                          "obsidian",
                                          "onlyoffice-desktopeditors",
                                          "org.chromium.Chromium",
                                          "org.gnome.Calendar",
                                          "org.gnome.Console",
                                          "org.gnome.Epiphany",
                                          "org.gnome.Evolution",
                                          "org.gnome.Geary",
                                          "org.gnome.SystemMonitor",
                                          "org.gnome.Terminal",
                                          "org.gnome.TextEditor",
                                          "org.gnome.gedit",
                                          "org.jitsi.jitsi-meet",
                                          "org.kde.kate",
                                          "org.kde.kmail2",
                                          "org.kde.konsole",
                                          "org.kde.korganizer",
                                          "org.kde.ksysguard",
                                          "org.kde.plasma-systemmonitor",
                                          "org.libreoffice.LibreOffice.impress",
                                          "org.mozilla.Thunderbird",
                                          "org.mozilla.firefox",
                                          "org.onlyoffice.desktopeditors",
                                          "org.signal.Signal",
                                          "org.telegram.desktop",
                                          "org.xfce.mousepad",
                                          "signal-desktop",
                                          "slack",
                                          "steam",
                                          "teams-for-linux",
                                          "thunderbird",
                                          "us.zoom.Zoom",
                                          "us.zoom.xos",
                                          "xfce4-taskmanager",
                                          "xfce4-terminal",
                                          "xterm"}));
}

TEST(PresetCatalog, EveryCellLiesInsideItsDisplay) {
    auto inside = [](const Rect& cell) {
        return cell.origin.x >= 0 && cell.origin.y >= 0 && cell.size.width > 0 && cell.size.height > 0 &&
               cell.maxX() <= 1 + kEpsilon && cell.maxY() <= 1 + kEpsilon;
    };
    for (const ScenePreset& preset : PresetCatalog::all()) {
        for (const PresetSlot& slot : preset.slots) {
            EXPECT_TRUE(inside(slot.unitRect)) << preset.id << " / " << slot.role;
            if (slot.fallbackUnitRect) {
                EXPECT_TRUE(inside(*slot.fallbackUnitRect)) << preset.id << " / " << slot.role;
            }
            EXPECT_TRUE(slot.displayIndex == 0 || slot.displayIndex == 1) << preset.id << " / " << slot.role;
        }
    }
}

TEST(PresetCatalog, CellsOfOneDisplayNeverOverlap) {
    for (const ScenePreset& preset : PresetCatalog::all()) {
        // With every display connected, and with one display (the fallback cells join display 0).
        std::vector<std::vector<Rect>> views{cellsOnDisplay(preset, 0), cellsOnDisplay(preset, 1)};
        std::vector<Rect> oneDisplay = cellsOnDisplay(preset, 0);
        for (const PresetSlot& slot : preset.slots)
            if (slot.fallbackUnitRect) oneDisplay.push_back(*slot.fallbackUnitRect);
        views.push_back(oneDisplay);
        for (const auto& cells : views)
            for (std::size_t i = 0; i < cells.size(); ++i)
                for (std::size_t j = i + 1; j < cells.size(); ++j)
                    EXPECT_LE(overlapArea(cells[i], cells[j]), kEpsilon)
                        << preset.id << " cells " << i << ", " << j;
    }
}

TEST(PresetCatalog, DualPresetsKeepOneRequiredRoleOnTheirSecondDisplayWithTheCornerFallback) {
    for (const ScenePreset& preset : PresetCatalog::all()) {
        SCOPED_TRACE(preset.id);
        int requiredOnSecond = 0, optionalOnSecond = 0;
        for (const PresetSlot& slot : preset.slots) {
            if (slot.displayIndex == 0) {
                EXPECT_FALSE(slot.fallbackUnitRect) << slot.role;
            } else if (slot.isOptional) {
                ++optionalOnSecond;
                EXPECT_FALSE(slot.fallbackUnitRect) << slot.role;
            } else {
                ++requiredOnSecond;
                EXPECT_EQ(slot.fallbackUnitRect, kCornerFallback) << slot.role;
            }
        }
        const int expected = preset.isDualMonitor() ? 1 : 0;
        EXPECT_EQ(requiredOnSecond, expected);
        EXPECT_EQ(optionalOnSecond, expected);
        if (!preset.isDualMonitor()) continue;

        // Both displays are tiled completely: by the second display's cells, and on the primary
        // display by its own cells plus the fallback (no overlaps, checked above, and area 1).
        double second = 0, primaryWithFallback = 0;
        for (const PresetSlot& slot : preset.slots) {
            if (slot.displayIndex == 1)
                second += slot.unitRect.area();
            else
                primaryWithFallback += slot.unitRect.area();
            if (slot.fallbackUnitRect) primaryWithFallback += slot.fallbackUnitRect->area();
        }
        EXPECT_NEAR(second, 1, kEpsilon);
        EXPECT_NEAR(primaryWithFallback, 1, kEpsilon);
    }
}

TEST(PresetCatalog, CellsCoverTheirDisplay) {
    // Area covered on the primary display with one display connected (fallback cells included).
    // Together with the overlap check this pins the cells' arithmetic: all but two presets tile
    // the display completely.
    const std::map<std::string, double> covered{
        {"client-call", 0.88},   {"deep-work", 0.7425}, {"dev-desk", 1},   {"presentation-prep", 1},
        {"catch-up", 1},         {"monitoring", 1},     {"game-night", 1}, {"dev-desk-dual", 1},
        {"client-call-dual", 1}, {"monitoring-dual", 1}};
    for (const ScenePreset& preset : PresetCatalog::all()) {
        double area = 0;
        for (const PresetSlot& slot : preset.slots) {
            if (slot.displayIndex == 0) area += slot.unitRect.area();
            if (slot.fallbackUnitRect) area += slot.fallbackUnitRect->area();
        }
        EXPECT_NEAR(area, covered.at(preset.id), kEpsilon) << preset.id;
    }
}

TEST(PresetCatalog, DeepWorkLeavesItsPrimaryAppToTheUser) {
    const ScenePreset& deepWork = PresetCatalog::all()[1];
    ASSERT_EQ(deepWork.id, "deep-work");
    ASSERT_FALSE(deepWork.slots.empty());
    EXPECT_EQ(deepWork.slots[0].role, "Primary app");
    EXPECT_TRUE(deepWork.slots[0].candidates.empty());
    EXPECT_FALSE(deepWork.slots[0].isOptional);
}

TEST(PresetCatalog, IsDualMonitorIsFalseWithoutSlots) {
    EXPECT_FALSE(ScenePreset{}.isDualMonitor());
    ScenePreset preset;
    preset.slots.push_back(PresetSlot{"A", {}, Rect::make(0, 0, 1, 1), false, 2, std::nullopt});
    EXPECT_TRUE(preset.isDualMonitor());
}
