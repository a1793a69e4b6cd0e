// The desktop's settings (XSETTINGS): the binary format as another program may write it,
// whole, cut short or garbled, and reduce motion followed on a live display as a settings
// manager that the test runs starts, changes its settings and ends.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "X11TestFixture.h"
#include "platform/x11/XSettings.h"

namespace ordalux {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Entry {
    std::string name;
    XSettings::Value value;
};

// The settings as a manager writes them, in either byte order.
class Writer {
  public:
    explicit Writer(bool bigEndian) : big_(bigEndian) {}

    void card8(std::uint8_t v) { out_.push_back(v); }
    void card16(std::uint16_t v) {
        for (int i = 0; i < 2; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * (big_ ? 1 - i : i))));
    }
    void card32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * (big_ ? 3 - i : i))));
    }
    void text(const std::string& s) {
        out_.insert(out_.end(), s.begin(), s.end());
        while (out_.size() % 4) out_.push_back(0);
    }
    Bytes take() { return std::move(out_); }

  private:
    bool big_;
    Bytes out_;
};

Bytes encode(const std::vector<Entry>& entries, bool bigEndian = false, std::uint32_t serial = 7) {
    Writer w(bigEndian);
    w.card8(bigEndian ? 1 : 0);
    w.card8(0);
    w.card16(0);
    w.card32(serial);
    w.card32(static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        w.card8(static_cast<std::uint8_t>(e.value.index()));
        w.card8(0);
        w.card16(static_cast<std::uint16_t>(e.name.size()));
        w.text(e.name);
        w.card32(3);  // last change
        if (const auto* i = std::get_if<std::int32_t>(&e.value)) {
            w.card32(static_cast<std::uint32_t>(*i));
        } else if (const auto* s = std::get_if<std::string>(&e.value)) {
            w.card32(static_cast<std::uint32_t>(s->size()));
            w.text(*s);
        } else {
            const auto& c = std::get<XSettings::Colour>(e.value);
            w.card16(c.red);
            w.card16(c.blue);
            w.card16(c.green);
            w.card16(c.alpha);
        }
    }
    return w.take();
}

std::optional<XSettings::Table> parse(const Bytes& bytes, XSettings::Refusal* refusal = nullptr) {
    return XSettings::parse(bytes.data(), bytes.size(), refusal);
}

const std::vector<Entry> desktop = {
    {"Gtk/EnableAnimations", std::int32_t{0}},
    {"Net/ThemeName", std::string("Adwaita")},
    {"Gtk/CursorThemeSize", std::int32_t{-24}},
    {"Net/IconThemeName", std::string("")},
    {"Gtk/Colour", XSettings::Colour{0x1111, 0x2222, 0x3333, 0xFFFF}},
    {"A", std::int32_t{1}},  // names of every length modulo four: each padding
    {"Ab", std::int32_t{2}},
    {"Abc", std::string("xy")},
};

TEST(XSettingsParse, ReadsEverySettingInEitherByteOrder) {
    for (bool big : {false, true}) {
        auto table = parse(encode(desktop, big, 0x01020304));
        ASSERT_TRUE(table) << big;
        EXPECT_EQ(table->serial, 0x01020304u);
        ASSERT_EQ(table->settings.size(), desktop.size());
        for (const Entry& e : desktop) EXPECT_EQ(table->settings.at(e.name), e.value) << e.name << " " << big;
        EXPECT_EQ(table->integer("Gtk/EnableAnimations"), 0);
        EXPECT_EQ(table->integer("Gtk/CursorThemeSize"), -24);
        EXPECT_EQ(table->integer("Net/ThemeName"), std::nullopt);  // not an integer
        EXPECT_EQ(table->integer("Gtk/Missing"), std::nullopt);
    }
    auto empty = parse(encode({}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->settings.empty());
}

TEST(XSettingsParse, RefusesMalformedSettingsWhole) {
    const Bytes good =
        encode({{"Gtk/EnableAnimations", std::int32_t{0}}, {"Net/ThemeName", std::string("Adw")}});
    auto with = [&](std::size_t at, std::uint8_t byte) {
        Bytes b = good;
        b.at(at) = byte;
        return b;
    };
    auto bigCount = [&](std::uint32_t count) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
        return b;
    };
    Bytes hugeText = encode({{"Net/ThemeName", std::string("Adw")}});
    for (int i = 0; i < 4; ++i) hugeText[36 + static_cast<std::size_t>(i)] = 0xFF;  // its length
    Bytes hugeName = good;
    hugeName[14] = 0xFF;
    hugeName[15] = 0xFF;
    Bytes withTrailer = good;
    withTrailer.insert(withTrailer.end(), {1, 2, 3});

    struct Case {
        const char* name;
        Bytes bytes;
        bool accepted;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"a header cut short", Bytes(good.begin(), good.begin() + 11), false},
        {"an unknown byte order", with(0, 2), false},
        {"an unknown type", with(12, 3), false},
        {"more settings than the data holds", bigCount(3), false},
        {"a count of four thousand million", bigCount(0xFFFFFFFFu), false},
        {"a name longer than the data", hugeName, false},
        {"a text longer than the data", hugeText, false},
        {"a name given twice",
         encode({{"Gtk/EnableAnimations", std::int32_t{0}}, {"Gtk/EnableAnimations", std::int32_t{1}}}),
         false},
        {"bytes after the last setting", withTrailer, true},
        {"fewer settings than the data holds", bigCount(1), true},
    };
    for (const Case& c : cases) {
        XSettings::Refusal refusal;
        auto table = parse(c.bytes, &refusal);
        EXPECT_EQ(table.has_value(), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_FALSE(refusal.why.empty()) << c.name;
            EXPECT_STRNE(refusal.kind, "") << c.name;
        }
    }
    // Cut anywhere, the settings never read past their end.
    const Bytes whole = encode(desktop);
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(XSettings::parse(whole.data(), size)) << "cut at " << size;
}

// Another program may write ever other numbers into a malformed table: the reason names them,
// the kind of fault stays one of a few.
TEST(XSettingsParse, RefusalsOfEverOtherNumbersAreOfAFewKinds) {
    const Bytes good =
        encode({{"Gtk/EnableAnimations", std::int32_t{0}}, {"Net/ThemeName", std::string("Adw")}});
    std::set<std::string> kinds;
    std::set<std::string> reasons;
    for (std::uint32_t i = 0; i < 100000; ++i) {
        Bytes b = good;
        const std::uint32_t count = 3 + i;
        for (int k = 0; k < 4; ++k)
            b[8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(count >> (8 * k));
        switch (i % 4) {
            case 0:  // more settings than the data holds
                break;
            case 1:  // an unknown byte order
                b[0] = static_cast<std::uint8_t>(2 + i % 254);
                break;
            case 2:  // an unknown type
                b[12] = static_cast<std::uint8_t>(3 + i % 253);
                break;
            default:  // a name longer than the data
                b[14] = static_cast<std::uint8_t>(i);
                b[15] = 0xFF;
                break;
        }
        XSettings::Refusal refusal;
        ASSERT_FALSE(parse(b, &refusal)) << i;
        kinds.insert(refusal.kind);
        reasons.insert(refusal.why);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"a setting is missing", "unknown byte order", "an unknown type",
                                            "a name runs past the end"}));
    EXPECT_GT(reasons.size(), 1000u);
}

TEST(XSettingsParse, SurvivesGarbage) {
    std::mt19937 random(31);
    const Bytes whole = encode(desktop);
    for (int round = 0; round < 4000; ++round) {
        Bytes b;
        if (round % 2) {
            // Noise after a plausible header.
            b.resize(random() % 96);
            for (auto& byte : b) byte = static_cast<std::uint8_t>(random());
            if (b.size() > 8) b[0] = static_cast<std::uint8_t>(random() % 2);
        } else {
            // The real thing with a few bytes changed.
            b = whole;
            for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
                b[random() % b.size()] = static_cast<std::uint8_t>(random());
        }
        auto table = XSettings::parse(b.data(), b.size());
        if (!table) continue;
        for (const auto& [name, value] : table->settings) {
            EXPECT_LE(name.size(), b.size());
        }
    }
}

// A settings manager run by the test: it owns _XSETTINGS_S0 with a window that holds the
// settings, until it ends.
class SettingsManager {
  public:
    explicit SettingsManager(std::unique_ptr<x11test::OtherProgram> client) : client_(std::move(client)) {
        window_ = client_->makeWindow();
    }
    void publish(const Bytes& bytes) {
        const xcb_atom_t type = client_->atom("_XSETTINGS_SETTINGS");
        client_->setProperty(window_, "_XSETTINGS_SETTINGS", type, 8,
                             static_cast<std::uint32_t>(bytes.size()), bytes.data());
    }
    // Rewrites the settings `count` times without waiting for the server in between, as fast
    // as a client can: write i is `settings(i)`.
    void flood(std::uint32_t count, const std::function<Bytes(std::uint32_t)>& settings) {
        const xcb_atom_t name = client_->atom("_XSETTINGS_SETTINGS");
        for (std::uint32_t i = 0; i < count; ++i) {
            const Bytes bytes = settings(i);
            xcb_change_property(client_->c(), XCB_PROP_MODE_REPLACE, window_, name, name, 8,
                                static_cast<std::uint32_t>(bytes.size()), bytes.data());
        }
        client_->sync();
    }
    void start() { client_->own("_XSETTINGS_S0", window_); }
    void end() { client_->end(); }

  private:
    std::unique_ptr<x11test::OtherProgram> client_;
    xcb_window_t window_ = XCB_NONE;
};

class X11XSettingsTest : public x11test::X11DesktopTest {
  protected:
    std::unique_ptr<SettingsManager> newManager() {
        return std::make_unique<SettingsManager>(std::make_unique<x11test::OtherProgram>(server_->display()));
    }
};

TEST_F(X11XSettingsTest, ReduceMotionFollowsTheDesktopsAnimationsSwitch) {
    Workspace& workspace = x11_->workspace();
    const auto animations = [](std::int32_t on) { return encode({{"Gtk/EnableAnimations", on}}); };
    // Without a settings manager, motion is on.
    EXPECT_FALSE(x11_->desktopSettings().managerRuns());
    EXPECT_FALSE(workspace.accessibilityDisplayShouldReduceMotion());

    auto manager = newManager();
    manager->publish(animations(0));
    manager->start();
    EXPECT_TRUE(eventually([&] { return workspace.accessibilityDisplayShouldReduceMotion(); }));

    struct Step {
        const char* name;
        Bytes settings;
        bool reduced;
    };
    const Step steps[] = {
        {"animations on", animations(1), false},
        {"animations off again", animations(0), true},
        {"settings without the switch", encode({{"Net/ThemeName", std::string("Adwaita")}}), false},
        {"the switch off, in the other byte order", encode({{"Gtk/EnableAnimations", std::int32_t{0}}}, true),
         true},
        {"garbled settings", Bytes{0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0}, false},
        {"the switch off once more", animations(0), true},
    };
    for (const Step& s : steps) {
        manager->publish(s.settings);
        EXPECT_TRUE(eventually([&] {
            return workspace.accessibilityDisplayShouldReduceMotion() == s.reduced;
        })) << s.name;
    }

    // The manager ends: motion is on again; a new one takes over with its own settings.
    manager->end();
    EXPECT_TRUE(eventually([&] { return !x11_->desktopSettings().managerRuns(); }));
    EXPECT_FALSE(workspace.accessibilityDisplayShouldReduceMotion());
    manager = newManager();
    manager->publish(animations(0));
    manager->start();
    EXPECT_TRUE(eventually([&] { return workspace.accessibilityDisplayShouldReduceMotion(); }));
    manager->end();
    EXPECT_TRUE(eventually([&] { return !workspace.accessibilityDisplayShouldReduceMotion(); }));
}

// Any X client can rewrite the settings as often as it likes, with other numbers each time: a
// refused table is logged once per kind of fault, whatever the numbers in it.
TEST_F(X11XSettingsTest, RefusedTablesAreLoggedOncePerKindOfFault) {
    const Bytes good =
        encode({{"Gtk/EnableAnimations", std::int32_t{0}}, {"Net/ThemeName", std::string("Adw")}});
    auto manager = newManager();
    manager->publish(good);
    manager->start();
    ASSERT_TRUE(eventually([&] { return x11_->desktopSettings().reducesMotion(); }));
    const std::size_t rememberedBefore = x11_->connection().loggedOnceKeys();
    const auto setCount = [](Bytes& b, std::uint32_t count) {
        for (int i = 0; i < 4; ++i)
            b[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
    };
    constexpr std::uint32_t rewrites = 3000;
    for (std::uint32_t i = 0; i < rewrites; ++i) {
        Bytes b = good;
        switch (i % 3) {
            case 0:  // more settings than the data holds
                setCount(b, 3 + i);
                break;
            case 1:  // an unknown byte order
                b[0] = static_cast<std::uint8_t>(2 + i % 250);
                break;
            default:  // an unknown type, in a table of ever other length
                b[12] = static_cast<std::uint8_t>(3 + i % 250);
                setCount(b, 2 + i);
                break;
        }
        manager->publish(b);
        deliverEvents();
    }
    ASSERT_TRUE(eventually([&] { return !x11_->desktopSettings().reducesMotion(); }));
    std::vector<std::string> refused;
    for (const std::string& line : home_.logLines())
        if (line.starts_with("x11: the desktop's settings (XSETTINGS) are not read: "))
            refused.push_back(line);
    EXPECT_EQ(refused.size(), 3u) << (refused.empty() ? "" : refused.back());
    EXPECT_LE(x11_->connection().loggedOnceKeys(), rememberedBefore + 3);
    manager->end();
}

// Another client rewriting the settings without pause: the changes are read a few times, not
// once each, other work on the main loop runs while they are handled, and the table written
// last is the one that holds.
TEST_F(X11XSettingsTest, AFloodOfRewritesIsReadAFewTimesWhileOtherWorkRuns) {
    const auto animations = [](std::int32_t on) { return encode({{"Gtk/EnableAnimations", on}}); };
    const Bytes on = animations(1);
    const Bytes off = animations(0);
    auto manager = newManager();
    manager->publish(on);
    manager->start();
    X11XSettings& settings = x11_->desktopSettings();
    // The first table is in, so the program's watch of the manager's window is in force: the
    // server had taken it before it answered the read. Until then changes tell nothing.
    ASSERT_TRUE(eventually([&] { return settings.table().integer("Gtk/EnableAnimations") == 1; }));
    ASSERT_FALSE(settings.reducesMotion());

    X11Connection& x = x11_->connection();
    const xcb_atom_t property = x.atom(X11XSettings::settingsProperty);
    std::uint32_t changesHandled = 0;
    const int counter = x.addEventHandler([&](const xcb_generic_event_t& e) {
        if ((e.response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t&>(e).atom == property)
            ++changesHandled;
    });
    const std::uint64_t readsBefore = settings.reads();
    constexpr std::uint32_t rewrites = 100000;
    manager->flood(rewrites, [&](std::uint32_t i) { return i + 1 == rewrites || i % 2 ? off : on; });

    // The events reach the program (a round trip reads them all); a block posted now must run
    // long before they are all handled.
    x.sync();
    std::optional<std::uint32_t> handledWhenPostedRan;
    loop_.post([&] { handledWhenPostedRan = changesHandled; });
    loop_.runUntilIdle();
    // However long the flood takes on a busy machine: the wait fails only once the changes stop
    // coming.
    for (std::uint32_t before = changesHandled;; before = changesHandled) {
        ASSERT_TRUE(eventually([&] { return changesHandled == rewrites || changesHandled != before; }))
            << changesHandled << " of " << rewrites << " changes handled"
            << (x.broken() ? "; the connection broke" : "");
        if (changesHandled == rewrites) break;
    }
    ASSERT_TRUE(handledWhenPostedRan);
    EXPECT_LE(*handledWhenPostedRan, X11Connection::dispatchBatch);
    EXPECT_LE(settings.reads() - readsBefore, 5u);
    EXPECT_TRUE(settings.reducesMotion());
    x.removeEventHandler(counter);
    manager->end();
}

// The settings are asked for without waiting for the answer; when another request's wait reads
// that answer on its way, the socket tells nothing more, and the answer is taken all the same.
TEST_F(X11XSettingsTest, ASettingsAnswerReadByAnotherRequestIsTakenAtOnce) {
    auto manager = newManager();
    manager->publish(encode({{"Gtk/EnableAnimations", std::int32_t{1}}}));
    manager->start();
    X11XSettings& settings = x11_->desktopSettings();
    // The first table is in (one read at a time: a change during a read waits for it).
    ASSERT_TRUE(eventually([&] { return settings.table().integer("Gtk/EnableAnimations") == 1; }));
    const std::uint64_t readsBefore = settings.reads();
    manager->publish(encode({{"Gtk/EnableAnimations", std::int32_t{0}}}));
    deliverEvents();  // the change is handled and the settings asked for
    ASSERT_EQ(settings.reads(), readsBefore + 1);
    x11_->connection().sync();
    loop_.runUntilIdle();
    EXPECT_TRUE(settings.reducesMotion());
    manager->end();
}

// Whatever keys the one-time notices are given, what the connection remembers of them stays
// bounded, and so does the log.
TEST_F(X11XSettingsTest, WhatTheConnectionRemembersOfItsNoticesIsBounded) {
    X11Connection& x = x11_->connection();
    const std::size_t linesBefore = home_.logLines().size();
    for (int i = 0; i < 100000; ++i)
        x.logOnce("test " + std::to_string(i), "x11: test notice " + std::to_string(i));
    EXPECT_EQ(x.loggedOnceKeys(), X11Connection::maxLoggedOnceKeys);
    const auto lines = home_.logLines();
    ASSERT_LE(lines.size(), linesBefore + X11Connection::maxLoggedOnceKeys + 1);
    EXPECT_EQ(lines.back(), "x11: 1024 kinds of problems logged; further ones are not logged in this run");
    // Notices already remembered are still told only once.
    x.logOnce("test 0", "x11: test notice 0");
    EXPECT_EQ(home_.logLines().size(), lines.size());
}

}  // namespace
}  // namespace ordalux
