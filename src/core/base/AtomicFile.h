#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ordalux {

// Replacing a file's whole content so that a reader, or the next start after a crash, sees the
// old content or the new one and nothing else.
namespace AtomicFile {

struct Options {
    // A symbolic link at the path is followed: its target gets the new content and the link
    // stays. When false, whatever is at the path is replaced.
    bool throughLinks = true;
    // The permission bits of a file that did not exist yet; the user's default when empty.
    std::optional<unsigned> newFileMode;
    // Tests only: false takes the way for file systems without unnamed temporary files.
    bool unnamed = true;
    // Tests only: runs once the new content is on the disk, before it has a name in the folder.
    std::function<void()> beforeNaming;
};

// Writes `bytes` as the file's new content: into an unnamed temporary file in the target's
// folder (so a crash leaves nothing behind), flushed to the disk, then linked in under a
// temporary name and renamed over the target. Where the file system has no unnamed temporary
// files, a named one (".<name>.tmp-<pid>-<random>") serves instead; removeStaleTemporaries
// clears those a crash left. An existing file keeps its permission bits (and, where allowed, its
// group); a new one gets `newFileMode` or the user's default. Creates no folder. Gives the failure's
// description, or nothing on success.
std::optional<std::string> write(const std::filesystem::path& path, std::string_view bytes,
                                 const Options& options = {});

// The path with its symbolic links followed (to a file that may not exist yet); the path
// itself when it is not a link; nothing when the links loop.
std::optional<std::filesystem::path> resolvedTarget(const std::filesystem::path& path);

// Whether a folder entry is a temporary of `write` for the file named `fileName`; gives the
// process ID written into its name.
std::optional<long long> temporaryOwner(std::string_view entry, std::string_view fileName);

// Removes the temporaries that writes of `path` left behind when they were cut off: regular
// files of this user named as `write` names them, whose process is gone or that are older than
// `age`. Touches nothing else.
void removeStaleTemporaries(const std::filesystem::path& path,
                            std::chrono::seconds age = std::chrono::minutes(10));

}  // namespace AtomicFile

}  // namespace ordalux
