#include "platform/linux/FileUserDefaults.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "core/base/AppLog.h"
#include "platform/linux/LinuxFiles.h"

namespace ordalux {

namespace {

using Json = nlohmann::json;

// A preferences file is a few kilobytes; a much larger one is not ours.
constexpr std::uintmax_t maxFileBytes = 4 * 1024 * 1024;

std::optional<DefaultsValue> fromJson(const Json& json) {
    switch (json.type()) {
        case Json::value_t::boolean: return DefaultsValue(json.get<bool>());
        case Json::value_t::number_integer: return DefaultsValue(json.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            const auto value = json.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
            return DefaultsValue(static_cast<std::int64_t>(value));
        }
        case Json::value_t::number_float: return DefaultsValue(json.get<double>());
        case Json::value_t::string: return DefaultsValue(json.get<std::string>());
        case Json::value_t::object: {
            if (json.size() != 1 || !json.contains("data") || !json["data"].is_string()) return std::nullopt;
            auto bytes = LinuxFiles::base64Decode(json["data"].get<std::string>());
            if (!bytes) return std::nullopt;
            return DefaultsValue(std::move(*bytes));
        }
        default: return std::nullopt;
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

std::filesystem::path FileUserDefaults::defaultLocation() { return LinuxFiles::appConfigDir() / "preferences.json"; }

FileUserDefaults::FileUserDefaults(std::filesystem::path file) : file_(std::move(file)) { load(); }

bool FileUserDefaults::load() {
    stored_.clear();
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
        if (!in) problem = "read error";
        else if (json.is_discarded() || !json.is_object()) problem = "not a JSON object";
    }
    if (!problem.empty()) {
        auto aside = file_;
        aside += ".corrupt";
        std::filesystem::rename(file_, aside, error);
        AppLog::shared().log("preferences: " + file_.string() + " unreadable (" + problem + "), set aside as " +
                             aside.filename().string());
        return false;
    }
    for (const auto& [key, entry] : json.items()) {
        if (auto value = fromJson(entry)) stored_[key] = std::move(*value);
    }
    return true;
}

void FileUserDefaults::synchronize() {
    auto held = stored_;
    if (!load()) stored_ = std::move(held);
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
    if (auto error = LinuxFiles::writeAtomically(file_, text, 0600)) {
        AppLog::shared().log("preferences: could not write " + file_.string() + ": " + *error);
    }
}

}  // namespace ordalux
