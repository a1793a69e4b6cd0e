#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ordalux {

// One saved scene as the system shows it to the user: its identifier (canonical UUID text),
// its name and the name of its desk.
struct ActionScene {
    std::string id;
    std::string name;
    std::string deskName;
    bool operator==(const ActionScene&) const = default;
};

// What the system asks of the program on the user's behalf: one of the four actions, or one
// of the scene lists behind the scene parameter.
struct ActionRequest {
    enum class Kind {
        applyScene,
        restoreNow,
        saveScene,
        toggleStash,
        scenesForIDs,
        scenesMatching,
        suggestedScenes
    };

    Kind kind = Kind::restoreNow;
    std::string sceneID;              // applyScene: the identifier as the caller gave it
    std::optional<std::string> name;  // saveScene: absent when the user left it empty
    std::vector<std::string> ids;     // scenesForIDs
    std::string query;                // scenesMatching
    bool operator==(const ActionRequest&) const = default;
};

// The program's answer to one request.
struct ActionReply {
    // Set when the request failed: a short, stable name of the failure ("NotReady") that the
    // system turns into an error of its own; `text` is then the message the user reads.
    std::optional<std::string> errorName;
    std::string text;                 // the dialog of a successful action, or the error's message
    std::vector<ActionScene> scenes;  // a scene list; the new scene for saveScene

    static ActionReply success(std::string text, std::vector<ActionScene> scenes = {}) {
        return ActionReply{std::nullopt, std::move(text), std::move(scenes)};
    }
    static ActionReply failure(std::string errorName, std::string text) {
        return ActionReply{std::move(errorName), std::move(text), {}};
    }
    bool failed() const { return errorName.has_value(); }
    bool operator==(const ActionReply&) const = default;
};

// Answers one request; the first call counts, later ones are ignored. Main thread.
using ActionResponder = std::function<void(ActionReply)>;

// The system delivering action requests to the program. Requests can arrive from the moment
// the facility exists, before the program is ready to act on them; each is handed to the
// handler on the main thread, which answers through its responder, at once or later.
class ActionRequests {
  public:
    using Handler = std::function<void(ActionRequest, ActionResponder)>;

    virtual ~ActionRequests() = default;

    // Sets the one handler. Requests that came before it are handed over on the next turn.
    virtual void setHandler(Handler handler) = 0;
};

}  // namespace ordalux
