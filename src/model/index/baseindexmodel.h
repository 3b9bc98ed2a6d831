#pragma once

// Root of the indicator pane models (K-line and intraday): pane geometry, the visible value
// range, the selected bar, scale texts for the cursor read-out and the formula functions of the
// indicator language. Models compute their series in calculate() and paint them in draw(); the
// owning pane creates a model once, keeps it for its life and deletes it with itself.
//
// Building on it (intraday models do the same through TrendIndexModel):
//   - map values with scale() (one IndexScale over maxValue, minValue and plotHeight());
//   - colour by sign with signColor(); read the skin once per draw with IndexPalette::current();
//   - start maxValue at UNSET_MAX_VALUE and minValue at UNSET_MIN_VALUE, widen with widen();
//     a model whose maxValue is still UNSET_MAX_VALUE draws nothing.

#include "model/index/indexscale.h"
#include "model/secquotemodel.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QString>

class QColor;
class QPainter;

namespace Viroz {

class BaseIndexModel
{
public:
    BaseIndexModel() = default;
    virtual ~BaseIndexModel();
    BaseIndexModel(const BaseIndexModel &) = delete;
    BaseIndexModel &operator=(const BaseIndexModel &) = delete;

    virtual void draw(QPainter *painter, int from, int count);
    virtual double getCursorXpoint(int index);
    // Stores the scale texts of the point's row into left and right (each when not null).
    virtual void getDegree(QPoint point, QString *left, QString *right);
    virtual QString getLeftScale(double y);
    virtual QString getRightScale(double y);
    // A cleared pane keeps its series and shows a 0 … 0 scale.
    virtual void clearData();

    void setGridCount(int count) { gridCount = count; }
    void setCandleWidth(float value) { candleWidth = value; }
    void setCandleSpace(float value) { candleSpace = value; }
    void setSelectIndex(int index) { selectIndex = index; }
    void setWidthAndHeight(float w, float h);
    void setPos(float drawWidth, float rowHeightValue);
    void setBaseQuoteInfo(const SecQuoteModel &quote) { baseQuoteInfo = quote; }
    void updateGridLayout();

    bool isRangeSet() const { return maxValue != UNSET_MAX_VALUE; }
    // Whether the scale has levels to label: a range set that spans values. A pane whose data
    // went (cleared to 0 … 0) or never came places no value, and its labels would read one
    // figure, 0.00, at every level: it shows its frame alone.
    bool hasLevels() const
    {
        return isRangeSet() && IndexScale(maxValue, minValue, 1.0).isDrawable();
    }
    // trunc(gridCount × rowHeight): the pixel height over which maxValue … minValue map.
    int plotHeight() const;
    IndexScale scale() const { return IndexScale(maxValue, minValue, plotHeight()); }

    // Formula functions; they read nothing of the model.
    static float SMA(float x, int n, int m, float prev);
    static double MA(QList<double> list, int n);
    static double STD(QList<double> list, int n);
    static double LLV(QList<double> list, int n);
    static double HHV(QList<double> list, int n);
    static double SUM(QList<double> list, int n);

    // Sign colour against 0: rise above, fall below, neutral at 0 or for NaN.
    static QColor signColor(double value);

    // Indexes [begin, end) of a series a draw needs: those in [first, last) whose column
    // x = x0 + k · step lies within the painter's clip, widened by a few pixels and one column
    // on each side, so that a segment reaching into the clip, a bar's width and antialiasing are
    // still drawn. Everything, when the painter does not clip or the step is not positive.
    struct IndexRange
    {
        int begin;
        int end;
    };
    static IndexRange clippedRange(
        const QPainter *painter, double x0, double step, int first, int last);

    double maxValue = UNSET_MAX_VALUE;
    double minValue = 0.0;
    double rowHeight = 0.0;
    double columnWidth = 0.0;
    int gridCount = 0;
    float candleWidth = 0;
    float candleSpace = 0;
    int originX = 10;
    int top = 20;
    float width = 0;
    float height = 0;
    float leftMargin = 0;
    float rightMargin = 0;
    float pointSpace = 0;
    float pointWidth = 0;
    int selectIndex = 0;
    int hands = 1;
    int columnCount = 0;
    QString stockCode;
    SecQuoteModel baseQuoteInfo;
    bool largeValueNoDecimals = false;
    int decimals = 2;
    int hisDataDays = 0;
    int inducatorType = 0;
    // The x of the pane's right edge, which labels and legends end before; 0 while the owner has
    // not said (nothing is held back then).
    float paneRight = 0;

protected:
    // Starts a calculation's range: nothing widened yet.
    void resetRange();
    // Widens maxValue/minValue with a finite value.
    void widen(double value);
    // Centre of visible bar k on K-line panes, truncated toward zero.
    int candleCenterX(int k) const;
    // Left edge of visible bar k on K-line panes, truncated toward zero.
    int candleLeftX(int k) const;
    // The bar whose values a K-line legend shows: the selected one, or the last visible one
    // while nothing is selected; -1 when there is none (no bars, a window past the end, a
    // selection below -1).
    int legendBarIndex(int barCount, int from, int count) const;

    // The K-line pane frame: title at (10, titleY), gridCount + 1 grid lines, both borders and
    // the right-hand scale labels. Returns the title's width for the legend.
    int drawKLineFrame(QPainter *painter, const QString &title, int titleY = 13) const;
    // Where a label wanted at x starts so that it ends before paneRight: x, or further left.
    double labelX(QPainter *painter, const QString &text, double x) const;
};

// Places legend items on one baseline, each 10 pixels after the previous one. An item that
// would reach past right (when right is above 0) is left out, and so is every item after it:
// no item shows cut.
class LegendWriter
{
public:
    LegendWriter(QPainter *painter, int x, int baseline = 13, int right = 0);
    // Entries that do not fit before right go on a line lineHeight lower from left, lines in
    // all; without this (one line) they are left out, with those after them.
    void wrapTo(int left, int lines, int lineHeight);
    // Draws text in colour at the current x and moves x past it.
    void add(const QString &text, const QColor &color);
    void skip(const QString &text);
    int x() const { return m_x; }

private:
    QPainter *m_painter;
    int m_x;
    int m_baseline;
    int m_right;
    bool m_full = false;
    int m_lineLeft = 0;
    int m_linesLeft = 0; // lines still to come under this one
    int m_lineHeight = 0;
};

// Width of the bounding rectangle of text in the painter's font.
int textWidth(QPainter *painter, const QString &text);

// Measures of the texts a pane draws again on every paint (titles, legends), taken once per
// font: they change far less often than the pane paints. A few texts are kept per font.
class TextMeasures
{
public:
    // textWidth() of text in font.
    int width(const QFont &font, const QString &text);
    // The horizontal advance of text in font.
    qreal advance(const QFont &font, const QString &text);

private:
    void follow(const QFont &font);

    QFont m_font;
    QHash<QString, int> m_widths;
    QHash<QString, qreal> m_advances;
};
// Where a label of text wanted at x starts so that it ends before right: x, or as far left as
// that needs, but not left of 0. A label never shows cut at a pane's edge.
double fittedX(QPainter *painter, const QString &text, double x, double right);
// The same for a label whose horizontal advance is known.
double fittedX(double advance, double x, double right);
// Draws text right-aligned in box (with the vertical alignment given), or from the box's left
// edge when it is wider than the box: a left-hand scale label is never cut at the pane's edge.
void drawLeftLabel(
    QPainter *painter, const QRectF &box, int verticalAlignment, const QString &text);

} // namespace Viroz
