#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>

// The smallest rectangle holding every pixel that differs between two pictures, over the area
// both cover; empty where they agree.
inline QRect differingArea(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    QRect differs;
    for (int row = 0; row < std::min(x.height(), y.height()); ++row) {
        const auto *lineA = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *lineB = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < std::min(x.width(), y.width()); ++column) {
            if (lineA[column] != lineB[column])
                differs |= QRect(column, row, 1, 1);
        }
    }
    return differs;
}

// The first picture dimmed, with the pixels where the second differs from it in magenta: where a
// failed comparison looks.
inline QImage markedDifferences(const QImage &base, const QImage &other)
{
    QImage marked = base.convertToFormat(QImage::Format_ARGB32);
    const QImage compared = other.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < std::min(marked.height(), compared.height()); ++row) {
        auto *line = reinterpret_cast<QRgb *>(marked.scanLine(row));
        const auto *otherLine = reinterpret_cast<const QRgb *>(compared.constScanLine(row));
        for (int column = 0; column < std::min(marked.width(), compared.width()); ++column)
            line[column] = line[column] == otherLine[column]
                ? QColor(line[column]).darker(300).rgb()
                : qRgb(255, 0, 255);
    }
    return marked;
}

// "x,y wxh", as a failure message names an area.
inline QString areaText(const QRect &area)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}
