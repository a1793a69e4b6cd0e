#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/layouts/AppChoice.h"
#include "core/model/AppRule.h"
#include "core/model/Layout.h"

namespace ordalux {

class AppRuleStore;

// What the Rules pane lists, computed from plain data.
namespace RulesPaneModel {

using RuleLookup = std::function<AppRule(const std::string& bundleID)>;

// Every application of the saved desk layouts (the last record met names it), sorted by name.
std::vector<AppChoice> knownApps(const std::vector<Layout>& layouts);
// The known applications whose rule has a flag set, in the same order.
std::vector<AppChoice> appsWithRules(const std::vector<AppChoice>& known, const RuleLookup& rule);
// "Left alone — Ordalux never moves its windows · Size comes back with every restore".
std::string statusLine(const AppRule& rule);
// The rule after one switch or menu item: the other flag stays as stored.
enum class RuleFlag { ignored, restoreSize };
AppRule withFlag(AppRule rule, RuleFlag flag, bool value);
// Each flag as the add menu offers it and as its switch on an application's card is titled,
// in this order.
struct FlagTitles {
    RuleFlag flag;
    const char* menuTitle;
    const char* switchTitle;
};
inline constexpr FlagTitles flagTitles[] = {
    {RuleFlag::ignored, "Skip this app in restores", "Skip"},
    {RuleFlag::restoreSize, "Always restore its size", "Restore size"},
};
// Whether the flag is set in the rule.
bool hasFlag(const AppRule& rule, RuleFlag flag);

// A switch or menu item: the stored rule (or a new one) with that flag set, written to the
// store; the other flag keeps its stored value.
void set(AppRuleStore& store, const std::string& bundleID, RuleFlag flag, bool value);
// "Remove": the rule stored with both flags off, in one write.
void remove(AppRuleStore& store, const std::string& bundleID);

inline constexpr const char* emptyText =
    "No rules yet. A rule tells Ordalux to skip an app, or to always restore its size too.";

}  // namespace RulesPaneModel
}  // namespace ordalux
