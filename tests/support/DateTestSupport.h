#pragma once

#include "core/base/Date.h"
#include "core/base/OrdaluxJSON.h"

namespace ordalux::testsupport {

// The moment of an ISO 8601 UTC text such as "2025-06-07T05:00:00Z"; the text must be valid.
inline Date utc(const char* text) { return *OrdaluxJSON::iso.date(text); }

}  // namespace ordalux::testsupport
