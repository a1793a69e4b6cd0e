#include "platform/sim/SimPrivateSpaces.h"

#include <algorithm>

namespace ordalux {

void SimPrivateSpaces::record(SimPrivateSpacesCall::Kind kind, std::string name, std::int64_t code) {
    journal_.push_back({loop_.now(), kind, std::move(name), code});
}

bool SimPrivateSpaces::open(const std::string& path, int mode) {
    record(SimPrivateSpacesCall::Kind::open, path, mode);
    loaded_ = availability_.framework && path == frameworkPath;
    return loaded_;
}

PrivateSpaces::MainConnectionID SimPrivateSpaces::lookUpMainConnectionID(const std::string& symbol) {
    record(SimPrivateSpacesCall::Kind::lookUp, symbol, 0);
    if (!loaded_ || !availability_.mainConnectionID || symbol != mainConnectionSymbol) return {};
    return [this] {
        record(SimPrivateSpacesCall::Kind::mainConnectionID, mainConnectionSymbol, 0);
        return connection_;
    };
}

PrivateSpaces::CopyManagedDisplaySpaces SimPrivateSpaces::lookUpCopyManagedDisplaySpaces(
    const std::string& symbol) {
    record(SimPrivateSpacesCall::Kind::lookUp, symbol, 0);
    if (!loaded_ || !availability_.copyManagedDisplaySpaces || symbol != copySpacesSymbol) return {};
    return [this](std::int32_t connection) -> std::optional<PropertyList> {
        record(SimPrivateSpacesCall::Kind::copyManagedDisplaySpaces, copySpacesSymbol, connection);
        // Another connection identifier gets nothing from the window server.
        if (connection != connection_) return std::nullopt;
        if (source_) return source_();
        return spaces_;
    };
}

std::size_t SimPrivateSpaces::count(SimPrivateSpacesCall::Kind kind) const {
    return static_cast<std::size_t>(std::count_if(
        journal_.begin(), journal_.end(), [&](const SimPrivateSpacesCall& c) { return c.kind == kind; }));
}

}  // namespace ordalux
