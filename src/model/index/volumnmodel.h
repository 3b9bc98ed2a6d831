#pragma once

#include "model/index/klineindexmodel.h"

namespace Viroz {

// "成交量": one volume bar per visible bar in hands, the 5- and 10-bar averages as lines, labels
// in 万 or 亿 and the legend of one bar.
class VolumnModel : public KLineIndexModel
{
public:
    void calculate(const QVector<KlineDescModel> &bars, int from, int count) override;
    void draw(QPainter *painter, int from, int count) override;

    qint64 maxVolume = 0; // visible extremes in hands
    qint64 minVolume = 0;
    QList<qint64> ma5List; // averages in hands of the visible bars with a full window
    QList<qint64> ma10List;

    // Hands of a bar: its share count divided by the hand divisor.
    qint64 handsOf(const KlineDescModel &bar) const;

    // Lines the legend may take: where the total and the two averages do not fit after the
    // title, they go on under it from the title's left, kLegendLineHeight lower (the pane's plot
    // starts that much lower, top).
    int legendRows = 1;
    static constexpr int kLegendLineHeight = 15;
    // The lines a pane width wide needs for a legend of four-digit figures in 万手, drawn in
    // font: 1, or 2 where they would not all fit after the title.
    static int legendRowsFor(const QFont &font, int width);

private:
    void caculateMa(E_K_LINE_MA_TYPE type, int count, int from);
    void drawVolumnOrAmountCandle(QPainter *painter, int from, int count);
    void drawVolumnMAText(QPainter *painter, int from, int count);
    void drawVolumnMA(QPainter *painter, qint64 volume, int index);
    void maVolumnCaculate(QPainter *painter, E_K_LINE_MA_TYPE type, int count);

    // Where the legend starts: after the title as the title's font measures it.
    int legendX = 0;
};

// Legend text of a volume given in hundredths of a hand: "0.00", 1.23万, 4.56亿 or whole hands.
QString getHandsString(qint64 hundredths);

} // namespace Viroz
