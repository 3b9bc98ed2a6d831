#pragma once

// MACD(12,26,9) on one-minute prices over the shown history days and today, drawn as a histogram
// with the DIFF and DEA lines across the whole width of the pane.

#include "model/index/indicatorformulas.h"
#include "model/index/trendindexmodel.h"

namespace Viroz {

class MACDFSModel : public TrendIndexModel
{
public:
    MACDFSModel();

    void draw(QPainter *painter, int from, int count) override;
    void calculate(QList<TrendDescModel> points, int from, int count) override;
    void calculateHis(QList<TrendDescModel> points, int from, int count) override;
    void updateLast(const TrendDescModel &point) override;
    void appendPoint(const TrendDescModel &point) override;

    QList<float> diffList;
    QList<float> deaList;
    QList<float> macdList;
    QList<TrendDescModel> historyPoints;

private:
    struct State
    {
        int count = 0;
        MacdPoint point;
        RunningRange range;
    };

    void push(float price);
    void publishRange();

    State m_state;
    State m_beforeLast;
};

} // namespace Viroz
