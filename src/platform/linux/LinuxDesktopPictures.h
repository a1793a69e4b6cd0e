#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DesktopPicture.h"

namespace ordalux {

// The desktops that keep their picture in GSettings, one picture for every screen.
class GSettingsDesktopPicture final : public DesktopPictureSetter {
  public:
    enum class Desktop { gnome, cinnamon, mate };
    struct Write {
        std::string schema, key, value;  // the value in GVariant text
        bool required = true;            // false: a key older versions of the schema lack
    };

    // `program` is the gsettings tool, looked up in PATH unless it is a path.
    explicit GSettingsDesktopPicture(Desktop desktop, std::string program = "gsettings")
        : desktop_(desktop), program_(std::move(program)) {}

    // The reader that checks a file is a picture before the desktop is given its name.
    void setDecoder(PictureDecoder* decoder) { decoder_ = decoder; }
    // The first screen's call writes the keys; the later screens' calls find the picture set.
    bool set(const std::string& path, const PictureScreen& screen) override;

    // What setting `path` writes on that desktop, in order: the picture, scaled to fill.
    static std::vector<Write> writes(Desktop desktop, const std::string& path);

  private:
    Desktop desktop_;
    std::string program_;
    PictureDecoder* decoder_ = nullptr;
    std::optional<std::string> lastSet_;
};

// Xfce's desktop, which keeps a picture per monitor (and per workspace) in xfconf: the
// "xfce4-desktop" channel of the org.xfce.Xfconf service on the session bus.
class XfconfDesktopPicture final : public DesktopPictureSetter {
  public:
    // The session bus, or the bus at `address` (tests).
    explicit XfconfDesktopPicture(std::optional<std::string> address = std::nullopt);
    ~XfconfDesktopPicture() override;

    // The reader that checks a file is a picture before the desktop is given its name.
    void setDecoder(PictureDecoder* decoder) { decoder_ = decoder; }
    // Sets the picture of every workspace the monitor has settings for (the first one when it
    // has none yet), scaled to fill.
    bool set(const std::string& path, const PictureScreen& screen) override;

  private:
    struct Bus;
    std::optional<std::string> address_;
    PictureDecoder* decoder_ = nullptr;
    std::unique_ptr<Bus> bus_;  // connected at the first picture
};

namespace LinuxDesktopPictures {

// The setter for the desktop XDG_CURRENT_DESKTOP names (a list such as "ubuntu:GNOME"); null
// for a desktop without a picture of its own, whose root window background is the picture.
// `decoder` checks each file before the desktop takes it.
std::unique_ptr<DesktopPictureSetter> forDesktop(std::string_view currentDesktop, PictureDecoder* decoder);

}  // namespace LinuxDesktopPictures

}  // namespace ordalux
