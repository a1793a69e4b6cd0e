#include "core/spaces/PropertyList.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>

namespace ordalux {

PropertyList::Dictionary::Dictionary(std::initializer_list<std::pair<std::string, PropertyList>> entries) {
    std::vector<Entry> all;
    all.reserve(entries.size());
    for (const auto& [key, value] : entries) all.emplace_back(PropertyList(key), value);
    *this = withEntries(std::move(all));
}

PropertyList::Dictionary PropertyList::Dictionary::withEntries(std::vector<Entry> entries) {
    // The kept entries are compacted to the front of the given vector itself, and text keys are
    // found again through a flat table of positions: no second copy of the entries and no
    // allocation per key, so a dictionary of a million keys costs a million times one.
    const std::size_t count = entries.size();
    constexpr std::size_t empty = std::numeric_limits<std::size_t>::max();
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(8, count * 2));
    const std::size_t mask = capacity - 1;
    std::vector<std::size_t> textSlots(capacity, empty);
    std::vector<std::size_t> otherKeys;  // rare: scanned
    const std::hash<std::string_view> hash;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        std::size_t found = empty;
        std::size_t slot = 0;
        const std::string* text = entry.first.text();
        if (text) {
            for (slot = hash(*text) & mask; textSlots[slot] != empty; slot = (slot + 1) & mask) {
                if (*entries[textSlots[slot]].first.text() == *text) {
                    found = textSlots[slot];
                    break;
                }
            }
        } else {
            for (std::size_t index : otherKeys) {
                if (entries[index].first == entry.first) {
                    found = index;
                    break;
                }
            }
        }
        if (found != empty) {
            entries[found].second = std::move(entry.second);
            continue;
        }
        if (kept != i) entries[kept] = std::move(entry);
        if (text) {
            textSlots[slot] = kept;
        } else {
            otherKeys.push_back(kept);
        }
        ++kept;
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
    Dictionary dictionary;
    dictionary.entries_ = std::move(entries);
    return dictionary;
}

void PropertyList::Dictionary::set(PropertyList key, PropertyList value) {
    for (Entry& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

const PropertyList* PropertyList::Dictionary::find(std::string_view key) const {
    for (const Entry& entry : entries_) {
        const std::string* text = entry.first.text();
        if (text && *text == key) return &entry.second;
    }
    return nullptr;
}

bool PropertyList::Dictionary::isKeyedByText() const {
    for (const Entry& entry : entries_) {
        if (!entry.first.text()) return false;
    }
    return true;
}

bool PropertyList::Dictionary::operator==(const Dictionary& other) const {
    return entries_ == other.entries_;
}

PropertyList::PropertyList() : value_(std::in_place_index<3>) {}
PropertyList::PropertyList(std::string value) : value_(std::in_place_index<3>, std::move(value)) {}
PropertyList::PropertyList(const char* value) : value_(std::in_place_index<3>, value) {}
PropertyList::PropertyList(Data value) : value_(std::in_place_index<4>, std::move(value)) {}
PropertyList::PropertyList(Array value) : value_(std::in_place_index<5>, std::move(value)) {}
PropertyList::PropertyList(Dictionary value) : value_(std::in_place_index<6>, std::move(value)) {}
PropertyList::PropertyList(Date value) : value_(std::in_place_index<7>, value) {}

std::optional<bool> PropertyList::boolean() const {
    if (const bool* v = std::get_if<bool>(&value_)) return *v;
    return std::nullopt;
}

std::optional<std::int64_t> PropertyList::integer() const {
    if (const std::int64_t* v = std::get_if<std::int64_t>(&value_)) return *v;
    return std::nullopt;
}

std::optional<double> PropertyList::real() const {
    if (const double* v = std::get_if<double>(&value_)) return *v;
    return std::nullopt;
}

const std::string* PropertyList::text() const { return std::get_if<std::string>(&value_); }
const PropertyList::Data* PropertyList::data() const { return std::get_if<Data>(&value_); }
const PropertyList::Array* PropertyList::array() const { return std::get_if<Array>(&value_); }
const PropertyList::Dictionary* PropertyList::dictionary() const { return std::get_if<Dictionary>(&value_); }

std::optional<Date> PropertyList::date() const {
    if (const Date* v = std::get_if<Date>(&value_)) return *v;
    return std::nullopt;
}

const PropertyList::Dictionary* PropertyList::textKeyedDictionary() const {
    const Dictionary* d = dictionary();
    return d && d->isKeyedByText() ? d : nullptr;
}

bool PropertyList::operator==(const PropertyList& other) const { return value_ == other.value_; }

std::string toString(PropertyList::Kind kind) {
    switch (kind) {
        case PropertyList::Kind::boolean:
            return "boolean";
        case PropertyList::Kind::integer:
            return "integer";
        case PropertyList::Kind::real:
            return "real";
        case PropertyList::Kind::text:
            return "text";
        case PropertyList::Kind::data:
            return "data";
        case PropertyList::Kind::array:
            return "array";
        case PropertyList::Kind::dictionary:
            return "dictionary";
        case PropertyList::Kind::date:
            return "date";
    }
    return "";
}

}  // namespace ordalux
