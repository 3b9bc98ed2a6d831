#pragma once

// On-balance line over the one-minute points: each point moves the line up or down by the
// running total of the sequence's volume divided by 100, by the sign of its price move.

#include "model/index/trendindexmodel.h"

namespace Viroz {

class OBVFSModel : public TrendIndexModel
{
public:
    OBVFSModel();

    void draw(QPainter *painter, int from, int count) override;
    void calculate(QList<TrendDescModel> points, int from, int count) override;
    void calculateHis(QList<TrendDescModel> points, int from, int count) override;
    void updateLast(const TrendDescModel &point) override;
    void appendPoint(const TrendDescModel &point) override;

    QList<double> obvList;
    qint64 totalVolumn = 0;
    QList<TrendDescModel> historyPoints;

private:
    struct State
    {
        qint64 totalVolumn = 0;
        float lastPrice = 0;
        RunningRange range;
    };

    void push(const TrendDescModel &point);
    void publishRange();

    State m_state;
    State m_beforeLast;
};

} // namespace Viroz
