#pragma once

#include <string>
#include <vector>

#include "core/model/DisplayInfo.h"

namespace ordalux {

// An analytics label for a set of displays, e.g. "b1512x982+e2560x1440".
namespace DisplayShape {

// Per display "b" (built-in) or "e", then the frame's whole width "x" whole height (fractions
// dropped); sorted as text and joined with "+". No displays give the empty text.
std::string id(const std::vector<DisplayInfo>& displays);

}  // namespace DisplayShape
}  // namespace ordalux
