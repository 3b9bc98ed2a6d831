#pragma once

// The ticker strip along the bottom of the main window: 沪指, 深指 and 创指 with price, change,
// percent and amount, kept live by pushes; hovering a cell shows the index's intraday chart in
// a pop-up above the strip, a double click opens the index.

#include "domain/secquote.h"
#include "model/rdquotesortdescmodel.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QRect>
#include <QWidget>

namespace Viroz {

class TrendView;

class IndexBar : public QWidget
{
    Q_OBJECT

public:
    explicit IndexBar(QWidget *parent = nullptr);

    void getQuoteportfili();
    void quotePushed(SecQuote quote);
    void setIndexQuote(QList<RDQuoteSortDescModel> rows);
    void hideTrend();
    void reloadStyle();
    void setNeedsDisplay();
    void setNeedsDisplay(QRect &rect);

    // The three index codes in cell order.
    static const QStringList &indexCodes();
    // The main window's own widgets hold this many pixels at the bar's right end: the figures
    // stay left of them.
    void setReservedRight(int pixels);
    // The cell whose hover range holds x, or -1.
    int hoverCell(double x) const;
    // The cell whose double-click range holds x, or -1.
    int doubleClickCell(int x) const;
    // Text rectangles of cell k: 0 label, 1 price, 2 change, 3 percent, 4 amount; empty for a
    // column left out for want of room.
    QRect textRect(int cell, int column) const;

    // Where the texts of the cells go, from their widths: at their usual places where they fit
    // there, moved on where a text would touch the next, packed one after the other when they
    // would reach past right (0: no limit), and without the amounts, then the percentages,
    // then the changes, when even that is too wide. A left-out text has width 0.
    struct Layout
    {
        int x[3][5] = {};
        int width[3][5] = {};
        // Where the hover range of the last cell ends.
        int end = 0;
    };
    static Layout layoutCells(const int textWidths[3][5], int right);

    TrendView *popup() const { return trendView; }
    QList<RDQuoteSortDescModel> quotes() const { return indexQuotes; }
    float price(int cell) const { return figures[cell][0]; }
    float preClose(int cell) const { return figures[cell][1]; }
    float amount(int cell) const { return figures[cell][2]; }

signals:
    void gotoQuotePanel(Viroz::RDQuoteSortDescModel *desc);

public slots:
    void getSourceData(ulong responseId, QString result);
    void getQuoteData(ulong winId, QString result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The text of column of cell, as painted.
    QString cellText(int cell, int column) const;
    QFont cellFont(int column) const;
    // The layout of the figures shown, worked out again only once they, the bar's width, the
    // room reserved at its right end or its font changed: the clock beside the figures repaints
    // the bar behind it every second, and that paint measures no text.
    const Layout &currentLayout() const;
    void initTrendView();
    void placePopup(int cell);
    void getQuoteSortDesc(const QString &code);
    void getTrendData(const QString &code);
    ulong windowId() const;

    QList<RDQuoteSortDescModel> indexQuotes;
    TrendView *trendView = nullptr;
    float figures[3][3] = { { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } };
    // The cell the mouse is over (-1 outside); the pop-up's minutes are asked for on entering a
    // cell, not on every move inside it.
    int hoveredCell = -1;
    // The day the 09:00 pushes last refreshed the rows: once a day, not once per push.
    QDate refreshedOn;
    int reservedRight = 0;
    // The last layout and what it was worked out from.
    struct LayoutInputs
    {
        float figures[3][3] = {};
        int width = -1;
        int reservedRight = 0;
        QFont font;
        bool operator==(const LayoutInputs &other) const;
    };
    mutable LayoutInputs keptInputs;
    mutable Layout keptLayout;
};

} // namespace Viroz
