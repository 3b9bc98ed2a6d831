#pragma once

#include <QColor>
#include <QImage>

// The share of an image's pixels that have exactly that colour (alpha left aside), from 0 to 1.
inline double shareOfColour(const QImage &image, const QColor &colour)
{
    if (image.isNull())
        return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colour.rgb() & 0xffffff;
    qint64 found = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            found += (line[x] & 0xffffff) == wanted;
    }
    return double(found) / (double(rgb.width()) * rgb.height());
}
