#pragma once

#include "model/index/klineindexmodel.h"

namespace Viroz {

// "成交额": one amount bar per visible bar, the 5- and 10-bar averages as lines, labels scaled to
// 万, 亿 or 千亿 and the legend of one bar.
class AmountModel : public KLineIndexModel
{
public:
    void calculate(const QVector<KlineDescModel> &bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    qint64 maxAmount = 0;
    qint64 minAmount = 0;
    qint64 ma5Value = 0;
    qint64 ma10Value = 0;

private:
    void drawVolumnOrAmountCandle(QPainter *painter, int from, int count);
    void drawAmountMAText(QPainter *painter, int from, int count);
    void drawAmountMA(QPainter *painter, qint64 amount, int index);
    void maAmountCaculate(QPainter *painter, E_K_LINE_MA_TYPE type, int count, int from);

    // Where the legend starts: after the title as the title's font measures it.
    int legendX = 0;
};

// An amount with its unit: 1.23万, -5.00亿, 2.50万亿; below 10,000 six significant digits.
QString amountWithUnit(double x);

} // namespace Viroz
