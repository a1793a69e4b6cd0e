#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/UserDefaults.h"

namespace ordalux {

// The program's preferences in one JSON file (by default <config home>/Ordalux/preferences.json):
// Booleans, integers, reals and texts as themselves, bytes as {"data": "<base64>"}. Registered
// defaults stay in memory. Every change re-reads the file first and writes it back whole and
// atomically, so two copies of the program lose at most a change made at the same instant. A
// file that cannot be read as a JSON object is set aside (".corrupt") and the store starts empty;
// an entry of another shape is ignored.
class FileUserDefaults final : public UserDefaults {
  public:
    static std::filesystem::path defaultLocation();

    explicit FileUserDefaults(std::filesystem::path file);

    void registerDefaults(const std::map<std::string, DefaultsValue>& defaults) override;
    std::optional<DefaultsValue> object(const std::string& key) override;
    void set(const std::string& key, DefaultsValue value) override;
    void remove(const std::string& key) override;
    void synchronize() override;

    const std::filesystem::path& file() const { return file_; }

  private:
    // False when the file was there but unreadable (it has been set aside).
    bool load();
    void change(const std::string& key, std::optional<DefaultsValue> value);

    std::filesystem::path file_;
    std::map<std::string, DefaultsValue> stored_;
    std::map<std::string, DefaultsValue> registered_;
};

}  // namespace ordalux
