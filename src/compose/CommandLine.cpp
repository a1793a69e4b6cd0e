#include "compose/CommandLine.h"

namespace ordalux::CommandLine {

namespace {

constexpr std::string_view usageText =
    "usage: ordalux [--simulated]\n"
    "       ordalux action <verb> [arguments]\n"
    "Keeps every window where you left it, for every display setup, from the system tray.\n"
    "  --simulated  run on a simulated desktop instead of the real one\n"
    "  -h, --help   show this text\n"
    "  action       ask the running Ordalux to apply or save a scene, restore, stash, or list\n"
    "               the scenes (\"ordalux action --help\" lists the verbs)\n"
    "On an X11 session Ordalux drives the real desktop. Wayland does not let a program move other\n"
    "programs' windows: there it runs on a simulated desktop. Without any display it runs headless,\n"
    "through a scripted demonstration on a simulated desktop, and prints what happens.\n";

// Why a second copy does nothing while the first runs, and until when.
constexpr std::string_view pausedWhy =
    "another copy of Ordalux is running and handling your windows, and this one takes over when it quits";

}  // namespace

Request parse(const std::vector<std::string>& args) {
    Request request;
    if (!args.empty() && args[0] == "action") {
        request.kind = Request::Kind::action;
        return request;
    }
    for (const std::string& arg : args) {
        if (arg == "--simulated") {
            request.simulated = true;
        } else if (arg == "--help" || arg == "-h") {
            request.kind = Request::Kind::help;
            return request;
        } else {
            // A mistyped option must not quietly start the program some other way.
            request.kind = Request::Kind::misuse;
            request.problem =
                (!arg.empty() && arg[0] == '-' ? "unknown option \"" : "unexpected argument \"") + arg + "\"";
            return request;
        }
    }
    return request;
}

std::string_view usage() { return usageText; }

std::string noTrayNotice(KeyNameStyle names, bool paused) {
    const std::string item =
        names == KeyNameStyle::linuxNames ? "Ordalux's tray icon" : "Ordalux's menu-bar item";
    return "this desktop shows no system tray, so " + item +
           " cannot be seen; it runs all the same (quit with Ctrl-C or SIGTERM). " +
           (paused ? "It is paused: " + std::string(pausedWhy) + ". " : std::string()) +
           "For a tray: GNOME needs the "
           "AppIndicator extension, KDE Plasma and Xfce have one, and a bare window manager can run a "
           "standalone tray such as stalonetray or trayer. A tray started later still gets " +
           item + ".";
}

std::string trayNotice(const std::string& logFile, bool paused) {
    return "Ordalux is now in the system tray" +
           (paused ? ", paused: " + std::string(pausedWhy) : std::string()) + " (its log: " + logFile + ").";
}

std::string actionsOffNotice(bool noBus, const std::string& why) {
    return (noBus ? std::string("there is no session bus")
                  : "the session bus did not let Ordalux serve its actions (" + why + ")") +
           ", so \"ordalux action\" cannot reach Ordalux; it runs all the same.";
}

bool isQuietQtNotice(bool isWarning, std::string_view message, bool offscreen) {
    if (!isWarning) return false;
    if (message.starts_with("QStandardPaths: XDG_RUNTIME_DIR not set")) return true;
    return offscreen && message.starts_with("This plugin does not support");
}

}  // namespace ordalux::CommandLine
