#pragma once

#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/UrlOpener.h"

namespace ordalux {

// Records every address the program opened, with its virtual time.
class SimUrlOpener final : public UrlOpener {
  public:
    struct Opened {
        Duration time{0};
        std::string url;
        bool operator==(const Opened&) const = default;
    };

    explicit SimUrlOpener(MainLoop& loop) : loop_(loop) {}
    SimUrlOpener(const SimUrlOpener&) = delete;
    SimUrlOpener& operator=(const SimUrlOpener&) = delete;

    bool open(const std::string& url) override {
        opened_.push_back({loop_.now(), url});
        return accepts_;
    }

    // Whether the system accepts the addresses it is given.
    void setAccepts(bool accepts) { accepts_ = accepts; }
    const std::vector<Opened>& opened() const { return opened_; }

  private:
    MainLoop& loop_;
    bool accepts_ = true;
    std::vector<Opened> opened_;
};

}  // namespace ordalux
