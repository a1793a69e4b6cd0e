#include "platform/x11/X11RootBackground.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/base/AppLog.h"

namespace ordalux {

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

void logFailure(const std::string& path, const std::string& why) {
    AppLog::shared().log("desktop picture: could not set \u201c" + path + "\u201d: " + why);
}

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    auto r = reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<xcb_pixmap_t> pixmapProperty(xcb_connection_t* c, xcb_window_t root, xcb_atom_t property) {
    auto r = reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, property, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) return std::nullopt;
    xcb_pixmap_t pixmap = 0;
    std::memcpy(&pixmap, xcb_get_property_value(r.get()), 4);
    if (pixmap == XCB_NONE) return std::nullopt;
    return pixmap;
}

const xcb_visualtype_t* visualOf(const xcb_screen_t& screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen.root_visual) return v.data;
    }
    return nullptr;
}

int bitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) return f.data->bits_per_pixel;
    return 0;
}

// Channel bits of an 8-bit value into the place a mask gives.
std::uint32_t place(std::uint32_t value8, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1u) ++bits;
    const std::uint32_t scaled = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return (scaled << shift) & mask;
}

}  // namespace

std::uint32_t X11RootBackground::pixelValue(std::uint32_t argb, std::uint32_t redMask,
                                            std::uint32_t greenMask, std::uint32_t blueMask) {
    return place((argb >> 16) & 0xFF, redMask) | place((argb >> 8) & 0xFF, greenMask) |
           place(argb & 0xFF, blueMask);
}

bool X11RootBackground::set(const std::string& path, const PictureScreen& screen) {
    const int width = static_cast<int>(screen.rootFrame.width());
    const int height = static_cast<int>(screen.rootFrame.height());
    if (width <= 0 || height <= 0) {
        logFailure(path, "the screen has no size");
        return false;
    }
    if (!decoder_) {
        logFailure(path, "no picture reader");
        return false;
    }
    std::string error;
    const std::optional<PicturePixels> picture = decoder_->decodeToFill(path, width, height, &error);
    if (!picture || picture->width != width || picture->height != height ||
        picture->argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        logFailure(path, error.empty() ? "the picture cannot be read" : error);
        return false;
    }

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName_.empty() ? nullptr : displayName_.c_str(), &screenNumber);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) {
        logFailure(path, "no connection to the X server");
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    auto roots = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && roots.rem; ++i) xcb_screen_next(&roots);
    if (!roots.rem) {
        logFailure(path, "no such X screen");
        return false;
    }
    const xcb_screen_t& root = *roots.data;
    const xcb_visualtype_t* visual = visualOf(root);
    const int bpp = bitsPerPixel(setup, root.root_depth);
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || (bpp != 32 && bpp != 16)) {
        logFailure(path, "the root window's visual is not a true-colour one this program can paint");
        return false;
    }

    const xcb_atom_t rootPixmapAtom = intern(c, "_XROOTPMAP_ID");
    const xcb_atom_t setrootAtom = intern(c, "ESETROOT_PMAP_ID");
    const std::optional<xcb_pixmap_t> previous = pixmapProperty(c, root.root, rootPixmapAtom);
    const std::optional<xcb_pixmap_t> previousSetroot = pixmapProperty(c, root.root, setrootAtom);

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, root.root_depth, pixmap, root.root, root.width_in_pixels, root.height_in_pixels);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t black = root.black_pixel;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES,
                  std::array<std::uint32_t, 2>{black, 0}.data());

    // The other monitors keep their pictures: start from the current background when it covers
    // the whole root window, else from black.
    bool copied = false;
    if (previous) {
        auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, *previous), nullptr));
        if (geometry && geometry->depth == root.root_depth && geometry->width == root.width_in_pixels &&
            geometry->height == root.height_in_pixels) {
            xcb_copy_area(c, *previous, pixmap, gc, 0, 0, 0, 0, root.width_in_pixels, root.height_in_pixels);
            copied = true;
        }
    }
    if (!copied) {
        const xcb_rectangle_t all{0, 0, root.width_in_pixels, root.height_in_pixels};
        xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
    }

    // The picture, in as many rows at a time as one request carries.
    const int bytesPerPixel = bpp / 8;
    const bool msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const std::size_t maxRequest = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
    const int rowsPerRequest = static_cast<int>(std::max<std::size_t>(1, (maxRequest - 64) / rowBytes));
    std::vector<std::uint8_t> chunk;
    for (int top = 0; top < height; top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height - top);
        chunk.assign(rowBytes * static_cast<std::size_t>(rows), 0);
        std::uint8_t* out = chunk.data();
        for (int y = top; y < top + rows; ++y) {
            const std::uint32_t* in =
                picture->argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t value =
                    pixelValue(in[x], visual->red_mask, visual->green_mask, visual->blue_mask);
                for (int b = 0; b < bytesPerPixel; ++b) {
                    const int shift = 8 * (msbFirst ? bytesPerPixel - 1 - b : b);
                    *out++ = static_cast<std::uint8_t>(value >> shift);
                }
            }
        }
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(screen.rootFrame.minX()),
                      static_cast<std::int16_t>(screen.rootFrame.minY() + top), 0, root.root_depth,
                      static_cast<std::uint32_t>(chunk.size()), chunk.data());
    }
    xcb_free_gc(c, gc);

    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root.root, rootPixmapAtom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root.root, setrootAtom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_window_attributes(c, root.root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(c, 0, root.root, 0, 0, 0, 0);
    // A background left by a setter that closed its connection this way lives in a client of
    // its own, which nothing else frees.
    if (previous && previousSetroot && *previous == *previousSetroot) xcb_kill_client(c, *previous);
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // The round trip makes sure every request above was handled before the connection closes.
    auto done = reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!done || xcb_connection_has_error(c)) {
        logFailure(path, "the X server went away");
        return false;
    }
    return true;
}

}  // namespace ordalux
