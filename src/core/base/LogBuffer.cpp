#include "core/base/LogBuffer.h"

#include <utility>

namespace ordalux {

LogBuffer::LogBuffer(std::int64_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

void LogBuffer::append(const std::string& line) {
    LineCallback callback;
    {
        std::lock_guard guard(lock_);
        lines_.push_back(line);
        const auto cap = static_cast<std::size_t>(capacity_);
        if (lines_.size() > cap) {
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lines_.size() - cap));
        }
        callback = lineCallback_;
    }
    if (callback) callback(line);
}

LogBuffer::LineCallback LogBuffer::onLine() const {
    std::lock_guard guard(lock_);
    return lineCallback_;
}

void LogBuffer::setOnLine(LineCallback callback) {
    std::lock_guard guard(lock_);
    lineCallback_ = std::move(callback);
}

std::vector<std::string> LogBuffer::snapshot() const {
    std::lock_guard guard(lock_);
    return lines_;
}

void LogBuffer::clear() {
    std::lock_guard guard(lock_);
    lines_.clear();
}

}  // namespace ordalux
