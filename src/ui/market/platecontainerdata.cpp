// The data side of the market centre: list requests, the refresh, replies, pushes and the codes
// kept subscribed.

#include "ui/market/platecontainer.h"

#include "domain/quotesort.h"
#include "model/rdquotesortdescadapter.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "ui/charts/chartview.h"
#include "ui/market/arrangeview.h"
#include "ui/market/stocklistview.h"

#include <QSet>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace Viroz {

namespace {

const QString kPlateStockList = QStringLiteral("getPCQuotePlateStockListSort");

ulong windowIdOf(const QObject *object)
{
    return object->objectName().toULongLong();
}

int pagesOf(int total)
{
    return int(std::ceil(total / 100.0));
}

int rowOfCode(const QList<RDQuoteSortDescModel> &rows, const QString &code)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).dtSecCode == code)
            return i;
    }
    return -1;
}

QSet<QString> codesOf(const QList<RDQuoteSortDescModel> &rows)
{
    QSet<QString> codes;
    codes.reserve(rows.size());
    for (const RDQuoteSortDescModel &row : rows)
        codes.insert(row.dtSecCode);
    return codes;
}

} // namespace

StockListView *PlateContainer::listOfMode() const
{
    switch (listMode) {
    case 1:
        return boardList;
    case 2:
        return plateList;
    case 3:
        return hotPlateList;
    default:
        return nullptr;
    }
}

void PlateContainer::startTimer()
{
    if (!shown)
        return;
    if (!refreshTimer) {
        refreshTimer = new QTimer;
        connect(refreshTimer, &QTimer::timeout, this, &PlateContainer::timerFired,
            Qt::DirectConnection);
    }
    marketHours.asked();
    refreshTimer->start(kRefreshMs);
}

bool PlateContainer::ListRequest::operator==(const ListRequest &other) const
{
    return start == other.start && count == other.count && field == other.field
        && direction == other.direction && set == other.set;
}

void PlateContainer::requestList(StockListView *list, int start, int count)
{
    // A hidden page asks for nothing: showing it asks for the list of its mode, whatever was
    // chosen meanwhile.
    if (!list || !shown)
        return;
    sendListRequest(list, start, count > 0 ? count : list->pageSize);
    startTimer();
}

void PlateContainer::sendListRequest(StockListView *list, int start, int count)
{
    requestedStart[list] = start;
    const ListRequest request { start, count, list->sortField, list->sortDirection,
        list->boardSet };
    const auto asked = listsAsked.constFind(list);
    if (asked != listsAsked.constEnd() && asked->request == request
        && asked->sent.elapsed() < kListAnswerPatienceMs)
        return;
    SourceManager *source = SourceManager::instance();
    source->getRankingList(request.field, request.direction, request.set, request.start,
        request.count, windowIdOf(list));
    // Sent while the connection is down, it goes nowhere: the connection's coming asks again.
    if (source->isLost()) {
        listsAsked.remove(list);
        return;
    }
    ListAsked &sent = listsAsked[list];
    sent.request = request;
    sent.sent.start();
}

void PlateContainer::getRankingList()
{
    requestList(boardList, boardList->startOffset);
}

void PlateContainer::getPlateList()
{
    requestList(plateList, plateList->startOffset);
}

void PlateContainer::getHotspotPlateList()
{
    requestList(hotPlateList, hotPlateList->startOffset);
}

void PlateContainer::refreshShownList()
{
    // From the first row, as many as are loaded: the reply replaces them, so a list that was
    // paged on is refreshed whole and never gets a page twice. A page still on its way is asked
    // for with them: only the latest request of a list is answered.
    StockListView *list = listOfMode();
    if (!list)
        return;
    requestList(list, 0, std::max(list->startOffset + list->pageSize, list->loadedRowCount()));
}

void PlateContainer::requestPlateCodeList(const QString &plateCode, int start)
{
    if (!hotStockList || !shown)
        return;
    int count = hotStockList->pageSize;
    if (start == 0 && plateCode == memberPlateCode)
        count = std::max(count, int(hotStockRows.size()));
    if (start == 0)
        memberPlateCode = plateCode;
    requestedStart[hotStockList] = start;
    SourceManager::instance()->getPlateStockList(plateCode, hotStockList->sortField,
        hotStockList->sortDirection, start, count, windowIdOf(hotStockList));
}

void PlateContainer::timerFired()
{
    // With the connection down a beat's request would wait for it, and every beat's would go out
    // as it comes back, besides the one the reconnection asks for the page in view.
    if (!SourceManager::instance()->isConnected() || !marketHours.tickAsks())
        return;
    if (listMode >= 1 && listMode <= 3) {
        refreshShownList();
        if (boardList)
            boardList->clearColor();
    } else if (listMode == 4 && arrangeView) {
        arrangeView->refresh();
    }
}

void PlateContainer::stopTimer()
{
    if (!refreshTimer)
        return;
    disconnect(refreshTimer, nullptr, this, nullptr);
    refreshTimer->stop();
    delete refreshTimer;
    refreshTimer = nullptr;
}

void PlateContainer::reloadStockList()
{
    // A list asks for its next page or for its new sort at its own offset; anyone else asks for
    // the shown list again.
    auto *list = qobject_cast<StockListView *>(sender());
    if (list && list == listOfMode()) {
        if (listMode == 3) {
            disconnect(hotPlateList->selectionModel(), &QItemSelectionModel::currentRowChanged,
                this, &PlateContainer::plateRowChanged);
            selectedPlateRow = 0;
            selectedPlateCode.clear();
        }
        requestList(list, list->startOffset);
        return;
    }
    if (list)
        return;
    switch (listMode) {
    case 1:
    case 2:
        refreshShownList();
        break;
    case 3:
        disconnect(hotPlateList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PlateContainer::plateRowChanged);
        selectedPlateRow = 0;
        selectedPlateCode.clear();
        forgetHotSpotCharts();
        refreshShownList();
        break;
    case 4:
        // Back on the page after a stop: the rankings come again and keep coming.
        if (shown) {
            arrangeView->refresh();
            startTimer();
        }
        break;
    default:
        break;
    }
}

void PlateContainer::askForShownMode()
{
    // The list keeps its place and its choice (the hot spot's plate and member): only its
    // figures are stale. The hot spot's charts ask for their own as they are shown again.
    if (listMode >= 1 && listMode <= 3) {
        refreshShownList();
    } else if (listMode == 4 && arrangeView) {
        arrangeView->refresh();
        startTimer();
    }
}

void PlateContainer::refreshShownMode()
{
    if (!shown)
        return;
    askForShownMode();
    // The list's reply finds the plate and member chosen where they are and leaves the charts
    // with them: they ask for their own minutes again.
    if (listMode == 3) {
        plateChart->refresh();
        stockChart->refresh();
    }
}

void PlateContainer::reloadPlateStockList()
{
    if (listMode != 3)
        return;
    disconnect(hotStockList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &PlateContainer::plateStockRowChanged);
    selectedStockRow = 0;
    selectedStockCode.clear();
    if (selectedPlateRow >= 0 && selectedPlateRow < shownRows.size())
        requestPlateCodeList(shownRows.at(selectedPlateRow).dtSecCode, hotStockList->startOffset);
}

void PlateContainer::subscribeShown(StockListView *list)
{
    // A reply that comes after the page was hidden fills the list, and leaves its codes to the
    // next showing.
    if (!shown)
        return;
    QStringList codes;
    for (const RDQuoteSortDescModel &row : list->getPushItems())
        codes.append(row.dtSecCode);
    // Replaces this page's codes only; the wire hears of changes alone.
    SubscribeManager::instance()->setCodes(this, codes);
}

void PlateContainer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // However the page came on screen (the left bar, a function code, back from another page or
    // from a minimised window), it asks once for the list of its mode and keeps it coming:
    // callers only choose what it shows.
    if (std::exchange(shown, true))
        return;
    askForShownMode();
}

void PlateContainer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden page asks for nothing and takes no pushes; showing it again asks anew.
    shown = false;
    stopTimer();
    SubscribeManager::instance()->setCodes(this, {});
}

void PlateContainer::getSourceData(ulong winId, QString function)
{
    if (function == RDQuoteSortReq::kFunction) {
        // A list's reply has come, whether or not it is still the one wanted.
        for (const StockListView *asked : { boardList, plateList, hotPlateList }) {
            if (asked && winId == windowIdOf(asked))
                listsAsked.remove(asked);
        }
        StockListView *list = listOfMode();
        if (!list || winId != windowIdOf(list))
            return;
        std::unique_ptr<RDQuoteSortRsp> reply(
            SourceManager::instance()->getQuoteSort(winId, function));
        // A reply that came before the list asked again answers the request before, at its own
        // offset: the reply table frees it (read at the newer one's, a page would be taken for
        // the first and the first for a page), and the newer one's reply is on its way.
        if (!reply)
            return;
        // The stock or plate under the highlight, to be highlighted again wherever the new
        // order puts it.
        const int current = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
        const QString highlighted = current >= 0 && current < shownRows.size()
            ? shownRows.at(current).dtSecCode
            : QString();
        if (requestedStart.value(list) == 0) {
            list->clearData();
            shownRows.clear();
        }
        const QList<RDQuoteSortDescModel> rows
            = RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc);
        const int total = reply->iTotal;
        // The list asks again every few seconds: its next reply is decoded over this one.
        SourceManager::instance()->keepQuoteSort(winId, std::move(reply));
        list->pageLimit = pagesOf(total);
        if (list->loadedRowCount() < total) {
            // A further page is cut from the list as sorted now: a row that moved down across
            // the seam since the pages above came is shown there already. A list shows each
            // security once.
            QSet<QString> listed = codesOf(shownRows);
            for (const RDQuoteSortDescModel &row : rows) {
                if (listed.contains(row.dtSecCode))
                    continue;
                listed.insert(row.dtSecCode);
                shownRows.append(row);
                list->addItem(row);
            }
        } else if (shownRows.isEmpty()) {
            shownRows = rows;
        }
        // A first page written over a longer list leaves none of the old rows below it.
        if (requestedStart.value(list) == 0)
            list->removeRowsPastStored();
        if (listMode == 3 && !selectedPlateCode.isEmpty()) {
            // The plate chosen, wherever the new order puts it; the first when it has gone.
            selectedPlateRow = std::max(0, rowOfCode(shownRows, selectedPlateCode));
        }
        if (listMode == 3 && !rows.isEmpty() && selectedPlateRow >= 0
            && selectedPlateRow < shownRows.size()) {
            const RDQuoteSortDescModel plate = shownRows.at(selectedPlateRow);
            if (plate.dtSecCode != selectedPlateCode) {
                selectedStockRow = 0;
                selectedStockCode.clear();
            }
            selectedPlateCode = plate.dtSecCode;
            requestPlateCodeList(plate.dtSecCode);
            plateChart->setBaseData(plate);
            hotPlateList->selectRowInPlace(selectedPlateRow);
            connect(hotPlateList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &PlateContainer::plateRowChanged, Qt::UniqueConnection);
        }
        if (listMode != 3 && !highlighted.isEmpty()) {
            const int row = rowOfCode(shownRows, highlighted);
            if (row != current)
                list->selectRowInPlace(row);
        }
        // Before the open the rows have no change to be ordered by: they come in the codes'
        // order, under no arrow.
        list->showSortArrow(orderToShow(shownRows, list->sortField));
        // The page's column widths are the list's own (fixed as it was built): the list is
        // drawn without a column moving, and a reply that changed nothing repaints nothing.
        list->draw();
        subscribeShown(list);
        return;
    }
    if (function == kPlateStockList) {
        if (!hotStockList || winId != windowIdOf(hotStockList))
            return;
        const std::unique_ptr<RDQuotePlateStockListRsp> reply(
            SourceManager::instance()->getQuotePlateStockListResult(winId, function));
        // As above: an answer to a request since replaced is freed, the newer one's to come.
        if (!reply)
            return;
        hotStockList->pageLimit = pagesOf(reply->iTotal);
        setQuoteStockSortDesc(
            RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(reply->vRDQuoteSortDesc),
            requestedStart.value(hotStockList) > 0);
    }
}

void PlateContainer::setQuoteStockSortDesc(const QList<RDQuoteSortDescModel> &rows, bool append)
{
    disconnect(hotStockList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &PlateContainer::plateStockRowChanged);
    // A later page of the members goes below the loaded ones; any other reply replaces them.
    const int first = append ? int(hotStockRows.size()) : 0;
    // As on the market lists, each member once: one already shown above the seam of a later
    // page is not shown again.
    QList<RDQuoteSortDescModel> members = append ? hotStockRows : QList<RDQuoteSortDescModel>();
    QSet<QString> listed = codesOf(members);
    for (const RDQuoteSortDescModel &row : rows) {
        if (listed.contains(row.dtSecCode))
            continue;
        listed.insert(row.dtSecCode);
        members.append(row);
    }
    if (!append) {
        // The same members in the same order are written over where they stand, so that the
        // figures that did not change repaint nothing; other members make a new list.
        const bool sameMembers = std::equal(members.cbegin(), members.cend(), hotStockRows.cbegin(),
            hotStockRows.cend(), [](const RDQuoteSortDescModel &a, const RDQuoteSortDescModel &b) {
                return a.dtSecCode == b.dtSecCode;
            });
        hotStockList->clearData();
        if (!sameMembers)
            hotStockList->clear();
    }
    hotStockRows = members;
    if (!append && !selectedStockCode.isEmpty())
        selectedStockRow = std::max(0, rowOfCode(hotStockRows, selectedStockCode));
    if (selectedStockRow >= hotStockRows.size())
        selectedStockRow = 0;
    if (selectedStockRow < hotStockRows.size())
        selectedStockCode = hotStockRows.at(selectedStockRow).dtSecCode;
    for (int i = first; i < hotStockRows.size(); ++i) {
        hotStockList->addItem(hotStockRows.at(i));
        hotStockList->setRowHeight(i, StockListView::kRowHeight);
        if (i == selectedStockRow)
            stockChart->setBaseData(hotStockRows.at(i));
    }
    if (!append)
        hotStockList->removeRowsPastStored();
    hotStockList->selectRowInPlace(selectedStockRow);
    hotStockList->showSortArrow(orderToShow(hotStockRows, hotStockList->sortField));
    hotStockList->draw();
    connect(hotStockList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &PlateContainer::plateStockRowChanged, Qt::UniqueConnection);
}

void PlateContainer::quotePushed(const SecQuote &quote)
{
    // The hot-spot page's plates show the figures of the plate list, which its subscription
    // brings; its two chart boxes hold their codes themselves and take their pushes.
    if (listMode == 1 && boardList)
        boardList->quotePushed(quote);
    else if (listMode == 2 && plateList)
        plateList->plateQuotePushed(quote);
    else if (listMode == 3 && hotPlateList)
        hotPlateList->plateQuotePushed(quote);
}

} // namespace Viroz
