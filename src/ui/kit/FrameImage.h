#pragma once

#include <QImage>

#include <functional>

class QPainter;
class QWidget;

namespace ordalux {

// Runs `paint` to its end in one pass on one of Qt's pool threads and returns then. Qt's raster
// engine cuts every large antialiased fill in pieces for the threads of that pool and waits for
// them, unless it already runs on one of them: a drawing of some dozens of such fills, drawn at
// the display's rate, woke the program about 10,000 times a second that way. One pass is one
// hand-over. The calling thread waits meanwhile, so `paint` may read what the views read; it
// must draw only into its own image (no widgets, no events). Runs in place when no pool
// thread is free.
void paintInOnePass(const std::function<void()>& paint);

// A drawing's picture, kept until it changes: painted in one pass (above) into an image of the
// widget's size and pixel ratio, then copied onto the widget as it is at each repaint.
class FrameImage {
  public:
    // The next draw() paints the picture afresh.
    void invalidate() { valid_ = false; }
    // Draws the picture at the widget's top-left, painting it with `paint` (onto a clear image,
    // in the widget's coordinates) first when it is out of date or the widget's size or pixel
    // ratio changed.
    void draw(const QWidget* widget, QPainter& onto, const std::function<void(QPainter&)>& paint);
    // How many times the picture has been painted.
    int paints() const { return paints_; }

  private:
    QImage image_;
    bool valid_ = false;
    int paints_ = 0;
};

}  // namespace ordalux
