#pragma once

#include "model/index/klineindexmodel.h"

#include <QVector>

namespace Viroz {

// BIAS(6, 12, 24): the deviation of the close from its moving average, in percent.
class BIASModel : public KLineIndexModel
{
public:
    void calculate(const QVector<KlineDescModel> &bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    QList<float> bias6List;
    QList<float> bias12List;
    QList<float> bias24List;

protected:
    void barsChanged(int first) override;

private:
    struct Step
    {
        double sums[3] = { 0, 0, 0 }; // running sums of the closes
        double bias[3] = { 0, 0, 0 }; // the values before rounding, which the scale compares
    };
    void computeFrom(int first);
    void updateRange();

    QVector<Step> m_steps;
};

} // namespace Viroz
