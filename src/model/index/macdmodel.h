#pragma once

#include "model/index/indicatorformulas.h"
#include "model/index/klineindexmodel.h"

#include <QVector>

namespace Viroz {

// MACD(12, 26, 9) of the closes: histogram around the zero line, DIFF and DEA lines.
class MACDModel : public KLineIndexModel
{
public:
    void calculate(const QVector<KlineDescModel> &bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    QList<float> diffList;
    QList<float> deaList;
    QList<float> macdList;

protected:
    void barsChanged(int first) override;

private:
    void computeFrom(int first);
    void updateRange();

    QVector<MacdPoint> m_points; // the recurrence state of every bar
};

} // namespace Viroz
