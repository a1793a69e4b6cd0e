#pragma once

#include <string>

#include "app/actions/OrdaluxIntentHost.h"
#include "platform/ActionRequests.h"

namespace ordalux {

// Connects the system's action requests to the program's actions. It is bound as early as the
// requests can arrive, before the controller exists: each request then waits for it as the
// actions do.
namespace ActionEndpoint {

// Each request runs as a task of its own on the main loop and is answered once: with the
// action's dialog (and the new scene for a save), with a scene list, or with the failure's
// name and text. An identifier that is not one names no scene.
void bind(ActionRequests& requests, IntentHostContext context);

// The stable name of a failure as the system reports it: "NotReady", "Paused", "SceneMissing".
std::string errorName(OrdaluxIntentError error);

}  // namespace ActionEndpoint
}  // namespace ordalux
