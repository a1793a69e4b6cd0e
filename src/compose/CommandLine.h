#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/model/KeyNames.h"

namespace ordalux {

// The program's own command line (`ordalux action …` is the actions' client, apart).
namespace CommandLine {

// What the words after the program's name ask for.
struct Request {
    enum class Kind {
        run,     // start the program
        help,    // print the usage, exit 0
        action,  // `ordalux action …`: the words after "action" go to the actions' client
        misuse,  // `problem` says what is wrong; print it with the usage, exit 2
    };
    Kind kind = Kind::run;
    bool simulated = false;
    std::string problem;
};

inline constexpr int misusedStatus = 2;

// `args` are the words after the program's name.
Request parse(const std::vector<std::string>& args);

// The usage text: both forms of the command and what they do. It is printed before a desktop is
// chosen, so it speaks as a Linux desktop does (the system tray).
std::string_view usage();

// What the program says on the terminal when the desktop shows no system tray: its item, named
// as the desktop in use names it (the tray icon on X11, the menu-bar item on the simulated
// desktop, which stands for the system that has one), how a Linux desktop gets a tray, and
// that a tray started later shows the item all the same. A copy `paused` for another one that
// runs says so, and why.
std::string noTrayNotice(KeyNameStyle names, bool paused = false);

// What the program says on the terminal once its tray icon is shown: that it is in the system
// tray, paused for another copy if it is (and why), and where its log is (`logFile`), since
// nothing more comes to the terminal.
std::string trayNotice(const std::string& logFile, bool paused = false);

// What the program says on the terminal when its actions cannot be served: that `ordalux action`
// cannot reach it, because there is no session bus (`noBus`), or because of `why`.
std::string actionsOffNotice(bool noBus, const std::string& why = {});

// Qt's warnings that tell the user of this program nothing: its own runtime folder missing
// outside a desktop session (the program keeps nothing there), and, on the offscreen platform,
// that windows cannot be raised or sized there.
bool isQuietQtNotice(bool isWarning, std::string_view message, bool offscreen);

}  // namespace CommandLine

}  // namespace ordalux
