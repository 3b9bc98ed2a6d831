#pragma once

#include "model/index/klineindexmodel.h"

#include <QVector>

namespace Viroz {

// RSI(6, 12, 24) from running means of weight 1/N of the up-moves and the absolute moves.
class RSIModel : public KLineIndexModel
{
public:
    void calculate(const QVector<KlineDescModel> &bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    QList<float> rsi1List;
    QList<float> rsi2List;
    QList<float> rsi3List;

protected:
    void barsChanged(int first) override;

private:
    struct Means
    {
        float up[3] = { 0, 0, 0 };
        float move[3] = { 0, 0, 0 };
    };
    void computeFrom(int first);
    void updateRange();

    QVector<Means> m_means; // the running means after every bar
};

} // namespace Viroz
