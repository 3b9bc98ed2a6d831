#pragma once

// The full-paint pair shared by the chart benchmarks: the chart rendered whole into a
// 1920 × 1080 image, against plain QPainter drawing one antialiased polyline of as many
// segments as that paint issues.

#include "common/recordingpaintdevice.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace ChartPaint {

// The antialiased segments of one whole paint of widget and its children.
inline int antialiasedSegments(QWidget &widget)
{
    RecordingPaintDevice device(QSize(1920, 1080));
    {
        QPainter painter(&device);
        widget.render(&painter);
    }
    return device.antialiasedSegmentCount();
}

inline void renderWhole(benchmark::State &state, QWidget &widget, int segments)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        widget.render(&image);
    state.counters["segments"] = segments;
}

inline void drawReferenceLine(benchmark::State &state, const QPolygonF &line, int segments)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 150, 255), 1.0));
        painter.drawPolyline(line);
    }
    state.counters["segments"] = segments;
}

} // namespace ChartPaint
