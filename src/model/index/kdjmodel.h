#pragma once

#include "model/index/klineindexmodel.h"

#include <QVector>

namespace Viroz {

// KDJ(9, 3, 3): the stochastic of the close in its 9-bar range and two smoothings. The scale
// covers every bar of the list, so scrolling does not change it.
class KDJModel : public KLineIndexModel
{
public:
    void calculate(const QVector<KlineDescModel> &bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    QList<float> kList;
    QList<float> dList;
    QList<float> jList;

protected:
    void barsChanged(int first) override;

private:
    void computeFrom(int first);

    // Extremes of bars 0 … i, so a pushed bar widens the whole-list range in constant time.
    QVector<double> m_prefixMax;
    QVector<double> m_prefixMin;
};

} // namespace Viroz
