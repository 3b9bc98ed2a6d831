// The side panel's requests, the snapshot and push entries, and the dispatch of every reply the
// panel claims.

#include "ui/sidepanel/stockbaseview.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "domain/capitalflow.h"
#include "domain/earneffect.h"
#include "domain/marketbreadth.h"
#include "domain/quotesort.h"
#include "domain/userinfo.h"
#include "model/rdquotesortdescadapter.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/uplimitrequest.h"
#include "ui/sidepanel/changestatview.h"
#include "ui/sidepanel/earneffectview.h"
#include "ui/sidepanel/moneyflow.h"
#include "ui/sidepanel/platechangestatview.h"
#include "ui/sidepanel/sidepanelformat.h"
#include "ui/sidepanel/sidepanelstyle.h"
#include "widgets/listformat.h"
#include "widgets/simpleitemmodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocklistitemdelegate.h"
#include "widgets/simplestocklistview.h"

#include <QScrollArea>

#include <memory>
#include <utility>

namespace Viroz {

namespace {

// Trades the panel keeps: the newest 50.
constexpr int kTickCount = 50;
// A tick request unanswered for this long no longer holds back the next one.
constexpr int kTickPatienceMs = 3000;

// Tick replies are announced under this name; getQuoteData ignores other names.
const QString kGetTick = QStringLiteral("getTick");

// Without an account the identity is built from id 0, so callers need no check of their own.
UserInfo signedInIdentity()
{
    const Account *account = CacheManager::instance()->account;
    return UserInfo::getUserInfo(account ? uint32_t(account->iAccountId) : 0);
}

// Describes a table's three columns: fields, titles and offsets run in parallel, so entry i of
// each belongs to column i. fillTable sets a fixed column count of 3, which the lists must match.
struct TableSpec
{
    std::vector<int> fields;
    QStringList titles;
    int offsets[3];
    bool plates; // the plate rankings, whose third column names the leading stock
};

// The descriptions are built on first use and live until the program ends, so holding the returned
// reference is fine.
const TableSpec &tableSpec(int which)
{
    static const TableSpec risingPlates { { 1, 14, 31 },
        { QStringLiteral("领涨板块"), QStringLiteral("涨幅"), QStringLiteral("领涨股") },
        { 6, 27, 30 }, true };
    static const TableSpec fallingPlates { { 1, 14, 31 },
        { QStringLiteral("领跌板块"), QStringLiteral("涨幅"), QStringLiteral("领跌股") },
        { 6, 27, 30 }, true };
    static const TableSpec stocks { { 1, 5, 9 },
        { QStringLiteral("股票名称"), QStringLiteral("现价"), QStringLiteral("5分钟涨速") },
        { 6, 44, 5 }, false };
    static const TableSpec plateStocks { { 1, 5, 14 },
        { QStringLiteral("股票名称"), QStringLiteral("现价"), QStringLiteral("涨幅") },
        { 6, 45, 43 }, false };
    // These numbers have to agree with the pane numbers fillTable passes in: reordering those
    // would put the wrong titles and fields on a list. The two stock lists share one description,
    // and any other number gets that of the plate's table.
    switch (which) {
    case 0:
        return risingPlates;
    case 1:
        return fallingPlates;
    case 2:
    case 3:
        return stocks;
    default:
        return plateStocks;
    }
}

} // namespace

// --- Requests -------------------------------------------------------------------------------

void StockBaseView::requestTick(const QString &code)
{
    // The request going out now covers any push that asked for one in the meantime. Clearing the
    // mark here also keeps getQuoteData from requesting again after every reply.
    m_tickWanted = false;
    sendTickRequest(code);
}

void StockBaseView::sendTickRequest(const QString &code)
{
    // Connected on the first request and just once; a second connection would run getQuoteData
    // twice for every reply.
    if (!m_tickConnected) {
        connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
            &StockBaseView::getQuoteData);
        m_tickConnected = true;
    }
    TickReq request;
    request.sDtSecCode = code;
    request.iStart = 0;
    request.iCount = kTickCount;
    QuoteManager::instance()->sendTick(request, windowId());
    // Until the reply arrives, or kTickPatienceMs has passed since m_tickSent, quotePushed merely
    // notes that another request is wanted.
    m_tickInFlight = true;
    m_ticksStale = false;
    m_tickSent.start();
}

// Meant for the moment the trades come into view again: pushes that arrived while they were unseen
// set m_ticksStale instead of asking. It does nothing if nothing was missed or no quote has been
// set.
void StockBaseView::refreshStaleTicks()
{
    if (m_ticksStale && stockPaneShown() && !m_quote.sDtSecCode.isEmpty())
        requestTick(m_quote.sDtSecCode);
}

// Asks for up to 100 members sorted by field 14. The reply comes under the panel's own id and goes
// to the PlateStocks table.
void StockBaseView::requestPlateCodeList(const QString &code)
{
    SourceManager::instance()->getPlateStockList(code, 14, 0, 0, 100, windowId());
}

// The caller chooses the id, and with it who gets the answer: getSourceData passes the value on to
// the earnings view just for the id of the 资金 pane.
void StockBaseView::requestPlateQR(const QString &code, ulong winId)
{
    SourceManager::instance()->getQRTrend(0, 0, 10, code, signedInIdentity(), winId);
}

// winId is the id kept in the target list's object name, not the panel's; it is what lets tableFor
// find the list when the reply comes.
void StockBaseView::requestRankingList(int field, int direction, int set, int count, ulong winId)
{
    SourceManager::instance()->getRankingList(field, direction, set, 0, count, winId);
}

// Works on the members of the index in m_row, five rows from the top, so m_row must already hold
// the index being shown.
void StockBaseView::requestQuoteIndexStockList(int field, int direction, ulong winId)
{
    SourceManager::instance()->sendQuoteIndexStockList(
        m_row.dtSecCode, field, direction, 0, 5, winId);
}

void StockBaseView::requestSHZHCapitalFlow()
{
    SourceManager::instance()->sendSHZHCapitalFlowTrend(0, 0, windowId());
}

void StockBaseView::requestIndexLimitInfo()
{
    SourceManager::instance()->sendChangeState(signedInIdentity(), 0, 500, true, windowId());
}

// Asks for the shown security as a list of one code. takeOwnRow uses the reply to complete the
// capital flow figures in m_row.
void StockBaseView::requestOwnRow()
{
    RDQuoteportfiliReq request;
    request.vSecCode = { m_row.dtSecCode };
    request.eSortField = -1;
    SourceManager::instance()->sendQuotePortfili(request, QString(), windowId());
}

void StockBaseView::takeOwnRow(const QVector<RDQuoteSortDesc> &rows)
{
    for (const RDQuoteSortDesc &wire : rows) {
        // A reply for a security shown before is not this one's.
        if (wire.sDtSecCode != m_row.dtSecCode)
            continue;
        const RDQuoteSortDescModel own = RDQuoteSortDescAdapter().getRDQuoteSortDescModel(wire);
        // Takes over the eight flow figures and nothing else. The reference price in m_row is kept
        // up by setQuote and quotePushed, and replacing the whole row would overwrite it.
        m_row.mainInflow1 = own.mainInflow1;
        m_row.mainOutflow1 = own.mainOutflow1;
        m_row.mainInflow2 = own.mainInflow2;
        m_row.mainOutflow2 = own.mainOutflow2;
        m_row.mediumInflow = own.mediumInflow;
        m_row.mediumOutflow = own.mediumOutflow;
        m_row.smallInflow = own.smallInflow;
        m_row.smallOutflow = own.smallOutflow;
        // Either view may not exist yet. One built later reads the figures from m_row, which are
        // already updated by then.
        for (MoneyFlow *flows : { m_plateFlowView, m_fundFlowView }) {
            if (flows)
                flows->setStockBaseData(m_row);
        }
        return;
    }
}

void StockBaseView::_getRealTimeUplimitData(const QString &code)
{
    auto *thread = new RealTimeUplimitDataThread(this);
    // Set before the thread starts, because onGetRealTimeUplimit compares it with the current
    // security to recognise a late answer.
    thread->stockCode = code;
    connect(thread, &RealTimeUplimitDataThread::RealTimeUplimitDataResults, this,
        &StockBaseView::onGetRealTimeUplimit);
    // Each request has its own thread object, which is released when it finishes; without this
    // they would pile up until the panel is destroyed.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

// --- Snapshot and pushes --------------------------------------------------------------------

void StockBaseView::setQuote(SecQuote quote)
{
    // Stored first, since the two limit requests below decide by m_quote whether the security is
    // at its limit.
    m_quote = std::move(quote);
    // The snapshot's reference price holds from the first paint: the row the panel was opened
    // with may carry none (a code-search pick), and no push may follow.
    if (m_quote.fPrevClose > 0 && m_quote.sDtSecCode == m_row.dtSecCode)
        m_row.preClose = m_quote.fPrevClose;
    requestLimitLadder();
    requestLimitTheme();
    updateCheckBox();
    markTextsDirty();
    update();
}

void StockBaseView::quotePushed(SecQuote quote)
{
    if (quote.sDtSecCode != m_quote.sDtSecCode)
        return;
    // Must be worked out before m_quote is replaced: it is the state before the push, and
    // comparing it with the new one finds the moment the limit is reached.
    const bool wasAtLimit = SidePanelFormat::tradesAtLimit(
        kind(), m_quote.fNow, m_quote.fLimitUp, m_quote.fLimitDown);
    m_quote = std::move(quote);
    // A push that does not carry the reference price keeps the one the row has.
    if (m_quote.fPrevClose > 0)
        m_row.preClose = m_quote.fPrevClose;
    markTextsDirty();
    // Repaints the part above the trades. The trades are repainted by getQuoteData once their
    // reply is in.
    update(0, 0, width(), m_rows.tickTop());
    m_tickOffset = 0;
    // The trades only where they are shown: a plate's members, an index's panes and the chips
    // leave the list unseen, and pushes come every few seconds.
    if (!stockPaneShown())
        m_ticksStale = true;
    else if (m_tickInFlight && m_tickSent.elapsed() < kTickPatienceMs)
        m_tickWanted = true;
    else
        requestTick(m_quote.sDtSecCode);
    // A stock that reaches its limit during the session has its turnover at the limit (and its
    // theme, once) asked for from the push that brings it there: the snapshot it was opened with
    // may have been below the limit. One that stays there was asked for as it was shown.
    if (!wasAtLimit) {
        // Both calls check the new quote themselves, so a push that leaves the price off its limit
        // sends nothing from here.
        requestLimitLadder();
        requestLimitTheme();
    }
}

// Asks for the traded volume per price level, from which takePriceTick works out the turnover at
// the limit. It applies to kinds 1 and 7 with the highlight switched on, at either limit.
void StockBaseView::requestLimitLadder()
{
    if (!m_limitHighlight || !(kind() == 1 || kind() == 7)
        || !SidePanelFormat::tradesAtLimit(
            kind(), m_quote.fNow, m_quote.fLimitUp, m_quote.fLimitDown))
        return;
    // Calls within the waiting time collapse into one: with requests at 0, 1 and 2 seconds and the
    // answer at 2.5, the first is sent at once and a single further one follows the answer. After
    // 3 seconds without an answer the next call goes out directly.
    if (m_ladderInFlight && m_ladderSent.elapsed() < kTickPatienceMs) {
        m_ladderWanted = true;
        return;
    }
    m_ladderWanted = false;
    m_ladderInFlight = true;
    m_ladderSent.start();
    SourceManager::instance()->getPriceTick(1, m_quote.sDtSecCode, 0, 10000, windowId());
}

void StockBaseView::requestLimitTheme()
{
    // Asked once per security and for limit-up alone. The codes must agree because the request is
    // made for m_row while the price is judged by m_quote, and the two can differ while the panel
    // changes security.
    if (m_limitDataRequested || m_quote.sDtSecCode != m_row.dtSecCode
        || !SidePanelFormat::atLimitUp(kind(), m_quote.fNow, m_quote.fLimitUp))
        return;
    _getRealTimeUplimitData(m_row.dtSecCode);
    m_limitDataRequested = true;
}

// --- Replies --------------------------------------------------------------------------------

void StockBaseView::getQuoteData(ulong winId, QString result)
{
    // The manager is shared, so its signal also announces results meant for other windows; the
    // name and the id together pick out this panel's.
    if (result != kGetTick || winId != windowId())
        return;
    const std::unique_ptr<TickRsp> reply(QuoteManager::instance()->getTickResult(winId, result));
    if (!reply)
        return;
    // Reached just with a readable reply. After an unreadable one the mark stays set, and the
    // waiting time in quotePushed lets the next request through.
    m_tickInFlight = false;
    m_ticks = reply->vTickDesc;
    SidePanelFormat::visibleTrades(m_ticks.size(), m_visibleTickRows, m_tickOffset);
    markTextsDirty();
    // The new trades are kept even while unseen; merely the repaint is saved.
    if (stockPaneShown())
        update(0, m_rows.tickTop(), width(), height() - m_rows.tickTop());
    // Pushes that came during the wait are answered by one request, however many there were.
    if (m_tickWanted)
        requestTick(m_row.dtSecCode);
}

// The name in result selects the branch, and the id is checked before the result is fetched, so a
// result addressed to another view is left for it.
void StockBaseView::getSourceData(ulong winId, QString result)
{
    SourceManager *source = SourceManager::instance();
    const ulong own = windowId();
    // The reverse of storing the id as an object name. It gives 0 for no widget, and toULong also
    // gives 0 for a name that is not a number.
    const auto idOf = [](const QWidget *widget) -> ulong {
        return widget ? widget->objectName().toULong() : 0;
    };
    // Picks the list of a pair that a reply belongs to, or -1 if neither. The pointers are tested
    // separately because idOf gives 0 for a list not built, which an id of 0 would otherwise
    // match.
    const auto tableFor = [&](int first, int second) {
        if (m_indexTables[first] && winId == idOf(m_indexTables[first]))
            return first;
        if (m_indexTables[second] && winId == idOf(m_indexTables[second]))
            return second;
        return -1;
    };

    if (result == QLatin1String("getPCQuotePlateStockListSort")) {
        if (winId != own)
            return;
        const std::unique_ptr<RDQuotePlateStockListRsp> reply(
            source->getQuotePlateStockListResult(winId, result));
        if (reply)
            rebuildTable(PlateStocks, reply->vRDQuoteSortDesc);
    } else if (result == QLatin1String("getPCQuoteSort")) {
        const int which = tableFor(RisingPlates, FallingPlates);
        if (which < 0)
            return;
        std::unique_ptr<RDQuoteSortRsp> reply(source->getQuoteSort(winId, result));
        if (reply) {
            rebuildTable(which, reply->vRDQuoteSortDesc);
            // The reply goes back to the manager under the same id. This has to follow
            // rebuildTable, since moving the pointer leaves nothing here to read the rows from.
            source->keepQuoteSort(winId, std::move(reply));
        }
    } else if (result == QLatin1String("getPCQuoteIndexStockListSort")) {
        const int which = tableFor(FastStocks, SlowStocks);
        if (which < 0)
            return;
        const std::unique_ptr<RDQuoteIndexStockListRsp> reply(
            source->getQuoteIndexStockListResult(winId, result));
        if (reply)
            rebuildTable(which, reply->vRDQuoteSortDesc);
    } else if (result == QLatin1String("getTrendMarketQRDes")) {
        const bool forFundPane = m_fundPane && winId == idOf(m_fundPane);
        if (winId != own && !forFundPane)
            return;
        const std::unique_ptr<QRTrendRsp> reply(source->getQRTrendResult(winId, result));
        // The newest value is the last of the trend; an empty trend shows as 0. A reply under the
        // panel's own id is fetched and then dropped.
        if (reply && forFundPane && m_earnEffectView)
            m_earnEffectView->setEffectText(
                reply->vQRDes.empty() ? 0.0f : reply->vQRDes.back().fQRValue);
    } else if (result == QLatin1String("getChangeStatDesc")) {
        if (winId != own)
            return;
        const std::unique_ptr<ChangeStatRsp> reply(source->getChangeStateResult(winId, result));
        if (!reply)
            return;
        // One reply feeds two views: the comparison takes both series, the rise and fall view the
        // first. Neither exists before the 资金 pane is first opened.
        if (m_limitCompareView)
            m_limitCompareView->setChangeStatDesc(reply->vChangeStat, reply->vChangeStat2);
        if (m_riseFallView)
            m_riseFallView->setValue(reply->vChangeStat);
    } else if (result == QLatin1String("getSHZHCapitalFlowTrend")) {
        if (winId != own)
            return;
        const std::unique_ptr<SHZHCapitalFlowTrendRsp> reply(
            source->getSHZHCapitalFlowResult(winId, result));
        if (reply && m_connectFlowView)
            m_connectFlowView->setCapitalInfo(reply->vFlowTrend);
    } else if (result == QLatin1String("getPCQuotePortfiliSort")) {
        if (winId != own)
            return;
        const std::unique_ptr<RDQuoteportfiliRsp> reply(
            source->getQuoteportfiliResult(winId, result));
        // The id says that the reply is for this panel, not for which security; takeOwnRow checks
        // the code.
        if (reply)
            takeOwnRow(reply->vRDQuoteSortDesc);
    } else if (result == QLatin1String("getPriceTick")
        || result == QLatin1String("getLevel2PriceTick")) {
        if (winId == own)
            takePriceTick(winId, result);
    }
}

void StockBaseView::takePriceTick(ulong winId, const QString &function)
{
    const std::unique_ptr<PriceTickRsp> reply(
        SourceManager::instance()->getPriceTickResult(winId, function));
    // Cleared before the reply is examined, so that even an empty one frees the way for the next
    // request.
    m_ladderInFlight = false;
    // Reads and clears the mark in one step. The repeat is sent whether or not this reply is
    // usable, and requestLimitLadder checks again that the price is still at a limit.
    if (std::exchange(m_ladderWanted, false))
        requestLimitLadder();
    if (!reply || !m_limitHighlight)
        return;
    // The price the seal stands at: the best bid at limit-up, the best ask at limit-down.
    float reference = 0;
    const SecQuote &q = m_quote;
    // Goes by the day's high rather than the last price. A limit of 0 counts as none given, and an
    // empty bid side leaves the reference at 0.
    if (q.fLimitUp != 0 && q.fHigh >= q.fLimitUp && !q.vBuyPrice.isEmpty())
        reference = q.vBuyPrice.first();
    // Checked second, so on a day that touched both limits the ask side decides, provided there is
    // an ask.
    if (q.fLimitDown != 0 && q.fLimitDown >= q.fLow && !q.vSellPrice.isEmpty())
        reference = q.vSellPrice.first();
    bool found = false;
    for (const PriceTickDesc &level : reply->vPriceTickDesc) {
        // The comparison is exact: a level counts when it holds the very same float as the quote's
        // price.
        if (level.fPrice != reference)
            continue;
        // With a price of 10.5 and volumes of 2000 and 3000 this gives 10.5 * 5000 * 100 =
        // 5,250,000. It is worked out in double because a float keeps about seven digits, too few
        // for large turnovers.
        const double amount
            = double(reference) * (double(level.lVolumn1) + double(level.lVolumn2)) * 100.0;
        m_limitBoardTurnover = ListFormat::formatAmountOrDash(amount);
        found = true;
    }
    // The quote area shows it at once: after the close no push comes to repaint it.
    if (found) {
        markTextsDirty();
        update(0, 0, width(), m_rows.tickTop());
    }
}

void StockBaseView::onGetRealTimeUplimit(RealTimeUplimitDataRsp *reply)
{
    // Takes ownership before any return, so a late or unwanted answer is freed too.
    const std::unique_ptr<RealTimeUplimitDataRsp> owned(reply);
    // A late answer about the security shown before says nothing about this one.
    const auto *thread = qobject_cast<RealTimeUplimitDataThread *>(sender());
    if (thread && thread->stockCode != m_row.dtSecCode)
        return;
    // Without a result the mark is taken back, which allows another request at the next snapshot,
    // or when a push next brings the price to the limit.
    if (!owned) {
        m_limitDataRequested = false;
        return;
    }
    // Of several names the first is shown. An empty list leaves the text as it was, and the
    // request still counts as answered.
    if (!owned->stockDraughtNameList.isEmpty())
        m_limitThemeText = owned->stockDraughtNameList.first();
    markTextsDirty();
    update();
}

// --- Tables ---------------------------------------------------------------------------------

void StockBaseView::rebuildTable(int which, const QVector<RDQuoteSortDesc> &wire)
{
    // A reply for a table that has not been built is dropped, along with its rows.
    if (!paneTable(which))
        return;
    // The rows are kept besides the model: doubleClicked looks up the clicked record in them, and
    // restylePanes fills the table from them again.
    QList<RDQuoteSortDescModel> &rows
        = which == PlateStocks ? m_plateStockRows : m_indexRows[which];
    rows = RDQuoteSortDescAdapter().getRDQuoteSortDescModelList(wire);
    fillTable(which);
}

void StockBaseView::fillTable(int which)
{
    SimpleStockListView *table = paneTable(which);
    if (!table)
        return;
    const QList<RDQuoteSortDescModel> &rows
        = which == PlateStocks ? m_plateStockRows : m_indexRows[which];
    const TableSpec &spec = tableSpec(which);

    // Every fill makes a fresh model and delegate, which replace the old pair further down. The
    // table is their parent, so the last pair goes with it.
    auto *model = new SimpleItemModel(table);
    model->setColumnCount(3);
    model->setFieldList(spec.fields);
    if (SimpleStockHeaderView *header = table->horizontalHeader()) {
        header->setTitle(spec.titles);
        // Read from the cache at each fill, which is how a change of skin reaches the header.
        header->setBackgroundColor(QColor(CacheManager::instance()->backgroundColor));
        header->setFontColor(QColor(QStringLiteral("#d3d8df")));
        header->setFont(SidePanelStyle::font(QFont().family(), 13));
        header->showBorder(false);
        for (int i = 0; i < 3; ++i)
            header->setOffset(i, spec.offsets[i], 5, SimpleStockHeaderView::OFFSET_LEFT);
    }
    model->setTitleList(spec.titles);
    auto *delegate = new SimpleStockListItemDelegate(table);
    delegate->showBottomLine = false;

    // The rising and the falling plates, and the fastest and the slowest stocks, are rankings:
    // until their figures differ there is nothing to rank, and both lists of a pair would show
    // the same rows in the same order.
    const bool ranked = which == PlateStocks || somethingToRank(rows, spec.plates ? 14 : 9);
    // A list with nothing to rank gets an empty model: its header and titles stay, while its rows
    // wait in the kept list.
    for (const RDQuoteSortDescModel &row : rows) {
        if (!ranked)
            break;
        auto *item = new SimpleModel;
        item->name = row.name;
        item->secCode = row.dtSecCode;
        item->code = SidePanelFormat::shortCode(row.dtSecCode);
        item->preClose = row.preClose;
        item->price = row.now;
        item->open = row.open;
        // A price of 10.50 against a previous close of 10.00 goes in as 0.50 of 10.00.
        item->changeText = SidePanelFormat::percentOf(row.now - row.preClose, row.preClose);
        item->speed = row.speed;
        // The third column of the plate rankings names the leading stock; the other tables show a
        // figure there and leave the name unset.
        if (spec.plates)
            item->leadName = row.leadCode.name;
        model->addItem(item);
    }

    // setModel creates a new selection model and deletes neither the old one nor the old model, so
    // the pointers are saved first. Deleting after the switch means the table never refers to a
    // freed object. On the first fill there is no old model, and deleting null does nothing.
    QItemSelectionModel *oldSelection = table->selectionModel();
    QAbstractItemModel *oldModel = table->model();
    QAbstractItemDelegate *oldDelegate = table->itemDelegate();
    table->setModel(model);
    table->setItemDelegate(delegate);
    delete oldSelection;
    delete oldModel;
    if (oldDelegate != delegate)
        delete oldDelegate;

    // Has to follow setModel: column widths belong to the header's sections, which exist once a
    // model with columns is set.
    placeColumns(table, spec.plates);
}

} // namespace Viroz
