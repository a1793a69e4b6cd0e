#include "core/base/AppLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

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

// The whole content of a regular file; nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, mode_t* mode) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (mode) *mode = st.st_mode & 07777;
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

// Writes to a temporary file beside the target and moves it into place.
void writeAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    std::string pattern = path.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(name.data(), path.c_str()) != 0) ::unlink(name.data());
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
        for (Item& item : batch) perform(item);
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
                appendLine(item.text);
                break;
        }
    } catch (...) {
        // The log never fails its callers; the affected line or trim is lost.
    }
}

std::filesystem::path AppLog::location() const {
    if (!options_.folder) return Paths::file(fileName);
    std::error_code ignored;
    std::filesystem::create_directories(*options_.folder, ignored);
    return *options_.folder / fileName;
}

void AppLog::trimFile() {
    const std::filesystem::path path = location();
    mode_t mode = 0644;
    std::optional<std::string> contents = readWholeFile(path, &mode);
    if (!contents) return;
    std::optional<std::string> tail = trimmedTail(*contents, trimCap, trimKeep);
    if (!tail) return;
    writeAtomically(path, *tail, mode);
}

void AppLog::appendLine(const std::string& line) {
    std::string_view withoutFeed(line.data(), line.empty() ? 0 : line.size() - 1);
    if (tap_ || options_.sink) {
        std::string text(withoutFeed);
        if (tap_) tap_->append(text);
        if (options_.sink) options_.sink(text);
    }
    const std::filesystem::path path = location();
    // Appending mode, so a second running copy's lines are never overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    writeAll(fd, line);
    ::close(fd);
}

std::optional<std::string> AppLog::trimmedTail(std::string_view data, std::int64_t cap, std::int64_t keep) {
    if (static_cast<std::int64_t>(data.size()) <= cap) return std::nullopt;
    const std::size_t keepBytes = keep <= 0 ? 0 : static_cast<std::size_t>(keep);
    std::string_view tail = data.size() > keepBytes ? data.substr(data.size() - keepBytes) : data;
    const std::size_t feed = tail.find('\n');
    if (feed != std::string_view::npos && feed != tail.size() - 1) tail.remove_prefix(feed + 1);
    return std::string(tail);
}

}  // namespace ordalux
