#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/controller/AppController.h"
#include "core/async/MainLoop.h"
#include "core/async/Task.h"
#include "core/base/Uuid.h"
#include "core/model/RestoreReport.h"
#include "core/model/SceneRecord.h"
#include "core/store/JSONStore.h"
#include "core/store/LayoutStore.h"
#include "core/store/SceneStore.h"

namespace ordalux {

// The failures an action reports to the system, each with the text the user reads.
enum class OrdaluxIntentError { notReady, paused, sceneMissing };

// The user-facing text of the failure.
std::string_view localizedStringResource(OrdaluxIntentError error);

// What an action gives back: a value, or the failure that the system shows.
template <class T>
class IntentResult {
  public:
    // Implicit both ways, so an operation simply returns either.
    IntentResult(T value) : state_(std::move(value)) {}
    IntentResult(OrdaluxIntentError error) : state_(error) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    const T& value() const { return std::get<T>(state_); }
    OrdaluxIntentError error() const { return std::get<OrdaluxIntentError>(state_); }
    bool operator==(const IntentResult&) const = default;

  private:
    std::variant<T, OrdaluxIntentError> state_;
};

// One saved scene as the actions hand it to the system.
struct SceneEntity {
    Uuid id;
    std::string name;
    std::string deskName;  // the desk's name in the layout store in use; "Desk setup" when it has none
    bool operator==(const SceneEntity&) const = default;
};

// What the actions use of the running controller. The application controller is reached
// through AppControllerIntents; tests script one of their own.
class IntentController {
  public:
    using ApplyOutcome = AppController::SceneApplyOutcome;
    using RestoreNowOutcome = AppController::RestoreNowOutcome;

    virtual ~IntentController() = default;

    virtual bool isPaused() const = 0;
    virtual LayoutStore& layouts() = 0;
    virtual SceneStore& scenes() = 0;
    // Starts applying the scene; onPlaced gets the placement's report when it completes.
    virtual ApplyOutcome applyScene(const Uuid& id, bool staged, const std::string& source,
                                    std::function<void(const RestoreReport&)> onPlaced) = 0;
    virtual RestoreNowOutcome restoreNow(const std::string& source) = 0;
    virtual SceneRecord saveCurrentAsScene(std::optional<std::string> name, const std::string& source) = 0;
    // Stashes the desk or brings it back; whether it is stashed afterwards.
    virtual bool toggleStash() = 0;
};

// Shared by everyone who may answer one apply request: the placement's callback, the request's
// own reading of the controller's outcome and the late note. The first answer is delivered;
// every later one is dropped. Main thread only, so taking the answer needs no lock.
class AnswerOnce {
  public:
    using Continuation = std::function<void(IntentResult<std::string>)>;

    std::optional<Continuation> continuation;

    // Delivers the answer if nobody has; later answers have no effect.
    void answer(IntentResult<std::string> result) {
        if (!continuation) return;
        Continuation deliver = std::move(*continuation);
        continuation.reset();
        deliver(std::move(result));
    }
};

// What the actions need of the running program. Copied into every operation, so an operation
// outlives whoever started it.
struct IntentHostContext {
    MainLoop* loop = nullptr;
    // The running controller, or nothing while the program is still starting.
    std::function<std::shared_ptr<IntentController>()> controller;
    // The current desk's configuration ID (the display watcher's; empty before it has started).
    std::function<std::string()> currentConfigID;
    // Where stores keep their files; the scene lists' own read-only stores use it too.
    JSONStoreOptions storeOptions;
};

// The actions' work on the main thread: wait for the running controller, call one of its
// operations and turn its outcome into the text the system shows or an OrdaluxIntentError.
// Nothing is logged and nothing is kept between calls.
namespace OrdaluxIntentHost {

inline constexpr Duration readinessPoll = seconds(0.1);
inline constexpr Duration readinessTimeout = seconds(5);
inline constexpr Duration applyAnswerDelay = seconds(15);
// Passed to the controller so that its analytics and panel know who asked.
inline constexpr const char* source = "shortcuts";
inline constexpr const char* noLayoutText = "Ordalux hasn't saved a layout for this desk yet.";
inline constexpr const char* stashedText = "Desk stashed";
inline constexpr const char* broughtBackText = "Desk brought back";

// The running controller as soon as there is one: looks at once and then every 100 ms; gives
// nothing once 5 s have passed without one. A cancelled caller still pauses between looks.
Task<std::shared_ptr<IntentController>> waitForController(IntentHostContext context);

Task<IntentResult<std::string>> applyScene(IntentHostContext context, Uuid id);
Task<IntentResult<std::string>> restoreNow(IntentHostContext context);
Task<IntentResult<SceneEntity>> saveScene(IntentHostContext context, std::optional<std::string> name);
Task<IntentResult<std::string>> toggleStash(IntentHostContext context);

// The saved scenes in catalogue order for the current desk, narrowed by `pick`. Never fails:
// without a controller after the wait the scene and layout files are read by stores of its
// own, which change nothing on disk.
using ScenePick = std::function<std::vector<SceneRecord>(std::vector<SceneRecord>)>;
Task<std::vector<SceneEntity>> sceneEntities(IntentHostContext context, ScenePick pick);

}  // namespace OrdaluxIntentHost
}  // namespace ordalux
