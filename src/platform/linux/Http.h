#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/async/MainLoop.h"

namespace ordalux::Http {

struct Response {
    long status = 0;  // 0 when no answer came
    std::string body;
    std::optional<std::string> error;  // the transfer failed (no connection, timeout, too large)
    bool ok() const { return !error && status >= 200 && status < 300; }
};

// Addresses the program talks to: https anywhere, plain http only to this machine
// (127.0.0.1, [::1], localhost), for tests and local relays.
bool isAllowedURL(std::string_view url);

// One request on the calling thread, bounded by `timeout`, no redirects followed. `cancel`,
// when given and set, ends the transfer early. Refuses an address isAllowedURL refuses.
Response get(const std::string& url, std::size_t maxBytes, Duration timeout, const std::atomic<bool>* cancel);
Response postJSON(const std::string& url, const std::string& body, Duration timeout,
                  const std::atomic<bool>* cancel);

}  // namespace ordalux::Http
