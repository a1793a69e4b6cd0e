#include "app/prefs/Prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/async/ManualMainLoop.h"
#include "platform/sim/SimApplication.h"
#include "platform/sim/SimUserDefaults.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

DefaultsData bytes(std::string_view text) { return DefaultsData(text.begin(), text.end()); }

class PrefsTest : public ::testing::Test {
  protected:
    testsupport::TestDataHome home;
    ManualMainLoop loop;
    SimUserDefaults defaults;
    SimApplication application{loop};
    SimLoginItem loginItem;

    std::unique_ptr<Prefs> make() {
        return std::make_unique<Prefs>(Prefs::Services{defaults, &application, &loginItem});
    }
};

TEST_F(PrefsTest, FirstLaunchAppliesRegisteredDefaultsAndStoresOnlyTheThreeHotKeys) {
    auto prefs = make();

    for (auto key : {PrefKey::enabled, PrefKey::restoreAutomatically, PrefKey::alsoRestoreSizes,
                     PrefKey::animateRestores, PrefKey::placeNewApps, PrefKey::triggerCountdown,
                     PrefKey::analyticsEnabled})
        EXPECT_TRUE(prefs->flag(key)) << keyName(key);
    for (auto key : {PrefKey::hasOnboarded, PrefKey::showDockIcon, PrefKey::launchAtLogin,
                     PrefKey::tipDismissed, PrefKey::experimentalDesktops})
        EXPECT_FALSE(prefs->flag(key)) << keyName(key);
    EXPECT_EQ(prefs->triggerCountdownSeconds(), 3);
    EXPECT_EQ(prefs->displaySettleSeconds(), 1.5);
    EXPECT_EQ(prefs->stashHotKey(), (HotKeyCombo{1, 0xA00}));
    EXPECT_EQ(prefs->restoreHotKey(), (HotKeyCombo{15, 0x300}));
    EXPECT_EQ(prefs->saveLayoutHotKey(), (HotKeyCombo{1, 0x300}));
    EXPECT_EQ(prefs->undoHotKey(), std::nullopt);

    std::vector<std::string> stored;
    for (const auto& [key, value] : defaults.persisted()) stored.push_back(key);
    EXPECT_THAT(stored, UnorderedElementsAre("stashHotKey", "restoreHotKey", "saveLayoutHotKey"));
    auto stash = defaults.stored("stashHotKey");
    ASSERT_TRUE(stash);
    EXPECT_EQ(Prefs::decodeHotKey(std::get<DefaultsData>(*stash)), (HotKeyCombo{1, 2560}));
    // Nothing acted on the system while the preferences were read.
    EXPECT_TRUE(application.events().empty());
    EXPECT_EQ(loginItem.calls(), 0);
}

struct HotKeyLoadCase {
    const char* name;
    PrefKey key;
    std::optional<DefaultsValue> stored;  // nothing: the key is absent
    std::optional<HotKeyCombo> expected;
    bool keptInStore;
};
void PrintTo(const HotKeyLoadCase& c, std::ostream* os) { *os << c.name; }

class HotKeyLoadTest : public PrefsTest, public ::testing::WithParamInterface<HotKeyLoadCase> {};

TEST_P(HotKeyLoadTest, ReadsAndStoresBackByTheRules) {
    const auto& c = GetParam();
    const std::string key(keyName(c.key));
    if (c.stored) defaults.set(key, *c.stored);
    auto prefs = make();

    std::optional<HotKeyCombo> loaded;
    switch (c.key) {
        case PrefKey::stashHotKey:
            loaded = prefs->stashHotKey();
            break;
        case PrefKey::restoreHotKey:
            loaded = prefs->restoreHotKey();
            break;
        case PrefKey::saveLayoutHotKey:
            loaded = prefs->saveLayoutHotKey();
            break;
        default:
            loaded = prefs->undoHotKey();
            break;
    }
    EXPECT_EQ(loaded, c.expected);
    auto stored = defaults.stored(key);
    EXPECT_EQ(stored.has_value(), c.keptInStore);
    if (stored && c.expected) {
        EXPECT_EQ(Prefs::decodeHotKey(std::get<DefaultsData>(*stored)), c.expected);
    }
}

const HotKeyCombo ctrlA{0, 0x1000};
INSTANTIATE_TEST_SUITE_P(
    Table, HotKeyLoadTest,
    ::testing::Values(
        HotKeyLoadCase{"undo absent stays empty", PrefKey::undoHotKey, std::nullopt, std::nullopt, false},
        HotKeyLoadCase{"undo stored is read", PrefKey::undoHotKey,
                       DefaultsValue(bytes(R"({"modifiers":4096,"keyCode":0})")), ctrlA, true},
        HotKeyLoadCase{"stash garbage becomes its default", PrefKey::stashHotKey,
                       DefaultsValue(bytes("not json")), HotKeyCombo{1, 0xA00}, true},
        HotKeyLoadCase{"restore garbage becomes none and is removed", PrefKey::restoreHotKey,
                       DefaultsValue(bytes("{\"keyCode\":")), std::nullopt, false},
        HotKeyLoadCase{"restore text value counts as present, decodes to none", PrefKey::restoreHotKey,
                       DefaultsValue(std::string(R"({"keyCode":15,"modifiers":768})")), std::nullopt, false},
        HotKeyLoadCase{"save layout negative key code", PrefKey::saveLayoutHotKey,
                       DefaultsValue(bytes(R"({"keyCode":-1,"modifiers":768})")), std::nullopt, false},
        HotKeyLoadCase{"save layout fraction", PrefKey::saveLayoutHotKey,
                       DefaultsValue(bytes(R"({"keyCode":1.5,"modifiers":768})")), std::nullopt, false},
        HotKeyLoadCase{"save layout above 32 bits", PrefKey::saveLayoutHotKey,
                       DefaultsValue(bytes(R"({"keyCode":4294967296,"modifiers":768})")), std::nullopt,
                       false},
        HotKeyLoadCase{"save layout missing member", PrefKey::saveLayoutHotKey,
                       DefaultsValue(bytes(R"({"keyCode":1})")), std::nullopt, false},
        HotKeyLoadCase{"save layout array", PrefKey::saveLayoutHotKey, DefaultsValue(bytes("[1,768]")),
                       std::nullopt, false},
        HotKeyLoadCase{"save layout flag as number", PrefKey::saveLayoutHotKey,
                       DefaultsValue(bytes(R"({"keyCode":true,"modifiers":768})")), std::nullopt, false},
        HotKeyLoadCase{"undo huge data", PrefKey::undoHotKey, DefaultsValue(DefaultsData(100000, '{')),
                       std::nullopt, false},
        HotKeyLoadCase{"undo bytes that are not text", PrefKey::undoHotKey,
                       DefaultsValue(DefaultsData{0xff, 0xfe, 0x00, 0x7b}), std::nullopt, false},
        HotKeyLoadCase{"stash cleared by the user stays cleared", PrefKey::stashHotKey,
                       DefaultsValue(DefaultsData{}), std::nullopt, true},
        HotKeyLoadCase{"restore cleared by the user stays cleared", PrefKey::restoreHotKey,
                       DefaultsValue(DefaultsData{}), std::nullopt, true},
        HotKeyLoadCase{"save layout cleared by the user stays cleared", PrefKey::saveLayoutHotKey,
                       DefaultsValue(DefaultsData{}), std::nullopt, true},
        HotKeyLoadCase{"stash top of range kept", PrefKey::stashHotKey,
                       DefaultsValue(bytes(R"({"keyCode":4294967295,"modifiers":0})")),
                       HotKeyCombo{4294967295u, 0}, true}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(PrefsTest, StoredCountdownSnapsToTheNearestMark) {
    const std::vector<std::pair<DefaultsValue, std::int64_t>> table{
        {std::int64_t{7}, 5},
        {std::int64_t{4}, 3},
        {std::int64_t{3}, 3},
        {7.5, 5},
        {8.0, 10},
        {std::int64_t{100}, 60},
        {-2.0, 3},
        {52.5, 45},
        {std::string("abc"), 3},
        {true, 3},
    };
    for (const auto& [stored, expected] : table) {
        defaults.set("triggerCountdownSeconds", stored);
        EXPECT_EQ(make()->triggerCountdownSeconds(), expected) << DefaultsValue(stored).index();
    }
}

TEST_F(PrefsTest, AssignmentsStoreAtOnceAndNotifyEveryTime) {
    auto prefs = make();
    std::vector<PrefKey> seen;
    auto connection = prefs->changed.connect([&](PrefKey key) { seen.push_back(key); });

    prefs->setTipDismissed(true);
    prefs->setTipDismissed(true);
    prefs->setTriggerCountdownSeconds(10);
    prefs->setDisplaySettleSeconds(2.25);
    prefs->setUndoHotKey(ctrlA);
    prefs->setRestoreHotKey(std::nullopt);

    EXPECT_THAT(seen,
                ElementsAre(PrefKey::tipDismissed, PrefKey::tipDismissed, PrefKey::triggerCountdownSeconds,
                            PrefKey::displaySettleSeconds, PrefKey::undoHotKey, PrefKey::restoreHotKey));
    EXPECT_EQ(defaults.stored("tipDismissed"), DefaultsValue(true));
    EXPECT_EQ(defaults.stored("triggerCountdownSeconds"), DefaultsValue(std::int64_t{10}));
    EXPECT_EQ(defaults.stored("displaySettleSeconds"), DefaultsValue(2.25));
    EXPECT_EQ(defaults.stored("restoreHotKey"), DefaultsValue(DefaultsData{}));

    // The next launch reads back what was stored; the cleared restore key stays cleared.
    auto relaunched = defaults.relaunched();
    auto next = std::make_unique<Prefs>(Prefs::Services{*relaunched});
    EXPECT_TRUE(next->tipDismissed());
    EXPECT_EQ(next->triggerCountdownSeconds(), 10);
    EXPECT_EQ(next->displaySettleSeconds(), 2.25);
    EXPECT_EQ(next->undoHotKey(), ctrlA);
    EXPECT_EQ(next->restoreHotKey(), std::nullopt);
}

TEST_F(PrefsTest, DockIconAndLoginSwitchesActOnTheSystemOnlyWhenChanged) {
    defaults.set("showDockIcon", true);
    auto prefs = make();
    EXPECT_TRUE(prefs->showDockIcon());
    EXPECT_TRUE(application.events().empty());

    prefs->setShowDockIcon(false);
    EXPECT_EQ(application.policy(), ActivationPolicy::accessory);
    prefs->setShowDockIcon(true);
    EXPECT_EQ(application.policy(), ActivationPolicy::regular);

    prefs->setLaunchAtLogin(true);
    EXPECT_TRUE(loginItem.isRegistered());
    prefs->setLaunchAtLogin(false);
    EXPECT_FALSE(loginItem.isRegistered());
    EXPECT_TRUE(home.logLines().empty());
}

TEST_F(PrefsTest, LoginItemErrorShowsAndStoresTheRealStateAndLogsIt) {
    auto prefs = make();
    std::vector<bool> seen;
    auto connection = prefs->changed.connect([&](PrefKey) { seen.push_back(prefs->launchAtLogin()); });
    loginItem.failWith("Permission denied");
    prefs->setLaunchAtLogin(true);
    EXPECT_FALSE(prefs->launchAtLogin());
    EXPECT_EQ(defaults.stored("launchAtLogin"), DefaultsValue(false));

    // Registered, then unregistering fails: the switch stays on.
    loginItem.failWith(std::nullopt);
    prefs->setLaunchAtLogin(true);
    loginItem.failWith("Read-only file system");
    prefs->setLaunchAtLogin(false);
    EXPECT_TRUE(prefs->launchAtLogin());
    EXPECT_EQ(defaults.stored("launchAtLogin"), DefaultsValue(true));

    // Observers are told once per assignment and see the real state.
    EXPECT_THAT(seen, ElementsAre(false, true, true));
    EXPECT_THAT(home.logLines(),
                ElementsAre("login item: registering failed: Permission denied; registered now: no",
                            "login item: unregistering failed: Read-only file system; registered now: yes"));
}

}  // namespace
}  // namespace ordalux
