#pragma once

#include "model/index/klineindexmodel.h"

#include <QVector>

namespace Viroz {

// DMI(14, 6): directional indicators DI1 and DI2 from 14-bar sums of directional movement and
// true range, ADX the 6-bar mean of the directional index and ADXR.
class DMIModel : public KLineIndexModel
{
public:
    void calculate(const QVector<KlineDescModel> &bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    QList<float> di1List;
    QList<float> di2List;
    QList<float> adxList;
    QList<float> adxrList;

protected:
    void barsChanged(int first) override;

private:
    // Everything a bar needs of the bars before it.
    struct Step
    {
        float plusDm = 0;
        float minusDm = 0;
        float trueRange = 0;
        float dx = 0;
        double plusSum = 0;
        double minusSum = 0;
        double rangeSum = 0;
        double dxSum = 0;
    };
    void computeFrom(int first);
    void updateRange();

    QVector<Step> m_steps;
};

} // namespace Viroz
