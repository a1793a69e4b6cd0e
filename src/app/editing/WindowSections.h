#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ordalux {

// The Settings window's sections, in sidebar order.
enum class SettingsSection { general, displays, shortcuts, scenes, automation, about };

// One section's stored name, sidebar title and symbol.
struct SettingsSectionInfo {
    SettingsSection section;
    std::string_view rawValue;
    std::string_view title;
    std::string_view symbol;
};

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

// One Layouts section's name, sidebar title (shown verbatim) and symbol.
struct LayoutsSectionInfo {
    LayoutsSection section;
    std::string_view rawValue;
    std::string_view title;
    std::string_view symbol;
};
const std::array<LayoutsSectionInfo, 3>& allLayoutsSections();
const LayoutsSectionInfo& info(LayoutsSection section);
// Exactly "desks", "scenes" or "rules"; nothing for any other text.
std::optional<LayoutsSection> layoutsSectionFromRaw(std::string_view raw);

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
