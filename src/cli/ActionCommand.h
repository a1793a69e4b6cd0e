#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace ordalux {

// `ordalux action <verb> [arguments]`: asks the running program, over the session bus, to do
// one of its actions and prints the answer. Verbs:
//   apply <scene name or id>   restore   save [name]   stash   scenes [text]
// A scene given by name is looked up among the saved scenes first (the same lookup as the
// scene picker's). Exit status 0 on success, 1 when the action failed or the program could
// not be reached (the reason on the error stream), 2 for a command it does not understand:
// an unknown verb, apply with a blank name, or a text longer than the bus takes. Those are
// refused with the usage before the bus is asked. Scene lists are printed one scene a line,
// control characters in names escaped.
namespace ActionCommand {

inline constexpr int succeeded = 0;
inline constexpr int failed = 1;
inline constexpr int misused = 2;
// An apply may wait up to 5 s for the program to start and 15 s for its placement.
inline constexpr int callTimeoutSeconds = 60;

// `args` starts with the verb. The bus address comes from the environment unless given.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::optional<std::string>& busAddress = std::nullopt);

}  // namespace ActionCommand

// The command line's entry: argv[0] is the verb (the words after "action").
int runActionCommand(int argc, char** argv);

}  // namespace ordalux
