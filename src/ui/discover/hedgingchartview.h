#pragma once

#include "network/margintradingrequest.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

namespace Viroz {

class HoverPanel;

// What a margin chart shows: the balances of both exchanges, of one of them, or the margin
// balance and close of one security.
enum HedgingType {
    HedgingBothMarkets = 0,
    HedgingShanghai = 1,
    HedgingShenzhen = 2,
    HedgingSecurity = 3
};

// The series a chart draws, as a sum of these bits; 1 alone draws none.
using HedgingDrawType = int;
enum HedgingDrawBit {
    HedgingDrawNone = 1,
    HedgingDrawMarginTotal = 2, // 融资融券余额, left axis
    HedgingDrawFinance = 4, // 融资余额, left axis
    HedgingDrawLending = 8, // 融券余额, right axis
    HedgingDrawSecurityTotal = 16, // a security's 融资融券余额, left axis
    HedgingDrawSecurityClose = 32, // a security's close, right axis
};

// The values of the selected series of a market day, in the chart's series order, as amounts.
QStringList getLabelList(const MarginTrading *day, HedgingDrawType drawType);
// A security's margin balance as an amount and its close with two decimals.
QStringList getLabelList(const StockTrend *day);

// The line chart of the margin-trading page over the days of one reply, newest at the right:
// a dotted grid, value labels on the axes of the series shown, and a hover line with the day's
// values. It keeps copies of the days it is given.
class HedgingChartView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLeftMargin = 65;
    static constexpr int kTopMargin = 10;
    static constexpr int kPlotTop = kTopMargin + 25;
    static constexpr int kRowHeight = 40;
    static constexpr int kHoverWidth = 170;
    static constexpr int kHoverTextPixels = 12;

    // One axis's range and its value-to-pixel mapping.
    struct Axis
    {
        double maximum = 0;
        double minimum = 0;

        // The range of no values: every value widens it.
        static Axis empty();
        void widen(double value);
        // Leaves a margin above and below, outward whatever the signs.
        void pad();
        // The range drawn over rows grid rows: each row a round step (1, 2 or 5 times a power of
        // ten), the grid lines on whole steps, covering this range; the labels then read in even
        // steps. Itself when it has no extent.
        Axis stepped(int rows) const;
        // The y of value over rows grid rows; a range of one value lies at mid height.
        int toY(double value, int rows) const;
        // The value of grid line i of rows, from the top.
        double lineValue(int i, int rows) const;
    };

    explicit HedgingChartView(QWidget *parent = nullptr);

    void setType(HedgingType type);
    void setDrawType(HedgingDrawType drawType);
    void setData(const QList<MarginTrading *> &days);
    void setStockData(const QList<StockTrend *> &days);
    void setTitle(const QString &title);
    // Pixels at the right end of the title row that a widget of the page covers: the legend
    // ends before them.
    void setTitleRowReservedRight(int pixels);
    // The legend's font where this chart alone decides: the skin's text font, set smaller where
    // the names would reach the title, and never larger than the title's.
    QFont ownLegendFont() const;
    // The title's font: the text font, smaller where the title would not fit its box.
    QFont titleFont() const;
    // The skin's text font at the chart's own font's size.
    QFont chartTextFont() const;
    // One legend font for charts shown side by side; an empty family goes back to ownLegendFont.
    void setLegendFont(const QFont &font);
    QFont legendFont() const;
    void setNeedsDisplay();
    void setNeedsDisplay(const QRect &rect);

    HedgingType type() const { return m_type; }
    HedgingDrawType drawType() const { return m_drawType; }
    QString title() const { return m_title; }
    int rowCount() const { return m_rowCount; }
    double plotWidth() const { return m_plotWidth; }
    // The axes as the lines are drawn on them, over the chart's rows.
    Axis leftAxis() const { return m_left.stepped(m_rowCount); }
    Axis rightAxis() const { return m_right.stepped(m_rowCount); }
    QString startDate() const { return m_startDate; }
    QString endDate() const { return m_endDate; }
    int recordCount() const;
    HoverPanel *hoverPanel() const { return m_hoverPanel; }
    QWidget *hoverLine() const { return m_hoverLine; }

    // The x of record k of n (0 the newest, at the right edge of the plot).
    static int recordX(int k, int n, double plotWidth);
    // The records of n that get a date label under a security chart of width: every m-th one,
    // m = n / ((width − 394) / 200), where its label clears the first and last dates.
    static QVector<int> dateLabelRecords(int width, int n);
    // The record under x, or -1 outside the records.
    static int hoverRecord(int x, int width, int n);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hoverArea(const QPoint &point) const;
    void hideHover();
    void showHover(const QPoint &point);
    void setPanelRows(bool selectedOnly);

    QVector<MarginTrading> m_marketDays;
    QVector<StockTrend> m_securityDays;
    HoverPanel *m_hoverPanel = nullptr;
    QString m_title;
    HedgingType m_type = HedgingBothMarkets;
    HedgingDrawType m_drawType = HedgingDrawNone;
    QWidget *m_hoverLine = nullptr;
    Axis m_left = Axis::empty();
    Axis m_right = Axis::empty();
    int m_rowCount = 0;
    double m_plotWidth = 0;
    QString m_startDate;
    QString m_endDate;
    int m_titleRowReservedRight = 0;
    QFont m_legendFont;
    bool m_sharedLegendFont = false;
};

} // namespace Viroz
