#include "core/automation/TriggerStore.h"

#include <algorithm>

#include "core/base/Paths.h"
#include "core/store/JSONStoreCoding.h"

namespace ordalux {

template class JSONStore<std::vector<TriggerRecord>>;

TriggerStore::TriggerStore(JSONStoreOptions options) : store_(Paths::file(fileName), std::move(options)) {
    if (auto loaded = store_.load()) all_ = std::move(*loaded);
}

std::shared_ptr<TriggerStore> TriggerStore::make(JSONStoreOptions options) {
    return std::make_shared<TriggerStore>(std::move(options));
}

void TriggerStore::add(const TriggerRecord& record) {
    all_.push_back(record);
    store_.save(all_);
}

void TriggerStore::update(const TriggerRecord& record) {
    auto found =
        std::find_if(all_.begin(), all_.end(), [&](const TriggerRecord& r) { return r.id == record.id; });
    if (found == all_.end()) return;
    *found = record;
    store_.save(all_);
}

void TriggerStore::remove(const Uuid& id) {
    std::erase_if(all_, [&](const TriggerRecord& r) { return r.id == id; });
    store_.save(all_);
}

}  // namespace ordalux
