#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/presets/PresetCatalog.h"
#include "core/presets/PresetResolver.h"
#include "support/PresetTestSupport.h"

using namespace ordalux;

namespace {

using presettest::catalogPreset;

// An "is installed" answer that records every question in order.
struct Machine {
    std::set<std::string> installed;
    std::vector<std::string> asked;

    PresetResolver::IsInstalled predicate() {
        return [this](const std::string& bundleID) {
            asked.push_back(bundleID);
            return installed.count(bundleID) > 0;
        };
    }
};

std::vector<std::string> roles(const std::vector<PresetSlot>& slots) {
    std::vector<std::string> out;
    for (const PresetSlot& slot : slots) out.push_back(slot.role);
    return out;
}

}  // namespace

TEST(PresetResolver, TakesTheFirstInstalledCandidateAndAsksNoFurther) {
    Machine machine{{"com.microsoft.teams2", "com.apple.FaceTime", "notion.id", "com.apple.Safari"}, {}};
    const auto resolution = PresetResolver::resolve(catalogPreset("client-call"), {}, machine.predicate());

    EXPECT_EQ(resolution.assignments,
              (std::map<std::string, std::string>{{"Meeting app", "com.microsoft.teams2"},
                                                  {"Notes", "notion.id"},
                                                  {"Dashboard", "com.apple.Safari"}}));
    EXPECT_EQ(roles(resolution.gaps), (std::vector<std::string>{"Whiteboard", "Deck"}));
    // Meeting stops at Teams; the token is dropped without substitutions, so the web slot asks Safari only.
    // The two gaps ask every candidate of their lists.
    std::vector<std::string> expected{"us.zoom.xos", "com.microsoft.teams2",           // Meeting app
                                      "com.apple.Notes", "md.obsidian", "notion.id"};  // Notes
    for (const std::size_t gap : {2u, 3u}) {                                           // Whiteboard, Deck
        const auto& candidates = catalogPreset("client-call").slots[gap].candidates;
        expected.insert(expected.end(), candidates.begin(), candidates.end());
    }
    expected.push_back("com.apple.Safari");  // Dashboard
    EXPECT_EQ(machine.asked, expected);
}

TEST(PresetResolver, SubstitutesTokensOnceAndInPlace) {
    const ScenePreset& devDesk = catalogPreset("dev-desk");
    struct Case {
        const char* name;
        std::map<std::string, std::string> substitutions;
        std::set<std::string> installed;
        std::vector<std::string> docsAsked;
        const char* docs;  // nullptr: a gap
    };
    const std::vector<Case> cases{
        {"browser installed",
         {{"$defaultBrowser", "org.mozilla.firefox"}},
         {"org.mozilla.firefox", "com.apple.Safari"},
         {"org.mozilla.firefox"},
         "org.mozilla.firefox"},
        {"browser missing",
         {{"$defaultBrowser", "org.mozilla.firefox"}},
         {"com.apple.Safari"},
         {"org.mozilla.firefox", "com.apple.Safari"},
         "com.apple.Safari"},
        // Safari as the default browser is asked about first, through the token, and taken.
        {"default is Safari",
         {{"$defaultBrowser", "com.apple.Safari"}},
         {"com.apple.Safari"},
         {"com.apple.Safari"},
         "com.apple.Safari"},
        // A substituted value that is itself a token is not expanded again.
        {"no re-expansion",
         {{"$defaultBrowser", "$other"}, {"$other", "com.apple.Safari"}},
         {},
         {"$other", "com.apple.Safari"},
         nullptr},
        {"nothing installed", {}, {}, {"com.apple.Safari"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine machine{c.installed, {}};
        const auto resolution = PresetResolver::resolve(devDesk, c.substitutions, machine.predicate());
        // The Docs slot is the second; its questions follow the editor's candidates.
        const auto editors = static_cast<std::ptrdiff_t>(devDesk.slots[0].candidates.size());
        std::vector<std::string> docsAsked(
            machine.asked.begin() + editors,
            machine.asked.begin() + editors + static_cast<std::ptrdiff_t>(c.docsAsked.size()));
        EXPECT_EQ(docsAsked, c.docsAsked);
        if (c.docs) {
            EXPECT_EQ(resolution.assignments.at("Docs"), c.docs);
        } else {
            EXPECT_EQ(resolution.assignments.count("Docs"), 0u);
            EXPECT_EQ(roles(resolution.gaps), (std::vector<std::string>{"Editor", "Docs", "Terminal"}));
        }
    }
}

TEST(PresetResolver, DeepWorkPrimaryAppIsAlwaysARequiredGapAndNeverAsked) {
    Machine machine{{"com.apple.Notes"}, {}};
    const auto resolution = PresetResolver::resolve(catalogPreset("deep-work"), {}, machine.predicate());
    ASSERT_EQ(resolution.gaps.size(), 1u);
    EXPECT_EQ(resolution.gaps[0], catalogPreset("deep-work").slots[0]);
    EXPECT_FALSE(resolution.gaps[0].isOptional);
    EXPECT_EQ(resolution.assignments, (std::map<std::string, std::string>{{"Notes", "com.apple.Notes"}}));
    EXPECT_EQ(machine.asked, (std::vector<std::string>{"com.apple.Notes"}));
}

TEST(PresetResolver, NothingInstalledGivesEverySlotAsAGapInOrder) {
    for (const ScenePreset& preset : PresetCatalog::all()) {
        Machine machine;
        const auto resolution = PresetResolver::resolve(preset, {{"$defaultBrowser", "org.mozilla.firefox"}},
                                                        machine.predicate());
        EXPECT_TRUE(resolution.assignments.empty()) << preset.id;
        EXPECT_EQ(resolution.gaps, preset.slots) << preset.id;
        // Every expanded candidate of every slot is asked about exactly once per slot, in order.
        std::vector<std::string> expected;
        for (const PresetSlot& slot : preset.slots)
            for (const std::string& candidate : slot.candidates)
                expected.push_back(candidate == "$defaultBrowser" ? "org.mozilla.firefox" : candidate);
        EXPECT_EQ(machine.asked, expected) << preset.id;
    }
}

TEST(PresetResolver, TwoSlotsSharingAListResolveSeparatelyToTheSameApplication) {
    Machine machine{{"com.apple.Safari", "com.apple.ActivityMonitor", "com.hnc.Discord"}, {}};
    const auto resolution =
        PresetResolver::resolve(catalogPreset("monitoring-dual"), {}, machine.predicate());
    EXPECT_EQ(resolution.assignments.at("Dashboard"), "com.apple.Safari");
    EXPECT_EQ(resolution.assignments.at("Second Dashboard"), "com.apple.Safari");
    EXPECT_EQ(resolution.assignments.at("Alerts"), "com.hnc.Discord");
    EXPECT_TRUE(resolution.gaps.empty());
    EXPECT_EQ(std::count(machine.asked.begin(), machine.asked.end(), "com.apple.Safari"), 2);
}
