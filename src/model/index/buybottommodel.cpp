#include "model/index/buybottommodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

BuybottomModel::BuybottomModel()
{
    resetRange();
}

void BuybottomModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    setBars(bars, from, count);
    computeFrom(0);
    updateRange();
}

void BuybottomModel::barsChanged(int first)
{
    computeFrom(first);
    updateRange();
}

void BuybottomModel::computeFrom(int first)
{
    first = std::clamp(first, 0, int(m_means.size()));
    m_means.resize(first);
    truncateList(rList, first);
    truncateList(kList, first);
    for (int i = first; i < bars().size(); ++i) {
        const KlineDescModel &bar = bars().at(i);
        float highest = bar.high;
        float lowest = bar.low;
        for (int j = std::max(0, i - 8); j < i; ++j) {
            highest = std::max(highest, bars().at(j).high);
            lowest = std::min(lowest, bars().at(j).low);
        }
        float rsv = (bar.close - lowest) / (highest - lowest) * 100.0f;
        if (!std::isfinite(rsv))
            rsv = 0;
        const float previousK = i == 0 ? 50.0f : kList.at(i - 1);
        kList.append((rsv + 2.0f * previousK) / 3.0f);

        const float change = i == 0 ? bar.close : bar.close - bars().at(i - 1).close;
        Means means = i == 0 ? Means() : m_means.at(i - 1);
        means.up = float((double(8.0f * means.up) + double(std::max(change, 0.0f))) / 9.0);
        means.move = (8.0f * means.move + std::fabs(change)) / 9.0f;
        // Every close so far 0: no move, no strength.
        const float r = means.move == 0 ? 0.0f : means.up / means.move * 100.0f;
        rList.append(std::isfinite(r) ? r : 0.0f);
        m_means.append(means);
    }
}

void BuybottomModel::updateRange()
{
    // Each calculation fits the visible bars anew, so scrolling back lowers the scale again.
    resetRange();
    for (int i = visibleBegin(); i < visibleEnd(); ++i) {
        widen(rList.at(i));
        widen(kList.at(i));
    }
}

void BuybottomModel::draw(QPainter *painter, int from, int count)
{
    if (!isRangeSet())
        return;
    const IndexPalette palette = IndexPalette::current();
    const QString title = QStringLiteral("资金抄底");
    painter->setPen(palette.title);
    painter->drawText(QPointF(10, 13), title);
    const int titleWidth = textWidth(painter, title);

    const double left = originX;
    const double right = originX + columnWidth;
    const double frameTop = top - 1;
    const double frameBottom = frameTop + gridCount * rowHeight;
    const ClipBounds frameClip(painter);
    painter->setPen(QPen(palette.grid, 1));
    frameClip.drawLine(painter, QLineF(left, frameTop, right, frameTop));
    frameClip.drawLine(painter, QLineF(left, frameBottom, right, frameBottom));
    frameClip.drawLine(painter, QLineF(left, frameTop, left, frameBottom));
    frameClip.drawLine(painter, QLineF(right, frameTop, right, frameBottom));

    // The guides stand at their levels on the scale the lines are drawn on, whatever the pane's
    // rows and the range shown; a level outside that range has no guide.
    const IndexScale valueScale = scale();
    const auto guide = [&](double level, const QColor &colour) {
        if (level > maxValue || level < minValue)
            return;
        const auto y = valueScale.y(level, top);
        if (!y)
            return;
        painter->setPen(QPen(colour, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
        frameClip.drawLine(painter, QLineF(left, *y, right, *y));
        painter->setPen(colour);
        const QString text = QString::number(level, 'f', 2);
        painter->drawText(QPointF(labelX(painter, text, right + 10), *y + 3), text);
    };
    guide(80, palette.fall);
    guide(20, palette.rise);

    const int size = int(std::min(kList.size(), rList.size()));
    const QPen kPen(IndexColors::line1(), 1);
    const QPen rPen(IndexColors::line3(), 1);
    const int first = std::max(from + 1, 1);
    const int end = int(std::min<qint64>(qint64(from) + count, size));
    // Segment k − 1 → k for the columns k the clip reaches.
    const IndexRange columns = clippedRange(painter, originX + candleWidth * 0.5,
        candleWidth + candleSpace, first - from, std::max(first, end) - from);
    const ClipBounds clip(painter);
    for (int i = columns.begin + from; i < columns.end + from; ++i) {
        const int k = i - from;
        const auto k0 = valueScale.y(kList.at(i - 1), top);
        const auto k1 = valueScale.y(kList.at(i), top);
        if (k0 && k1 && clip.reaches(candleCenterX(k - 1), *k0, candleCenterX(k), *k1)) {
            painter->setPen(kPen);
            painter->drawLine(candleCenterX(k - 1), *k0, candleCenterX(k), *k1);
        }
        const auto r0 = valueScale.y(rList.at(i - 1), top);
        const auto r1 = valueScale.y(rList.at(i), top);
        if (r0 && r1 && clip.reaches(candleCenterX(k - 1), *r0, candleCenterX(k), *r1)) {
            painter->setPen(rPen);
            painter->drawLine(candleCenterX(k - 1), *r0, candleCenterX(k), *r1);
        }
    }
    // A window reaching past the series has no legend.
    if (qint64(from) + count > size)
        return;

    const int e = legendIndex(from, int(rList.size()));
    if (e < 0)
        return;
    const QString rText = QStringLiteral("R:") + DisplayRules::scaleText(rList.at(e));
    painter->setPen(IndexColors::line3());
    painter->drawText(QPoint(titleWidth + 20, 13), rText);
    const int w
        = textWidth(painter, title + QStringLiteral(" R:") + DisplayRules::scaleText(rList.at(e)));
    painter->setPen(IndexColors::line1());
    painter->drawText(
        QPoint(w + 20, 13), QStringLiteral("K:") + DisplayRules::scaleText(kList.at(e)));
}

} // namespace Viroz
