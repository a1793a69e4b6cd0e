#include "core/async/MainLoop.h"

#include <vector>

namespace ordalux {

MainLoop::~MainLoop() { destroyLiveTasks(); }

void MainLoop::dropPendingWork() {
    // Tasks first, so that whatever their frames leave behind as they go is dropped too.
    destroyLiveTasks();
    dropPendingBlocks();
}

TimerHandle MainLoop::watchReadable(int, std::function<void()>) { return {}; }

void MainLoop::destroyLiveTasks() {
    // Destroying a task frame can end others (a parent owns its awaited children), so take
    // the set apart first.
    std::vector<void*> live(tasks_.begin(), tasks_.end());
    tasks_.clear();
    for (void* address : live) std::coroutine_handle<>::from_address(address).destroy();
}

}  // namespace ordalux
