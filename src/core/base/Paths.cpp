#include "core/base/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

namespace ordalux::Paths {

namespace {

std::mutex& overrideMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::filesystem::path>& dataHomeOverride() {
    static std::optional<std::filesystem::path> value;
    return value;
}

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && *result->pw_dir == '/')
        return result->pw_dir;
    return std::filesystem::path("/");
}

std::filesystem::path dataHome() {
    {
        std::lock_guard lock(overrideMutex());
        if (dataHomeOverride()) return *dataHomeOverride();
    }
    // Per the XDG base-directory rules a relative value is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
    return homeFolder() / ".local" / "share";
}

}  // namespace

std::filesystem::path dataDir() { return dataHome() / "Ordalux"; }

std::filesystem::path file(std::string_view name) {
    const auto dir = dataDir();
    std::error_code ignored;
    std::filesystem::create_directories(dir.parent_path(), ignored);
    // Private to the user: it keeps window titles and document names. A folder that is there
    // already keeps whatever permissions it has.
    ::mkdir(dir.c_str(), 0700);
    return dir / name;
}

void setDataHomeOverride(std::optional<std::filesystem::path> dataHome) {
    std::lock_guard lock(overrideMutex());
    dataHomeOverride() = std::move(dataHome);
}

std::string fileURL(std::string_view path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    return url;
}

}  // namespace ordalux::Paths
