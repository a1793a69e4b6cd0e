#include "engine/windows/AXWindow.h"

#include <algorithm>

#include "core/base/Text.h"
#include "core/spaces/OffSpaceFullScreen.h"

namespace ordalux {

namespace {

std::string readTitle(Accessibility& ax, AXElement element) {
    auto v = AXWindow::axCopy(ax, element, AXAttribute::title);
    // Another program's text: made valid UTF-8 here, before anything keeps it.
    if (v && v->string()) return Text::repairedUtf8(*v->string());
    return "";
}

bool readFlag(Accessibility& ax, AXElement element, std::string_view attribute) {
    auto v = AXWindow::axCopy(ax, element, attribute);
    return v && v->boolean() && *v->boolean();
}

}  // namespace

// ----- Reads -----

std::optional<AXValue> AXWindow::axCopy(Accessibility& ax, AXElement element, std::string_view attribute) {
    AXCopyResult result = ax.copyAttributeValue(element, attribute);
    if (result.error != AXError::success || !result.value) return std::nullopt;
    return std::move(result.value);
}

std::optional<AXTypedValue> AXWindow::axValue(Accessibility& ax, AXElement element,
                                              std::string_view attribute, AXTypedValue::Kind kind) {
    auto v = axCopy(ax, element, attribute);
    if (!v || !v->typed()) return std::nullopt;
    // A value of another kind would extract as zero; zero is a real position, so it must
    // not stand in for "unreadable".
    if (v->typed()->kind != kind) return std::nullopt;
    return *v->typed();
}

std::optional<Rect> AXWindow::readFrame(Accessibility& ax, AXElement element) {
    // Position and size of one moment: read apart, a window that moves or changes its
    // decorations in between would read as a frame it never had.
    return ax.copyFrame(element);
}

std::optional<AXWindow> AXWindow::make(Accessibility& ax, AXElement element, Pid pid) {
    auto frame = readFrame(ax, element);
    if (!frame) return std::nullopt;
    AXWindow w;
    w.element = element;
    w.pid = pid;
    w.frame = *frame;
    w.title = readTitle(ax, element);
    w.isMinimized = readFlag(ax, element, AXAttribute::minimized);
    w.isFullScreen = readFlag(ax, element, AXAttribute::fullScreen);
    w.accessibility = &ax;
    return w;
}

// ----- Listing -----

std::vector<AXWindow> AXWindow::windows(Accessibility& ax, Pid pid) {
    AXElement app = ax.createApplication(pid);
    auto value = axCopy(ax, app, AXAttribute::windows);
    if (!value || !value->list()) return {};
    const AXValue::List& list = *value->list();
    // Anything but a list of elements is no answer at all.
    if (!std::all_of(list.begin(), list.end(), [](const AXValue& v) { return v.element() != nullptr; }))
        return {};
    std::vector<AXWindow> out;
    for (const AXValue& item : list) {
        if (auto w = make(ax, *item.element(), pid)) out.push_back(std::move(*w));
    }
    return out;
}

std::optional<AXWindow> AXWindow::focusedWindow(Accessibility& ax, Pid pid) {
    AXElement app = ax.createApplication(pid);
    auto value = axCopy(ax, app, AXAttribute::focusedWindow);
    if (!value || !value->element()) return std::nullopt;
    return make(ax, *value->element(), pid);
}

std::map<Pid, int> AXWindow::offSpaceFullScreenCandidates(Displays& displays, WindowList& windowList) {
    auto count = displays.activeDisplayCount();
    if (!count || *count == 0) return {};
    auto ids = displays.activeDisplayList(*count);
    if (!ids) return {};
    std::vector<Rect> bounds;
    for (DisplayID id : *ids) bounds.push_back(displays.displayBounds(id));

    auto entries = windowList.copyWindowInfo(WindowListOption::excludeDesktopElements).dictionaries();
    if (!entries) return {};
    std::map<Pid, int> counts;
    for (const WindowInfo& entry : *entries) {
        auto pid = WindowInfoRead::integer32(entry, WindowInfoKey::ownerPID);
        auto rect = WindowInfoRead::rect(entry, WindowInfoKey::bounds);
        if (!pid || !rect) continue;
        std::int64_t layer = WindowInfoRead::integer(entry, WindowInfoKey::layer).value_or(0);
        bool onScreen = WindowInfoRead::boolean(entry, WindowInfoKey::isOnScreen).value_or(false);
        if (OffSpaceFullScreen::isCandidate(*rect, layer, onScreen, bounds)) counts[*pid] += 1;
    }
    return counts;
}

std::array<std::uint8_t, 20> AXWindow::remoteToken(Pid pid, std::int64_t elementID) {
    std::array<std::uint8_t, 20> token{};
    auto put = [&](std::size_t at, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) token[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, static_cast<std::uint32_t>(pid), 4);
    put(8, remoteTokenTag, 4);
    put(12, static_cast<std::uint64_t>(elementID), 8);
    return token;
}

std::vector<AXWindow> AXWindow::offSpaceFullScreenWindows(Accessibility& ax, Pid pid, int expected,
                                                          const std::vector<AXWindow>& seen) {
    if (expected < 1) return {};
    RemoteTokenFunction create = ax.createWithRemoteToken();
    if (!create) return {};

    std::vector<AXWindow> found;
    for (std::int64_t id = 0; id <= maxRemoteElementID && static_cast<int>(found.size()) < expected; ++id) {
        auto bytes = remoteToken(pid, id);
        AXElement element = create(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        if (!element) continue;

        AXCopyResult subrole = ax.copyAttributeValue(element, AXAttribute::subrole);
        // The application stopped answering: no later ID will do better.
        if (subrole.error == AXError::cannotComplete) return found;
        if (subrole.error != AXError::success || !subrole.value || !subrole.value->string()) continue;
        if (*subrole.value->string() != AXSubroleValue::standardWindow) continue;

        auto fullScreen = axCopy(ax, element, AXAttribute::fullScreen);
        if (!fullScreen || !fullScreen->boolean() || !*fullScreen->boolean()) continue;

        if (std::any_of(seen.begin(), seen.end(), [&](const AXWindow& w) { return w.element == element; }))
            continue;

        if (auto w = make(ax, element, pid)) found.push_back(std::move(*w));
    }
    return found;
}

// ----- Live window operations -----

void AXWindow::apply(std::optional<Point> position, std::optional<Size> size) const {
    if (!accessibility) return;
    if (position && size) {
        accessibility->setFrame(element, *position, *size);
        return;
    }
    if (position) accessibility->setAttributeValue(element, AXAttribute::position, AXValue(*position));
    if (size) accessibility->setAttributeValue(element, AXAttribute::size, AXValue(*size));
}

void AXWindow::setMinimized(bool minimized) const {
    if (!accessibility) return;
    accessibility->setAttributeValue(element, AXAttribute::minimized, AXValue(minimized));
}

bool AXWindow::setFullScreen(bool fullScreen) const {
    if (!accessibility) return false;
    return accessibility->setAttributeValue(element, AXAttribute::fullScreen, AXValue(fullScreen)) ==
           AXError::success;
}

std::optional<WindowSample> AXWindow::sample() const {
    if (!accessibility) return std::nullopt;
    auto frame = readFrame(*accessibility, element);
    if (!frame) return std::nullopt;
    WindowSample s;
    s.frame = *frame;
    s.isFullScreen = readFlag(*accessibility, element, AXAttribute::fullScreen);
    s.isMinimized = readFlag(*accessibility, element, AXAttribute::minimized);
    return s;
}

std::optional<Rect> AXWindow::currentFrame() const {
    if (!accessibility) return std::nullopt;
    return readFrame(*accessibility, element);
}

}  // namespace ordalux
