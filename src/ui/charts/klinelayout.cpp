/*
 * Does the arithmetic for stacking indicator panes and placing markers, without state. The pane
 * count from panesThatFit drives stackPaneRects, while candleShare finds its own count because the
 * stack's height depends on it.
 */
#include "ui/charts/klinelayout.h"

#include <algorithm>

namespace Viroz::KlineLayout {

int panesThatFit(int height, int count)
{
    if (count <= 0 || height <= 0)
        return 0;
    return std::min(count, height / kMinPaneHeight);
}

double candleShare(int plotHeight, int count)
{
    // Height 400 with 6 panes: 400 / 8 = 50 and 400 / 7 = 57 are too low, 400 / 6 = 66 fits, so 4
    // panes show and the candles get 1/3.
    int shown = std::max(count, 0);
    // Each pane shown takes one part of plotHeight in shown + 2.
    while (shown > 0 && plotHeight / (shown + 2) < kMinPaneHeight)
        --shown;
    return 1.0 - double(shown) / double(shown + 2);
}

QVector<QRect> stackPaneRects(const QSize &size, int count)
{
    QVector<QRect> rects(std::max(count, 0));
    const int shown = panesThatFit(size.height(), count);
    // Multiplying before dividing keeps rounding from adding up: 200 pixels in 3 start at 0, 66,
    // 133.
    for (int i = 0; i < shown; ++i)
        rects[i] = QRect(0, i * size.height() / shown, size.width(), size.height() / shown);
    return rects;
}

bool markerSwapsSide(const QRectF &preferred, const QRectF &other, const QRectF &plot,
    const QVector<QRectF> &keepClear)
{
    const auto fits = [&](const QRectF &marker) {
        if (!plot.contains(marker))
            return false;
        for (const QRectF &text : keepClear) {
            if (marker.intersects(text))
                return false;
        }
        return true;
    };
    return !fits(preferred) && fits(other);
}

QRectF markerInPlot(const QRectF &marker, const QRectF &plot)
{
    QRectF moved = marker;
    // Bottom first, so the top edge wins.
    if (moved.bottom() > plot.bottom())
        moved.moveBottom(plot.bottom());
    if (moved.top() < plot.top())
        moved.moveTop(plot.top());
    return moved;
}

} // namespace Viroz::KlineLayout
