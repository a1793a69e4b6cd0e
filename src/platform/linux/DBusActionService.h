#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/async/MainLoop.h"
#include "platform/ActionRequests.h"

namespace sdbus {
class IConnection;
class IObject;
class IProxy;
}  // namespace sdbus

namespace ordalux {

// Where the actions are served on the session bus, and the names of their errors.
namespace DBusActions {
inline constexpr const char* busName = "org.ordalux.Ordalux";
inline constexpr const char* objectPath = "/org/ordalux/Ordalux";
inline constexpr const char* interfaceName = "org.ordalux.Actions";
// A failure's name follows it: "org.ordalux.Actions.Error.NotReady"; the message is its text.
inline constexpr const char* errorPrefix = "org.ordalux.Actions.Error.";
// The bounds of the arguments: a scene name, id or query longer than maxTextBytes, or more
// than maxIDs ids, is refused with invalidArgsError before any work. Names are a few words;
// nothing larger than this is a name, and a huge one would be stored and listed for ever.
inline constexpr std::size_t maxTextBytes = 4096;
inline constexpr std::size_t maxIDs = 1024;
inline constexpr const char* invalidArgsError = "org.freedesktop.DBus.Error.InvalidArgs";
// The failure of a call still unanswered when the program quits (its name follows errorPrefix).
inline constexpr const char* quitName = "Quit";
inline constexpr const char* quitText = "Ordalux quit before it could answer.";
}  // namespace DBusActions

// The actions as a service on the user's session bus. Methods of DBusActions::interfaceName:
//   ApplyScene(s scene) -> s answer          RestoreNow() -> s answer
//   SaveScene(s name) -> s answer, (sss) scene (id, name, desk name); an empty name is none
//   ToggleStash() -> s answer
//   Scenes(s query) -> a(sss)   ScenesForIDs(as ids) -> a(sss)   SuggestedScenes() -> a(sss)
// Every method answers asynchronously: an apply may take a while to be placed. A failure is a
// D-Bus error named errorPrefix + its name, carrying its text; arguments out of bounds get
// invalidArgsError at once. The service holds every call until it is answered; the calls still
// open when it goes (the program quits) are answered with the quit's failure, quitName. Nothing
// is read once the quit has begun: the calls that reach it then, or that it had not read yet,
// get the bus's NoReply when it is gone.
//
// Who may call is what the session bus allows: only connections of the same user reach it, so
// no further check is made here.
//
// The connection runs on the main loop, on no thread of its own: its descriptor is watched
// where the loop can, a short poll timer stands in where it cannot (the virtual clock), and
// the connection's own timeouts get a timer. A turn reads a bounded batch of calls and the rest
// follows on later turns, so a script that floods the service holds neither the rest of the
// program nor its quit; no call is read while the bus takes none of our answers, so the flood
// waits in the bus rather than as answers piled up here. At the quit the answers not yet
// written get quitFlushLimit (real time) to leave; what the bus has not taken by then is
// dropped, and its callers get the bus's NoReply.
class DBusActionService final : public ActionRequests {
  public:
    static constexpr Duration pollInterval = seconds(0.05);
    static constexpr Duration writeRetry = seconds(0.01);
    static constexpr Duration quitFlushLimit = seconds(2);

    // Connects to the session bus (the address from the environment, or the one given), serves
    // the object and asks for the bus name. When another copy of the program owns the name this
    // one waits in the bus's queue for it and takes it over when that copy quits. Nothing when
    // the service cannot run (no session bus, or the bus refuses); `error` then says why, and
    // `noBus` whether it is that no session bus could be reached at all.
    static std::unique_ptr<DBusActionService> start(MainLoop& loop, std::string* error = nullptr,
                                                    const std::optional<std::string>& address = std::nullopt,
                                                    bool* noBus = nullptr);
    ~DBusActionService() override;
    DBusActionService(const DBusActionService&) = delete;
    DBusActionService& operator=(const DBusActionService&) = delete;

    void setHandler(Handler handler) override;

    // Reads and handles a batch of what the connection has now (BusPump::batchLimit messages),
    // and leaves the rest to a later turn of the loop; the loop's timers and watch call it.
    void processPending();
    // The connection's descriptor, for callers that wait on it themselves.
    int descriptor() const;
    bool watchesDescriptor() const { return static_cast<bool>(watch_); }
    // Whether this copy owns the bus name now (not only waits in line for it).
    bool ownsName() const { return owner_; }

  private:
    struct Passkey {};

  public:
    DBusActionService(Passkey, MainLoop& loop, std::unique_ptr<sdbus::IConnection> connection);

  private:
    static constexpr const char* busDriverName = "org.freedesktop.DBus";
    static constexpr const char* busDriverPath = "/org/freedesktop/DBus";
    // RequestName's answers.
    static constexpr std::uint32_t primaryOwner = 1;
    static constexpr std::uint32_t inQueue = 2;
    static constexpr std::uint32_t alreadyOwner = 4;

    // One method call, kept until it is answered.
    class OpenCall;
    template <class MethodResult>
    class Call;
    template <class MethodResult>
    static std::unique_ptr<OpenCall> hold(MethodResult result,
                                          void (*succeed)(const MethodResult&, const ActionReply&));

    void registerMethods();
    void requestName();
    void watchReads();
    // Answers wait to be written and the bus takes none now.
    bool answersStuck() const;
    // Keeps the call and hands the request to the handler on the loop's next turn.
    void receive(ActionRequest request, std::unique_ptr<OpenCall> call);
    // Sends the call's answer, unless it has one already.
    void answer(std::uint64_t call, const ActionReply& reply);
    // Processes the connection again on a later turn (once, however often asked before it runs).
    void processSoon();
    void armTimeout();
    // At the quit: leaves the name and writes what is queued, for quitFlushLimit at most.
    void flushAtQuit();

    MainLoop& loop_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    // The bus itself, on our connection: asks for the name and says when it is ours.
    std::unique_ptr<sdbus::IProxy> busDriver_;
    Handler handler_;
    std::vector<std::pair<ActionRequest, ActionResponder>> waiting_;
    // The calls not answered yet. Their messages are the service's, so they go before the
    // connection they came on, however long whoever answers them lives.
    std::map<std::uint64_t, std::unique_ptr<OpenCall>> openCalls_;
    std::uint64_t nextCall_ = 0;
    TimerHandle watch_;
    TimerHandle poll_;
    TimerHandle timeout_;
    TimerHandle rest_;  // the next turn, while the connection has more for us
    bool broken_ = false;
    bool readsPaused_ = false;  // the descriptor's watch, while the answers are stuck
    bool owner_ = false;
    bool queued_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ordalux
