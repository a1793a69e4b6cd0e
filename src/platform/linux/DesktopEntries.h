#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ordalux {

// One application desktop entry (a .desktop file of type Application).
struct DesktopEntry {
    std::string id;    // "org.gnome.Calculator" for …/applications/org.gnome.Calculator.desktop
    std::string path;  // the file
    std::string name;  // Name=
    std::string exec;  // Exec=, with the value escapes already undone
    std::string icon;
    std::string startupWMClass;
    bool noDisplay = false;  // NoDisplay=true: installed, but kept out of menus
    std::string tryExec;     // TryExec=: the program that must exist for the entry to count

    bool operator==(const DesktopEntry&) const = default;
};

// The installed desktop entries, found the way the XDG menu rules find them, and how a
// window's class names lead to one.
class DesktopEntries {
  public:
    // The applications folders: $XDG_DATA_HOME (or ~/.local/share), then $XDG_DATA_DIRS (or
    // /usr/local/share:/usr/share), each with "applications" appended. Earlier folders win.
    static std::vector<std::filesystem::path> defaultFolders();

    explicit DesktopEntries(std::vector<std::filesystem::path> folders = defaultFolders());

    // The entry for a window: its GTK application id, then StartupWMClass against the class
    // and instance names, then the entry id against them, ignoring letter case.
    const DesktopEntry* match(const std::optional<std::string>& gtkApplicationID, const std::string& instance,
                              const std::string& className) const;
    const DesktopEntry* byID(const std::string& id) const;
    const DesktopEntry* byPath(const std::string& path) const;
    // Every entry read, by id.
    std::vector<DesktopEntry> all() const;

    // A desktop entry is a few KiB: a larger file is not read.
    static constexpr std::size_t maxFileSize = 1024 * 1024;

    // Reads the folders again. A file that cannot be read as an entry (not a regular file,
    // larger than maxFileSize, unreadable) is passed over and logged, once per file and reason.
    void rescan();

    // One file read as an application entry; nothing when it is not one (or hidden). Only a
    // regular file of at most maxFileSize is read, opened without blocking; when the file
    // itself is refused, `refusal` says why (a file that is just not an application entry
    // leaves it empty).
    static std::optional<DesktopEntry> read(const std::filesystem::path& file, const std::string& id,
                                            std::string* refusal = nullptr);

    // The program and arguments of an Exec value, by the Desktop Entry quoting rules, with the
    // field codes expanded for a launch without files; nothing when the value is malformed.
    static std::optional<std::vector<std::string>> argv(const DesktopEntry& entry);

  private:
    std::vector<std::filesystem::path> folders_;
    std::map<std::string, DesktopEntry> byID_;
    std::set<std::string> reported_;
};

}  // namespace ordalux
