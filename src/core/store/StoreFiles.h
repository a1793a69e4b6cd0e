#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace ordalux {

// The file operations behind the JSON stores. The standard instance works on the real file
// system; tests subclass it to make single operations fail.
class StoreFiles {
  public:
    struct ReadResult {
        std::optional<std::string> bytes;  // the whole file when it could be read
        bool missing = false;              // nothing is there (no such file or folder)
        std::string error;                 // why it could not be read, when it exists
        bool tooLarge = false;             // larger than any store file: not read at all
    };

    // No store file comes near this size; a larger file is set aside unread.
    static constexpr std::int64_t maxFileSize = std::int64_t{256} << 20;

    virtual ~StoreFiles() = default;

    // All bytes of a regular file. A folder, a device or a pipe in its place is unreadable.
    virtual ReadResult readAll(const std::filesystem::path& path);
    // Renames `from` to `to`, failing with "file exists" rather than replacing something at `to`.
    // Gives the error, or an empty error code on success.
    virtual std::error_code moveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
    // Writes the whole file so that a reader sees the old file or the new one, never a part,
    // and a crash leaves no temporary file behind (AtomicFile::write): a symbolic link is saved
    // through to its target and kept, the file keeps its permissions. Creates no folder. Gives
    // the error's description, or nothing on success.
    virtual std::optional<std::string> writeAtomically(const std::filesystem::path& path,
                                                       std::string_view bytes);
    // Removes temporary files that saves of this file left when they were cut off.
    virtual void removeStaleTemporaries(const std::filesystem::path& path);

    static std::shared_ptr<StoreFiles> standard();
};

}  // namespace ordalux
