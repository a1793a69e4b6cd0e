#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace ordalux {

// Points, sizes and rectangles in points. Unless a caller says otherwise, coordinates are
// global display coordinates with the origin at the top-left of the primary display, y down.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
    bool isFinite() const { return std::isfinite(width) && std::isfinite(height); }
};

struct Rect {
    Point origin;
    Size size;

    static constexpr Rect make(double x, double y, double w, double h) { return Rect{{x, y}, {w, h}}; }

    bool operator==(const Rect&) const = default;

    double width() const { return size.width; }
    double height() const { return size.height; }
    // Edges are those of the standardised rectangle, so a negative size still has minX <= maxX.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    Point center() const { return {midX(), midY()}; }

    bool isFinite() const { return origin.isFinite() && size.isFinite(); }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    // A negative size turned around; a positive one is kept exactly (right minus left could
    // differ from it in the last bits).
    Rect standardized() const {
        Rect r = *this;
        if (r.size.width < 0) {
            r.origin.x += r.size.width;
            r.size.width = -r.size.width;
        }
        if (r.size.height < 0) {
            r.origin.y += r.size.height;
            r.size.height = -r.size.height;
        }
        return r;
    }
    Rect offsetBy(double dx, double dy) const {
        return make(origin.x + dx, origin.y + dy, size.width, size.height);
    }
    Rect insetBy(double dx, double dy) const {
        Rect s = standardized();
        return make(s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy);
    }

    // Half-open containment: the right and bottom edges are outside.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }

    // The overlap of two rectangles; nothing when they only touch or are apart.
    std::optional<Rect> intersection(const Rect& other) const {
        double x0 = std::max(minX(), other.minX());
        double y0 = std::max(minY(), other.minY());
        double x1 = std::min(maxX(), other.maxX());
        double y1 = std::min(maxY(), other.maxY());
        if (!(x1 > x0 && y1 > y0)) return std::nullopt;
        return make(x0, y0, x1 - x0, y1 - y0);
    }
    bool intersects(const Rect& other) const { return intersection(other).has_value(); }
    double area() const { return std::abs(size.width * size.height); }
};

}  // namespace ordalux
