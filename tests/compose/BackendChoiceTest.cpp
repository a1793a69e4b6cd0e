#include "compose/BackendChoice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace ordalux {
namespace {

struct ChoiceCase {
    const char* name;
    bool simulated;
    std::optional<std::string> display;
    std::optional<std::string> wayland;
    bool xAnswers;
    Backend expected;
    const char* noticeHas;  // "" for no notice
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class BackendChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(BackendChoiceTest, PicksTheDesktop) {
    const ChoiceCase& c = GetParam();
    int asked = 0;
    BackendChoice choice = chooseBackend(c.simulated, c.display, c.wayland, [&] {
        ++asked;
        return c.xAnswers;
    });
    EXPECT_EQ(choice.backend, c.expected);
    if (*c.noticeHas == '\0') {
        EXPECT_TRUE(choice.notices.empty());
    } else {
        ASSERT_EQ(choice.notices.size(), 1u);
        EXPECT_NE(choice.notices[0].find(c.noticeHas), std::string::npos) << choice.notices[0];
    }
    if (!c.display) {
        EXPECT_EQ(asked, 0) << "no X server to ask without DISPLAY";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, BackendChoiceTest,
    ::testing::Values(ChoiceCase{"an X11 session", false, ":0", std::nullopt, true, Backend::x11, ""},
                      ChoiceCase{"X11 asked to simulate", true, ":0", std::nullopt, true, Backend::simulated,
                                 "--simulated"},
                      ChoiceCase{"Wayland alone", false, std::nullopt, "wayland-0", false, Backend::simulated,
                                 "Wayland does not let a program move other programs' windows"},
                      ChoiceCase{"Wayland whose X server does not answer", false, ":1", "wayland-0", false,
                                 Backend::simulated, "Wayland does not let"},
                      ChoiceCase{"Wayland with X11 compatibility", false, ":1", "wayland-0", true,
                                 Backend::x11, "Wayland programs' windows are out of its reach"},
                      ChoiceCase{"no display", false, std::nullopt, std::nullopt, false, Backend::headless,
                                 "No display"},
                      ChoiceCase{"no display, asked to simulate", true, std::nullopt, std::nullopt, false,
                                 Backend::headless, "No display"},
                      ChoiceCase{"a DISPLAY nobody answers", false, ":9", std::nullopt, false,
                                 Backend::headless, "does not answer"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
}  // namespace ordalux
