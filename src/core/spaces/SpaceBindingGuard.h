#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/spaces/SpacesPlist.h"

namespace ordalux {

// A Dock press is meant to change one binding; this compares two readings of the bindings,
// separates what was meant from what was not, and writes a set of changes as one text.
// Keys and UUIDs are compared as exact texts.
namespace SpaceBindingGuard {

struct Change {
    std::string from;
    std::string to;

    bool operator==(const Change&) const = default;
};

struct Diff {
    std::map<std::string, std::string> added;    // only after, with their UUID
    std::map<std::string, std::string> removed;  // only before, with the UUID they had
    std::map<std::string, Change> changed;       // in both, with different UUIDs

    bool isEmpty() const { return added.empty() && removed.empty() && changed.empty(); }
    bool operator==(const Diff&) const = default;
};

// Key → the UUID it is meant to be bound to, or nothing when it is meant to have no
// binding. Keys not listed are meant not to change at all.
using Expectation = std::map<std::string, std::optional<std::string>>;

Diff diff(const Bindings& before, const Bindings& after);

// The part of `changes` that `intended` does not explain, entries copied unchanged.
Diff unexpected(const Diff& changes, const Expectation& intended);

// `after` with the unexpected changes undone as far as `before` tells how.
Bindings rollback(const Bindings& after, const Diff& unexpected, const Bindings& before);

// The part of `unexpected` that a reading taken after undoing it does not show undone: each
// entry whose key `reading` holds differently from `expected` (what undoing should give,
// `rollback(after, unexpected, before)`), entries copied unchanged.
Diff notUndone(const Diff& unexpected, const Bindings& expected, const Bindings& reading);

// "+added ~changed -removed", each kind's keys in ascending character-code order, joined
// by one blank; the empty text for an empty diff.
std::string describe(const Diff& changes);

}  // namespace SpaceBindingGuard

}  // namespace ordalux
