#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/model/AppRule.h"
#include "core/store/JSONStore.h"

namespace ordalux {

// Instantiated in the store's own file, where its JSON coding is.
extern template class JSONStore<std::vector<AppRule>>;

// Owns rules.json: at most one rule per application. Loads once when created, answers from
// memory and rewrites the whole file after every change.
class AppRuleStore final {
  public:
    static constexpr const char* fileName = "rules.json";

    explicit AppRuleStore(JSONStoreOptions options = {});
    static std::shared_ptr<AppRuleStore> make(JSONStoreOptions options = {});
    AppRuleStore(const AppRuleStore&) = delete;
    AppRuleStore& operator=(const AppRuleStore&) = delete;

    std::vector<AppRule> allRules() const { return rules_; }
    // The application's rule; for an application without one, both flags false (not stored).
    AppRule rule(const std::string& bundleID) const;
    // Replaces the application's rule in place or appends it; saves. Rules are never removed.
    void set(const AppRule& rule);

  private:
    JSONStore<std::vector<AppRule>> store_;
    std::vector<AppRule> rules_;
};

}  // namespace ordalux
