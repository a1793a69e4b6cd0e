#include "app/layouts/RulesPaneModel.h"

#include <map>

#include "core/store/AppRuleStore.h"

namespace ordalux::RulesPaneModel {

std::vector<AppChoice> knownApps(const std::vector<Layout>& layouts) {
    std::map<std::string, std::string> names;
    for (const Layout& layout : layouts)
        for (const WindowRecord& w : layout.windows) names[w.bundleID] = w.appName;
    std::vector<AppChoice> out;
    for (auto& [id, name] : names) out.push_back(AppChoice{id, name});
    sortByName(out);
    return out;
}

std::vector<AppChoice> appsWithRules(const std::vector<AppChoice>& known, const RuleLookup& rule) {
    std::vector<AppChoice> out;
    for (const AppChoice& app : known) {
        const AppRule r = rule(app.bundleID);
        if (r.ignored || r.restoreSize) out.push_back(app);
    }
    return out;
}

std::string statusLine(const AppRule& rule) {
    std::string text;
    if (rule.ignored) text = "Left alone — Ordalux never moves its windows";
    if (rule.restoreSize)
        text += std::string(text.empty() ? "" : " · ") + "Size comes back with every restore";
    return text;
}

AppRule withFlag(AppRule rule, RuleFlag flag, bool value) {
    (flag == RuleFlag::ignored ? rule.ignored : rule.restoreSize) = value;
    return rule;
}

bool hasFlag(const AppRule& rule, RuleFlag flag) {
    return flag == RuleFlag::ignored ? rule.ignored : rule.restoreSize;
}

void set(AppRuleStore& store, const std::string& bundleID, RuleFlag flag, bool value) {
    store.set(withFlag(store.rule(bundleID), flag, value));
}

void remove(AppRuleStore& store, const std::string& bundleID) { store.set(AppRule{bundleID, false, false}); }

}  // namespace ordalux::RulesPaneModel
