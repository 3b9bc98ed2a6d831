#pragma once

// The intraday hot-money pane: hot-money buying, selling and their difference per minute over
// the shown history days and today, from the per-minute hot-money records (either kind), scaled
// by the stock's circulating shares. It reads no one-minute points.

#include "domain/capitalddz.h"
#include "model/index/trendindexmodel.h"

namespace Viroz {

class QuoteAdaptDDZFSModel : public TrendIndexModel
{
public:
    // Records of the second kind are summed within each day of this many records.
    static constexpr int RECORDS_PER_DAY = 241;

    QuoteAdaptDDZFSModel();

    void draw(QPainter *painter, int from, int count) override;
    using TrendIndexModel::appendPoint;
    using TrendIndexModel::calculate;
    using TrendIndexModel::calculateHis;
    using TrendIndexModel::updateLast;

    void calculateHis(QList<CapitalDDZDesc> records, int from, int count);
    void calculateHis(QList<CapitalAllDDZDesc> records, int from, int count);
    void calculate(QList<CapitalDDZDesc> records, int from, int count);
    void calculate(QList<CapitalAllDDZDesc> records, int from, int count);
    // The newest record changed, or a new one arrived, of the kind last calculated.
    void updateLast(const CapitalDDZDesc &record);
    void appendPoint(const CapitalDDZDesc &record);
    void updateLast(const CapitalAllDDZDesc &record);
    void appendPoint(const CapitalAllDDZDesc &record);

    void drawZDDDLine(QPainter *painter);
    void drawZDInLine(QPainter *painter);
    void drawZDOutLine(QPainter *painter);
    void drawText(QPainter *painter);

    QList<double> netList;
    QList<double> buyList;
    QList<double> sellList;
    QList<CapitalDDZDesc> hisDDZDesc;
    QList<CapitalAllDDZDesc> hisAllDDZDesc;

private:
    enum class Kind { None, Single, Summed };
    struct State
    {
        int count = 0;
        qint64 buying = 0;
        qint64 selling = 0;
        RunningRange range;
    };

    bool pushSingle(const CapitalDDZDesc &record, double base, float preClose);
    void pushSummed(const CapitalAllDDZDesc &record, double base);
    void append(qint64 buying, qint64 selling, double base);
    void removeLastEntry();
    void publishRange();
    void drawSeries(
        QPainter *painter, const QList<double> &values, bool netColours, const QColor &color);

    Kind m_kind = Kind::None;
    State m_state;
    State m_beforeLast;
};

} // namespace Viroz
