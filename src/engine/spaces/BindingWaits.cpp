#include "engine/spaces/BindingWaits.h"

#include "core/async/Task.h"

namespace ordalux::BindingWaits {

Task<Bindings> waitForBinding(MainLoop& loop, SpacesReader reader, std::string key) {
    const Duration until = loop.now() + deadline;
    while (true) {
        Bindings reading = reader.bindings();
        if (reading.contains(key) || loop.now() >= until) co_return reading;
        co_await pauseFor(loop, pollInterval);
    }
}

Task<bool> waitForBindingCleared(MainLoop& loop, SpacesReader reader, std::string key) {
    const Duration until = loop.now() + deadline;
    while (true) {
        if (!reader.bindings().contains(key)) co_return true;
        if (loop.now() >= until) co_return false;
        co_await pauseFor(loop, pollInterval);
    }
}

}  // namespace ordalux::BindingWaits
