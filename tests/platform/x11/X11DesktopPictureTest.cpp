// The X11 backend against a real X server, the desktop picture painted into the root window's
// background, monitor by monitor.

#include "X11TestFixture.h"

namespace ordalux {
namespace {

using namespace x11test;

// Paints a requested area in a file's colour, with a white pixel at its top-left corner; a
// file named "broken" cannot be read.
class ColourDecoder final : public PictureDecoder {
  public:
    std::optional<PicturePixels> decodeToFill(const std::string& path, int width, int height,
                                              std::string* error) override {
        requests.push_back(Size{static_cast<double>(width), static_cast<double>(height)});
        if (path.find("broken") != std::string::npos) {
            *error = "unsupported image format";
            return std::nullopt;
        }
        const std::uint32_t colour = path.find("red") != std::string::npos ? 0xFFFF0000u : 0xFF0000FFu;
        PicturePixels pixels{width, height,
                             std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), colour)};
        pixels.argb[0] = 0xFFFFFFFFu;
        return pixels;
    }
    std::vector<Size> requests;
};

class X11DesktopPictureTest : public X11DisplaysTest {
  protected:
    void SetUp() override {
        X11DisplaysTest::SetUp();
        if (!server_) return;
        folder_ = home_.dataDir().parent_path() / "pictures";
        std::filesystem::create_directories(folder_);
        for (const char* name : {"red picture.png", "blue.png", "broken.png"})
            std::ofstream(folder_ / name) << "pixels";
        x11_->rootBackground().setDecoder(&decoder_);
    }
    std::string url(const std::string& name) { return fileURLOf(folder_ / name); }
    static std::string fileURLOf(const std::filesystem::path& path) {
        std::string out = "file://";
        for (char c : path.string()) out += c == ' ' ? std::string("%20") : std::string(1, c);
        return out;
    }
    std::optional<xcb_pixmap_t> rootPixmap(const char* property) {
        auto r = xcb_get_property_reply(
            probe_->c(),
            xcb_get_property(probe_->c(), 0, probe_->root(), probe_->atom(property), XCB_ATOM_PIXMAP, 0, 1),
            nullptr);
        std::optional<xcb_pixmap_t> out;
        if (r && xcb_get_property_value_length(r) == 4)
            out = *static_cast<xcb_pixmap_t*>(xcb_get_property_value(r));
        std::free(r);
        return out;
    }
    // One pixel of a drawable as 0xRRGGBB.
    std::optional<std::uint32_t> pixelOf(xcb_drawable_t drawable, int x, int y) {
        auto r = xcb_get_image_reply(
            probe_->c(),
            xcb_get_image(probe_->c(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, ~0u),
            nullptr);
        std::optional<std::uint32_t> out;
        if (r && xcb_get_image_data_length(r) >= 4) {
            std::uint32_t value = 0;
            std::memcpy(&value, xcb_get_image_data(r), 4);
            out = value & 0xFFFFFFu;
        }
        std::free(r);
        return out;
    }
    // The root background's pixel, and what the root window shows there.
    std::optional<std::uint32_t> pixel(int x, int y) {
        const auto pixmap = rootPixmap("_XROOTPMAP_ID");
        return pixmap ? pixelOf(*pixmap, x, y) : std::nullopt;
    }
    std::optional<std::uint32_t> shownPixel(int x, int y) { return pixelOf(probe_->root(), x, y); }
    bool pixmapExists(xcb_pixmap_t pixmap) {
        auto r = xcb_get_geometry_reply(probe_->c(), xcb_get_geometry(probe_->c(), pixmap), nullptr);
        const bool exists = r != nullptr;
        std::free(r);
        return exists;
    }
    std::size_t screenNamed(const std::string& name) {
        const auto monitors = x11_->windows().monitors().read();
        for (std::size_t i = 0; i < monitors.size(); ++i)
            if (monitors[i].name == name) return i;
        ADD_FAILURE() << "no monitor " << name;
        return 99;
    }

    ColourDecoder decoder_;
    std::filesystem::path folder_;
};

TEST_F(X11DesktopPictureTest, PaintsEachMonitorsPartOfTheRootBackgroundAndKeepsTheOthers) {
    ASSERT_NO_FATAL_FAILURE(splitIntoLeftAndRight());
    Workspace& ws = x11_->workspace();
    const std::size_t left = screenNamed("LEFT"), right = screenNamed("RIGHT");

    ASSERT_TRUE(ws.setDesktopImage(url("red picture.png"), left));
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(450, 500), 0xFF0000u);
    EXPECT_EQ(pixel(899, 999), 0xFF0000u);
    const auto first = rootPixmap("_XROOTPMAP_ID");
    ASSERT_TRUE(first);
    EXPECT_EQ(rootPixmap("ESETROOT_PMAP_ID"), first);

    ASSERT_TRUE(ws.setDesktopImage(url("blue.png"), right));
    EXPECT_EQ(pixel(450, 500), 0xFF0000u);  // the left monitor keeps its picture
    EXPECT_EQ(pixel(900, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(1599, 999), 0x0000FFu);
    // The root window shows it where no window covers it.
    EXPECT_EQ(shownPixel(1599, 999), 0x0000FFu);
    EXPECT_EQ(shownPixel(899, 999), 0xFF0000u);
    // Each picture was made for its monitor's size, and the replaced background was freed.
    ASSERT_EQ(decoder_.requests.size(), 2u);
    EXPECT_EQ(decoder_.requests[0], (Size{900, 1000}));
    EXPECT_EQ(decoder_.requests[1], (Size{700, 1000}));
    EXPECT_NE(rootPixmap("_XROOTPMAP_ID"), first);
    EXPECT_FALSE(pixmapExists(*first));

    // A file that is missing or cannot be read as a picture fails that screen, says why and
    // leaves the background as it was.
    const auto before = rootPixmap("_XROOTPMAP_ID");
    home_.clearLog();
    EXPECT_FALSE(ws.setDesktopImage(url("missing.png"), left));
    EXPECT_FALSE(ws.setDesktopImage(url("broken.png"), left));
    EXPECT_FALSE(ws.setDesktopImage(url("blue.png"), 7));
    EXPECT_FALSE(ws.setDesktopImage("https://example.invalid/picture.png", left));
    EXPECT_EQ(rootPixmap("_XROOTPMAP_ID"), before);
    EXPECT_EQ(pixel(450, 500), 0xFF0000u);
    const auto lines = home_.logLines();
    EXPECT_TRUE(contains(lines, "desktop picture: cannot read \u201c" + (folder_ / "missing.png").string() +
                                    "\u201d: No such file or directory"));
    EXPECT_TRUE(contains(lines, "broken.png\u201d: unsupported image format"));
    EXPECT_TRUE(contains(lines, "desktop picture: no screen 8"));
    EXPECT_TRUE(contains(lines, "desktop picture: not a local file"));
}

TEST(X11FileURLTest, NamesLocalPathsOnly) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"file:///home/me/a%20b%C3%A9.png", "/home/me/a b\u00e9.png"},
        {"file://localhost/tmp/x.jpg", "/tmp/x.jpg"},
        {"file:///tmp/plain.png", "/tmp/plain.png"},
        {"file://server/share/x.png", std::nullopt},
        {"https://example.invalid/x.png", std::nullopt},
        {"file:///tmp/nul%00.png", std::nullopt},
        {"file:///tmp/bad%2.png", std::nullopt},
        {"file:///tmp/end%", std::nullopt},
    };
    for (const auto& [url, path] : cases) EXPECT_EQ(X11Workspace::pathOfFileURL(url), path) << url;
}

}  // namespace
}  // namespace ordalux
