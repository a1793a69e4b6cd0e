#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "core/presets/PresetCatalog.h"
#include "core/presets/PresetExporter.h"
#include "support/PresetTestSupport.h"

using namespace ordalux;

namespace {

using presettest::display;

WindowRecord window(std::string app, std::string displayUUID, Rect frame) {
    return WindowRecord{app, "com.example." + app, "A title", displayUUID, frame, 0};
}

Layout layoutWith(std::vector<DisplayInfo> displays, std::vector<WindowRecord> windows) {
    return Layout{"CONFIG",          "Desk", "Default", dateFromUnixSeconds(0), std::move(displays),
                  std::move(windows)};
}

// Decimal comma and a thousands separator, as some locales have.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

const char* kClientCallDual = R"(ScenePreset(
    id: "client-call-dual", name: "Client Call — Dual",
    blurb: "Meeting and notes on your main screen; deck and dashboard fill your second.",
    symbol: "video.badge.plus",
    slots: [
            PresetSlot(role: "Meeting app",
                       candidates: ["us.zoom.xos", "com.microsoft.teams2", "Cisco-Systems.Spark", "com.apple.FaceTime", "Zoom", "us.zoom.Zoom", "teams-for-linux", "com.github.IsmaelMartinez.teams_for_linux", "org.jitsi.jitsi-meet"],
                       unitRect: CGRect(x: 0.00, y: 0.00, width: 0.65, height: 1.00)),
            PresetSlot(role: "Notes",
                       candidates: ["com.apple.Notes", "md.obsidian", "notion.id", "obsidian", "md.obsidian.Obsidian", "net.cozic.joplin_desktop", "joplin", "com.github.flxzt.rnote"],
                       unitRect: CGRect(x: 0.65, y: 0.00, width: 0.35, height: 0.65)),
            PresetSlot(role: "Deck",
                       candidates: ["com.apple.iWork.Keynote", "com.microsoft.Powerpoint", "libreoffice-impress", "org.libreoffice.LibreOffice.impress", "onlyoffice-desktopeditors", "org.onlyoffice.desktopeditors"],
                       unitRect: CGRect(x: 0.00, y: 0.00, width: 1.00, height: 0.60),
                       isOptional: true,
                       displayIndex: 1),
            PresetSlot(role: "Dashboard",
                       candidates: ["$defaultBrowser", "com.apple.Safari", "firefox", "firefox-esr", "org.mozilla.firefox", "chromium", "org.chromium.Chromium", "google-chrome", "brave-browser", "org.gnome.Epiphany"],
                       unitRect: CGRect(x: 0.00, y: 0.60, width: 1.00, height: 0.40),
                       displayIndex: 1,
                       fallbackUnitRect: CGRect(x: 0.65, y: 0.65, width: 0.35, height: 0.35))
            ]))";

const char* kEveryOption = R"(ScenePreset(
    id: "q\"uote", name: "Back\\slash \"quoted\"",
    blurb: "",
    symbol: "star", hidesOtherApps: true, closesOtherApps: true,
    slots: [
            PresetSlot(role: "Say \"hi\"",
                       candidates: [],
                       unitRect: CGRect(x: -0.50, y: 1234567.89, width: 0.33, height: 1.00)),
            PresetSlot(role: "Second",
                       candidates: ["a\\b", "c"],
                       unitRect: CGRect(x: -0.00, y: 0.00, width: 0.01, height: 0.98),
                       displayIndex: -2)
            ], gutter: .big))";

ScenePreset everyOption() {
    return ScenePreset{
        "q\"uote",
        "Back\\slash \"quoted\"",
        "",
        "star",
        true,
        true,
        {PresetSlot{"Say \"hi\"", {}, Rect::make(-0.5, 1234567.891, 1.0 / 3, 0.999), false, 0, std::nullopt},
         PresetSlot{
             "Second", {"a\\b", "c"}, Rect::make(-0.001, 0.004, 0.005, 0.985), false, -2, std::nullopt}},
        PresetGutter::big};
}

}  // namespace

TEST(PresetExporter, Slugs) {
    struct Case {
        const char* text;
        const char* slug;
    };
    const std::vector<Case> cases{
        {"Dev Desk \u2014 Dual", "dev-desk-dual"},
        {"Catch-Up", "catch-up"},
        {"  ...Hello,   World!! ", "hello-world"},
        {"---", ""},
        {"", ""},
        {"a_b/c", "a-b-c"},
        {"Version 2", "version-2"},
        {"\xC3\x89"
         "cole 42",
         "\xC3\xA9"
         "cole-42"},  // "École 42": lowercased, letter kept
        {"Cafe\xCC\x81 Cr\xC3\xA8me",
         "cafe\xCC\x81-cr\xC3\xA8me"},  // a combining accent stays with its letter
        {"\xE6\x97\xA5\xE6\x9C\xAC \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
         "\xE6\x97\xA5\xE6\x9C\xAC-\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"},
        {"\xC2\xBD cup", "\xC2\xBD-cup"},             // "½" is a number
        {"Deep \xF0\x9F\x8C\x99 Work", "deep-work"},  // an emoji is neither
    };
    for (const Case& c : cases) EXPECT_EQ(PresetExporter::slug(c.text), c.slug) << c.text;
}

TEST(PresetExporter, LayoutBecomesAPresetOfRequiredSlots) {
    // The second display is listed first but sits to the right of the primary one.
    const DisplayInfo right =
        display("RIGHT", Rect::make(1000, 0, 2000, 1000), Rect::make(1000, 0, 2000, 1000));
    const DisplayInfo main = display("MAIN", Rect::make(0, 0, 1000, 800), Rect::make(0, 25, 1000, 775));
    const Layout layout =
        layoutWith({right, main}, {
                                      window("Editor", "MAIN", Rect::make(125, 25, 500, 387.5)),
                                      window("Docs", "RIGHT", Rect::make(1000, 500, 2000, 500)),
                                      window("Wide", "MAIN", Rect::make(-125, 25, 1500, 775)),
                                      window("Lost", "GONE", Rect::make(10, 10, 100, 100)),
                                  });
    const ScenePreset preset = PresetExporter::preset(layout, "My Setup — 2");

    EXPECT_EQ(preset.id, "my-setup-2");
    EXPECT_EQ(preset.name, "My Setup — 2");
    EXPECT_EQ(preset.blurb, "");
    EXPECT_EQ(preset.symbol, "square.grid.2x2");
    EXPECT_FALSE(preset.hidesOtherApps);
    EXPECT_FALSE(preset.closesOtherApps);
    EXPECT_EQ(preset.gutter, PresetGutter::minimal);
    const std::vector<PresetSlot> expected{
        // 0.125 and 0.5 exactly: 12.5 hundredths round away from zero.
        {"Editor", {"com.example.Editor"}, Rect::make(0.13, 0, 0.5, 0.5), false, 0, std::nullopt},
        {"Docs", {"com.example.Docs"}, Rect::make(0, 0.5, 1, 0.5), false, 1, std::nullopt},
        // Not limited to the display.
        {"Wide", {"com.example.Wide"}, Rect::make(-0.13, 0, 1.5, 1), false, 0, std::nullopt},
        // A display missing from the layout gives a zero cell on display 0.
        {"Lost", {"com.example.Lost"}, Rect::make(0, 0, 0, 0), false, 0, std::nullopt},
    };
    EXPECT_EQ(preset.slots, expected);
}

TEST(PresetExporter, CellsNeedADisplayWithAnArea) {
    const DisplayInfo flat = display("FLAT", Rect::make(0, 0, 1000, 0), Rect::make(0, 0, 1000, 0));
    const DisplayInfo main = display("MAIN", Rect::make(0, 0, 1000, 1000), Rect::make(0, 0, 1000, 1000));
    const Layout layout = layoutWith({main, flat}, {window("A", "FLAT", Rect::make(0, 0, 100, 100)),
                                                    window("B", "MAIN", Rect::make(333, 0, 100, 100)),
                                                    window("C", "MAIN", Rect::make(3.2, 0, 125, 100))});
    const ScenePreset preset = PresetExporter::preset(layout, "x");
    EXPECT_EQ(preset.slots[0].unitRect, Rect::make(0, 0, 0, 0));
    EXPECT_EQ(preset.slots[0].displayIndex, 1);
    EXPECT_EQ(preset.slots[1].unitRect, Rect::make(0.33, 0, 0.1, 0.1));
    // The window's own width is divided (125 / 1000 = 0.125, rounded up), not its right edge less
    // its left edge, which is a hair short of 125 here.
    EXPECT_EQ(preset.slots[2].unitRect, Rect::make(0, 0, 0.13, 0.1));

    // With no displays at all every window gets a zero cell on display 0.
    const ScenePreset bare =
        PresetExporter::preset(layoutWith({}, {window("A", "MAIN", Rect::make(0, 0, 1, 1))}), "x");
    EXPECT_EQ(bare.slots[0].unitRect, Rect::make(0, 0, 0, 0));
    EXPECT_EQ(bare.slots[0].displayIndex, 0);
}

TEST(PresetExporter, SnippetOfACatalogPreset) {
    EXPECT_EQ(PresetExporter::sourceSnippet(PresetCatalog::all()[8]), kClientCallDual);
}

TEST(PresetExporter, SnippetEscapesTextsAndSpellsOutEveryOption) {
    EXPECT_EQ(PresetExporter::sourceSnippet(everyOption()), kEveryOption);

    ScenePreset none = PresetCatalog::all()[1];
    none.gutter = PresetGutter::none;
    const std::string text = PresetExporter::sourceSnippet(none);
    EXPECT_TRUE(text.ends_with("\n            ], gutter: .none)")) << text;
    EXPECT_NE(text.find("symbol: \"moon.fill\", hidesOtherApps: true,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("candidates: [],\n"), std::string::npos) << text;

    // Minimal is the catalog's default and is not mentioned.
    for (const ScenePreset& preset : PresetCatalog::all()) {
        const std::string snippet = PresetExporter::sourceSnippet(preset);
        EXPECT_TRUE(snippet.ends_with("\n            ])")) << preset.id;
        EXPECT_EQ(snippet.find("gutter"), std::string::npos) << preset.id;
    }
}

TEST(PresetExporter, NumbersIgnoreTheProcessLocale) {
    const std::locale previousGlobal =
        std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
    const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
    // Where a comma locale is installed, the C library uses it too; otherwise only C++ streams do.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) break;

    const std::string snippet = PresetExporter::sourceSnippet(everyOption());
    const std::string fromLayout = PresetExporter::sourceSnippet(
        layoutWith({display("M", Rect::make(0, 0, 1000, 1000), Rect::make(0, 0, 1000, 1000))},
                   {window("A", "M", Rect::make(1500, 250, 1000, 1000))}),
        "Big \"One\"");

    std::setlocale(LC_NUMERIC, previousC.c_str());
    std::locale::global(previousGlobal);

    EXPECT_EQ(snippet, kEveryOption);
    EXPECT_EQ(fromLayout, R"(ScenePreset(
    id: "big-one", name: "Big \"One\"",
    blurb: "",
    symbol: "square.grid.2x2",
    slots: [
            PresetSlot(role: "A",
                       candidates: ["com.example.A"],
                       unitRect: CGRect(x: 1.50, y: 0.25, width: 1.00, height: 1.00))
            ]))");
}

TEST(PresetExporter, SnippetOfALayoutIsTheSnippetOfItsPreset) {
    const Layout layout = layoutWith(
        {display("M", Rect::make(0, 0, 1000, 1000), Rect::make(0, 0, 1000, 1000))},
        {window("A", "M", Rect::make(0, 0, 500, 1000)), window("B", "M", Rect::make(500, 0, 500, 1000))});
    EXPECT_EQ(PresetExporter::sourceSnippet(layout, "Halves"),
              PresetExporter::sourceSnippet(PresetExporter::preset(layout, "Halves")));
}
