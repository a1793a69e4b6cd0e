#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/LoginItem.h"

namespace ordalux {

// Launch at login as an XDG autostart entry: <config home>/autostart/<file name>, written
// atomically, with its Exec= line quoted by the Desktop Entry rules.
class XdgAutostart final : public LoginItem {
  public:
    struct Entry {
        std::filesystem::path directory;  // the autostart folder
        std::string fileName = "ordalux.desktop";
        std::vector<std::string> command;  // the absolute executable, then its arguments
        std::string name = "Ordalux";
    };

    static std::filesystem::path defaultDirectory();

    explicit XdgAutostart(Entry entry) : entry_(std::move(entry)) {}

    std::optional<std::string> registerMainApp() override;
    std::optional<std::string> unregisterMainApp() override;
    bool isRegistered() override;

    // One argument as the Exec key wants it: quoted when it holds a reserved character, with
    // '"', '`', '$' and '\' escaped inside the quotes and '%' doubled.
    static std::string quoteArgument(const std::string& argument);
    // The Exec value: the quoted arguments joined by spaces, then escaped as a string value
    // (backslash doubled, line breaks and tabs as \n, \r, \t).
    static std::string execValue(const std::vector<std::string>& command);
    // The whole entry file; nothing when the command cannot be written into one (empty, not
    // absolute, not UTF-8, or holding a NUL).
    static std::optional<std::string> desktopEntry(const Entry& entry);

  private:
    std::filesystem::path path() const { return entry_.directory / entry_.fileName; }
    Entry entry_;
};

}  // namespace ordalux
