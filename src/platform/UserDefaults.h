#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ordalux {

// Raw bytes stored under a key (a hot key is kept as its JSON encoding in one of these).
using DefaultsData = std::vector<std::uint8_t>;

// One stored preference value.
using DefaultsValue = std::variant<bool, std::int64_t, double, std::string, DefaultsData>;

// The program's own preferences ("user defaults"): one value per key in the persistent
// application domain, over a registration domain of defaults that applies to every read of a
// missing key and is never written. Main thread only.
class UserDefaults {
  public:
    virtual ~UserDefaults() = default;

    // Adds to the registration domain (kept in memory for this process only).
    virtual void registerDefaults(const std::map<std::string, DefaultsValue>& defaults) = 0;
    // The stored value, else the registered default, else nothing.
    virtual std::optional<DefaultsValue> object(const std::string& key) = 0;
    // Stores a value in the application domain at once.
    virtual void set(const std::string& key, DefaultsValue value) = 0;
    // Removes the key from the application domain (a registered default shows again).
    virtual void remove(const std::string& key) = 0;
    // Drops what this process holds in memory and reads what is stored now, so a value another
    // process wrote since becomes visible.
    virtual void synchronize() {}

    // Typed reads with the store's conversions.
    // A Boolean, a number other than 0, or the text "YES", "true" or "1"; false otherwise.
    bool boolValue(const std::string& key) {
        auto value = object(key);
        if (!value) return false;
        if (auto* b = std::get_if<bool>(&*value)) return *b;
        if (auto* i = std::get_if<std::int64_t>(&*value)) return *i != 0;
        if (auto* d = std::get_if<double>(&*value)) return *d != 0;
        if (auto* s = std::get_if<std::string>(&*value)) return *s == "YES" || *s == "true" || *s == "1";
        return false;
    }
    // A number (a Boolean as 0 or 1, text that is wholly a number); 0 otherwise.
    double doubleValue(const std::string& key) {
        auto value = object(key);
        if (!value) return 0;
        if (auto* b = std::get_if<bool>(&*value)) return *b ? 1 : 0;
        if (auto* i = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*i);
        if (auto* d = std::get_if<double>(&*value)) return std::isfinite(*d) ? *d : 0;
        if (auto* s = std::get_if<std::string>(&*value)) {
            try {
                std::size_t used = 0;
                double parsed = std::stod(*s, &used);
                return used == s->size() && std::isfinite(parsed) ? parsed : 0;
            } catch (...) {
                return 0;
            }
        }
        return 0;
    }
    // Text only; nothing for any other kind of value.
    std::optional<std::string> stringValue(const std::string& key) {
        auto value = object(key);
        if (!value) return std::nullopt;
        if (auto* s = std::get_if<std::string>(&*value)) return *s;
        return std::nullopt;
    }
    // Bytes only; nothing for any other kind of value.
    std::optional<DefaultsData> dataValue(const std::string& key) {
        auto value = object(key);
        if (!value) return std::nullopt;
        if (auto* d = std::get_if<DefaultsData>(&*value)) return *d;
        return std::nullopt;
    }
};

}  // namespace ordalux
