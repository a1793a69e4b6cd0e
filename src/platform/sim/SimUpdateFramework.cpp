#include "platform/sim/SimUpdateFramework.h"

#include <thread>

namespace ordalux {

void SimUpdateFramework::checkForUpdateInformation() {
    calls_.push_back(Call::informationCheck);
    Answer answer;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    loop_.after(answer.delay, [this, answer] {
        if (!otherThread_) {
            deliver(answer);
            return;
        }
        std::thread worker([this, answer] { deliver(answer); });
        worker.join();
    });
}

void SimUpdateFramework::deliver(const Answer& answer) {
    switch (answer.kind) {
        case Answer::Kind::notFound:
            events_.didNotFindUpdate();
            break;
        case Answer::Kind::found:
            events_.didFindValidUpdate(answer.text);
            break;
        case Answer::Kind::abort:
            events_.didAbortWithError(answer.text);
            break;
        case Answer::Kind::none:
            break;
    }
    if (answer.finishesCycle)
        events_.didFinishUpdateCycle(UpdateCheckKind::updateInformation, answer.cycleError);
}

}  // namespace ordalux
