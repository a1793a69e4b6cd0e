#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ordalux {

// Whether applying a scene closes the program's own Layouts window.
namespace OwnSurfaces {

// The apply-source tag of scenes applied from the Layouts window and its preset gallery.
inline constexpr std::string_view layoutsSource = "layouts";

// False exactly for the Layouts window's own source; true for every other and for none.
inline bool dismissesLayoutsWindow(const std::optional<std::string>& forApplySource) {
    return !(forApplySource && *forApplySource == layoutsSource);
}

}  // namespace OwnSurfaces
}  // namespace ordalux
