#include "app/layouts/DesksPaneModel.h"

#include <algorithm>
#include <map>

#include "app/layouts/AppChoice.h"
#include "core/base/Text.h"

namespace ordalux {

namespace {
// "+3 more": appended in steps (g++ 12 misreads a "+" + to_string(…) chain as overlapping copies).
std::string plusCount(std::size_t count, const char* tail) {
    std::string text = "+";
    text += std::to_string(count);
    text += tail;
    return text;
}
}  // namespace

namespace DesksPaneModel {

const Layout* currentLayout(const std::vector<Layout>& layouts, const std::string& currentConfigID) {
    for (const Layout& layout : layouts)
        if (layout.configID == currentConfigID) return &layout;
    return nullptr;
}

std::vector<Layout> otherDesks(const std::vector<Layout>& layouts, const std::string& currentConfigID) {
    std::vector<Layout> out;
    for (const Layout& layout : layouts)
        if (layout.configID != currentConfigID) out.push_back(layout);
    return out;
}

std::size_t displaySymbols(const std::vector<DisplayInfo>& live) {
    return std::max<std::size_t>(1, live.size());
}

std::string displayLine(const std::vector<DisplayInfo>& live) {
    std::string names;
    for (std::size_t i = 0; i < live.size(); ++i) names += (i ? " + " : "") + live[i].name;
    return names + " · " + std::to_string(live.size()) + " displays";
}

std::string windowCount(const Layout* layout) {
    return std::to_string(layout ? layout->windows.size() : 0) + " windows";
}

AppChips appChips(const Layout& layout) {
    std::vector<WindowRecord> firsts;
    for (const WindowRecord& w : layout.windows)
        if (std::none_of(firsts.begin(), firsts.end(),
                         [&](const WindowRecord& f) { return f.bundleID == w.bundleID; }))
            firsts.push_back(w);
    std::stable_sort(firsts.begin(), firsts.end(), [](const WindowRecord& a, const WindowRecord& b) {
        return namesAscending(a.appName, b.appName);
    });
    AppChips out;
    if (firsts.size() > maxChips) out.overflow = plusCount(firsts.size() - maxChips, " more");
    firsts.resize(std::min(firsts.size(), maxChips));
    out.chips = std::move(firsts);
    return out;
}

std::string otherDeskSubtitle(const Layout& layout, const std::function<std::string(Date)>& formatDate) {
    return std::to_string(layout.windows.size()) + " windows · last seen " + formatDate(layout.savedAt);
}

std::optional<std::string> renamed(const std::string& newName) {
    const std::string trimmed = Text::trimmedOfWhiteSpace(newName);
    if (trimmed.empty()) return std::nullopt;
    std::string out;
    std::size_t n = 0;
    for (const std::string& g : Text::graphemes(trimmed)) {
        if (n++ == maxNameLength) break;
        out += g;
    }
    return out;
}

bool forgetAsksFirst(const std::string& configID, const std::string& currentConfigID) {
    return configID == currentConfigID;
}

std::string captureNote(KeyNameStyle names) {
    if (names == KeyNameStyle::linuxNames)
        return "Ordalux captures the workspace you're looking at, so a window that's minimized or "
               "full-screen when you save doesn't go into the layout. Restoring brings minimized windows "
               "back and reopens apps that aren't running.";
    return "Ordalux captures the Space you're looking at, so a window that's minimized or full-screen "
           "when you save doesn't go into the layout. Restoring brings windows back out of the Dock and "
           "reopens apps that aren't running.";
}

}  // namespace DesksPaneModel

namespace DeskCanvas {

std::string displayOf(const WindowRecord& window, const std::vector<DisplayInfo>& displays) {
    for (const DisplayInfo& d : displays)
        if (d.frame.intersects(window.frame)) return d.uuid;
    return displays.empty() ? std::string() : displays.front().uuid;
}

std::vector<std::pair<std::size_t, WindowRecord>> visibleWindows(const std::vector<DisplayInfo>& displays,
                                                                 const std::vector<WindowRecord>& windows) {
    std::map<std::string, std::size_t> perDisplay;
    std::vector<std::pair<std::size_t, WindowRecord>> out;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        std::size_t& count = perDisplay[displayOf(windows[i], displays)];
        if (count == maxSketchesPerDisplay) continue;
        ++count;
        out.emplace_back(i, windows[i]);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

namespace {
std::vector<const WindowRecord*> windowsOn(const DisplayInfo& display,
                                           const std::vector<DisplayInfo>& displays,
                                           const std::vector<WindowRecord>& windows) {
    std::vector<const WindowRecord*> out;
    for (const WindowRecord& w : windows)
        if (displayOf(w, displays) == display.uuid) out.push_back(&w);
    return out;
}
}  // namespace

std::size_t hiddenCount(const DisplayInfo& display, const std::vector<DisplayInfo>& displays,
                        const std::vector<WindowRecord>& windows) {
    const std::size_t n = windowsOn(display, displays, windows).size();
    return n > maxSketchesPerDisplay ? n - maxSketchesPerDisplay : 0;
}

std::string hiddenNames(const DisplayInfo& display, const std::vector<DisplayInfo>& displays,
                        const std::vector<WindowRecord>& windows) {
    const auto on = windowsOn(display, displays, windows);
    if (on.size() <= maxSketchesPerDisplay) return {};
    std::string names;
    for (std::size_t i = maxSketchesPerDisplay; i < on.size(); ++i)
        names +=
            (i > maxSketchesPerDisplay ? ", " : "") + (on[i]->title.empty() ? on[i]->appName : on[i]->title);
    return "Behind: " + names;
}

std::string hiddenBadge(std::size_t count) { return plusCount(count, " behind"); }

Rect sketchRect(const Rect& mapped) {
    const double w = std::max(mapped.width(), minimumSketch.width);
    const double h = std::max(mapped.height(), minimumSketch.height);
    return Rect::make(mapped.midX() - w / 2, mapped.midY() - h / 2, w, h);
}

std::string sketchLabel(const WindowRecord& window, bool ghost) {
    return ghost || window.title.empty() ? window.appName : window.title;
}

std::string accessibilityLabel(std::size_t windows, std::size_t displays) {
    return std::to_string(windows) + " windows across " + std::to_string(displays) + " display" +
           (displays == 1 ? "" : "s");
}

}  // namespace DeskCanvas
}  // namespace ordalux
