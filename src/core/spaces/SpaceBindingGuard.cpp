#include "core/spaces/SpaceBindingGuard.h"

namespace ordalux::SpaceBindingGuard {

Diff diff(const Bindings& before, const Bindings& after) {
    Diff result;
    for (const auto& [key, uuid] : after) {
        auto old = before.find(key);
        if (old == before.end()) {
            result.added.emplace(key, uuid);
        } else if (old->second != uuid) {
            result.changed.emplace(key, Change{old->second, uuid});
        }
    }
    for (const auto& [key, uuid] : before) {
        if (!after.contains(key)) result.removed.emplace(key, uuid);
    }
    return result;
}

Diff unexpected(const Diff& changes, const Expectation& intended) {
    // The expectation for a key: absent when the key is not mentioned at all.
    auto expectation = [&](const std::string& key) -> const std::optional<std::string>* {
        auto found = intended.find(key);
        return found == intended.end() ? nullptr : &found->second;
    };

    Diff result;
    for (const auto& [key, uuid] : changes.added) {
        const auto* meant = expectation(key);
        if (!(meant && *meant == uuid)) result.added.emplace(key, uuid);
    }
    for (const auto& [key, change] : changes.changed) {
        const auto* meant = expectation(key);
        if (!(meant && *meant == change.to)) result.changed.emplace(key, change);
    }
    for (const auto& [key, uuid] : changes.removed) {
        const auto* meant = expectation(key);
        if (!(meant && !meant->has_value())) result.removed.emplace(key, uuid);
    }
    return result;
}

Bindings rollback(const Bindings& after, const Diff& unexpected, const Bindings& before) {
    Bindings result = after;
    for (const auto& [key, uuid] : unexpected.added) result.erase(key);
    auto restore = [&](const std::string& key) {
        if (auto old = before.find(key); old != before.end()) {
            result[key] = old->second;
        } else {
            result.erase(key);
        }
    };
    for (const auto& [key, uuid] : unexpected.removed) restore(key);
    for (const auto& [key, change] : unexpected.changed) restore(key);
    return result;
}

Diff notUndone(const Diff& unexpected, const Bindings& expected, const Bindings& reading) {
    auto differs = [&](const std::string& key) {
        auto e = expected.find(key);
        auto r = reading.find(key);
        if (e == expected.end() || r == reading.end()) return (e == expected.end()) != (r == reading.end());
        return e->second != r->second;
    };
    Diff out;
    for (const auto& [key, uuid] : unexpected.added)
        if (differs(key)) out.added.emplace(key, uuid);
    for (const auto& [key, uuid] : unexpected.removed)
        if (differs(key)) out.removed.emplace(key, uuid);
    for (const auto& [key, change] : unexpected.changed)
        if (differs(key)) out.changed.emplace(key, change);
    return out;
}

std::string describe(const Diff& changes) {
    // std::map walks its keys in ascending byte order, which for UTF-8 is character-code order.
    std::string text;
    auto append = [&](char sign, const std::string& key) {
        if (!text.empty()) text += ' ';
        text += sign;
        text += key;
    };
    for (const auto& entry : changes.added) append('+', entry.first);
    for (const auto& entry : changes.changed) append('~', entry.first);
    for (const auto& entry : changes.removed) append('-', entry.first);
    return text;
}

}  // namespace ordalux::SpaceBindingGuard
