#include "compose/MenuBar.h"

#include <iostream>

#include "app/controller/AppController.h"
#include "app/updates/UpdaterCenter.h"
#include "compose/CommandLine.h"
#include "compose/Composition.h"
#include "core/base/AppLog.h"
#include "platform/qt/QtStatusBar.h"
#include "platform/sim/SimStatusBar.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11TrayColours.h"
#include "ui/kit/Motion.h"
#include "ui/panel/MenuPanelView.h"
#include "ui/shell/PanelMenuBarItem.h"
#include "ui/shell/QtEvents.h"

namespace ordalux {

namespace {

PanelMenuBarItem::Hooks hooksFor(Composition& program) {
    PanelMenuBarItem::Hooks hooks;
    Composition* p = &program;
    hooks.quit = [p] { p->delegate().requestQuit(); };
    hooks.checkForUpdates = [p] {
        if (auto* updater = p->delegate().updater()) updater->startManualCheck();
    };
    hooks.reduceMotion = [p] { return p->platform().workspace.accessibilityDisplayShouldReduceMotion(); };
    hooks.keyNames = program.keyNameStyle();
    return hooks;
}

}  // namespace

Composition::StatusItemFactory trayMenuBar() {
    return [bar = std::shared_ptr<QtStatusBar>()](Composition& program,
                                                  PanelModel& model) mutable -> std::unique_ptr<MenuBarItem> {
        const bool first = !bar;
        const bool trayShown = first && QtStatusBar::isAvailable();
        const std::string logFile = (program.dataHome() / AppLog::fileName).string();
        if (first) {
            bar = std::make_shared<QtStatusBar>(&program.wallClock(), &program.loop());
            if (X11Platform* x11 = program.x11())
                bar->trayForeground = [x11]() -> std::optional<QtStatusBar::Colour> {
                    if (auto rgb = readTrayForeground(x11->connection()))
                        return QtStatusBar::Colour{(*rgb)[0], (*rgb)[1], (*rgb)[2]};
                    return std::nullopt;
                };
            if (!trayShown) {
                // Without a tray the program still keeps the windows in place, but nobody sees it: say so.
                AppLog::shared().log(
                    program.keyNameStyle() == KeyNameStyle::linuxNames
                        ? "tray: this desktop shows no system tray, so the tray icon cannot be seen"
                        : "menu bar: this desktop shows no system tray, so the status item cannot be seen");
                std::cerr << "ordalux: "
                          << CommandLine::noTrayNotice(program.keyNameStyle(), program.pausedForAnotherCopy())
                          << "\n";
            }
            // A tray started later (or again, after one went away) takes the icon in: the terminal
            // that was told there is none hears where the program went.
            if (X11Platform* x11 = program.x11())
                x11->systemTray().onChange = [p = &program, logFile,
                                              wasInTray = trayShown](bool active) mutable {
                    if (active && !wasInTray)
                        std::cerr << "ordalux: "
                                  << CommandLine::trayNotice(logFile, p->pausedForAnotherCopy()) << "\n";
                    wasInTray = active;
                };
            program.keep(bar);
        }
        auto item = std::make_unique<PanelMenuBarItem>(*bar, model, program.prefs(), program.mouse(),
                                                       program.loop(), hooksFor(program));
        // The icon is shown now; nothing more comes to the terminal, so it says where to look, and
        // why a second copy does nothing.
        if (trayShown)
            std::cerr << "ordalux: " << CommandLine::trayNotice(logFile, program.pausedForAnotherCopy())
                      << "\n";
        return item;
    };
}

RoadMenuBar headlessMenuBar() {
    // Nobody watches the headless run, and Qt's animation clock does not follow the virtual one.
    Motion::setInstant(true);
    RoadMenuBar menuBar;
    menuBar.makeStatusItem = [bar = std::shared_ptr<SimStatusBar>()](
                                 Composition& program,
                                 PanelModel& model) mutable -> std::unique_ptr<MenuBarItem> {
        if (!bar) {
            bar = std::make_shared<SimStatusBar>(program.loop());
            program.keep(bar);
        }
        PanelController::Options options;
        options.animateResize = false;  // Qt's animation clock does not run on the virtual one
        return std::make_unique<PanelMenuBarItem>(*bar, model, program.prefs(), program.mouse(),
                                                  program.loop(), hooksFor(program), options);
    };
    menuBar.panelTexts = [](Composition& program) -> std::vector<std::string> {
        auto* item = dynamic_cast<PanelMenuBarItem*>(program.delegate().statusItem());
        if (item == nullptr || item->view() == nullptr) return {};
        return visibleTexts(*item->view());
    };
    return menuBar;
}

}  // namespace ordalux
