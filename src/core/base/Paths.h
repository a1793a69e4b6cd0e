#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ordalux {

// Where the program keeps its files: the folder "Ordalux" inside the user's data folder
// ($XDG_DATA_HOME, or ~/.local/share when that is unset or not absolute).
namespace Paths {

// The data folder. Reading it creates nothing.
std::filesystem::path dataDir();

// The location of a file in the data folder. Every call first tries to create the data folder
// (intermediate folders included, failures ignored; the data folder itself private to the user,
// 0700), so a folder removed while the program runs comes back at the next call.
std::filesystem::path file(std::string_view name);

// Replaces the user's data folder (the folder that holds "Ordalux") for this process, so that
// tests never touch the real home folder; nothing (std::nullopt) goes back to the environment.
void setDataHomeOverride(std::optional<std::filesystem::path> dataHome);

// `path` as a file URL ("file://" and the path), every byte outside the unreserved set and "/"
// percent-encoded.
std::string fileURL(std::string_view path);

}  // namespace Paths

}  // namespace ordalux
