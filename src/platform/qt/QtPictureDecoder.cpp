#include "platform/qt/QtPictureDecoder.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace ordalux {

std::optional<PicturePixels> QtPictureDecoder::decodeToFill(const std::string& path, int width, int height,
                                                            std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "no room for a picture";
        return std::nullopt;
    }
    // Each step lets go of what the next no longer needs: a photo's full-size pixels are tens of
    // megabytes, and the program keeps running long after the picture is set.
    QImage scaled;
    {
        QImageReader reader(QString::fromStdString(path));
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            if (error) *error = reader.errorString().toStdString();
            return std::nullopt;
        }
        // Scaled until it covers the whole area, then centred: the overflow is cut evenly.
        scaled = image.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    PicturePixels out;
    out.width = width;
    out.height = height;
    out.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xff000000u);
    {
        // Painted straight into the pixels handed back.
        QImage filled(reinterpret_cast<uchar*>(out.argb.data()), width, height, width * 4,
                      QImage::Format_RGB32);
        QPainter painter(&filled);
        painter.drawImage(QPoint(-(scaled.width() - width) / 2, -(scaled.height() - height) / 2), scaled);
    }
    return out;
}

bool QtPictureDecoder::canDecode(const std::string& path, std::string* error) {
    QImageReader reader(QString::fromStdString(path));
    // The whole file is decoded, but into a small image where the format can (JPEG decodes at
    // a fraction of its size): a large photo needs no full-size buffer just to be checked.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > 256 || size.height() > 256))
        reader.setScaledSize(size.scaled(256, 256, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    if (reader.read().isNull()) {
        if (error) *error = reader.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace ordalux
