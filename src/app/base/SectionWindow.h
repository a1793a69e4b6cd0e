#pragma once

#include <optional>
#include <string>

namespace ordalux {

// A window the controller opens on request (Settings, Layouts); built by a later part of the
// program, handed in as a factory and made on first use.
class SectionWindow {
  public:
    virtual ~SectionWindow() = default;
    // Shows the window, on the given section when one is named.
    virtual void show(const std::optional<std::string>& section) = 0;
    // Puts the window away (kept for the next show).
    virtual void orderOut() {}
    virtual bool isVisible() const { return false; }
    virtual bool isMiniaturized() const { return false; }
    // Brings the window to the front even while another application is active.
    virtual void orderFrontRegardless() {}
};

// The editor the Settings and Layouts windows share; the controller builds it on first use and
// asks it to reload after it added a scene.
class EditorHook {
  public:
    virtual ~EditorHook() = default;
    virtual void refresh() = 0;
};

}  // namespace ordalux
