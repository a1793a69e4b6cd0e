#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/model/KeyNames.h"

namespace ordalux {

// One section of a window's sidebar: its name (stored for Settings), title and symbol.
template <typename Section>
struct SectionInfo {
    Section section;
    std::string_view rawValue;
    std::string_view title;
    std::string_view symbol;
};

// The Settings window's sections, in sidebar order.
enum class SettingsSection { general, displays, shortcuts, scenes, automation, about };
using SettingsSectionInfo = SectionInfo<SettingsSection>;

// Every section in sidebar order.
const std::array<SettingsSectionInfo, 6>& allSettingsSections();
const SettingsSectionInfo& info(SettingsSection section);
inline std::string_view rawValue(SettingsSection section) { return info(section).rawValue; }
inline std::string_view title(SettingsSection section) { return info(section).title; }
inline std::string_view symbol(SettingsSection section) { return info(section).symbol; }
// The section whose stored name is exactly the text (case and blanks count), else nothing.
std::optional<SettingsSection> settingsSectionFromRaw(std::string_view raw);

// The Layouts window's sections, in sidebar order; never stored.
enum class LayoutsSection { desks, scenes, rules };

// A Layouts section's title is shown verbatim.
using LayoutsSectionInfo = SectionInfo<LayoutsSection>;
const std::array<LayoutsSectionInfo, 3>& allLayoutsSections();
const LayoutsSectionInfo& info(LayoutsSection section);
// Exactly "desks", "scenes" or "rules"; nothing for any other text.
std::optional<LayoutsSection> layoutsSectionFromRaw(std::string_view raw);

// The Layouts window's footer: where the program lives, and the switch that puts it where the
// desktop lists running programs, in the words of the desktop whose keys the style names (on
// Linux the switch keeps the windows out of the task bar and pager when off).
struct LayoutsFooterText {
    std::string_view home;
    std::string_view listedSwitch;  // the switch's title and its accessible name
};
LayoutsFooterText layoutsFooterText(KeyNameStyle names);

// The editor's published fields, as its change signal names them.
enum class EditorField {
    selectedSection,
    layoutsSection,
    layouts,
    scenes,
    triggers,
    currentConfigID,
    activeSceneID,
};

}  // namespace ordalux
