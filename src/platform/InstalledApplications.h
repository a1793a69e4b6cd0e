#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ordalux {

// One application the user could start: on Linux, a desktop entry that is shown in menus.
struct InstalledApplication {
    std::string id;    // the desktop-entry id ("org.gnome.Calculator"): the bundle identifier here
    std::string name;  // what the user knows it by (Name=)
    std::string icon;  // an icon-theme name or a file path (Icon=); may be empty

    bool operator==(const InstalledApplication&) const = default;
};

// The applications installed on this computer, the default web browser and this program's own
// id. Asked anew on every call: nothing is cached by the caller.
class InstalledApplications {
  public:
    virtual ~InstalledApplications() = default;

    // Every application shown to the user (entries hidden from menus are left out), by id.
    virtual std::vector<InstalledApplication> applications() = 0;
    // The application with exactly this id, when it is installed and shown.
    virtual std::optional<InstalledApplication> application(const std::string& id) = 0;
    // The application that opens https links, when one is set and installed.
    virtual std::optional<std::string> defaultWebBrowser() = 0;
    // This program's own id, never offered as a choice.
    virtual std::string ownID() = 0;
};

}  // namespace ordalux
