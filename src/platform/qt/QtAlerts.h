#pragma once

#include "platform/Alerts.h"

namespace ordalux {

// Alerts as modal Qt message boxes, with the suppression check box when the alert has one.
class QtAlerts final : public Alerts {
  public:
    AlertResponse runModal(const AlertSpec& alert) override;
};

}  // namespace ordalux
