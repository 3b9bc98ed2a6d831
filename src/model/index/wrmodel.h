#pragma once

#include "model/index/klineindexmodel.h"

namespace Viroz {

// Williams %R over 6 and 10 bars: 0 for a close at the top of the range, 100 at its bottom.
class WRModel : public KLineIndexModel
{
public:
    void calculate(const QVector<KlineDescModel> &bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    QList<float> wr1List; // 6 bars
    QList<float> wr2List; // 10 bars

protected:
    void barsChanged(int first) override;

private:
    void computeFrom(int first);
    void updateRange();
    float williams(int i, int n) const;
};

} // namespace Viroz
