#pragma once

#include <memory>
#include <vector>

#include "core/automation/TriggerRecord.h"
#include "core/store/JSONStore.h"

namespace ordalux {

// Instantiated in the store's own file, where its JSON coding is.
extern template class JSONStore<std::vector<TriggerRecord>>;

// Owns triggers.json: the triggers in the order they were added. Loads once when created
// (a file that cannot be decoded is moved aside and the list starts empty), answers from
// memory and rewrites the whole file after every change. It does not watch the file.
class TriggerStore final {
  public:
    static constexpr const char* fileName = "triggers.json";

    explicit TriggerStore(JSONStoreOptions options = {});
    static std::shared_ptr<TriggerStore> make(JSONStoreOptions options = {});
    TriggerStore(const TriggerStore&) = delete;
    TriggerStore& operator=(const TriggerStore&) = delete;

    const std::vector<TriggerRecord>& all() const { return all_; }

    // Appends the record (an id already stored is not checked) and saves.
    void add(const TriggerRecord& record);
    // Replaces the first record with the same id in place and saves; nothing when none has it.
    void update(const TriggerRecord& record);
    // Removes every record with the id and saves, also when none matched.
    void remove(const Uuid& id);

    bool hasEnabledCalendarVideo() const { return ordalux::hasEnabledCalendarVideo(all_); }

  private:
    JSONStore<std::vector<TriggerRecord>> store_;
    std::vector<TriggerRecord> all_;
};

}  // namespace ordalux
