#include "platform/linux/LinuxFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace ordalux::LinuxFiles {

namespace {

// A base folder from the environment; the XDG rules ignore a relative one.
std::filesystem::path baseHome(const char* variable, const char* underHome) {
    if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && home[0] ? home : "/") / underHome;
}

std::vector<std::filesystem::path> baseDirs(const char* variable,
                                            std::vector<std::filesystem::path> fallback) {
    std::vector<std::filesystem::path> out;
    std::string_view list = std::getenv(variable) ? std::getenv(variable) : "";
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(':'), list.size());
        if (list.substr(0, end).starts_with('/')) out.emplace_back(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return out.empty() ? fallback : out;
}

}  // namespace

std::filesystem::path configHome() { return baseHome("XDG_CONFIG_HOME", ".config"); }

std::vector<std::filesystem::path> configDirs() { return baseDirs("XDG_CONFIG_DIRS", {"/etc/xdg"}); }

std::filesystem::path dataHome() { return baseHome("XDG_DATA_HOME", ".local/share"); }

std::vector<std::filesystem::path> dataDirs() {
    return baseDirs("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
}

std::filesystem::path appConfigDir() { return configHome() / "Ordalux"; }

std::optional<std::filesystem::path> executablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) return std::nullopt;
    return path;
}

std::optional<std::string> writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                           mode_t mode) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return error.message();
    // Built by appending: g++ 12 at -O2 warns falsely (-Wrestrict) on `"." + std::string`.
    std::string name(1, '.');
    name += path.filename().string();
    name += ".XXXXXX";
    std::string temporary = (path.parent_path() / name).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return std::strerror(errno);
    auto fail = [&](int code) -> std::optional<std::string> {
        ::close(fd);
        ::unlink(temporary.c_str());
        return std::strerror(code);
    };
    if (::fchmod(fd, mode) != 0) return fail(errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return std::strerror(code);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return std::strerror(code);
    }
    return std::nullopt;
}

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t chunk = (std::uint32_t{bytes[i]} << 16) |
                                    (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        out += alphabet[(chunk >> 18) & 63];
        out += alphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[chunk & 63] : '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            if (c == '=' && last && k >= 2) {
                ++padding;
                values[k] = 0;
                continue;
            }
            if (padding > 0) return std::nullopt;  // data after padding
            values[k] = sextet(c);
            if (values[k] < 0) return std::nullopt;
        }
        const std::uint32_t chunk =
            (static_cast<std::uint32_t>(values[0]) << 18) | (static_cast<std::uint32_t>(values[1]) << 12) |
            (static_cast<std::uint32_t>(values[2]) << 6) | static_cast<std::uint32_t>(values[3]);
        out.push_back(static_cast<std::uint8_t>(chunk >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>((chunk >> 8) & 0xFF));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(chunk & 0xFF));
    }
    return out;
}

}  // namespace ordalux::LinuxFiles
