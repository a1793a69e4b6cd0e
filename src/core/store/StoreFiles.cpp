#include "core/store/StoreFiles.h"

#include "core/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ordalux {

namespace {

std::string errnoText(int error) { return std::strerror(error); }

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
    auto tooLarge = [&](std::int64_t size) {
        result.tooLarge = true;
        result.error = "a file of " + std::to_string(size) + " bytes is larger than any store file";
        return result;
    };
    if (info.st_size > maxFileSize) return tooLarge(info.st_size);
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
        // A file still growing while it is read stops here too.
        if (static_cast<std::int64_t>(bytes.size()) > maxFileSize)
            return tooLarge(static_cast<std::int64_t>(bytes.size()));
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
    return AtomicFile::write(path, bytes);
}

void StoreFiles::removeStaleTemporaries(const std::filesystem::path& path) {
    AtomicFile::removeStaleTemporaries(path);
}

std::shared_ptr<StoreFiles> StoreFiles::standard() {
    static const std::shared_ptr<StoreFiles> files = std::make_shared<StoreFiles>();
    return files;
}

}  // namespace ordalux
