#pragma once

// BOLL(11,6) around the BBI line on one-minute prices: BBIBOLL is the mean of the 3, 6, 12 and
// 24-point averages, UPR and DWN lie 6 sample deviations of the last 11 BBIBOLL values above and
// below it. The series start with zeros for the warm-up, so that entry i belongs to point i.

#include "model/index/trendindexmodel.h"

namespace Viroz {

class BOLLFSModel : public TrendIndexModel
{
public:
    // Points before the first BBIBOLL and before the first band.
    static constexpr int BBI_WARM_UP = 23;
    static constexpr int BAND_WARM_UP = 33;

    BOLLFSModel();

    void draw(QPainter *painter, int from, int count) override;
    void calculate(QList<TrendDescModel> points, int from, int count) override;
    void calculateHis(QList<TrendDescModel> points, int from, int count) override;
    void updateLast(const TrendDescModel &point) override;
    void appendPoint(const TrendDescModel &point) override;

    QList<double> bbiList;
    QList<double> uprList;
    QList<double> dwnList;
    // The prices of the sequence; kept after a calculation for the pushed minutes.
    QList<double> closeList;
    QList<TrendDescModel> historyPoints;

private:
    void push(float price);
    void publishRange();
    void resetSeries();

    RunningRange m_range;
    RunningRange m_rangeBeforeLast;
    bool m_todayGiven = false;
};

} // namespace Viroz
