#pragma once

#include <string>
#include <variant>
#include <vector>

namespace ordalux {

// Runs a program by its absolute path with an argument vector (never through a shell) and
// waits until it exits.
class ProcessRunner {
  public:
    struct Exited {
        int status = 0;
        bool operator==(const Exited&) const = default;
    };
    struct LaunchFailed {
        std::string description;
        bool operator==(const LaunchFailed&) const = default;
    };
    using Result = std::variant<Exited, LaunchFailed>;

    virtual ~ProcessRunner() = default;
    // `arguments` excludes the program itself.
    virtual Result runAndWait(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

}  // namespace ordalux
