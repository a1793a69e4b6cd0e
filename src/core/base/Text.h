#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ordalux {

// Unicode text rules of the program, all in UTF-8. Texts are compared by canonical
// equivalence: normalised for the comparison only, never stored normalised.
// This is the only place that talks to ICU.
namespace Text {

// NFC form of the text; invalid UTF-8 is returned unchanged.
std::string nfc(std::string_view text);

// Same Unicode text: canonically equivalent forms are equal.
bool canonicallyEqual(std::string_view a, std::string_view b);

// Prefix and suffix tests under canonical equivalence (whole characters only).
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
// The prefix test for texts already in the form `nfc` gives, without normalising again: for
// callers that compare one text with many.
bool hasNormalizedPrefix(std::string_view nfcText, std::string_view nfcPrefix);

// Full Unicode case mapping (root locale), e.g. "ß" upper-cases to "SS".
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// Diacritics removed and letter case folded, for comparisons that ignore both ("CAFE" ~ "Café").
std::string folded(std::string_view text);

// The text without leading and trailing white space (Unicode White_Space).
std::string trimmedOfWhiteSpace(std::string_view text);

// Number of user-perceived characters (extended grapheme clusters).
std::size_t graphemeCount(std::string_view text);

// The text split into user-perceived characters (extended grapheme clusters), in order.
std::vector<std::string> graphemes(std::string_view text);

// Whether the first code point of the text is a letter (alphabetic) or a number.
bool startsWithLetterOrNumber(std::string_view text);

// Ordering for what a person reads: -1, 0 or 1, by the current locale's collation.
int localizedCompare(std::string_view a, std::string_view b);

bool isValidUtf8(std::string_view text);

// The text with every ill-formed byte sequence replaced by U+FFFD (one for each maximal
// ill-formed part, as the Unicode standard recommends); valid text comes back unchanged.
// Text from other programs (window titles, application names) goes through it where it
// enters, since everything the program keeps and writes must be UTF-8.
std::string repairedUtf8(std::string_view text);

// The text between typographic double quotes, as the log lines name a scene or a window: “text”.
std::string inQuotes(std::string_view text);

}  // namespace Text
}  // namespace ordalux
