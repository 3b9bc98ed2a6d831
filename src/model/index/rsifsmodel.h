#pragma once

// RSI(6,12,24) on one-minute prices, each from running means of weight 1/N, as one sequence over
// the shown history days and today. Entry 0 of each series is a placeholder 0.

#include "model/index/trendindexmodel.h"

namespace Viroz {

class RSIFSModel : public TrendIndexModel
{
public:
    RSIFSModel();

    void draw(QPainter *painter, int from, int count) override;
    void calculate(QList<TrendDescModel> points, int from, int count) override;
    void calculateHis(QList<TrendDescModel> points, int from, int count) override;
    void updateLast(const TrendDescModel &point) override;
    void appendPoint(const TrendDescModel &point) override;

    QList<TrendDescModel> historyPoints;
    QList<float> rsi1List;
    QList<float> rsi2List;
    QList<float> rsi3List;

private:
    struct State
    {
        int count = 0;
        float lastPrice = 0;
        float up6 = 0;
        float abs6 = 0;
        float up12 = 0;
        float abs12 = 0;
        float up24 = 0;
        float abs24 = 0;
        RunningRange range;
    };

    // One step of one series from the previous to the current price.
    static float _calculate(
        float previous, float current, int n, float *upMean, float *absMean, RunningRange *range);
    void push(float price);
    void publishRange();

    State m_state;
    State m_beforeLast;
};

} // namespace Viroz
