#pragma once

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>

#include <xcb/xcb.h>

namespace ordalux::x11test {

// Takes a test's client message of `type` once Qt reaches it: Qt has handled every event the
// server sent the program before it.
class CaughtUp final : public QAbstractNativeEventFilter {
  public:
    explicit CaughtUp(xcb_atom_t type) : type_(type) { qApp->installNativeEventFilter(this); }
    ~CaughtUp() override { qApp->removeNativeEventFilter(this); }
    CaughtUp(const CaughtUp&) = delete;
    CaughtUp& operator=(const CaughtUp&) = delete;
    bool reached = false;

    bool nativeEventFilter(const QByteArray& kind, void* message, qintptr*) override {
        if (kind != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE ||
            reinterpret_cast<const xcb_client_message_event_t*>(event)->type != type_)
            return false;
        reached = true;
        return true;
    }

  private:
    xcb_atom_t type_;
};

}  // namespace ordalux::x11test
