#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/actions/OrdaluxIntentHost.h"
#include "core/async/Task.h"
#include "core/base/Uuid.h"

namespace ordalux {

// The result an action gives the system: the dialog the user reads, and for Save Scene the
// new scene.
struct ActionResult {
    std::string dialog;
    std::optional<SceneEntity> value;
    bool operator==(const ActionResult&) const = default;
};

// The program's four actions and the scene query behind their scene parameter. Each hands its
// work to OrdaluxIntentHost; a failure is passed on unchanged. None brings the program forward.
namespace ShortcutActions {

Task<IntentResult<ActionResult>> applyScene(IntentHostContext context, Uuid scene);
Task<IntentResult<ActionResult>> restoreNow(IntentHostContext context);
// An empty name counts as none: the controller then numbers the scene after the desk's others.
Task<IntentResult<ActionResult>> saveScene(IntentHostContext context, std::optional<std::string> name);
Task<IntentResult<ActionResult>> toggleStash(IntentHostContext context);

// The scene query: always in catalogue order (the current desk's scenes first, then by name
// ignoring case and diacritics, then the older first); it never fails.
Task<std::vector<SceneEntity>> entitiesFor(IntentHostContext context, std::vector<Uuid> ids);
Task<std::vector<SceneEntity>> entitiesMatching(IntentHostContext context, std::string query);
Task<std::vector<SceneEntity>> suggestedEntities(IntentHostContext context);

// How the actions present themselves where a system lists them: titles, parameters, summaries,
// and the ready-made phrases, each holding the program's name once where `appToken` stands.
inline constexpr const char* appToken = "${applicationName}";

struct ParameterDescriptor {
    std::string name;
    std::string title;
    std::string description;
    bool required = false;
};

struct ActionDescriptor {
    std::string type;
    std::string title;
    std::vector<ParameterDescriptor> parameters;
    std::string summary;  // empty: the system's default
    std::string shortTitle;
    std::string systemImage;
    std::vector<std::string> phrases;
};

// The four actions, in the order they are offered.
const std::vector<ActionDescriptor>& descriptors();
// The scene entity's type name as the system shows it.
inline constexpr const char* sceneTypeName = "Scene";

}  // namespace ShortcutActions
}  // namespace ordalux
