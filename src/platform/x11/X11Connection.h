#pragma once

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ordalux {

// The atoms the backend speaks in, interned once when the connection opens.
enum class X11Atom : std::uint8_t {
    UTF8_STRING,
    WM_STATE,
    WM_CHANGE_STATE,
    NET_SUPPORTED,
    NET_SUPPORTING_WM_CHECK,
    NET_CLIENT_LIST,
    NET_CLIENT_LIST_STACKING,
    NET_ACTIVE_WINDOW,
    NET_CURRENT_DESKTOP,
    NET_WORKAREA,
    NET_WM_PID,
    NET_WM_NAME,
    NET_WM_DESKTOP,
    NET_FRAME_EXTENTS,
    NET_WM_STATE,
    NET_WM_STATE_HIDDEN,
    NET_WM_STATE_FULLSCREEN,
    NET_WM_STATE_ABOVE,
    NET_WM_STATE_SKIP_TASKBAR,
    NET_WM_WINDOW_TYPE,
    NET_WM_WINDOW_TYPE_NORMAL,
    NET_WM_WINDOW_TYPE_DIALOG,
    NET_WM_WINDOW_TYPE_UTILITY,
    NET_WM_WINDOW_TYPE_DOCK,
    NET_WM_WINDOW_TYPE_DESKTOP,
    NET_WM_WINDOW_TYPE_TOOLBAR,
    NET_WM_WINDOW_TYPE_MENU,
    NET_WM_WINDOW_TYPE_SPLASH,
    NET_WM_WINDOW_OPACITY,
    NET_MOVERESIZE_WINDOW,
    NET_RESTACK_WINDOW,
    GTK_APPLICATION_ID,
    EDID,
    WM_PROTOCOLS,
    WM_DELETE_WINDOW,
    NET_CLOSE_WINDOW,
    NET_REQUEST_FRAME_EXTENTS,
    NET_WM_STRUT,
    NET_WM_STRUT_PARTIAL,
    count
};

// One property as the server holds it: its type, item size and raw bytes.
struct X11Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0;  // 8, 16 or 32
    std::vector<std::uint8_t> bytes;

    // The 32-bit items; empty unless the format is 32.
    std::vector<std::uint32_t> cardinals() const;
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// One connection to an X server: atoms, properties, the event queue and error reporting.
// X errors never end the program: replies that fail read as "gone", errors of requests
// sent without a reply are logged once per kind when the pump meets them.
class X11Connection {
  public:
    using Event = std::unique_ptr<xcb_generic_event_t, void (*)(void*)>;
    using EventHandler = std::function<void(const xcb_generic_event_t&)>;

    // Connects to `displayName` ("" for $DISPLAY); null with the reason in `error`.
    static std::unique_ptr<X11Connection> open(const std::string& displayName, std::string* error = nullptr);
    // Whether an X server with the screen answers at `displayName`: a bare connection that
    // asks nothing of the window manager and logs nothing.
    static bool serverAnswers(const std::string& displayName);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* xcb() const { return c_; }
    xcb_window_t root() const { return root_; }
    const xcb_screen_t& screen() const { return *screen_; }
    // The screen's number, as selection names per screen carry it ("WM_S0").
    int screenNumber() const { return screenNumber_; }
    int fd() const { return xcb_get_file_descriptor(c_); }
    bool broken() const { return xcb_connection_has_error(c_) != 0; }
    xcb_atom_t atom(X11Atom a) const { return atoms_[static_cast<std::size_t>(a)]; }
    // An atom by name, interned on first use.
    xcb_atom_t atom(const std::string& name);
    std::string atomName(xcb_atom_t atom);

    // ----- Properties -----
    using PropertyCookie = xcb_get_property_cookie_t;
    PropertyCookie requestProperty(xcb_window_t window, xcb_atom_t property, std::uint32_t maxItems = 1024);
    // The reply: nothing when the property is missing; `gone` set when the window is.
    std::optional<X11Property> takeProperty(PropertyCookie cookie, bool* gone = nullptr);
    std::optional<X11Property> property(xcb_window_t window, xcb_atom_t property,
                                        std::uint32_t maxItems = 1024) {
        return takeProperty(requestProperty(window, property, maxItems));
    }
    // One CARDINAL/WINDOW/ATOM list of format 32 (nothing when missing or of another shape;
    // the shape problem is logged once under `what`).
    std::optional<std::vector<std::uint32_t>> cardinals(const std::optional<X11Property>& p, const char* what,
                                                        xcb_window_t window);

    // ----- Selections -----
    xcb_window_t selectionOwner(xcb_atom_t selection);
    // Has XFIXES report every change of the selection's owner (a new owner, its window
    // destroyed, its client gone) as an event of selectionNotifyType(); false without XFIXES.
    bool watchSelectionOwner(xcb_atom_t selection);
    // The event type of XFIXES's selection notifications; 0 without XFIXES.
    std::uint8_t selectionNotifyType();

    // ----- What the window manager supports -----
    // Reads _NET_SUPPORTED and the supporting window again (after a window manager change).
    void refreshWindowManager();
    bool wmSupports(X11Atom hint) const { return supported_.count(atom(hint)) != 0; }
    bool hasEwmhWindowManager() const { return ewmh_; }
    const std::string& windowManagerName() const { return wmName_; }

    // ----- Events -----
    // Handlers see every event the pump dispatches, in arrival order, on the main loop.
    int addEventHandler(EventHandler handler);
    void removeEventHandler(int id);
    // Events dispatched in one turn of the main loop at most: another client flooding the server
    // with changes must not keep the loop from the bus, timers and the toolkit's own events.
    static constexpr std::size_t dispatchBatch = 256;
    // Dispatches the events read so far and then those waiting on the socket, in order, at most
    // `limit` of them. True when it stopped with events left: the caller dispatches again soon
    // (the socket does not tell of events xcb has already read). Once nothing is left, the
    // caught-up handlers run.
    bool dispatchPending(std::size_t limit = dispatchBatch);
    // Handlers run each time a dispatch has handled every pending event: work that a run of
    // events asks for once (a property read again) waits for it.
    int addCaughtUpHandler(std::function<void()> handler);
    void removeCaughtUpHandler(int id);
    // Runs `take` from a dispatch once the reply to request `sequence` (sent and flushed here)
    // has been read: with the reply, or null when the request failed or the connection broke;
    // both are freed after. Waiting for a reply instead reads every event the server holds for
    // this program first, and another client can make those a flood.
    using ReplyTaker = std::function<void(void* reply, xcb_generic_error_t* error)>;
    void takeReplyLater(unsigned int sequence, ReplyTaker take);
    // Reads events until `match` accepts one or `timeout` passes. Events read here are kept
    // for the next dispatch, so a wait never steals another handler's events.
    bool waitForEvent(const std::function<bool(const xcb_generic_event_t&)>& match,
                      std::chrono::microseconds timeout);
    // Called for every event as soon as it is read, before it waits for its dispatch (the
    // window cache forgets what the event changed).
    std::function<void(const xcb_generic_event_t&)> onEventRead;
    // Called when events were queued outside dispatchPending (the pump posts a dispatch).
    std::function<void()> onEventsQueued;
    // Moves events xcb queued while waiting for replies into the queue, and tells the pump.
    void collectQueued();

    // Reads what the socket holds without waiting, and answers how many events have been
    // read so far: a number that moved means the server told of some change.
    std::uint64_t pollSocket();
    std::uint64_t eventsRead() const { return eventsRead_; }

    // Selects the event mask this program wants on a window of another program (once).
    void watchWindow(xcb_window_t window);
    void forgetWindow(xcb_window_t window) { watched_.erase(window); }

    void flush() { xcb_flush(c_); }
    // A round trip: every request sent before has been handled when it returns.
    void sync();
    // A request to the window manager about `window`: a 32-bit client message of `type` sent
    // to the root window, as window managers expect them.
    void sendToRoot(xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5>& data = {});
    // A round trip through the window manager: true once it has handled every request this
    // program sent before, including the changes it made in answer, whose events have then
    // been read. It asks for the frame extents of a window of this program's own that is
    // never mapped, which the window manager answers in turn with its other work. False
    // (at once, from then on) where the window manager does not answer such a request.
    bool syncWithWindowManager(std::chrono::milliseconds timeout);

    // ----- Diagnostics -----
    // Logs the message the first time `key` is seen on this connection. At most
    // `maxLoggedOnceKeys` keys are remembered: past them nothing new is logged (said once).
    void logOnce(const std::string& key, const std::string& message);
    static constexpr std::size_t maxLoggedOnceKeys = 1024;
    std::size_t loggedOnceKeys() const { return logged_.size(); }
    // Logs an X error the first time its kind is seen.
    void reportError(const xcb_generic_error_t& error, const char* during);

    std::uint8_t randrFirstEvent() const { return randrFirstEvent_; }
    bool hasRandr() const { return randrFirstEvent_ != 0; }
    bool hasRes() const { return hasRes_; }

  private:
    X11Connection(xcb_connection_t* c, int screenNumber);
    void dispatch(const xcb_generic_event_t& event);
    void keep(xcb_generic_event_t* event);
    void takeArrivedReplies();
    // Tells the pump when there is something for a dispatch to do (`read`: events were just
    // read outside one); a reply awaited may have been read with them.
    void tellQueued(bool read);

    xcb_connection_t* c_;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = 0;
    std::vector<xcb_atom_t> atoms_;
    std::map<std::string, xcb_atom_t> extraAtoms_;
    std::set<xcb_atom_t> supported_;
    bool ewmh_ = false;
    std::string wmName_;
    std::uint8_t randrFirstEvent_ = 0;
    bool hasRes_ = false;
    int screenNumber_ = 0;
    std::optional<std::uint8_t> xfixesFirstEvent_;
    std::deque<Event> queued_;
    std::uint64_t eventsRead_ = 0;
    std::map<int, EventHandler> handlers_;
    std::map<int, std::function<void()>> caughtUpHandlers_;
    std::deque<std::pair<unsigned int, ReplyTaker>> awaited_;
    int nextHandler_ = 1;
    bool dispatching_ = false;
    std::set<xcb_window_t> watched_;
    std::set<std::string> logged_;
    bool toldLoggedOnceFull_ = false;
    xcb_window_t barrier_ = XCB_NONE;
    bool barrierAnswers_ = true;
};

}  // namespace ordalux
