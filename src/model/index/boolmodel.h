#pragma once

// The candle pane's BOLL(20, 2) overlay: the 20-bar mean of the closes and the bands two
// population deviations above and below it.

#include "model/index/klineindexmodel.h"

#include <QList>
#include <QVector>

class QPainter;

namespace Viroz {

class BoolModel
{
public:
    BoolModel() = default;

    void calculate(const QVector<KlineDescModel> &bars, int from, int count);
    // Pushed bars; the same results as calculate() over the changed list.
    void updateLast(const KlineDescModel &bar);
    void appendBar(const KlineDescModel &bar);
    // The list of the last calculation with its last bar changed or one bar appended: the
    // same results as calculate(), recomputed from the pushed bar on.
    void takePushedBars(const QVector<KlineDescModel> &bars, int from, int count);
    // The chart's list, read in place whenever a calculation hands it over.
    void setBarOwner(const QVector<KlineDescModel> *owner) { m_bars.setOwner(owner); }
    void draw(QPainter *painter, int from, int count);

    void setMaxValue(float value) { maxValue = value; }
    void setMinValue(float value) { minValue = value; }
    float getMaxValue() const { return maxValue; }
    float getMinValue() const { return minValue; }
    void setPos(int x, int y);
    void setCandleWidth(float value) { candleWidth = value; }
    void setCandleSpace(float value) { candleSpace = value; }
    void setDrawHeight(float value) { drawHeight = value; }

    QList<float> upperList;
    QList<float> lowerList;
    QList<float> ma20List;
    float maxValue = -2147483648.0f;
    float minValue = 2147483648.0f;
    float candleWidth = 0;
    float candleSpace = 0;
    float drawHeight = 0;
    int posX = 0;
    int posY = 0;

private:
    void computeFrom(int first);
    void updateRange();

    KlineBarSource m_bars;
    QVector<float> m_squares; // running sums of the squared closes
    int m_from = 0;
    int m_count = 0;
};

} // namespace Viroz
