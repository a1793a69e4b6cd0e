#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Geometry.h"

namespace ordalux {

// Pixels of a decoded picture, rows top to bottom, each pixel 0xAARRGGBB.
struct PicturePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Reads picture files. The backends that paint a picture themselves use one handed to them,
// so they need no image library of their own.
class PictureDecoder {
  public:
    virtual ~PictureDecoder() = default;
    // The picture scaled to fill `width` × `height` (its proportions kept, the overflow cut off
    // evenly on both sides); nothing, with the reason in `error`, when it cannot be read.
    virtual std::optional<PicturePixels> decodeToFill(const std::string& path, int width, int height,
                                                      std::string* error) = 0;
    // Whether the file is a picture this reader can decode; the reason in `error` when not.
    // Desktops that are handed the file's name check it with this before taking it.
    virtual bool canDecode(const std::string& path, std::string* error) {
        return decodeToFill(path, 1, 1, error).has_value();
    }
};

// One screen a desktop picture is meant for.
struct PictureScreen {
    std::size_t index = 0;  // in the screen list
    std::string output;     // the monitor's name ("DP-1")
    Rect rootFrame;         // in root-window coordinates
};

// Puts a picture file (already found readable) on a screen's desktop, the way the running
// desktop keeps it; false, with a log line, when it could not. A file that is not a decodable
// picture is refused by every setter, before anything changes.
class DesktopPictureSetter {
  public:
    virtual ~DesktopPictureSetter() = default;
    virtual bool set(const std::string& path, const PictureScreen& screen) = 0;
};

}  // namespace ordalux
