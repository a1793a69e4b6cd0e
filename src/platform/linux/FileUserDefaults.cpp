#include "platform/linux/FileUserDefaults.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "core/base/AppLog.h"
#include "core/base/AtomicFile.h"
#include "core/store/StoreFiles.h"
#include "platform/linux/LinuxFiles.h"

namespace ordalux {

namespace {

using Json = nlohmann::json;

// A preferences file is a few kilobytes; a much larger one is not ours.
constexpr std::uintmax_t maxFileBytes = 4 * 1024 * 1024;

std::optional<DefaultsValue> fromJson(const Json& json) {
    switch (json.type()) {
        case Json::value_t::boolean:
            return DefaultsValue(json.get<bool>());
        case Json::value_t::number_integer:
            return DefaultsValue(json.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            const auto value = json.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return std::nullopt;
            return DefaultsValue(static_cast<std::int64_t>(value));
        }
        case Json::value_t::number_float:
            return DefaultsValue(json.get<double>());
        case Json::value_t::string:
            return DefaultsValue(json.get<std::string>());
        case Json::value_t::object: {
            if (json.size() != 1 || !json.contains("data") || !json["data"].is_string()) return std::nullopt;
            auto bytes = LinuxFiles::base64Decode(json["data"].get<std::string>());
            if (!bytes) return std::nullopt;
            return DefaultsValue(std::move(*bytes));
        }
        default:
            return std::nullopt;
    }
}

Json toJson(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, DefaultsData>) {
                return Json{{"data", LinuxFiles::base64Encode(v)}};
            } else {
                return Json(v);
            }
        },
        value);
}

}  // namespace

std::filesystem::path FileUserDefaults::defaultLocation() {
    return LinuxFiles::appConfigDir() / "preferences.json";
}

FileUserDefaults::FileUserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    // Saves cut off by a crash may have left temporary files: the ones of the atomic writer,
    // and those of the earlier way of saving (".preferences.json.XXXXXX") once they are old.
    AtomicFile::removeStaleTemporaries(file_);
    removeOldTemporaries();
    load();
}

void FileUserDefaults::removeOldTemporaries() {
    const std::string prefix = "." + file_.filename().string() + ".";
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it(file_.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // mkstemp's six letters and digits after the file's own name.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        std::error_code timeError;
        const auto modified = std::filesystem::last_write_time(it->path(), timeError);
        if (timeError || now - modified < std::chrono::minutes(10)) continue;
        std::filesystem::remove(it->path(), timeError);
    }
}

void FileUserDefaults::setAside(const std::string& problem) {
    // Under a name no earlier bad file holds, so none is ever replaced.
    const std::string base = file_.filename().string() + ".corrupt-" +
                             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
    std::error_code moveError;
    for (int n = 0; n < 1000; ++n) {
        const std::string name = n == 0 ? base : base + "-" + std::to_string(n);
        moveError = StoreFiles::standard()->moveNoReplace(file_, file_.parent_path() / name);
        if (!moveError) {
            AppLog::shared().log("preferences: " + file_.string() + " unreadable (" + problem +
                                 "), set aside as " + name);
            return;
        }
        if (moveError != std::errc::file_exists) break;
    }
    if (moveError == std::errc::no_such_file_or_directory) return;
    protectsBadFile_ = true;
    AppLog::shared().log("preferences: " + file_.string() + " unreadable (" + problem +
                         "); setting it aside failed (" + moveError.message() +
                         "), so it will not be saved over");
}

bool FileUserDefaults::load() {
    stored_.clear();
    protectsBadFile_ = false;
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) return true;
    std::string problem;
    Json json;
    const auto size = std::filesystem::file_size(file_, error);
    if (error) {
        problem = error.message();
    } else if (size > maxFileBytes) {
        problem = "file too large";
    } else {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        json = Json::parse(bytes.str(), nullptr, false);
        if (!in)
            problem = "read error";
        else if (json.is_discarded() || !json.is_object())
            problem = "not a JSON object";
    }
    if (!problem.empty()) {
        setAside(problem);
        return false;
    }
    for (const auto& [key, entry] : json.items()) {
        if (auto value = fromJson(entry)) stored_[key] = std::move(*value);
    }
    return true;
}

void FileUserDefaults::synchronize() {
    auto held = stored_;
    // While saves fail, the file (if any) is older than what this copy holds.
    if (!load() || lastWriteError_) stored_ = std::move(held);
}

void FileUserDefaults::registerDefaults(const std::map<std::string, DefaultsValue>& defaults) {
    for (const auto& [key, value] : defaults) registered_[key] = value;
}

std::optional<DefaultsValue> FileUserDefaults::object(const std::string& key) {
    if (auto found = stored_.find(key); found != stored_.end()) return found->second;
    if (auto found = registered_.find(key); found != registered_.end()) return found->second;
    return std::nullopt;
}

void FileUserDefaults::set(const std::string& key, DefaultsValue value) { change(key, std::move(value)); }

void FileUserDefaults::remove(const std::string& key) { change(key, std::nullopt); }

void FileUserDefaults::change(const std::string& key, std::optional<DefaultsValue> value) {
    // What another copy wrote since stays; a file spoilt since then gives way to what we hold.
    synchronize();
    if (value) {
        stored_[key] = std::move(*value);
    } else {
        stored_.erase(key);
    }
    Json json = Json::object();
    for (const auto& [k, v] : stored_) json[k] = toJson(v);
    const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::optional<std::string> error;
    if (protectsBadFile_) {
        error = "the unreadable file in its place could not be set aside and is kept";
    } else {
        std::error_code folderError;
        std::filesystem::create_directories(file_.parent_path(), folderError);
        AtomicFile::Options options;
        options.newFileMode = 0600;
        error = folderError ? std::optional<std::string>(folderError.message())
                            : AtomicFile::write(file_, text, options);
    }
    // A failure that lasts (a read-only folder) is told once, not at every change; on a full
    // disk the log may swallow it too, so the first of the run also reaches standard error.
    if (error && error != lastWriteError_)
        AppLog::shared().logWriteFailure("preferences: could not write " + file_.string() + ": " + *error);
    lastWriteError_ = error;
}

}  // namespace ordalux
