#pragma once

#include <optional>

#include "core/base/Date.h"
#include "platform/ProcessID.h"

namespace ordalux {

// The kernel's information on processes.
class ProcessInfo {
  public:
    virtual ~ProcessInfo() = default;

    // When the process started (the kernel's process record, to the microsecond); nothing
    // when the kernel does not answer for it.
    virtual std::optional<Date> processStartTime(Pid pid) = 0;
};

}  // namespace ordalux
