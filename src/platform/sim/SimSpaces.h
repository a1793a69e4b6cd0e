#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/async/MainLoop.h"
#include "core/base/Geometry.h"
#include "core/spaces/PropertyList.h"
#include "platform/sim/SimSpacesData.h"

namespace ordalux {

class SimWorld;
struct SimDisplay;

// The Spaces (Desktops) of every display, each display showing one of them. The window
// server's Spaces list and the Spaces preferences are made from this model, and the
// system's shortcuts for moving one Space left or right act on it.
class SimSpaces {
  public:
    explicit SimSpaces(SimWorld& world) : world_(world) {}
    SimSpaces(const SimSpaces&) = delete;
    SimSpaces& operator=(const SimSpaces&) = delete;

    // Sets the Spaces of the display with this identifier (a display UUID, or "Main" for the
    // display at the origin), replacing what it had; new identifiers go last.
    void setDisplay(SimDisplaySpaces display);
    // Forgets every display's Spaces.
    void clear();
    const std::vector<SimDisplaySpaces>& displays() const { return displays_; }

    // The Space the display shows, if any (timed changes due by now included).
    const SimSpace* current(const std::string& identifier) const;
    // 1-based position of the Space the display shows; nothing when it shows none.
    std::optional<std::size_t> currentIndex(const std::string& identifier) const;
    // Makes the display show its Space at this 1-based position (the user switched).
    void show(const std::string& identifier, std::size_t index);

    // The shortcut for moving one Space left (-1) or right (+1) on the display under the
    // point: after `switchLatency`, unless the system swallows it; never past either end.
    void stepDisplayAt(Point point, int direction);
    Duration switchLatency = seconds(0.3);
    bool swallowsShortcuts = false;

    // The simulated display that shows the Spaces of this identifier.
    const SimDisplay* displayFor(const std::string& identifier) const;
    // The identifier whose Spaces the display shows, if any.
    std::optional<std::string> identifierOf(const SimDisplay& display) const;

    // The window server's answer, and the preferences' "SpacesDisplayConfiguration".
    PropertyList monitors() const { return SimSpacesData::monitors(displays_); }
    PropertyList configuration() const { return SimSpacesData::configuration(displays_); }

  private:
    SimDisplaySpaces* find(const std::string& identifier);
    const SimDisplaySpaces* find(const std::string& identifier) const;
    // Writes the configuration where the system keeps it, as the Dock does after a change.
    void published();

    SimWorld& world_;
    std::vector<SimDisplaySpaces> displays_;
};

}  // namespace ordalux
