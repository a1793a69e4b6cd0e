#pragma once

#include <string>

#include "app/controller/ControllerTestFixture.h"
#include "app/editing/Editor.h"

namespace ordalux::editortest {

// The controller on a simulated desk with the real editor.
class EditorTest : public controllertest::AppControllerTest {
  public:
    EditorTest() {
        makeEditor = [this](AppController& owner) -> std::unique_ptr<EditorHook> {
            return std::make_unique<Editor>(
                owner, Editor::Services{.defaults = defaults, .loop = loop, .notifications = &notifications});
        };
    }
    Editor& editor() { return *static_cast<Editor*>(controller->editor()); }
    std::string deskID() { return controller->displayWatcher()->configID(); }
    SceneRecord sceneNamed(const std::string& name, const std::string& configID) {
        SceneRecord scene;
        scene.id = Uuid::random();
        scene.name = name;
        scene.configID = configID;
        return scene;
    }
};

}  // namespace ordalux::editortest
