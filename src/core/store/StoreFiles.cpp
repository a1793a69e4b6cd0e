#include "core/store/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ordalux {

namespace {

std::string errnoText(int error) {
    return std::strerror(error);
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the close's own error (a deferred write error shows up here).
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

bool pathExists(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

StoreFiles::ReadResult StoreFiles::readAll(const std::filesystem::path& path) {
    ReadResult result;
    // Non-blocking, so that a pipe in place of the file cannot hang the program.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        const int error = errno;
        result.missing = error == ENOENT || error == ENOTDIR;
        result.error = errnoText(error);
        return result;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        result.error = errnoText(errno);
        return result;
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = errnoText(EISDIR);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = "not a regular file";
        return result;
    }
    std::string bytes;
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            result.error = errnoText(errno);
            return result;
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    result.bytes = std::move(bytes);
    return result;
}

std::error_code StoreFiles::moveNoReplace(const std::filesystem::path& from,
                                          const std::filesystem::path& to) {
    auto code = [](int error) { return std::error_code(error, std::generic_category()); };
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    int error = errno;
    if (error != EINVAL && error != ENOSYS) return code(error);
    // The file system cannot rename without replacing: link then unlink refuses an existing name.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return {};
        error = errno;
        ::unlink(to.c_str());
        return code(error);
    }
    error = errno;
    if (error == EEXIST) return code(EEXIST);
    // No hard links here (or a folder): check first, then rename.
    if (pathExists(to)) return code(EEXIST);
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    return code(errno);
}

std::optional<std::string> StoreFiles::writeAtomically(const std::filesystem::path& path,
                                                       std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = path.parent_path();
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        std::string name(1, '.');
        name.append(path.filename().string()).append(".tmp-").append(std::to_string(::getpid()));
        name.append(1, '-').append(std::to_string(counter.fetch_add(1)));
        temporary = folder / name;
        // 0666 before the umask: the same permissions as any new file of the user.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return "cannot create a temporary file: " + errnoText(errno);
    }
    if (fd < 0) return "cannot create a temporary file: " + errnoText(EEXIST);
    FileDescriptor file(fd);
    auto fail = [&](const std::string& what, int error) -> std::optional<std::string> {
        ::unlink(temporary.c_str());
        return what + ": " + errnoText(error);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write", errno);
        }
        written += static_cast<std::size_t>(count);
    }
    if (::fsync(file.get()) != 0) return fail("cannot flush", errno);
    if (file.close() != 0) return fail("cannot write", errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot replace the file", errno);
    // Make the rename itself durable; a failure here leaves a correct file behind.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return std::nullopt;
}

std::shared_ptr<StoreFiles> StoreFiles::standard() {
    static const std::shared_ptr<StoreFiles> files = std::make_shared<StoreFiles>();
    return files;
}

}  // namespace ordalux
