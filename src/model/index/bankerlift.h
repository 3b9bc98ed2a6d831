#pragma once

#include "model/index/bullbeartrendsigmodel.h"

namespace Viroz {

// "机构控盘": one bar per bar of the control value "KONGPAN", coloured by a control level derived
// from it, its predecessor and three companion values, with a caret on the zero line where
// control starts.
class BankerLift : public BullBearTrendSigModel
{
public:
    // Level flags.
    enum Level { Negative = 1, Started = 2, Rising = 4, Strong = 8, Falling = 16 };

    void calculate(QList<BullBearTrendSigParam> records, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;
    void setBullBearTrendSigParam(QList<BullBearTrendSigParam> records)
    {
        trendSigParamList = records;
    }
    void setBullBearBlueRedSigParam(QList<BullBearTrendSigParam> records)
    {
        blueRedSigParamList = records;
    }

    QList<int> levelList;
    QList<double> kongpanList;
    QList<int> dateList;
    QList<int> startList;
    QList<BullBearTrendSigParam> sigParamList;
    QList<BullBearTrendSigParam> trendSigParamList;
    QList<BullBearTrendSigParam> blueRedSigParamList;

private:
    void drawCandle(QPainter *painter, int from, int count);
};

} // namespace Viroz
