// The view tests' entry: one QApplication on the offscreen platform for the whole binary.
#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/PrivateRuntimeFolder.h"
#include "ui/kit/FocusRing.h"

int main(int argc, char** argv) {
    // Never the developer's display, even when the binary is run by hand. The primary screen is
    // of a common laptop's size, so the windows open at the size they are designed for; beside it
    // two screens short in the program's units, where the pointer goes when a test opens a window
    // there: 1920 x 1080 at 200 % under a tray, and a 1024 x 600 netbook at 150 %. (Qt's
    // offscreen platform orders its screens by name, and the first is the primary one.)
    const std::string screens =
        (std::filesystem::temp_directory_path() / ("ordalux-ui-screen-" + std::to_string(getpid()) + ".json"))
            .string();
    std::ofstream(screens) << R"({"screens": [)"
                              R"({"name": "Offscreen", "x": 0, "y": 0, "width": 1600, "height": 1000, )"
                              R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}, )"
                              R"({"name": "Short", "x": 1600, "y": 0, "width": 960, "height": 512, )"
                              R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}, )"
                              R"({"name": "Small", "x": 2560, "y": 0, "width": 683, "height": 400, )"
                              R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    ordalux::testsupport::PrivateRuntimeFolder runtime;
    QApplication app(argc, argv);
    std::filesystem::remove(screens);  // read when the application started
    // As the program's windows show the keyboard focus.
    ordalux::focusring::install();
    return RUN_ALL_TESTS();
}
