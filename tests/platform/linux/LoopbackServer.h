#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ordalux::testsupport {

// A small HTTP/1.1 server on 127.0.0.1 (a port of the system's choice) for the tests of the
// HTTP clients: one connection at a time, one request per connection, bounded in size and
// time. The handler decides each answer; a silent answer keeps the connection open without
// replying until the server stops.
class LoopbackServer {
  public:
    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string body;
        bool silent = false;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit LoopbackServer(Handler handler = {}) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0) throw std::runtime_error("socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0) {
            ::close(listener_);
            throw std::runtime_error("bind");
        }
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stopping_ = true;
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void setHandler(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Waits (at most `limit`) until `count` requests have arrived.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
    }

    // A port on 127.0.0.1 where nothing listens.
    static int closedPort() {
        LoopbackServer probe;
        return probe.port_;
    }

  private:
    static constexpr std::size_t maxRequestBytes = 1 << 20;
    static constexpr int maxConnections = 200;

    void serve() {
        int served = 0;
        while (!stopping_ && served < maxConnections) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            ++served;
            timeval timeout{2, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            Request request;
            if (!read(fd, request)) {
                ::close(fd);
                continue;
            }
            Reply reply;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
                if (handler_) reply = handler_(request);
            }
            arrived_.notify_all();
            if (reply.silent) {
                held_.push_back(fd);
                continue;
            }
            const std::string text = "HTTP/1.1 " + std::to_string(reply.status) +
                                     " X\r\nContent-Length: " + std::to_string(reply.body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + reply.body;
            (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
            ::close(fd);
        }
    }

    static bool read(int fd, Request& request) {
        std::string data;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        while (headerEnd == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0 || data.size() > maxRequestBytes) return false;
            data.append(buffer, static_cast<std::size_t>(n));
            headerEnd = data.find("\r\n\r\n");
        }
        std::size_t lineEnd = data.find("\r\n");
        const std::string first = data.substr(0, lineEnd);
        const auto space1 = first.find(' '), space2 = first.rfind(' ');
        request.method = first.substr(0, space1);
        request.path = first.substr(space1 + 1, space2 - space1 - 1);
        std::size_t position = lineEnd + 2;
        while (position < headerEnd) {
            const std::size_t end = data.find("\r\n", position);
            const std::string line = data.substr(position, end - position);
            const auto colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
                request.headers[name] = valueStart == std::string::npos ? "" : line.substr(valueStart);
            }
            position = end + 2;
        }
        std::size_t length = 0;
        if (auto found = request.headers.find("content-length"); found != request.headers.end())
            length = std::stoul(found->second);
        if (length > maxRequestBytes) return false;
        request.body = data.substr(headerEnd + 4);
        while (request.body.size() < length) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            request.body.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Request> requests_;
    std::vector<int> held_;
    std::thread thread_;
};

}  // namespace ordalux::testsupport
