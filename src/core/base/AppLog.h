#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/base/Date.h"
#include "core/base/LogBuffer.h"

namespace ordalux {

// The program's diagnostic log: one line per event appended to app.log in the data folder.
// log() only formats and queues; a worker thread (the serial queue "ordalux.log") does every
// file access, in queue order. The first work item of an instance cuts an oversized file.
// Several running copies may share the file: appends hold a shared advisory lock (flock) on
// it, the trim an exclusive one, so a trim never drops another copy's line; once locked, one
// check of the open file (still named, regular) stands for all. Lines queued together are
// appended with one open and one write. The file is never opened through a symbolic link.
class AppLog final {
  public:
    struct Options {
        // Source of the time stamps, read on the calling thread; the system clock when empty.
        std::function<Date()> clock;
        // Folder holding app.log, created again whenever a line finds it missing; the data
        // folder (Paths::file) when absent.
        std::optional<std::filesystem::path> folder;
        // Receives every line without its line feed, on the log's queue, before the file write.
        std::function<void(const std::string&)> sink;
        // Where the first failure to write in the data folder is told besides the file (the
        // message and a line feed); standard error when empty.
        std::function<void(const std::string&)> failureOutput;
    };

    // The trim at first use: a file above `trimCap` bytes is cut to its last `trimKeep` bytes.
    static constexpr std::int64_t trimCap = 524288;
    static constexpr std::int64_t trimKeep = 131072;
    static constexpr const char* queueLabel = "ordalux.log";
    static constexpr const char* fileName = "app.log";

    // A new, independent log (its own queue and its own trim at start).
    static std::shared_ptr<AppLog> make(Options options = {});

    // The process-wide log, created with default options on first use unless one was set.
    static AppLog& shared();
    // Makes `log` the process-wide log (null: the next shared() creates a default one) and
    // gives back the previous instance, so tests and the composition root can swap it.
    static std::shared_ptr<AppLog> setShared(std::shared_ptr<AppLog> log);

    ~AppLog();
    AppLog(const AppLog&) = delete;
    AppLog& operator=(const AppLog&) = delete;

    // Appends one line "[<ISO time>] <message>". Never blocks on the disk, never fails.
    // Line breaks inside the message are written as \r and \n so one call is one line.
    void log(const std::string& message);

    // Logs a failure to write in the data folder. The file sits in that same folder, where a
    // full or read-only disk may swallow the line too, so the first such failure of this log's
    // life also goes to standard error, as one line of the same text.
    void logWriteFailure(const std::string& message);

    // Feeds every line queued after this call to `buffer` (replacing an earlier tap).
    void installTap(std::shared_ptr<LogBuffer> buffer);

    // Waits until every work item queued before the call has been done.
    void flush();

    // The trimming rule: nothing when `data` holds `cap` bytes or fewer; otherwise its last
    // `keep` bytes, from just after their first line feed unless that is their last byte.
    static std::optional<std::string> trimmedTail(std::string_view data, std::int64_t cap, std::int64_t keep);

    // The kept tail of a trim: from just after its first line feed, unless that is its last byte.
    static std::string fromFirstLine(std::string_view tail);

    // The message as it goes into a line: CR and LF become the two characters \r and \n.
    static std::string escapedMessage(std::string_view message);

    // The full line for a message at a time, line feed included.
    static std::string formatLine(Date when, std::string_view message);

    // Appends lines to the log file at `file` as the log's queue does: opened without following
    // a link, under the shared lock, into a regular file that still has its name. False when it
    // could not be opened so (errno tells why) or the write failed.
    static bool appendToFile(const std::filesystem::path& file, std::string_view lines);

  private:
    struct Passkey {};

  public:
    AppLog(Passkey, Options options);

  private:
    struct Item {
        enum class Kind { trim, line, tap };
        Kind kind = Kind::line;
        std::string text;
        std::shared_ptr<LogBuffer> tap;
    };

    void enqueue(Item item);
    void run();
    void perform(Item& item);
    std::filesystem::path location() const;
    void createFolder() const;
    void trimFile();
    // Hands a line (with its line feed) to the tap and the sink.
    void deliver(const std::string& line);
    // Appends whole lines to the file with one open.
    void appendLines(std::string_view lines);
    // Lines written together stay below about this many bytes.
    static constexpr std::size_t maxLinesPerWrite = 65536;

    const Options options_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Item> items_;
    std::uint64_t submitted_ = 0;
    std::uint64_t completed_ = 0;
    bool stopping_ = false;
    std::atomic<bool> toldWriteFailure_{false};

    // Touched only on the worker thread.
    std::shared_ptr<LogBuffer> tap_;

    std::thread worker_;
};

// Swaps the process-wide log for the lifetime of the object, then puts the previous one back.
class ScopedSharedLog final {
  public:
    explicit ScopedSharedLog(std::shared_ptr<AppLog> log)
        : log_(log), previous_(AppLog::setShared(std::move(log))) {}
    ~ScopedSharedLog() {
        if (log_) log_->flush();
        AppLog::setShared(std::move(previous_));
    }
    ScopedSharedLog(const ScopedSharedLog&) = delete;
    ScopedSharedLog& operator=(const ScopedSharedLog&) = delete;

    AppLog& log() { return *log_; }

  private:
    std::shared_ptr<AppLog> log_;
    std::shared_ptr<AppLog> previous_;
};

}  // namespace ordalux
