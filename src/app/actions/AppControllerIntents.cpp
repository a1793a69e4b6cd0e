#include "app/actions/AppControllerIntents.h"

namespace ordalux {

std::function<std::shared_ptr<IntentController>()> AppControllerIntents::lookup(
    std::function<std::shared_ptr<AppController>()> find) {
    return [find = std::move(find)]() -> std::shared_ptr<IntentController> {
        auto controller = find ? find() : nullptr;
        if (!controller) return nullptr;
        return std::make_shared<AppControllerIntents>(std::move(controller));
    };
}

}  // namespace ordalux
