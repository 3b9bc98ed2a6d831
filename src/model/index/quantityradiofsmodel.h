#pragma once

// The volume-ratio pane (stocks only): the ratios that the five-day history delivers for the
// shown history days, then one ratio per minute of today derived from today's running mean
// volume and the quote's current volume ratio. Any other security shows "暂不支持此类型".

#include "model/index/trendindexmodel.h"

#include <QVector>

namespace Viroz {

class quantityradioFSModel : public TrendIndexModel
{
public:
    quantityradioFSModel();

    void draw(QPainter *painter, int from, int count) override;
    void calculate(QList<TrendDescModel> points, int from, int count) override;
    void calculateHis(QList<TrendDescModel> points, int from, int count) override;
    // Every ratio of today is scaled by a base taken from the last minute's mean: a push that
    // leaves the base as it was changes only the last ratio; one that moves it rescales today.
    void updateLast(const TrendDescModel &point) override;
    void appendPoint(const TrendDescModel &point) override;

    // Stock and STAR-board stock: the only types with a volume ratio.
    bool isSupportedSecurity() const;

    QList<float> qrrList;
    QList<float> avgVolumnList;
    QList<TrendDescModel> pointList;

private:
    void rebuildToday();
    // Brings the last minute's mean and ratio, and the scale, up to date from m_todayVolumes;
    // false when the base or the quote's ratio moved, which only rebuildToday() can follow.
    bool refreshLast();

    QVector<qint64> m_todayVolumes;
    int m_historyCount = 0;
    RunningRange m_historyRange;
    // Today's minutes before the last do not change: their volume sum and the range of their
    // means, and the base and quote ratio their ratios were scaled with.
    qint64 m_sumBeforeLast = 0;
    float m_minMeanBeforeLast = 0;
    float m_maxMeanBeforeLast = 0;
    float m_base = 0;
    float m_ratioUsed = 0;
};

} // namespace Viroz
