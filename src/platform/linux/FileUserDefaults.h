#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/UserDefaults.h"

namespace ordalux {

// The program's preferences in one JSON file (by default <config home>/Ordalux/preferences.json):
// Booleans, integers, reals and texts as themselves, bytes as {"data": "<base64>"}. Registered
// defaults stay in memory. Every change re-reads the file first and writes it back whole and
// atomically (through a symbolic link to its target, keeping the file's permissions), so two
// copies of the program lose at most a change made at the same instant. A file that cannot be
// read as a JSON object is set aside (".corrupt-<unix seconds>", never over an earlier one) and
// the store starts empty; an entry of another shape is ignored. A write failure is logged once
// until it changes or a write succeeds (the log's first write failure also goes to standard
// error).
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
    void setAside(const std::string& problem);
    void removeOldTemporaries();

    std::filesystem::path file_;
    std::map<std::string, DefaultsValue> stored_;
    std::map<std::string, DefaultsValue> registered_;
    // A bad file that could not be set aside is not saved over.
    bool protectsBadFile_ = false;
    std::optional<std::string> lastWriteError_;
};

}  // namespace ordalux
