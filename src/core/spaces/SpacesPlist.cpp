#include "core/spaces/SpacesPlist.h"

#include "core/base/Text.h"
#include "core/spaces/PropertyListParser.h"

namespace ordalux {

std::string toString(SpacesPlistError error) {
    switch (error) {
        case SpacesPlistError::notAPlist:
            return "notAPlist";
        case SpacesPlistError::missingManagementData:
            return "missingManagementData";
    }
    return "";
}

namespace SpacesPlist {

namespace {

// "ManagedSpaceID" when it is an integer, else "id64" when it is one.
std::optional<std::int64_t> spaceID(const PropertyList::Dictionary& space) {
    if (const PropertyList* managed = space.find("ManagedSpaceID")) {
        if (auto id = managed->integer()) return id;
    }
    if (const PropertyList* id64 = space.find("id64")) {
        if (auto id = id64->integer()) return id;
    }
    return std::nullopt;
}

const std::string* textValue(const PropertyList::Dictionary& dictionary, std::string_view key) {
    const PropertyList* value = dictionary.find(key);
    return value ? value->text() : nullptr;
}

void appendSpaces(const PropertyList::Dictionary& monitor, std::vector<SpaceInfo>& result) {
    if (monitor.empty()) return;
    const PropertyList* spacesValue = monitor.find("Spaces");
    if (!spacesValue) return;
    const auto spaces = textKeyedDictionaries(*spacesValue);
    if (!spaces || spaces->empty()) return;

    const std::string* identifier = textValue(monitor, "Display Identifier");
    const std::string displayID = identifier ? *identifier : "?";

    std::optional<std::string> currentUUID;
    std::optional<std::int64_t> currentNumber;
    if (const PropertyList* currentValue = monitor.find("Current Space")) {
        if (const PropertyList::Dictionary* current = currentValue->textKeyedDictionary()) {
            if (const std::string* uuid = textValue(*current, "uuid")) currentUUID = *uuid;
            currentNumber = spaceID(*current);
        }
    }

    for (std::size_t j = 0; j < spaces->size(); ++j) {
        const PropertyList::Dictionary& space = (*spaces)[j];
        if (space.empty()) continue;
        const std::string* uuid = textValue(space, "uuid");
        if (!uuid) continue;
        const std::int64_t id64 = spaceID(space).value_or(0);
        bool isCurrent = false;
        if (currentUUID) {
            isCurrent = *uuid == *currentUUID;
        } else if (currentNumber) {
            isCurrent = id64 == *currentNumber;
        }
        result.push_back(SpaceInfo{displayID, static_cast<std::int64_t>(j) + 1, *uuid, id64, isCurrent});
    }
}

}  // namespace

std::vector<SpaceInfo> liveSpaces(const std::vector<PropertyList::Dictionary>& monitors) {
    std::vector<SpaceInfo> result;
    for (const auto& monitor : monitors) appendSpaces(monitor, result);
    return result;
}

SpacesResult liveSpacesFromConfiguration(const PropertyList::Dictionary& configuration) {
    const PropertyList* managementValue = configuration.find("Management Data");
    const PropertyList::Dictionary* management =
        managementValue ? managementValue->textKeyedDictionary() : nullptr;
    if (!management || management->empty()) return SpacesPlistError::missingManagementData;
    const PropertyList* monitorsValue = management->find("Monitors");
    if (!monitorsValue) return SpacesPlistError::missingManagementData;
    auto monitors = textKeyedDictionaries(*monitorsValue);
    if (!monitors) return SpacesPlistError::missingManagementData;
    return liveSpaces(*monitors);
}

namespace {

// The top level of a property-list file, when it is a dictionary keyed by text.
std::optional<PropertyList::Dictionary> domainDictionary(std::span<const std::uint8_t> bytes) {
    const std::optional<PropertyList> parsed = PropertyListParser::parse(bytes);
    if (!parsed) return std::nullopt;
    const PropertyList::Dictionary* domain = parsed->textKeyedDictionary();
    if (!domain) return std::nullopt;
    return *domain;
}

}  // namespace

SpacesResult liveSpacesFromBytes(std::span<const std::uint8_t> bytes) {
    const auto domain = domainDictionary(bytes);
    if (!domain) return SpacesPlistError::notAPlist;
    const PropertyList* value = domain->find("SpacesDisplayConfiguration");
    const PropertyList::Dictionary* configuration = value ? value->textKeyedDictionary() : nullptr;
    if (!configuration) return SpacesPlistError::missingManagementData;
    return liveSpacesFromConfiguration(*configuration);
}

BindingsResult bindingsFromBytes(std::span<const std::uint8_t> bytes) {
    const auto domain = domainDictionary(bytes);
    if (!domain) return SpacesPlistError::notAPlist;
    const PropertyList* value = domain->find("app-bindings");
    if (!value) return Bindings{};
    const auto entries = bindingEntries(*value);
    if (!entries) return Bindings{};
    return normalizedBindings(*entries);
}

std::optional<std::vector<PropertyList::Dictionary>> textKeyedDictionaries(const PropertyList& list) {
    const PropertyList::Array* array = list.array();
    if (!array) return std::nullopt;
    std::vector<PropertyList::Dictionary> result;
    result.reserve(array->size());
    for (const PropertyList& element : *array) {
        const PropertyList::Dictionary* dictionary = element.textKeyedDictionary();
        if (!dictionary) return std::nullopt;
        result.push_back(*dictionary);
    }
    return result;
}

std::optional<BindingEntries> bindingEntries(const PropertyList& value) {
    const PropertyList::Dictionary* dictionary = value.textKeyedDictionary();
    if (!dictionary) return std::nullopt;
    BindingEntries entries;
    entries.reserve(dictionary->size());
    for (const auto& [key, uuid] : dictionary->entries()) {
        const std::string* text = uuid.text();
        if (!text) return std::nullopt;
        entries.emplace_back(*key.text(), *text);
    }
    return entries;
}

Bindings normalizedBindings(const BindingEntries& entries) {
    Bindings result;
    // emplace keeps the value already there: the first key met wins.
    for (const auto& [key, uuid] : entries) result.emplace(Text::lowercased(key), uuid);
    return result;
}

Bindings normalizedBindings(const Bindings& bindings) {
    Bindings result;
    for (const auto& [key, uuid] : bindings) result.emplace(Text::lowercased(key), uuid);
    return result;
}

}  // namespace SpacesPlist

}  // namespace ordalux
