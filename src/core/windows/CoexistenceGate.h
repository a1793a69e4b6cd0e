#pragma once

#include <optional>
#include <string_view>

#include "core/base/Date.h"

namespace ordalux {

// Which of two running copies of the program yields: the one launched later, and at the
// same instant the one whose own bundle identifier sorts after the other's.
namespace CoexistenceGate {

// An unknown launch date of the other copy never pauses this one. Identifiers are compared
// character by character; equal ones give false.
bool shouldPause(std::optional<Date> otherLaunchDate, Date ownLaunchDate, std::string_view otherBundleID,
                 std::string_view ownBundleID);

}  // namespace CoexistenceGate
}  // namespace ordalux
