#pragma once

// KDJ(9,3,3) on one-minute prices: a 9-point price range and two smoothings of weight 1/3, as one
// sequence over the shown history days and today.

#include "model/index/trendindexmodel.h"

namespace Viroz {

class KDJFSModel : public TrendIndexModel
{
public:
    KDJFSModel();

    void draw(QPainter *painter, int from, int count) override;
    void calculate(QList<TrendDescModel> points, int from, int count) override;
    void calculateHis(QList<TrendDescModel> points, int from, int count) override;
    void updateLast(const TrendDescModel &point) override;
    void appendPoint(const TrendDescModel &point) override;

    QList<double> kList;
    QList<double> dList;
    QList<double> jList;
    // The prices of the sequence; kept after a calculation for the pushed minutes.
    QList<double> closeList;
    QList<TrendDescModel> historyPoints;

private:
    struct State
    {
        float lastK = 0;
        float lastD = 0;
        RunningRange range;
    };

    void push(float price);
    void publishRange();

    State m_state;
    State m_beforeLast;
    bool m_todayGiven = false;
};

} // namespace Viroz
