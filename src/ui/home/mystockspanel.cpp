/*
 * Joins the watch list to two chart boxes: a row chosen in the list goes through onSelectStock to
 * both boxes, and the replies to the boxes' requests come back through getQuoteData. Each box is
 * recognised by its object name, a decimal number that serves as its window id. When the list has
 * no stock to offer, the index row from MyStocksView takes its place.
 */
#include "ui/home/mystockspanel.h"

#include "cache/cachemanager.h"
#include "domain/kline.h"
#include "domain/secquote.h"
#include "domain/trend.h"
#include "model/klineadapter.h"
#include "model/trendadapter.h"
#include "network/quotemanager.h"
#include "ui/charts/chartview.h"
#include "ui/charts/klineview.h"
#include "ui/home/homelayout.h"
#include "ui/home/homestyles.h"
#include "ui/home/mystocksview.h"

#include <memory>

namespace Viroz {

MyStocksPanel::MyStocksPanel(QWidget *parent)
    : QWidget(parent)
{
    selfStockView = new MyStocksView(this);
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    selfStockView->setAttribute(Qt::WA_StyledBackground);
    // Shown, the page gives the keyboard to its watch list.
    setFocusProxy(selfStockView);
    rightContainer = new QWidget(this);
    rightContainer->setObjectName(QStringLiteral("rightContainers"));
    rightContainer->setAttribute(Qt::WA_StyledBackground);
    // Both boxes are children of rightContainer, so it must exist first, and styleFrames() reads
    // the boxes' object names, so it comes after them.
    _initTrendView();
    _initKLineView();
    styleFrames();
    connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
        &MyStocksPanel::getQuoteData);
    // The page filters its own events. eventFilter() uses selfStockView without a check, so the
    // list has to be built before this.
    installEventFilter(this);
    connect(selfStockView, &MyStocksView::selectStock, this, &MyStocksPanel::onSelectStock);
    connect(selfStockView,
        QOverload<QList<RDQuoteSortDescModel>, int>::of(&MyStocksView::doubleStock), this,
        &MyStocksPanel::onDoubleClickedStock);
    connect(selfStockView, &MyStocksView::switchGroup, this, &MyStocksPanel::onSwitchGroup);
    // An empty list has no row to select and would leave the boxes without a stock.
    if (CacheManager::instance()->getMyStockInfo().vProSecInfo.isEmpty())
        onSelectStock(MyStocksView::indexRow());
}

void MyStocksPanel::_initTrendView()
{
    trendChartView = new ChartView(ChartViewTrend, rightContainer);
    trendChartView->setAttribute(Qt::WA_StyledBackground);
}

void MyStocksPanel::_initKLineView()
{
    klineChartView = new ChartView(ChartViewDay, rightContainer);
    klineChartView->setAttribute(Qt::WA_StyledBackground);
}

void MyStocksPanel::styleFrames()
{
    rightContainer->setStyleSheet(HomeStyles::rightContainer());
    trendChartView->setStyleSheet(HomeStyles::chartBox(trendChartView->objectName(), false));
    klineChartView->setStyleSheet(HomeStyles::chartBox(klineChartView->objectName(), true));
}

void MyStocksPanel::reloadStyle()
{
    styleFrames();
    trendChartView->reloadStyle();
    klineChartView->reloadStyle();
    selfStockView->reloadStyle();
}

// The two chart rectangles are relative to rightContainer, the boxes' parent, not to the page.
void MyStocksPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const HomeLayout::MyStocksPanelRects rects = HomeLayout::myStocksPanel(size());
    selfStockView->setGeometry(rects.watchList);
    rightContainer->setGeometry(rects.rightContainer);
    trendChartView->setGeometry(rects.trendBox);
    klineChartView->setGeometry(rects.klineBox);
}

bool MyStocksPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Event types up to 256 pass on as usual; from 257 up they end here, after the list has
    // started or stopped its refresh timer if they announce the page being shown or hidden.
    if (watched == this && selfStockView->followPageEvent(event, 256))
        return true;
    return QWidget::eventFilter(watched, event);
}

void MyStocksPanel::onSelectStock(RDQuoteSortDescModel row)
{
    // Clearing first forgets the box's code, so both boxes ask for the row anew.
    for (ChartView *box : { trendChartView, klineChartView }) {
        box->clearData();
        box->setBaseData(row);
    }
}

void MyStocksPanel::onDoubleClickedStock(QList<RDQuoteSortDescModel> list, int row)
{
    emit gotoQuotePanel(list, row);
}

// A group with stocks needs nothing here, since its rows reach the boxes through the list's
// selectStock signal.
void MyStocksPanel::onSwitchGroup(bool hasData)
{
    if (!hasData)
        onSelectStock(MyStocksView::indexRow());
}

RDQuoteSortDescModel MyStocksPanel::getSelectedStock() const
{
    return selfStockView->getSelectedStock();
}

void MyStocksPanel::setGapType(int gap)
{
    klineChartView->getKlineView()->setGapType(gap);
}

// The list first emits selectStock, which clears both boxes and gives them their row again, and
// then asks for its own rows.
void MyStocksPanel::refreshData()
{
    if (selfStockView)
        selfStockView->refreshData();
}

void MyStocksPanel::getQuoteData(ulong winId, QString function)
{
    // The signal carries other windows' replies too, so function and id must both match: a trend
    // box named "42" takes getTrend for window 42 and nothing else.
    const bool trend = function == QLatin1String("getTrend")
        && winId == trendChartView->objectName().toULong(nullptr, 10);
    const bool kline = function == QLatin1String("getKLine")
        && winId == klineChartView->objectName().toULong(nullptr, 10);
    if (!trend && !kline)
        return;
    ChartView *box = trend ? trendChartView : klineChartView;
    // The box shows the selected stock already (selecting it gave it the row): the row's figures
    // are older than the reply the box has just taken, and would put the chart back at them (the
    // last day's reference on a new morning, none at all for a row just added).
    const RDQuoteSortDescModel selected = selfStockView->getSelectedStock();
    // The row check matters because getSelectedStock() returns the index row when nothing is
    // selected, which must not replace what the box shows.
    if (selfStockView->getSelectedRow() >= 0 && box->code() != selected.dtSecCode)
        box->setBaseData(selected);
    QuoteManager *quotes = QuoteManager::instance();
    if (trend) {
        // The reply is owned here and freed on return. With none, the chart's points stay as they
        // are.
        const std::unique_ptr<TrendRsp> reply(quotes->getTrendsResult(winId, function));
        if (!reply)
            return;
        box->clearTrendData();
        box->setPreClose(reply->fPreClose);
        qint64 largest = 0;
        // getTrendModels() also writes the largest volume through the pointer, so this call must
        // come before setMaxVolumn().
        box->setTrendDesc(TrendAdapter().getTrendModels(reply->vTrendDesc, QString(), &largest));
        box->setMaxVolumn(double(largest));
        box->setNeedsDisplay();
        return;
    }
    // Not const, unlike the trend reply, because ownership is handed on below.
    std::unique_ptr<KLineRsp> reply(quotes->getKlinesResult(winId, function));
    if (!reply)
        return;
    box->setKlineType(reply->eKLineType);
    QVector<KlineDescModel> bars;
    bars.reserve(reply->vKLineDesc.size());
    const KlineAdapter adapter;
    for (const KLineDesc &bar : reply->vKLineDesc)
        bars.append(adapter.getKlineModel(bar));
    // The type and the bars are taken out before this, as the move leaves reply null.
    quotes->keepKlinesResult(winId, std::move(reply));
    box->setKLineDesc(bars);
    box->setNeedsDisplay();
}

} // namespace Viroz

#include "moc_mystockspanel.cpp"
