#include "engine/spaces/DockMenuDriver.h"

#include "core/base/Text.h"

namespace ordalux::DockMenuDriver {

namespace {

constexpr std::string_view children = "AXChildren";
constexpr std::string_view showMenu = "AXShowMenu";

std::optional<AXElement> dockElement(Platform& p) {
    for (const RunningApplication& app : p.workspace.runningApplications()) {
        if (app.bundleIdentifier == dockBundleID) return p.accessibility.createApplication(app.pid);
    }
    return std::nullopt;
}

std::vector<AXElement> childrenOf(Platform& p, AXElement element) {
    std::vector<AXElement> out;
    AXCopyResult answer = p.accessibility.copyAttributeValue(element, children);
    if (answer.error != AXError::success || !answer.value || !answer.value->list()) return out;
    for (const AXValue& v : *answer.value->list())
        if (const AXElement* e = v.element()) out.push_back(*e);
    return out;
}

std::optional<std::string> textAttribute(Platform& p, AXElement element, std::string_view attribute) {
    AXCopyResult answer = p.accessibility.copyAttributeValue(element, attribute);
    if (answer.error != AXError::success || !answer.value || !answer.value->string()) return std::nullopt;
    return *answer.value->string();
}

bool hasRole(Platform& p, AXElement element, std::string_view role) {
    return textAttribute(p, element, AXAttribute::role) == std::string(role);
}

std::vector<AXElement> tiles(Platform& p, AXElement dock) {
    std::vector<AXElement> out;
    for (AXElement list : childrenOf(p, dock)) {
        if (!hasRole(p, list, "AXList")) continue;
        for (AXElement tile : childrenOf(p, list)) out.push_back(tile);
    }
    return out;
}

std::vector<AXElement> items(Platform& p, AXElement menu) {
    std::vector<AXElement> out;
    for (AXElement child : childrenOf(p, menu))
        if (hasRole(p, child, "AXMenuItem")) out.push_back(child);
    return out;
}

// The first item titled `title`, or the titles of every item that reads as text.
std::optional<AXElement> findItem(Platform& p, const std::vector<AXElement>& menuItems,
                                  const std::string& title, std::vector<std::string>& shown) {
    for (AXElement item : menuItems) {
        std::optional<std::string> t = textAttribute(p, item, AXAttribute::title);
        if (t && Text::canonicallyEqual(*t, title)) return item;
    }
    for (AXElement item : menuItems)
        if (auto t = textAttribute(p, item, AXAttribute::title)) shown.push_back(*t);
    return std::nullopt;
}

Task<std::optional<AXElement>> waitForMenu(Platform p, AXElement under) {
    for (int look = 0; look < menuLooks; ++look) {
        co_await pauseFor(p.loop, menuLookInterval);
        for (AXElement child : childrenOf(p, under))
            if (hasRole(p, child, "AXMenu")) co_return child;
    }
    co_return std::nullopt;
}

// Closes a half-open menu as the user would, with Escape (down, then up; no flags).
void postEscape(Platform& p) {
    for (bool down : {true, false}) {
        if (std::optional<KeyEvent> event = p.input.createKeyboardEvent(VirtualKey::escape, down))
            p.input.post(*event);
    }
}

}  // namespace

std::string Failure::description() const {
    switch (kind) {
        case Kind::noTile:
            return "no Dock tile titled \u201C" + name + "\u201D";
        case Kind::menuDidNotOpen:
            return name + " did not open";
        case Kind::itemMissing: {
            std::string text = "menu item \u201C" + name + "\u201D not found; shown: ";
            for (std::size_t i = 0; i < shown.size(); ++i) text += (i ? ", " : "") + shown[i];
            return text;
        }
        case Kind::dockNotRunning:
            return "the Dock is not running";
    }
    return {};
}

Task<std::optional<Failure>> press(Platform p, std::string tileTitled, std::string optionsItem) {
    std::optional<AXElement> dock = dockElement(p);
    if (!dock) co_return Failure::dockNotRunning();

    std::optional<AXElement> tile;
    for (AXElement candidate : tiles(p, *dock)) {
        std::optional<std::string> title = textAttribute(p, candidate, AXAttribute::title);
        if (title && Text::canonicallyEqual(*title, tileTitled)) {
            tile = candidate;
            break;
        }
    }
    if (!tile) co_return Failure::noTile(tileTitled);

    p.accessibility.performAction(*tile, showMenu);
    std::optional<AXElement> menu = co_await waitForMenu(p, *tile);
    if (!menu) {
        postEscape(p);
        co_return Failure::menuDidNotOpen("the Dock menu for " + tileTitled);
    }

    std::vector<std::string> shown;
    std::optional<AXElement> options = findItem(p, items(p, *menu), optionsTitle, shown);
    if (!options) {
        postEscape(p);
        co_return Failure::itemMissing(optionsTitle, std::move(shown));
    }
    p.accessibility.performAction(*options, AXAction::press);

    std::optional<AXElement> submenu = co_await waitForMenu(p, *options);
    if (!submenu) {
        postEscape(p);
        co_return Failure::menuDidNotOpen("the Options submenu");
    }
    std::optional<AXElement> entry = findItem(p, items(p, *submenu), optionsItem, shown);
    if (!entry) {
        postEscape(p);
        co_return Failure::itemMissing(optionsItem, std::move(shown));
    }
    p.accessibility.performAction(*entry, AXAction::press);
    co_await pauseFor(p.loop, afterPress);
    co_return std::nullopt;
}

}  // namespace ordalux::DockMenuDriver
