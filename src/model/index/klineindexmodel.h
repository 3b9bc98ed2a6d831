#pragma once

// Base of the K-line indicator panes. calculate() takes the pane's bar list with the first
// visible bar and the visible count; draw() paints the visible bars.
//
// Pushed bars: updateLast() replaces the last bar and appendBar() adds a new period (the previous
// bar is never rewritten). Both give, bit for bit, the series and range that a full calculate()
// over the changed list would, with the from and count of the last calculate(). Recursive models
// recompute only from the changed bar on, from the state they kept for the bar before.

#include "model/index/baseindexmodel.h"
#include "model/klinebarsource.h"
#include "model/klinedescmodel.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QVector>

#include <algorithm>

namespace Viroz {

// The pane bits of the K-line chart's indicator panes, overlays and strips.
enum KlineInducatorType {
    KlineVolume = 0x1,
    KlineMa = 0x2,
    KlineAmount = 0x4,
    KlineMacd = 0x8,
    KlineKdj = 0x10,
    KlineRsi = 0x20,
    KlineBoll = 0x40,
    KlineWr = 0x80,
    KlineDmi = 0x100,
    KlineBias = 0x200,
    KlineBuybottom = 0x400,
    KlineInstitueTrend = 0x1000,
    KlineBankerLift = 0x2000,
    KlineStockActivity = 0x4000,
    KlineWeekTrend = 0x10000,
    KlineMonthTrend = 0x20000,
    KlineHotMoney = 0x40000,
    KlineIdelCapital = 0x80000,
    KlineWidthBlueShort = 0x100000,
    KlineWidthBlueMiddle = 0x200000,
    KlineWidthAllShort = 0x400000,
    KlineWidthAllMiddle = 0x800000,
    KlineHoadStock = 0x1000000,
};

// The moving averages of the K-line models.
enum E_K_LINE_MA_TYPE {
    E_K_LINE_MA5 = 0,
    E_K_LINE_MA10 = 1,
    E_K_LINE_MA20 = 2,
    E_K_LINE_MA30 = 3,
    E_K_LINE_MA60 = 4,
};

// Grid rows of a K-line indicator pane of that height: 1 up to 79 pixels, 2 up to 300, else 3.
int klineGridRows(int paneHeight);
// Height of one grid row: (paneHeight − 20) / rows − 1, in whole pixels.
int klineRowHeight(int paneHeight);

// Bars of the moving average of a type: 5, 10, 20, 30 or 60 (5 for any other value).
int maPeriod(E_K_LINE_MA_TYPE type);

class KLineIndexModel : public BaseIndexModel
{
public:
    virtual void calculate(const QVector<KlineDescModel> &bars, int from, int count);

    void updateLast(const KlineDescModel &bar);
    void appendBar(const KlineDescModel &bar);
    // The same for a pane whose list already holds the push (its last bar changed, or one more
    // bar): the model shares that list rather than writing into its own copy, which would copy
    // every bar the two lists share.
    void takePushedBars(const QVector<KlineDescModel> &bars);

    const QVector<KlineDescModel> &bars() const { return m_bars.list(); }
    // The chart's list, read in place whenever a calculation or push hands it over.
    void setBarOwner(const QVector<KlineDescModel> *owner) { m_bars.setOwner(owner); }
    int calculatedFrom() const { return m_from; }
    int calculatedCount() const { return m_count; }

protected:
    // Keeps the list and the visible range of a calculation.
    void setBars(const QVector<KlineDescModel> &bars, int from, int count);
    // Bars from index first on changed or were appended. The default recalculates over the
    // whole list; recursive models recompute from first on.
    virtual void barsChanged(int first);
    // Bar indexes from … from + count − 1 that exist, as [begin, end).
    int visibleBegin() const;
    int visibleEnd() const;

    // One line of a line oscillator: legend label, series and colour.
    struct SeriesLine
    {
        QString label;
        const QList<float> *values;
        QColor color;
    };
    // Frame, segments of the visible bars and legend of a line oscillator pane. Segments are
    // drawn per bar in the order of lines, only while every series holds the bar; with
    // noSegmentFromBar0 no segment starts at bar 0.
    void drawOscillator(QPainter *painter, int from, int count, const QString &title, int titleY,
        const QVector<SeriesLine> &lines, bool noSegmentFromBar0 = false) const;
    // The legend's bar: from + selectIndex, or the last entry of a series of size for −1;
    // −1 when no legend is drawn.
    int legendIndex(int from, int size) const;

    KlineBarSource m_bars;
    int m_from = 0;
    int m_count = 0;
};

// The pen QPainter::setPen(QColor) makes (an invalid colour draws black). Draw loops build their
// few pens once with it: setting a colour allocates a pen each time.
QPen colorPen(const QColor &color);

// The pens of BaseIndexModel::signColor(), read once per draw.
struct SignPens
{
    SignPens();
    // The pen of signColor(value): the sign is taken of the value as a float.
    const QPen &of(double value) const;

    QPen rise;
    QPen fall;
    QPen flat;
};

// The rectangles of the painter's clip, widened by a few pixels for pen widths and antialiasing.
// Draw loops test each segment or bar against them, so that a repaint of a few columns and the
// legend line draws only what can reach them. A clip of several rectangles is kept as such: its
// bounding rectangle would span the whole pane.
class ClipBounds
{
public:
    explicit ClipBounds(const QPainter *painter);
    // Whether the box spanned by two corners, in logical coordinates, may touch the clip;
    // always true when the painter does not clip.
    bool reaches(double x0, double y0, double x1, double y1) const
    {
        if (m_all)
            return true;
        const double left = std::min(x0, x1), right = std::max(x0, x1);
        const double top = std::min(y0, y1), bottom = std::max(y0, y1);
        for (const QRectF &r : m_rects) {
            if (right >= r.left() && left <= r.right() && bottom >= r.top() && top <= r.bottom())
                return true;
        }
        return false;
    }

    // Draws a solid horizontal or vertical line only over the stretches that can reach the
    // clip: the engine then walks no pixel the clip hides, and those it shows are the pixels of
    // the whole line. Other lines are drawn whole when they reach the clip.
    void drawLine(QPainter *painter, const QLineF &line) const;

private:
    bool m_all = true;
    QVector<QRectF> m_rects;
};

// Cuts a list to its first size entries.
template<typename List>
void truncateList(List &list, int size)
{
    if (list.size() > size)
        list.erase(list.begin() + size, list.end());
}

} // namespace Viroz
