#pragma once

// The candle pane's MA overlay: MA5, MA10, MA20, MA30 and MA60 of the closes over the visible
// bars, and the price range that candles and averages need (the visible 88 % of the pane).

#include "model/index/klineindexmodel.h"

#include <QList>
#include <QMap>

class QPainter;

namespace Viroz {

class MAModel
{
public:
    MAModel() = default;

    void calculate(const QVector<KlineDescModel> &bars, int from, int count);
    // Pushed bars; the same results as calculate() over the changed list.
    void updateLast(const KlineDescModel &bar);
    void appendBar(const KlineDescModel &bar);
    // The list of the last calculation with its last bar changed: the same results as
    // calculate(), with only the averages of that bar recomputed.
    void takePushedBars(const QVector<KlineDescModel> &bars, int from, int count);
    // The chart's list, read in place whenever a calculation hands it over.
    void setBarOwner(const QVector<KlineDescModel> *owner) { m_bars.setOwner(owner); }
    void draw(QPainter *painter, const QVector<KlineDescModel> &bars, int from, int count);
    // Whether the legend draw() would give stands over the title's name, which is then left out
    // of the title: the five averages do not fit after it even closed up and smaller.
    bool legendCoversName(
        QPainter *painter, const QVector<KlineDescModel> &bars, int from, int count);

    void setPos(int x, int y, int legend);
    void setDrawHeight(float value) { drawHeight = value; }
    void setCandleSpace(float value) { candleSpace = value; }
    void setCandleWidth(float value) { candleWidth = value; }
    void setSelectIndex(int index) { selectIndex = index; }
    void setMaxValue(float value) { maxValue = value; }
    void setMinValue(float value) { minValue = value; }
    float getMaxValue() const { return maxValue; }
    float getMinValue() const { return minValue; }

    float maxValue = -2147483648.0f;
    float minValue = 2147483648.0f;
    float candleWidth = 0;
    float candleSpace = 0;
    float drawHeight = 0;
    int originX = 0;
    int originY = 0;
    int legendX = 0;
    // The legend's entries end before this x; one that would not is left out, with those after
    // it (0: no limit).
    int legendRight = 0;
    // Lines the legend may take: entries that do not fit on the title's line go on under it
    // from originX, kLegendLineHeight lower each, on as many lines as there are.
    int legendRows = 1;
    // The lines under the title's end before this x: what stands over the title's line's right
    // end (a chart box's period box) does not reach them (0: where the title's line ends).
    int legendLineRight = 0;
    // Lines under the title's stand this far apart: clear of a chart box's period box, whose
    // foot reaches the title's line's, where they run on under it.
    static constexpr int kLegendLineHeight = 17;
    // Where the title before the legend ends as drawn: a legend that would not fit whole at its
    // usual places closes up to two blanks after it (0: never).
    int titleEnd = 0;
    // Where the title's name begins, after its period: the legend's last place before it leaves
    // an average out (0: never).
    int nameStart = 0;
    int selectIndex = -1;
    float highValue = 0;
    float lowValue = 0;
    QMap<int, QList<float>> maSeries; // period → averages of the visible bars with a full window

private:
    struct LegendEntry
    {
        QString text;
        int width;
        int period;
    };
    struct LegendPlace
    {
        int x;
        int gap;
        bool coversName;
    };
    // The bar whose averages the legend shows; -1 for none.
    qint64 legendIndex(const QVector<KlineDescModel> &bars, int from, int count) const;
    QVector<LegendEntry> legendEntries(
        const QVector<KlineDescModel> &bars, float close, int index) const;
    // Measures the entries in the font it leaves set on painter and gives where they start and
    // how far apart they stand.
    LegendPlace placeLegend(QPainter *painter, QVector<LegendEntry> &entries);
    // Where the legend's line row ends: the title's line at legendRight, those under it at
    // legendLineRight.
    int lineRight(int row) const;
    float maAt(const QVector<KlineDescModel> &bars, int period, qint64 i) const;
    void maReCalculate(
        E_K_LINE_MA_TYPE type, const QVector<KlineDescModel> &bars, int count, int from);
    void priceCaculate(float high, float low);
    void applyRangeRule();
    void drawPriceMAText(
        QPainter *painter, const QVector<KlineDescModel> &bars, int from, int count);
    void drawMA(QPainter *painter, const QVector<KlineDescModel> &bars, float close, int index);
    void maPriceCaculate(QPainter *painter, E_K_LINE_MA_TYPE type, int count);

    KlineBarSource m_bars;
    TextMeasures m_legendWidths;
    int m_from = 0;
    int m_count = 0;
    int m_calculatedSize = 0;
};

} // namespace Viroz
