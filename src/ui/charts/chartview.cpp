/*
 * Shows one security in a box that switches between an intraday chart and a K-line chart, with a
 * period combo raised over both. A new row or a choice in the combo leads to _periodChangeed(),
 * which prepares the chart of the current viewType, hands it baseData and requests its data.
 * Replies come back through the managers' signals and are matched by windowId(); subscribed quotes
 * come through the receiver callback. stockCode decides what is subscribed while the box is
 * visible, baseData what is charted. Hiding drops the subscription and marks the chart stale, so
 * that the next show asks for it again.
 */
#include "ui/charts/chartview.h"

#include "cache/cachemanager.h"
#include "core/stockutil.h"
#include "domain/quotesort.h"
#include "domain/trend.h"
#include "model/displayrules.h"
#include "model/rdquotesortdescadapter.h"
#include "model/secquoteadapter.h"
#include "model/trendadapter.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "widgets/customqcombobox.h"

#include <QShowEvent>

#include <memory>
#include <utility>

namespace Viroz {

namespace {

// One row of the period table. Its index is both the view type and the combo's row, so the order
// must not change: type 2 is 5分, requested with bar period 0.
struct Period
{
    const char *text;
    int klinePeriod;
};

// Type → combo text and requested bar period (-1: intraday).
const Period kChartPeriods[]
    = { { "分时", -1 }, { "1分", 7 }, { "5分", 0 }, { "15分", 1 }, { "30分", 2 }, { "60分", 3 },
          { "120分", 99 }, { "日线", 4 }, { "周线", 5 }, { "月线", 6 }, { "年线", 8 } };
const int COMBO_ROWS = 10; // 年线 is not offered in the combo
const int kComboWidth = 80;
// The period combo stands over the right end of the charts' header: their texts end before it.
const int kHeaderReserved = kComboWidth + 6;

// Built anew on each call, so that reloadStyle() picks up a background colour changed since the
// charts were created.
QString chartBackgroundStyle()
{
    return QStringLiteral("background-color:") + CacheManager::instance()->backgroundColor;
}

// Drops the first four characters: a code of ten gives its last six, one shorter than five gives
// an empty string.
QString shortOf(const QString &code)
{
    return code.size() >= 5 ? code.mid(4) : QString();
}

} // namespace

// 10 is the last index of the eleven-row table; a type outside it gives an empty text.
QString ChartView::periodText(int type)
{
    return type >= 0 && type <= 10 ? QString::fromUtf8(kChartPeriods[type].text) : QString();
}

// A type outside the table gives -1, the same answer as intraday.
int ChartView::klinePeriod(int type)
{
    return type >= 0 && type <= 10 ? kChartPeriods[type].klinePeriod : -1;
}

ChartView::ChartView(ChartViewType type, QWidget *parent)
    : QWidget(parent)
{
    // The id has to be set before the first request, since windowId() reads it back from the
    // object name.
    setObjectName(QString::number(makeRandomViewId()));
    viewType = type;
    // The combo must exist before getTrendView() runs, because showChart() raises it.
    changeType();
    _resetTitle();
    // Created whatever the type is; a K-line type gets its own chart in front once a period is
    // loaded.
    getTrendView();
    // Both signals carry the window id and function name of a reply, by which the handlers drop
    // what this box did not ask for.
    connect(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData, this,
        &ChartView::getQuoteData);
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, this,
        &ChartView::getSourceData);
    SubscribeManager::instance()->setReceiver(
        this, [this](const SecQuote &quote, bool pushed) { quoteArrived(quote, pushed); });
}

// The object name doubles as the request id: renaming the box would orphan replies still on their
// way, and a name that is not a number reads as 0.
ulong ChartView::windowId() const
{
    return objectName().toULong();
}

void ChartView::changeType()
{
    if (!periodCombo) {
        QStringList texts;
        for (int i = 0; i < COMBO_ROWS; ++i)
            texts.append(periodText(i));
        periodCombo = new CustomQComboBox(texts, this);
        periodCombo->setStyleSheet(CustomQComboBox::chartFaceSheet());
        periodCombo->setGeometry(width() - kComboWidth, 0, kComboWidth, 25);
    }
    // Disconnected first, so that a repeated call leaves one connection and one choice loads the
    // period once. The rows are already filled at the first connection, so filling them triggers
    // nothing.
    disconnect(periodCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ChartView::chartViewTypeChanged);
    connect(periodCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ChartView::chartViewTypeChanged);
    periodCombo->raise();
}

void ChartView::_resetTitle()
{
    if (viewType >= 0 && viewType <= 10)
        setCurrentLineTypeSelected(periodText(viewType));
}

void ChartView::setCurrentLineTypeSelected(const QString &text)
{
    if (!periodCombo)
        return;
    // Selecting the row of the period shown must not ask for the period again.
    disconnect(periodCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ChartView::chartViewTypeChanged);
    // Type 10 has a text but no row in the combo: findText() then returns -1 and the combo shows
    // no selection.
    periodCombo->setCurrentIndex(
        periodCombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    connect(periodCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ChartView::chartViewTypeChanged);
}

// Puts one chart in front of the other; hidden is null as long as the other chart has not been
// created.
void ChartView::showChart(QWidget *shown, QWidget *hidden)
{
    shown->show();
    if (hidden)
        hidden->hide();
    // A chart created after the combo is stacked above it, so the combo has to be raised again.
    periodCombo->raise();
}

// Creates the chart on the first call, and on every call also brings it to the front and hides the
// K-line chart. Code that only wants to feed the chart, whichever is in front, must use the
// trendView pointer instead.
TrendView *ChartView::getTrendView()
{
    if (!trendView) {
        trendView = new TrendView(this);
        trendView->hideHoverPanel = true;
        trendView->hideAutionMenu = true;
        trendView->setObjectName(QString::number(makeRandomViewId()));
        trendView->setStyleSheet(chartBackgroundStyle());
        trendView->setGeometry(rect());
        trendView->setHeaderReservedRight(kHeaderReserved);
        trendView->addDefaultInducatorView(TrendVolume);
        connect(trendView, &TrendView::trendViewDoubleClicked, this,
            QOverload<RDQuoteSortDescModel>::of(&ChartView::mouseDoubleClicked));
        // A push of an earlier minute than the chart's last: the market moved to a new day.
        connect(trendView, &TrendView::refreshData, this, &ChartView::refresh);
    }
    showChart(trendView, klineView);
    return trendView;
}

// Switches the front chart just as getTrendView() does, so callers look at viewType first;
// setBaseData() does not, but goes on to _periodChangeed(), which puts the right chart back.
KlineView *ChartView::getKlineView()
{
    if (!klineView) {
        klineView = new KlineView(this);
        klineView->noInfoPanel = true;
        klineView->compactMode = true;
        klineView->doubleClickToHost = true;
        klineView->hideBottomBar();
        klineView->setCanDrag(false);
        klineView->setObjectName(QString::number(makeRandomViewId()));
        klineView->setStyleSheet(chartBackgroundStyle());
        klineView->setGeometry(rect());
        klineView->hideLeftLabel();
        klineView->setHeaderReservedRight(kHeaderReserved);
        klineView->addDefaultInducatorView(3);
        connect(klineView, &KlineView::klineViewDoubleClicked, this,
            QOverload<RDQuoteSortDescModel *>::of(&ChartView::mouseDoubleClicked));
    }
    showChart(klineView, trendView);
    return klineView;
}

// Goes by the pointers, not the getters, so that restyling neither creates a chart nor changes the
// one in front.
void ChartView::reloadStyle()
{
    if (trendView) {
        trendView->setStyleSheet(chartBackgroundStyle());
        trendView->reloadStyle();
    }
    if (klineView) {
        klineView->setStyleSheet(chartBackgroundStyle());
        klineView->reloadStyle();
    }
}

void ChartView::setBaseData(const RDQuoteSortDescModel &row)
{
    if (stockCode == row.dtSecCode) {
        // The same security with newer figures: shown at once, its chart not asked for again. A
        // row without a reference (one just added from the stored list, whose quote has yet to
        // come) has no figures to show: the chart keeps those of its own minutes and snapshot.
        if (DisplayRules::isMissing(row.preClose))
            return;
        // Only the chart of the current type gets the new figures; the other one is handed
        // baseData when its period is next chosen.
        baseData = row;
        if (viewType == ChartViewTrend)
            getTrendView()->setTrendBaseData(row);
        else
            getKlineView()->setKlineBaseData(row);
        update();
        return;
    }
    // The new security is requested in full below, so a queued resumeShown() has no need to ask
    // again.
    staleWhileHidden = false;
    baseData = row;
    stockName = row.name;
    stockCode = row.dtSecCode;
    if (stockCode.size() >= 5)
        shortCode = shortOf(stockCode);
    // Derived before _periodChangeed(), which passes it to the intraday chart.
    secCode = StockUtil::getSecCodeFromDtSecCode(stockCode);
    KlineView *kline = getKlineView();
    kline->setShowBullBearMasterSignal(false);
    kline->setShowBullBearLongBullSignal(false);
    _periodChangeed();
    // Needed for the K-line types, whose branches in _periodChangeed() do not subscribe; for
    // intraday the list is already set and this returns early.
    subscribeShown();
}

void ChartView::subscribeShown()
{
    SubscribeManager *subscriptions = SubscribeManager::instance();
    // A hidden box, or one without a security, wants an empty list, which ends its subscription.
    const QStringList wanted
        = isVisible() && !stockCode.isEmpty() ? QStringList { stockCode } : QStringList();
    // An unchanged list leaves the subscription, and a snapshot still awaited, as they are.
    if (subscriptions->codesOf(this) == wanted)
        return;
    // The returned codes are taken as those a snapshot will follow for. With the box's code among
    // them, _periodChangeed() leaves out its own getQuote().
    const QStringList snapshots = subscriptions->setCodes(this, wanted);
    snapshotPending = snapshots.contains(stockCode) ? stockCode : QString();
}

void ChartView::quoteArrived(const SecQuote &quote, bool pushed)
{
    // The first unpushed quote of the awaited code is the snapshot. It goes to the intraday chart
    // even while that is hidden, and clearing the mark keeps later quotes from being taken for it.
    if (!pushed && !snapshotPending.isEmpty() && quote.sDtSecCode == snapshotPending) {
        snapshotPending.clear();
        if (trendView)
            trendView->setQuote(SecQuoteAdapter().getSecQuoteModel(quote));
    }
    // The snapshot takes this path too, so a K-line chart in front also receives it.
    quotePushed(quote);
}

// Loads the current period again from the row already held; does nothing before a row has come.
void ChartView::refresh()
{
    if (!baseData.dtSecCode.isEmpty())
        _periodChangeed();
}

void ChartView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After whoever shows the box has set its row: a new security asks for everything itself.
    QMetaObject::invokeMethod(this, &ChartView::resumeShown, Qt::QueuedConnection);
}

void ChartView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // No pushes are wanted while hidden, and a snapshot that was awaited is no longer waited for.
    SubscribeManager::instance()->setCodes(this, {});
    snapshotPending.clear();
    // Without a security there is nothing to load again, so the mark stays off.
    staleWhileHidden = !stockCode.isEmpty();
}

void ChartView::resumeShown()
{
    // The call is queued, so the box may be hidden again by now; the stale mark then stays set for
    // the next show.
    if (!isVisible())
        return;
    // The pushes missed while hidden leave a gap the next push would draw over: the chart comes
    // again first.
    if (std::exchange(staleWhileHidden, false) && !baseData.dtSecCode.isEmpty())
        _periodChangeed();
    // Takes the subscription up again after hideEvent() dropped it; if the intraday branch has
    // just done so, nothing changes.
    subscribeShown();
}

// Switches to a security of which only the name and code are known: its row is requested here, and
// getSourceData() fills baseData from the reply and loads the chart.
void ChartView::setStockNameAndCode(const QString &name, const QString &code)
{
    RDQuoteportfiliReq request;
    request.vSecCode = { code };
    SourceManager::instance()->sendQuotePortfili(request, QString(), windowId());
    // baseData still holds the previous row until the reply comes, so a show in between must not
    // load the chart from it.
    staleWhileHidden = false;
    stockCode = code;
    stockName = name;
    if (code.size() >= 5)
        shortCode = shortOf(code);
    subscribeShown();
}

// Compares with the row being charted, not with stockCode, which runs ahead of it between
// setStockNameAndCode() and its reply.
bool ChartView::isSameStock(const RDQuoteSortDescModel &row) const
{
    return row.dtSecCode == baseData.dtSecCode;
}

void ChartView::getSimpleMasterLine()
{
    // The two flags exclude each other and are kept for every period, though the line is drawn on
    // the day chart alone: _periodChangeed() asks for it again when that chart is loaded.
    showMasterLine = true;
    showMasterZZLine = false;
    if (viewType == ChartViewDay)
        getKlineView()->getSimpleMasterLine(1);
}

void ChartView::getSimpleMasterZZLine(quint32 type)
{
    showMasterLine = false;
    showMasterZZLine = true;
    if (viewType == ChartViewDay)
        getKlineView()->getSimpleMasterZZLine(type);
}

void ChartView::clearData()
{
    if (viewType != ChartViewTrend)
        getKlineView()->clearKlineData();
    else
        getTrendView()->clearData();
    // With baseData and stockCode both empty, a later refresh() or choice of period requests
    // nothing, and the same security set again counts as new.
    baseData = RDQuoteSortDescModel();
    stockCode.clear();
    staleWhileHidden = false;
    SubscribeManager::instance()->setCodes(this, {});
    snapshotPending.clear();
}

// Loads the current period: the chart is brought to the front, rid of old data and given baseData
// before the request goes out, and the combo is set to match.
void ChartView::_periodChangeed()
{
    const QString code = baseData.dtSecCode;
    // A box without a security (a period chosen before any row came) shows its empty chart and
    // asks for nothing: a request without a code has no answer.
    const bool ask = !code.isEmpty();
    if (viewType == ChartViewTrend) {
        TrendView *trend = getTrendView();
        trend->clearTrendData();
        trend->setSecCode(secCode);
        trend->setTrendBaseData(baseData);
        if (ask)
            getTrendData(code);
        // A box that takes the code up gets its snapshot from the subscription: that request
        // serves the chart too.
        subscribeShown();
        // For a visible box just given a code, snapshotPending may equal it and no quote is
        // requested. On a refresh() after the snapshot came it is empty, so the quote is requested
        // here.
        if (ask && snapshotPending != code)
            getQuote(code);
        setCurrentLineTypeSelected(periodText(ChartViewTrend));
    } else if (viewType == ChartViewDay) {
        KlineView *kline = getKlineView();
        kline->clearKlineData();
        kline->setKlineBaseData(baseData);
        if (ask) {
            kline->getData(code, 0, E_KLT_DAY);
            // The chart was cleared above, so the chosen line has to be requested along with the
            // bars.
            if (showMasterLine)
                kline->getSimpleMasterLine(1);
            else if (showMasterZZLine)
                kline->getSimpleMasterZZLine(1);
        }
        // The day period is handled before the range test below, which would otherwise take it as
        // well.
        setCurrentLineTypeSelected(periodText(ChartViewDay));
    } else if (viewType >= 1 && viewType <= 10) {
        KlineView *kline = getKlineView();
        kline->clearBullBearData();
        kline->setKlineBaseData(baseData);
        // For example, type 3 (15分) requests bar period 1.
        if (ask)
            kline->getData(code, 0, klinePeriod(viewType));
        setCurrentLineTypeSelected(periodText(viewType));
    }
}

// The answer arrives in getQuoteData() as "getTrend" under this window id. The intraday chart must
// already exist.
void ChartView::getTrendData(const QString &code)
{
    trendView->clearTrendData();
    TrendReq request;
    request.sDtSecCode = code;
    QuoteManager::instance()->sendTrends(request, windowId());
}

// Requests a single code, which is why getQuoteData() looks at the first quote of the answer only.
void ChartView::getQuote(const QString &code)
{
    QuoteReq request;
    request.vSecCode = { code };
    QuoteManager::instance()->sendQuote(request, windowId());
}

void ChartView::chartViewTypeChanged(int index)
{
    // The combo's rows were filled in table order, so the row number is the type.
    viewType = ChartViewType(index);
    _periodChangeed();
}

void ChartView::getQuoteData(ulong winId, QString function)
{
    if (function == QLatin1String("getTrend")) {
        // Tested before the result is fetched, so that another box's reply is left alone.
        if (winId != windowId())
            return;
        std::unique_ptr<TrendRsp> reply(QuoteManager::instance()->getTrendsResult(winId, function));
        if (!reply)
            return;
        // A late reply after a switch to a K-line period feeds the hidden intraday chart but
        // leaves the K-line chart in front, matching the combo.
        if (!trendView)
            return;
        trendView->setPreClose(reply->fPreClose);
        // Filled in by getTrendModels() as it converts the minutes, so it can be passed to the
        // chart only after that call.
        qint64 maxVolume = 0;
        trendView->setTrendDesc(
            TrendAdapter().getTrendModels(reply->vTrendDesc, QString(), &maxVolume));
        trendView->setMaxVolumn(double(maxVolume));
        trendView->setNeedsDisplay();
    } else if (function == QLatin1String("getQuote")) {
        if (winId != windowId())
            return;
        std::unique_ptr<QuoteRsp> reply(QuoteManager::instance()->getQuoteResult(winId, function));
        if (reply && !reply->vSecQuote.empty() && trendView)
            trendView->setQuote(SecQuoteAdapter().getSecQuoteModel(reply->vSecQuote.front()));
    }
}

void ChartView::getSourceData(ulong winId, QString function)
{
    if (function != QLatin1String("getPCQuotePortfiliSort") || winId != windowId())
        return;
    std::unique_ptr<RDQuoteportfiliRsp> reply(
        SourceManager::instance()->getQuoteportfiliResult(winId, function));
    // An empty reply (unknown code) keeps what is shown.
    if (!reply || reply->vRDQuoteSortDesc.isEmpty())
        return;
    // The row is converted while the reply is still held; the reply is released before the chart
    // is loaded.
    baseData = RDQuoteSortDescAdapter().getRDQuoteSortDescModel(reply->vRDQuoteSortDesc.first());
    secCode = StockUtil::getSecCodeFromDtSecCode(baseData.dtSecCode);
    reply.reset();
    // Hidden since it asked (a double click charts its row, then opens the detail page): the
    // chart is asked for as the box is shown again, once.
    if (!isVisible()) {
        // resumeShown() finds this mark and loads the chart from the new baseData.
        staleWhileHidden = true;
        return;
    }
    _periodChangeed();
}

void ChartView::mouseDoubleClicked(RDQuoteSortDescModel *row)
{
    emit gotoQuote(row);
}

void ChartView::mouseDoubleClicked(RDQuoteSortDescModel row)
{
    // The pointer is to this call's own copy of the row and ends with the call, so receivers must
    // finish with it, or copy the row, before they return.
    emit gotoQuote(&row);
}

// Applies to intraday only: calling getTrendView() under a K-line type would bring the wrong chart
// to the front. The setters below keep the same rule, each for its own kind of chart.
void ChartView::setPreClose(float preClose)
{
    if (viewType == ChartViewTrend)
        getTrendView()->setPreClose(preClose);
}

void ChartView::setMaxVolumn(double volume)
{
    if (viewType == ChartViewTrend)
        getTrendView()->setMaxVolumn(volume);
}

void ChartView::clearTrendData()
{
    if (viewType == ChartViewTrend)
        getTrendView()->clearTrendData();
}

void ChartView::setTrendDesc(QList<TrendDescModel> list)
{
    if (viewType == ChartViewTrend)
        getTrendView()->setTrendDesc(list);
}

// Any type other than intraday counts as K-line here.
void ChartView::setKlineType(int period)
{
    if (viewType != ChartViewTrend)
        getKlineView()->setKlineType(period);
}

void ChartView::setKLineDesc(QVector<KlineDescModel> list)
{
    if (viewType != ChartViewTrend)
        getKlineView()->setKLineDesc(list);
}

void ChartView::setNeedsDisplay()
{
    // The box draws nothing itself: its chart of the current kind draws what it was given.
    if (viewType == ChartViewTrend) {
        if (trendView)
            trendView->setNeedsDisplay();
    } else if (klineView) {
        klineView->setNeedsDisplay();
    }
    update();
}

// Feeds the chart of the current type only. What the other one misses does not matter, since
// choosing its period requests its data again.
void ChartView::quotePushed(SecQuote quote)
{
    if (viewType != ChartViewTrend)
        getKlineView()->quotePushed(quote);
    else
        getTrendView()->quotePushed(quote);
}

void ChartView::paintEvent(QPaintEvent *) { }

void ChartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A hidden chart is resized as well, so it already fits when a change of period shows it.
    const QRect whole(0, 0, width(), height());
    if (trendView)
        trendView->setGeometry(whole);
    if (klineView)
        klineView->setGeometry(whole);
    // Keeps the combo at the right edge: in a box 600 wide it starts at 520, within the strip the
    // charts' headers leave free.
    periodCombo->setGeometry(width() - kComboWidth, 0, kComboWidth, 25);
    periodCombo->raise();
}

} // namespace Viroz

#include "moc_chartview.cpp"
