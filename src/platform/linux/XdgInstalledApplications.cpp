#include "platform/linux/XdgInstalledApplications.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/linux/LinuxFiles.h"

namespace ordalux {

namespace {

std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        if (!part.empty()) out.push_back(part);
    return out;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A small text file, or nothing when it cannot be read.
std::optional<std::string> readList(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > 1024 * 1024)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

XdgInstalledApplications::Folders XdgInstalledApplications::Folders::fromEnvironment() {
    Folders f;
    f.configHome = LinuxFiles::configHome();
    f.configDirs = LinuxFiles::configDirs();
    f.dataHome = LinuxFiles::dataHome();
    f.dataDirs = LinuxFiles::dataDirs();
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    for (const auto& d : splitOn(desktops ? desktops : "", ':')) f.desktops.push_back(lower(d));
    return f;
}

std::vector<std::filesystem::path> XdgInstalledApplications::Folders::applicationFolders() const {
    std::vector<std::filesystem::path> out;
    if (!dataHome.empty()) out.push_back(dataHome / "applications");
    for (const auto& dir : dataDirs) out.push_back(dir / "applications");
    return out;
}

std::vector<std::filesystem::path> XdgInstalledApplications::Folders::mimeappsLists() const {
    std::vector<std::filesystem::path> folders;
    if (!configHome.empty()) folders.push_back(configHome);
    for (const auto& dir : configDirs) folders.push_back(dir);
    for (const auto& dir : applicationFolders()) folders.push_back(dir);
    std::vector<std::filesystem::path> out;
    for (const auto& folder : folders) {
        for (const auto& desktop : desktops) out.push_back(folder / (desktop + "-mimeapps.list"));
        out.push_back(folder / "mimeapps.list");
    }
    return out;
}

XdgInstalledApplications::XdgInstalledApplications(Folders folders, std::string ownID)
    : folders_(std::move(folders)),
      ownID_(std::move(ownID)),
      entries_(folders_.applicationFolders()),
      lastScan_(std::chrono::steady_clock::now()) {}

InstalledApplication XdgInstalledApplications::from(const DesktopEntry& entry) {
    return InstalledApplication{entry.id, entry.name.empty() ? entry.id : entry.name, entry.icon};
}

bool XdgInstalledApplications::offered(const DesktopEntry& entry) {
    if (entry.noDisplay) return false;
    if (entry.tryExec.empty()) return true;
    if (entry.tryExec.find('/') != std::string::npos) return ::access(entry.tryExec.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    for (const auto& dir : splitOn(path ? path : "/usr/local/bin:/usr/bin:/bin", ':'))
        if (::access((std::filesystem::path(dir) / entry.tryExec).c_str(), X_OK) == 0) return true;
    return false;
}

bool XdgInstalledApplications::isProgramItself(const DesktopEntry& entry) const {
    const std::string own = lower(ownID_);
    if (own.empty()) return false;
    const std::string id = lower(entry.id);
    return id == own || (id.size() > own.size() && id.ends_with("." + own)) ||
           lower(entry.startupWMClass) == own;
}

std::vector<InstalledApplication> XdgInstalledApplications::applications() {
    entries_.rescan();
    lastScan_ = std::chrono::steady_clock::now();
    std::vector<InstalledApplication> out;
    for (const DesktopEntry& entry : entries_.all())
        if (offered(entry) && !isProgramItself(entry)) out.push_back(from(entry));
    return out;
}

std::optional<InstalledApplication> XdgInstalledApplications::application(const std::string& id) {
    const DesktopEntry* entry = entries_.byID(id);
    if (!entry && std::chrono::steady_clock::now() - lastScan_ >= std::chrono::seconds{3}) {
        entries_.rescan();
        lastScan_ = std::chrono::steady_clock::now();
        entry = entries_.byID(id);
    }
    if (!entry || !offered(*entry)) return std::nullopt;
    return from(*entry);
}

std::vector<std::string> XdgInstalledApplications::defaultsFor(const std::string& listContents,
                                                               const std::string& mimeType) {
    std::istringstream in(listContents);
    std::string line;
    bool inDefaults = false;
    for (; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inDefaults = line == "[Default Applications]";
            continue;
        }
        if (!inDefaults) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos || trimmed(line.substr(0, eq)) != mimeType) continue;
        std::vector<std::string> ids;
        for (const auto& name : splitOn(trimmed(line.substr(eq + 1)), ';')) {
            const std::string n = trimmed(name);
            if (n.size() > 8 && n.compare(n.size() - 8, 8, ".desktop") == 0)
                ids.push_back(n.substr(0, n.size() - 8));
        }
        return ids;
    }
    return {};
}

std::optional<std::string> XdgInstalledApplications::defaultWebBrowser() {
    // The first list that names an installed application for the type decides.
    for (const auto& list : folders_.mimeappsLists()) {
        auto contents = readList(list);
        if (!contents) continue;
        for (const auto& id : defaultsFor(*contents, "x-scheme-handler/https"))
            if (application(id)) return id;
    }
    return std::nullopt;
}

}  // namespace ordalux
