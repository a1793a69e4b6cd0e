#include "core/base/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

namespace ordalux::AtomicFile {

namespace {

constexpr int maxLinkHops = 40;
constexpr const char* temporaryMark = ".tmp-";

std::string errnoText(int error) { return std::strerror(error); }

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports the close's own error (a deferred write error shows up here).
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// Removes a named temporary unless it was handed on.
class NamedTemporary {
  public:
    ~NamedTemporary() {
        if (!path.empty()) ::unlink(path.c_str());
    }
    std::filesystem::path path;
};

std::string randomSuffix() {
    thread_local std::mt19937_64 generator{[] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
    return text;
}

std::string temporaryName(const std::string& fileName) {
    std::string name(1, '.');
    name.append(fileName).append(temporaryMark).append(std::to_string(::getpid()));
    return name.append(1, '-').append(randomSuffix());
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Errors of open(O_TMPFILE) that mean "not here" rather than a real failure.
bool unnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

struct Target {
    std::filesystem::path path;
    std::filesystem::path folder;
    std::optional<struct stat> existing;  // the file being replaced, when there is one
};

std::optional<std::string> writeOnce(const Target& target, std::string_view bytes, const Options& options,
                                     bool unnamed) {
    const std::string fileName = target.path.filename().string();
    NamedTemporary named;
    Descriptor file;
    if (unnamed) {
        // 0666 before the umask: the permissions of any new file of the user.
        file.reset(::open(target.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (file.get() < 0) {
            const int error = errno;
            if (unnamedUnsupported(error)) return writeOnce(target, bytes, options, false);
            return "cannot create a temporary file: " + errnoText(error);
        }
    } else {
        for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
            const std::filesystem::path candidate = target.folder / temporaryName(fileName);
            file.reset(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
            if (file.get() >= 0) {
                named.path = candidate;
            } else if (errno != EEXIST) {
                return "cannot create a temporary file: " + errnoText(errno);
            }
        }
        if (file.get() < 0) return "cannot create a temporary file: " + errnoText(EEXIST);
    }

    if (!writeAll(file.get(), bytes)) return "cannot write: " + errnoText(errno);
    if (target.existing) {
        // The replacement keeps what the user set on the file (a chmod 600 survives).
        const struct stat& old = *target.existing;
        if (::fchmod(file.get(), old.st_mode & 07777) != 0)
            return "cannot keep the permissions: " + errnoText(errno);
        if (old.st_gid != ::getegid() || old.st_uid != ::geteuid()) {
            // Only the owner's own groups are allowed; otherwise the file takes the user's.
            [[maybe_unused]] const int ignored = ::fchown(file.get(), old.st_uid, old.st_gid);
        }
    } else if (options.newFileMode) {
        if (::fchmod(file.get(), static_cast<mode_t>(*options.newFileMode & 07777)) != 0)
            return "cannot set the permissions: " + errnoText(errno);
    }
    if (::fsync(file.get()) != 0) return "cannot flush: " + errnoText(errno);
    if (options.beforeNaming) options.beforeNaming();

    if (unnamed) {
        // Give the unnamed file a name: linkat through /proc (no privilege needed).
        const std::string self = "/proc/self/fd/" + std::to_string(file.get());
        for (int attempt = 0; attempt < 100 && named.path.empty(); ++attempt) {
            const std::filesystem::path candidate = target.folder / temporaryName(fileName);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                named.path = candidate;
            } else if (errno != EEXIST) {
                // No /proc here: write again through a named temporary file.
                return writeOnce(target, bytes, options, false);
            }
        }
        if (named.path.empty()) return "cannot create a temporary file: " + errnoText(EEXIST);
    }
    if (file.close() != 0) return "cannot write: " + errnoText(errno);
    if (::rename(named.path.c_str(), target.path.c_str()) != 0)
        return "cannot replace the file: " + errnoText(errno);
    named.path.clear();  // it is the file now
    // Make the rename itself durable; a failure here leaves a correct file behind.
    Descriptor folder(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> resolvedTarget(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) return current;
        target.resize(static_cast<std::size_t>(length));
        const std::filesystem::path next(target);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

std::optional<std::string> write(const std::filesystem::path& path, std::string_view bytes,
                                 const Options& options) {
    Target target;
    if (options.throughLinks) {
        auto resolved = resolvedTarget(path);
        if (!resolved) return "cannot replace the file: " + errnoText(ELOOP);
        target.path = *resolved;
    } else {
        target.path = path;
    }
    target.folder = target.path.parent_path();
    if (target.folder.empty()) target.folder = ".";
    struct stat info {};
    if (::lstat(target.path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) target.existing = info;
    return writeOnce(target, bytes, options, options.unnamed);
}

std::optional<long long> temporaryOwner(std::string_view entry, std::string_view fileName) {
    std::string prefix(1, '.');
    prefix.append(fileName).append(temporaryMark);
    if (entry.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view rest = entry.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 12 || dash + 1 == rest.size())
        return std::nullopt;
    long long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    for (char c : rest.substr(dash + 1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    }
    return pid;
}

void removeStaleTemporaries(const std::filesystem::path& path, std::chrono::seconds age) {
    const auto resolved = resolvedTarget(path);
    if (!resolved) return;
    std::filesystem::path folder = resolved->parent_path();
    if (folder.empty()) folder = ".";
    const std::string fileName = resolved->filename().string();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const auto now = std::chrono::system_clock::now();
    while (const dirent* entry = ::readdir(dir)) {
        const auto pid = temporaryOwner(entry->d_name, fileName);
        if (!pid) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        // Another running copy may be between naming its file and renaming it: only a writer
        // that is gone, or one this process has outlived (its own ID from an earlier life, since
        // loads and saves here never overlap), or a name far too old to be in use, is stale.
        const bool gone = *pid <= 0 || *pid > INT_MAX || *pid == ::getpid() ||
                          (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH);
        const auto modified = std::chrono::system_clock::time_point{
            std::chrono::seconds{info.st_mtim.tv_sec} + std::chrono::nanoseconds{info.st_mtim.tv_nsec}};
        if (gone || now - modified > age) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace ordalux::AtomicFile
