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
    // Every ratio of today depends on the last minute's mean, so a push recomputes today.
    void updateLast(const TrendDescModel &point) override;
    void appendPoint(const TrendDescModel &point) override;

    // Stock and STAR-board stock: the only types with a volume ratio.
    bool isSupportedSecurity() const;

    QList<float> qrrList;
    QList<float> avgVolumnList;
    QList<TrendDescModel> pointList;

private:
    void rebuildToday();

    QVector<qint64> m_todayVolumes;
    int m_historyCount = 0;
    RunningRange m_historyRange;
};

} // namespace Viroz
