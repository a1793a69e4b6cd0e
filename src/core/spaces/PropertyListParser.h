#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/spaces/PropertyList.h"

namespace ordalux {

// Reads the bytes of a property-list file in either of the forms the system writes
// preference files in: binary ("bplist00") or XML. Nothing for anything else, for a file
// that is damaged, or for one whose objects refer to themselves or would expand beyond
// the size of the file.
namespace PropertyListParser {

std::optional<PropertyList> parse(std::span<const std::uint8_t> bytes);

}  // namespace PropertyListParser

}  // namespace ordalux
