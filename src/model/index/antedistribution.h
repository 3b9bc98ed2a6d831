#pragma once

// Chip (holding-cost) distribution of one security as of one K-line bar: how the volume of the
// last 90 bars spreads over a price grid, the profit ratios at the close and at the cursor, the
// average cost and the 90 % and 70 % cost ranges with their concentration. Drawn beside the
// K-line chart on the candles' price scale, over a block of eight labelled values.

#include "model/klinebarsource.h"
#include "model/klinedescmodel.h"

#include <QList>
#include <QMap>
#include <QString>

class QPainter;

namespace Viroz {

struct ChoumaLevel
{
    float price = 0;
    qint64 volume = 0;
};

class AnteDistribution
{
public:
    void calculate(const QVector<KlineDescModel> &bars, const QString &code, int index, float top,
        float bottom, int gridRows, double rowHeightValue);
    // Pushed bars: the distribution follows the last bar, as the side panel selects the last
    // bar of a new list. The results equal a full calculate() as of the changed last bar.
    void updateLast(const KlineDescModel &bar);
    void appendBar(const KlineDescModel &bar);
    void setCursorPrice(float price);
    void setDrawHeight(float height, int view);
    void draw(QPainter *painter, int width);

    QVector<KlineDescModel> klineList;
    QMap<QString, qint64> chipVolumeMap; // level volume by the level price with two decimals
    QList<ChoumaLevel> choumaList; // ascending price
    QString stockCode;
    float averageCost = 0;
    double maxLevelVolume = 0;
    float topPrice = 0;
    float bottomPrice = 0;
    int gridRows = 0;
    int rowHeight = 0;
    int selectedIndex = -1;
    float cursorPrice = 0;
    float drawHeight = 0;
    int viewHeight = 0;
    QString profitRatioText;
    QString cursorProfitText;
    QString cost90Text;
    QString concentration90Text;
    QString cost70Text;
    QString concentration70Text;

private:
    void recalculateLast();
    void costRange(double target, QString *costText, QString *concentrationText) const;
};

} // namespace Viroz
