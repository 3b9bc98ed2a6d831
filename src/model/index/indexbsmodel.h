#pragma once

// Index strength: for each minute of an index a buy/sell strength between −10000 and 10000 from
// the minute's buy and sell counters and those of the minute before (the current minute weighs
// twice), drawn as bars above and below a zero line in the intraday chart's price area.

#include "model/index/trendindexmodel.h"

namespace Viroz {

class IndexBSModel : public TrendIndexModel
{
public:
    IndexBSModel();

    void draw(QPainter *painter, int from, int count) override;
    bool hasLegend() const override { return false; }
    void calculate(QList<TrendDescModel> points, int from, int count) override;
    void updateLast(const TrendDescModel &point) override;
    void appendPoint(const TrendDescModel &point) override;

    // Strength of a point after the point before; the previous strength when the counters of
    // both are 0.
    static qint64 strength(
        qint64 buy, qint64 sell, qint64 previousBuy, qint64 previousSell, qint64 previousStrength);

    QList<qint64> strengthList;

private:
    struct State
    {
        int count = 0;
        qint64 value = 0;
        qint64 buy = 0;
        qint64 sell = 0;
        RunningRange range;
    };

    void push(const TrendDescModel &point);
    void publishRange();

    State m_state;
    State m_beforeLast;
};

} // namespace Viroz
