#pragma once

#include "model/index/klineindexmodel.h"

#include <QVector>

namespace Viroz {

// "资金抄底": K, a smoothed stochastic of the close in its 9-bar range, and R, a 9-bar relative
// strength of the close, with dotted guides at the 20 and 80 levels.
class BuybottomModel : public KLineIndexModel
{
public:
    BuybottomModel();

    void calculate(const QVector<KlineDescModel> &bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    QList<float> rList;
    QList<float> kList;

protected:
    void barsChanged(int first) override;

private:
    struct Means
    {
        float up = 0;
        float move = 0;
    };
    void computeFrom(int first);
    void updateRange();

    QVector<Means> m_means;
};

} // namespace Viroz
