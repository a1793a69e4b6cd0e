#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/spaces/PropertyList.h"
#include "core/spaces/SpaceInfo.h"

namespace ordalux {

enum class SpacesPlistError {
    notAPlist,              // not a property list, or its top level is not a dictionary keyed by text
    missingManagementData,  // the configuration, its "Management Data" or "Monitors" missing or mistyped
};

std::string toString(SpacesPlistError error);

// The Dock's application bindings: bundle identifier → Space UUID. Normalised maps have
// lower-case keys.
using Bindings = std::map<std::string, std::string>;
// Bindings in the order they were read, before normalisation.
using BindingEntries = std::vector<std::pair<std::string, std::string>>;

using SpacesResult = std::variant<std::vector<SpaceInfo>, SpacesPlistError>;
using BindingsResult = std::variant<Bindings, SpacesPlistError>;

// Pure reading of the system's Spaces data. Values of an unexpected type count as missing;
// malformed parts are skipped at the smallest unit and nothing here throws.
namespace SpacesPlist {

// The monitors' Spaces, monitors in list order and each monitor's Spaces in its order.
std::vector<SpaceInfo> liveSpaces(const std::vector<PropertyList::Dictionary>& monitors);

// From the "SpacesDisplayConfiguration" dictionary: "Management Data" must be a non-empty
// dictionary and its "Monitors" a list of dictionaries.
SpacesResult liveSpacesFromConfiguration(const PropertyList::Dictionary& configuration);

// From the bytes of a property-list file holding the whole Spaces preferences domain
// (binary or XML form): its "SpacesDisplayConfiguration".
SpacesResult liveSpacesFromBytes(std::span<const std::uint8_t> bytes);

// From the same kind of file: its "app-bindings" when that is a dictionary of text to
// text, else no bindings; normalised.
BindingsResult bindingsFromBytes(std::span<const std::uint8_t> bytes);

// The elements of `list` when it is a list whose elements are all dictionaries keyed by text.
std::optional<std::vector<PropertyList::Dictionary>> textKeyedDictionaries(const PropertyList& list);

// The entries of `value` when it is a dictionary of text to text, in reading order.
std::optional<BindingEntries> bindingEntries(const PropertyList& value);

// Keys lower-cased (full Unicode mapping, independent of the user's locale), values kept.
// When two keys lower-case alike, the first in the given order wins: with the system's
// dictionary that is the order the bindings were read in, so the winner never depends on
// how a map happens to be stored.
Bindings normalizedBindings(const BindingEntries& entries);
// The same rule over a map, walked in its key order (capitals sort first).
Bindings normalizedBindings(const Bindings& bindings);

}  // namespace SpacesPlist

}  // namespace ordalux
