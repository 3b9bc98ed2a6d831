#pragma once

#include "model/index/bullbeartrendsigmodel.h"

namespace Viroz {

// "主力动向": the buy series "BUYSIG" in red and the sell series "SELSIG" in green, with a marker
// where the buy line crosses above the sell line.
class InstitueTrend : public BullBearTrendSigModel
{
public:
    void calculate(QList<BullBearTrendSigParam> records, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    QList<double> buySigList;
    QList<double> selSigList;
    QList<int> dateList;
};

} // namespace Viroz
