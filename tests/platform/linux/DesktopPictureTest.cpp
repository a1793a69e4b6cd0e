// The desktop picture on desktops that keep it themselves: GSettings (on its keyfile backend in
// a temporary home, never the developer's own settings) and xfconf (a stand-in service on a
// private session bus).

#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "core/base/Paths.h"
#include "platform/linux/LinuxDesktopPictures.h"
#include "support/PrivateSessionBus.h"
#include "support/TestDataHome.h"

extern char** environ;

namespace ordalux {
namespace {

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// What a tool printed to its standard output (nothing when it failed).
std::optional<std::string> output(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; spawned == 0 && (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    close(out[0]);
    int status = -1;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void setVariable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

// Takes a file for a picture when it starts with "PICTURE"; anything else is refused with the
// reason a picture reader would give.
class MarkedPictures final : public PictureDecoder {
  public:
    std::optional<PicturePixels> decodeToFill(const std::string& path, int width, int height,
                                              std::string* error) override {
        std::ifstream in(path);
        std::string head(7, '\0');
        if (!in.read(head.data(), 7) || head != "PICTURE") {
            if (error) *error = "Unsupported image format";
            return std::nullopt;
        }
        return PicturePixels{width, height,
                             std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0)};
    }
    int checks = 0;
    bool canDecode(const std::string& path, std::string* error) override {
        ++checks;
        return PictureDecoder::canDecode(path, error);
    }
};

class GSettingsDesktopPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!output({"gsettings", "--version"}))
            GTEST_SKIP()
                << "gsettings is not installed (Debian package libglib2.0-bin; scripts/setup.sh installs it)";
        root_ = home_.dataDir().parent_path();
        // Settings go to a key file of the test's own; MATE's keys come from a schema of the test.
        setVariable("GSETTINGS_BACKEND", "keyfile");
        setVariable("XDG_CONFIG_HOME", (root_ / "config").string());
        const auto schemas = root_ / "schemas";
        std::filesystem::create_directories(schemas);
        std::ofstream(schemas / "org.mate.background.gschema.xml") << R"(<schemalist>
  <schema id="org.mate.background" path="/org/mate/desktop/background/">
    <key name="picture-filename" type="s"><default>''</default></key>
    <key name="picture-options" type="s"><default>'wallpaper'</default></key>
  </schema>
</schemalist>
)";
        ASSERT_TRUE(output({"glib-compile-schemas", schemas.string()}));
        setVariable("GSETTINGS_SCHEMA_DIR", schemas.string());
        picture_ = root_ / "it's my picture.png";
        std::ofstream(picture_) << "PICTURE pixels";
    }
    void TearDown() override {
        for (const char* name : {"GSETTINGS_BACKEND", "XDG_CONFIG_HOME", "GSETTINGS_SCHEMA_DIR"})
            unsetenv(name);
    }
    std::optional<std::string> get(const std::string& schema, const std::string& key) {
        return output({"gsettings", "get", schema, key});
    }

    testsupport::TestDataHome home_;
    std::filesystem::path root_;
    std::filesystem::path picture_;
    MarkedPictures pictures_;
};

TEST_F(GSettingsDesktopPictureTest, GnomeAndMateKeepOnePictureForEveryScreen) {
    using Desktop = GSettingsDesktopPicture::Desktop;
    const std::string uri = Paths::fileURL(picture_.string());
    EXPECT_EQ(uri.find('\''), std::string::npos);
    EXPECT_NE(uri.find("it%27s%20my%20picture.png"), std::string::npos);

    if (get("org.gnome.desktop.background", "picture-uri")) {
        GSettingsDesktopPicture gnome(Desktop::gnome);
        gnome.setDecoder(&pictures_);
        ASSERT_TRUE(gnome.set(picture_.string(), PictureScreen{0, "DP-1", {}}));
        EXPECT_TRUE(gnome.set(picture_.string(), PictureScreen{1, "DP-2", {}}));
        EXPECT_EQ(get("org.gnome.desktop.background", "picture-uri"), "'" + uri + "'");
        EXPECT_EQ(get("org.gnome.desktop.background", "picture-options"), "'zoom'");
    } else {
        ADD_FAILURE() << "GNOME's background schema is missing (Debian package gsettings-desktop-schemas)";
    }

    GSettingsDesktopPicture mate(Desktop::mate);
    mate.setDecoder(&pictures_);
    ASSERT_TRUE(mate.set(picture_.string(), PictureScreen{0, "DP-1", {}}));
    // GSettings prints a text holding an apostrophe in double quotes.
    EXPECT_EQ(get("org.mate.background", "picture-filename"), "\"" + picture_.string() + "\"");
    EXPECT_EQ(get("org.mate.background", "picture-options"), "'zoom'");
}

TEST_F(GSettingsDesktopPictureTest, ADesktopWhoseSettingsAreMissingFailsWithTheToolsReason) {
    GSettingsDesktopPicture cinnamon(GSettingsDesktopPicture::Desktop::cinnamon);
    cinnamon.setDecoder(&pictures_);
    EXPECT_FALSE(cinnamon.set(picture_.string(), PictureScreen{0, "DP-1", {}}));
    // The later screens do not take the failed picture for set.
    EXPECT_FALSE(cinnamon.set(picture_.string(), PictureScreen{1, "DP-2", {}}));
    EXPECT_TRUE(contains(home_.logLines(),
                         "desktop picture: could not set \u201c" + picture_.string() +
                             "\u201d: gsettings set org.cinnamon.desktop.background picture-uri: "));
}

TEST_F(GSettingsDesktopPictureTest, AFileThatIsNoPictureFailsEachScreenAndChangesNothing) {
    using Desktop = GSettingsDesktopPicture::Desktop;
    const auto notAPicture = root_ / "notes.png";
    std::ofstream(notAPicture) << "just some text";
    const auto mateBefore = get("org.mate.background", "picture-filename");
    const auto gnomeBefore = get("org.gnome.desktop.background", "picture-uri");

    for (Desktop desktop : {Desktop::gnome, Desktop::mate}) {
        GSettingsDesktopPicture setter(desktop);
        setter.setDecoder(&pictures_);
        EXPECT_FALSE(setter.set(notAPicture.string(), PictureScreen{0, "DP-1", {}}));
        EXPECT_FALSE(setter.set(notAPicture.string(), PictureScreen{1, "DP-2", {}}));
    }
    EXPECT_EQ(get("org.mate.background", "picture-filename"), mateBefore);
    EXPECT_EQ(get("org.gnome.desktop.background", "picture-uri"), gnomeBefore);
    const std::string line =
        "desktop picture: could not set \u201c" + notAPicture.string() + "\u201d: Unsupported image format";
    const auto lines = home_.logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 4) << ::testing::PrintToString(lines);

    // A good picture is checked once for all screens; without a reader nothing is taken.
    GSettingsDesktopPicture mate(Desktop::mate);
    mate.setDecoder(&pictures_);
    pictures_.checks = 0;
    EXPECT_TRUE(mate.set(picture_.string(), PictureScreen{0, "DP-1", {}}));
    EXPECT_TRUE(mate.set(picture_.string(), PictureScreen{1, "DP-2", {}}));
    EXPECT_EQ(pictures_.checks, 1);
    GSettingsDesktopPicture unchecked(Desktop::mate);
    EXPECT_FALSE(unchecked.set(notAPicture.string(), PictureScreen{0, "DP-1", {}}));
    EXPECT_EQ(get("org.mate.background", "picture-filename"), "\"" + picture_.string() + "\"");
    EXPECT_TRUE(contains(home_.logLines(), "desktop picture: could not set \u201c" + notAPicture.string() +
                                               "\u201d: no picture reader"));
}

TEST(DesktopPictureChoiceTest, FollowsTheCurrentDesktop) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"GNOME", true},    {"ubuntu:GNOME", true}, {"Budgie:GNOME", true}, {"X-Cinnamon", true},
        {"MATE", true},     {"XFCE", true},         {"LXQt", false},        {"", false},
        {"openbox", false},
    };
    MarkedPictures pictures;
    for (const auto& [desktop, own] : cases)
        EXPECT_EQ(LinuxDesktopPictures::forDesktop(desktop, &pictures) != nullptr, own) << desktop;
    EXPECT_NE(dynamic_cast<XfconfDesktopPicture*>(LinuxDesktopPictures::forDesktop("XFCE", &pictures).get()),
              nullptr);
}

// Xfce's settings service as far as the desktop picture needs it: properties by name.
class XfconfStandIn {
  public:
    explicit XfconfStandIn(const std::string& address)
        : connection_(sdbus::createSessionBusConnectionWithAddress(address)),
          object_(sdbus::createObject(*connection_, "/org/xfce/Xfconf")) {
        object_->registerMethod("GetAllProperties")
            .onInterface("org.xfce.Xfconf")
            .implementedAs([this](const std::string& channel, const std::string& base) {
                std::lock_guard lock(mutex_);
                std::map<std::string, sdbus::Variant> found;
                for (const auto& [key, value] : properties_)
                    if (key.first == channel && key.second.rfind(base + "/", 0) == 0)
                        found[key.second] = value;
                if (found.empty())
                    throw sdbus::Error("org.xfce.Xfconf.Error.PropertyNotFound", "no such property");
                return found;
            });
        object_->registerMethod("SetProperty")
            .onInterface("org.xfce.Xfconf")
            .implementedAs(
                [this](const std::string& channel, const std::string& property, const sdbus::Variant& value) {
                    std::lock_guard lock(mutex_);
                    properties_[{channel, property}] = value;
                });
        object_->finishRegistration();
        connection_->requestName("org.xfce.Xfconf");
        connection_->enterEventLoopAsync();
    }
    ~XfconfStandIn() { connection_->leaveEventLoop(); }

    void put(const std::string& property, const std::string& value) {
        std::lock_guard lock(mutex_);
        properties_[{"xfce4-desktop", property}] = sdbus::Variant(value);
    }
    std::optional<sdbus::Variant> property(const std::string& property) {
        std::lock_guard lock(mutex_);
        auto it = properties_.find({"xfce4-desktop", property});
        if (it == properties_.end()) return std::nullopt;
        return it->second;
    }

  private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, sdbus::Variant> properties_;
};

TEST(XfconfDesktopPictureTest, SetsEveryWorkspaceOfTheMonitorItIsFor) {
    auto& bus = testsupport::PrivateSessionBus::shared();
    if (!bus.available()) GTEST_SKIP() << bus.problem();
    testsupport::TestDataHome home;
    const std::string picture = (home.dataDir().parent_path() / "sea.jpg").string();
    std::ofstream(picture) << "PICTURE pixels";
    const std::string notAPicture = (home.dataDir().parent_path() / "sea.txt").string();
    std::ofstream(notAPicture) << "a poem about the sea";

    MarkedPictures pictures;
    XfconfDesktopPicture xfconf(bus.address());
    xfconf.setDecoder(&pictures);
    {
        // Nobody answers for xfconf yet.
        EXPECT_FALSE(xfconf.set(picture, PictureScreen{0, "DP-1", {}}));
        EXPECT_TRUE(contains(home.logLines(),
                             "desktop picture: could not set \u201c" + picture + "\u201d: xfconf: "));
    }

    XfconfStandIn service(bus.address());
    const std::string dp1 = "/backdrop/screen0/monitorDP-1/";
    service.put(dp1 + "workspace0/last-image", "/old/a.png");
    service.put(dp1 + "workspace2/last-image", "/old/b.png");
    service.put("/backdrop/screen0/monitorHDMI-1/workspace0/last-image", "/old/c.png");

    ASSERT_TRUE(xfconf.set(picture, PictureScreen{0, "DP-1", {}}));
    for (const char* workspace : {"workspace0/", "workspace2/"}) {
        EXPECT_EQ(
            service.property(dp1 + workspace + "last-image").value_or(sdbus::Variant()).get<std::string>(),
            picture);
        EXPECT_EQ(
            service.property(dp1 + workspace + "image-style").value_or(sdbus::Variant()).get<std::int32_t>(),
            5);
    }
    EXPECT_FALSE(service.property(dp1 + "workspace1/last-image"));
    EXPECT_EQ(service.property("/backdrop/screen0/monitorHDMI-1/workspace0/last-image")->get<std::string>(),
              "/old/c.png");

    // A monitor the desktop has not shown a picture on yet gets one on its first workspace.
    ASSERT_TRUE(xfconf.set(picture, PictureScreen{1, "DP-2", {}}));
    EXPECT_EQ(service.property("/backdrop/screen0/monitorDP-2/workspace0/last-image")->get<std::string>(),
              picture);

    // A file that is not a picture changes no workspace.
    EXPECT_FALSE(xfconf.set(notAPicture, PictureScreen{0, "DP-1", {}}));
    EXPECT_EQ(service.property(dp1 + "workspace0/last-image")->get<std::string>(), picture);
    EXPECT_TRUE(contains(home.logLines(), "desktop picture: could not set \u201c" + notAPicture +
                                              "\u201d: Unsupported image format"));
}

}  // namespace
}  // namespace ordalux
