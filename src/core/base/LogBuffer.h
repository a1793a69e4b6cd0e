#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ordalux {

// An in-memory ring of the latest log lines, with a callback per line. Safe from any
// thread; the callback runs outside the lock so it may read or clear the buffer itself.
class LogBuffer final {
  public:
    using LineCallback = std::function<void(const std::string&)>;

    // A capacity below 1 keeps one line.
    explicit LogBuffer(std::int64_t capacity);
    LogBuffer(const LogBuffer&) = delete;
    LogBuffer& operator=(const LogBuffer&) = delete;

    std::int64_t capacity() const { return capacity_; }

    // Adds one line (without its line end), dropping the oldest beyond the capacity.
    void append(const std::string& line);

    LineCallback onLine() const;
    void setOnLine(LineCallback callback);

    // A copy of the kept lines, oldest first.
    std::vector<std::string> snapshot() const;
    // Empties the lines; the callback stays.
    void clear();

  private:
    mutable std::mutex lock_;
    const std::int64_t capacity_;
    std::vector<std::string> lines_;
    LineCallback lineCallback_;
};

}  // namespace ordalux
