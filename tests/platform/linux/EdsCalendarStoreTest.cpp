// The calendars through Evolution Data Server, against the real service: the test starts its
// own session bus, source registry and calendar factory on a temporary home, with events in the
// built-in local calendar.

#include <date/date.h>
#include <gtest/gtest.h>
#include <libecal/libecal.h>
#include <sdbus-c++/sdbus-c++.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/controller/ControllerTestFixture.h"
#include "core/async/ManualMainLoop.h"
#include "core/base/OrdaluxJSON.h"
#include "engine/automation/CalendarTriggerMonitor.h"
#include "platform/linux/EdsCalendarStore.h"
#include "support/PrivateSessionBus.h"
#include "support/TestDataHome.h"

// Under the sanitizers: GIO's D-Bus machinery keeps small allocations for the life of the
// process that it never frees, on its own threads; they are not this program's. Telling them
// apart needs the full stack of each allocation (the GLib libraries have no frame pointers).
extern "C" const char* __lsan_default_suppressions() { return "leak:libgio-2.0.so\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace ordalux {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::steady_clock;
using std::chrono::sys_seconds;
using std::chrono::system_clock;
using Seconds = std::chrono::seconds;

std::string icalTime(sys_seconds t) { return date::format("%Y%m%dT%H%M%SZ", t); }

bool nameHasOwner(const std::string& name) {
    try {
        auto connection = sdbus::createSessionBusConnection();
        auto proxy = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        bool owned = false;
        proxy->callMethod("NameHasOwner")
            .onInterface("org.freedesktop.DBus")
            .withArguments(name)
            .storeResultsTo(owned);
        return owned;
    } catch (const sdbus::Error&) {
        return false;
    }
}

// True once the source registry serves its sources: it owns its name on the bus a moment
// before it exports them, and a client that asks in that moment is refused.
bool registryServes() {
    try {
        auto connection = sdbus::createSessionBusConnection();
        auto proxy = sdbus::createProxy(*connection, "org.gnome.evolution.dataserver.Sources5",
                                        "/org/gnome/evolution/dataserver/SourceManager");
        auto call = proxy->createMethodCall("org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
        proxy->callMethod(call);
        return true;
    } catch (const sdbus::Error&) {
        return false;
    }
}

// The service on a home of the test's own, once per test process.
class EdsServices {
  public:
    static EdsServices& shared(sys_seconds now) {
        static EdsServices services(now);
        return services;
    }
    const std::string& problem() const { return problem_; }
    sys_seconds now() const { return now_; }

    ~EdsServices() {
        for (pid_t pid : children_) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

  private:
    explicit EdsServices(sys_seconds now) : now_(now) {
        const std::string registry = "/usr/libexec/evolution-source-registry";
        const std::string factory = "/usr/libexec/evolution-calendar-factory";
        if (!fs::exists(registry) || !fs::exists(factory)) {
            problem_ =
                "Evolution Data Server is not installed (Debian package evolution-data-server; "
                "scripts/setup.sh installs it)";
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "ordalux-eds-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            problem_ = "no temporary folder";
            return;
        }
        root_ = pattern;
        setenv("HOME", root_.c_str(), 1);
        for (const auto& [name, folder] : {std::pair{"XDG_CONFIG_HOME", "config"},
                                           {"XDG_DATA_HOME", "data"},
                                           {"XDG_CACHE_HOME", "cache"},
                                           {"XDG_RUNTIME_DIR", "runtime"}}) {
            fs::create_directories(root_ / folder);
            setenv(name, (root_ / folder).c_str(), 1);
        }
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        writeCalendar();
        auto& bus = testsupport::PrivateSessionBus::shared();
        if (!bus.available()) {
            problem_ = bus.problem();
            return;
        }
        // One after the other: a factory started beside the registry asks for it before it owns
        // its name, the bus then starts a second registry that takes the name over, and for a
        // moment nobody serves the sources.
        if (!start(
                registry,
                [] { return nameHasOwner("org.gnome.evolution.dataserver.Sources5") && registryServes(); }) ||
            !start(factory, [] { return nameHasOwner("org.gnome.evolution.dataserver.Calendar8"); }))
            problem_ = "the source registry or the calendar factory did not start";
    }

    bool start(const std::string& program, const std::function<bool()>& serving) {
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        children_.push_back(pid);
        const auto deadline = steady_clock::now() + Seconds(20);
        while (!serving()) {
            if (steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(milliseconds(50));
        }
        return true;
    }

    // The built-in local calendar: a meeting with a video link in a few minutes, a daily series
    // that started yesterday and a cancelled meeting.
    void writeCalendar() {
        const fs::path folder = root_ / "data" / "evolution" / "calendar" / "system";
        fs::create_directories(folder);
        std::ofstream ics(folder / "calendar.ics");
        const auto event = [&](const std::string& uid, const std::string& summary, sys_seconds start,
                               minutes length, const std::string& extra) {
            ics << "BEGIN:VEVENT\r\nUID:" << uid << "\r\nDTSTAMP:" << icalTime(now_)
                << "\r\nDTSTART:" << icalTime(start) << "\r\nDTEND:" << icalTime(start + length)
                << "\r\nSUMMARY:" << summary << "\r\n"
                << extra << "END:VEVENT\r\n";
        };
        ics << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ordalux tests//EN\r\n";
        event("standup@test", "Standup", now_ + minutes(5), minutes(30),
              "LOCATION:Room 4\r\nDESCRIPTION:Join at https://meet.google.com/abc-defg-hij\r\n"
              "URL:https://example.invalid/agenda\r\n");
        event("daily@test", "Daily", now_ - hours(24) + minutes(10), minutes(15),
              "RRULE:FREQ=DAILY;COUNT=5\r\n");
        event("cancelled@test", "Planning", now_ + minutes(20), minutes(60), "STATUS:CANCELLED\r\n");
        ics << "END:VCALENDAR\r\n";
    }

    sys_seconds now_;
    fs::path root_;
    std::vector<pid_t> children_;
    std::string problem_;
};

// The test's own connection to the built-in local calendar, to change events as another
// program would.
class LocalCalendar {
  public:
    LocalCalendar() {
        GError* error = nullptr;
        registry_ = e_source_registry_new_sync(nullptr, &error);
        if (!registry_) return;
        source_ = e_source_registry_ref_source(registry_, "system-calendar");
        if (!source_) return;
        // The local calendar works offline: no waiting for the backend to call itself connected,
        // which took ten seconds on some runs.
        client_ = E_CAL_CLIENT(e_cal_client_connect_sync(source_, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                         static_cast<guint32>(-1), nullptr, &error));
        if (error) g_error_free(error);
    }
    ~LocalCalendar() {
        if (client_) g_object_unref(client_);
        if (source_) g_object_unref(source_);
        if (registry_) g_object_unref(registry_);
    }
    ECalClient* client() const { return client_; }

    static ICalTime* utc(sys_seconds t) {
        return i_cal_time_new_from_timet_with_zone(static_cast<time_t>(t.time_since_epoch().count()), FALSE,
                                                   i_cal_timezone_get_utc_timezone());
    }
    bool add(const std::string& uid, const std::string& summary, const std::string& description,
             sys_seconds start, minutes length) {
        ICalComponent* event = i_cal_component_new_vevent();
        i_cal_component_set_uid(event, uid.c_str());
        i_cal_component_set_summary(event, summary.c_str());
        i_cal_component_set_description(event, description.c_str());
        ICalTime* begin = utc(start);
        ICalTime* end = utc(start + length);
        i_cal_component_set_dtstart(event, begin);
        i_cal_component_set_dtend(event, end);
        const bool done = e_cal_client_create_object_sync(client_, event, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                                          nullptr, nullptr);
        g_object_unref(begin);
        g_object_unref(end);
        g_object_unref(event);
        return done;
    }
    bool move(const std::string& uid, sys_seconds start, minutes length) {
        ICalComponent* event = nullptr;
        if (!e_cal_client_get_object_sync(client_, uid.c_str(), nullptr, &event, nullptr, nullptr))
            return false;
        ICalTime* begin = utc(start);
        ICalTime* end = utc(start + length);
        i_cal_component_set_dtstart(event, begin);
        i_cal_component_set_dtend(event, end);
        const bool done = e_cal_client_modify_object_sync(client_, event, E_CAL_OBJ_MOD_ALL,
                                                          E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr);
        g_object_unref(begin);
        g_object_unref(end);
        g_object_unref(event);
        return done;
    }
    bool remove(const std::string& uid) {
        return e_cal_client_remove_object_sync(client_, uid.c_str(), nullptr, E_CAL_OBJ_MOD_ALL,
                                               E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr);
    }

  private:
    ESourceRegistry* registry_ = nullptr;
    ESource* source_ = nullptr;
    ECalClient* client_ = nullptr;
};

class EdsCalendarStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        services_ = &EdsServices::shared(std::chrono::floor<Seconds>(system_clock::now()));
        if (!services_->problem().empty()) GTEST_SKIP() << services_->problem();
    }
    // Runs the loop until `done` holds, for a few seconds of real time at most (the service
    // answers from other processes).
    bool eventually(const std::function<bool()>& done) {
        const auto deadline = steady_clock::now() + Seconds(15);
        while (!done()) {
            if (steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(milliseconds(20));
            loop_.runUntilIdle();
        }
        return true;
    }

    testsupport::TestDataHome home_;
    ManualMainLoop loop_;
    EdsServices* services_ = nullptr;
};

const CalendarEvent* find(const std::vector<CalendarEvent>& events, const std::string& uid) {
    for (const auto& e : events)
        if (e.identifier == uid) return &e;
    return nullptr;
}

TEST_F(EdsCalendarStoreTest, ListsOccurrencesAndTellsOfAMovedEvent) {
    EdsCalendarStore store(loop_, [] { return std::string("Europe/Berlin"); });
    // Reading the state reaches for nothing: had it started the connection, the wait for the
    // service would be over and the state known by now.
    EXPECT_EQ(store.authorizationStatus(), CalendarStore::notDetermined);
    loop_.advance(EdsCalendarStore::registryWait + Seconds(1));
    EXPECT_EQ(store.authorizationStatus(), CalendarStore::notDetermined);
    EXPECT_TRUE(home_.logLines().empty()) << ::testing::PrintToString(home_.logLines());
    EXPECT_TRUE(store.events(Date{services_->now()}, Date{services_->now() + hours(1)}).empty());

    // An access request reaches for the service, off the main loop: not known yet, then known,
    // and the request answered with it.
    std::optional<bool> granted;
    store.requestFullAccess([&](bool g, std::optional<std::string>) { granted = g; });
    EXPECT_EQ(store.authorizationStatus(), CalendarStore::notDetermined);
    ASSERT_TRUE(eventually([&] { return granted.has_value(); }));
    EXPECT_EQ(granted, true);
    ASSERT_EQ(store.authorizationStatus(), CalendarStore::fullAccess)
        << ::testing::PrintToString(home_.logLines());
    // Asked again, it answers on the loop at once.
    granted.reset();
    store.requestFullAccess([&](bool g, std::optional<std::string>) { granted = g; });
    loop_.runUntilIdle();
    EXPECT_EQ(granted, true);

    const sys_seconds now = services_->now();
    const Date from = Date{now}, to = Date{now + hours(1)};
    // The first question already finds the calendars open.
    std::vector<CalendarEvent> events = store.events(from, to);
    ASSERT_EQ(events.size(), 3u);

    const CalendarEvent* standup = find(events, "standup@test");
    ASSERT_NE(standup, nullptr);
    EXPECT_EQ(standup->title, "Standup");
    EXPECT_EQ(standup->location, "Room 4");
    EXPECT_EQ(standup->notes, "Join at https://meet.google.com/abc-defg-hij");
    EXPECT_EQ(standup->url, "https://example.invalid/agenda");
    EXPECT_EQ(standup->start, Date{now + minutes(5)});
    EXPECT_EQ(standup->end, Date{now + minutes(35)});
    EXPECT_FALSE(standup->cancelled);

    // Today's occurrence of the series only: yesterday's ended before the window.
    const CalendarEvent* daily = find(events, "daily@test");
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->start, Date{now + minutes(10)});
    const CalendarEvent* cancelled = find(events, "cancelled@test");
    ASSERT_NE(cancelled, nullptr);
    EXPECT_TRUE(cancelled->cancelled);

    // Moving the meeting by an hour reaches the observers on the main loop.
    int changes = 0;
    store.addStoreChangedObserver([&] { ++changes; });
    loop_.runUntilIdle();
    std::this_thread::sleep_for(milliseconds(300));
    loop_.runUntilIdle();
    changes = 0;

    LocalCalendar calendar;
    ASSERT_NE(calendar.client(), nullptr);
    ASSERT_TRUE(calendar.move("standup@test", now + hours(2), minutes(30)));
    EXPECT_TRUE(eventually([&] { return changes > 0; }));
    events = store.events(from, to);
    EXPECT_EQ(find(events, "standup@test"), nullptr);
    events = store.events(from, Date{now + hours(3)});
    ASSERT_NE(find(events, "standup@test"), nullptr);
    EXPECT_EQ(find(events, "standup@test")->start, Date{now + hours(2)});
}

// The program's controller on a simulated desk with the real calendars: a meeting with a video
// link fires its trigger and the scene is placed; deleting the meeting reverts the scene.
class EdsCalendarRoadTest : public controllertest::AppControllerTest {
  public:
    // The controller goes before the store it watches.
    ~EdsCalendarRoadTest() override { controller.reset(); }
    std::unique_ptr<EdsCalendarStore> store;
};

TEST_F(EdsCalendarRoadTest, AMeetingFiresItsTriggerAndItsDeletionRevertsTheScene) {
    EdsServices& services = EdsServices::shared(std::chrono::floor<Seconds>(system_clock::now()));
    if (!services.problem().empty()) GTEST_SKIP() << services.problem();
    const sys_seconds now = services.now();
    loop.setWallNow(Date{now});
    LocalCalendar calendar;
    ASSERT_NE(calendar.client(), nullptr);
    ASSERT_TRUE(calendar.add("review@test", "Review", "Call: https://acme.zoom.us/j/123", now + minutes(3),
                             minutes(30)));

    store = std::make_unique<EdsCalendarStore>(loop, [] { return std::string("Europe/Berlin"); });
    calendarStore = store.get();
    const auto eventually = [&](const std::function<bool()>& done) {
        const auto deadline = steady_clock::now() + Seconds(15);
        while (!done()) {
            if (steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(milliseconds(20));
            loop.runUntilIdle();
        }
        return true;
    };

    prefs.setTriggerCountdown(false);
    launch();
    const Rect learned = world.window(mailWindow).frame;
    const Rect sceneFrame = Rect::make(0, 0, 1000, 1000);
    const SceneRecord focus = addScene("Focus", sceneFrame, "5A1E0000-0000-4000-8000-000000000002");
    controller->triggers().add(TriggerRecord{Uuid::random(), focus.id, TriggerKind::calendarVideo(4), true});
    controller->calendarMonitor().start();
    ASSERT_TRUE(eventually([&] { return countLines("calendar trigger fired for \u201cReview\u201d") == 1; }))
        << ::testing::PrintToString(logLines());
    loop.advance(Seconds(5));
    EXPECT_EQ(world.window(mailWindow).frame, sceneFrame);

    ASSERT_TRUE(calendar.remove("review@test"));
    EXPECT_TRUE(eventually([&] {
        return countLines("calendar follow-up: \u201cReview\u201d cancelled, revert") == 1;
    })) << ::testing::PrintToString(logLines());
    loop.advance(Seconds(5));
    EXPECT_EQ(world.window(mailWindow).frame, learned);
    EXPECT_EQ(panel.lastAction(), "Reverted Focus: meeting cancelled");
    // Only the meeting with a video link fired.
    EXPECT_EQ(countLines("calendar trigger fired"), 1u);
}

// The start of the name of a bus folder made in a process of the test process `testPid`: the
// test process removes what a process that died before its own clean-up left.
std::string busFolderPrefix(pid_t testPid) { return "ordalux-bus-" + std::to_string(testPid) + "-"; }

void removeBusFoldersOf(pid_t testPid) {
    const std::string prefix = busFolderPrefix(testPid);
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ignored))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove_all(entry.path(), ignored);
}

// A session bus of the test's own, in a process of its own: the calendar libraries reach the
// session bus through one connection per process, which the tests above opened on the bus that
// has the service running. On this one no service runs; it starts the installed ones when
// asked only when `startsServices`.
class BusOfItsOwn {
  public:
    explicit BusOfItsOwn(bool startsServices) {
        // Made in the death test's own process, whose parent is the test process.
        std::string pattern = (fs::temp_directory_path() / (busFolderPrefix(getppid()) + "XXXXXX")).string();
        if (!mkdtemp(pattern.data())) return;
        folder_ = pattern;
        std::ofstream(folder_ / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:tmpdir="
            << folder_.string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow "
               "own=\"*\"/>"
               "</policy>"
            << (startsServices ? "<standard_session_servicedirs/>" : "") << "</busconfig>\n";
        int out[2];
        if (pipe(out) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            const std::string config = "--config-file=" + (folder_ / "bus.conf").string();
            execlp("dbus-daemon", "dbus-daemon", config.c_str(), "--print-address", "--nofork", "--nopidfile",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
        close(out[0]);
    }
    // The daemon is left running: it ends with this process (its parent-death signal). Ended
    // now, it would close the connections GLib's libraries hold on it, and GLib ends a process
    // whose session bus closes with SIGTERM.
    ~BusOfItsOwn() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const std::string& address() const { return address_; }

  private:
    fs::path folder_;
    std::string address_;
};

bool hasLine(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Runs `body` in a fresh process (GoogleTest's death-test machinery, run again with only this
// test) on a bus of its own; the body ends the process with 0 when all went as expected.
void inProcessOfItsOwn(const std::function<bool(const std::string& busAddress)>& body,
                       bool busStartsServices = false) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int status = 2;
            {
                BusOfItsOwn bus(busStartsServices);
                if (bus.address().empty()) {
                    std::fprintf(stderr, "no dbus-daemon for a bus of its own\n");
                } else {
                    setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
                    status = body(bus.address()) ? 0 : 1;
                }
            }
            std::fflush(stderr);
            std::_Exit(status);
        },
        ::testing::ExitedWithCode(0), "");
    // A body that crashed or was killed left its bus folder.
    removeBusFoldersOf(getpid());
}

TEST(EdsCalendarStoreMissingTest, WithoutTheServiceCalendarsAreRestricted) {
    // No bus at all: the registry cannot answer.
    testsupport::TestDataHome home;
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ordalux-no-bus", 1);
    ManualMainLoop loop;
    EdsCalendarStore store(loop, [] { return std::string("UTC"); });
    // Asked while the answer is on its way: the request is answered with it.
    std::optional<bool> granted;
    store.requestFullAccess([&](bool g, std::optional<std::string>) { granted = g; });
    const auto deadline = steady_clock::now() + Seconds(10);
    while (store.authorizationStatus() == CalendarStore::notDetermined && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(20));
        loop.runUntilIdle();
    }
    EXPECT_EQ(store.authorizationStatus(), CalendarStore::restricted);
    EXPECT_EQ(granted, false);
    EXPECT_TRUE(store.events(Date{}, Date{} + hours(1)).empty());
    EXPECT_TRUE(hasLine(home.logLines(), "calendars are unavailable"));
}

TEST(EdsCalendarStoreMissingTest, ABusThatCannotStartTheServiceMeansRestrictedWithTheReason) {
    if (!fs::exists("/usr/libexec/evolution-source-registry"))
        GTEST_SKIP() << "Evolution Data Server is not installed";
    inProcessOfItsOwn([](const std::string&) {
        testsupport::TestDataHome home;
        ManualMainLoop loop;
        EdsCalendarStore store(loop, [] { return std::string("UTC"); });
        int changes = 0;
        store.addStoreChangedObserver([&] { ++changes; });
        const auto deadline = steady_clock::now() + Seconds(10);
        while (store.authorizationStatus() == CalendarStore::notDetermined &&
               steady_clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(20));
            loop.runUntilIdle();
        }
        const auto lines = home.logLines();
        const bool restricted = store.authorizationStatus() == CalendarStore::restricted;
        const bool told =
            hasLine(lines,
                    "calendars: Evolution Data Server is not available: its source registry is not "
                    "running, and the session bus cannot start it; calendars are unavailable");
        if (!restricted || !told || changes != 0)
            std::fprintf(stderr, "status %d, changes %d, log %s\n", store.authorizationStatus(), changes,
                         ::testing::PrintToString(lines).c_str());
        return restricted && told && changes == 0;
    });
}

TEST(EdsCalendarStoreMissingTest, ARegistryThatNeverAnswersIsGivenUpOnAfterTheWaitWithoutBlocking) {
    inProcessOfItsOwn([](const std::string& address) {
        // Someone holds the registry's name and never reads a message.
        auto silent = sdbus::createSessionBusConnectionWithAddress(address);
        silent->requestName("org.gnome.evolution.dataserver.Sources5");
        testsupport::TestDataHome home;
        ManualMainLoop loop;
        EdsCalendarStore store(loop, [] { return std::string("UTC"); });
        const auto asked = steady_clock::now();
        std::optional<bool> granted;
        store.requestFullAccess([&](bool g, std::optional<std::string>) { granted = g; });
        const int first = store.authorizationStatus();
        const auto answeredIn = steady_clock::now() - asked;
        // The wait runs on the main loop's clock; the service's thread stays blocked meanwhile.
        std::this_thread::sleep_for(milliseconds(300));
        loop.advance(EdsCalendarStore::registryWait - milliseconds(1));
        const int during = store.authorizationStatus();
        const bool waited = !granted.has_value();
        loop.advance(milliseconds(1));
        const int after = store.authorizationStatus();
        const auto lines = home.logLines();
        const bool told = hasLine(lines,
                                  "calendars: Evolution Data Server did not answer in time; calendars are "
                                  "unavailable until it does");
        std::fprintf(stderr, "first answer after %lld us\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::microseconds>(answeredIn).count()));
        const bool passed = first == CalendarStore::notDetermined && during == CalendarStore::notDetermined &&
                            waited && after == CalendarStore::restricted && granted == false && told;
        if (!passed)
            std::fprintf(stderr, "first %d, during %d, after %d, log %s\n", first, during, after,
                         ::testing::PrintToString(lines).c_str());
        // The holder goes: the bus answers the waiting client that nobody will.
        silent.reset();
        return passed;
    });
}

// A session whose data folders hold none of the service's settings schemas (XDG_DATA_DIRS
// naming folders without glib-2.0/schemas, as a profile or a sandbox may set it): the service's
// client library would end the process as it opens the source registry, so the store says
// why and calendars are restricted. The bus can start the service, so the schemas are all
// that is missing. Each case in a process of its own: GLib reads the folders once per process.
TEST(EdsCalendarStoreMissingTest, WithoutTheServicesSettingsSchemasCalendarsAreRestrictedWithTheReason) {
    if (!fs::exists("/usr/libexec/evolution-source-registry"))
        GTEST_SKIP() << "Evolution Data Server is not installed";
    struct Case {
        const char* name;
        bool otherSchemas;  // a schema folder that holds another program's schema only
        const char* reason;
    };
    const bool canCompile = system("command -v glib-compile-schemas >/dev/null 2>&1") == 0;
    for (const Case& c :
         {Case{"an empty folder", false, "no GSettings schemas are installed where GLib looks for them"},
          Case{"another program's schemas only", true,
               "its GSettings schema org.gnome.Evolution.DefaultSources is not installed where GLib looks "
               "for it"}}) {
        SCOPED_TRACE(c.name);
        if (c.otherSchemas && !canCompile) continue;
        inProcessOfItsOwn(
            [&](const std::string&) {
                std::string pattern = (fs::temp_directory_path() / "ordalux-schemas-XXXXXX").string();
                if (!mkdtemp(pattern.data())) return false;
                const fs::path data = pattern;
                fs::create_directories(data / "home");
                if (c.otherSchemas) {
                    const fs::path schemas = data / "glib-2.0" / "schemas";
                    fs::create_directories(schemas);
                    std::ofstream(schemas / "org.example.Other.gschema.xml")
                        << "<schemalist><schema id=\"org.example.Other\" path=\"/org/example/other/\">"
                           "<key name=\"shown\" type=\"b\"><default>false</default></key></schema>"
                           "</schemalist>\n";
                    if (system(("glib-compile-schemas " + schemas.string()).c_str()) != 0) return false;
                }
                setenv("XDG_DATA_DIRS", data.c_str(), 1);
                setenv("XDG_DATA_HOME", (data / "home").c_str(), 1);
                unsetenv("GSETTINGS_SCHEMA_DIR");
                testsupport::TestDataHome home;
                ManualMainLoop loop;
                EdsCalendarStore store(loop, [] { return std::string("UTC"); });
                std::optional<bool> granted;
                store.requestFullAccess([&](bool g, std::optional<std::string>) { granted = g; });
                const auto deadline = steady_clock::now() + Seconds(10);
                while (!granted && steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(milliseconds(20));
                    loop.runUntilIdle();
                }
                const auto lines = home.logLines();
                const std::string told =
                    "calendars: Evolution Data Server cannot be used: " + std::string(c.reason) +
                    " (XDG_DATA_DIRS is \u201c" + data.string() + "\u201d); calendars are unavailable";
                const bool passed = granted == false &&
                                    store.authorizationStatus() == CalendarStore::restricted &&
                                    std::find(lines.begin(), lines.end(), told) != lines.end();
                if (!passed)
                    std::fprintf(stderr, "status %d, log %s\n", store.authorizationStatus(),
                                 ::testing::PrintToString(lines).c_str());
                std::error_code ignored;
                fs::remove_all(data, ignored);
                return passed;
            },
            true);
    }
}

}  // namespace
}  // namespace ordalux
