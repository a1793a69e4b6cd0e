#pragma once

#include <memory>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/PermissionGuide.h"

namespace ordalux {

// Records the guides made through its factory and every call on them, with virtual times.
class SimPermissionGuides final {
  public:
    struct Call {
        enum class Kind { authorize, close };
        Duration time{0};
        Kind kind = Kind::authorize;
        std::vector<std::string> suggestedAppURLs;
        Rect sourceFrame;
        bool returnToPreviousApp = false;
        bool operator==(const Call&) const = default;
    };

    explicit SimPermissionGuides(MainLoop& loop) : loop_(loop) {}

    PermissionGuideFactory factory() {
        return [this](const PermissionGuideConfig& config) -> std::unique_ptr<PermissionGuide> {
            configs_.push_back(config);
            return std::make_unique<Guide>(*this);
        };
    }
    const std::vector<PermissionGuideConfig>& configs() const { return configs_; }
    const std::vector<Call>& calls() const { return calls_; }

  private:
    class Guide final : public PermissionGuide {
      public:
        explicit Guide(SimPermissionGuides& owner) : owner_(owner) {}
        void authorizeAccessibility(const std::vector<std::string>& urls, Rect sourceFrame) override {
            owner_.calls_.push_back({owner_.loop_.now(), Call::Kind::authorize, urls, sourceFrame, false});
        }
        void closePanel(bool returnToPreviousApp) override {
            owner_.calls_.push_back({owner_.loop_.now(), Call::Kind::close, {}, {}, returnToPreviousApp});
        }

      private:
        SimPermissionGuides& owner_;
    };

    MainLoop& loop_;
    std::vector<PermissionGuideConfig> configs_;
    std::vector<Call> calls_;
};

}  // namespace ordalux
