#include "model/index/bullbearbsmodel.h"

#include "model/displayrules.h"
#include "model/index/indexpalette.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

double valueOf(const BullBearTrendSigParam &record, const char *key)
{
    return record.mValue.value(QLatin1String(key), 0.0);
}

} // namespace

void BullBearBSModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    if (bars.isEmpty()) {
        maxValue = 0;
        minValue = 0;
        return;
    }
    setBars(bars, from, count);
    visibleFrom = from;
    visibleCount = count;
    if (bars.size() < count)
        visibleFrom = from = 0;
    double high = 0;
    double low = 2147483647;
    bool found = false;
    for (qint64 i = std::max(from, 0); i < qint64(from) + count && i < bars.size(); ++i) {
        const KlineDescModel &bar = bars.at(int(i));
        if (bar.high > high) {
            high = bar.high;
            highestIndex = int(i);
        }
        if (bar.low < low) {
            low = bar.low;
            lowestIndex = int(i);
        }
        found = true;
    }
    computeTrendRuns();
    if (!found) {
        // No bar in the window: nothing to scale.
        resetRange();
        return;
    }
    maxValue = high * 1.1;
    minValue = low < 0 ? low * 1.6 : low * 0.5;
}

void BullBearBSModel::draw(QPainter *painter, int from, int count)
{
    if (!isRangeSet())
        return;
    const IndexPalette palette = IndexPalette::current();
    if (inducatorType == KlineWeekTrend || inducatorType == KlineMonthTrend) {
        painter->setPen(palette.title);
        painter->drawText(QPointF(10, 12),
            inducatorType == KlineWeekTrend ? QStringLiteral("周K趋势线")
                                            : QStringLiteral("月K趋势线"));
    }
    const float step = gridCount > 0 ? float((maxValue - minValue) / gridCount) : 0.0f;
    const double right = originX + columnWidth;
    const ClipBounds frameClip(painter);
    const QPen solid(palette.grid, 1);
    const QPen inner(palette.grid, 1, palette.skinId == 2 ? Qt::DotLine : Qt::SolidLine,
        Qt::SquareCap, Qt::BevelJoin);
    for (int j = 0; j <= gridCount; ++j) {
        const int d = j == 0 ? 20 : (j == gridCount ? 2 : 12);
        painter->setPen(IndexColors::neutral());
        const QString text = DisplayRules::scaleText(maxValue - double(float(j) * step));
        if (hasLevels())
            painter->drawText(
                QPointF(labelX(painter, text, right + 5), j * rowHeight + 13 + d), text);
        painter->setPen(j == 0 || j == gridCount ? solid : inner);
        const double y = top + j * rowHeight - 1;
        frameClip.drawLine(painter, QLineF(originX, y, right, y));
    }
    painter->setPen(solid);
    frameClip.drawLine(painter, QLineF(originX, top, originX, top + gridCount * rowHeight));
    frameClip.drawLine(painter, QLineF(right, top, right, top + gridCount * rowHeight));

    const double plot = gridCount * rowHeight;
    const IndexScale priceScale(maxValue, minValue, plot);
    const QPen risePen(palette.rise, 1);
    const QPen fallPen(palette.fallingBar, 1);
    const QBrush riseBrush(palette.risingFill);
    const QBrush fallBrush(palette.fallingBar);
    const QBrush noBrush(Qt::NoBrush);
    // 1 rising, −1 falling, 0 flat against the previous close too.
    const auto direction = [&](int i) {
        const KlineDescModel &bar = bars().at(i);
        if (bar.close != bar.open)
            return bar.close > bar.open ? 1 : -1;
        if (i == 0)
            return 0;
        const float previousClose = bars().at(i - 1).close;
        return bar.close > previousClose ? 1 : (bar.close < previousClose ? -1 : 0);
    };
    const int begin = std::max(from, 0);
    const int end = int(std::min<qint64>(qint64(from) + std::max(count, 0), bars().size()));
    const IndexRange columns = clippedRange(
        painter, originX, candleWidth + candleSpace, begin - from, std::max(begin, end) - from);
    const ClipBounds clip(painter);
    // A flat bar keeps the colours of the last rising or falling bar before it.
    const QPen *pen = &solid;
    const QBrush *brush = &noBrush;
    for (int i = columns.begin + from - 1; i >= begin; --i) {
        if (const int d = direction(i)) {
            pen = d > 0 ? &risePen : &fallPen;
            brush = d > 0 ? &riseBrush : &fallBrush;
            break;
        }
    }
    for (int i = columns.begin + from; i < columns.end + from; ++i) {
        const int k = i - from;
        const KlineDescModel &bar = bars().at(i);
        const int d = direction(i);
        if (d != 0) {
            pen = d > 0 ? &risePen : &fallPen;
            brush = d > 0 ? &riseBrush : &fallBrush;
        }
        const float bodyTop = bar.open > bar.close ? bar.open : bar.close;
        const float bodyBottom = bar.close > bar.open ? bar.open : bar.close;
        const auto yTop = priceScale.offset(bodyTop);
        const auto yBottom = priceScale.offset(bodyBottom);
        if (!yTop || !yBottom)
            continue;
        const int x = int((candleWidth + candleSpace) * k + originX);
        const QRect body(x, int(*yTop + top), int(candleWidth), int(*yBottom - *yTop));
        if (clip.reaches(body.left(), body.top(), body.left() + body.width(),
                body.top() + body.height())) {
            painter->setPen(*pen);
            painter->setBrush(*brush);
            painter->drawRect(body);
        }
        const double xc = (candleWidth + candleSpace) * k + originX + candleWidth * 0.5;
        const auto yHigh = priceScale.offset(bar.high);
        const auto yLow = priceScale.offset(bar.low);
        if (bar.high == bar.low || !yHigh || !yLow)
            continue;
        const QLineF upper(xc, *yHigh + top, xc, *yTop + top - 1);
        const QLineF lower(xc, *yBottom + top, xc, *yLow + top);
        const bool drawUpper = bar.high != bodyTop
            && clip.reaches(upper.x1(), upper.y1(), upper.x2(), upper.y2());
        const bool drawLower = bar.low != bodyBottom
            && clip.reaches(lower.x1(), lower.y1(), lower.x2(), lower.y2());
        if (drawUpper || drawLower) {
            painter->setPen(*pen);
            painter->setBrush(*brush);
        }
        if (drawUpper)
            painter->drawLine(upper);
        if (drawLower)
            painter->drawLine(lower);
    }
    painter->setBrush(Qt::NoBrush);
    drawTrendSignal(painter);
    drawMaxAndMinPrice(painter);
}

void BullBearBSModel::setBullBearTrendParam(QList<BullBearTrendSigParam> params)
{
    trendParamList = params;
    computeTrendRuns();
}

void BullBearBSModel::computeTrendRuns()
{
    trendStates.clear();
    trendRunLengths.clear();
    m_trendSegments.clear();
    trendRunLength = 0;
    if (trendParamList.isEmpty())
        return;
    const int bars = int(this->bars().size());
    const int records = int(trendParamList.size());
    const int shown = std::min(visibleCount, bars);
    const int first = visibleCount > bars ? 0 : visibleFrom;
    // Red 1, blue 0, none −1.
    auto colourOf = [&](int r) {
        const BullBearTrendSigParam &record = trendParamList.at(r);
        if (valueOf(record, "BUYCONTINUE") == 1)
            return 1;
        return valueOf(record, "SELCONTINUE") == 1 ? 0 : -1;
    };
    auto pointOf = [&](int r) {
        const BullBearTrendSigParam &record = trendParamList.at(r);
        return (valueOf(record, "BUYSIG") + valueOf(record, "SELSIG")) / 2;
    };
    for (int k = 0; k < shown; ++k) {
        const qint64 r = qint64(k) + first + (records - bars);
        if (r < 0)
            continue;
        if (r >= records)
            break;
        const int colour = colourOf(int(r));
        // An uncoloured record is no trend point: no segment starts or ends at it.
        if (colour < 0)
            continue;
        const bool red = colour == 1;
        trendRunLength = trendStates.isEmpty() || red != lastTrendRed ? 1 : trendRunLength + 1;
        lastTrendRed = red;
        trendStates.append(red ? 1 : int(valueOf(trendParamList.at(int(r)), "BUYCONTINUE")));
        trendRunLengths.append(trendRunLength);
        // Every coloured record joins the one before it, record 0 included.
        if (r >= 1 && colourOf(int(r) - 1) >= 0)
            m_trendSegments.append({ k, pointOf(int(r) - 1), pointOf(int(r)), red });
    }
}

void BullBearBSModel::drawTrendSignal(QPainter *painter)
{
    const IndexPalette palette = IndexPalette::current();
    const IndexScale priceScale(maxValue, minValue, gridCount * rowHeight);
    const QPen redPen(palette.trendRed, 1);
    const QPen bluePen(palette.trendBlue, 1);
    // The segments are in slot order: only those ending in the clipped columns are drawn.
    const IndexRange columns = clippedRange(painter, originX + candleWidth * 0.5,
        candleWidth + candleSpace, 0, std::max(visibleCount, 0) + 1);
    const auto firstSegment = std::lower_bound(m_trendSegments.cbegin(), m_trendSegments.cend(),
        columns.begin, [](const TrendSegment &segment, int slot) { return segment.slot < slot; });
    const ClipBounds clip(painter);
    for (auto segment = firstSegment;
         segment != m_trendSegments.cend() && segment->slot < columns.end; ++segment) {
        const auto y0 = priceScale.y(segment->from, top);
        const auto y1 = priceScale.y(segment->to, top);
        if (!y0 || !y1)
            continue;
        const int x0 = candleCenterX(segment->slot - 1);
        const int x1 = candleCenterX(segment->slot);
        if (!clip.reaches(x0, *y0, x1, *y1))
            continue;
        painter->setPen(segment->red ? redPen : bluePen);
        painter->drawLine(x0, *y0, x1, *y1);
    }
    const int shown = std::min(visibleCount, int(bars().size()));
    const int s = int(trendRunLengths.size());
    const int e = selectIndex == -1 ? s - 1 : s - shown + selectIndex;
    if (s == 0 || e < 0 || e >= s)
        return;
    if (inducatorType != KlineWeekTrend && inducatorType != KlineMonthTrend)
        return;
    const bool red = trendStates.at(e) == 1;
    const QColor color = red ? palette.trendRed : palette.trendBlue;
    painter->setPen(color);
    painter->setBrush(color);
    // At x 80, or after the title where a wider font would let the two overlap.
    const QString title = inducatorType == KlineWeekTrend ? QStringLiteral("周K趋势线")
                                                          : QStringLiteral("月K趋势线");
    painter->drawText(QPointF(std::max(80, 10 + textWidth(painter, title) + 10), 12),
        (red ? QStringLiteral("红") : QStringLiteral("蓝"))
            + QString::number(trendRunLengths.at(e)));
    painter->setBrush(Qt::NoBrush);
}

void BullBearBSModel::drawMaxAndMinPrice(QPainter *painter)
{
    const QPen textPen(IndexColors::neutral(), 1.1);
    const QPen leaderPen(IndexColors::neutral(), 1, Qt::DotLine);
    const IndexScale priceScale(maxValue, minValue, gridCount * rowHeight);
    auto label = [&](int index, bool high) {
        if (index < 0 || index >= bars().size())
            return;
        const float price = high ? bars().at(index).high : bars().at(index).low;
        const auto offset = priceScale.offset(price);
        if (!offset)
            return;
        const QString text = QString::number(price, 'f', 2);
        const QRect box = QFontMetrics(painter->font()).boundingRect(text);
        const double y = *offset + top;
        const double xc
            = (index - visibleFrom) * (candleWidth + candleSpace) + originX + candleWidth * 0.5;
        double textX = xc + 10;
        double leaderEnd = xc + 10;
        if (xc + 10 + box.width() > width) {
            textX = xc - box.width() - 10;
            leaderEnd = xc - 10;
        }
        double baseline = int(y) - box.top() / 2;
        if (baseline > height)
            baseline = height - 4;
        baseline = std::max(baseline, 0.0);
        painter->setPen(textPen);
        painter->drawText(QPointF(textX, baseline), text);
        painter->setPen(leaderPen);
        painter->drawLine(QLineF(xc, y, leaderEnd, y));
    };
    label(lowestIndex, false);
    label(highestIndex, true);
}

} // namespace Viroz
