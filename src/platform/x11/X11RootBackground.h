#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/DesktopPicture.h"

namespace ordalux {

// The desktop picture where no desktop program draws one: the root window's background, as
// the lightweight setters leave it. Each monitor's part of one root-sized pixmap holds that
// monitor's picture scaled to fill it; the pixmap is named in _XROOTPMAP_ID and
// ESETROOT_PMAP_ID, which window managers and transparent terminals read. The pixmap is made
// on a connection of its own that closes in RetainPermanent mode, so it outlives this program;
// the pixmap it replaces is freed when an earlier setter left it the same way.
class X11RootBackground final : public DesktopPictureSetter {
  public:
    // `displayName` as the main connection was opened ("" for $DISPLAY).
    explicit X11RootBackground(std::string displayName) : displayName_(std::move(displayName)) {}

    void setDecoder(PictureDecoder* decoder) { decoder_ = decoder; }
    bool set(const std::string& path, const PictureScreen& screen) override;

    // A pixel in the root visual's layout, from 0xAARRGGBB and the visual's channel masks.
    static std::uint32_t pixelValue(std::uint32_t argb, std::uint32_t redMask, std::uint32_t greenMask,
                                    std::uint32_t blueMask);

  private:
    std::string displayName_;
    PictureDecoder* decoder_ = nullptr;
};

}  // namespace ordalux
