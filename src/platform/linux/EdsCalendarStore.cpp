#include "platform/linux/EdsCalendarStore.h"

#include <dlfcn.h>
#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>
#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "core/base/AppLog.h"

namespace ordalux {

namespace {

// The calendar stack (GLib, GIO, libical and the service's client libraries, some twenty
// libraries) is opened when the calendars are first asked for rather than linked, so a start
// without calendar triggers does not pay for it.
// The table is laid out by hand: the formatter's macro layout drifts on every run.
// clang-format off
struct Eds {
#define ORDALUX_EDS_FUNCTION(name) decltype(&::name) name = nullptr;
#define ORDALUX_EDS_FUNCTIONS(F)                                                                              \
    F(g_main_context_new) F(g_main_context_unref) F(g_main_context_push_thread_default)                        \
    F(g_main_context_pop_thread_default) F(g_main_context_invoke_full) F(g_main_loop_new) F(g_main_loop_run)    \
    F(g_main_loop_quit) F(g_main_loop_unref) F(g_cancellable_new) F(g_cancellable_cancel) F(g_cancellable_is_cancelled) F(g_error_free) F(g_list_free_full) F(g_object_ref)               \
    F(g_object_unref) F(g_signal_connect_data) F(g_signal_handlers_disconnect_matched)                         \
    F(e_source_registry_new_sync) F(e_source_registry_list_enabled) F(e_source_get_uid)                        \
    F(e_source_get_display_name) F(e_cal_client_connect) F(e_cal_client_connect_finish) F(e_cal_client_set_default_timezone)             \
    F(e_cal_client_generate_instances_sync) F(e_cal_client_get_view_sync) F(e_cal_client_view_start)            \
    F(e_cal_client_view_stop) F(i_cal_component_get_uid) F(i_cal_component_get_summary)                        \
    F(i_cal_component_get_location) F(i_cal_component_get_description) F(i_cal_component_get_status)           \
    F(i_cal_component_get_first_property) F(i_cal_property_get_url) F(i_cal_time_as_timet_with_zone)           \
    F(i_cal_time_get_timezone) F(i_cal_time_is_date) F(i_cal_timezone_get_builtin_timezone)                    \
    F(i_cal_timezone_get_utc_timezone) F(g_settings_schema_source_get_default)                                \
    F(g_settings_schema_source_lookup) F(g_settings_schema_unref)
    ORDALUX_EDS_FUNCTIONS(ORDALUX_EDS_FUNCTION)
#undef ORDALUX_EDS_FUNCTION
};
// clang-format on

// The libraries, opened once for the process; null with the reason when they are missing.
const Eds* edsLibrary(std::string* why) {
    static Eds eds;
    static const Eds* loaded = nullptr;
    static std::string problem;
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<void*> libraries;
        for (const char* name : {"libecal-2.0.so.2", "libedataserver-1.2.so.27", "libical-glib.so.3",
                                 "libgio-2.0.so.0", "libgobject-2.0.so.0", "libglib-2.0.so.0"}) {
            void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (!library) {
                const char* error = dlerror();
                problem = error ? error : name;
                return;
            }
            libraries.push_back(library);
        }
        const auto find = [&](const char* symbol) -> void* {
            for (void* library : libraries)
                if (void* found = dlsym(library, symbol)) return found;
            problem = std::string("no ") + symbol;
            return nullptr;
        };
        bool complete = true;
#define ORDALUX_EDS_BIND(name)                                    \
    eds.name = reinterpret_cast<decltype(eds.name)>(find(#name)); \
    complete = complete && eds.name != nullptr;
        ORDALUX_EDS_FUNCTIONS(ORDALUX_EDS_BIND)
#undef ORDALUX_EDS_BIND
        if (complete) loaded = &eds;
    });
    if (!loaded && why) *why = problem;
    return loaded;
}

Date dateOf(std::int64_t seconds) { return dateFromUnixSeconds(seconds); }

// Why the source registry cannot be reached on the session bus, if it cannot: it is neither
// running nor started by the bus on the first call. Without it the registry's client still
// comes up, empty, as if there were no calendars at all. The bus names the registry with a
// version ("Sources5"), which is not part of the client's interface, hence the prefix. A bus
// that does not answer the question says nothing: the registry's own connection then tells
// what is wrong.
std::optional<std::string> registryMissing() {
    std::unique_ptr<sdbus::IConnection> bus;
    try {
        bus = sdbus::createSessionBusConnection();
    } catch (const sdbus::Error& error) {
        return "there is no session bus (" + error.getMessage() + ")";
    }
    try {
        auto daemon = sdbus::createProxy(*bus, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        const auto isRegistry = [](const std::string& name) {
            return name.rfind("org.gnome.evolution.dataserver.Sources", 0) == 0;
        };
        for (const char* list : {"ListNames", "ListActivatableNames"}) {
            std::vector<std::string> names;
            daemon->callMethod(list)
                .onInterface("org.freedesktop.DBus")
                .withTimeout(std::chrono::seconds(1))
                .storeResultsTo(names);
            if (std::any_of(names.begin(), names.end(), isRegistry)) return std::nullopt;
        }
        return "its source registry is not running, and the session bus cannot start it";
    } catch (const sdbus::Error&) {
        return std::nullopt;
    }
}

// Why the service's client cannot be used in this process, if it cannot: it reads settings
// schemas of the service's own when it opens the source registry, and GLib ends the process
// when a schema cannot be found (a session whose XDG_DATA_DIRS names no folder with
// glib-2.0/schemas, say). They are looked for the way GLib looks for them, which never ends
// the process.
std::optional<std::string> schemasMissing(const Eds& eds) {
    const auto where = [] {
        std::string text = "XDG_DATA_DIRS is ";
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        text += dirs ? "\u201c" + std::string(dirs) + "\u201d" : std::string("not set");
        if (const char* own = std::getenv("GSETTINGS_SCHEMA_DIR"))
            text += ", GSETTINGS_SCHEMA_DIR is \u201c" + std::string(own) + "\u201d";
        return text;
    };
    GSettingsSchemaSource* source = eds.g_settings_schema_source_get_default();
    if (!source) return "no GSettings schemas are installed where GLib looks for them (" + where() + ")";
    // The first is read by the source registry's client, the second by other parts of the
    // client library (its network monitor, its online accounts); both come with the service.
    for (const char* id : {"org.gnome.Evolution.DefaultSources", "org.gnome.evolution-data-server"}) {
        GSettingsSchema* schema = eds.g_settings_schema_source_lookup(source, id, TRUE);
        if (!schema)
            return std::string("its GSettings schema ") + id + " is not installed where GLib looks for it (" +
                   where() + ")";
        eds.g_settings_schema_unref(schema);
    }
    return std::nullopt;
}

}  // namespace

// The connection to the service, made on a thread of its own so that the main loop never
// waits for it: the service may have to be started first, or may not answer at all, and the
// libraries take a moment to load. That thread then runs a GLib main context on which the
// registry's and the calendars' change signals arrive. Progress reaches the store on the main
// loop; questions are asked from the main thread with the service's synchronous calls.
struct EdsCalendarStore::Service : std::enable_shared_from_this<EdsCalendarStore::Service> {
    struct Calendar {
        std::string uid;
        ECalClient* client = nullptr;
        ECalClientView* view = nullptr;
    };

    // How long the owner waits for the thread to end when it closes the connection.
    static constexpr std::chrono::seconds closeWait{1};

    explicit Service(MainLoop& loop) : loop(loop) {}
    // After the thread ended (or let go), on whichever thread drops the last reference.
    ~Service() {
        if (thread.joinable()) thread.detach();
        if (glibLoop) eds->g_main_loop_unref(glibLoop);
        if (context) eds->g_main_context_unref(context);
        if (cancellable) eds->g_object_unref(cancellable);
    }

    // Starts the thread; its progress is told through `onProgress`. The thread holds the
    // service too, so that a thread the owner had to let go still finds what it uses.
    void start() {
        thread = std::thread([self = shared_from_this()] {
            self->run();
            {
                std::lock_guard lock(self->mutex);
                self->finished = true;
            }
            self->ended.notify_all();
        });
    }

    // Asks the thread to end and waits a moment for it (main thread). A registry that holds
    // its name but never answers keeps its client waiting for the bus's own time-out, which
    // cannot be cancelled: such a thread is let go, and tells nobody anything any more.
    void close() {
        onProgress = nullptr;
        observers.clear();
        std::unique_lock lock(mutex);
        closing = true;
        if (cancellable) eds->g_cancellable_cancel(cancellable);
        // Runs once the thread's loop does; a thread that ended before it never does.
        if (context)
            eds->g_main_context_invoke_full(
                context, G_PRIORITY_DEFAULT,
                [](gpointer data) -> gboolean {
                    auto* self = static_cast<Service*>(data);
                    self->eds->g_main_loop_quit(self->glibLoop);
                    return G_SOURCE_REMOVE;
                },
                this, nullptr);
        const bool done = ended.wait_for(lock, closeWait, [&] { return finished; });
        lock.unlock();
        if (done) {
            thread.join();
        } else {
            thread.detach();
        }
    }

    // Hands a block to the main loop unless the owner closed the connection (from any thread):
    // once closed, the loop may be gone.
    void toMainLoop(std::function<void(Service&)> block) {
        std::weak_ptr<Service> weak = weak_from_this();
        std::lock_guard lock(mutex);
        if (closing) return;
        loop.post([weak, block = std::move(block)] {
            if (auto self = weak.lock()) block(*self);
        });
    }

    // Tells the store on the main loop that the state may have changed.
    void progressed() {
        toMainLoop([](Service& self) {
            if (self.onProgress) self.onProgress();
        });
    }

    void fail(const std::string& why) {
        {
            std::lock_guard lock(mutex);
            state = State::failed;
            failure = why;
        }
        progressed();
    }

    void run() {
        std::string why;
        const Eds* found = edsLibrary(&why);
        if (!found) {
            fail("Evolution Data Server is not installed (" + why + ")");
            return;
        }
        if (auto missing = schemasMissing(*found)) {
            fail("Evolution Data Server cannot be used: " + *missing);
            return;
        }
        if (auto missing = registryMissing()) {
            fail("Evolution Data Server is not available: " + *missing);
            return;
        }
        {
            std::lock_guard lock(mutex);
            if (closing) return;
            eds = found;
            context = eds->g_main_context_new();
            cancellable = eds->g_cancellable_new();
            glibLoop = eds->g_main_loop_new(context, FALSE);
        }
        eds->g_main_context_push_thread_default(context);
        GError* error = nullptr;
        ESourceRegistry* opened = eds->e_source_registry_new_sync(cancellable, &error);
        if (!opened) {
            why = error && error->message ? error->message : "no answer";
            if (error) eds->g_error_free(error);
            eds->g_main_context_pop_thread_default(context);
            fail("Evolution Data Server's source registry does not answer (" + why + ")");
            return;
        }
        registry = opened;
        for (const char* signal : {"source-added", "source-removed", "source-enabled", "source-disabled"})
            eds->g_signal_connect_data(registry, signal, G_CALLBACK(+[](gpointer, gpointer, gpointer data) {
                                           static_cast<Service*>(data)->sourcesChanged();
                                       }),
                                       this, nullptr, GConnectFlags(0));
        // The calendars start opening before the state changes, so that the store, told of the
        // registry, waits for them too.
        openCalendars();
        {
            std::lock_guard lock(mutex);
            state = State::connected;
        }
        progressed();
        eds->g_main_loop_run(glibLoop);

        std::vector<Calendar> open;
        {
            std::lock_guard lock(mutex);
            open.swap(calendars);
        }
        for (Calendar& calendar : open) close(calendar);
        eds->g_signal_handlers_disconnect_matched(registry, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                                  this);
        eds->g_object_unref(registry);
        eds->g_main_context_pop_thread_default(context);
    }

    void close(Calendar& calendar) {
        if (calendar.view) {
            eds->g_signal_handlers_disconnect_matched(calendar.view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                                      nullptr, this);
            eds->e_cal_client_view_stop(calendar.view, nullptr);
            eds->g_object_unref(calendar.view);
        }
        if (calendar.client) eds->g_object_unref(calendar.client);
    }

    // Opens the enabled calendars not open yet and closes those no longer enabled (on the
    // service's thread).
    void openCalendars() {
        std::vector<Calendar> before;
        {
            std::lock_guard lock(mutex);
            before = calendars;
        }
        GList* sources = eds->e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_CALENDAR);
        for (GList* item = sources; item; item = item->next) {
            ESource* source = static_cast<ESource*>(item->data);
            const char* uidText = eds->e_source_get_uid(source);
            const std::string uid = uidText ? uidText : "";
            auto kept =
                std::find_if(before.begin(), before.end(), [&](const Calendar& c) { return c.uid == uid; });
            if (kept != before.end()) {
                before.erase(kept);
                continue;
            }
            {
                std::lock_guard lock(mutex);
                if (!opening.insert(uid).second) continue;  // on its way already
            }
            const char* name = eds->e_source_get_display_name(source);
            auto* request = new OpenRequest{this, uid, name ? name : uid};
            eds->e_cal_client_connect(
                source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 2, cancellable,
                [](GObject*, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<OpenRequest> request(static_cast<OpenRequest*>(data));
                    request->service->opened(*request, result);
                },
                request);
        }
        eds->g_list_free_full(sources, eds->g_object_unref);
        {
            std::lock_guard lock(mutex);
            // Those no longer enabled go; those opened since the list was read stay.
            std::vector<Calendar> kept;
            for (const Calendar& c : calendars)
                if (std::none_of(before.begin(), before.end(),
                                 [&](const Calendar& b) { return b.uid == c.uid; }))
                    kept.push_back(c);
            calendars = kept;
        }
        for (Calendar& gone : before) close(gone);
    }

    struct OpenRequest {
        Service* service;
        std::string uid, name;
    };

    // A calendar finished opening (on the service's thread).
    void opened(const OpenRequest& request, GAsyncResult* result) {
        GError* error = nullptr;
        EClient* client = eds->e_cal_client_connect_finish(result, &error);
        if (!client) {
            if (!eds->g_cancellable_is_cancelled(cancellable))
                AppLog::shared().log("calendars: cannot open \u201c" + request.name +
                                     "\u201d: " + (error && error->message ? error->message : "no answer"));
            if (error) eds->g_error_free(error);
        } else {
            Calendar calendar{request.uid, reinterpret_cast<ECalClient*>(client), nullptr};
            ECalClientView* view = nullptr;
            if (eds->e_cal_client_get_view_sync(calendar.client, "#t", &view, nullptr, nullptr) && view) {
                for (const char* signal : {"objects-added", "objects-modified", "objects-removed"})
                    eds->g_signal_connect_data(view, signal,
                                               G_CALLBACK(+[](gpointer, gpointer, gpointer data) {
                                                   static_cast<Service*>(data)->announce();
                                               }),
                                               this, nullptr, GConnectFlags(0));
                eds->e_cal_client_view_start(view, nullptr);
                calendar.view = view;
            }
            std::lock_guard lock(mutex);
            calendars.push_back(calendar);
        }
        {
            std::lock_guard lock(mutex);
            opening.erase(request.uid);
        }
        progressed();
        if (client) announce();
    }

    void sourcesChanged() {
        openCalendars();
        announce();
    }

    // Tells the observers on the main loop (from any thread).
    void announce() {
        toMainLoop([](Service& self) {
            auto current = self.observers;  // a handler may remove itself
            for (auto& [token, handler] : current)
                if (self.observers.count(token)) handler();
        });
    }

    std::vector<CalendarEvent> events(Date from, Date to, const std::string& zoneName) {
        std::vector<ECalClient*> clients;
        {
            std::lock_guard lock(mutex);
            for (const Calendar& calendar : calendars)
                clients.push_back(static_cast<ECalClient*>((eds->g_object_ref)(calendar.client)));
        }
        ICalTimezone* zone = zoneName == "UTC" || zoneName == "Etc/UTC"
                                 ? eds->i_cal_timezone_get_utc_timezone()
                                 : eds->i_cal_timezone_get_builtin_timezone(zoneName.c_str());
        if (!zone) zone = eds->i_cal_timezone_get_utc_timezone();
        struct Gather {
            const Eds* eds;
            ICalTimezone* zone;
            Date from, to;
            std::vector<CalendarEvent> found;
        } gather{eds, zone, from, to, {}};
        const auto seconds = [](Date d) {
            return static_cast<time_t>(
                std::chrono::floor<std::chrono::seconds>(d).time_since_epoch().count());
        };
        for (ECalClient* client : clients) {
            eds->e_cal_client_set_default_timezone(client, zone);
            eds->e_cal_client_generate_instances_sync(
                client, seconds(from), seconds(to) + 1, nullptr,
                [](ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                   GError**) -> gboolean {
                    auto& g = *static_cast<Gather*>(data);
                    const Eds& e = *g.eds;
                    const auto text = [](const char* value) {
                        return value ? std::optional<std::string>(value) : std::nullopt;
                    };
                    const auto moment = [&](ICalTime* time) {
                        ICalTimezone* own =
                            e.i_cal_time_is_date(time) ? nullptr : e.i_cal_time_get_timezone(time);
                        return dateOf(e.i_cal_time_as_timet_with_zone(time, own ? own : g.zone));
                    };
                    CalendarEvent event;
                    event.identifier = text(e.i_cal_component_get_uid(component));
                    event.title = text(e.i_cal_component_get_summary(component));
                    event.location = text(e.i_cal_component_get_location(component));
                    event.notes = text(e.i_cal_component_get_description(component));
                    if (ICalProperty* url =
                            e.i_cal_component_get_first_property(component, I_CAL_URL_PROPERTY)) {
                        event.url = text(e.i_cal_property_get_url(url));
                        e.g_object_unref(url);
                    }
                    event.start = moment(start);
                    event.end = end ? moment(end) : event.start;
                    event.cancelled = e.i_cal_component_get_status(component) == I_CAL_STATUS_CANCELLED;
                    if (event.end > g.from && event.start < g.to) g.found.push_back(std::move(event));
                    return TRUE;
                },
                &gather);
            eds->g_object_unref(client);
        }
        return std::move(gather.found);
    }

    enum class State { connecting, connected, failed };

    MainLoop& loop;
    std::thread thread;
    // Set by the thread before the libraries are used; read by the owner only once joined or
    // under the mutex.
    const Eds* eds = nullptr;
    GMainContext* context = nullptr;
    GMainLoop* glibLoop = nullptr;
    GCancellable* cancellable = nullptr;
    ESourceRegistry* registry = nullptr;
    std::mutex mutex;
    std::condition_variable ended;
    State state = State::connecting;
    bool closing = false;
    bool finished = false;
    std::set<std::string> opening;  // calendars on their way
    std::string failure;
    std::vector<Calendar> calendars;
    // Main thread only.
    std::function<void()> onProgress;
    std::map<std::uint64_t, std::function<void()>> observers;
    std::uint64_t lastToken = 0;
};

EdsCalendarStore::EdsCalendarStore(MainLoop& loop, std::function<std::string()> zoneName)
    : loop_(loop), zoneName_(std::move(zoneName)) {}

EdsCalendarStore::~EdsCalendarStore() {
    wait_.cancel();
    if (service_) service_->close();
}

void EdsCalendarStore::begin() {
    if (service_) return;
    service_ = std::make_shared<Service>(loop_);
    service_->onProgress = [this] { settle(); };
    service_->start();
    wait_ = loop_.after(registryWait, [this] {
        waitOver_ = true;
        settle();
    });
}

void EdsCalendarStore::settle() {
    Service::State state;
    bool calendarsOpening = false;
    std::string failure;
    {
        std::lock_guard lock(service_->mutex);
        state = service_->state;
        calendarsOpening = !service_->opening.empty();
        failure = service_->failure;
    }
    const Phase before = phase_;
    if (state == Service::State::failed) {
        if (!toldFailure_) {
            toldFailure_ = true;
            AppLog::shared().log("calendars: " + failure + "; calendars are unavailable");
        }
        phase_ = Phase::unavailable;
    } else if (state == Service::State::connected && (!calendarsOpening || waitOver_)) {
        // The wait also covers the calendars' first opening, so that the first question finds
        // them, unless one of them takes longer.
        if (phase_ == Phase::available) return;
        if (phase_ == Phase::unavailable)
            AppLog::shared().log("calendars: Evolution Data Server answered at last");
        phase_ = Phase::available;
        // Those who found no access before look again.
        service_->announce();
    } else if (waitOver_ && phase_ == Phase::waiting) {
        phase_ = Phase::unavailable;
        AppLog::shared().log(
            "calendars: Evolution Data Server did not answer in time; calendars are unavailable until it "
            "does");
    }
    if (phase_ == before || phase_ == Phase::waiting) return;
    wait_.cancel();
    auto answers = std::move(pending_);
    pending_.clear();
    const bool granted = phase_ == Phase::available;
    for (auto& completion : answers)
        if (completion) completion(granted, std::nullopt);
}

int EdsCalendarStore::authorizationStatus() const {
    switch (phase_) {
        case Phase::waiting:
            return notDetermined;
        case Phase::available:
            return fullAccess;
        case Phase::unavailable:
            break;
    }
    return restricted;
}

void EdsCalendarStore::requestFullAccess(std::function<void(bool, std::optional<std::string>)> completion) {
    begin();
    if (phase_ == Phase::waiting) {
        pending_.push_back(std::move(completion));
        return;
    }
    loop_.post([completion = std::move(completion), granted = phase_ == Phase::available] {
        if (completion) completion(granted, std::nullopt);
    });
}

std::vector<CalendarEvent> EdsCalendarStore::events(Date from, Date to) {
    if (authorizationStatus() != fullAccess) return {};
    return service_->events(from, to, zoneName_ ? zoneName_() : std::string("UTC"));
}

std::uint64_t EdsCalendarStore::addStoreChangedObserver(std::function<void()> handler) {
    begin();
    service_->observers[++service_->lastToken] = std::move(handler);
    return service_->lastToken;
}

void EdsCalendarStore::removeStoreChangedObserver(std::uint64_t token) {
    if (service_) service_->observers.erase(token);
}

}  // namespace ordalux
