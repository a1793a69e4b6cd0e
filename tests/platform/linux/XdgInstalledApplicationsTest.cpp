// Installed applications from fixture XDG folders: entries hidden from menus or left behind
// (their TryExec program gone) are left out, an earlier folder's entry shadows a later one, and
// the default browser follows the mimeapps.list order (desktop-specific before common, config
// before data), skipping what is not installed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/XdgInstalledApplications.h"
#include "support/TestDataHome.h"

namespace ordalux {
namespace {

namespace fs = std::filesystem;

class XdgFolders {
  public:
    XdgFolders() {
        root_ = home_.dataDir().parent_path() / "xdg";
        folders.configHome = root_ / "config";
        folders.configDirs = {root_ / "etc-xdg"};
        folders.dataHome = root_ / "data";
        folders.dataDirs = {root_ / "usr-local", root_ / "usr"};
        folders.desktops = {"xfce"};
    }
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void entry(const fs::path& dataDir, const std::string& id, const std::string& name,
               const std::string& extra = "") {
        write(dataDir / "applications" / (id + ".desktop"),
              "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + id + "\nIcon=" + id +
                  "-icon\n" + extra);
    }
    fs::path root() const { return root_; }

    XdgInstalledApplications::Folders folders;

  private:
    testsupport::TestDataHome home_;
    fs::path root_;
};

TEST(XdgInstalledApplicationsTest, ListsShownEntriesWithTheirNamesAndIcons) {
    XdgFolders xdg;
    xdg.entry(xdg.root() / "usr", "firefox", "Firefox");
    xdg.entry(xdg.root() / "usr", "org.gnome.Terminal", "Terminal");
    xdg.entry(xdg.root() / "usr", "helper", "Helper", "NoDisplay=true\n");
    xdg.entry(xdg.root() / "usr", "leftover", "Leftover", "TryExec=/nonexistent/ordalux-test-program\n");
    xdg.entry(xdg.root() / "usr", "shell", "Shell", "TryExec=/bin/sh\n");
    xdg.entry(xdg.folders.dataHome.parent_path() / "data", "firefox", "My Firefox");  // the home's copy wins
    // This program, however its entry is named: never listed. A name that only begins like it is.
    xdg.entry(xdg.root() / "usr", "ordalux", "Ordalux");
    xdg.entry(xdg.root() / "usr", "com.quorvane.Ordalux", "Ordalux");
    xdg.entry(xdg.root() / "usr", "window-keeper", "Ordalux", "StartupWMClass=Ordalux\n");
    xdg.entry(xdg.root() / "usr", "ordalux-notes", "Notes");
    XdgInstalledApplications apps(xdg.folders, "ordalux");

    EXPECT_EQ(apps.applications(), (std::vector<InstalledApplication>{
                                       {"firefox", "My Firefox", "firefox-icon"},
                                       {"ordalux-notes", "Notes", "ordalux-notes-icon"},
                                       {"org.gnome.Terminal", "Terminal", "org.gnome.Terminal-icon"},
                                       {"shell", "Shell", "shell-icon"}}));
    EXPECT_FALSE(apps.application("helper"));
    EXPECT_FALSE(apps.application("leftover"));
    EXPECT_FALSE(apps.application("missing"));
    EXPECT_EQ(apps.application("org.gnome.Terminal")->name, "Terminal");
    EXPECT_EQ(apps.ownID(), "ordalux");
}

struct BrowserCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> lists;  // file under the root, its text
    std::optional<std::string> browser;
};
void PrintTo(const BrowserCase& c, std::ostream* os) { *os << c.name; }

class DefaultBrowserTest : public ::testing::TestWithParam<BrowserCase> {};

TEST_P(DefaultBrowserTest, FollowsTheMimeappsOrder) {
    XdgFolders xdg;
    for (const char* id : {"firefox", "chromium", "google-chrome"}) xdg.entry(xdg.root() / "usr", id, id);
    for (const auto& [file, text] : GetParam().lists) xdg.write(xdg.root() / file, text);
    XdgInstalledApplications apps(xdg.folders);
    EXPECT_EQ(apps.defaultWebBrowser(), GetParam().browser);
}

const std::string https = "[Default Applications]\nx-scheme-handler/https=";
INSTANTIATE_TEST_SUITE_P(
    Lists, DefaultBrowserTest,
    ::testing::Values(
        BrowserCase{"no list", {}, std::nullopt},
        BrowserCase{"the user's list", {{"config/mimeapps.list", https + "chromium.desktop;\n"}}, "chromium"},
        BrowserCase{"the desktop's list before the common one",
                    {{"config/mimeapps.list", https + "chromium.desktop\n"},
                     {"config/xfce-mimeapps.list", https + "google-chrome.desktop\n"}},
                    "google-chrome"},
        BrowserCase{"the user's config before the system's",
                    {{"etc-xdg/mimeapps.list", https + "chromium.desktop\n"},
                     {"config/mimeapps.list", https + "firefox.desktop\n"}},
                    "firefox"},
        BrowserCase{"an uninstalled default gives way to the next named, then the next list",
                    {{"config/mimeapps.list", https + "gone.desktop;\n"},
                     {"usr/applications/mimeapps.list", https + "gone.desktop;firefox.desktop;\n"}},
                    "firefox"},
        BrowserCase{"only the Default Applications section counts",
                    {{"config/mimeapps.list",
                      "[Added Associations]\nx-scheme-handler/https=chromium.desktop;\n"
                      "[Default Applications]\nx-scheme-handler/http=chromium.desktop;\n"}},
                    std::nullopt}));

}  // namespace
}  // namespace ordalux
