#include "app/editing/WindowSections.h"

#include <algorithm>

namespace ordalux {

namespace {
// The section whose name is exactly the text, else nothing.
template <typename Section, std::size_t count>
std::optional<Section> sectionNamed(const std::array<SectionInfo<Section>, count>& all,
                                    std::string_view raw) {
    auto found = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.rawValue == raw; });
    if (found == all.end()) return std::nullopt;
    return found->section;
}
}  // namespace

const std::array<SettingsSectionInfo, 6>& allSettingsSections() {
    static constexpr std::array<SettingsSectionInfo, 6> sections{{
        {SettingsSection::general, "general", "General", "gearshape"},
        {SettingsSection::displays, "displays", "Displays", "display.2"},
        {SettingsSection::shortcuts, "shortcuts", "Shortcuts", "keyboard"},
        {SettingsSection::scenes, "scenes", "Scenes", "square.3.layers.3d"},
        {SettingsSection::automation, "automation", "Automation", "bolt"},
        {SettingsSection::about, "about", "About", "checkmark.seal"},
    }};
    return sections;
}

const SettingsSectionInfo& info(SettingsSection section) {
    return allSettingsSections()[static_cast<std::size_t>(section)];
}

std::optional<SettingsSection> settingsSectionFromRaw(std::string_view raw) {
    return sectionNamed(allSettingsSections(), raw);
}

const std::array<LayoutsSectionInfo, 3>& allLayoutsSections() {
    static constexpr std::array<LayoutsSectionInfo, 3> sections{{
        {LayoutsSection::desks, "desks", "Desks", "display"},
        {LayoutsSection::scenes, "scenes", "Scenes", "square.grid.2x2"},
        {LayoutsSection::rules, "rules", "Rules", "line.3.horizontal"},
    }};
    return sections;
}

const LayoutsSectionInfo& info(LayoutsSection section) {
    return allLayoutsSections()[static_cast<std::size_t>(section)];
}

std::optional<LayoutsSection> layoutsSectionFromRaw(std::string_view raw) {
    return sectionNamed(allLayoutsSections(), raw);
}

LayoutsFooterText layoutsFooterText(KeyNameStyle names) {
    if (names == KeyNameStyle::linuxNames)
        return {"Ordalux lives in your system tray \u2014 this window is optional.", "Show in task bar"};
    return {"Ordalux lives in your menu bar \u2014 this window is optional.", "Show icon in Dock"};
}

}  // namespace ordalux
