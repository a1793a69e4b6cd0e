#include "app/actions/ActionEndpoint.h"

#include "app/actions/ShortcutActions.h"

namespace ordalux::ActionEndpoint {

namespace {

ActionScene scene(const SceneEntity& entity) {
    return ActionScene{entity.id.uuidString(), entity.name, entity.deskName};
}

ActionReply reply(const IntentResult<ActionResult>& result) {
    if (!result.ok())
        return ActionReply::failure(errorName(result.error()),
                                    std::string(localizedStringResource(result.error())));
    std::vector<ActionScene> scenes;
    if (result.value().value) scenes.push_back(scene(*result.value().value));
    return ActionReply::success(result.value().dialog, std::move(scenes));
}

ActionReply reply(const std::vector<SceneEntity>& entities) {
    std::vector<ActionScene> scenes;
    scenes.reserve(entities.size());
    for (const SceneEntity& entity : entities) scenes.push_back(scene(entity));
    return ActionReply::success("", std::move(scenes));
}

Task<void> serve(IntentHostContext context, ActionRequest request, ActionResponder respond) {
    using Kind = ActionRequest::Kind;
    switch (request.kind) {
        case Kind::applyScene: {
            auto id = Uuid::fromString(request.sceneID);
            if (!id) {
                respond(reply(IntentResult<ActionResult>(OrdaluxIntentError::sceneMissing)));
                co_return;
            }
            respond(reply(co_await ShortcutActions::applyScene(context, *id)));
            co_return;
        }
        case Kind::restoreNow:
            respond(reply(co_await ShortcutActions::restoreNow(context)));
            co_return;
        case Kind::saveScene:
            respond(reply(co_await ShortcutActions::saveScene(context, request.name)));
            co_return;
        case Kind::toggleStash:
            respond(reply(co_await ShortcutActions::toggleStash(context)));
            co_return;
        case Kind::scenesForIDs: {
            std::vector<Uuid> ids;
            for (const std::string& text : request.ids)
                if (auto id = Uuid::fromString(text)) ids.push_back(*id);
            respond(reply(co_await ShortcutActions::entitiesFor(context, std::move(ids))));
            co_return;
        }
        case Kind::scenesMatching:
            respond(reply(co_await ShortcutActions::entitiesMatching(context, request.query)));
            co_return;
        case Kind::suggestedScenes:
            respond(reply(co_await ShortcutActions::suggestedEntities(context)));
            co_return;
    }
}

}  // namespace

void bind(ActionRequests& requests, IntentHostContext context) {
    requests.setHandler([context = std::move(context)](ActionRequest request, ActionResponder respond) {
        spawn(*context.loop, serve(context, std::move(request), std::move(respond)));
    });
}

std::string errorName(OrdaluxIntentError error) {
    switch (error) {
        case OrdaluxIntentError::notReady:
            return "NotReady";
        case OrdaluxIntentError::paused:
            return "Paused";
        case OrdaluxIntentError::sceneMissing:
            return "SceneMissing";
    }
    return "Failed";
}

}  // namespace ordalux::ActionEndpoint
