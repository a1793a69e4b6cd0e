#pragma once

#include <optional>
#include <string>

namespace ordalux {

// Moving application bundles around: whole folders copied, moved and removed. Every
// operation answers the error's description when it failed, nothing on success.
class FileOperations {
  public:
    virtual ~FileOperations() = default;

    virtual bool exists(const std::string& path) = 0;
    // Removes the item and everything inside it.
    virtual std::optional<std::string> removeItem(const std::string& path) = 0;
    // Copies the item (a folder with all it holds) to a path where nothing is yet.
    virtual std::optional<std::string> copyItem(const std::string& from, const std::string& to) = 0;
    // Renames the item to a path where nothing is yet.
    virtual std::optional<std::string> moveItem(const std::string& from, const std::string& to) = 0;
    // The absolute path with every symbolic link, "." and ".." resolved; nothing when the item
    // does not exist or cannot be resolved.
    virtual std::optional<std::string> canonicalPath(const std::string& path) = 0;
    // Clears the mark the system puts on downloaded files, where the system has one. It must
    // not start a program to do it.
    virtual void releaseFromQuarantine(const std::string& path) = 0;
};

}  // namespace ordalux
