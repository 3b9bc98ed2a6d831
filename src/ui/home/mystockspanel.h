#pragma once

#include "model/rdquotesortdescmodel.h"

#include <QList>
#include <QWidget>

namespace Viroz {

class ChartView;
class MyStocksView;
class SecQuote;

// The watch-list page: the watch list on the left two thirds; on the right an intraday and a
// day K-line chart box of the selected stock, or of the Shanghai composite index while no stock
// is selected or the chosen group is empty. The list and the boxes each hold their codes'
// pushes themselves.
class MyStocksPanel : public QWidget
{
    Q_OBJECT

public:
    explicit MyStocksPanel(QWidget *parent = nullptr);

    RDQuoteSortDescModel getSelectedStock() const;
    // The number of unfilled price gaps the K-line box marks (0 none, 1 to 5 the latest).
    void setGapType(int gap);
    void refreshData();
    // Rebuilds the style sheets from the skin now in force.
    void reloadStyle();

    MyStocksView *myStocksView() const { return selfStockView; }
    ChartView *trendBox() const { return trendChartView; }
    ChartView *klineBox() const { return klineChartView; }
    QWidget *chartFrame() const { return rightContainer; }

signals:
    void gotoQuotePanel(QList<Viroz::RDQuoteSortDescModel> list, int row);

public slots:
    void onSelectStock(Viroz::RDQuoteSortDescModel row);
    void onDoubleClickedStock(QList<Viroz::RDQuoteSortDescModel> list, int row);
    void onSwitchGroup(bool hasData);
    void getQuoteData(ulong winId, QString function);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _initTrendView();
    void _initKLineView();
    void styleFrames();

    MyStocksView *selfStockView = nullptr;
    ChartView *trendChartView = nullptr;
    ChartView *klineChartView = nullptr;
    QWidget *rightContainer = nullptr;
};

} // namespace Viroz
