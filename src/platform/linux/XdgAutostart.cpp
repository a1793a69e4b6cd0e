#include "platform/linux/XdgAutostart.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/base/Text.h"
#include "platform/linux/LinuxFiles.h"

namespace ordalux {

std::filesystem::path XdgAutostart::defaultDirectory() { return LinuxFiles::configHome() / "autostart"; }

std::string XdgAutostart::quoteArgument(const std::string& argument) {
    static constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
    std::string out;
    if (quote) out += '"';
    for (char c : argument) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
    }
    if (quote) out += '"';
    return out;
}

std::string XdgAutostart::execValue(const std::vector<std::string>& command) {
    std::string joined;
    for (std::size_t i = 0; i < command.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += quoteArgument(command[i]);
    }
    std::string value;
    for (char c : joined) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\r':
                value += "\\r";
                break;
            case '\t':
                value += "\\t";
                break;
            default:
                value += c;
        }
    }
    return value;
}

std::optional<std::string> XdgAutostart::desktopEntry(const Entry& entry) {
    if (entry.command.empty() || entry.command[0].empty() || entry.command[0][0] != '/') return std::nullopt;
    for (const auto& argument : entry.command) {
        if (argument.find('\0') != std::string::npos || !Text::isValidUtf8(argument)) return std::nullopt;
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           entry.name +
           "\n"
           "Exec=" +
           execValue(entry.command) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> XdgAutostart::registerMainApp() {
    auto text = desktopEntry(entry_);
    if (!text) return std::string("the program's path cannot be written into an autostart entry");
    return LinuxFiles::writeAtomically(path(), *text, 0644);
}

std::optional<std::string> XdgAutostart::unregisterMainApp() {
    std::error_code error;
    std::filesystem::remove(path(), error);
    if (error) return error.message();
    return std::nullopt;
}

bool XdgAutostart::isRegistered() {
    std::error_code error;
    return std::filesystem::is_regular_file(path(), error);
}

}  // namespace ordalux
