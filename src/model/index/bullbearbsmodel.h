#pragma once

#include "domain/bullbeartrend.h"
#include "domain/stockpolicy.h"
#include "model/index/klineindexmodel.h"

namespace Viroz {

// "周K趋势线" / "月K趋势线": weekly or monthly candles with the red or blue trend line of the
// server's trend records (aligned to the end of the bars), the trend's run length and the
// highest and lowest price of the window.
class BullBearBSModel : public KLineIndexModel
{
public:
    void calculate(const QVector<KlineDescModel> &bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    void setPeriods(QList<BullBearPeriodBS> periods) { periodList = periods; }
    // The trend records in bar order, aligned to the end of the bars.
    void setBullBearTrendParam(QList<BullBearTrendSigParam> params);

    QList<BullBearPeriodBS> periodList;
    QList<BullBearTrendSigParam> trendParamList;
    bool lastTrendRed = false;
    int trendRunLength = 0;
    QList<int> trendRunLengths; // per coloured visible record
    QList<int> trendStates; // per coloured visible record: 1 red, else 0
    int highestIndex = -1;
    int lowestIndex = -1;
    int visibleFrom = 0;
    int visibleCount = 0;

private:
    // The trend line of the visible records, found when the bars or the records change.
    struct TrendSegment
    {
        int slot; // the segment ends at this visible slot
        double from;
        double to;
        bool red;
    };
    void computeTrendRuns();
    void drawTrendSignal(QPainter *painter);
    void drawMaxAndMinPrice(QPainter *painter);

    QList<TrendSegment> m_trendSegments;
};

} // namespace Viroz
