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
    void calculate(QList<KlineDescModel> bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    void setPeriods(QList<BullBearPeriodBS> periods) { periodList = periods; }
    void setBullBearTrendParam(QList<BullBearTrendSigParam> params) { trendParamList = params; }

    QList<BullBearPeriodBS> periodList;
    QList<BullBearTrendSigParam> trendParamList;
    bool lastTrendRed = false;
    int trendRunLength = 0;
    QList<int> trendRunLengths;
    QList<int> trendStates;
    int highestIndex = -1;
    int lowestIndex = -1;
    int visibleFrom = 0;
    int visibleCount = 0;

private:
    void drawTrendSignal(QPainter *painter);
    void drawMaxAndMinPrice(QPainter *painter);
};

} // namespace Viroz
