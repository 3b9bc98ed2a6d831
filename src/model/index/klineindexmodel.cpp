/*
 * Holds the bar list and visible range of a K-line pane and the drawing helpers its models share.
 * Every push first changes or takes over the list and then calls barsChanged() with the index of
 * the last bar, which by default runs calculate() again. drawOscillator() paints frame, line
 * segments and legend from finished series, and ClipBounds keeps the drawing to what a repaint can
 * show.
 */
#include "model/index/klineindexmodel.h"
#include "model/displayrules.h"

#include <QPainter>
#include <QPair>
#include <QRegion>

#include <algorithm>
#include <limits>

namespace Viroz {

int klineGridRows(int paneHeight)
{
    if (paneHeight >= 301)
        return 3;
    return paneHeight <= 79 ? 1 : 2;
}

int klineRowHeight(int paneHeight)
{
    // A pane 120 pixels high has 2 rows of (120 − 20) / 2 − 1 = 49 pixels.
    return (paneHeight - 20) / klineGridRows(paneHeight) - 1;
}

int maPeriod(E_K_LINE_MA_TYPE type)
{
    switch (type) {
    case E_K_LINE_MA10:
        return 10;
    case E_K_LINE_MA20:
        return 20;
    case E_K_LINE_MA30:
        return 30;
    case E_K_LINE_MA60:
        return 60;
    case E_K_LINE_MA5:
        break;
    }
    return 5;
}

QPen colorPen(const QColor &color)
{
    return QPen(color.isValid() ? color : QColor(Qt::black));
}

ClipBounds::ClipBounds(const QPainter *painter)
{
    // Without a clip m_all stays true and reaches() accepts everything.
    if (!painter || !painter->hasClipping())
        return;
    // From here only m_rects decides, so an empty clip region lets nothing through.
    m_all = false;
    // Slack for a pen's width, its square caps, the antialiased edge pixels and the rounding of
    // the region to whole logical pixels.
    constexpr double slackPixels = 5.0;
    const QRegion region = painter->clipRegion();
    m_rects.reserve(region.rectCount());
    for (const QRect &rect : region)
        m_rects.append(QRectF(rect).adjusted(-slackPixels, -slackPixels, slackPixels, slackPixels));
}

void ClipBounds::drawLine(QPainter *painter, const QLineF &line) const
{
    const bool horizontal = line.y1() == line.y2();
    const bool vertical = line.x1() == line.x2();
    // The two flags are equal for a slanted line (both false) and for a single point (both true);
    // neither can be cut along one axis.
    if (m_all || painter->pen().style() != Qt::SolidLine || horizontal == vertical) {
        // A dash pattern would start elsewhere on a cut line: such lines stay whole.
        if (reaches(line.x1(), line.y1(), line.x2(), line.y2()))
            painter->drawLine(line);
        return;
    }
    const double across = horizontal ? line.y1() : line.x1();
    const double low = horizontal ? std::min(line.x1(), line.x2()) : std::min(line.y1(), line.y2());
    const double high
        = horizontal ? std::max(line.x1(), line.x2()) : std::max(line.y1(), line.y2());
    // Each clip rectangle that the line crosses adds the part of the line inside it, as positions
    // along the line.
    QVector<QPair<double, double>> stretches;
    for (const QRectF &r : m_rects) {
        const double acrossLow = horizontal ? r.top() : r.left();
        const double acrossHigh = horizontal ? r.bottom() : r.right();
        if (across < acrossLow || across > acrossHigh)
            continue;
        const double from = std::max(low, horizontal ? r.left() : r.top());
        const double to = std::min(high, horizontal ? r.right() : r.bottom());
        if (from <= to)
            stretches.append({ from, to });
    }
    // Ordered by start, the stretches can be merged in one pass: 10 to 40 and 41 to 60 become 10
    // to 60, as a gap of up to 2 is closed.
    std::sort(stretches.begin(), stretches.end());
    // Stretches that meet are drawn as one, so that no pixel is shaded twice.
    for (int i = 0; i < stretches.size();) {
        double from = stretches.at(i).first;
        double to = stretches.at(i).second;
        for (++i; i < stretches.size() && stretches.at(i).first <= to + 2.0; ++i)
            to = std::max(to, stretches.at(i).second);
        // The whole line's own ends stay where they were, with their caps.
        if (from - low < 1.0)
            from = low;
        if (high - to < 1.0)
            to = high;
        if (from == low && to == high)
            painter->drawLine(line);
        else if (horizontal)
            painter->drawLine(QLineF(from, across, to, across));
        else
            painter->drawLine(QLineF(across, from, across, to));
    }
}

SignPens::SignPens()
    : rise(colorPen(BaseIndexModel::signColor(1.0)))
    , fall(colorPen(BaseIndexModel::signColor(-1.0)))
    , flat(colorPen(BaseIndexModel::signColor(0.0)))
{ }

const QPen &SignPens::of(double value) const
{
    // A double too small for a float, such as 1e-50, becomes 0 here and gets the flat pen; so does
    // NaN, which fails both comparisons.
    const float v = float(value);
    if (v > 0)
        return rise;
    return v < 0 ? fall : flat;
}

// Empty on purpose of the default barsChanged(): a model that overrides neither method just keeps
// its bars.
void KLineIndexModel::calculate(const QVector<KlineDescModel> &, int, int) { }

void KLineIndexModel::updateLast(const KlineDescModel &bar)
{
    // With no last bar to replace, the update counts as the first bar.
    if (bars().isEmpty()) {
        appendBar(bar);
        return;
    }
    replaceLastBar(m_bars.writable(), bar);
    barsChanged(int(bars().size()) - 1);
}

void KLineIndexModel::appendBar(const KlineDescModel &bar)
{
    // The list must hold the bar before barsChanged() runs, because the models read it through
    // bars().
    m_bars.writable().append(bar);
    barsChanged(int(bars().size()) - 1);
}

void KLineIndexModel::takePushedBars(const QVector<KlineDescModel> &bars)
{
    if (bars.isEmpty())
        return;
    m_bars.assign(bars);
    // Whether the last bar was changed or added, it is the only one that differs, so its index is
    // the place to start from.
    barsChanged(int(bars.size()) - 1);
}

void KLineIndexModel::setBars(const QVector<KlineDescModel> &bars, int from, int count)
{
    m_bars.assign(bars);
    m_from = from;
    m_count = count;
}

void KLineIndexModel::barsChanged(int)
{
    calculate(bars(), m_from, m_count);
}

int KLineIndexModel::visibleBegin() const
{
    // A range may start left of bar 0; the columns before it have no bars.
    return std::max(m_from, 0);
}

int KLineIndexModel::visibleEnd() const
{
    if (m_count <= 0)
        return visibleBegin();
    // The sum is taken in 64 bits so that it cannot overflow. From −3 with count 10 over 100 bars
    // gives [0, 7); a start past the list gives an empty range, as the end is never below the
    // begin.
    const qint64 end = qint64(m_from) + m_count;
    return int(std::max<qint64>(visibleBegin(), std::min<qint64>(end, bars().size())));
}

void KLineIndexModel::drawOscillator(QPainter *painter, int from, int count, const QString &title,
    int titleY, const QVector<SeriesLine> &lines, bool noSegmentFromBar0) const
{
    if (!isRangeSet() || lines.isEmpty())
        return;
    const int titleWidth = drawKLineFrame(painter, title, titleY);

    // The shortest series sets the limit, so every index used below exists in each line.
    int size = std::numeric_limits<int>::max();
    for (const SeriesLine &line : lines)
        size = std::min(size, int(line.values->size()));
    const IndexScale valueScale = scale();
    QVector<QPen> pens;
    pens.reserve(lines.size());
    for (const SeriesLine &line : lines)
        pens.append(colorPen(line.color));
    // Bar i closes the segment from i − 1, so the first visible bar closes none and i − 1 stays at
    // 0 or above. With noSegmentFromBar0 the first segment runs from bar 1 to bar 2.
    const int first = std::max({ from + 1, noSegmentFromBar0 ? 2 : 1, 1 });
    const int end = int(std::min<qint64>(qint64(from) + count, size));
    // Segment k − 1 → k for the columns k the clip reaches.
    const IndexRange columns = clippedRange(painter, originX + candleWidth * 0.5,
        candleWidth + candleSpace, first - from, std::max(first, end) - from);
    const ClipBounds clip(painter);
    for (int i = columns.begin + from; i < columns.end + from; ++i) {
        const int k = i - from;
        const int x0 = candleCenterX(k - 1);
        const int x1 = candleCenterX(k);
        for (int l = 0; l < lines.size(); ++l) {
            const QList<float> &values = *lines.at(l).values;
            const auto y0 = valueScale.y(values.at(i - 1), top);
            const auto y1 = valueScale.y(values.at(i), top);
            // A value that the scale cannot place drops only the segments that touch it; the other
            // lines go on.
            if (!y0 || !y1 || !clip.reaches(x0, *y0, x1, *y1))
                continue;
            painter->setPen(pens.at(l));
            painter->drawLine(x0, *y0, x1, *y1);
        }
    }

    const int idx = legendIndex(from, size == std::numeric_limits<int>::max() ? 0 : size);
    if (idx < 0)
        return;
    LegendWriter legend(painter, titleWidth + 20, 13, int(paneRight));
    for (const SeriesLine &line : lines)
        legend.add(line.label + DisplayRules::scaleText(line.values->at(idx)), line.color);
}

int KLineIndexModel::legendIndex(int from, int size) const
{
    const qint64 idx = qint64(from) + selectIndex;
    // This test comes before the −1 case. With from 100 and selectIndex −1 the sum is 99, so a
    // series of 90 entries gets no legend, while one of 150 gives entry 149.
    if (size <= 0 || idx >= size)
        return -1;
    if (selectIndex == -1)
        return size - 1;
    return idx < 0 ? -1 : int(idx);
}

} // namespace Viroz
