// The home tile's data: requests by kind, the reply handlers, the periodic refresh, the paging
// of the news and of the unusual movements, and pushed quotes.

#include "core/stockutil.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "domain/trend.h"
#include "model/findrow.h"
#include "model/rdquotesortdescadapter.h"
#include "model/secquoteadapter.h"
#include "model/trendadapter.h"
#include "network/quotemanager.h"
#include "network/rollnewsrequest.h"
#include "network/sourcemanager.h"
#include "ui/charts/trendview.h"
#include "ui/home/homelayout.h"
#include "ui/home/homestyles.h"
#include "ui/home/portletcontainer.h"
#include "ui/home/rollnewsview.h"
#include "ui/home/transcationview.h"
#include "ui/market/stocklistview.h"
#include "widgets/simpleitemmodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocklistitemdelegate.h"
#include "widgets/simplestocklistview.h"

#include "core/constants.h"
#include "core/tracelog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace Viroz {

namespace {

const QString kUnusual = QStringLiteral("getUnusualRecordSecond");
const QString kTrend = QStringLiteral("getTrend");
const QString kQuote = QStringLiteral("getQuote");

// Sort fields and directions of the four rankings.
constexpr int kChangeField = 14;
constexpr int kSpeedField = 9;
constexpr int kMainNetField = 39;

struct RankingColumns
{
    std::vector<int> fields;
    QStringList titles;
};

RankingColumns rankingColumnsOf(int field, bool outflow)
{
    const QString third = field == kChangeField ? QStringLiteral("涨幅")
        : field == kSpeedField                  ? QStringLiteral("涨速")
        : outflow                               ? QStringLiteral("资金流出")
                                                : QStringLiteral("资金流入");
    return { { 1, 5, field }, { QStringLiteral("股票名称"), QStringLiteral("现价"), third } };
}

} // namespace

// --- Chart of kinds 1, 2 and 3 -------------------------------------------------------------

void PortletContainer::getQuoteportfili(
    const QList<QString> &codes, int sortField, int sortDirection, ulong winId)
{
    RDQuoteportfiliReq request;
    request.vSecCode = codes;
    request.eSortField = sortField;
    request.eSortDir = sortDirection;
    // Figures asked for anew: a snapshot asked for before them served the figures before.
    m_figuresSnapshot.clear();
    SourceManager::instance()->sendQuotePortfili(request, QString(), winId);
}

void PortletContainer::refreshTrendData()
{
    if (stockCode.isEmpty())
        return;
    getQuoteportfili({ stockCode }, -1, 0, windowId());
}

void PortletContainer::getQuoteSortDesc(const QString &code)
{
    if (!trendView)
        return;
    for (const RDQuoteSortDescModel &row : qAsConst(leftStockList)) {
        if (row.dtSecCode != code)
            continue;
        trendView->setSecCode(StockUtil::getSecCodeFromDtSecCode(row.dtSecCode));
        trendView->setTrendBaseData(row);
        getTrendData(row.dtSecCode);
        if (std::exchange(m_figuresSnapshot, QString()) != row.dtSecCode)
            getQuote(row.dtSecCode);
        return;
    }
    // Without its row the minutes still come.
    getTrendData(code);
}

void PortletContainer::holdStockInfo(const RDQuoteSortDescModel &row)
{
    if (!trendView)
        return;
    if (!stockCode.isEmpty() && stockCode != row.dtSecCode)
        trendView->clearData();
    stockCode = row.dtSecCode;
    trendView->setSecCode(StockUtil::getSecCodeFromDtSecCode(row.dtSecCode));
    trendView->setTrendBaseData(row);
    m_snapshotPending.clear();
}

void PortletContainer::setStockInfo(const RDQuoteSortDescModel &row, bool snapshotComing)
{
    if (!trendView)
        return;
    holdStockInfo(row);
    getTrendData(row.dtSecCode);
    m_snapshotPending = snapshotComing ? row.dtSecCode : QString();
    if (!snapshotComing)
        getQuote(row.dtSecCode);
}

void PortletContainer::expectSnapshot(const QString &code)
{
    if (code.isEmpty() || code != stockCode)
        return;
    m_snapshotPending = code;
    m_figuresSnapshot = code;
}

void PortletContainer::getTrendData(const QString &code)
{
    if (!trendView || code.isEmpty())
        return;
    trendView->clearTrendData();
    TrendReq request;
    request.sDtSecCode = code;
    QuoteManager::instance()->sendTrends(request, windowId());
}

void PortletContainer::getQuote(const QString &code)
{
    QuoteReq request;
    request.vSecCode = { code };
    QuoteManager::instance()->sendQuote(request, windowId());
}

void PortletContainer::refreshData()
{
    qCDebug(lcTrace) << "收到一次界面刷新请求！";
    getTrendData(stockCode);
}

void PortletContainer::getQuoteData(ulong winId, QString result)
{
    if (winId != windowId() || !trendView)
        return;
    QuoteManager *quotes = QuoteManager::instance();
    if (result == kTrend) {
        const std::unique_ptr<TrendRsp> reply(quotes->getTrendsResult(winId, result));
        if (!reply)
            return;
        qCDebug(lcTrace) << "获得一次分时数据响应，即将清空数据";
        trendView->clearTrendData();
        trendView->setPreClose(reply->fPreClose);
        qint64 largest = 0;
        trendView->setTrendDesc(
            TrendAdapter().getTrendModels(reply->vTrendDesc, QString(), &largest));
        trendView->setMaxVolumn(double(largest));
        trendView->setNeedsDisplay();
    } else if (result == kQuote) {
        const std::unique_ptr<QuoteRsp> reply(quotes->getQuoteResult(winId, result));
        if (reply && !reply->vSecQuote.empty())
            trendView->setQuote(SecQuoteAdapter().getSecQuoteModel(reply->vSecQuote.front()));
    }
}

// --- Source replies ------------------------------------------------------------------------

void PortletContainer::getSourceData(ulong winId, QString result)
{
    SourceManager *source = SourceManager::instance();
    if (result == RDQuoteportfiliReq::kFunction) {
        if (winId != windowId())
            return;
        const std::unique_ptr<RDQuoteportfiliRsp> reply(
            source->getQuoteportfiliResult(winId, result));
        if (!reply)
            return;
        leftStockList
            = RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc);
        getQuoteSortDesc(stockCode);
    } else if (result == RDQuoteSortReq::kFunction) {
        if (plateListView && idOf(plateListView) == winId) {
            std::unique_ptr<RDQuoteSortRsp> reply(source->getQuoteSort(winId, result));
            if (!reply)
                return;
            const int total = reply->iTotal;
            const QList<RDQuoteSortDescModel> rows
                = RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc);
            source->keepQuoteSort(winId, std::move(reply));
            fillPlateList(rows, total);
            return;
        }
        for (SimpleStockListView *list :
            { gainListView, speedListView, inflowListView, outflowListView }) {
            if (!list || idOf(list) != winId)
                continue;
            std::unique_ptr<RDQuoteSortRsp> reply(source->getQuoteSort(winId, result));
            if (!reply)
                return;
            const QList<RDQuoteSortDescModel> rows
                = RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc);
            source->keepQuoteSort(winId, std::move(reply));
            const bool left = list == gainListView || list == inflowListView;
            (left ? leftStockList : rightStockList) = rows;
            fillRankingList(list, rows);
            return;
        }
    } else if (result == kUnusual) {
        if (winId != windowId())
            return;
        const std::unique_ptr<UnusualRecordSecondRsp> reply(
            source->getUnusualRecordSecondRsp(winId, result));
        if (!reply)
            return;
        applyUnusualRecords(reply->vUnusualRecord);
        unusualPageLoading = 0;
    }
}

void PortletContainer::fillRankingList(
    SimpleStockListView *list, const QList<RDQuoteSortDescModel> &rows)
{
    const bool capital = list == inflowListView || list == outflowListView;
    const int field = list == gainListView ? kChangeField
        : list == speedListView            ? kSpeedField
                                           : kMainNetField;
    auto *model = qobject_cast<SimpleItemModel *>(list->model());
    if (!model) {
        const RankingColumns columns = rankingColumnsOf(field, list == outflowListView);
        SimpleStockHeaderView *header = list->horizontalHeader();
        header->setTitle(columns.titles);
        header->setFixedHeight(25);
        header->setFontColor(QColor(COLOR_TEXT));
        header->setFont(HomeStyles::font(13));
        header->setBackgroundColor(QColor(COLOR_HEADER_BACKGROUND));
        // The titles keep the room the cells keep from their columns' edges (5 pixels on the
        // left, 6 on the right): flush with the edges, the left list's last title would run
        // into the right list's first.
        header->setOffset(0, 5, 0, SimpleStockHeaderView::OFFSET_LEFT);
        header->setOffset(1, 6, 0, SimpleStockHeaderView::OFFSET_RIGHT);
        header->setOffset(2, 6, 0, SimpleStockHeaderView::OFFSET_RIGHT);
        model = new SimpleItemModel(this);
        model->setColumnCount(3);
        model->setFieldList(columns.fields);
        model->setTitleList(columns.titles);
        auto *delegate = new SimpleStockListItemDelegate(this);
        delegate->showBottomLine = false;
        list->setItemDelegate(delegate);
        list->setModel(model);
    }
    QItemSelectionModel *selection = list->selectionModel();
    disconnect(
        selection, &QItemSelectionModel::currentRowChanged, this, &PortletContainer::rowChanged);
    model->beginUpdate();
    model->clearModel();
    // A ranking has nothing to order until a row has its figure: before, the rising and the
    // falling lists would list the same codes in the same order.
    const bool ranked = somethingToRank(rows, field);
    for (const RDQuoteSortDescModel &row : rows) {
        if (!ranked)
            break;
        auto *item = new SimpleModel;
        item->name = row.name;
        item->secCode = row.dtSecCode;
        item->price = row.now;
        item->open = row.open;
        item->preClose = row.preClose;
        item->speed = row.speed;
        if (capital)
            item->moneyFlow
                = { row.mainInflow2, row.mainOutflow2, row.mainInflow1, row.mainOutflow1 };
        model->addItem(item);
    }
    model->endUpdate();
    layRankingColumns();
    connect(selection, &QItemSelectionModel::currentRowChanged, this, &PortletContainer::rowChanged,
        Qt::UniqueConnection);
    // The stock chosen stays chosen where the new ranking puts it (its row reports nothing: the
    // linked chart shows it already); one that has left the ranking leaves no row highlighted,
    // so that a click on any row shows that row.
    const bool left = list == gainListView || list == inflowListView;
    int &remembered = left ? leftSelectedRow : rightSelectedRow;
    const QString &code = left ? leftSelectedCode : rightSelectedCode;
    if (code.isEmpty())
        return;
    remembered = -1;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).dtSecCode == code) {
            remembered = row;
            break;
        }
    }
    if (remembered >= 0)
        list->selectRow(remembered);
    else
        selection->clear();
}

void PortletContainer::layRankingColumns()
{
    SimpleStockListView *left = leftList();
    SimpleStockListView *right = rightList();
    if (!left || !right)
        return;
    // Both lists of the tile share their columns, wide enough for the figures of either and for
    // their titles (6 pixels in from the right, 4 clear of the left edge).
    std::array<int, 2> figures {};
    for (const SimpleStockListView *list : { left, right }) {
        const SimpleStockHeaderView *header = list->horizontalHeader();
        const QStringList titles = header ? header->title() : QStringList();
        const QFontMetrics titleMetrics(HomeStyles::font(13));
        for (int column = 1; column < 3 && column < titles.size(); ++column) {
            figures[column - 1] = std::max(
                figures[column - 1], titleMetrics.horizontalAdvance(titles.at(column)) + 10);
        }
        const QAbstractItemModel *model = list->model();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            for (int column = 1; column < 3; ++column) {
                const auto cell
                    = model->index(row, column).data(Qt::UserRole).value<SimpleItemData>();
                figures[column - 1]
                    = std::max(figures[column - 1], SimpleStockListItemDelegate::neededWidth(cell));
            }
        }
    }
    // Four characters tell a stock by its name; fewer usually do not.
    SimpleItemData name;
    name.text = QStringLiteral("股票名称");
    const std::array<int, 3> widths = HomeLayout::rankingColumns(
        panelType, left->width(), figures, SimpleStockListItemDelegate::neededWidth(name));
    for (SimpleStockListView *list : { left, right }) {
        for (int column = 0; column < 3; ++column) {
            list->setColumnHidden(column, widths[column] == 0);
            if (widths[column] > 0)
                list->setColumnWidth(column, widths[column]);
        }
    }
}

// --- Plate ranking -------------------------------------------------------------------------

void PortletContainer::requestPlates(int start, int count)
{
    m_plateRequestStart = start;
    SourceManager::instance()->getRankingList(plateListView->sortField,
        plateListView->sortDirection, plateListView->boardSet, start, count, idOf(plateListView));
}

void PortletContainer::reloadPlates()
{
    plateListView->selectionModel()->clearCurrentIndex();
    plateListView->clear();
    plateListView->clearData();
    leftStockList.clear();
    requestPlates(plateListView->startOffset, plateListView->pageSize);
}

void PortletContainer::fillPlateList(const QList<RDQuoteSortDescModel> &rows, int total)
{
    const int start = m_plateRequestStart;
    m_plateRequestStart = -1;
    // A further page follows the rows shown; anything else replaces them. A page that no longer
    // meets the end of the shown rows (the list was reloaded meanwhile) is dropped.
    if (start > 0 && start != plateListView->storedRows().size())
        return;
    // The plate under the highlight, highlighted again wherever the new order puts it: rows are
    // written over in place, so the highlight would otherwise stay on its row number.
    const QModelIndex current = plateListView->currentIndex();
    const QString highlighted = current.isValid() && current.row() < leftStockList.size()
        ? leftStockList.at(current.row()).dtSecCode
        : QString();
    if (start <= 0) {
        plateListView->clearData();
        leftStockList.clear();
    }
    leftStockList.append(rows);
    // The reply's total decides the pages there are; none at all leaves nothing to page to.
    plateListView->pageLimit = int(std::ceil(std::max(0, total) / 100.0));
    QItemSelectionModel *selection = plateListView->selectionModel();
    disconnect(
        selection, &QItemSelectionModel::currentRowChanged, this, &PortletContainer::rowChanged);
    plateListView->setUpdatesEnabled(false);
    for (const RDQuoteSortDescModel &row : rows) {
        const int index = plateListView->storedRows().size();
        plateListView->addItem(row);
        plateListView->setRowHeight(index, StockListView::kRowHeight);
    }
    // A refresh of fewer rows than were shown leaves no stale rows below them.
    if (plateListView->itemModel()->rowCount() > plateListView->storedRows().size())
        plateListView->setRowCount(plateListView->storedRows().size());
    // Before the open the plates have no change to be ordered by: they come in the codes' order,
    // to be chosen still, under no arrow.
    plateListView->showSortArrow(orderToShow(leftStockList, plateListView->sortField));
    plateListView->draw();
    plateListView->setUpdatesEnabled(true);
    for (int column : { 8, 16, 17, 18, 19 })
        plateListView->setColumnWidth(column, 110);
    plateListView->setColumnWidth(20, 130);
    // Its row reports nothing: the linked window shows the plate already. One that has left the
    // list leaves no row highlighted.
    if (!highlighted.isEmpty())
        plateListView->selectRowInPlace(
            findRow(leftStockList, highlighted, -1, &RDQuoteSortDescModel::dtSecCode));
    connect(selection, &QItemSelectionModel::currentRowChanged, this, &PortletContainer::rowChanged,
        Qt::UniqueConnection);
}

// --- Rankings ------------------------------------------------------------------------------

void PortletContainer::requestRankingList(int field, int direction, int set, int count, ulong winId)
{
    SourceManager::instance()->getRankingList(field, direction, set, 0, count, winId);
}

void PortletContainer::requestRanking(SimpleStockListView *list, int field, int direction)
{
    if (!list)
        return;
    // A list without room for a row asks for none: a count of 0 would ask the server for all.
    const int rows = HomeLayout::rankingRows(list->height());
    if (rows <= 0)
        return;
    requestRankingList(field, direction, list->boardSet, rows, idOf(list));
}

void PortletContainer::requestRankings()
{
    if (panelType == PortletIndex1List) {
        requestRanking(gainListView, kChangeField, 0);
        requestRanking(speedListView, kSpeedField, 0);
    } else if (panelType == PortletIndex2List) {
        requestRanking(inflowListView, kMainNetField, 0);
        requestRanking(outflowListView, kMainNetField, 1);
    }
}

void PortletContainer::timerFired()
{
    switch (panelType) {
    case PortletPlate:
        // The rows loaded so far, fresh; a further page still on its way is not superseded, or
        // the rows it brings would never come.
        if (plateListView && m_plateRequestStart <= 0)
            requestPlates(
                0, std::max(plateListView->pageSize, int(plateListView->storedRows().size())));
        break;
    case PortletIndex1List:
    case PortletIndex2List:
        requestRankings();
        break;
    case PortletInfoList:
        if (infoType == 1)
            _initInfoRequest();
        else if (infoType == 2)
            _initMarketQuotationRequest();
        break;
    default:
        break;
    }
}

// --- Rolling news --------------------------------------------------------------------------

void PortletContainer::startNewsThread(qint64 cursor)
{
    auto *thread = new QueryRollNewsThread;
    if (onlyImportant)
        thread->recommend = 1;
    thread->pageNo = 1;
    thread->pageSize = kNewsPageSize;
    thread->cursor = cursor;
    const bool nextPage = cursor != kRollNewsAbsent64;
    (nextPage ? rollNewsNextThread : rollNewsThread) = thread;
    // The reply changes hands through the application object, which frees one that reaches a
    // tile already closing.
    connect(thread, &QueryRollNewsThread::queryRollNewsResults, qApp,
        [tile = QPointer<PortletContainer>(this)](QueryRollNewsRsp *rsp) {
            if (tile && !tile->m_closing)
                tile->rollNewsReceived(rsp);
            else
                delete rsp;
        });
    connect(thread, &QThread::finished, this,
        nextPage ? &PortletContainer::nextThreadFinished : &PortletContainer::threadFinished);
    thread->start(QThread::InheritPriority);
}

void PortletContainer::_initInfoRequest()
{
    if (rollNewsThread)
        return;
    startNewsThread(kRollNewsAbsent64);
}

void PortletContainer::rollNewsNextPageReceived(qint64 publishTime)
{
    if (rollNewsNextThread)
        return;
    startNewsThread(publishTime);
}

void PortletContainer::rollNewsReceived(QueryRollNewsRsp *rsp)
{
    const std::unique_ptr<QueryRollNewsRsp> reply(rsp);
    // A failed call tells nothing about the news: the list and the replace flag stay.
    if (!reply || !reply->getStatus() || !rollNewsView)
        return;
    if (reply->isNextPage == 1)
        rollNewsView->setDataSource(reply->newsList, false);
    else if (reply->isNextPage == 0)
        rollNewsView->setDataSource(reply->newsList, replaceRollNews);
    replaceRollNews = false;
}

void PortletContainer::endNewsThread(QueryRollNewsThread *&thread)
{
    if (!thread)
        return;
    thread->disconnect();
    thread->cancelAndWait();
    delete thread;
    thread = nullptr;
}

void PortletContainer::threadStarted() { }

void PortletContainer::threadFinished()
{
    endNewsThread(rollNewsThread);
}

void PortletContainer::nextThreadFinished()
{
    endNewsThread(rollNewsNextThread);
}

void PortletContainer::marketQuotationReceived(MarketQuotationRsp *) { }

// --- Unusual movements ---------------------------------------------------------------------

void PortletContainer::_initMarketQuotationRequest()
{
    m_unusualNewestAsked = true;
    SourceManager::instance()->sendUnusualRecord(kUnusualPageSize, 0, windowId());
}

void PortletContainer::onScrollValueChanged(int value)
{
    if (!transcationScrollBar || value != transcationScrollBar->maximum() || unusualPageLoading)
        return;
    const int cursor = transcationView->getLastModel();
    if (cursor == 0)
        return;
    m_unusualNewestAsked = false;
    SourceManager::instance()->sendUnusualRecord(kUnusualPageSize, cursor, windowId());
    unusualPageLoading = 1;
}

void PortletContainer::applyUnusualRecords(const QList<UnusualRecord> &records)
{
    if (records.isEmpty() || !transcationView)
        return;
    switch (transcationView->isInitOrUpdateOrNext(records)) {
    case TranscationView::FirstFill:
        transcationView->setDataSource(records);
        break;
    case TranscationView::NewerOnTop:
        transcationView->insertDataSource(records);
        break;
    case TranscationView::OlderPage:
        // The newest page without the shown first record: the list has moved on (a new day,
        // or more new records than a page holds), so it replaces what is shown.
        if (m_unusualNewestAsked)
            transcationView->setDataSource(records);
        else
            transcationView->setNextPageDataSource(records);
        break;
    default:
        break;
    }
}

// --- Pushed quotes -------------------------------------------------------------------------

void PortletContainer::quotePushed(const SecQuote &quote, bool pushed)
{
    if (!trendView || stockCode.isEmpty() || stockCode != quote.sDtSecCode)
        return;
    if (!pushed && quote.sDtSecCode == m_snapshotPending) {
        m_snapshotPending.clear();
        trendView->setQuote(SecQuoteAdapter().getSecQuoteModel(quote));
    }
    trendView->quotePushed(quote);
}

} // namespace Viroz
