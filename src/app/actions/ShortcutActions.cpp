#include "app/actions/ShortcutActions.h"

#include "core/model/SceneCatalog.h"

namespace ordalux::ShortcutActions {

namespace {

Task<IntentResult<ActionResult>> dialogOf(Task<IntentResult<std::string>> work) {
    auto text = co_await std::move(work);
    if (!text.ok()) co_return text.error();
    co_return ActionResult{text.value(), std::nullopt};
}

}  // namespace

Task<IntentResult<ActionResult>> applyScene(IntentHostContext context, Uuid scene) {
    // Only the identifier is passed on: the host reads the scene afresh.
    return dialogOf(OrdaluxIntentHost::applyScene(std::move(context), scene));
}

Task<IntentResult<ActionResult>> restoreNow(IntentHostContext context) {
    return dialogOf(OrdaluxIntentHost::restoreNow(std::move(context)));
}

Task<IntentResult<ActionResult>> saveScene(IntentHostContext context, std::optional<std::string> name) {
    if (name && name->empty()) name.reset();
    auto saved = co_await OrdaluxIntentHost::saveScene(std::move(context), std::move(name));
    if (!saved.ok()) co_return saved.error();
    co_return ActionResult{"Saved " + saved.value().name, saved.value()};
}

Task<IntentResult<ActionResult>> toggleStash(IntentHostContext context) {
    return dialogOf(OrdaluxIntentHost::toggleStash(std::move(context)));
}

Task<std::vector<SceneEntity>> entitiesFor(IntentHostContext context, std::vector<Uuid> ids) {
    return OrdaluxIntentHost::sceneEntities(
        std::move(context),
        [ids = std::move(ids)](std::vector<SceneRecord> all) { return SceneCatalog::lookup(all, ids); });
}

Task<std::vector<SceneEntity>> entitiesMatching(IntentHostContext context, std::string query) {
    return OrdaluxIntentHost::sceneEntities(std::move(context),
                                            [query = std::move(query)](std::vector<SceneRecord> all) {
                                                return SceneCatalog::matching(all, query);
                                            });
}

Task<std::vector<SceneEntity>> suggestedEntities(IntentHostContext context) {
    return OrdaluxIntentHost::sceneEntities(std::move(context), nullptr);
}

const std::vector<ActionDescriptor>& descriptors() {
    static const std::vector<ActionDescriptor> all = [] {
        const std::string app = appToken;
        return std::vector<ActionDescriptor>{
            {"ApplySceneIntent",
             "Apply Scene",
             {{"scene", "Scene", "", true}},
             "Apply ${scene}",
             "Apply Scene",
             "rectangle.3.group",
             {"Apply a scene in " + app, "Apply a " + app + " scene"}},
            {"RestoreNowIntent",
             "Restore Now",
             {},
             "",
             "Restore Now",
             "arrow.counterclockwise",
             {"Restore my windows with " + app, app + " restore now"}},
            {"SaveSceneIntent",
             "Save Scene",
             {{"name", "Name", "Leave empty to number it after this desk's other scenes.", false}},
             "Save the current windows as scene ${name}",
             "Save Scene",
             "plus.rectangle.on.rectangle",
             {"Save a scene in " + app}},
            {"ToggleStashIntent",
             "Stash or Bring Back Desk",
             {},
             "",
             "Stash or Bring Back",
             "tray.and.arrow.down",
             {"Stash my desk with " + app, "Bring my desk back with " + app}},
        };
    }();
    return all;
}

}  // namespace ordalux::ShortcutActions
