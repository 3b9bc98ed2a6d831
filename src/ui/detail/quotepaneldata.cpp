// Showing a security on the detail page: its identity, the requests of the visible chart, the
// replies and the refreshes.

#include "ui/detail/quotepanel.h"

#include "core/stockutil.h"
#include "domain/trend.h"
#include "model/secquoteadapter.h"
#include "model/trendadapter.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "ui/detail/detailcodes.h"
#include "ui/detail/detailstyles.h"
#include "widgets/qpushbuttontext.h"

#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace Viroz {

namespace {

constexpr int kHistoryDays = 5;

const QString kQuote = QStringLiteral("getQuote");
const QString kTrend = QStringLiteral("getTrend");
const QString kAuction = QStringLiteral("getCallAutionTick");
const QString kHistory = QStringLiteral("getRtMinEx");

QString adjustmentText(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("不复权");
    case 2:
        return QStringLiteral("后复权");
    default:
        return QStringLiteral("前复权");
    }
}

} // namespace

bool QuotePanel::isStockShown() const
{
    return isStockType(secCodeModel.type);
}

void QuotePanel::setStockBaseData(const RDQuoteSortDescModel &row)
{
    secCodeModel = StockUtil::getSecCodeFromDtSecCode(row.dtSecCode);
    infoView->setType(secCodeModel.type);
    // The tick window waits for this security's own snapshot.
    f1Armed = false;
    tickViewPending = false;
    if (isStockShown()) {
        if (!fuquanButton) {
            fuquanButton = new QPushButtonText(topBar);
            fuquanButton->setText(QStringLiteral("前复权"));
            fuquanButton->setStyleSheet(DetailStyle::normalTab());
            fuquanButton->setText(adjustmentText(fuquanType));
            connect(fuquanButton, &QPushButton::clicked, this, &QuotePanel::fuquanSelected);
        }
        if (trendView->isHidden()) {
            fuquanButton->show();
            layOut();
        } else {
            fuquanButton->hide();
        }
        infoView->setPlateCode(row.plateInfo.plateText1);
        infoView->setDefaultPlate(row);
        m_infoAskedFor.clear();
    } else {
        if (fuquanButton) {
            fuquanButton->hide();
            layOut();
        }
        infoView->setDefaultPlate(row);
        infoView->setPlateCodeInPlate(row.dtSecCode);
        infoView->setPlateCode(row.dtSecCode);
        m_infoAskedFor.clear();
        if (secCodeModel.type == kSecurityIndex) {
            infoView->getIndexInfoRequest();
            m_infoAskedFor = row.dtSecCode;
        } else if (secCodeModel.type == kSecurityPlate) {
            infoView->getPlateInfoRequest();
            m_infoAskedFor = row.dtSecCode;
        }
    }
    infoView->clearData();
    stockBaseView->setStockBaseData(row);
    trendView->setTrendBaseData(row);
    trendView->setSecCode(secCodeModel);
    klineView->setKlineBaseData(row);
    if (tabIndex == masterTabIndex)
        infoView->setStockListType(InfoViewStockListMaster);

    m_shownCode = row.dtSecCode;
    askSnapshot();
}

void QuotePanel::askSnapshot()
{
    // Subscribed first: a snapshot the subscription asks for serves the page too.
    const QStringList snapshots = subscribeShown();
    m_snapshotPending.clear();
    if (m_shownCode.isEmpty())
        return;
    if (snapshots.contains(m_shownCode)) {
        m_snapshotPending = m_shownCode;
        return;
    }
    QuoteReq request;
    request.vSecCode = { m_shownCode };
    QuoteManager::instance()->sendQuote(request, m_windowId);
}

QStringList QuotePanel::subscribeShown()
{
    // The list and the security shown, as this page's own codes: replacing them leaves every
    // other page's subscription alone. A hidden page holds none; showing it subscribes them.
    if (!isVisible())
        return SubscribeManager::instance()->setCodes(this, {});
    QStringList codes;
    codes.reserve(stockList.size() + 1);
    for (const RDQuoteSortDescModel &row : qAsConst(stockList))
        codes.append(row.dtSecCode);
    if (!m_shownCode.isEmpty() && !m_leftRows.contains(m_shownCode))
        codes.append(m_shownCode);
    return SubscribeManager::instance()->setCodes(this, codes);
}

void QuotePanel::resumeShown()
{
    if (std::exchange(m_staleWhileHidden, false) && isVisible() && !currentCode.isEmpty()) {
        // The pushes missed while hidden leave a gap that the next push would draw as a flat
        // line: the snapshot, the minutes or the bars come first, and the intraday chart takes
        // pushes again once its minutes are in.
        askSnapshot();
        if (trendView->isVisible()) {
            m_minutesPending = true;
            TrendReq request;
            request.sDtSecCode = currentCode;
            QuoteManager::instance()->sendTrends(request, m_windowId);
            if (trendView->showAutionTick())
                getAutionTick(currentCode);
        }
        if (klineView->isVisible())
            getKlineData(currentCode, klineView->klineType);
    }
    subscribeShown();
}

void QuotePanel::getData(const QString &code, const QString &name)
{
    // Everything of the security is asked for here: nothing stale is left to ask for on show.
    m_staleWhileHidden = false;
    m_minutesPending = false;
    SecQuote empty;
    empty.sDtSecCode = code;
    empty.sSecName = name;
    stockBaseView->setQuote(empty);
    secCodeModel = StockUtil::getSecCodeFromDtSecCode(code);
    currentCode = code;
    stockBaseView->setChoumaViewVisible(tabIndex > 0);
    if (tabIndex == TrendTab) {
        stockBaseView->setTickType(StockBaseTickPankou);
        // Whether the call auction shows is the new security's matter, not the last one's.
        trendView->setSecCode(secCodeModel);
        getTrendData(code);
        if (trendView->showAutionTick())
            getAutionTick(code);
    } else if (tabIndex == masterTabIndex) {
        klineView->clearBullBearData();
        klineView->getData(code, 0, kDayPeriod);
        if (secCodeModel.type == kSecurityBond || secCodeModel.type == kSecurityFund) {
            klineView->clearBullBearData();
        } else if (klineView->candleView->getShowBullBearMasterSignal()) {
            klineView->getMasterLine(false);
        } else if (klineView->candleView->getShowBullBearLongBullSignal()) {
            klineView->getMasterZZLineTrendSig(false);
        } else if (klineView->candleView->getShowWidthSignal()) {
            klineView->getWidthLine(false);
        }
    } else {
        klineView->getData(code, 0, periodOfTab(tabIndex));
    }
    klineView->setSecCode(secCodeModel);
    klineView->widthButtonRefresh();
}

void QuotePanel::getInfoRequest()
{
    // setStockBaseData has asked for an index's or a plate's news already.
    if (!m_infoAskedFor.isEmpty() && m_infoAskedFor == m_shownCode)
        return;
    if (secCodeModel.type == kSecurityIndex)
        infoView->getIndexInfoRequest();
    else if (secCodeModel.type == kSecurityPlate)
        infoView->getPlateInfoRequest();
}

void QuotePanel::getTrendData(const QString &code)
{
    if (code.isEmpty())
        return;
    trendView->clearTrendData();
    trendView->clearTrendHisData();
    TrendReq request;
    request.sDtSecCode = code;
    QuoteManager::instance()->sendTrends(request, m_windowId);
    trendView->getData(code);
}

void QuotePanel::getAutionTick(const QString &code)
{
    TrendReq request;
    request.sDtSecCode = code;
    QuoteManager::instance()->sendAutionTick(request, m_windowId);
}

void QuotePanel::getTrendHisData(const QString &code)
{
    if (code.isEmpty())
        return;
    SourceManager::instance()->sendHistoryTrend(code, QString(), m_windowId, kHistoryDays);
}

void QuotePanel::getKlineData(const QString &code, int period)
{
    currentCode = code;
    klineView->getData(code, 0, period);
}

void QuotePanel::requestAutionTick(QString)
{
    if (trendView->showAutionTick())
        getAutionTick(currentCode);
}

void QuotePanel::showSnapshot(const SecQuote &quote)
{
    // The snapshot of a security shown before came late: it is not this one's, and must
    // neither fill the page nor open the tick window over it.
    if (quote.sDtSecCode != m_shownCode)
        return;
    stockBaseView->setQuote(quote);
    // Opened with a code alone (a row of a discover page names none), the charts take the
    // security's name from its snapshot for their titles.
    if (klineView->stockName.isEmpty() && !quote.sSecName.isEmpty()) {
        trendView->setStockNameAndCode(quote.sSecName, m_shownCode);
        klineView->setStockNameAndCode(quote.sSecName, m_shownCode);
    }
    const SecQuoteModel model = SecQuoteAdapter().getSecQuoteModel(quote);
    trendView->setQuote(model);
    klineView->setQuote(model);
    f1Armed = true;
    if (tickViewPending) {
        stockBaseView->showTickView();
        tickViewPending = false;
    }
}

void QuotePanel::quoteArrived(const SecQuote &quote, bool pushed)
{
    // Hidden, the page holds its codes only until the page shown in its place has taken its own
    // (hideEvent), and takes nothing meanwhile: showing it again asks anew.
    if (!isVisible())
        return;
    if (!pushed && !m_snapshotPending.isEmpty() && quote.sDtSecCode == m_snapshotPending) {
        m_snapshotPending.clear();
        showSnapshot(quote);
        // The snapshot the page opened with is shown as one its own request brings: handed on as
        // a push, it would have the side panel ask for the trades it has just asked for again.
        // The left table and the information panel take it as they take pushes.
        SecQuote row = quote;
        _recentQuotePushed(row);
        if (infoView)
            infoView->quotePushed(quote);
        return;
    }
    quotePushed(quote);
}

void QuotePanel::getQuoteData(ulong winId, QString function)
{
    if (winId != m_windowId || m_closing)
        return;
    QuoteManager *quotes = QuoteManager::instance();
    if (function == kQuote) {
        const std::unique_ptr<QuoteRsp> reply(quotes->getQuoteResult(winId, function));
        if (!reply || reply->vSecQuote.empty())
            return;
        showSnapshot(reply->vSecQuote.front());
    } else if (function == kTrend) {
        const std::unique_ptr<TrendRsp> reply(quotes->getTrendsResult(winId, function));
        if (!reply)
            return;
        // The minutes carry no ticks: the call auction's stay, whichever reply came first.
        const QList<TrendDescModel> ticks = trendView->auctionTicks();
        trendView->clearTrendData();
        trendView->setPreClose(reply->fPreClose);
        qint64 largest = 0;
        trendView->setTrendDesc(
            TrendAdapter().getTrendModels(reply->vTrendDesc, QString(), &largest));
        if (!ticks.isEmpty())
            trendView->setTrendTickDesc(ticks);
        for (const TrendDescModel &tick : ticks)
            largest = std::max(largest, tick.totalVolume);
        trendView->setMaxVolumn(double(largest));
        trendView->setNeedsDisplay();
        m_minutesPending = false;
    } else if (function == kAuction) {
        const std::unique_ptr<TrendRsp> reply(quotes->getAutionTickResult(winId, function));
        if (!reply)
            return;
        trendView->setTrendTickDesc(TrendAdapter().getTrendModels(reply->vTrendDesc, QString()));
        qint64 largest = 0;
        for (const TrendDesc &point : qAsConst(reply->vTrendDesc))
            largest = std::max<qint64>(largest, point.lDayVolumn);
        largest = std::max<qint64>(largest, qint64(trendView->getMaxVolumn()));
        trendView->setMaxVolumn(double(largest));
        trendView->setNeedsDisplay();
    }
}

void QuotePanel::getSourceData(ulong winId, QString function)
{
    if (winId != m_windowId || function != kHistory || m_closing)
        return;
    const std::unique_ptr<RtMinRsp> reply(
        SourceManager::instance()->getHistoryTrendResult(winId, function));
    if (!reply)
        return;
    QList<TrendDescModel> points;
    QList<QString> dates;
    historyOf(reply->vRtMinDesc, &points, &dates);
    trendView->setTrendHisDesc(points);
    trendView->hisDates = dates;
    trendView->setNeedsDisplay();
}

void QuotePanel::historyOf(
    const QList<RtMinDesc> &days, QList<TrendDescModel> *points, QList<QString> *dates)
{
    points->clear();
    dates->clear();
    // Oldest day first; day 0 is today, whose points the chart has already: only its date.
    const TrendAdapter adapter;
    for (int i = days.size() - 1; i >= 1; --i) {
        const RtMinDesc &day = days.at(i);
        for (const TrendDesc &point : day.vTrendDesc) {
            TrendDescModel model = adapter.getTrendModel(point, QString(), 0);
            model.preClose = day.fPreClose;
            points->append(model);
        }
        dates->append(day.sDate);
    }
    if (!days.isEmpty())
        dates->append(days.first().sDate);
}

void QuotePanel::getSubData(QString) { }

void QuotePanel::refresh()
{
    if (trendView->isVisible()) {
        getTrendData(currentCode);
        if (trendView->showAutionTick())
            getAutionTick(currentCode);
    }
    if (klineView->isVisible())
        getKlineData(currentCode, klineView->klineType);
    marketHours.asked();
    if (!refreshTimer->isActive())
        refreshTimer->start(kRefreshIntervalMs);
}

void QuotePanel::refreshData()
{
    refresh();
}

void QuotePanel::onGetHisTrendData()
{
    if (trendView->isVisible())
        getTrendHisData(currentCode);
    if (!refreshTimer->isActive())
        refreshTimer->start(kRefreshIntervalMs);
}

void QuotePanel::timerFired()
{
    if (!marketHours.tickAsks())
        return;
    trendView->getData(currentCode);
}

void QuotePanel::requestTimerFired()
{
    if (currentRow >= 0 && currentRow < stockList.size())
        selectStock(stockList.at(currentRow));
}

void QuotePanel::receiveKlineData()
{
    const KlineCandleView *candle = klineView->candleView;
    stockBaseView->setKlineDesc(klineView->bars, candle->topPrice, candle->bottomPrice,
        candle->gridRows, candle->rowHeight);
}

} // namespace Viroz
