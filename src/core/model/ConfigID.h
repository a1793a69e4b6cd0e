#pragma once

#include <string>
#include <vector>

namespace ordalux {

// The configuration ID of a desk: 32 lower-case hexadecimal characters derived from the
// hardware identities of its displays, the same whatever order or arrangement they have.
namespace ConfigID {

// MD5 of the upper-cased identities, sorted by code point and joined with "|"; an identity
// listed twice (two identical displays) counts twice.
std::string compute(const std::vector<std::string>& edidUUIDs);

}  // namespace ConfigID
}  // namespace ordalux
