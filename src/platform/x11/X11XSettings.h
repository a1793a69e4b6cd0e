#pragma once

#include <xcb/xcb.h>

#include "platform/x11/X11Connection.h"
#include "platform/x11/XSettings.h"

namespace ordalux {

// The desktop's settings as its XSETTINGS manager (GNOME's, Xfce's, MATE's, Cinnamon's
// settings daemons, xsettingsd…) publishes them, followed as they change and as managers
// come and go. Without a manager, or with settings that cannot be read, the table is empty.
class X11XSettings {
  public:
    static constexpr const char* settingsProperty = "_XSETTINGS_SETTINGS";

    explicit X11XSettings(X11Connection& connection);
    ~X11XSettings();
    X11XSettings(const X11XSettings&) = delete;
    X11XSettings& operator=(const X11XSettings&) = delete;

    const XSettings::Table& table() const { return table_; }
    bool managerRuns() const { return owner_ != XCB_NONE; }
    // The desktop turned its animations off (Gtk/EnableAnimations is 0).
    bool reducesMotion() const;

  private:
    void onEvent(const xcb_generic_event_t& event);
    // Finds the manager again (a new one, or none) and reads its settings.
    void readOwner();
    void readSettings();

    X11Connection& x_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
    xcb_window_t owner_ = XCB_NONE;
    XSettings::Table table_;
    int handler_ = 0;
};

}  // namespace ordalux
