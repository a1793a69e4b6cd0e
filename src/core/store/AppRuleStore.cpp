#include "core/store/AppRuleStore.h"

#include "core/base/Paths.h"
#include "core/model/RecordEquality.h"
#include "core/store/JSONStoreCoding.h"

namespace ordalux {

template class JSONStore<std::vector<AppRule>>;

AppRuleStore::AppRuleStore(JSONStoreOptions options) : store_(Paths::file(fileName), std::move(options)) {
    if (auto loaded = store_.load()) rules_ = std::move(*loaded);
}

std::shared_ptr<AppRuleStore> AppRuleStore::make(JSONStoreOptions options) {
    return std::make_shared<AppRuleStore>(std::move(options));
}

AppRule AppRuleStore::rule(const std::string& bundleID) const {
    for (const AppRule& rule : rules_)
        if (RecordEquality::text(rule.bundleID, bundleID)) return rule;
    return AppRule{bundleID, false, false};
}

void AppRuleStore::set(const AppRule& rule) {
    bool replaced = false;
    for (AppRule& stored : rules_) {
        if (RecordEquality::text(stored.bundleID, rule.bundleID)) {
            stored = rule;
            replaced = true;
            break;
        }
    }
    if (!replaced) rules_.push_back(rule);
    store_.save(rules_);
}

}  // namespace ordalux
