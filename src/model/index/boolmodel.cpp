#include "model/index/boolmodel.h"

#include "model/index/indexpalette.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

void BoolModel::setPos(int x, int y)
{
    posX = x;
    posY = y;
}

void BoolModel::calculate(const QVector<KlineDescModel> &bars, int from, int count)
{
    m_bars.assign(bars);
    m_from = from;
    m_count = count;
    computeFrom(0);
    updateRange();
}

void BoolModel::takePushedBars(const QVector<KlineDescModel> &bars, int from, int count)
{
    m_bars.assign(bars);
    m_from = from;
    m_count = count;
    // The bar before the push is recomputed too: a new period may have closed it.
    computeFrom(std::min(int(m_squares.size()), int(bars.size())) - 1);
    updateRange();
}

void BoolModel::updateLast(const KlineDescModel &bar)
{
    if (m_bars.list().isEmpty()) {
        appendBar(bar);
        return;
    }
    replaceLastBar(m_bars.writable(), bar);
    computeFrom(int(m_bars.list().size()) - 1);
    updateRange();
}

void BoolModel::appendBar(const KlineDescModel &bar)
{
    m_bars.writable().append(bar);
    computeFrom(int(m_bars.list().size()) - 1);
    updateRange();
}

void BoolModel::computeFrom(int first)
{
    first = std::clamp(first, 0, int(m_squares.size()));
    truncateList(upperList, first);
    truncateList(lowerList, first);
    truncateList(ma20List, first);
    m_squares.resize(first);
    for (int i = first; i < m_bars.list().size(); ++i) {
        const float c = m_bars.list().at(i).close;
        float mean;
        float squares;
        if (i == 0) {
            mean = c;
            squares = c * c;
        } else if (i <= 19) {
            mean = (c + float(i) * ma20List.at(i - 1)) / float(i + 1);
            squares = m_squares.at(i - 1) + c * c;
        } else {
            const float leaving = m_bars.list().at(i - 20).close;
            mean = (c + 20.0f * ma20List.at(i - 1) - leaving) / 20.0f;
            squares = m_squares.at(i - 1) + c * c - leaving * leaving;
        }
        const float meanSquare = squares / float(std::min(i + 1, 20));
        const float deviation = std::sqrt(std::fabs(meanSquare - mean * mean));
        ma20List.append(mean);
        m_squares.append(squares);
        upperList.append(mean + 2.0f * deviation);
        lowerList.append(mean - 2.0f * deviation);
    }
}

void BoolModel::updateRange()
{
    maxValue = -2147483648.0f;
    minValue = 2147483648.0f;
    const qint64 end = std::min<qint64>(qint64(m_from) + std::max(m_count, 0), upperList.size());
    for (qint64 j = std::max(m_from, 0); j < end; ++j) {
        if (std::isfinite(upperList.at(j)))
            maxValue = std::max(maxValue, upperList.at(j));
        if (std::isfinite(lowerList.at(j)))
            minValue = std::min(minValue, lowerList.at(j));
    }
}

void BoolModel::draw(QPainter *painter, int from, int count)
{
    const IndexPalette palette = IndexPalette::current();
    const IndexScale priceScale(maxValue, minValue, drawHeight);
    const QList<float> *const lists[3] = { &ma20List, &upperList, &lowerList };
    const QPen pens[3] = { QPen(IndexColors::bollMiddle(), 1), QPen(palette.rise, 1),
        QPen(palette.fall, 1) };
    auto x = [&](int k) { return (candleSpace + candleWidth) * k + posX + candleWidth * 0.5f; };
    const int first = std::max(from + 1, 1);
    const int end = int(std::min<qint64>(
        qint64(from) + count, std::min({ ma20List.size(), upperList.size(), lowerList.size() })));
    // Segment k − 1 → k for the columns k the clip reaches.
    const BaseIndexModel::IndexRange columns = BaseIndexModel::clippedRange(painter, posX + candleWidth * 0.5,
        candleSpace + candleWidth, first - from, std::max(first, end) - from);
    const ClipBounds clip(painter);
    for (int i = columns.begin + from; i < columns.end + from; ++i) {
        const int k = i - from;
        for (int l = 0; l < 3; ++l) {
            const auto y0 = priceScale.offset(lists[l]->at(i - 1));
            const auto y1 = priceScale.offset(lists[l]->at(i));
            if (!y0 || !y1)
                continue;
            const QLineF segment(x(k - 1), posY + *y0, x(k), posY + *y1);
            if (!clip.reaches(segment.x1(), segment.y1(), segment.x2(), segment.y2()))
                continue;
            painter->setPen(pens[l]);
            painter->drawLine(segment);
        }
    }
}

} // namespace Viroz
