#pragma once

#include "platform/Alerts.h"

namespace ordalux {

// Alerts as modal Qt message boxes, with the suppression check box when the alert has one; an
// alert over one of the program's windows is a box of that window.
class QtAlerts final : public Alerts {
  public:
    AlertResponse runModal(const AlertSpec& alert) override;
};

}  // namespace ordalux
