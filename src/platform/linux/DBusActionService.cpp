#include "platform/linux/DBusActionService.h"

#include <sdbus-c++/sdbus-c++.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

#include "core/base/AppLog.h"
#include "platform/linux/BusPump.h"

namespace ordalux {

namespace {

using SceneTuple = sdbus::Struct<std::string, std::string, std::string>;

SceneTuple tuple(const ActionScene& scene) { return SceneTuple{scene.id, scene.name, scene.deskName}; }

std::vector<SceneTuple> tuples(const std::vector<ActionScene>& scenes) {
    std::vector<SceneTuple> out;
    out.reserve(scenes.size());
    for (const ActionScene& scene : scenes) out.push_back(tuple(scene));
    return out;
}

void answerText(const sdbus::Result<std::string>& call, const ActionReply& reply) {
    call.returnResults(reply.text);
}

void answerSaved(const sdbus::Result<std::string, SceneTuple>& call, const ActionReply& reply) {
    call.returnResults(reply.text, reply.scenes.empty() ? SceneTuple{} : tuple(reply.scenes.front()));
}

void answerList(const sdbus::Result<std::vector<SceneTuple>>& call, const ActionReply& reply) {
    call.returnResults(tuples(reply.scenes));
}

// Throws the refusal of an argument out of bounds; sdbus-c++ sends it as the call's error.
void checkText(const std::string& value, const char* what) {
    if (value.size() > DBusActions::maxTextBytes)
        throw sdbus::Error(DBusActions::invalidArgsError, std::string("The ") + what + " is longer than " +
                                                              std::to_string(DBusActions::maxTextBytes) +
                                                              " bytes.");
}

void checkIDs(const std::vector<std::string>& ids) {
    if (ids.size() > DBusActions::maxIDs)
        throw sdbus::Error(DBusActions::invalidArgsError,
                           "More than " + std::to_string(DBusActions::maxIDs) + " scene ids were given.");
    for (const std::string& id : ids) checkText(id, "scene id");
}

}  // namespace

class DBusActionService::OpenCall {
  public:
    virtual ~OpenCall() = default;
    // Sends the results, or the failure as a D-Bus error.
    virtual void answer(const ActionReply& reply) = 0;
};

template <class MethodResult>
class DBusActionService::Call final : public OpenCall {
  public:
    using Succeed = void (*)(const MethodResult&, const ActionReply&);
    Call(MethodResult result, Succeed succeed) : result_(std::move(result)), succeed_(succeed) {}

    void answer(const ActionReply& reply) override {
        try {
            if (reply.errorName) {
                result_.returnError(sdbus::Error(DBusActions::errorPrefix + *reply.errorName, reply.text));
            } else {
                succeed_(result_, reply);
            }
        } catch (const sdbus::Error& error) {
            // The caller went away or the connection broke; there is nobody to tell.
            AppLog::shared().log(std::string("actions: could not answer on the session bus (") +
                                 error.what() + ")");
        }
    }

  private:
    MethodResult result_;
    Succeed succeed_;
};

template <class MethodResult>
std::unique_ptr<DBusActionService::OpenCall> DBusActionService::hold(MethodResult result,
                                                                     void (*succeed)(const MethodResult&,
                                                                                     const ActionReply&)) {
    return std::make_unique<Call<MethodResult>>(std::move(result), succeed);
}

std::unique_ptr<DBusActionService> DBusActionService::start(MainLoop& loop, std::string* error,
                                                            const std::optional<std::string>& address,
                                                            bool* noBus) {
    if (noBus) *noBus = false;
    std::unique_ptr<sdbus::IConnection> connection;
    try {
        connection = address ? sdbus::createSessionBusConnectionWithAddress(*address)
                             : sdbus::createSessionBusConnection();
    } catch (const sdbus::Error& e) {
        if (error) *error = e.getName() + ": " + e.getMessage();
        if (noBus) *noBus = true;
        return nullptr;
    }
    try {
        auto service = std::make_unique<DBusActionService>(Passkey{}, loop, std::move(connection));
        service->registerMethods();
        // The object is served before the name is taken, so a caller that finds the name finds it.
        service->requestName();
        service->watchReads();
        // A loop that cannot watch descriptors (the virtual clock) polls instead. Where the
        // descriptor is watched nothing polls: an idle program does not wake for the bus.
        if (!service->watch_)
            service->poll_ =
                loop.every(pollInterval, pollInterval, [s = service.get()] { s->processPending(); });
        service->processPending();
        return service;
    } catch (const sdbus::Error& e) {
        if (error) *error = e.getName() + ": " + e.getMessage();
        return nullptr;
    }
}

DBusActionService::DBusActionService(Passkey, MainLoop& loop, std::unique_ptr<sdbus::IConnection> connection)
    : loop_(loop), connection_(std::move(connection)) {}

DBusActionService::~DBusActionService() {
    // The program quits: the calls still open are answered now, while their connection is
    // here, so that no caller waits for an answer that cannot come.
    const ActionReply quit = ActionReply::failure(DBusActions::quitName, DBusActions::quitText);
    for (auto& [id, call] : std::exchange(openCalls_, {}))
        if (!broken_) call->answer(quit);
    *alive_ = false;
    alive_.reset();
    watch_.cancel();
    poll_.cancel();
    timeout_.cancel();
    rest_.cancel();
    if (connection_ && !broken_) flushAtQuit();
    object_.reset();
    busDriver_.reset();
}

void DBusActionService::flushAtQuit() {
    const auto writesWaiting = [&] { return (connection_->getEventLoopPollData().events & POLLOUT) != 0; };
    try {
        // The name goes, and the bus's answer is awaited, for quitFlushLimit at most: the bus
        // answers once it has read all we sent before, the answers to the open calls included.
        // That wait matters: a connection closed while calls for it are still unread is reset,
        // and the bus then drops what it had not read of ours yet, answers and all. Meanwhile
        // nothing is dispatched; the calls read are left unanswered (their callers get the
        // bus's NoReply once we are gone).
        if (busDriver_) {
            std::uint32_t released = 0;
            busDriver_->callMethod("ReleaseName")
                .onInterface(busDriverName)
                .withTimeout(std::chrono::duration_cast<std::chrono::microseconds>(quitFlushLimit))
                .withArguments(std::string(DBusActions::busName))
                .storeResultsTo(released);
        }
    } catch (const sdbus::Error&) {
        // No answer in time (a bus swamped by a flood), or the bus went away.
    }
    try {
        if (!writesWaiting()) return;
    } catch (const sdbus::Error&) {
        return;  // the bus went away: nothing is left to write
    }
    // The bus has not taken everything in time: the rest is dropped here, or closing the
    // connection would wait for it without a bound. Its callers get the bus's NoReply.
    AppLog::shared().log(
        "actions: the session bus took too long; the answers left unwritten at the quit are dropped");
    shutdown(descriptor(), SHUT_RDWR);
}

void DBusActionService::requestName() {
    // Asked of the bus itself rather than through sdbus-c++'s requestName, which refuses to
    // queue: a second copy of the program waits in line, and the bus hands it the name when
    // the copy that holds it quits. NameAcquired says when that happens; it is watched before
    // the request so that a hand-over right after the answer is not missed.
    busDriver_ = sdbus::createProxy(*connection_, busDriverName, busDriverPath);
    busDriver_->uponSignal("NameAcquired").onInterface(busDriverName).call([this](const std::string& name) {
        // Any program on the bus may address a signal of this name to us; only the bus's own
        // comes from the bus's name.
        const sdbus::Message* message = busDriver_->getCurrentlyProcessedMessage();
        if (!message || message->getSender() != busDriverName) return;
        if (name != DBusActions::busName || owner_) return;
        owner_ = true;
        if (queued_) {
            queued_ = false;
            AppLog::shared().log(std::string("actions: now serving as ") + DBusActions::busName +
                                 " (the copy that held it has quit)");
        }
    });
    busDriver_->finishRegistration();

    constexpr std::uint32_t queueIfOwned = 0;  // no replacing, no being replaced, wait in line
    std::uint32_t reply = 0;
    busDriver_->callMethod("RequestName")
        .onInterface(busDriverName)
        .withArguments(std::string(DBusActions::busName), queueIfOwned)
        .storeResultsTo(reply);
    switch (reply) {
        case primaryOwner:
        case alreadyOwner:
            owner_ = true;
            break;
        case inQueue:
            queued_ = true;
            AppLog::shared().log(std::string("actions: another copy of Ordalux holds ") +
                                 DBusActions::busName + "; waiting for it to quit");
            break;
        default:
            throw sdbus::Error("org.freedesktop.DBus.Error.Failed", "the bus refused the name " +
                                                                        std::string(DBusActions::busName) +
                                                                        " (" + std::to_string(reply) + ")");
    }
}

int DBusActionService::descriptor() const { return connection_->getEventLoopPollData().fd; }

void DBusActionService::registerMethods() {
    object_ = sdbus::createObject(*connection_, DBusActions::objectPath);
    const std::string iface = DBusActions::interfaceName;
    using Kind = ActionRequest::Kind;

    object_->registerMethod("ApplyScene")
        .onInterface(iface)
        .withInputParamNames("scene")
        .withOutputParamNames("answer")
        .implementedAs([this](sdbus::Result<std::string>&& result, std::string scene) {
            checkText(scene, "scene name or id");
            ActionRequest request;
            request.kind = Kind::applyScene;
            request.sceneID = std::move(scene);
            receive(std::move(request), hold(std::move(result), answerText));
        });
    object_->registerMethod("RestoreNow")
        .onInterface(iface)
        .withOutputParamNames("answer")
        .implementedAs([this](sdbus::Result<std::string>&& result) {
            ActionRequest request;
            request.kind = Kind::restoreNow;
            receive(std::move(request), hold(std::move(result), answerText));
        });
    object_->registerMethod("SaveScene")
        .onInterface(iface)
        .withInputParamNames("name")
        .withOutputParamNames("answer", "scene")
        .implementedAs([this](sdbus::Result<std::string, SceneTuple>&& result, std::string name) {
            checkText(name, "scene name");
            ActionRequest request;
            request.kind = Kind::saveScene;
            if (!name.empty()) request.name = std::move(name);
            receive(std::move(request), hold(std::move(result), answerSaved));
        });
    object_->registerMethod("ToggleStash")
        .onInterface(iface)
        .withOutputParamNames("answer")
        .implementedAs([this](sdbus::Result<std::string>&& result) {
            ActionRequest request;
            request.kind = Kind::toggleStash;
            receive(std::move(request), hold(std::move(result), answerText));
        });
    object_->registerMethod("Scenes")
        .onInterface(iface)
        .withInputParamNames("query")
        .withOutputParamNames("scenes")
        .implementedAs([this](sdbus::Result<std::vector<SceneTuple>>&& result, std::string query) {
            checkText(query, "query");
            ActionRequest request;
            request.kind = Kind::scenesMatching;
            request.query = std::move(query);
            receive(std::move(request), hold(std::move(result), answerList));
        });
    object_->registerMethod("ScenesForIDs")
        .onInterface(iface)
        .withInputParamNames("ids")
        .withOutputParamNames("scenes")
        .implementedAs([this](sdbus::Result<std::vector<SceneTuple>>&& result, std::vector<std::string> ids) {
            checkIDs(ids);
            ActionRequest request;
            request.kind = Kind::scenesForIDs;
            request.ids = std::move(ids);
            receive(std::move(request), hold(std::move(result), answerList));
        });
    object_->registerMethod("SuggestedScenes")
        .onInterface(iface)
        .withOutputParamNames("scenes")
        .implementedAs([this](sdbus::Result<std::vector<SceneTuple>>&& result) {
            ActionRequest request;
            request.kind = Kind::suggestedScenes;
            receive(std::move(request), hold(std::move(result), answerList));
        });
    object_->finishRegistration();
}

void DBusActionService::receive(ActionRequest request, std::unique_ptr<OpenCall> call) {
    const std::uint64_t id = nextCall_++;
    openCalls_.emplace(id, std::move(call));
    ActionResponder respond = [this, alive = std::weak_ptr<bool>(alive_), id](ActionReply reply) {
        if (!alive.expired()) answer(id, reply);
    };
    // Handed to the main loop's next turn: the handler never runs inside the library's dispatch.
    loop_.post([this, alive = std::weak_ptr<bool>(alive_), request = std::move(request),
                respond = std::move(respond)]() mutable {
        if (alive.expired()) return;
        if (handler_) {
            handler_(std::move(request), std::move(respond));
        } else {
            waiting_.emplace_back(std::move(request), std::move(respond));
        }
    });
}

void DBusActionService::answer(std::uint64_t id, const ActionReply& reply) {
    const auto open = openCalls_.find(id);
    if (open == openCalls_.end()) return;  // answered before: the first answer counts
    const std::unique_ptr<OpenCall> call = std::move(open->second);
    openCalls_.erase(open);
    call->answer(reply);
    // Sending an answer can leave work with the library (messages it read while writing, a
    // write it could not finish) that the descriptor will not announce: process once more
    // after answers (once for all the answers of a turn, so that a flood of answers does not
    // read a batch each).
    processSoon();
}

void DBusActionService::processSoon() {
    if (rest_.isActive()) return;
    rest_ = loop_.after(Duration::zero(), [this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) processPending();
    });
}

void DBusActionService::setHandler(Handler handler) {
    handler_ = std::move(handler);
    loop_.post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired() || !handler_) return;
        for (auto& [request, respond] : std::exchange(waiting_, {}))
            handler_(std::move(request), std::move(respond));
    });
}

void DBusActionService::watchReads() {
    watch_ = loop_.watchReadable(descriptor(), [this] { processPending(); });
    readsPaused_ = false;
}

bool DBusActionService::answersStuck() const {
    if (!(connection_->getEventLoopPollData().events & POLLOUT)) return false;
    pollfd writable{descriptor(), POLLOUT, 0};
    return poll(&writable, 1, 0) == 0;
}

void DBusActionService::processPending() {
    if (broken_) return;
    bool stuck = false;
    try {
        // A batch a turn: the calls it reads are handled, and their answers written, before the
        // next batch is read, and whatever else is due (a quit) comes in between. No call is
        // read while the bus takes none of our answers: a flood then waits in the bus instead of
        // as answers queued in the library, which writes them slower the more it holds, and
        // which the quit would have to write.
        for (int handled = 0;;) {
            if (answersStuck()) {
                stuck = true;
                break;
            }
            if (!connection_->processPendingRequest()) break;
            if (++handled == BusPump::batchLimit) {
                // The library may hold messages it has read already, which the descriptor no
                // longer shows: the rest is read on a turn of its own.
                processSoon();
                break;
            }
        }
    } catch (const sdbus::Error& error) {
        broken_ = true;
        watch_.cancel();
        poll_.cancel();
        timeout_.cancel();
        AppLog::shared().log(std::string("actions: the session bus connection failed (") + error.what() +
                             ")");
        return;
    }
    // While the answers are stuck the descriptor is not watched (the loop would wake for calls
    // it leaves unread); the write's retry (armTimeout) comes back.
    if (stuck && watch_ && !readsPaused_) {
        watch_.cancel();
        readsPaused_ = true;
    } else if (!stuck && readsPaused_) {
        watchReads();
    }
    armTimeout();
}

void DBusActionService::armTimeout() {
    timeout_.cancel();
    const auto data = connection_->getEventLoopPollData();
    std::optional<Duration> wait;
    if (const auto relative = data.getRelativeTimeout())
        wait = std::chrono::duration_cast<Duration>(*relative);
    // A write the socket could not take yet: try again shortly (only reading is watched).
    if (data.events & POLLOUT) wait = std::min(wait.value_or(writeRetry), writeRetry);
    if (!wait) return;
    // At least a millisecond: a connection that keeps saying "now" must not hold the loop.
    const Duration delay = std::max(seconds(0.001), *wait);
    timeout_ = loop_.after(delay, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) processPending();
    });
}

}  // namespace ordalux
