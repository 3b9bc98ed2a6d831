#pragma once

#include "domain/capitalddz.h"
#include "domain/secquote.h"
#include "model/index/klineindexmodel.h"

#include <QVector>

namespace Viroz {

// "游资动向": the day's net hot-money volume of every bar, scaled by the circulating shares, as a
// histogram with its 5-, 10- and 20-bar averages. Record i belongs to bar i.
class QuoteAdaptDDZModel : public KLineIndexModel
{
public:
    using KLineIndexModel::calculate;
    void calculate(QList<CapitalDDZDesc> records, int from, int count);
    void calculate(QList<CapitalAllDDZDesc> records, int from, int count);
    void draw(QPainter *painter, int from, int count) override;

    QList<double> netList;

    // Average of netList over the period (5, 10 or 20) ending at index; NaN without a full
    // window. Computed with netList, read by draw().
    double movingAverage(int index, int period) const;

private:
    void computeAverages();
    // shares per hand × circulating shares (in 10,000s); 0 when the snapshot is missing.
    double scaleBase() const;
    void fitRange(int from, int count);
    void drawCandle(QPainter *painter, int from, int count);
    void drawMAText(QPainter *painter, int from, int count);
    void drawMA(QPainter *painter, double value, long index);
    void maCaculate(QPainter *painter, E_K_LINE_MA_TYPE type, int count, int from);

    QVector<double> m_averages[3]; // MA5, MA10, MA20 from the first full window on
};

// Hot-money amount text: "0.00", 1.23亿, 4.56万 or whole hundreds.
QString hotMoneyAmountText(double value);

} // namespace Viroz
