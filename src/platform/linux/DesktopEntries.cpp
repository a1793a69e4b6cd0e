#include "platform/linux/DesktopEntries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

#include "core/base/AppLog.h"
#include "platform/linux/LinuxFiles.h"

namespace ordalux {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The escapes of a string value: \s \n \t \r \\.
std::string unescapeValue(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out.push_back(v[i]);
            continue;
        }
        char n = v[++i];
        switch (n) {
            case 's':
                out.push_back(' ');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '\\':
                out.push_back('\\');
                break;
            default:
                out.push_back('\\');
                out.push_back(n);
        }
    }
    return out;
}

std::string sizeText(std::size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    return std::to_string(bytes / 1024) + " KiB";
}

// The whole file, or why it is not read: only a regular file of at most `cap` bytes. It is
// opened without blocking, so a FIFO or a device under an entry's name never holds the scan.
std::optional<std::string> readSmallRegularFile(const std::filesystem::path& file, std::size_t cap,
                                                std::string* contents) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::string("it cannot be opened (") + std::strerror(errno) + ")";
    std::optional<std::string> problem;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = std::string("it cannot be read (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        problem = "it is not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > cap) {
        problem = "it is larger than " + sizeText(cap);
    } else {
        contents->clear();
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = std::string("it cannot be read (") + std::strerror(errno) + ")";
                break;
            }
            if (n == 0) break;
            contents->append(buffer, static_cast<std::size_t>(n));
            // It grew while being read.
            if (contents->size() > cap) {
                problem = "it is larger than " + sizeText(cap);
                break;
            }
        }
    }
    ::close(fd);
    return problem;
}

}  // namespace

std::vector<std::filesystem::path> DesktopEntries::defaultFolders() {
    std::vector<std::filesystem::path> out{LinuxFiles::dataHome() / "applications"};
    for (const auto& dir : LinuxFiles::dataDirs()) out.push_back(dir / "applications");
    return out;
}

DesktopEntries::DesktopEntries(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {
    rescan();
}

void DesktopEntries::rescan() {
    byID_.clear();
    for (const auto& folder : folders_) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) continue;
        // An unreadable subfolder is passed over, not the end of the folder.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 folder, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() != ".desktop") continue;
            std::error_code typeError;
            if (it->is_directory(typeError)) continue;
            const std::string rel = it->path().lexically_relative(folder).string();
            std::string id = rel.substr(0, rel.size() - 8);
            for (char& c : id)
                if (c == '/') c = '-';
            if (byID_.count(id)) continue;  // an earlier folder's entry shadows this one
            std::string refusal;
            if (auto entry = read(it->path(), id, &refusal)) {
                byID_.emplace(id, std::move(*entry));
            } else if (!refusal.empty() && reported_.insert(it->path().string() + "\n" + refusal).second) {
                // Said once: the folders are read again whenever a window's application is not found.
                AppLog::shared().log("x11: desktop entry " + it->path().string() + " skipped: " + refusal);
            }
        }
    }
}

std::optional<DesktopEntry> DesktopEntries::read(const std::filesystem::path& file, const std::string& id,
                                                 std::string* refusal) {
    std::string contents;
    if (auto problem = readSmallRegularFile(file, maxFileSize, &contents)) {
        if (refusal) *refusal = std::move(*problem);
        return std::nullopt;
    }
    std::istringstream in(contents);
    std::string line;
    bool inMain = false;
    std::map<std::string, std::string> keys;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inMain = line == "[Desktop Entry]";
            continue;
        }
        if (!inMain) continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        keys.emplace(key, value);
    }
    auto get = [&](const char* k) {
        auto f = keys.find(k);
        return f == keys.end() ? std::string() : unescapeValue(f->second);
    };
    if (get("Type") != "Application" || get("Hidden") == "true" || get("Exec").empty()) return std::nullopt;
    DesktopEntry e;
    e.id = id;
    e.path = file.string();
    e.name = get("Name");
    e.exec = get("Exec");
    e.icon = get("Icon");
    e.startupWMClass = get("StartupWMClass");
    e.noDisplay = get("NoDisplay") == "true";
    e.tryExec = get("TryExec");
    return e;
}

const DesktopEntry* DesktopEntries::match(const std::optional<std::string>& gtkApplicationID,
                                          const std::string& instance, const std::string& className) const {
    if (gtkApplicationID && !gtkApplicationID->empty())
        if (auto e = byID(*gtkApplicationID)) return e;
    const std::string li = lower(instance), lc = lower(className);
    for (const auto& [id, entry] : byID_) {
        if (entry.startupWMClass.empty()) continue;
        if (entry.startupWMClass == className || entry.startupWMClass == instance) return &entry;
    }
    for (const auto& [id, entry] : byID_) {
        const std::string lid = lower(id);
        if ((!lc.empty() && lid == lc) || (!li.empty() && lid == li)) return &entry;
    }
    // Reverse-domain ids often end in the class name ("org.gnome.Calculator").
    for (const auto& [id, entry] : byID_) {
        const std::string lid = lower(id);
        auto endsWith = [&](const std::string& n) {
            return !n.empty() && lid.size() > n.size() &&
                   lid.compare(lid.size() - n.size(), n.size(), n) == 0 &&
                   lid[lid.size() - n.size() - 1] == '.';
        };
        if (endsWith(lc) || endsWith(li)) return &entry;
    }
    return nullptr;
}

const DesktopEntry* DesktopEntries::byID(const std::string& id) const {
    auto it = byID_.find(id);
    return it == byID_.end() ? nullptr : &it->second;
}

const DesktopEntry* DesktopEntries::byPath(const std::string& path) const {
    for (const auto& [id, entry] : byID_)
        if (entry.path == path) return &entry;
    return nullptr;
}

std::vector<DesktopEntry> DesktopEntries::all() const {
    std::vector<DesktopEntry> out;
    out.reserve(byID_.size());
    for (const auto& [id, entry] : byID_) out.push_back(entry);
    return out;
}

std::optional<std::vector<std::string>> DesktopEntries::argv(const DesktopEntry& entry) {
    // Split into arguments: double quotes group, and inside them \" \` \$ \\ stand for the
    // character. Reserved characters outside quotes are taken literally: there is no shell.
    std::vector<std::pair<std::string, bool>> words;  // text, was quoted
    std::string current;
    bool inWord = false, quoted = false, wasQuoted = false;
    const std::string& s = entry.exec;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < s.size() &&
                       std::string_view("\"`$\\").find(s[i + 1]) != std::string::npos) {
                current.push_back(s[++i]);
            } else {
                current.push_back(c);
            }
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                words.emplace_back(current, wasQuoted);
                current.clear();
                inWord = wasQuoted = false;
            }
        } else if (c == '"') {
            quoted = inWord = wasQuoted = true;
        } else {
            current.push_back(c);
            inWord = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words.emplace_back(current, wasQuoted);
    // The program is never a field code: it would run the entry's name, its location or an
    // option, or (for a code that stands for nothing) the first argument.
    if (!words.empty()) {
        const std::string& program = words.front().first;
        for (std::size_t i = 0; i + 1 < program.size(); ++i) {
            if (program[i] != '%') continue;
            if (program[i + 1] != '%') {
                AppLog::shared().log("x11: refusing the entry " + entry.path +
                                     ": its Exec line has the field code %" + program[i + 1] +
                                     " in place of the program");
                return std::nullopt;
            }
            ++i;
        }
    }

    std::vector<std::string> out;
    for (const auto& [word, wasQ] : words) {
        // A field code standing alone may expand to several arguments or to none.
        if (!wasQ && word == "%i") {
            if (!entry.icon.empty()) {
                out.push_back("--icon");
                out.push_back(entry.icon);
            }
            continue;
        }
        // Codes for files and urls, and the deprecated ones, stand for nothing in a launch without files.
        if (!wasQ && word.size() == 2 && word[0] == '%' &&
            std::string_view("fFuUdDnNvm").find(word[1]) != std::string::npos)
            continue;
        std::string arg;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (word[i] != '%' || i + 1 == word.size()) {
                arg.push_back(word[i]);
                continue;
            }
            char code = word[++i];
            switch (code) {
                case '%':
                    arg.push_back('%');
                    break;
                case 'c':
                    arg += entry.name;
                    break;
                case 'k':
                    arg += entry.path;
                    break;
                default:
                    break;  // files, urls and the deprecated codes: none for this launch
            }
        }
        out.push_back(std::move(arg));
    }
    if (out.empty() || out.front().empty()) return std::nullopt;
    return out;
}

}  // namespace ordalux
