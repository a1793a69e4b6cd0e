#pragma once

#include <vector>

#include "core/base/Geometry.h"

namespace ordalux {

class JSONWriter;

// The one textual form of a rectangle in the data files: [[x,y],[w,h]].
namespace FrameCodec {

// [[x, y], [width, height]] of the rectangle, values unchanged.
std::vector<std::vector<double>> encode(const Rect& rect);
// Writes the text of encode(rect).
void write(JSONWriter& writer, const Rect& rect);

// The rectangle of two arrays of two numbers each, taken unchanged (a negative size stays negative).
// Any other count fails with a data-corrupted DecodingError with an empty coding path and the
// description "frame must be [[x,y],[w,h]]".
Rect decode(const std::vector<std::vector<double>>& arrays);

}  // namespace FrameCodec

}  // namespace ordalux
