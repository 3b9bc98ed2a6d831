// Bars, pushed quotes, signal replies and series alignment of the K-line panel.

#include "ui/charts/klineview.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "core/marketclock.h"
#include "core/stockutil.h"
#include "core/tracelog.h"
#include "model/trendadapter.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "ui/charts/historytrendcontainer.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/klinebars.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineformat.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klinestyles.h"
#include "ui/charts/trendstyles.h"
#include "ui/charts/trendview.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <utility>

namespace Viroz {

namespace {

// Builds the key under which a request is remembered. The same function can be asked for under
// several window ids, such as getDuoKongSecSignal for both the panel and the candle view, so the
// id is part of the key and those requests do not overwrite each other.
QString requestKey(const QString &function, ulong winId)
{
    return function + QLatin1Char('@') + QString::number(winId);
}

int todayNumber()
{
    return ChinaTime::dateNumber(MarketClock::today());
}

} // namespace

// Remembers which security the request was for, so that getSourceData can later drop its reply. A
// newer request with the same function and window id replaces the entry: only the latest code is
// held for each key.
void KlineView::noteRequest(const QString &function, ulong winId)
{
    m_sentFor.insert(requestKey(function, winId), secCode);
}

// A reply is stale when the last request noted under its key was for a code other than the one now
// shown. A request that was never noted does not count as stale, so a new request needs its own
// noteRequest call to get this protection.
bool KlineView::isStaleReply(const QString &function, ulong winId) const
{
    const auto it = m_sentFor.constFind(requestKey(function, winId));
    return it != m_sentFor.constEnd() && *it != secCode;
}

// Offsets count bars as the server delivers them. On the 120 minute chart one shown bar is merged
// from hourly bars, so bars.size() would be too small: 250 shown bars made of 500 hourly ones must
// continue at 500, not at 250.
qint32 KlineView::nextPageOffset() const
{
    return klineType == E_KLT_120_MIN ? sourceBarsHeld : qint32(bars.size());
}

// Switches the panel to a code, page and period: old bars go first, then buttons and indicator
// panes are fitted to the new choice, then the bars are requested. The bars arrive later in
// getQuoteData, which relies on the pageOffset and period stored here.
void KlineView::getData(const QString &code, int offset, int period)
{
    // The comparison needs the old code and period, so it comes before both are overwritten. It
    // also has to precede the assignment of pageOffset, which forgetBars sets to zero. An older
    // page or another price adjustment of the same chart keeps the present bars until the reply
    // comes.
    if (code != secCode || period != candleView->klineType)
        forgetBars();
    klineType = period;
    secCode = code;
    if (code.size() > 4)
        shortCode = code.mid(4);
    // Decides in setKLineDesc whether the reply goes in front of the held bars or replaces them.
    pageOffset = offset;
    candleView->setKlineType(period);

    // The fullscreen pane is looked up before the indicator changes below, which can alter the
    // list of panes. It is made fullscreen again further down only if it is still in that list.
    KlineIndicatorView *fullscreenPane = nullptr;
    for (KlineIndicatorView *pane : bottomView->panes) {
        if (pane->fullscreen)
            fullscreenPane = pane;
    }
    bool panesChanged = false;
    // Until new bars arrive, capital flow and holdings replies are parked by their pending flags,
    // because they can only be aligned to bars that exist.
    barsReady = false;

    // A mask equal to KLINE_MASK_NONE means no indicator is in force, so it is ruled out before
    // the bit test, whatever bits that constant itself contains.
    const auto inForce = [this](quint32 bit) {
        const quint32 mask = maskInForce();
        return mask != KLINE_MASK_NONE && (mask & bit) != 0;
    };
    // The button's style sheet doubles as its selected state and is compared as a whole string.
    // Any difference, even a space, between this text and the sheet the button carries makes it
    // count as not selected.
    const QString selectedFlow = []() -> QString {
        const QString line = CacheManager::instance()->borderColor;
        return QStringLiteral("QPushButton {border:0.5px solid ") + line
            + QStringLiteral(
                ";background-color: "
                "#0096ff;color:white;border-radius:2px;}QPushButton:hover{border:0.5px solid ")
            + line
            + QStringLiteral(
                ";background-color: "
                "#0096ff;color:white;border-radius:2px;}QPushButton::menu-indicator{image:none}");
    }();
    if (isDayOrLonger(period)) {
        // Hidden but still styled as selected means the indicator was on when a shorter period hid
        // the button, so it is brought back. The test has to run before show(), which would make
        // isHidden() false.
        if (capitalFlowButton->isHidden() && capitalFlowButton->styleSheet() == selectedFlow) {
            setInducatorType(0x40000);
            panesChanged = true;
        }
        capitalFlowButton->show();
        getShowCapitalFlowSignal(code);
    } else {
        capitalFlowButton->hide();
        // Below the day period the indicator is taken out if it is in force, but the button's
        // style is left alone; that style is what lets a return to a day or longer period restore
        // it.
        if (inForce(0x40000)) {
            setInducatorType(0x40000);
            panesChanged = true;
        }
    }

    const SecCodeModel identity = StockUtil::getSecCodeFromDtSecCode(code);
    // Holdings are offered on the day chart only, and not for security types 5 and 20. The held
    // series is dropped together with its indicator.
    if (period != E_KLT_DAY || identity.type == 5 || identity.type == 20) {
        if (inForce(0x1000000)) {
            setInducatorType(0x1000000);
            connectHoldings.clear();
            panesChanged = true;
        }
        lgtHoadButton->hide();
    } else {
        // Same idea as for capital flow: a hidden button that still has the selected colour asks
        // for its indicator back. Here a part of the style sheet is enough for the match.
        if (lgtHoadButton->isHidden()
            && lgtHoadButton->styleSheet().contains(
                CacheManager::instance()->selectedButtonColor + QStringLiteral(";color:white"))) {
            setInducatorType(0x1000000);
            panesChanged = true;
        }
        // Evaluated after the possible restore above, so an indicator just brought back also gets
        // its data. The request is noted, and a reply for a security left in the meantime is
        // dropped in getSourceData.
        if (inForce(0x1000000)) {
            SourceManager::instance()->getHSHKPositionKline(
                code, MarketClock::today(), wantedCount, panelId());
            noteRequest(QStringLiteral("getHSHKPositionKline"), panelId());
        }
        lgtHoadButton->show();
    }
    setNeedsLayout(false);
    // Only needed when an indicator change may have disturbed the layout. The contains() test
    // compares pointers without following them, so a pane removed by those changes is not touched.
    if (fullscreenPane && panesChanged && bottomView->panes.contains(fullscreenPane))
        fullscreenPane->setFullscreen();

    KLineReq request;
    request.sDtSecCode = code;
    request.iStart = offset;
    // There is no direct request for 120 minute bars: hourly bars are fetched and merged in pairs
    // when they arrive. Hence twice the count, for example 500 hourly bars for a wantedCount of
    // 250.
    if (period == E_KLT_120_MIN) {
        request.eKLineType = E_KLT_60_MIN;
        request.iCount = 2 * wantedCount;
    } else {
        // The page is 500 bars, or 1000 when more than 500 fit into the view, so that one page can
        // fill a very wide panel.
        request.eKLineType = period;
        request.iCount = 500;
        if (drawCount > 500)
            request.iCount *= 2;
    }
    // 0 asks for unadjusted prices, 1 for forward and 2 for backward adjusted ones. At most one of
    // the two flags is set.
    if (fuquanType == 0) {
        request.bForwardAdjust = false;
        request.bBackwardAdjust = false;
    } else if (fuquanType == 1) {
        request.bForwardAdjust = true;
        request.bBackwardAdjust = false;
    } else if (fuquanType == 2) {
        request.bForwardAdjust = false;
        request.bBackwardAdjust = true;
    }
    askForBars(request);

    // Backward adjusted bars come adjusted from the request, but pushed quotes do not: quotePushed
    // converts them with the ex-rights factor fetched here. dividendCode names the security whose
    // factor is held, so it is not asked for again while that one stays.
    if (fuquanType == 2 && dividendCode != code) {
        // Market 1 is sent as 257 and market 0 as 258. Other markets give 0, and then no factor is
        // requested.
        const int market = secCodeModel.market == 1 ? 257 : (secCodeModel.market == 0 ? 258 : 0);
        if (market != 0) {
            SourceManager::instance()->sendCodeDivdendInfo(
                market, code.mid(4), 0, todayNumber(), panelId());
            noteRequest(QStringLiteral("getCodeDividendInfo"), panelId());
        }
    }

    // The extra button exists only for the main indices. It is created the first time one is shown
    // and afterwards merely shown or hidden, so it is null until then.
    const bool indexCode = MAIN_INDEX_CODES.contains(code);
    if (indexCode) {
        if (!taviskButton) {
            taviskButton = new QPushButton(buttonBar);
            taviskButton->setText(QStringLiteral("Tavisk"));
            taviskButton->setStyleSheet(kestrinButton->styleSheet());
            connect(taviskButton, &QPushButton::clicked, this, &KlineView::widthTrendClick);
        }
        taviskButton->show();
    } else if (taviskButton) {
        taviskButton->hide();
    }
    setNeedsLayout(false);
    if (indexCode && isDayOrLonger(period)) {
        // The four width buttons in the plain style; the Tavisk bar is the mode's own.
        struct WidthButton
        {
            QPushButton **button;
            const char *text;
            void (KlineView::*slot)();
        };
        // The table holds the addresses of the member pointers, not their values, so the loop can
        // store a newly made button in the right member through the reference.
        const WidthButton widthButtons[]
            = { { &blueShortButton, "宽度蓝短", &KlineView::blueShortClick },
                  { &blueMiddleButton, "宽度蓝中", &KlineView::blueMiddleClick },
                  { &allShortButton, "宽度全短", &KlineView::allShortClick },
                  { &allMiddleButton, "宽度全中", &KlineView::allMiddleClick } };
        for (int i = 0; i < 4; ++i) {
            QPushButton *&button = *widthButtons[i].button;
            if (!button) {
                button = makeButton(QString::fromUtf8(widthButtons[i].text),
                    KlineStyles::uncheckedIndicator(), widthButtons[i].slot, i < 3);
            }
            button->show();
        }
        setNeedsLayout(false);
    } else {
        // Here the pointers are plain copies and may be null, since the buttons are made on first
        // use. A button that is already hidden was dealt with on an earlier call; for a visible
        // one the indicator is taken out too if it is in force.
        const std::pair<QPushButton *, quint32> widthButtons[]
            = { { blueShortButton, 0x100000 }, { blueMiddleButton, 0x200000 },
                  { allShortButton, 0x400000 }, { allMiddleButton, 0x800000 } };
        for (const auto &[button, bit] : widthButtons) {
            if (!button || button->isHidden())
                continue;
            button->hide();
            if (inForce(bit))
                setInducatorType(bit);
        }
    }
}

namespace {

// Compares the six fields that getData fills in. A field added to the request must be added here
// as well, or two different requests would be taken for the same one.
bool sameBars(const KLineReq &a, const KLineReq &b)
{
    return a.sDtSecCode == b.sDtSecCode && a.eKLineType == b.eKLineType && a.iStart == b.iStart
        && a.iCount == b.iCount && a.bForwardAdjust == b.bForwardAdjust
        && a.bBackwardAdjust == b.bBackwardAdjust;
}

} // namespace

// Keeps at most one bar request of the panel on its way. m_barsAsked is that request and
// m_barsWanted the latest different choice made since, which is sent once the first is answered or
// lost.
void KlineView::askForBars(const KLineReq &request)
{
    // While the connection is down the request would go nowhere, and taken for one on its way it
    // would hold back the one asked as the connection comes back.
    if (QuoteManager::instance()->isLost()) {
        m_barsWanted.reset();
        return;
    }
    // With the day chart on its way, choosing week and then month leaves only month waiting, and
    // week is never sent. Going back to day clears the waiting request, because the reply under
    // way is then the right one.
    if (m_barsAsked) {
        // Its reply answers this one too, or is dropped for it when it comes.
        if (sameBars(*m_barsAsked, request))
            m_barsWanted.reset();
        else
            m_barsWanted = request;
        return;
    }
    m_barsAsked = request;
    QuoteManager::instance()->sendKlines(request, panelId());
}

// Ends the wait for a request that will get no reply. m_barsAsked must be cleared first, otherwise
// askForBars would only park the waiting request again.
void KlineView::barsRequestLost()
{
    m_barsAsked.reset();
    // The exchange empties m_barsWanted and hands the request over as a temporary, so askForBars
    // can change the member without altering its own argument.
    if (m_barsWanted)
        askForBars(*std::exchange(m_barsWanted, std::nullopt));
}

// Fetches the week or month bars that the long bull signal needs beside the shown ones. The window
// id tells them apart on return: candleId() for week, one more for month. These requests bypass
// askForBars and do not wait for the panel's own bars.
void KlineView::getDataForInducatorView(const QString &code, int offset, int period)
{
    KLineReq request;
    request.sDtSecCode = code;
    request.eKLineType = period;
    request.iStart = offset;
    request.iCount = wantedCount;
    request.bForwardAdjust = fuquanType != 0 && fuquanType != 2;
    request.bBackwardAdjust = fuquanType == 2;
    QuoteManager::instance()->sendKlines(request, candleId() + (period == E_KLT_MONTH ? 1 : 0));
}

// Installs a page of bars and works out the visible range, then gives both to the candle view and
// the panes. It does not calculate the indicators; getQuoteData calls reCalculate afterwards.
void KlineView::setKLineDesc(const QVector<KlineDescModel> &list)
{
    // Each bar takes its candle width plus 2 of spacing: 1000 of usable width and candles 8 wide
    // give 100 bars. Margins wider than the panel would give a negative count, which is raised to
    // 0.
    drawCount = qint64((width() - leftMargin - rightMargin) / (candleWidth + 2));
    if (drawCount < 0)
        drawCount = 0;
    if (pageOffset != 0) {
        // An older page goes in front, once; the same bars stay in view. Whatever a host
        // installs next is a newest page again.
        bars = list + bars;
        // The start moves by the number of bars put in front: with 500 older bars, a view that
        // began at index 20 now begins at 520 and shows the same candles.
        startIndex += list.size();
        pageOffset = 0;
    } else {
        bars = list;
        // The newest page is shown from its right end: 500 bars with room for 100 start at 400.
        // Fewer bars than fit start at 0.
        startIndex = bars.size() - drawCount > 0 ? bars.size() - drawCount : 0;
    }
    barCount = bars.size();
    candleView->setKLineDesc(bars, false);
    bottomView->setKLineDesc(bars, false);
    // The panes follow the panel's viewport, also after an older page went in front.
    candleView->visibleCount = drawCount;
    candleView->drawIndex = startIndex;
    bottomView->setDrawCount(drawCount);
    bottomView->setDrawCandleIndex(startIndex);
}

// Drops what belongs to the security or period being left, while the codes and the trend signals
// stay. Resetting lastQuote also makes the next push pass the volume check in quotePushed.
void KlineView::forgetBars()
{
    pageOffset = 0;
    startIndex = 0;
    sourceBarsHeld = 0;
    barCount = 0;
    bars.clear();
    // The last push was another security's or period's: its volume says nothing of the next.
    lastQuote = SecQuote();
    candleView->setKLineDesc(bars, false);
    bottomView->clearKlineData();
    hideCursor();
}

// Empties the panel down to its security. With secCode cleared, pushes for the former code no
// longer match, and replies noted for it count as stale.
void KlineView::clearKlineData()
{
    bars.clear();
    stockName.clear();
    secCode.clear();
    shortCode.clear();
    displayName.clear();
    secCodeModel = SecCodeModel();
    trendSignals2.clear();
    trendSignals1.clear();
    trendSignals3.clear();
    simpleSignalsPending = false;
    update();
    candleView->clearKlineData();
    candleView->clearTrendSignalParam();
    bottomView->clearKlineData();
}

// Receives bar replies and sorts them by window id: the panel's own bars, or the week and month
// bars of the long bull signal. Side data that arrived too early is completed at the end.
void KlineView::getQuoteData(ulong winId, QString function)
{
    if (function != QLatin1String("getKLine"))
        return;
    QuoteManager *quotes = QuoteManager::instance();
    if (winId == panelId()) {
        std::unique_ptr<KLineRsp> reply(quotes->getKlinesResult(winId, function));
        // Cleared even when the reply is null. Otherwise a failed request would count as still on
        // its way and block those that follow.
        m_barsAsked.reset();
        if (m_barsWanted) {
            // Bars of a period, page or security left while they were on their way: the panel
            // shows none of them, and asks for what was chosen since.
            if (reply)
                quotes->keepKlinesResult(winId, std::move(reply));
            // Returns before barsReady is set, so parked capital flow and holdings go on waiting
            // for the bars that will really be shown.
            askForBars(*std::exchange(m_barsWanted, std::nullopt));
            return;
        }
        if (!reply)
            return;
        // The bars are converted first, since the reply is moved back to the quote manager on the
        // next step and cannot be read after that.
        const QVector<KlineDescModel> converted = KlineBars::fromWire(reply->vKLineDesc);
        quotes->keepKlinesResult(winId, std::move(reply));
        QVector<KlineDescModel> list;
        if (candleView->klineType == E_KLT_120_MIN) {
            int used = 0;
            // The merge reports how many hourly bars it used. That number, not the number of
            // merged bars, is added up in sourceBarsHeld and becomes the offset of the next page.
            list = KlineBars::mergeHourPairs(converted, pageOffset == 0, &used);
            sourceBarsHeld = pageOffset == 0 ? used : sourceBarsHeld + used;
        } else {
            list = converted;
            sourceBarsHeld = pageOffset == 0 ? list.size() : sourceBarsHeld + list.size();
        }
        // An empty older page changes nothing, while an empty newest page does replace the bars.
        // The reset below covers the skipped case, where setKLineDesc had no chance to clear
        // pageOffset.
        if (pageOffset == 0 || !list.isEmpty())
            setKLineDesc(list);
        pageOffset = 0;
        // Simple signals that came before there were any bars are handed over again now that the
        // candle view has some.
        if (simpleSignalsPending && !candleView->bars().isEmpty()) {
            candleView->setBullBearSimpleSignal(simpleSignals);
            simpleSignalsPending = false;
        }
        // After a longer page, or an older one put in front, the day signals can be fewer than the
        // bars. They are filled up to match, and a master signal on display is rebuilt from the
        // new list.
        if (klineType == E_KLT_DAY && !trendSignals1.isEmpty() && !bars.isEmpty()
            && trendSignals1.size() < bars.size()) {
            trendSignals1 = KlineBars::fillDaySignals(trendSignals1, bars);
            if (candleView->getShowBullBearMasterSignal()) {
                if (simpleMasterType == KLINE_MASK_NONE)
                    refreshBullBearMasterSignalView();
                else
                    refreshBullBearSimpleMasterSignalView(simpleMasterType);
            }
        }
        candleView->reCalculate();
        bottomView->reCalculate();
        update();
        candleView->setNeedsDisplay();
        emit klineDataReceived();
        // The long bull display was requested before the bars were there. It replaces the master
        // signal, and simpleMasterType selects the extra bars: both periods without a mask, week
        // for 0x10000, month for 0x20000.
        if (longBullBarsPending) {
            if (candleView->getShowBullBearMasterSignal())
                candleView->setShowBullBearMasterSignal(false);
            if (simpleMasterType == KLINE_MASK_NONE) {
                getDataForInducatorView(secCode, 0, E_KLT_WEEK);
                getDataForInducatorView(secCode, 0, E_KLT_MONTH);
                longBullBarsPending = false;
                getMasterZZLineTrendSig(false);
            } else if (simpleMasterType & 0x10000) {
                getDataForInducatorView(secCode, 0, E_KLT_WEEK);
            } else if (simpleMasterType & 0x20000) {
                getDataForInducatorView(secCode, 0, E_KLT_MONTH);
            }
            longBullBarsPending = false;
        }
    } else if (winId == candleId() || winId == candleId() + 1) {
        std::unique_ptr<KLineRsp> reply(quotes->getKlinesResult(winId, function));
        if (!reply)
            return;
        const int period = winId == candleId() ? E_KLT_WEEK : E_KLT_MONTH;
        // The reply must carry the period its window id stands for; any other is dropped. If the
        // long bull signal is already shown only this period is refreshed, otherwise the signal is
        // switched on.
        if (reply->eKLineType == period) {
            (period == E_KLT_WEEK ? weekBars : monthBars) = KlineBars::fromWire(reply->vKLineDesc);
            quotes->keepKlinesResult(winId, std::move(reply));
            if (candleView->getShowBullBearLongBullSignal())
                refreshBullBearKlineData(period);
            else
                candleView->setShowBullBearLongBullSignal(true);
        }
    } else {
        return;
    }
    // Reached only when a reply was taken from one of the known window ids. Null and superseded
    // replies have returned earlier and leave the parked data waiting.
    barsReady = true;
    if (capitalFlowPending) {
        capitalDataCompletion();
        capitalFlowPending = false;
    }
    if (holdingsPending) {
        _hoadStockDataCompletion();
        holdingsPending = false;
    }
}

// Reloads the newest page with the chosen price adjustment, then renews the signal lines of the
// day chart. The master signal takes precedence over the long bull signal.
void KlineView::fuquanCurrentSelect(int index)
{
    // The cast turns a negative index into a very large number, so one comparison rejects both
    // ends. An index out of range keeps the present adjustment, but the bars are still reloaded.
    if (unsigned(index) <= 2)
        fuquanType = index;
    getData(secCode, 0, candleView->klineType);
    if (klineType == E_KLT_DAY) {
        if (candleView->getShowBullBearMasterSignal())
            getMasterLine(false);
        else if (candleView->getShowBullBearLongBullSignal())
            getMasterZZLineTrendSig(false);
    }
}

// ---- Pushed quotes ----------------------------------------------------------------------------

void KlineView::quotePushed(SecQuote pushed)
{
    // Takes one live quote into the newest bar or a new one. The quote is a copy, so the price
    // conversion below stays local to this panel.
    if (pushed.sDtSecCode != secCode)
        return;
    // The pop-up of a past day keeps that day's close: only a push of the day it shows moves it.
    if (historyTrend && historyTrend->trendView
        && historyTrendDate
            == ChinaTime::dateNumber(ChinaTime::fromSecsSinceEpoch(pushed.iTime).date()))
        historyTrend->trendView->quotePushed(pushed);
    // A last price of 0 means no quote is held yet, so the first one is accepted as it is. After
    // that an unchanged volume means nothing was traded, and the push is skipped.
    if (lastQuote.fNow == 0.0f)
        lastQuote = pushed;
    else if (pushed.lVolumn == lastQuote.lVolumn)
        return;
    // Back-adjusted prices use the ex-rights factor of the shown code only.
    if (fuquanType == 2 && dividendCode == secCode) {
        // The price is scaled and then shifted: with a scale of 2 and an offset of 0.5, a price of
        // 10 becomes 20.5. Without this, pushed prices would not fit the backward adjusted bars.
        const XRfactor &factor = dividendInfo.stBackFactor;
        pushed.fPreClose = factor.fScale * pushed.fPreClose + factor.fOffset;
        pushed.fNow = factor.fScale * pushed.fNow + factor.fOffset;
    }
    if (bars.isEmpty()) {
        lastQuote = pushed;
        return;
    }
    const QDateTime moment = ChinaTime::fromSecsSinceEpoch(pushed.iTime);
    if (!KlineBars::isTradingTime(moment.time()))
        return;
    const int period = candleView->klineType;
    const int m = moment.time().hour() * 60 + moment.time().minute();
    if (isMinutePeriod(period)) {
        qCDebug(lcTrace).noquote() << (QStringLiteral("行情推送-当前K线周期:")
            + QString::number(period) + QStringLiteral(";totalMinute:") + QString::number(m)
            + QStringLiteral(";prev_desc.lMinute:") + QString::number(bars.last().lMinute));
    }
    // Changes bars in place and reports whether the newest bar was updated, a new one was
    // appended, or the quote was ignored. The steps below depend on that answer.
    const KlineBars::PushResult result
        = KlineBars::applyPush(bars, pushed, period, secCodeModel.type, moment);
    if (period == E_KLT_120_MIN && result != KlineBars::PushResult::Ignored) {
        qCDebug(lcTrace).noquote() << (result == KlineBars::PushResult::Updated
                ? QStringLiteral("行情推送-E_KLT_120_MIN:更新")
                : QStringLiteral("行情推送-E_KLT_120_MIN:新增"));
    }
    if (result == KlineBars::PushResult::Appended) {
        barCount = bars.size();
        // Once the bars no longer fit, the view moves one bar to the right so the new one comes
        // in. Panel, candle view and panes each hold the start index and must change together.
        if (bars.size() > drawCount) {
            ++startIndex;
            candleView->drawIndex = startIndex;
            bottomView->setDrawCandleIndex(startIndex);
        }
        // The cross-hair keeps its place: its texts name the bar now under it, the next one when
        // the bars moved left, whatever time lies between them (lunch, minutes without trades).
        qint64 index = 0;
        if (dateLabel->isVisible() && cursorBar(&index))
            showCursorTexts(index, period);
    } else if (result == KlineBars::PushResult::Updated) {
        refreshInfoBoxForPush();
    }
    if (result != KlineBars::PushResult::Ignored)
        applyPushedBars(result == KlineBars::PushResult::Appended);
    lastQuote = pushed;
}

void KlineView::refreshInfoBoxForPush()
{
    if (!hoverPanel->isVisible() || bars.isEmpty())
        return;
    // cursorIndex counts from the left edge of the view, so the start index is added: 400 plus 99
    // is the last of 500 bars. On an earlier bar the box shows values that a push does not change.
    if (startIndex + cursorIndex != bars.size() - 1)
        return;
    const KlineDescModel &bar = bars.last();
    // A single bar has no predecessor and is compared with itself.
    const KlineDescModel *previous = bars.size() > 1 ? &bars.at(bars.size() - 2) : &bar;
    hoverPanel->colorList = getColorList(bar, previous);
    hoverPanel->valueList = getLabelList(bar, previous, candleView->klineType, secCodeModel);
    hoverPanel->setNeedsDisplay();
}

// Hands the changed bars to the views and repaints as little as possible. If the candle view's
// state and the panes' pictures otherwise hold, only the regions touched by the push are redrawn;
// an appended bar always repaints the whole panel.
void KlineView::applyPushedBars(bool appended)
{
    // Has to be taken before takePushedBars, since comparing the state before and after is what
    // shows whether the rest of the candle picture still holds.
    const KlineCandleView::ViewState before = candleView->viewState();
    candleView->takePushedBars(bars);
    const bool candleSame = !appended && candleView->viewState() == before;
    bool panesSame = !appended;
    QList<QRegion> regions;
    for (KlineIndicatorView *pane : bottomView->panes) {
        if (pane->isPeriodType()) {
            // Panes of this type get no pushed bars. The empty region keeps the list in step with
            // the panes, as the loop below reads both by the same index.
            regions.append(QRegion());
            continue;
        }
        const QRegion region = pane->pushBars(bars);
        // A region as large as the pane means its whole picture changed, and that alone is enough
        // to repaint the entire panel.
        if (region == QRegion(pane->rect()))
            panesSame = false;
        regions.append(region);
    }
    if (candleSame && panesSame) {
        const QRegion candleRegion = candleView->pushRegion();
        candleView->update(candleRegion);
        lastPushRegion = candleRegion.translated(candleView->pos());
        for (int i = 0; i < bottomView->panes.size(); ++i) {
            KlineIndicatorView *pane = bottomView->panes.at(i);
            if (regions.at(i).isEmpty())
                continue;
            pane->update(regions.at(i));
            // Pane regions are in the pane's own coordinates. Adding the positions of the pane and
            // of the bottom view brings them into those of the panel, in which lastPushRegion is
            // kept.
            lastPushRegion += regions.at(i).translated(pane->pos() + bottomView->pos());
        }
        return;
    }
    lastPushRegion = QRegion(rect());
    candleView->update();
    for (KlineIndicatorView *pane : bottomView->panes)
        pane->update();
    update();
}

// ---- Side-data replies --------------------------------------------------------------------------

void KlineView::getSourceData(ulong winId, QString function)
{
    // Handles the replies of the source manager, first by function name and then by window id. The
    // same function can serve several receivers, and an id that is not expected is left untouched.
    SourceManager *source = SourceManager::instance();
    const ulong p = panelId(), c = candleId(), s = stackId();
    // Takes the record, or drops it when it answers a request for a code no longer shown.
    const auto take = [&](auto *record) {
        using Record = std::remove_pointer_t<decltype(record)>;
        std::unique_ptr<Record> owned(record);
        // The record is owned from here on, so a stale one is freed at once and the caller sees
        // null, just as for a missing reply.
        if (owned && isStaleReply(function, winId))
            owned.reset();
        return owned;
    };

    if (function == QLatin1String("getRtMinEx")) {
        if (winId != p)
            return;
        std::unique_ptr<RtMinRsp> reply(source->getHistoryTrendResult(winId, function));
        if (!reply || reply->vRtMinDesc.isEmpty())
            return;
        const RtMinDesc &day = reply->vRtMinDesc.first();
        bool dated = false;
        const qint32 replyDate = day.sDate.toInt(&dated);
        // The date is used only if it is an eight character number such as 20240315. Otherwise the
        // day that was asked for stands in.
        historyTrendDate = dated && day.sDate.size() == 8 ? replyDate : historyTrendAsked;
        // The day of a chart no longer on screen (the double click that opened the signal page,
        // a page left while the day was on its way) opens no pop-up over what is shown now.
        if (!isVisible())
            return;
        historyTrendWindow();
        // A pop-up that is already open keeps its place; only a hidden one is put at the panel's
        // lower right corner.
        if (historyTrend->isHidden()) {
            // The panel's own origin on the screen, with the pop-up kept on that screen.
            const QPoint origin = mapToGlobal(QPoint(0, 0));
            QRect geometry(origin.x() + width() - 530, origin.y() + height() - 353, 530, 353);
            if (const QScreen *screen = this->screen()) {
                const QRect area = screen->availableGeometry();
                // QRect::right() is the last pixel inside, hence 529 for a width of 530: on a
                // screen ending at 1919 the largest left edge is 1390. The inner max keeps the
                // upper bound from falling below the lower one on a small screen, which std::clamp
                // does not allow.
                geometry.moveLeft(std::clamp(
                    geometry.left(), area.left(), std::max(area.left(), area.right() - 529)));
                geometry.moveTop(std::clamp(
                    geometry.top(), area.top(), std::max(area.top(), area.bottom() - 352)));
            }
            historyTrend->setGeometry(geometry);
        }
        qint64 maxVolume = 0;
        const QList<TrendDescModel> points
            = TrendAdapter().getTrendModels(day.vTrendDesc, secCode, &maxVolume);
        TrendView *chart = historyTrend->trendView;
        chart->clearTrendData();
        chart->setPreClose(day.fPreClose);
        chart->setTrendDesc(points);
        chart->setMaxVolumn(double(maxVolume));
        chart->setDataFromTrendDesc(points);
        chart->setStockNameAndCode(stockName, secCode);
        // The day is named in the title and the header, as the cross-hair's label names it;
        // only the newest bar's day has a latest price, an earlier one shows its close.
        const QString dayText = formatKlineDay(historyTrendDate);
        historyTrend->setWindowTitle(dayText + QLatin1Char(' ') + stockName);
        const bool newest = !bars.isEmpty() && historyTrendDate == qint32(bars.last().date);
        chart->setPriceCaption(
            newest ? QStringLiteral("最新价:") : dayText + QStringLiteral(" 收盘价:"));
        chart->setStyleSheet(TrendStyles::popupChart());
        chart->setNeedsDisplay();
        if (historyTrend->isHidden())
            historyTrend->show();
        historyTrend->raise();
        return;
    }

    if (function == QLatin1String("getBullBearTrendSecSignal")) {
        if (winId != p && winId != c && winId != s && winId != s + 1)
            return;
        auto reply = take(source->getBullBearTrendSignalResult(winId, function));
        if (!reply)
            return;
        // The candle view's request only supplies the signal type; the lists in this reply are not
        // used.
        if (winId == c) {
            candleView->setSigType(reply->mSigType);
            return;
        }
        const QMap<int, QList<BullBearTrendSigParam>> signalMap = reply->mTrendSig;
        if (winId == p) {
            // The numbering runs against the map: key 1 fills trendSignals3, key 2 trendSignals2
            // and key 3 trendSignals1. The members are stored reversed, while the candle view gets
            // the map in its received order.
            trendSignals3 = KlineBars::reversed(signalMap.value(1));
            trendSignals2 = KlineBars::reversed(KlineBars::completeSignals(
                signalMap.value(2), bars, KlineBars::trendBuySellKeys()));
            trendSignals1 = KlineBars::reversed(
                KlineBars::completeSignals(signalMap.value(3), bars, KlineBars::controlKeys()));
            candleView->setSigType(reply->mSigType);
            candleView->setBullBearTrendParam(signalMap);
            return;
        }
        // The two stack ids stand for the indicator bits 0x10000 and 0x20000, and every pane
        // showing that indicator gets the list.
        const quint32 bit = winId == s ? 0x10000 : 0x20000;
        const QList<BullBearTrendSigParam> local = KlineBars::reversed(signalMap.value(1));
        for (KlineIndicatorView *pane : bottomView->panes) {
            if (pane->inducatorType == bit) {
                pane->setBullBearTrendParam(local);
                pane->setNeedsDisplay();
            }
        }
        return;
    }

    if (function == QLatin1String("getBullBearSimpleSignal")) {
        if (winId != p)
            return;
        auto reply = take(source->getBullBearSimpleSignalResult(winId, function));
        if (!reply)
            return;
        simpleSignals = reply->vSimpleSignal;
        // Without bars the signals are marked as pending, and getQuoteData passes them on again
        // after the next page.
        simpleSignalsPending = candleView->bars().isEmpty();
        candleView->setBullBearSimpleSignal(simpleSignals);
        return;
    }

    if (function == QLatin1String("getDuoKongBSPoint")) {
        if (winId != p)
            return;
        auto reply = take(source->getDuoKongBSPointResult(winId, function));
        if (!reply)
            return;
        duoKongBsPoints = reply->vDuoKongBSPoint;
        candleView->setDuoKongBSPoint(duoKongBsPoints);
        return;
    }

    if (function == QLatin1String("getCodeDividendInfo")) {
        if (winId != p)
            return;
        auto reply = take(source->getCodeDividendInfoResult(winId, function));
        if (!reply)
            return;
        // The last entry supplies the factor. dividendCode is set only together with it, so an
        // empty answer leaves no factor claimed for this security and quotePushed does not convert
        // its prices.
        if (!reply->stDividendItem.vDividendInfo.empty()) {
            dividendInfo = reply->stDividendItem.vDividendInfo.back();
            dividendCode = secCode;
        }
        return;
    }

    if (function == QLatin1String("getDuoKongSecSignal")) {
        if (winId != p && winId != c)
            return;
        auto reply = take(source->getDuoKongSigResult(winId, function));
        if (!reply)
            return;
        const QMap<int, QList<BullBearTrendSigParam>> signalMap = reply->mTrendSig;
        // The signals come in two replies: the panel's brings keys 1 and 2, the candle view's key
        // 3. For the first two an empty list does not erase what is already held.
        if (winId == p) {
            const QList<BullBearTrendSigParam> key1
                = KlineBars::completeSignals(signalMap.value(1), bars, KlineBars::longShortKeys());
            if (!key1.isEmpty())
                trendSignals3 = KlineBars::reversed(key1);
            const QList<BullBearTrendSigParam> key2 = KlineBars::completeSignals(
                signalMap.value(2), bars, KlineBars::longShortBuySellKeys());
            if (!key2.isEmpty())
                trendSignals2 = KlineBars::reversed(key2);
        } else {
            trendSignals1 = KlineBars::reversed(
                KlineBars::completeSignals(signalMap.value(3), bars, KlineBars::controlKeys()));
        }
        // The long bull display is switched off before the master signal is rebuilt from the lists
        // just stored.
        candleView->setShowBullBearLongBullSignal(false);
        if (candleView->getShowBullBearMasterSignal()) {
            if (simpleMasterType == KLINE_MASK_NONE)
                refreshBullBearMasterSignalView();
            else
                refreshBullBearSimpleMasterSignalView(simpleMasterType);
        }
        candleView->setBullBearTrendParam(signalMap);
        return;
    }

    if (function == QLatin1String("getQuoteAdaptCapitalDDZ")) {
        if (winId != p)
            return;
        auto reply = take(source->getQuoteAdaptCapitalDDZResult(winId, function));
        if (!reply)
            return;
        capitalFlow = reply->vDDZDesc;
        capitalFlowAll = reply->vAllDDZDesc;
        capitalFlowRet = reply->eDescType;
        reply.reset();
        // Alignment needs the bars of the current choice. If they are still on their way, the
        // series stays as received and getQuoteData completes it.
        if (barsReady)
            capitalDataCompletion();
        else
            capitalFlowPending = true;
        return;
    }

    if (function == QLatin1String("getHSHKPositionKline")) {
        if (winId != p)
            return;
        auto reply = take(source->getHSHKPositionKlineResult(winId, function));
        if (!reply)
            return;
        connectHoldings = reply->vPositionKline;
        reply.reset();
        // Recorded from the raw reply, so the completion step can tell that the server had no
        // holdings at all and skip the alignment.
        holdingsEmpty = connectHoldings.isEmpty();
        if (barsReady && !bars.isEmpty())
            _hoadStockDataCompletion();
        else
            holdingsPending = true;
        return;
    }

    if (function == QLatin1String("getWidthIndicator")) {
        if (winId < s || winId > s + 3)
            return;
        auto reply = take(source->getWidthIndicatorCalcResult(winId, function));
        if (!reply)
            return;
        // The distance from the first stack id selects both the list and the indicator bit: 2
        // gives widthAllShort and 0x100000 shifted twice, 0x400000, the bit its button uses in
        // getData.
        const ulong k = winId - s;
        QList<WidthIndicatorVlaue> &slot = k == 0 ? widthBlueShort
            : k == 1                              ? widthBlueMiddle
            : k == 2                              ? widthAllShort
                                                  : widthAllMiddle;
        const quint32 bit = 0x100000u << k;
        slot.clear();
        // Only values whose date also has a bar are kept. The set makes that a quick lookup for
        // each value instead of a search through all bars.
        QSet<qint64> dates;
        for (const KlineDescModel &bar : bars)
            dates.insert(bar.date);
        for (const WidthIndicatorVlaue &value : reply->vValue) {
            if (dates.contains(value.lDate))
                slot.append(value);
        }
        slot = KlineBars::reversed(slot);
        for (KlineIndicatorView *pane : bottomView->panes) {
            if (pane->inducatorType == bit) {
                pane->setWidthIndicatorList(slot);
                pane->setNeedsLayout();
                pane->setNeedsDisplay();
                break;
            }
        }
    }
}

// ---- Capital flow and holdings ------------------------------------------------------------------

void KlineView::capitalDataCompletion()
{
    // Both series are aligned with the same moment, and the aligned lists replace the received
    // ones. Only the first pane showing capital flow is filled.
    const qint64 now = MarketClock::seconds();
    capitalFlow = KlineBars::alignCapitalFlow(capitalFlow, bars, klineType, now);
    capitalFlowAll = KlineBars::alignCapitalFlow(capitalFlowAll, bars, klineType, now);
    for (KlineIndicatorView *pane : bottomView->panes) {
        if (pane->inducatorType != 0x40000)
            continue;
        // The reply's type decides which series the pane gets: 1 the capital flow, 2 the one
        // covering all. With another value the pane is left as it is.
        if (capitalFlowRet == 1) {
            pane->setBaseQuoteInfo(quote);
            pane->setCapitalDDZDesc(capitalFlow);
        } else if (capitalFlowRet == 2) {
            pane->setBaseQuoteInfo(quote);
            pane->setCapitalAllDDZDesc(capitalFlowAll);
        } else {
            break;
        }
        pane->setNeedsLayout();
        pane->setNeedsDisplay();
        break;
    }
}

void KlineView::_hoadStockDataCompletion()
{
    // An empty reply is not aligned but still goes to the pane below, so holdings of an earlier
    // security do not stay on display.
    if (!holdingsEmpty)
        connectHoldings = KlineBars::alignHoldings(connectHoldings, bars, klineType);
    // Holdings belong to the day chart. On another period a filled list stops here, while an empty
    // one may still pass on to clear the pane.
    if (klineType != E_KLT_DAY && !connectHoldings.isEmpty())
        return;
    for (KlineIndicatorView *pane : bottomView->panes) {
        if (pane->inducatorType != 0x1000000)
            continue;
        pane->setBaseQuoteInfo(quote);
        pane->setHoadStockList(connectHoldings);
        pane->setNeedsLayout();
        pane->setNeedsDisplay();
        break;
    }
}

} // namespace Viroz
