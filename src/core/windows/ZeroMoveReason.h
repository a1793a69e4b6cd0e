#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ordalux {

// Why a restore or a scene placement moved nothing, with the clause the user reads.
struct ZeroMoveReason {
    enum class Kind {
        wouldNotMove,  // payload: count of windows that failed
        notRunning,    // payload: application names, at least one
        noPermission,
        windowsNotOpen,
        leftAlone,
        alreadyInPlace,
        nothingSaved,
    };

    Kind kind = Kind::nothingSaved;
    std::int64_t count = 0;          // wouldNotMove only
    std::vector<std::string> names;  // notRunning only

    static ZeroMoveReason wouldNotMove(std::int64_t failed) { return {Kind::wouldNotMove, failed, {}}; }
    static ZeroMoveReason notRunning(std::vector<std::string> appNames) {
        return {Kind::notRunning, 0, std::move(appNames)};
    }
    static ZeroMoveReason noPermission() { return {Kind::noPermission, 0, {}}; }
    static ZeroMoveReason windowsNotOpen() { return {Kind::windowsNotOpen, 0, {}}; }
    static ZeroMoveReason leftAlone() { return {Kind::leftAlone, 0, {}}; }
    static ZeroMoveReason alreadyInPlace() { return {Kind::alreadyInPlace, 0, {}}; }
    static ZeroMoveReason nothingSaved() { return {Kind::nothingSaved, 0, {}}; }

    // False only for alreadyInPlace and nothingSaved.
    bool isProblem() const;
    // The user-facing clause, e.g. "2 windows wouldn’t move".
    std::string clause() const;

    bool operator==(const ZeroMoveReason&) const = default;
};

}  // namespace ordalux
