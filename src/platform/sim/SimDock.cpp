#include "platform/sim/SimDock.h"

#include <algorithm>
#include <chrono>

#include "core/base/Text.h"
#include "platform/sim/SimWorld.h"

namespace ordalux {

namespace {

constexpr std::uint64_t elementBase = std::uint64_t{1} << 41;
constexpr const char* spacesDomain = "com.apple.spaces";
constexpr const char* bindingsKey = "app-bindings";
constexpr const char* displayItemPrefix = "Desktop on Display ";

AXCopyResult elements(const std::vector<AXElement>& list) {
    AXValue::List values;
    for (AXElement e : list) values.emplace_back(e);
    return AXCopyResult::ok(AXValue(std::move(values)));
}

}  // namespace

Pid SimDock::start(double ageSeconds) {
    const Date started =
        world_.loop().wallNow() - std::chrono::duration_cast<Date::duration>(seconds(ageSeconds));
    return world_.app(bundleID, "Dock").accessory().launchedAt(started).pid();
}

std::optional<Pid> SimDock::pid() const {
    SimApp* app = world_.findApplication(std::string_view(bundleID));
    if (!app) return std::nullopt;
    return app->pid;
}

SimDockTile& SimDock::tile(std::string title, std::string bundle) {
    SimDockTile t;
    t.title = AXValue(std::move(title));
    t.bundleID = std::move(bundle);
    return addTile(std::move(t));
}

SimDockTile& SimDock::addTile(SimDockTile tile) {
    tiles_.push_back(std::move(tile));
    return tiles_.back();
}

SimDockTile* SimDock::findTile(std::string_view title) {
    for (auto& t : tiles_)
        if (t.title && t.title->string() && *t.title->string() == title) return &t;
    return nullptr;
}

AXElement SimDock::element(Kind kind, std::size_t index, std::size_t item) const {
    return AXElement{elementBase | ((static_cast<std::uint64_t>(kind) + 1) << 32) |
                     (std::uint64_t{index} << 16) | std::uint64_t{item}};
}

std::optional<SimDock::Node> SimDock::node(AXElement e) const {
    if ((e.raw & ~(elementBase - 1)) != elementBase) return std::nullopt;
    const std::uint64_t kind = (e.raw >> 32) & 0xFF;
    if (kind == 0 || kind > static_cast<std::uint64_t>(Kind::submenuItem) + 1) return std::nullopt;
    return Node{static_cast<Kind>(kind - 1), static_cast<std::size_t>((e.raw >> 16) & 0xFFFF),
                static_cast<std::size_t>(e.raw & 0xFFFF)};
}

std::string SimDock::tileName(std::size_t tile) const {
    const auto& title = tiles_.at(tile).title;
    return title && title->string() ? *title->string() : "?";
}

std::vector<std::string> SimDock::submenuItems(const SimDockTile& tile) const {
    std::vector<std::string> items{"Keep in Dock", "Open at Login", "Show in Finder", "All Desktops"};
    const std::size_t count = world_.spaces().displays().size();
    if (count <= 1) {
        items.emplace_back("This Desktop");
    } else {
        for (std::size_t n = 1; n <= count; ++n) items.push_back(displayItemPrefix + std::to_string(n));
    }
    items.emplace_back("None");
    std::erase_if(items, [&](const std::string& i) {
        return std::find(tile.optionsLeftOut.begin(), tile.optionsLeftOut.end(), i) !=
               tile.optionsLeftOut.end();
    });
    return items;
}

std::optional<AXCopyResult> SimDock::copyAttributeValue(AXElement e, std::string_view attribute) {
    const std::optional<Pid> dock = pid();
    if (dock && e == world_.applicationElement(*dock)) {
        if (attribute != "AXChildren") return std::nullopt;
        std::size_t lists = 1;
        for (const auto& t : tiles_) lists = std::max(lists, t.list + 1);
        std::vector<AXElement> children;
        for (std::size_t i = 0; i < lists; ++i) children.push_back(element(Kind::list, i));
        return elements(children);
    }
    const std::optional<Node> n = node(e);
    if (!n) return std::nullopt;
    const auto invalid = AXCopyResult::failed(AXError::invalidUIElement);
    if (!dock) return invalid;
    const bool isRole = attribute == AXAttribute::role;
    const bool isTitle = attribute == AXAttribute::title;
    const bool isChildren = attribute == "AXChildren";
    if (n->kind != Kind::list && n->index >= tiles_.size()) return invalid;
    const bool menuShown = openTile_ == n->index;

    switch (n->kind) {
        case Kind::list: {
            if (isRole) return AXCopyResult::ok(AXValue("AXList"));
            if (!isChildren) break;
            std::vector<AXElement> children;
            for (std::size_t i = 0; i < tiles_.size(); ++i)
                if (tiles_[i].list == n->index) children.push_back(element(Kind::tile, i));
            return elements(children);
        }
        case Kind::tile:
            if (isRole) return AXCopyResult::ok(AXValue("AXDockItem"));
            if (isTitle) {
                if (!tiles_[n->index].title) return AXCopyResult::failed(AXError::noValue);
                return AXCopyResult::ok(*tiles_[n->index].title);
            }
            if (isChildren)
                return elements(menuShown ? std::vector{element(Kind::menu, n->index)}
                                          : std::vector<AXElement>{});
            break;
        case Kind::menu: {
            if (!menuShown) return invalid;
            if (isRole) return AXCopyResult::ok(AXValue("AXMenu"));
            if (!isChildren) break;
            std::vector<AXElement> children;
            for (std::size_t i = 0; i < tiles_[n->index].menuItems.size(); ++i)
                children.push_back(element(Kind::menuItem, n->index, i));
            return elements(children);
        }
        case Kind::menuItem: {
            const auto& items = tiles_[n->index].menuItems;
            if (!menuShown || n->item >= items.size()) return invalid;
            if (isRole) return AXCopyResult::ok(AXValue("AXMenuItem"));
            if (isTitle) return AXCopyResult::ok(items[n->item]);
            if (!isChildren) break;
            const bool isOptions = items[n->item].string() && *items[n->item].string() == "Options";
            return elements(isOptions && submenuOpen_ ? std::vector{element(Kind::submenu, n->index)}
                                                      : std::vector<AXElement>{});
        }
        case Kind::submenu: {
            if (!menuShown || !submenuOpen_) return invalid;
            if (isRole) return AXCopyResult::ok(AXValue("AXMenu"));
            if (!isChildren) break;
            std::vector<AXElement> children;
            const std::size_t count = submenuItems(tiles_[n->index]).size();
            for (std::size_t i = 0; i < count; ++i)
                children.push_back(element(Kind::submenuItem, n->index, i));
            return elements(children);
        }
        case Kind::submenuItem: {
            const auto items = submenuItems(tiles_[n->index]);
            if (!menuShown || !submenuOpen_ || n->item >= items.size()) return invalid;
            if (isRole) return AXCopyResult::ok(AXValue("AXMenuItem"));
            if (isTitle) return AXCopyResult::ok(AXValue(items[n->item]));
            if (isChildren) return elements({});
            break;
        }
    }
    return AXCopyResult::failed(AXError::attributeUnsupported);
}

std::optional<AXError> SimDock::performAction(AXElement e, std::string_view action) {
    const std::optional<Node> n = node(e);
    if (!n) return std::nullopt;
    if (!pid() || (n->kind != Kind::list && n->index >= tiles_.size())) return AXError::invalidUIElement;
    const bool menuShown = openTile_ == n->index;
    const std::size_t tile = n->index;

    switch (n->kind) {
        case Kind::tile:
            if (action == "AXShowMenu") {
                closeMenus();
                world_.noteDesktopEvent("show menu " + tileName(tile));
                const std::uint64_t generation = ++menuGeneration_;
                if (tiles_[tile].menuOpens) {
                    world_.afterDelay(tiles_[tile].menuDelay, [this, tile, generation](SimWorld&) {
                        if (generation != menuGeneration_ || tile >= tiles_.size()) return;
                        openTile_ = tile;
                        submenuOpen_ = false;
                    });
                }
                return AXError::success;
            }
            if (action == AXAction::press) {
                world_.noteDesktopEvent("press " + tileName(tile));
                return AXError::success;
            }
            return AXError::actionUnsupported;
        case Kind::menuItem: {
            const auto& items = tiles_[tile].menuItems;
            if (!menuShown || n->item >= items.size()) return AXError::invalidUIElement;
            if (action != AXAction::press) return AXError::actionUnsupported;
            const std::string title = items[n->item].string() ? *items[n->item].string() : "?";
            world_.noteDesktopEvent("press " + tileName(tile) + " > " + title);
            if (title != "Options") {
                closeMenus();
                return AXError::success;
            }
            const std::uint64_t generation = ++menuGeneration_;
            if (tiles_[tile].optionsOpens) {
                world_.afterDelay(tiles_[tile].optionsDelay, [this, tile, generation](SimWorld&) {
                    if (generation == menuGeneration_ && openTile_ == tile) submenuOpen_ = true;
                });
            }
            return AXError::success;
        }
        case Kind::submenuItem: {
            const auto items = submenuItems(tiles_[tile]);
            if (!menuShown || !submenuOpen_ || n->item >= items.size()) return AXError::invalidUIElement;
            if (action != AXAction::press) return AXError::actionUnsupported;
            world_.noteDesktopEvent("press " + tileName(tile) + " > Options > " + items[n->item]);
            closeMenus();
            press(tile, items[n->item]);
            return AXError::success;
        }
        case Kind::list:
        case Kind::menu:
        case Kind::submenu:
            break;
    }
    return AXError::actionUnsupported;
}

bool SimDock::menuOpen() const {
    world_.applyDue();
    return openTile_.has_value();
}

void SimDock::closeMenus() {
    openTile_.reset();
    submenuOpen_ = false;
    ++menuGeneration_;
}

bool SimDock::escape() {
    if (!openTile_) {
        world_.noteDesktopEvent("Escape went to the application in front");
        return false;
    }
    world_.noteDesktopEvent("Escape closed the Dock menu of " + tileName(*openTile_));
    closeMenus();
    return true;
}

void SimDock::press(std::size_t tileIndex, const std::string& item) {
    const SimDockTile& tile = tiles_[tileIndex];
    if (!tile.bundleID) return;
    const std::string key = Text::lowercased(*tile.bundleID);
    if (item == "None") {
        if (!tile.keepsBindingOnNone) {
            world_.afterDelay(tile.bindingDelay, [this, key](SimWorld&) {
                writeBindings({{key, std::nullopt}});
            });
        }
        return;
    }
    std::optional<std::string> space;
    std::vector<std::string> order = numbering;
    if (order.empty()) {
        for (const auto& d : world_.spaces().displays())
            if (d.displayIdentifier) order.push_back(*d.displayIdentifier);
    }
    if (item == "This Desktop") {
        if (!order.empty()) {
            if (const SimSpace* s = world_.spaces().current(order.front())) space = s->uuid;
        }
    } else if (item == "All Desktops") {
        space = "AllSpaces";
    } else if (item.starts_with(displayItemPrefix)) {
        const std::size_t number = std::stoul(item.substr(std::string_view(displayItemPrefix).size()));
        if (number >= 1 && number <= order.size()) {
            if (const SimSpace* s = world_.spaces().current(order[number - 1])) space = s->uuid;
        }
    }
    if (!space || !tile.recordsBinding) return;
    auto changes = tile.alsoWrites;
    changes[key] = *space;
    world_.afterDelay(tile.bindingDelay, [this, changes](SimWorld&) { writeBindings(changes); });
}

void SimDock::writeBindings(std::map<std::string, std::optional<std::string>> changes) {
    SimPreferenceDomains& prefs = world_.preferences();
    std::vector<PropertyList::Dictionary::Entry> entries;
    if (auto stored = prefs.stored(spacesDomain, bindingsKey); stored && stored->dictionary())
        entries = stored->dictionary()->entries();
    for (const auto& [key, value] : changes) {
        const std::size_t removed = std::erase_if(
            entries, [&](const auto& entry) { return entry.first.text() && *entry.first.text() == key; });
        if (value) {
            entries.emplace_back(key, *value);
            world_.noteDesktopEvent("Dock bound " + key + " to " + *value);
        } else if (removed > 0) {
            world_.noteDesktopEvent("Dock unbound " + key);
        }
    }
    prefs.store(spacesDomain, bindingsKey, PropertyList::Dictionary::withEntries(entries));
}

}  // namespace ordalux
