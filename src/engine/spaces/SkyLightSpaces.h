#pragma once

#include <mutex>
#include <vector>

#include "core/spaces/SpaceInfo.h"
#include "platform/PrivateSpaces.h"

namespace ordalux {

// The live Spaces of every display, asked of the window server through its private
// functions. The framework and both functions are looked up once, on first use; a lookup
// that failed stays failed for the life of this object (the program keeps one).
class SkyLightSpaces final {
  public:
    static constexpr const char* frameworkPath =
        "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";
    static constexpr int openMode = 2;  // RTLD_NOW: bind every symbol at load
    static constexpr const char* mainConnectionSymbol = "CGSMainConnectionID";
    static constexpr const char* copySpacesSymbol = "CGSCopyManagedDisplaySpaces";

    explicit SkyLightSpaces(PrivateSpaces& functions) : functions_(functions) {}
    SkyLightSpaces(const SkyLightSpaces&) = delete;
    SkyLightSpaces& operator=(const SkyLightSpaces&) = delete;

    // Empty when the functions are unavailable or their answer is not a list of
    // dictionaries keyed by text.
    std::vector<SpaceInfo> liveSpaces();

  private:
    void bind();

    PrivateSpaces& functions_;
    std::once_flag bound_;
    PrivateSpaces::MainConnectionID mainConnection_;
    PrivateSpaces::CopyManagedDisplaySpaces copySpaces_;
};

}  // namespace ordalux
