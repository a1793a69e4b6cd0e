// Ordalux on Linux has no real desktop backend yet, so the program's main job — putting the
// windows back when the display setup changes — runs on the simulated desktop: a learned
// layout, an external display unplugged and plugged back, the settle delay, the restore, its
// report and the line the user reads. The files it writes go to a fresh temporary data folder
// (or the one given with --data) and every log line is echoed.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/base/AppLog.h"
#include "core/store/AppRuleStore.h"
#include "core/store/LayoutStore.h"
#include "core/async/ManualMainLoop.h"
#include "core/windows/OutcomeLines.h"
#include "core/base/Paths.h"
#include "engine/windows/DisplayWatcher.h"
#include "engine/windows/RestoreEngine.h"
#include "engine/windows/WindowSnapshotter.h"
#include "platform/sim/SimWorld.h"
#include "platform/linux/ActionCommand.h"

using namespace ordalux;

namespace {

void say(const std::string& text) { std::cout << "\n== " << text << std::endl; }

void showWindows(SimWorld& world) {
    for (const char* title : {"Inbox", "Draft", "notes.txt", "main.cpp", "Library"}) {
        const SimWindow* w = world.findWindow(title);
        if (w == nullptr) continue;
        std::printf("   %-10s at (%6.0f, %6.0f) size %4.0f x %4.0f\n", title, w->frame.minX(), w->frame.minY(),
                    w->frame.width(), w->frame.height());
    }
    std::fflush(stdout);
}

std::filesystem::path dataFolder(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--data") return argv[i + 1];
    std::string pattern = (std::filesystem::temp_directory_path() / "ordalux-demo-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    // `ordalux action …` is the command-line client of the running program's actions.
    if (argc > 1 && std::string(argv[1]) == "action") return runActionCommand(argc - 2, argv + 2);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::puts("usage: ordalux [--data FOLDER]\n"
                      "Runs the window keeper on the simulated desktop: learns a layout, follows a display\n"
                      "being unplugged and plugged back, and puts the windows back. Files go to FOLDER\n"
                      "(default: a new temporary folder).");
            return 0;
        }
    }

    const std::filesystem::path home = dataFolder(argc, argv);
    Paths::setDataHomeOverride(home);
    AppLog::Options logOptions;
    logOptions.sink = [](const std::string& line) { std::cout << "   log " << line << std::endl; };
    AppLog::setShared(AppLog::make(logOptions));

    std::cout << "Ordalux — simulated desktop demonstration (no real desktop backend on Linux yet)\n"
              << "data folder: " << (home / "Ordalux").string() << std::endl;

    ManualMainLoop loop;
    SimWorld world{loop};
    world.display(Rect::make(0, 0, 1512, 982)).name("Built-in Retina Display").builtin().edid(0x610, 0xA045, 1);
    auto studio = world.display(Rect::make(1512, 0, 2560, 1440)).name("Studio Display").edid(0x10AC, 0x12345, 77);
    const SimDisplay external = studio.model();

    world.app("com.example.mail", "Mail")
        .window("Inbox", Rect::make(1600, 50, 1200, 900))
        .window("Draft", Rect::make(2900, 100, 600, 700));
    world.app("com.example.editor", "Editor")
        .window("notes.txt", Rect::make(40, 60, 900, 700))
        .window("main.cpp", Rect::make(1700, 300, 1400, 1000));
    world.app("com.example.music", "Music").window("Library", Rect::make(3000, 900, 900, 500));

    auto rules = AppRuleStore::make();
    auto layouts = LayoutStore::make();
    auto engine = RestoreEngine::create(world.platform(), rules);
    auto watcher = DisplayWatcher::create(loop, world);

    watcher->onDeskSettled = [&](const std::string& configID, const std::vector<DisplayInfo>&) {
        auto layout = layouts->layout(configID);
        if (!layout) {
            std::cout << "   (no layout learned for this desk yet: windows are left where they are)" << std::endl;
            return;
        }
        const RestoreReport report = engine->apply(*layout, false, false, true);
        AppLog::shared().flush();
        std::cout << "   panel: " << restoreLine(report, std::nullopt, true) << std::endl;
    };
    watcher->start();

    say("Two displays; learning the desk's layout");
    showWindows(world);
    Layout learned;
    learned.configID = watcher->configID();
    learned.name = layouts->deskName(learned.configID);
    learned.layoutName = "Default";
    learned.savedAt = loop.wallNow();
    learned.displays = watcher->displays();
    learned.windows = WindowSnapshotter::snapshot(world.platform(), watcher->displays());
    layouts->saveLearned(learned);
    AppLog::shared().flush();

    say("The external display is unplugged; the system gathers its windows on the built-in one");
    loop.advance(seconds(10));
    world.unplugDisplay(external.id);
    for (const char* title : {"Inbox", "Draft", "main.cpp", "Library"}) {
        SimWindow& w = *world.findWindow(title);
        w.frame = Rect::make(100, 100, std::min(w.frame.width(), 1400.0), std::min(w.frame.height(), 880.0));
    }
    loop.advance(seconds(2));
    AppLog::shared().flush();
    showWindows(world);

    say("The display is plugged back in; after the settle delay the windows go back");
    loop.advance(seconds(30));
    world.plugDisplay(external);
    loop.advance(seconds(2));
    AppLog::shared().flush();
    showWindows(world);

    AppLog::shared().flush();
    std::cout << "\nFiles written: ";
    for (const auto& entry : std::filesystem::directory_iterator(home / "Ordalux"))
        std::cout << entry.path().filename().string() << " ";
    std::cout << std::endl;
    return 0;
}
