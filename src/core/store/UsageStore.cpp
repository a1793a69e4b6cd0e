#include "core/store/UsageStore.h"

#include <limits>
#include <type_traits>

#include "core/base/Paths.h"
#include "core/model/RecordEquality.h"
#include "core/store/JSONStoreCoding.h"

namespace ordalux {

template class JSONStore<UsageData>;

namespace {

// The file can be edited by hand, so a counter may already sit at the limit.
std::int64_t saturatingAdd(std::int64_t value, std::int64_t amount) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(value, amount, &sum)) return sum;
    return amount > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

UsageStore::UsageStore(JSONStoreOptions options) : store_(Paths::file(fileName), std::move(options)) {
    if (auto loaded = store_.load()) {
        data_ = std::move(*loaded);
    } else {
        data_.firstRecordedAt = store_.now();
    }
}

std::shared_ptr<UsageStore> UsageStore::make(JSONStoreOptions options) {
    return std::make_shared<UsageStore>(std::move(options));
}

void UsageStore::record(const UsageEvent& event) {
    bool changed = std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, UsageEvent::Restore>) {
                data_.restores = saturatingAdd(data_.restores, 1);
                data_.windowsPutBack = saturatingAdd(data_.windowsPutBack, e.windows);
            } else if constexpr (std::is_same_v<E, UsageEvent::Desk>) {
                for (const std::string& known : data_.deskIDs)
                    if (RecordEquality::text(known, e.configID)) return false;
                data_.deskIDs.push_back(e.configID);
            } else if constexpr (std::is_same_v<E, UsageEvent::SceneSwitch>) {
                data_.sceneSwitches = saturatingAdd(data_.sceneSwitches, 1);
            } else if constexpr (std::is_same_v<E, UsageEvent::Stash>) {
                data_.stashUses = saturatingAdd(data_.stashUses, 1);
            } else if constexpr (std::is_same_v<E, UsageEvent::Undo>) {
                data_.undoUses = saturatingAdd(data_.undoUses, 1);
            }
            return true;
        },
        event.value);
    if (changed) store_.save(data_);
}

}  // namespace ordalux
