#include "core/store/JSONStore.h"

#include <chrono>

#include "core/base/AppLog.h"
#include "core/base/OrdaluxJSON.h"
#include "core/store/SaveQueue.h"

namespace ordalux {

namespace {

// Distinct names tried for one file moved aside within the same second.
constexpr int maxAsideNames = 1000;

}  // namespace

JSONStoreFile::JSONStoreFile(std::filesystem::path url, JSONStoreOptions options)
    : url_(std::move(url)), options_(std::move(options)) {
    if (!options_.files) options_.files = StoreFiles::standard();
}

Date JSONStoreFile::now() const { return options_.clock ? options_.clock() : currentDate(); }

std::optional<std::string> JSONStoreFile::read() {
    // This process's own saves land first: the read sees them, and none of their temporary
    // files is mistaken for a stale one.
    SaveQueue::shared().drain();
    protectsBadFile_ = false;
    // Saves cut off by a crash may have left their temporary files; nothing else does. A
    // reader beside the owner leaves them: one may be the owner's save in progress.
    if (!options_.readOnly) options_.files->removeStaleTemporaries(url_);
    StoreFiles::ReadResult result;
    try {
        result = options_.files->readAll(url_);
    } catch (const std::bad_alloc&) {
        // Failing here again at every start would keep the program from ever starting.
        setAside(notEnoughMemory, true);
        return std::nullopt;
    }
    if (result.bytes) {
        lastSize_ = result.bytes->size();
        return std::move(result.bytes);
    }
    if (result.tooLarge) {
        setAside(result.error, false);
    } else if (!result.missing) {
        setAside(result.error, true);
    }
    return std::nullopt;
}

void JSONStoreFile::setAside(const std::string& description, bool unreadable) {
    const std::string what = "store: " + name() + (unreadable ? " could not be read, " : " was corrupt, ");
    if (options_.readOnly) {
        AppLog::shared().log(what + "left in place for the program's own load (" + description + ")");
        return;
    }
    const std::string base = name() + ".corrupt-" + std::to_string(unixSeconds(now()));
    std::string moveError;
    for (int n = 0; n < maxAsideNames; ++n) {
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        auto error = options_.files->moveNoReplace(url_, url_.parent_path() / target);
        if (!error) {
            AppLog::shared().log(what + "moved aside (" + description + ")");
            return;
        }
        if (error == std::errc::no_such_file_or_directory) {
            // Someone removed it meanwhile: there is nothing left to protect.
            AppLog::shared().log(what + "gone before it could be moved aside (" + description + ")");
            return;
        }
        moveError = error.message();
        // Only a taken name is worth another try.
        if (error != std::errc::file_exists) break;
    }
    protectsBadFile_ = true;
    AppLog::shared().logWriteFailure(what + "left in place (" + description + "); moving it aside failed (" +
                                     moveError + "), so it will not be saved over");
}

void JSONStoreFile::noteRepairedText() {
    AppLog::shared().log("store: " + name() + " held text that is not UTF-8; saved with U+FFFD in its place");
}

void JSONStoreFile::write(const std::function<std::string()>& encode) {
    if (options_.readOnly) {
        AppLog::shared().log("store: failed to save " + name() + ": opened only for reading");
        return;
    }
    if (protectsBadFile_) {
        AppLog::shared().log("store: failed to save " + name() +
                             ": the bad file in its place could not be moved aside and is kept");
        return;
    }
    std::string bytes;
    try {
        bytes = encode();
    } catch (const EncodingError& error) {
        AppLog::shared().log("store: failed to save " + name() + ": " + error.description());
        return;
    }
    lastSize_ = bytes.size();
    // The write, with its flushes, happens on the save queue; the value is already encoded,
    // so later changes in memory do not reach this save.
    SaveQueue::shared().enqueue(
        url_.string(), [files = options_.files, url = url_, name = name(), bytes = std::move(bytes)] {
            if (auto error = files->writeAtomically(url, bytes))
                AppLog::shared().logWriteFailure("store: failed to save " + name + ": " + *error);
        });
}

}  // namespace ordalux
