#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace ordalux::testsupport {

// Sets an environment variable for the life of the object and puts back what was there.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* now = std::getenv(name)) previous_ = now;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> previous_;
};

}  // namespace ordalux::testsupport
