#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/Date.h"

namespace ordalux {

// A property-list value as other programs store their preferences: Boolean, integer and
// real are distinct kinds (a Boolean is not a number, a real is not an integer), text,
// raw data, dates, arrays and dictionaries. A dictionary keeps its entries in the order they were
// read and may, like the system's own, be keyed by values other than text.
class PropertyList {
  public:
    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<PropertyList>;

    // Entries in reading order; setting a key that is already there replaces its value in place.
    class Dictionary {
      public:
        using Entry = std::pair<PropertyList, PropertyList>;

        Dictionary() = default;
        // Text keys, in the order given (a repeated key keeps its first place and last value).
        Dictionary(std::initializer_list<std::pair<std::string, PropertyList>> entries);
        // Any keys, in the order given (same rule for a repeated key), in time linear in their
        // number: parsers build every dictionary this way.
        static Dictionary withEntries(std::vector<Entry> entries);

        void set(PropertyList key, PropertyList value);
        // The value under a text key; nothing when absent.
        const PropertyList* find(std::string_view key) const;

        bool isKeyedByText() const;
        bool empty() const { return entries_.empty(); }
        std::size_t size() const { return entries_.size(); }
        const std::vector<Entry>& entries() const { return entries_; }

        bool operator==(const Dictionary& other) const;

      private:
        std::vector<Entry> entries_;
    };

    enum class Kind { boolean, integer, real, text, data, array, dictionary, date };

    PropertyList();  // an empty text
    template <std::same_as<bool> B>
    PropertyList(B value) : value_(std::in_place_index<0>, value) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) PropertyList(I value)
        : value_(std::in_place_index<1>, static_cast<std::int64_t>(value)) {}
    template <std::floating_point F>
    PropertyList(F value) : value_(std::in_place_index<2>, static_cast<double>(value)) {}
    PropertyList(std::string value);
    PropertyList(const char* value);
    PropertyList(Data value);
    PropertyList(Array value);
    PropertyList(Dictionary value);
    PropertyList(Date value);

    Kind kind() const { return static_cast<Kind>(value_.index()); }

    // Each accessor answers only for its own kind.
    std::optional<bool> boolean() const;
    std::optional<std::int64_t> integer() const;
    std::optional<double> real() const;
    const std::string* text() const;
    const Data* data() const;
    const Array* array() const;
    const Dictionary* dictionary() const;
    std::optional<Date> date() const;
    // A dictionary whose keys are all text (an empty dictionary counts).
    const Dictionary* textKeyedDictionary() const;

    bool operator==(const PropertyList& other) const;

  private:
    std::variant<bool, std::int64_t, double, std::string, Data, Array, Dictionary, Date> value_;
};

std::string toString(PropertyList::Kind kind);

}  // namespace ordalux
