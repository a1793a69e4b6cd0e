#include "ui/kit/LaterOnce.h"

#include <QTimer>

namespace ordalux {

void LaterOnce::request() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, owner_, [this] {
        pending_ = false;
        action_();
    });
}

}  // namespace ordalux
