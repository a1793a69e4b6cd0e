#include "ui/kit/FrameImage.h"

#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

namespace ordalux {

void paintInOnePass(const std::function<void()>& paint) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        paint();
        return;
    }
    QSemaphore done;
    if (!pool->tryStart([&] {
            paint();
            done.release();
        })) {
        paint();
        return;
    }
    done.acquire();
}

void FrameImage::draw(const QWidget* widget, QPainter& onto, const std::function<void(QPainter&)>& paint) {
    const qreal ratio = widget->devicePixelRatioF();
    const QSize pixels = (QSizeF(widget->size()) * ratio).toSize();
    if (pixels.isEmpty()) return;
    if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
        image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(ratio);
        valid_ = false;
    }
    if (!valid_) {
        paintInOnePass([&] {
            image_.fill(Qt::transparent);
            QPainter painter(&image_);
            paint(painter);
        });
        valid_ = true;
        ++paints_;
    }
    onto.drawImage(QPoint(0, 0), image_);
}

}  // namespace ordalux
