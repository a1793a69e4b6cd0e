#pragma once

#include <optional>
#include <string>

namespace ordalux {

// Starting the program when the user logs in.
class LoginItem {
  public:
    virtual ~LoginItem() = default;

    // Registers the program to start at login; the error's description when it failed.
    virtual std::optional<std::string> registerMainApp() = 0;
    // Stops starting the program at login; the error's description when it failed.
    virtual std::optional<std::string> unregisterMainApp() = 0;
    // Whether the program is registered now, as the system sees it.
    virtual bool isRegistered() = 0;
};

}  // namespace ordalux
