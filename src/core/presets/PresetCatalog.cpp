#include "core/presets/PresetCatalog.h"

#include <string>

namespace ordalux::PresetCatalog {

namespace {

using Candidates = std::vector<std::string>;

// Applications that may fill a kind of role, in order of preference.
Candidates meeting() {
    return {"us.zoom.xos", "com.microsoft.teams2", "Cisco-Systems.Spark", "com.apple.FaceTime"};
}
Candidates notes() { return {"com.apple.Notes", "md.obsidian", "notion.id"}; }
Candidates whiteboard() { return {"com.apple.freeform", "com.electron.realtimeboard"}; }
Candidates deck() { return {"com.apple.iWork.Keynote", "com.microsoft.Powerpoint"}; }
Candidates web() { return {std::string(defaultBrowserToken), "com.apple.Safari"}; }
Candidates editor() {
    return {"com.microsoft.VSCode", "com.todesktop.230313mzl4w4u92", "com.apple.dt.Xcode", "dev.zed.Zed"};
}
Candidates terminal() {
    return {"com.googlecode.iterm2", "dev.warp.Warp-Stable", "com.mitchellh.ghostty", "com.apple.Terminal"};
}
Candidates mail() { return {"com.apple.mail", "com.microsoft.Outlook"}; }
Candidates chat() { return {"com.tinyspeck.slackmacgap", "com.apple.MobileSMS", "com.hnc.Discord"}; }
Candidates calendar() { return {"com.apple.iCal", "com.flexibits.fantastical2.mac"}; }
Candidates system() { return {"com.apple.ActivityMonitor"}; }
Candidates game() { return {"com.valvesoftware.steam"}; }
Candidates voice() { return {"com.hnc.Discord", "com.apple.MobileSMS"}; }

constexpr bool required = false;
constexpr bool optional = true;

// The bottom-right corner of the primary display: where a dual preset's required second-display
// role goes when only one display is connected.
constexpr Rect cornerFallback = Rect::make(0.65, 0.65, 0.35, 0.35);

PresetSlot slot(std::string role, Candidates candidates, Rect unitRect, bool isOptional,
                std::int64_t displayIndex = 0, std::optional<Rect> fallbackUnitRect = std::nullopt) {
    return PresetSlot{std::move(role), std::move(candidates), unitRect,
                      isOptional,      displayIndex,          fallbackUnitRect};
}

ScenePreset preset(std::string id, std::string name, std::string blurb, std::string symbol,
                   bool hidesOtherApps, std::vector<PresetSlot> slots) {
    return ScenePreset{std::move(id),  std::move(name), std::move(blurb), std::move(symbol),
                       hidesOtherApps, false,           std::move(slots), PresetGutter::minimal};
}

std::vector<ScenePreset> build() {
    using R = Rect;
    return {
        preset("client-call", "Client Call", "Meeting front and center, notes and materials around it.",
               "video.fill", false,
               {
                   slot("Meeting app", meeting(), R::make(0.3, 0.15, 0.4, 0.7), required),
                   slot("Notes", notes(), R::make(0, 0, 0.3, 0.5), required),
                   slot("Whiteboard", whiteboard(), R::make(0, 0.5, 0.3, 0.5), optional),
                   slot("Deck", deck(), R::make(0.7, 0, 0.3, 0.5), optional),
                   slot("Dashboard", web(), R::make(0.7, 0.5, 0.3, 0.5), required),
               }),
        preset("deep-work", "Deep Work", "One app, no distractions. Everything else hidden.", "moon.fill",
               true,
               {
                   slot("Primary app", {}, R::make(0.175, 0.05, 0.675, 0.9), required),
                   slot("Notes", notes(), R::make(0.85, 0.05, 0.15, 0.9), optional),
               }),
        preset("dev-desk", "Dev Desk", "Editor, docs, and terminal in their places.",
               "chevron.left.forwardslash.chevron.right", false,
               {
                   slot("Editor", editor(), R::make(0, 0, 0.6, 1), required),
                   slot("Docs", web(), R::make(0.6, 0, 0.4, 0.5), required),
                   slot("Terminal", terminal(), R::make(0.6, 0.5, 0.4, 0.5), required),
               }),
        preset("presentation-prep", "Presentation Prep",
               "Your deck big, speaker notes and research beside it.", "rectangle.on.rectangle", false,
               {
                   slot("Deck", deck(), R::make(0, 0, 0.7, 1), required),
                   slot("Notes", notes(), R::make(0.7, 0, 0.3, 0.5), required),
                   slot("Research", web(), R::make(0.7, 0.5, 0.3, 0.5), optional),
               }),
        preset("catch-up", "Catch-Up", "Mail, chat, and calendar side by side for triage.", "tray.full.fill",
               false,
               {
                   slot("Mail", mail(), R::make(0, 0, 0.4, 1), required),
                   slot("Chat", chat(), R::make(0.4, 0, 0.35, 1), required),
                   slot("Calendar", calendar(), R::make(0.75, 0, 0.25, 1), required),
               }),
        preset("monitoring", "Monitoring", "Dashboards up, system stats below, alerts at hand.",
               "gauge.with.needle", false,
               {
                   slot("Dashboard", web(), R::make(0, 0, 0.6, 0.65), required),
                   slot("System", system(), R::make(0, 0.65, 0.6, 0.35), required),
                   slot("Alerts", chat(), R::make(0.6, 0, 0.4, 1), required),
               }),
        preset("game-night", "Game Night", "Game, voice chat, and guides. Everything else hidden.",
               "gamecontroller.fill", true,
               {
                   slot("Game", game(), R::make(0, 0, 0.7, 0.75), required),
                   slot("Voice", voice(), R::make(0.7, 0, 0.3, 1), required),
                   slot("Guides", web(), R::make(0, 0.75, 0.7, 0.25), optional),
               }),
        preset("dev-desk-dual", "Dev Desk \u2014 Dual",
               "Editor and terminal on your main screen; docs and chat fill your second.",
               "rectangle.split.2x1", false,
               {
                   slot("Editor", editor(), R::make(0, 0, 0.65, 1), required),
                   slot("Terminal", terminal(), R::make(0.65, 0, 0.35, 0.65), required),
                   slot("Docs", web(), R::make(0, 0, 1, 0.6), required, 1, cornerFallback),
                   slot("Chat", chat(), R::make(0, 0.6, 1, 0.4), optional, 1),
               }),
        preset("client-call-dual", "Client Call \u2014 Dual",
               "Meeting and notes on your main screen; deck and dashboard fill your second.",
               "video.badge.plus", false,
               {
                   slot("Meeting app", meeting(), R::make(0, 0, 0.65, 1), required),
                   slot("Notes", notes(), R::make(0.65, 0, 0.35, 0.65), required),
                   slot("Deck", deck(), R::make(0, 0, 1, 0.6), optional, 1),
                   slot("Dashboard", web(), R::make(0, 0.6, 1, 0.4), required, 1, cornerFallback),
               }),
        preset("monitoring-dual", "Monitoring \u2014 Dual",
               "Dashboard fills your main screen; alerts and a second view fill your second.",
               "gauge.with.needle.fill", false,
               {
                   slot("Dashboard", web(), R::make(0, 0, 0.65, 1), required),
                   slot("System", system(), R::make(0.65, 0, 0.35, 0.65), required),
                   slot("Alerts", chat(), R::make(0, 0, 1, 0.5), required, 1, cornerFallback),
                   slot("Second Dashboard", web(), R::make(0, 0.5, 1, 0.5), optional, 1),
               }),
    };
}

}  // namespace

const std::vector<ScenePreset>& all() {
    static const std::vector<ScenePreset> presets = build();
    return presets;
}

}  // namespace ordalux::PresetCatalog
