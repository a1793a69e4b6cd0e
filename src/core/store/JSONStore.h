#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/base/Date.h"
#include "core/base/JSONCoding.h"
#include "core/store/StoreFiles.h"

namespace ordalux {

// What a store takes from its surroundings; tests replace either part.
struct JSONStoreOptions {
    std::function<Date()> clock;  // wall clock for names of files moved aside; the system clock when empty
    std::shared_ptr<StoreFiles> files;  // the real file system when null
    // A reader beside the program's own store (a listing made while the program starts): it
    // changes nothing on disk. An undecodable file stays where it is for the owner's load to
    // move aside, temporary files of the owner's saves are left alone, and saves are refused.
    bool readOnly = false;
};

// The untyped half of JSONStore: reading, moving aside, writing and the log lines.
class JSONStoreFile {
  public:
    static constexpr const char* notEnoughMemory = "not enough memory to read it";

    JSONStoreFile(std::filesystem::path url, JSONStoreOptions options);

    const std::filesystem::path& url() const { return url_; }
    Date now() const;

    // The file's bytes, once the saves queued before have landed; nothing when no file is there,
    // or when it exists but cannot be read or is far too large (it is then set aside like an
    // undecodable one). Removes the temporary files of saves that were cut off first.
    std::optional<std::string> read();
    // Moves an undecodable (or unreadable) file to "<name>.corrupt-<unix seconds>", adding
    // "-<n>" when that name is taken, and logs. A file that cannot be moved is protected: no
    // later write replaces it.
    void setAside(const std::string& description, bool unreadable);
    // Encodes the whole file now and queues its atomic write on the save queue (SaveQueue);
    // any failure is logged, the write's from the queue.
    void write(const std::function<std::string()>& encode);
    // Logs that the value held text that is not UTF-8 and was written repaired.
    void noteRepairedText();
    // The size of the file as last read or written (0 before either): the new text is
    // usually about as long, so it can be allocated once.
    std::size_t lastSize() const { return lastSize_; }

    // True when a bad file sits at url() that could not be moved aside, so saves are refused.
    bool protectsBadFile() const { return protectsBadFile_; }

  private:
    std::string name() const { return url_.filename().string(); }

    std::filesystem::path url_;
    JSONStoreOptions options_;
    bool protectsBadFile_ = false;
    std::size_t lastSize_ = 0;
};

// Reads and writes one JSON file whole. load and save are defined in JSONStoreCoding.h, which
// the one file that owns a store includes and instantiates the store in, so that the JSON library
// stays out of everything that only holds a store. The value is decoded all or nothing; a file that cannot
// be decoded is moved aside and load gives nothing. Nothing here throws.
template <class T>
class JSONStore final {
  public:
    explicit JSONStore(std::filesystem::path url, JSONStoreOptions options = {})
        : file_(std::move(url), std::move(options)) {}

    const std::filesystem::path& url() const { return file_.url(); }
    Date now() const { return file_.now(); }
    bool protectsBadFile() const { return file_.protectsBadFile(); }

    // The decoded value; nothing when the file is missing, unreadable or undecodable.
    std::optional<T> load();

    // Writes the whole value off the main loop (SaveQueue); a failure is logged and the file
    // left as it was.
    void save(const T& value);

  private:
    JSONStoreFile file_;
};

}  // namespace ordalux
