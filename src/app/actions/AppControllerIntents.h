#pragma once

#include <functional>
#include <memory>

#include "app/actions/OrdaluxIntentHost.h"
#include "app/controller/AppController.h"

namespace ordalux {

// The application controller as the actions use it.
class AppControllerIntents final : public IntentController {
  public:
    explicit AppControllerIntents(std::shared_ptr<AppController> controller)
        : controller_(std::move(controller)) {}

    // The actions' way to the running controller, from the composition root's own (the
    // application delegate's controller field): nothing while that has none.
    static std::function<std::shared_ptr<IntentController>()> lookup(
        std::function<std::shared_ptr<AppController>()> find);

    bool isPaused() const override { return controller_->isPaused(); }
    LayoutStore& layouts() override { return controller_->layouts(); }
    SceneStore& scenes() override { return controller_->scenes(); }
    ApplyOutcome applyScene(const Uuid& id, bool staged, const std::string& source,
                            std::function<void(const RestoreReport&)> onPlaced) override {
        return controller_->applyScene(id, staged, source, std::move(onPlaced));
    }
    RestoreNowOutcome restoreNow(const std::string& source) override {
        return controller_->restoreNow(source);
    }
    SceneRecord saveCurrentAsScene(std::optional<std::string> name, const std::string& source) override {
        return controller_->saveCurrentAsScene(std::move(name), source);
    }
    bool toggleStash() override { return controller_->toggleStash(); }

  private:
    std::shared_ptr<AppController> controller_;
};

}  // namespace ordalux
