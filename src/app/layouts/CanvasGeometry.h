#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/layouts/SceneStudioModel.h"
#include "core/base/Geometry.h"

namespace ordalux {

// How a desk's displays (their union U, in top-left-origin points) are scaled into a canvas of
// W × H: s = min(H / U.height, W / U.width) × margin, centred; y grows downward on both sides.
struct CanvasMapping {
    Rect unionRect;
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;

    // Nothing when there is no union, its width is not above 0, or the scale would not be a
    // finite number above 0 (a canvas of no height or width): nothing is then drawn, and no
    // gesture can reach the model with a translation divided by 0.
    static std::optional<CanvasMapping> fit(const std::optional<Rect>& unionRect, Size canvas,
                                            double margin = 1);

    // Scene Studio uses the whole canvas; the desk miniature keeps a margin.
    static constexpr double deskMargin = 0.92;

    Rect toCanvas(const Rect& r) const;
    // A translation on the canvas as scene points.
    Size toScene(Size canvasTranslation) const;
};

// The union of the display frames, built from nothing; nothing without displays.
std::optional<Rect> unionOfFrames(const std::vector<Rect>& frames);

// One box of Scene Studio's canvas: never drawn smaller than 20 × 16 canvas points, centred on
// its mapped rectangle; the resize handle takes the 24 × 24 bottom-right corner, its visible
// square the 8 × 8 in that corner.
namespace WindowBoxGeometry {
inline constexpr Size minimumDrawn{20, 16};
inline constexpr double handleArea = 24;
inline constexpr double handleSquare = 8;
Rect frame(const Rect& mapped);
// In the box's own coordinates (origin at its top-left corner).
Rect handle(const Rect& boxFrame);
Rect handleMark(const Rect& boxFrame);
}  // namespace WindowBoxGeometry

// Turns the pointer of one press-drag-release into gesture phases: nothing until the pointer
// has moved at least 1 point from the press, then `began` once and `changed` after; the release
// reports `ended` only for a gesture that began (a click without movement reports nothing).
// Points are in the canvas's coordinates, so moving the box under the pointer does not feed back.
class DragTracker {
  public:
    struct Report {
        DragPhase phase;
        Size translation;
        bool operator==(const Report&) const = default;
    };
    void press(Point p);
    std::optional<Report> moveTo(Point p);
    std::optional<Report> release(Point p);
    bool active() const { return began_; }

  private:
    std::optional<Point> pressed_;
    bool began_ = false;
};

}  // namespace ordalux
