#pragma once

#include <QString>

#include <string_view>

namespace ordalux {

// The models' texts are UTF-8; this is how a view turns one into a QString.
inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace ordalux
