#include "core/spaces/PropertyList.h"

namespace ordalux {

PropertyList::Dictionary::Dictionary(std::initializer_list<std::pair<std::string, PropertyList>> entries) {
    for (const auto& [key, value] : entries) set(PropertyList(key), value);
}

PropertyList::Dictionary PropertyList::Dictionary::withEntries(const std::vector<Entry>& entries) {
    Dictionary dictionary;
    for (const auto& [key, value] : entries) dictionary.set(key, value);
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

const std::string* PropertyList::text() const {
    return std::get_if<std::string>(&value_);
}
const PropertyList::Data* PropertyList::data() const {
    return std::get_if<Data>(&value_);
}
const PropertyList::Array* PropertyList::array() const {
    return std::get_if<Array>(&value_);
}
const PropertyList::Dictionary* PropertyList::dictionary() const {
    return std::get_if<Dictionary>(&value_);
}

std::optional<Date> PropertyList::date() const {
    if (const Date* v = std::get_if<Date>(&value_)) return *v;
    return std::nullopt;
}

const PropertyList::Dictionary* PropertyList::textKeyedDictionary() const {
    const Dictionary* d = dictionary();
    return d && d->isKeyedByText() ? d : nullptr;
}

bool PropertyList::operator==(const PropertyList& other) const {
    return value_ == other.value_;
}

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
