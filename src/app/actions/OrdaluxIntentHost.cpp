#include "app/actions/OrdaluxIntentHost.h"

#include <coroutine>

#include "core/model/SceneCatalog.h"

namespace ordalux {

std::string_view localizedStringResource(OrdaluxIntentError error) {
    switch (error) {
        case OrdaluxIntentError::notReady:
            return "Ordalux hasn't finished starting up. Try again in a moment.";
        case OrdaluxIntentError::paused:
            return "Another copy of Ordalux is running and handling your windows.";
        case OrdaluxIntentError::sceneMissing:
            return "That scene no longer exists in Ordalux.";
    }
    return {};
}

namespace OrdaluxIntentHost {

namespace {

// Suspends an apply request until its AnswerOnce is answered. The pending answer is put in
// place and `start` (the call to the controller) runs while the request is being suspended,
// so an answer given inside that call is kept like any later one. The request resumes on a
// later turn of the loop, and not at all once its task has gone.
class AnswerAwaiter {
  public:
    AnswerAwaiter(MainLoop& loop, std::shared_ptr<AnswerOnce> answer, std::function<void()> start)
        : loop_(loop), answer_(std::move(answer)), start_(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        suspend(h, h.promise().state);
    }
    IntentResult<std::string> await_resume() { return std::move(*slot_->result); }

  private:
    struct Slot {
        std::optional<IntentResult<std::string>> result;
    };

    void suspend(std::coroutine_handle<> h, const std::shared_ptr<TaskState>& state) {
        std::weak_ptr<TaskState> task = state;
        answer_->continuation = [slot = slot_, h, task, loop = &loop_](IntentResult<std::string> result) {
            slot->result = std::move(result);
            loop->post([h, task] {
                auto s = task.lock();
                if (s && s->frameAlive && !s->done) h.resume();
            });
        };
        start_();
    }

    MainLoop& loop_;
    std::shared_ptr<AnswerOnce> answer_;
    std::function<void()> start_;
    std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

// The late note of an apply request: nothing cancels it; it finds nothing left to answer
// when the placement's line came first.
Task<void> answerLate(MainLoop* loop, std::shared_ptr<AnswerOnce> answer, std::string sceneName) {
    co_await pauseFor(*loop, applyAnswerDelay);
    answer->answer(std::string("Applying ") + sceneName);
}

SceneEntity entity(const SceneRecord& scene, const LayoutStore& layouts) {
    return SceneEntity{scene.id, scene.name, layouts.deskName(scene.configID)};
}

}  // namespace

Task<std::shared_ptr<IntentController>> waitForController(IntentHostContext context) {
    MainLoop& loop = *context.loop;
    const Duration deadline = loop.now() + readinessTimeout;
    for (;;) {
        // Looked for before the deadline is tested: one that came just in time is used.
        if (auto controller = context.controller ? context.controller() : nullptr) co_return controller;
        if (loop.now() >= deadline) co_return nullptr;
        co_await pauseFor(loop, readinessPoll);
    }
}

Task<IntentResult<std::string>> applyScene(IntentHostContext context, Uuid id) {
    auto controller = co_await waitForController(context);
    if (!controller) co_return OrdaluxIntentError::notReady;
    // Asked before anything is applied, so a missing scene is reported as missing even while
    // the controller is paused.
    auto scene = controller->scenes().scene(id);
    if (!scene) co_return OrdaluxIntentError::sceneMissing;
    const std::string name = scene->name;

    auto answer = std::make_shared<AnswerOnce>();
    MainLoop* loop = context.loop;
    // Named, not a temporary of the co_await expression: GCC 12 mishandles temporaries there.
    std::function<void()> start = [controller, answer, id, name, loop] {
        const auto outcome = controller->applyScene(
            id, false, source,
            [answer, name](const RestoreReport& report) { answer->answer(report.appliedLine(name)); });
        switch (outcome) {
            case IntentController::ApplyOutcome::started:
                spawn(*loop, answerLate(loop, answer, name));
                break;
            case IntentController::ApplyOutcome::paused:
                answer->answer(OrdaluxIntentError::paused);
                break;
            case IntentController::ApplyOutcome::sceneMissing:
                answer->answer(OrdaluxIntentError::sceneMissing);
                break;
        }
    };
    AnswerAwaiter answered(*loop, answer, std::move(start));
    auto result = co_await answered;
    co_return result;
}

Task<IntentResult<std::string>> restoreNow(IntentHostContext context) {
    auto controller = co_await waitForController(context);
    if (!controller) co_return OrdaluxIntentError::notReady;
    using Kind = IntentController::RestoreNowOutcome::Kind;
    const auto outcome = controller->restoreNow(source);
    switch (outcome.kind) {
        case Kind::revertedScene:
            co_return "Reverted " + outcome.sceneName;
        case Kind::restored:
            co_return "Put back " + std::to_string(outcome.restored) + " of " +
                std::to_string(outcome.windowCount) + " windows";
        case Kind::paused:
            co_return OrdaluxIntentError::paused;
        case Kind::noLayout:
            co_return std::string(noLayoutText);
    }
    co_return OrdaluxIntentError::paused;
}

Task<IntentResult<SceneEntity>> saveScene(IntentHostContext context, std::optional<std::string> name) {
    auto controller = co_await waitForController(context);
    if (!controller) co_return OrdaluxIntentError::notReady;
    // The controller's save does not look at the pause; the action refuses by itself.
    if (controller->isPaused()) co_return OrdaluxIntentError::paused;
    const SceneRecord record = controller->saveCurrentAsScene(std::move(name), source);
    co_return entity(record, controller->layouts());
}

Task<IntentResult<std::string>> toggleStash(IntentHostContext context) {
    auto controller = co_await waitForController(context);
    if (!controller) co_return OrdaluxIntentError::notReady;
    if (controller->isPaused()) co_return OrdaluxIntentError::paused;
    co_return std::string(controller->toggleStash() ? stashedText : broughtBackText);
}

Task<std::vector<SceneEntity>> sceneEntities(IntentHostContext context, ScenePick pick) {
    // Read before the wait; a controller that comes meanwhile does not change it.
    const std::string configID = context.currentConfigID ? context.currentConfigID() : std::string();
    auto controller = co_await waitForController(context);

    std::shared_ptr<SceneStore> ownScenes;
    std::shared_ptr<LayoutStore> ownLayouts;
    if (!controller) {
        // The program's own stores are not there yet: read the files without changing them
        // (an undecodable file stays where it is for the program's own load to move aside).
        JSONStoreOptions readOnly = context.storeOptions;
        readOnly.readOnly = true;
        ownScenes = SceneStore::make(readOnly);
        ownLayouts = LayoutStore::make(readOnly);
    }
    SceneStore& scenes = controller ? controller->scenes() : *ownScenes;
    LayoutStore& layouts = controller ? controller->layouts() : *ownLayouts;

    auto ordered = SceneCatalog::ordered(scenes.allScenes(), configID);
    auto picked = pick ? pick(std::move(ordered)) : std::move(ordered);
    std::vector<SceneEntity> entities;
    entities.reserve(picked.size());
    for (const SceneRecord& scene : picked) entities.push_back(entity(scene, layouts));
    co_return entities;
}

}  // namespace OrdaluxIntentHost
}  // namespace ordalux
