#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/InstalledApplications.h"
#include "platform/linux/DesktopEntries.h"

namespace ordalux {

// The installed applications as the XDG rules find them: the desktop entries of the
// applications folders (those with NoDisplay=true left out, and those whose TryExec program is
// not found, an entry left behind by an application that is gone), and the default web browser from
// the x-scheme-handler/https line of the mimeapps.list files, read in the XDG order. An entry for
// this program itself is never listed, whatever it is named: its own id, or any entry the desktop
// would take the program's windows for (their class names are its id, "ordalux" and "Ordalux").
class XdgInstalledApplications final : public InstalledApplications {
  public:
    struct Folders {
        std::filesystem::path configHome;               // $XDG_CONFIG_HOME or ~/.config
        std::vector<std::filesystem::path> configDirs;  // $XDG_CONFIG_DIRS or /etc/xdg
        std::filesystem::path dataHome;                 // $XDG_DATA_HOME or ~/.local/share
        std::vector<std::filesystem::path> dataDirs;    // $XDG_DATA_DIRS or /usr/local/share:/usr/share
        std::vector<std::string> desktops;              // $XDG_CURRENT_DESKTOP, lower case, in order

        static Folders fromEnvironment();
        // The applications folders: the data home's, then each data folder's.
        std::vector<std::filesystem::path> applicationFolders() const;
        // The mimeapps.list files, most important first: each config folder, then each
        // applications folder, and in each the desktop-specific lists before the common one.
        std::vector<std::filesystem::path> mimeappsLists() const;
    };

    // This program's desktop-entry id, and the id its own process goes by among the running
    // applications.
    static constexpr const char* programID = "ordalux";

    explicit XdgInstalledApplications(Folders folders = Folders::fromEnvironment(),
                                      std::string ownID = programID);

    // Each call reads the applications folders again.
    std::vector<InstalledApplication> applications() override;
    // Read again when the id is not known from the last reading, at most every few seconds
    // (a preset asks about many ids that are not installed).
    std::optional<InstalledApplication> application(const std::string& id) override;
    std::optional<std::string> defaultWebBrowser() override;
    std::string ownID() override { return ownID_; }

    // The desktop-entry ids a mimeapps.list names for a type under [Default Applications],
    // in order ("firefox.desktop;" gives "firefox").
    static std::vector<std::string> defaultsFor(const std::string& listContents, const std::string& mimeType);

  private:
    static InstalledApplication from(const DesktopEntry& entry);
    // Shown in menus, and its TryExec program (when it names one) is there to run.
    static bool offered(const DesktopEntry& entry);
    // The entry is this program's: its id is the program's own, or the desktop would match the
    // program's windows to it (by the id's last part or StartupWMClass, ignoring letter case).
    bool isProgramItself(const DesktopEntry& entry) const;

    Folders folders_;
    std::string ownID_;
    DesktopEntries entries_;
    std::chrono::steady_clock::time_point lastScan_;
};

}  // namespace ordalux
