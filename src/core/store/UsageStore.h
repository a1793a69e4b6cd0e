#pragma once

#include <memory>

#include "core/model/UsageData.h"
#include "core/store/JSONStore.h"

namespace ordalux {

// Instantiated in the store's own file, where its JSON coding is.
extern template class JSONStore<UsageData>;

// Owns usage.json: the cumulative usage counters. A fresh file is written only at the first
// event that changes something.
class UsageStore final {
  public:
    static constexpr const char* fileName = "usage.json";

    explicit UsageStore(JSONStoreOptions options = {});
    static std::shared_ptr<UsageStore> make(JSONStoreOptions options = {});
    UsageStore(const UsageStore&) = delete;
    UsageStore& operator=(const UsageStore&) = delete;

    // A copy of the current counters.
    UsageData data() const { return data_; }
    // Applies the event and saves; a desk already listed changes nothing and saves nothing.
    // Counters stop at the limits of a 64-bit integer instead of overflowing.
    void record(const UsageEvent& event);

  private:
    JSONStore<UsageData> store_;
    UsageData data_;
};

}  // namespace ordalux
