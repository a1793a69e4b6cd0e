#pragma once

#include <string_view>

#include "core/async/MainLoop.h"
#include "platform/Accessibility.h"

namespace ordalux {

class SimWorld;

// Accessibility over the simulated world: windows and applications as elements, the Dock's
// tree, remote tokens and the trust check. Every call is journaled in the world and charged
// the answer time of the application it reaches.
class SimAccessibility final : public Accessibility {
  public:
    explicit SimAccessibility(SimWorld& world) : world_(world) {}
    SimAccessibility(const SimAccessibility&) = delete;
    SimAccessibility& operator=(const SimAccessibility&) = delete;

    AXElement createApplication(Pid pid) override;
    AXCopyResult copyAttributeValue(AXElement element, std::string_view attribute) override;
    AXError setAttributeValue(AXElement element, std::string_view attribute, const AXValue& value) override;
    // Two journaled writes, position then size, as an application takes them.
    AXError setFrame(AXElement element, Point position, Size size) override;
    AXError performAction(AXElement element, std::string_view action) override;
    RemoteTokenFunction createWithRemoteToken() override;
    bool isProcessTrusted() override;
    bool isProcessTrustedWithOptions(bool prompt) override;

  private:
    Duration latencyOf(AXElement element) const;

    SimWorld& world_;
};

}  // namespace ordalux
