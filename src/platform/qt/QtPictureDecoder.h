#pragma once

#include "platform/DesktopPicture.h"

namespace ordalux {

// Reads pictures with Qt's image readers (PNG, JPEG, GIF, BMP and whatever format plugins are
// installed), which the program has loaded anyway, so painting a desktop picture costs no
// library of its own. A photo's stored orientation is applied; transparent parts turn black.
class QtPictureDecoder final : public PictureDecoder {
  public:
    std::optional<PicturePixels> decodeToFill(const std::string& path, int width, int height,
                                              std::string* error) override;
    bool canDecode(const std::string& path, std::string* error) override;
};

}  // namespace ordalux
