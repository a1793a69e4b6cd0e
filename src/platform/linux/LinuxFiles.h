#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ordalux::LinuxFiles {

// $XDG_CONFIG_HOME when it is set and absolute, else $HOME/.config.
std::filesystem::path configHome();
// $XDG_CONFIG_DIRS (its absolute entries, in order) when any, else /etc/xdg.
std::vector<std::filesystem::path> configDirs();
// $XDG_DATA_HOME when it is set and absolute, else $HOME/.local/share.
std::filesystem::path dataHome();
// $XDG_DATA_DIRS (its absolute entries, in order) when any, else /usr/local/share, /usr/share.
std::vector<std::filesystem::path> dataDirs();
// The program's own configuration folder: <config home>/Ordalux.
std::filesystem::path appConfigDir();

// The running program's executable, with links resolved (for the autostart entry); nothing when
// the system does not say.
std::optional<std::filesystem::path> executablePath();

// Writes a new file next to `path` with the given permissions, flushes it to the disk and
// renames it over `path`, so a reader sees the old file or the new one, never a part.
// Creates the folder when missing. The error's description, or nothing.
std::optional<std::string> writeAtomically(const std::filesystem::path& path, std::string_view bytes,
                                           mode_t mode);

// Base64 (standard alphabet, with padding). Decoding is strict: nothing for any other text.
std::string base64Encode(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace ordalux::LinuxFiles
