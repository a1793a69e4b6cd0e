#include "core/base/AppLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "core/base/AtomicFile.h"
#include "core/base/OrdaluxJSON.h"
#include "core/base/Paths.h"

namespace ordalux {

namespace {

// The process-wide slot. Never destroyed, so a line logged while statics are torn down still
// finds a live queue; lines queued at exit are written by the exit hook.
struct SharedSlot {
    std::mutex mutex;
    std::shared_ptr<AppLog> log;
};

SharedSlot& sharedSlot() {
    static SharedSlot* slot = [] {
        auto* s = new SharedSlot;
        std::atexit([] {
            std::shared_ptr<AppLog> current;
            {
                std::lock_guard guard(sharedSlot().mutex);
                current = sharedSlot().log;
            }
            if (current) current->flush();
        });
        return s;
    }();
    return *slot;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

bool lockFile(int fd, int operation) {
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Opens the log file locked as asked (appenders share the lock, a trim takes it alone), never
// through a symbolic link planted in its place and never anything but a regular file (a FIFO
// there must not block the log). Gives -1 when that is not possible.
//
// One check once the lock is held covers both: the file is regular, and it still has a name.
// Another running copy's trim replaces the file under its exclusive lock, which leaves the
// replaced one without a link; a line must go into the file that stays, so the open is
// tried again.
int openLocked(const std::filesystem::path& path, int flags, int lock) {
    // A few tries: each failed one means another copy replaced the file right then.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
        if (fd < 0) return -1;
        struct stat st {};
        if (!lockFile(fd, lock) || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return -1;
        }
        if (st.st_nlink > 0) return fd;
        ::close(fd);
    }
    return -1;
}

}  // namespace

std::shared_ptr<AppLog> AppLog::make(Options options) {
    return std::make_shared<AppLog>(Passkey{}, std::move(options));
}

AppLog& AppLog::shared() {
    SharedSlot& slot = sharedSlot();
    std::lock_guard guard(slot.mutex);
    if (!slot.log) slot.log = make();
    return *slot.log;
}

std::shared_ptr<AppLog> AppLog::setShared(std::shared_ptr<AppLog> log) {
    SharedSlot& slot = sharedSlot();
    std::lock_guard guard(slot.mutex);
    return std::exchange(slot.log, std::move(log));
}

AppLog::AppLog(Passkey, Options options) : options_(std::move(options)) {
    // The trim is the first work item, before any line of this run.
    items_.push_back(Item{Item::Kind::trim, {}, nullptr});
    submitted_ = 1;
    worker_ = std::thread([this] { run(); });
}

AppLog::~AppLog() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Everything queued is written before the worker ends.
    if (worker_.joinable()) worker_.join();
}

std::string AppLog::escapedMessage(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (char c : message) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

std::string AppLog::formatLine(Date when, std::string_view message) {
    std::string line;
    line.reserve(message.size() + 24);
    line += '[';
    line += OrdaluxJSON::iso.string(when);
    line += "] ";
    line += escapedMessage(message);
    line += '\n';
    return line;
}

void AppLog::log(const std::string& message) {
    Date now = options_.clock ? options_.clock() : currentDate();
    enqueue(Item{Item::Kind::line, formatLine(now, message), nullptr});
}

void AppLog::logWriteFailure(const std::string& message) {
    log(message);
    if (toldWriteFailure_.exchange(true)) return;
    const std::string line = escapedMessage(message) + '\n';
    if (options_.failureOutput) {
        options_.failureOutput(line);
        return;
    }
    writeAll(STDERR_FILENO, line);
}

void AppLog::installTap(std::shared_ptr<LogBuffer> buffer) {
    enqueue(Item{Item::Kind::tap, {}, std::move(buffer)});
}

void AppLog::flush() {
    if (std::this_thread::get_id() == worker_.get_id()) return;  // the queue cannot wait for itself
    std::unique_lock lock(mutex_);
    const std::uint64_t target = submitted_;
    done_.wait(lock, [&] { return completed_ >= target; });
}

void AppLog::enqueue(Item item) {
    {
        std::lock_guard guard(mutex_);
        items_.push_back(std::move(item));
        ++submitted_;
    }
    wake_.notify_one();
}

void AppLog::run() {
    std::deque<Item> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !items_.empty(); });
            if (items_.empty()) return;  // stopping, and everything queued was done
            batch.swap(items_);
        }
        const std::uint64_t count = batch.size();
        // Lines queued together go into the file together: one open, lock, check and write
        // for all of them, in order. Other items keep their place between the lines.
        std::string lines;
        for (Item& item : batch) {
            if (item.kind != Item::Kind::line) {
                if (!lines.empty()) appendLines(std::exchange(lines, {}));
                perform(item);
                continue;
            }
            deliver(item.text);
            if (lines.size() + item.text.size() > maxLinesPerWrite) appendLines(std::exchange(lines, {}));
            if (lines.empty()) {
                lines = std::move(item.text);
            } else {
                try {
                    lines += item.text;
                } catch (...) {
                    appendLines(std::exchange(lines, {}));
                    appendLines(item.text);
                }
            }
        }
        if (!lines.empty()) appendLines(lines);
        batch.clear();
        {
            std::lock_guard guard(mutex_);
            completed_ += count;
        }
        done_.notify_all();
    }
}

void AppLog::perform(Item& item) {
    try {
        switch (item.kind) {
            case Item::Kind::trim:
                trimFile();
                break;
            case Item::Kind::tap:
                tap_ = std::move(item.tap);
                break;
            case Item::Kind::line:
                deliver(item.text);
                appendLines(item.text);
                break;
        }
    } catch (...) {
        // The log never fails its callers; the affected line or trim is lost.
    }
}

std::filesystem::path AppLog::location() const {
    return (options_.folder ? *options_.folder : Paths::dataDir()) / fileName;
}

void AppLog::createFolder() const {
    if (!options_.folder) {
        Paths::file(fileName);
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(*options_.folder, ignored);
}

void AppLog::trimFile() {
    const std::filesystem::path path = location();
    // Alone on the file: every running copy's appends wait, so no line is written into the
    // file this trim is about to replace.
    Descriptor fd(openLocked(path, O_RDONLY, LOCK_EX));
    if (fd.get() < 0) return;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_size <= trimCap) return;
    // Only the tail matters: a large file is never read whole.
    const std::int64_t keep = std::min<std::int64_t>(trimKeep, st.st_size);
    std::string tail(static_cast<std::size_t>(keep), '\0');
    std::size_t got = 0;
    while (got < tail.size()) {
        const ssize_t n = ::pread(fd.get(), tail.data() + got, tail.size() - got,
                                  static_cast<off_t>(st.st_size - keep + static_cast<std::int64_t>(got)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        got += static_cast<std::size_t>(n);
    }
    AtomicFile::removeStaleTemporaries(path);
    AtomicFile::Options options;
    options.throughLinks = false;
    AtomicFile::write(path, fromFirstLine(tail), options);
    // Closing the descriptor lets the waiting appenders go on, into the new file.
}

void AppLog::deliver(const std::string& line) {
    if (!tap_ && !options_.sink) return;
    try {
        std::string text(line.data(), line.empty() ? 0 : line.size() - 1);
        if (tap_) tap_->append(text);
        if (options_.sink) options_.sink(text);
    } catch (...) {
        // The log never fails its callers; the line still goes into the file.
    }
}

void AppLog::appendLines(std::string_view lines) {
    try {
        const std::filesystem::path path = location();
        if (!appendToFile(path, lines) && errno == ENOENT) {
            // The folder is missing (removed while running, or never made): made again, only then.
            createFolder();
            appendToFile(path, lines);
        }
    } catch (...) {
        // The log never fails its callers; these lines are lost.
    }
}

bool AppLog::appendToFile(const std::filesystem::path& file, std::string_view lines) {
    // Appending mode, so a second running copy's lines are never overwritten; the shared lock
    // keeps a trim in another copy from dropping them.
    Descriptor fd(openLocked(file, O_WRONLY | O_APPEND | O_CREAT, LOCK_SH));
    return fd.get() >= 0 && writeAll(fd.get(), lines);
}

std::optional<std::string> AppLog::trimmedTail(std::string_view data, std::int64_t cap, std::int64_t keep) {
    if (static_cast<std::int64_t>(data.size()) <= cap) return std::nullopt;
    const std::size_t keepBytes = keep <= 0 ? 0 : static_cast<std::size_t>(keep);
    return fromFirstLine(data.size() > keepBytes ? data.substr(data.size() - keepBytes) : data);
}

std::string AppLog::fromFirstLine(std::string_view tail) {
    const std::size_t feed = tail.find('\n');
    if (feed != std::string_view::npos && feed != tail.size() - 1) tail.remove_prefix(feed + 1);
    return std::string(tail);
}

}  // namespace ordalux
