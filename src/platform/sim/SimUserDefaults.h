#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/UserDefaults.h"

namespace ordalux {

// What the simulated disk holds of the program's preferences: shared by every "process"
// (SimUserDefaults instance) made on it, so a relaunch or a second copy sees the same values.
struct SimDefaultsDisk {
    struct Write {
        std::string key;
        std::optional<DefaultsValue> value;  // nothing: removed
        bool operator==(const Write&) const = default;
    };
    std::map<std::string, DefaultsValue> values;
    std::vector<Write> writes;  // every write of every process, in order
};

// The program's preferences in memory. Registration is per instance (per process), the
// application domain lives on the shared disk.
class SimUserDefaults final : public UserDefaults {
  public:
    explicit SimUserDefaults(std::shared_ptr<SimDefaultsDisk> disk = std::make_shared<SimDefaultsDisk>())
        : disk_(std::move(disk)) {}

    void registerDefaults(const std::map<std::string, DefaultsValue>& defaults) override {
        for (const auto& [key, value] : defaults) registered_[key] = value;
    }
    std::optional<DefaultsValue> object(const std::string& key) override {
        if (auto found = disk_->values.find(key); found != disk_->values.end()) return found->second;
        if (auto found = registered_.find(key); found != registered_.end()) return found->second;
        return std::nullopt;
    }
    void set(const std::string& key, DefaultsValue value) override {
        disk_->values[key] = value;
        disk_->writes.push_back({key, std::move(value)});
    }
    void remove(const std::string& key) override {
        disk_->values.erase(key);
        disk_->writes.push_back({key, std::nullopt});
    }

    // The same disk seen by a new process (a relaunch, or another copy running beside this one).
    std::unique_ptr<SimUserDefaults> relaunched() const { return std::make_unique<SimUserDefaults>(disk_); }
    const std::shared_ptr<SimDefaultsDisk>& disk() const { return disk_; }
    // What is stored in the application domain, as another program would read it.
    const std::map<std::string, DefaultsValue>& persisted() const { return disk_->values; }
    std::optional<DefaultsValue> stored(const std::string& key) const {
        auto found = disk_->values.find(key);
        if (found == disk_->values.end()) return std::nullopt;
        return found->second;
    }

  private:
    std::shared_ptr<SimDefaultsDisk> disk_;
    std::map<std::string, DefaultsValue> registered_;
};

}  // namespace ordalux
