#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/Accessibility.h"
#include "platform/ProcessID.h"

namespace ordalux {

class SimWorld;

// One tile of the simulated Dock, with how its menus and its Options entries behave.
struct SimDockTile {
    // "AXTitle": normally the application's name; another kind of value, or none at all,
    // models a tile whose title does not read as text.
    std::optional<AXValue> title;
    // The application whose binding the Options entries set.
    std::optional<std::string> bundleID;
    std::size_t list = 0;  // which of the Dock's lists holds it

    bool menuOpens = true;
    Duration menuDelay = seconds(0.2);
    // The tile menu's entries; "Options" opens the submenu. A title that is not text is kept
    // as is.
    std::vector<AXValue> menuItems{AXValue("Options"), AXValue("Show All Windows"), AXValue("Hide"),
                                   AXValue("Quit")};
    bool optionsOpens = true;
    Duration optionsDelay = seconds(0.2);
    // Entries of the Options submenu that this tile's menu lacks.
    std::vector<std::string> optionsLeftOut;

    // What a Desktop entry writes: the application's binding, after `bindingDelay`, unless
    // the Dock records nothing.
    bool recordsBinding = true;
    Duration bindingDelay = seconds(0.2);
    // "None" removes the binding, unless the Dock keeps it.
    bool keepsBindingOnNone = false;
    // Other applications' bindings that a Desktop entry also writes (key → Space UUID), or
    // drops (key → nothing), each time it is pressed.
    std::map<std::string, std::optional<std::string>> alsoWrites;
};

// The Dock as an application with an Accessibility tree: lists of tiles; a tile's menu
// that opens some time after it is asked for; the "Options" submenu with "This Desktop" on a
// single display or "Desktop on Display N" for each display otherwise, and "None". Pressing a
// Desktop entry binds the tile's application, in the Spaces preferences' "app-bindings", to
// the Space that the display the Dock numbers N shows at the moment of the press; the Dock's
// numbering need not follow the screen order. Escape closes an open menu.
class SimDock {
  public:
    static constexpr const char* bundleID = "com.apple.dock";

    explicit SimDock(SimWorld& world) : world_(world) {}
    SimDock(const SimDock&) = delete;
    SimDock& operator=(const SimDock&) = delete;

    // Starts the Dock process (started `ageSeconds` ago); its process ID.
    Pid start(double ageSeconds = 3600);
    // The running Dock's process ID.
    std::optional<Pid> pid() const;

    // Adds a tile titled with the application's name.
    SimDockTile& tile(std::string title, std::string bundleID);
    // Adds a tile as given.
    SimDockTile& addTile(SimDockTile tile);
    std::vector<SimDockTile>& tiles() { return tiles_; }
    SimDockTile* findTile(std::string_view title);

    // The display identifiers (a display UUID, or "Main") the Dock numbers 1, 2, …; when
    // empty, the order of the Spaces model's displays.
    std::vector<std::string> numbering;

    // Whether any Dock menu is open now.
    bool menuOpen() const;
    // Escape pressed: closes the open menus; false when none was open (the key went to the
    // application in front).
    bool escape();

    // Accessibility on the Dock's elements: answers for its application element's children
    // and for every element inside it; nothing for any other element.
    std::optional<AXCopyResult> copyAttributeValue(AXElement element, std::string_view attribute);
    std::optional<AXError> performAction(AXElement element, std::string_view action);

  private:
    enum class Kind : std::uint8_t { list, tile, menu, menuItem, submenu, submenuItem };
    struct Node {
        Kind kind = Kind::list;
        std::size_t index = 0;  // list, or tile
        std::size_t item = 0;   // item within a menu
    };

    AXElement element(Kind kind, std::size_t index, std::size_t item = 0) const;
    std::optional<Node> node(AXElement element) const;
    std::vector<std::string> submenuItems(const SimDockTile& tile) const;
    std::string tileName(std::size_t tile) const;
    void closeMenus();
    void press(std::size_t tile, const std::string& item);
    void writeBindings(std::map<std::string, std::optional<std::string>> changes);

    SimWorld& world_;
    std::vector<SimDockTile> tiles_;
    std::optional<std::size_t> openTile_;  // whose menu is open
    bool submenuOpen_ = false;
    std::uint64_t menuGeneration_ = 0;  // a menu asked for before a newer request never opens
};

}  // namespace ordalux
