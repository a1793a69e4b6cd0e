#include "engine/automation/HotKeyCenter.h"

namespace ordalux {

std::shared_ptr<HotKeyCenter> HotKeyCenter::make(GlobalHotKeys& system, MainLoop& loop,
                                                 KeyNameStyle keyNames) {
    return std::make_shared<HotKeyCenter>(Passkey{}, system, loop, keyNames);
}

void HotKeyCenter::installIfNeeded() {
    if (installed_) return;
    installed_ = true;
    std::weak_ptr<HotKeyCenter> weak = weak_from_this();
    system_.installPressHandler([weak](std::optional<HotKeyID> hotKey) {
        if (auto self = weak.lock()) return self->pressed(hotKey);
        return 0;
    });
}

int HotKeyCenter::pressed(std::optional<HotKeyID> hotKey) {
    // An unreadable event leaves the id 0, which no key carries. The signature is not compared:
    // every hot-key event that reaches the program is its own.
    const std::uint32_t numeric = hotKey ? hotKey->id : 0;
    std::weak_ptr<HotKeyCenter> weak = weak_from_this();
    // The action runs on a later turn, after the event has been handled.
    loop_.post([weak, numeric] {
        auto self = weak.lock();
        if (!self) return;
        auto found = self->handlers_.find(numeric);
        if (found == self->handlers_.end()) return;
        auto action = found->second;  // the action may change the registry
        action();
    });
    return 0;
}

void HotKeyCenter::release(std::map<std::string, Key>::iterator key) {
    system_.unregisterHotKey(key->second.ref);
    handlers_.erase(key->second.numericID);
    keys_.erase(key);
}

bool HotKeyCenter::add(const std::string& id, const std::string& name, HotKeyCombo combo,
                       std::function<void()> handler) {
    const GlobalHotKeys::Registration answer =
        system_.registerHotKey(combo.keyCode, combo.modifiers, HotKeyID{signature, nextID_});
    if (answer.status != 0 || !answer.ref) return false;
    keys_[id] = Key{*answer.ref, nextID_, combo, name};
    handlers_[nextID_] = std::move(handler);
    ++nextID_;
    return true;
}

HotKeyCenter::Registration HotKeyCenter::registerKey(const std::string& id, const std::string& name,
                                                     HotKeyCombo combo, std::function<void()> handler) {
    std::optional<Key> previous;
    std::function<void()> previousHandler;
    if (auto found = keys_.find(id); found != keys_.end()) {
        previous = found->second;
        previousHandler = handlers_[found->second.numericID];
        // The old combination goes first, so registering the same combination again succeeds.
        release(found);
    }
    installIfNeeded();
    if (add(id, name, combo, std::move(handler))) return Registration{true, std::nullopt};
    // Refused: put the previous combination back under a fresh numeric id.
    if (previous && add(id, previous->name, previous->combo, std::move(previousHandler)))
        return Registration{false, previous->combo};
    return Registration{false, std::nullopt};
}

void HotKeyCenter::suspend() {
    if (suspensions_++ == 0) system_.setSuspended(true);
}

void HotKeyCenter::resume() {
    if (suspensions_ == 0) return;
    if (--suspensions_ == 0) system_.setSuspended(false);
}

void HotKeyCenter::unregister(const std::string& id) {
    if (auto found = keys_.find(id); found != keys_.end()) release(found);
}

void HotKeyCenter::unregisterAll(std::string_view prefix) {
    for (auto it = keys_.begin(); it != keys_.end();) {
        auto next = std::next(it);
        if (std::string_view(it->first).starts_with(prefix)) release(it);
        it = next;
    }
}

std::vector<std::string> HotKeyCenter::collisions(HotKeyCombo combo,
                                                  const std::optional<std::string>& excluding) const {
    std::vector<std::string> names;
    for (const auto& [id, key] : keys_) {
        if (excluding && id == *excluding) continue;
        if (key.combo.keyCode == combo.keyCode && key.combo.modifiers == combo.modifiers)
            names.push_back(key.name);
    }
    return names;
}

std::optional<HotKeyCombo> HotKeyCenter::combo(const std::string& id) const {
    auto found = keys_.find(id);
    if (found == keys_.end()) return std::nullopt;
    return found->second.combo;
}

std::optional<std::uint32_t> HotKeyCenter::numericID(const std::string& id) const {
    auto found = keys_.find(id);
    if (found == keys_.end()) return std::nullopt;
    return found->second.numericID;
}

}  // namespace ordalux
