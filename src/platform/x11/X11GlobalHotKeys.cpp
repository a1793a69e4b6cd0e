#include "platform/x11/X11GlobalHotKeys.h"

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace ordalux {

namespace {

// Hot-key modifier bits.
constexpr std::uint32_t commandBit = 0x0100, shiftBit = 0x0200, optionBit = 0x0800, controlBit = 0x1000;
constexpr xcb_keysym_t numLockSymbol = 0xff7f;

struct KeyName {
    std::uint32_t code;
    std::uint32_t symbol;
};
constexpr KeyName keyTable[] = {
    {0, 'a'},      {1, 's'},      {2, 'd'},      {3, 'f'},      {4, 'h'},      {5, 'g'},      {6, 'z'},
    {7, 'x'},      {8, 'c'},      {9, 'v'},      {11, 'b'},     {12, 'q'},     {13, 'w'},     {14, 'e'},
    {15, 'r'},     {16, 'y'},     {17, 't'},     {18, '1'},     {19, '2'},     {20, '3'},     {21, '4'},
    {22, '6'},     {23, '5'},     {24, '='},     {25, '9'},     {26, '7'},     {27, '-'},     {28, '8'},
    {29, '0'},     {30, ']'},     {31, 'o'},     {32, 'u'},     {33, '['},     {34, 'i'},     {35, 'p'},
    {36, 0xff0d},  {37, 'l'},     {38, 'j'},     {39, '\''},    {40, 'k'},     {41, ';'},     {42, '\\'},
    {43, ','},     {44, '/'},     {45, 'n'},     {46, 'm'},     {47, '.'},     {48, 0xff09},  {49, ' '},
    {50, '`'},     {51, 0xff08},  {53, 0xff1b},  {96, 0xffc2},  {97, 0xffc3},  {98, 0xffc4},  {99, 0xffc0},
    {100, 0xffc5}, {101, 0xffc6}, {103, 0xffc8}, {105, 0xffca}, {109, 0xffc7}, {111, 0xffc9}, {115, 0xff50},
    {116, 0xff55}, {117, 0xffff}, {118, 0xffc1}, {119, 0xff57}, {120, 0xffbf}, {121, 0xff56}, {122, 0xffbe},
    {123, 0xff51}, {124, 0xff53}, {125, 0xff54}, {126, 0xff52},
};

}  // namespace

X11GlobalHotKeys::X11GlobalHotKeys(X11Connection& connection)
    : x_(connection), symbols_(xcb_key_symbols_alloc(connection.xcb())) {
    numLock_ = readNumLockMask();
    eventHandler_ = x_.addEventHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
}

std::uint16_t X11GlobalHotKeys::readNumLockMask() {
    if (!symbols_) return 0;
    xcb_keycode_t* numLockKeys = xcb_key_symbols_get_keycode(symbols_, numLockSymbol);
    x_.collectQueued();  // the keyboard map was read just now
    if (!numLockKeys) return 0;
    auto reply = xcb_get_modifier_mapping_reply(x_.xcb(), xcb_get_modifier_mapping(x_.xcb()), nullptr);
    std::uint16_t mask = 0;
    if (reply) {
        const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        // Shift, Lock and Control are never Num Lock: look at Mod1 to Mod5.
        for (int modifier = 3; modifier < 8 && !mask; ++modifier)
            for (int k = 0; k < perModifier && !mask; ++k) {
                const xcb_keycode_t code = map[modifier * perModifier + k];
                for (const xcb_keycode_t* n = numLockKeys; code != 0 && *n != XCB_NO_SYMBOL; ++n)
                    if (*n == code) mask = static_cast<std::uint16_t>(1u << modifier);
            }
        std::free(reply);
    }
    std::free(numLockKeys);
    x_.collectQueued();
    return mask;
}

std::vector<std::uint16_t> X11GlobalHotKeys::lockVariants(std::uint16_t numLock) {
    std::vector<std::uint16_t> out{0, XCB_MOD_MASK_LOCK};
    if (numLock != 0 && numLock != XCB_MOD_MASK_LOCK) {
        out.push_back(numLock);
        out.push_back(static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock));
    }
    return out;
}

X11GlobalHotKeys::~X11GlobalHotKeys() {
    x_.removeEventHandler(eventHandler_);
    std::set<Combination> held;
    for (const auto& [ref, g] : grabs_) held.insert(g.combination);
    if (!suspended_)
        for (const Combination& c : held) ungrab(c, numLock_);
    x_.flush();
    if (symbols_) xcb_key_symbols_free(symbols_);
}

std::optional<std::uint32_t> X11GlobalHotKeys::keySymbol(std::uint32_t keyCode) {
    for (const KeyName& k : keyTable)
        if (k.code == keyCode) return k.symbol;
    return std::nullopt;
}

std::optional<std::uint32_t> X11GlobalHotKeys::keyCodeOfSymbol(std::uint32_t symbol) {
    if (symbol >= 'A' && symbol <= 'Z') symbol += 'a' - 'A';
    for (const KeyName& k : keyTable)
        if (k.symbol == symbol) return k.code;
    return std::nullopt;
}

std::optional<std::uint32_t> X11GlobalHotKeys::keyCodeOfNativeKey(std::uint32_t nativeKey) const {
    if (!symbols_ || nativeKey < 8 || nativeKey > 255) return std::nullopt;
    // The first level is the key without Shift, so Shift+1 is still the key 1.
    const xcb_keysym_t symbol =
        xcb_key_symbols_get_keysym(symbols_, static_cast<xcb_keycode_t>(nativeKey), 0);
    x_.collectQueued();  // the keyboard map may have been read just now
    if (symbol == XCB_NO_SYMBOL) return std::nullopt;
    return keyCodeOfSymbol(symbol);
}

void X11GlobalHotKeys::setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    std::set<Combination> held;
    for (const auto& [ref, g] : grabs_) held.insert(g.combination);
    if (suspended) {
        for (const Combination& c : held) ungrab(c, numLock_);
        x_.flush();
        return;
    }
    // Taken back; one another program grabbed meanwhile stays with it until the next reload.
    for (const Combination& c : held)
        if (!grab(c))
            x_.logOnce("hotkey-lost-" + std::to_string(c.first) + "-" + std::to_string(c.second),
                       "x11: key " + std::to_string(c.first) +
                           " was grabbed by another program while the program's keys were let go");
    x_.flush();
}

std::uint16_t X11GlobalHotKeys::modifierMask(std::uint32_t modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & commandBit) mask |= XCB_MOD_MASK_4;
    if (modifiers & shiftBit) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & optionBit) mask |= XCB_MOD_MASK_1;
    if (modifiers & controlBit) mask |= XCB_MOD_MASK_CONTROL;
    return mask;
}

void X11GlobalHotKeys::installPressHandler(std::function<int(std::optional<HotKeyID>)> handler) {
    handler_ = std::move(handler);
}

bool X11GlobalHotKeys::grab(Combination c) {
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t variant : lockVariants(numLock_))
        cookies.push_back(xcb_grab_key_checked(x_.xcb(), 0, x_.root(),
                                               static_cast<std::uint16_t>(c.second | variant), c.first,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    for (auto cookie : cookies)
        if (xcb_generic_error_t* error = xcb_request_check(x_.xcb(), cookie)) {
            taken = true;
            std::free(error);
        }
    x_.collectQueued();
    if (taken)
        ungrab(c, numLock_);  // only the variants this program got are let go; the others are not its own
    return !taken;
}

void X11GlobalHotKeys::ungrab(Combination c, std::uint16_t numLock) {
    for (std::uint16_t variant : lockVariants(numLock))
        xcb_ungrab_key(x_.xcb(), c.first, x_.root(), static_cast<std::uint16_t>(c.second | variant));
}

GlobalHotKeys::Registration X11GlobalHotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                             HotKeyID id) {
    auto symbol = keySymbol(keyCode);
    xcb_keycode_t* codes = symbol && symbols_ ? xcb_key_symbols_get_keycode(symbols_, *symbol) : nullptr;
    x_.collectQueued();  // the keyboard map may have been read just now
    std::optional<xcb_keycode_t> code;
    if (codes && codes[0] != XCB_NO_SYMBOL) code = codes[0];
    std::free(codes);
    if (!code) {
        x_.logOnce("hotkey-unknown-" + std::to_string(keyCode),
                   "x11: key " + std::to_string(keyCode) +
                       " has no key on this keyboard; its hot key is not grabbed");
        return Registration{unknownKeyStatus, std::nullopt};
    }
    const Combination combination{*code, modifierMask(modifiers)};
    // X does not count grabs: ids sharing a combination share its one grab.
    const bool held = std::any_of(grabs_.begin(), grabs_.end(),
                                  [&](const auto& entry) { return entry.second.combination == combination; });
    if (!held && !grab(combination)) return Registration{hotKeyExistsStatus, std::nullopt};
    // While suspended the combination is only checked: it is taken for real on resuming.
    if (!held && suspended_) ungrab(combination, numLock_);
    x_.flush();
    const HotKeyRef ref = next_++;
    grabs_.emplace(ref, Grab{combination, id});
    return Registration{0, ref};
}

void X11GlobalHotKeys::unregisterHotKey(HotKeyRef ref) {
    auto it = grabs_.find(ref);
    if (it == grabs_.end()) return;
    const Combination combination = it->second.combination;
    grabs_.erase(it);
    const bool stillHeld = std::any_of(grabs_.begin(), grabs_.end(), [&](const auto& entry) {
        return entry.second.combination == combination;
    });
    if (stillHeld || suspended_) return;
    ungrab(combination, numLock_);
    x_.flush();
}

void X11GlobalHotKeys::onEvent(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) {
        auto& mapping = const_cast<xcb_mapping_notify_event_t&>(
            reinterpret_cast<const xcb_mapping_notify_event_t&>(event));
        if (symbols_ && mapping.request == XCB_MAPPING_KEYBOARD)
            xcb_refresh_keyboard_mapping(symbols_, &mapping);
        if (mapping.request == XCB_MAPPING_POINTER) return;
        const std::uint16_t numLock = readNumLockMask();
        if (numLock == numLock_) return;
        // Num Lock moved to another modifier: grab the held combinations under it instead.
        std::set<Combination> held;
        for (const auto& [ref, g] : grabs_) held.insert(g.combination);
        if (suspended_) {
            numLock_ = numLock;
            return;
        }
        for (const Combination& c : held) ungrab(c, numLock_);
        numLock_ = numLock;
        // Unchecked: a variant another program holds is reported (and logged) as an error
        // and leaves the other variants of the combination in place.
        for (const Combination& c : held)
            for (std::uint16_t variant : lockVariants(numLock_))
                xcb_grab_key(x_.xcb(), 0, x_.root(), static_cast<std::uint16_t>(c.second | variant), c.first,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        x_.flush();
        return;
    }
    if (type != XCB_KEY_PRESS || !handler_ || suspended_) return;
    const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
    const std::uint16_t wanted = static_cast<std::uint16_t>(
        (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4) & ~numLock_);
    const Combination pressed{key.detail, static_cast<std::uint16_t>(key.state & wanted)};
    // Once for every registration of the combination; a handler may unregister keys.
    std::vector<HotKeyID> ids;
    for (const auto& [ref, g] : grabs_)
        if (g.combination == pressed) ids.push_back(g.id);
    for (const HotKeyID& id : ids) handler_(id);
}

}  // namespace ordalux
