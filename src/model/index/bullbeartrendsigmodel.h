#pragma once

// Base of the signal strips: K-line panes that draw per-bar values of the strategy signal
// service (one record per bar, oldest first) instead of an indicator computed from the bars.
// It holds the strip geometry, scale and selection, and draws the shared frame; each strip
// computes its series in calculate() and paints them in draw().
//
// The pane aligns the records to the end of its bars and hands calculate() and draw() the same
// first record: alignedFirstRecord().

#include "domain/bullbeartrend.h"

#include <QList>
#include <QMap>
#include <QString>

class QPainter;

namespace Viroz {

class BullBearTrendSigModel
{
public:
    BullBearTrendSigModel() = default;
    virtual ~BullBearTrendSigModel();
    BullBearTrendSigModel(const BullBearTrendSigModel &) = delete;
    BullBearTrendSigModel &operator=(const BullBearTrendSigModel &) = delete;

    virtual void draw(QPainter *painter, int from, int count);
    virtual void calculate(QList<BullBearTrendSigParam> records, int from, int count);

    void setPos(float drawWidth, float rowHeightValue);
    void setGridCount(int count) { gridCount = count; }
    void setCandleWidth(float value) { candleWidth = value; }
    void setCandleSpace(float value) { candleSpace = value; }
    void setSelectIndex(int index) { selectIndex = index; }
    // Keeps, in ascending order, the bar dates whose signal type is 5.
    void setSigType(const QMap<int, int> &types);

    // The record drawn in the first bar slot when the records end with the bars: first visible
    // bar + (records − bars), or 0 when that is negative or there are no records.
    static int alignedFirstRecord(int firstVisibleBar, int records, int bars);

    double maxValue = -2147483647.0;
    double minValue = 0.0;
    double rowHeight = 0.0;
    double columnWidth = 0.0;
    int gridCount = 0;
    float candleWidth = 0;
    float candleSpace = 0;
    int calcFrom = 0;
    int calcCount = 0;
    int originX = 10;
    int top = 20;
    int selectIndex = 0;
    // The x of the pane's right edge, which labels and legends end before; 0: not held back.
    float paneRight = 0;
    QList<int> bladeKeys;

protected:
    // A record's named value; a missing key reads 0.
    static double valueOf(const BullBearTrendSigParam &record, const char *key);
    // Starts a range; widenRange() then takes finite values of records from … from + count − 1.
    void resetRange();
    void widenRange(double value);
    // Title at (10, 12), grid and scale labels at originX + columnWidth + labelGap. Returns the
    // title's width for the legend.
    int drawFrame(QPainter *painter, const QString &title, int labelGap) const;
    // trunc(gridCount × rowHeight) as the strips' plot height.
    double plotHeight() const;
    int slotLeft(int k) const;
    int slotCenter(int k) const;
    // The column highlight over bar slot index; filled when withBrush.
    void drawColumnHighlight(QPainter *painter, int index, bool withBrush) const;
};

bool isBladeKey(const QList<int> &keys, int value);

} // namespace Viroz
