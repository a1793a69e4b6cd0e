#pragma once

#include <string>
#include <vector>

#include "support/TestDataHome.h"

namespace ordalux::enginetest {

// The process-wide log captured into a temporary data home for the life of the object.
class LogCapture : public testsupport::TestDataHome {
  public:
    // The messages logged so far, in order.
    std::vector<std::string> lines() { return logLines(); }
};

}  // namespace ordalux::enginetest
