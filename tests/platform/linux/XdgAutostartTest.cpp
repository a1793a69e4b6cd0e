#include "platform/linux/XdgAutostart.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fstream>

#include "platform/linux/LinuxFiles.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

struct QuoteCase {
    std::vector<std::string> command;
    std::string exec;
};
void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.exec; }

class ExecQuotingTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecQuotingTest, FollowsTheDesktopEntryRules) {
    EXPECT_EQ(XdgAutostart::execValue(GetParam().command), GetParam().exec);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExecQuotingTest,
    ::testing::Values(QuoteCase{{"/usr/bin/ordalux"}, "/usr/bin/ordalux"},
                      QuoteCase{{"/opt/My Apps/ordalux", "--hidden"}, "\"/opt/My Apps/ordalux\" --hidden"},
                      // A quote inside quotes is \" and the string level doubles the backslash.
                      QuoteCase{{"/opt/a\"b/ordalux"}, "\"/opt/a\\\\\"b/ordalux\""},
                      QuoteCase{{"/opt/$HOME`x`/o"}, "\"/opt/\\\\$HOME\\\\`x\\\\`/o\""},
                      QuoteCase{{"/opt/back\\slash/o"}, "\"/opt/back\\\\\\\\slash/o\""},
                      QuoteCase{{"/opt/100%/o"}, "/opt/100%%/o"},
                      QuoteCase{{"/opt/it's/o"}, "\"/opt/it's/o\""},
                      QuoteCase{{"/opt/line\nbreak/o"}, "\"/opt/line\\nbreak/o\""},
                      QuoteCase{{"/usr/bin/ordalux", ""}, "/usr/bin/ordalux \"\""}));

class XdgAutostartTest : public ::testing::Test {
  protected:
    testsupport::TestDataHome home;
    std::filesystem::path directory = home.dataDir().parent_path() / "config" / "autostart";
    XdgAutostart::Entry entry{directory, "ordalux.desktop", {"/opt/Ordalux Beta/ordalux"}, "Ordalux"};
};

TEST_F(XdgAutostartTest, RegisterWritesTheEntryAndUnregisterRemovesIt) {
    XdgAutostart item(entry);
    EXPECT_FALSE(item.isRegistered());
    EXPECT_EQ(item.registerMainApp(), std::nullopt);
    EXPECT_TRUE(item.isRegistered());

    std::ifstream in(directory / "ordalux.desktop");
    std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text,
              "[Desktop Entry]\nType=Application\nName=Ordalux\nExec=\"/opt/Ordalux Beta/ordalux\"\n"
              "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    struct stat info {};
    ASSERT_EQ(::stat((directory / "ordalux.desktop").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // Written through a temporary file that does not stay behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);

    EXPECT_EQ(item.unregisterMainApp(), std::nullopt);
    EXPECT_FALSE(item.isRegistered());
    EXPECT_EQ(item.unregisterMainApp(), std::nullopt);
}

TEST_F(XdgAutostartTest, TheRunningProgramCanBeRegistered) {
    auto executable = LinuxFiles::executablePath();
    ASSERT_TRUE(executable);
    EXPECT_EQ(executable->filename(), "ordalux_platform_linux_tests");
    XdgAutostart item({directory, "ordalux.desktop", {executable->string()}, "Ordalux"});
    EXPECT_EQ(item.registerMainApp(), std::nullopt);
}

TEST_F(XdgAutostartTest, CommandsThatCannotBeWrittenAndUnwritableFoldersFail) {
    for (std::vector<std::string> command :
         {std::vector<std::string>{}, {"ordalux"}, {"/opt/\xff/ordalux"}, {std::string("/opt/a\0b", 8)}}) {
        XdgAutostart item({directory, "ordalux.desktop", command, "Ordalux"});
        EXPECT_TRUE(item.registerMainApp().has_value());
        EXPECT_FALSE(item.isRegistered());
    }
    std::filesystem::create_directories(directory.parent_path());
    std::ofstream(directory) << "in the way";
    XdgAutostart blocked(entry);
    EXPECT_TRUE(blocked.registerMainApp().has_value());
    EXPECT_FALSE(blocked.isRegistered());
}

}  // namespace
}  // namespace ordalux
