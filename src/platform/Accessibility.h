#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/Geometry.h"
#include "platform/ProcessID.h"

namespace ordalux {

// Result codes of the Accessibility API, with the system's own numbers.
enum class AXError : std::int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    invalidUIElementObserver = -25203,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notificationUnsupported = -25207,
    notImplemented = -25208,
    notificationAlreadyRegistered = -25209,
    notificationNotRegistered = -25210,
    apiDisabled = -25211,
    noValue = -25212,
    parameterizedAttributeUnsupported = -25213,
    notEnoughPrecision = -25214,
};

// A reference to one user-interface element of another application (an application, a
// window, a menu item…). Two references are equal when they name the same element, however
// they were obtained. The zero reference is "null".
struct AXElement {
    std::uint64_t raw = 0;

    bool isNull() const { return raw == 0; }
    explicit operator bool() const { return raw != 0; }
    bool operator==(const AXElement&) const = default;
};

// An Accessibility value that wraps geometry (AXValueRef). Its kind says what it holds;
// extracting another kind fails.
struct AXTypedValue {
    enum class Kind : std::uint8_t { point = 1, size = 2, rect = 3 };

    Kind kind = Kind::point;
    double a = 0, b = 0, c = 0, d = 0;

    static AXTypedValue make(Point p) { return {Kind::point, p.x, p.y, 0, 0}; }
    static AXTypedValue make(Size s) { return {Kind::size, s.width, s.height, 0, 0}; }
    static AXTypedValue make(const Rect& r) {
        return {Kind::rect, r.origin.x, r.origin.y, r.size.width, r.size.height};
    }

    // The extraction (AXValueGetValue): nothing when the value holds another kind.
    std::optional<Point> point() const {
        if (kind != Kind::point) return std::nullopt;
        return Point{a, b};
    }
    std::optional<Size> size() const {
        if (kind != Kind::size) return std::nullopt;
        return Size{a, b};
    }
    std::optional<Rect> rect() const {
        if (kind != Kind::rect) return std::nullopt;
        return Rect::make(a, b, c, d);
    }

    bool operator==(const AXTypedValue&) const = default;
};

// One attribute value as another application answers it: a Boolean, a number, a text, an
// element, a typed geometry value or a list of values. Nothing forces an application to
// answer with the type a caller expects, so readers check the type of what they get.
struct AXValue {
    using List = std::vector<AXValue>;
    std::variant<bool, std::int64_t, double, std::string, AXElement, AXTypedValue, List> content;

    AXValue() : content(false) {}
    AXValue(bool v) : content(v) {}
    AXValue(std::int64_t v) : content(v) {}
    AXValue(int v) : content(static_cast<std::int64_t>(v)) {}
    AXValue(double v) : content(v) {}
    AXValue(std::string v) : content(std::move(v)) {}
    AXValue(const char* v) : content(std::string(v)) {}
    AXValue(AXElement v) : content(v) {}
    AXValue(AXTypedValue v) : content(v) {}
    AXValue(Point v) : content(AXTypedValue::make(v)) {}
    AXValue(Size v) : content(AXTypedValue::make(v)) {}
    AXValue(List v) : content(std::move(v)) {}

    const bool* boolean() const { return std::get_if<bool>(&content); }
    const std::string* string() const { return std::get_if<std::string>(&content); }
    const AXElement* element() const { return std::get_if<AXElement>(&content); }
    const AXTypedValue* typed() const { return std::get_if<AXTypedValue>(&content); }
    const List* list() const { return std::get_if<List>(&content); }

    bool operator==(const AXValue&) const = default;
};

// The answer to one attribute read: an error code, and on success a value that may still
// be missing (a success with a null value).
struct AXCopyResult {
    AXError error = AXError::success;
    std::optional<AXValue> value;

    static AXCopyResult failed(AXError e) { return {e, std::nullopt}; }
    static AXCopyResult ok(AXValue v) { return {AXError::success, std::move(v)}; }

    bool operator==(const AXCopyResult&) const = default;
};

namespace AXAttribute {
inline constexpr std::string_view windows = "AXWindows";
inline constexpr std::string_view focusedWindow = "AXFocusedWindow";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view minimized = "AXMinimized";
inline constexpr std::string_view fullScreen = "AXFullScreen";
inline constexpr std::string_view subrole = "AXSubrole";
inline constexpr std::string_view role = "AXRole";
}  // namespace AXAttribute

namespace AXSubroleValue {
inline constexpr std::string_view standardWindow = "AXStandardWindow";
}

namespace AXAction {
inline constexpr std::string_view press = "AXPress";
}

// The system's private lookup of an element from a remote token (20 bytes): a new element,
// or null when the token names nothing.
using RemoteTokenFunction = std::function<AXElement(const std::vector<std::uint8_t>& token)>;

// The Accessibility API: reads and writes of other applications' user-interface elements,
// addressed by attribute name, plus the process's trust for using it at all.
class Accessibility {
  public:
    virtual ~Accessibility() = default;

    // The element of an application (AXUIElementCreateApplication).
    virtual AXElement createApplication(Pid pid) = 0;
    // AXUIElementCopyAttributeValue.
    virtual AXCopyResult copyAttributeValue(AXElement element, std::string_view attribute) = 0;
    // AXUIElementSetAttributeValue.
    virtual AXError setAttributeValue(AXElement element, std::string_view attribute,
                                      const AXValue& value) = 0;
    // A window's position and size written as one change: "AXPosition" then "AXSize" where
    // attributes are written one at a time, one window-manager request on X11 (one
    // confirmation instead of two). The first failure, else success.
    virtual AXError setFrame(AXElement element, Point position, Size size) = 0;
    // A window's position and size of one moment: "AXPosition" then "AXSize" where attributes
    // are read one at a time. Absent when either is missing or not of its kind.
    virtual std::optional<Rect> copyFrame(AXElement element) {
        auto read = [&](std::string_view attribute, AXTypedValue::Kind kind) -> std::optional<AXTypedValue> {
            AXCopyResult r = copyAttributeValue(element, attribute);
            if (r.error != AXError::success || !r.value || !r.value->typed() ||
                r.value->typed()->kind != kind)
                return std::nullopt;
            return *r.value->typed();
        };
        auto position = read(AXAttribute::position, AXTypedValue::Kind::point);
        if (!position) return std::nullopt;
        auto size = read(AXAttribute::size, AXTypedValue::Kind::size);
        if (!size) return std::nullopt;
        return Rect{*position->point(), *size->size()};
    }
    // AXUIElementPerformAction.
    virtual AXError performAction(AXElement element, std::string_view action) = 0;

    // The private remote-token lookup, bound once by the platform layer; empty where the
    // platform does not export it.
    virtual RemoteTokenFunction createWithRemoteToken() = 0;

    // AXIsProcessTrusted: asked anew on every call.
    virtual bool isProcessTrusted() = 0;
    // AXIsProcessTrustedWithOptions with the prompt option: may show the system's prompt.
    virtual bool isProcessTrustedWithOptions(bool prompt) = 0;
    // Whether every program may read and move other programs' windows, with no permission
    // the system could withhold (an X server serves every client alike). Where it holds,
    // window access works even when no other application is there to try it on.
    virtual bool accessIsUnconditional() { return false; }
};

}  // namespace ordalux
