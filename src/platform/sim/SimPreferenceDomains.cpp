#include "platform/sim/SimPreferenceDomains.h"

#include <algorithm>

namespace ordalux {

void SimPreferenceDomains::applyDue() {
    const Duration now = loop_.now();
    // Stable: writes due at the same time land in the order they were scheduled.
    std::stable_sort(timeline_.begin(), timeline_.end(),
                     [](const PendingWrite& a, const PendingWrite& b) { return a.due < b.due; });
    auto firstLater =
        std::find_if(timeline_.begin(), timeline_.end(), [&](const PendingWrite& w) { return w.due > now; });
    std::vector<PendingWrite> due(std::make_move_iterator(timeline_.begin()),
                                  std::make_move_iterator(firstLater));
    timeline_.erase(timeline_.begin(), firstLater);
    for (PendingWrite& write : due) apply(write.domain, write.key, std::move(write.value));
}

void SimPreferenceDomains::apply(const std::string& domain, const std::string& key,
                                 std::optional<PropertyList> value) {
    if (value) {
        disk_[domain].insert_or_assign(key, std::move(*value));
    } else if (auto found = disk_.find(domain); found != disk_.end()) {
        found->second.erase(key);
    }
}

void SimPreferenceDomains::synchronize(const std::string& domain) {
    if (beforeEachCall_) beforeEachCall_();
    applyDue();
    journal_.push_back({loop_.now(), SimPreferenceCall::Kind::synchronize, domain, "", std::nullopt});
}

std::optional<PropertyList> SimPreferenceDomains::copyValue(const std::string& key,
                                                            const std::string& domain) {
    if (beforeEachCall_) beforeEachCall_();
    applyDue();
    std::optional<PropertyList> value;
    if (auto stored = disk_.find(domain); stored != disk_.end()) {
        if (auto found = stored->second.find(key); found != stored->second.end()) value = found->second;
    }
    journal_.push_back({loop_.now(), SimPreferenceCall::Kind::copyValue, domain, key, value});
    return value;
}

void SimPreferenceDomains::store(const std::string& domain, const std::string& key,
                                 std::optional<PropertyList> value) {
    applyDue();
    apply(domain, key, std::move(value));
}

void SimPreferenceDomains::storeAfter(Duration delay, const std::string& domain, const std::string& key,
                                      std::optional<PropertyList> value) {
    timeline_.push_back({loop_.now() + delay, domain, key, std::move(value)});
}

std::optional<PropertyList> SimPreferenceDomains::stored(const std::string& domain, const std::string& key) {
    if (beforeEachCall_) beforeEachCall_();
    applyDue();
    auto found = disk_.find(domain);
    if (found == disk_.end()) return std::nullopt;
    auto value = found->second.find(key);
    if (value == found->second.end()) return std::nullopt;
    return value->second;
}

std::size_t SimPreferenceDomains::synchronizeCount(const std::string& domain) const {
    return static_cast<std::size_t>(
        std::count_if(journal_.begin(), journal_.end(), [&](const SimPreferenceCall& c) {
            return c.kind == SimPreferenceCall::Kind::synchronize && c.domain == domain;
        }));
}

std::size_t SimPreferenceDomains::readCount(const std::string& domain, const std::string& key) const {
    return static_cast<std::size_t>(
        std::count_if(journal_.begin(), journal_.end(), [&](const SimPreferenceCall& c) {
            return c.kind == SimPreferenceCall::Kind::copyValue && c.domain == domain && c.key == key;
        }));
}

}  // namespace ordalux
