#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ordalux::RecordEquality {

// Same Unicode text (canonically equivalent forms are equal).
bool text(const std::string& a, const std::string& b);
bool text(const std::optional<std::string>& a, const std::optional<std::string>& b);
bool texts(const std::vector<std::string>& a, const std::vector<std::string>& b);
// Same keys with equal values, keys and values compared as text.
bool textMaps(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b);

}  // namespace ordalux::RecordEquality
