#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

#include "platform/x11/X11Connection.h"
#include "platform/x11/XSettings.h"

namespace ordalux {

// The desktop's settings as its XSETTINGS manager (GNOME's, Xfce's, MATE's, Cinnamon's
// settings daemons, xsettingsd…) publishes them, followed as they change and as managers
// come and go. Without a manager, or with settings that cannot be read, the table is empty.
// A change only marks the table stale; it is read once the pending events are handled, so a
// client rewriting it without pause costs a read now and then, not one per change.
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
    // How often the table was read from the server.
    std::uint64_t reads() const { return reads_; }

  private:
    void onEvent(const xcb_generic_event_t& event);
    // Once the pending events are handled: finds the manager again when it may have changed,
    // and asks for the settings when they changed. Their reply is taken when it comes, not
    // waited for: waiting would read every event the server holds for this program first.
    void readStale();
    // Finds the manager (a new one, or none); its settings are then stale.
    void readOwner();
    xcb_get_property_cookie_t requestSettings();
    void takeSettings(const xcb_get_property_reply_t* reply);

    X11Connection& x_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
    xcb_window_t owner_ = XCB_NONE;
    XSettings::Table table_;
    bool ownerStale_ = false;
    bool settingsStale_ = false;
    bool reading_ = false;
    std::uint64_t reads_ = 0;
    int handler_ = 0;
    int caughtUpHandler_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ordalux
