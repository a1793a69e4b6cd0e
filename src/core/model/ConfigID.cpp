#include "core/model/ConfigID.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "core/base/Md5.h"
#include "core/base/Text.h"

namespace ordalux::ConfigID {

namespace {

std::string md5Hex(const std::string& bytes) { return Md5::hex(bytes); }

}  // namespace

std::string compute(const std::vector<std::string>& edidUUIDs) {
    std::vector<std::string> texts;
    texts.reserve(edidUUIDs.size());
    for (const std::string& id : edidUUIDs) texts.push_back(Text::uppercased(id));
    // Byte order of UTF-8 is code-point order.
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += '|';
        joined += texts[i];
    }
    return md5Hex(joined);
}

}  // namespace ordalux::ConfigID
