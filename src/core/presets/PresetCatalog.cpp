#include "core/presets/PresetCatalog.h"

#include <string>

namespace ordalux::PresetCatalog {

namespace {

using Candidates = std::vector<std::string>;

// Applications that may fill a kind of role, in order of preference: the identifiers the
// presets were drawn up with, then the desktop-entry ids of common Linux applications for the
// role, so that on a Linux desk most roles resolve without asking.
Candidates with(Candidates ids, const Candidates& linuxIDs) {
    ids.insert(ids.end(), linuxIDs.begin(), linuxIDs.end());
    return ids;
}
Candidates meeting() {
    return with({"us.zoom.xos", "com.microsoft.teams2", "Cisco-Systems.Spark", "com.apple.FaceTime"},
                {"Zoom", "us.zoom.Zoom", "teams-for-linux", "com.github.IsmaelMartinez.teams_for_linux",
                 "org.jitsi.jitsi-meet"});
}
Candidates notes() {
    return with(
        {"com.apple.Notes", "md.obsidian", "notion.id"},
        {"obsidian", "md.obsidian.Obsidian", "net.cozic.joplin_desktop", "joplin", "com.github.flxzt.rnote"});
}
Candidates whiteboard() {
    return with(
        {"com.apple.freeform", "com.electron.realtimeboard"},
        {"com.github.xournalpp.xournalpp", "com.github.flxzt.rnote", "drawio", "com.jgraph.drawio.desktop"});
}
Candidates deck() {
    return with({"com.apple.iWork.Keynote", "com.microsoft.Powerpoint"},
                {"libreoffice-impress", "org.libreoffice.LibreOffice.impress", "onlyoffice-desktopeditors",
                 "org.onlyoffice.desktopeditors"});
}
Candidates web() {
    return with({std::string(defaultBrowserToken), "com.apple.Safari"},
                {"firefox", "firefox-esr", "org.mozilla.firefox", "chromium", "org.chromium.Chromium",
                 "google-chrome", "brave-browser", "org.gnome.Epiphany"});
}
Candidates editor() {
    return with(
        {"com.microsoft.VSCode", "com.todesktop.230313mzl4w4u92", "com.apple.dt.Xcode", "dev.zed.Zed"},
        {"code", "com.visualstudio.code", "codium", "com.vscodium.codium", "code-oss", "cursor",
         "org.kde.kate", "org.gnome.TextEditor", "org.gnome.gedit", "geany", "org.xfce.mousepad"});
}
Candidates terminal() {
    return with(
        {"com.googlecode.iterm2", "dev.warp.Warp-Stable", "com.mitchellh.ghostty", "com.apple.Terminal"},
        {"org.gnome.Terminal", "org.gnome.Console", "org.kde.konsole", "xfce4-terminal", "Alacritty", "kitty",
         "xterm", "debian-xterm"});
}
Candidates mail() {
    return with({"com.apple.mail", "com.microsoft.Outlook"},
                {"thunderbird", "org.mozilla.Thunderbird", "org.gnome.Evolution", "org.kde.kmail2",
                 "org.gnome.Geary"});
}
Candidates chat() {
    return with({"com.tinyspeck.slackmacgap", "com.apple.MobileSMS", "com.hnc.Discord"},
                {"slack", "com.slack.Slack", "discord", "com.discordapp.Discord", "org.telegram.desktop",
                 "signal-desktop", "org.signal.Signal", "element-desktop", "im.riot.Riot"});
}
Candidates calendar() {
    return with({"com.apple.iCal", "com.flexibits.fantastical2.mac"},
                {"org.gnome.Calendar", "org.kde.korganizer", "org.gnome.Evolution", "thunderbird",
                 "org.mozilla.Thunderbird"});
}
Candidates system() {
    return with({"com.apple.ActivityMonitor"},
                {"org.gnome.SystemMonitor", "gnome-system-monitor", "org.kde.plasma-systemmonitor",
                 "org.kde.ksysguard", "xfce4-taskmanager", "mate-system-monitor", "htop"});
}
Candidates game() {
    return with({"com.valvesoftware.steam"},
                {"steam", "com.valvesoftware.Steam", "net.lutris.Lutris", "com.heroicgameslauncher.hgl"});
}
Candidates voice() {
    return with(
        {"com.hnc.Discord", "com.apple.MobileSMS"},
        {"discord", "com.discordapp.Discord", "info.mumble.Mumble", "mumble", "org.telegram.desktop"});
}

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
