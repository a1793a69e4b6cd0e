#pragma once

#include "platform/ProcessInfo.h"
#include "platform/linux/ProcessLauncher.h"

namespace ordalux {

// Process start times from /proc (the start in clock ticks after the boot time).
class LinuxProcessInfo final : public ProcessInfo {
  public:
    std::optional<Date> processStartTime(Pid pid) override { return ProcessLauncher::startTime(pid); }
};

}  // namespace ordalux
