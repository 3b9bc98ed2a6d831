/*
 * Runs a page with a capital view above a top-ten deals view: it asks two managers for data and
 * hands each reply to the view that shows it. Requests carry windowId(), by which getSourceData
 * picks out its own replies. The flow days come first, because packageDate takes the shown date
 * from them and then starts the requests for that date. One timer repeats the requests, one waits
 * for today's flow day, and one reloads the trading days daily. All three stop while the page is
 * hidden.
 */
#include "ui/discover/lgtview.h"

#include "core/marketclock.h"
#include "core/tracelog.h"

#include "domain/ggttopten.h"
#include "domain/hshkholding.h"
#include "domain/kline.h"
#include "domain/trend.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "ui/discover/bxcapitalpage.h"
#include "ui/discover/discoverresources.h"
#include "ui/discover/discoverstyles.h"
#include "ui/discover/northbound.h"
#include "ui/discover/tendealpage.h"
#include "widgets/calendarwidget.h"

#include <QDebug>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace Viroz {

namespace {

// 18:02: the day's top-ten deals are published around 18:00.
const QTime kReloadTime(18, 2, 0);

} // namespace

LGTView::LGTView(QWidget *parent)
    : QWidget(parent)
{
    initDiscoverResources();
    m_sourceManager = SourceManager::instance();
    m_quoteManager = QuoteManager::instance();
    // Fills m_serverDate, which the calendar and its button use further down.
    getServerDateTime();

    m_bxCapitalPage = new BXCapitalPage(this);
    connect(m_bxCapitalPage, &BXCapitalPage::updateTrendDesc, this, &LGTView::onUpdateTrendDesc);
    m_tenDealPage = new TenDealPage(this);
    connect(m_tenDealPage, &TenDealPage::gotoQuotePanel, this, &LGTView::enterGoToQuotePanel);
    connect(m_tenDealPage, &TenDealPage::updateTendealPage, this, &LGTView::updateTenDealPage);

    // The object name serves as the view's id, and windowId() turns it back into a number. It has
    // to be set before the first request, and changing it later would cut the page off from
    // replies still on their way.
    setObjectName(QString::number(makeRandomViewId()));

    // While a connection is down a beat's requests would wait for it, and every beat's would go
    // out together as it comes back: the beats ask nothing then, and the connection's coming
    // asks once (connectionUp).
    m_sourceUp = m_sourceManager->isConnected();
    m_quoteUp = m_quoteManager->isConnected();
    // The flag is passed by address so that connectionUp can compare the state before and after it
    // is set.
    connect(m_sourceManager, &SourceManager::sourceConnected, this,
        [this] { connectionUp(&m_sourceUp); });
    connect(
        m_quoteManager, &QuoteManager::quoteConnected, this, [this] { connectionUp(&m_quoteUp); });
    connect(
        m_sourceManager, &SourceManager::sourceDisconnected, this, [this] { m_sourceUp = false; });
    connect(m_quoteManager, &QuoteManager::quoteDisconnected, this, [this] { m_quoteUp = false; });

    m_requestTimer = new QTimer(this);
    connect(m_requestTimer, &QTimer::timeout, this, [this] {
        if (connected())
            requestTimerOut();
    });
    m_requestTimer->start(m_requestInterval);

    connect(m_sourceManager, &SourceManager::onSourceReceiveData, this, &LGTView::getSourceData);
    connect(m_quoteManager, &QuoteManager::onQuoteReceiveData, this, &LGTView::getSourceData);

    m_calendar = new CalendarWidget(this);
    m_calendar->hide();
    m_calendar->currentDate = m_serverDate;
    m_calendar->maxDate = m_serverDate;
    connect(m_calendar, &CalendarWidget::clicked, this, &LGTView::onCalendarClicked);

    m_calendarButton
        = DiscoverStyles::calendarButton(this, m_serverDate.toString(DiscoverStyles::kDateFormat));
    connect(m_calendarButton, &QPushButton::clicked, this, &LGTView::showCalender);

    // Made while a connection is down, the page asks with the first tick once it is up: the
    // flow days then as the page has none, the trading days by the flag.
    if (connected()) {
        askFlowKline();
        askTradeDates();
    } else {
        m_askTradeDates = true;
    }
    // Tells packageDate to move the page to today as soon as today's row turns up in the flow
    // days.
    m_waitTodayFlow = true;

    m_dateTimer = new QTimer(this);
    connect(m_dateTimer, &QTimer::timeout, this, [this] {
        if (connected())
            getDateTimerOut();
    });
    // Asks for the flow days every eight seconds until getDateTimerOut ends it.
    m_dateTimer->setInterval(8000);
    m_dateTimer->start();
}

LGTView::~LGTView() = default;

ulong LGTView::windowId() const
{
    return objectName().toULong();
}

void LGTView::reloadStyle()
{
    if (m_bxCapitalPage)
        m_bxCapitalPage->reloadStyle();
    if (m_tenDealPage)
        m_tenDealPage->reloadStyle();
}

void LGTView::enterGoToQuotePanel(QString code)
{
    emit gotoQuotePanelByStockcode(code);
}

void LGTView::showCalender()
{
    m_calendar->setVisible(m_calendar->isHidden());
    if (m_calendar->isVisible())
        m_calendar->raise();
}

// Reads the market clock into the three time members together and returns the minutes since
// midnight: 9:30 gives 9 × 60 + 30 = 570.
int LGTView::getServerDateTime()
{
    m_serverDateTime = MarketClock::now();
    m_serverDate = m_serverDateTime.date();
    const QTime time = m_serverDateTime.time();
    m_serverMinute = time.hour() * 60 + time.minute();
    return m_serverMinute;
}

// True only when the calendar shows today and today is also the newest flow day. It is false on a
// day without a flow row yet, and when an earlier day has been picked; the page then asks for
// history instead of live data.
bool LGTView::_todayIsWorkDay() const
{
    return m_calendar->currentDate == m_serverDate && !m_dateStrList.isEmpty()
        && m_dateStrList.last() == m_serverDate.toString(DiscoverStyles::kDateFormat);
}

// Derives the date lists and the calendar's range from m_flowKlines. The last entry is taken as
// the newest day, so the reply has to be in ascending order. Only when an initialisation is due
// does it also move the page to that day.
void LGTView::packageDate()
{
    // Nothing to read from an empty list: the page keeps what it shows.
    if (m_flowKlines.isEmpty())
        return;
    m_flowDays.clear();
    m_dateStrList.clear();
    for (const HSHKCapitalFlowKline &day : m_flowKlines) {
        m_flowDays.append(day.iDate);
        m_dateStrList.append(Northbound::dateText(day.iDate));
    }
    m_calendar->setDays(m_dateStrList);
    const QDate newest = QDate::fromString(m_dateStrList.last(), DiscoverStyles::kDateFormat);
    // The calendar reaches today and the newest flow day, whichever is later, also after
    // midnight.
    m_calendar->maxDate = std::max(m_serverDate, newest);

    if (m_waitTodayFlow
        && m_dateStrList.last() == m_serverDate.toString(DiscoverStyles::kDateFormat)) {
        // Today's row has arrived, so the page goes to today even if another day was being shown.
        m_needInit = true;
        m_waitTodayFlow = false;
        m_dateTimer->stop();
        // Keeps showEvent from starting the timer again if this reply came while the page was
        // hidden.
        m_dateTimerWasActive = false;
    }
    if (!m_needInit)
        return;
    // Cleared before _initThisPage, which asks for the flow days again. If it were still set, that
    // reply would initialise the page once more, and so on without end.
    m_needInit = false;
    m_calendar->minDate = newest.addMonths(-m_calendarMonths);
    m_bxCapitalPage->setTitleDate(newest);
    // Set before _initThisPage, which reads the date for its requests from the calendar.
    m_calendar->currentDate = newest;
    m_calendar->update();
    m_calendarButton->setText(newest.toString(DiscoverStyles::kDateFormat));
    _initThisPage();
}

// Sets the timer for the next 18:02, each time a list of trading days has arrived. The old timer
// is deleted first, so only one is ever pending.
void LGTView::_createGgtDate()
{
    getServerDateTime();
    delete m_reloadTimer;
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setSingleShot(true);
    connect(m_reloadTimer, &QTimer::timeout, this, &LGTView::reloadGgtDateOut);
    qint64 seconds = m_serverDateTime.time().secsTo(kReloadTime);
    // At 17:00 the result is 3720 seconds. At 19:00 it is -3480, which becomes 82920, the same
    // time tomorrow; exactly 18:02 gives a full day.
    if (seconds <= 0)
        seconds += 86400;
    m_reloadDelay = seconds;
    // The due time is kept as an absolute time, so that showEvent can work out what is left after
    // the page was hidden.
    m_reloadDue = m_serverDateTime.toSecsSinceEpoch() + seconds;
    qCDebug(lcTrace).noquote() << QStringLiteral("time_difference is ") + QString::number(seconds);
    // On a hidden page only the due time is noted, and showEvent starts the timer.
    if (!m_paused)
        m_reloadTimer->start(int(seconds * 1000));
}

// Brings both views to the calendar's current date. The trends are asked for by date here, even
// for today; the live requests follow with requestTimerOut.
void LGTView::_initThisPage()
{
    getServerDateTime();
    m_bxCapitalPage->setTodayIsWork(_todayIsWorkDay());
    m_bxCapitalPage->setServerMinute(m_serverMinute);
    askFlowKline();
    const int date = Northbound::dateNumber(m_calendar->currentDate);
    askHistoryTrend(m_bxCapitalPage->getStockCode(), date);
    askFlowTrend(date);
    askIndexBars();
    if (m_tenDealPage)
        m_tenDealPage->updateStockRankedTable();
}

// One round of the regular requests. What it asks depends on the state: the flow days alone until
// a date is set, nothing more outside the trading window, and live data only while today is shown.
void LGTView::requestTimerOut()
{
    // 539 is 8:59. A page left open overnight starts waiting for the new day's flow row here; if
    // the timer already runs, its interval just begins again.
    if (getServerDateTime() == 539)
        m_dateTimer->start();
    if (m_askTradeDates) {
        // Cleared before asking. A failed reply sets it again, so a failure is retried with a
        // later round.
        m_askTradeDates = false;
        askTradeDates();
    }
    if (m_needInit) {
        qCDebug(lcTrace).noquote()
            << QStringLiteral("没有dateStrList de 数值 m_dateStrList.size(): ")
                + QString::number(m_dateStrList.size());
        askFlowKline();
        return;
    }
    const bool today = _todayIsWorkDay();
    m_bxCapitalPage->setTodayIsWork(today);
    m_bxCapitalPage->setServerMinute(m_serverMinute);
    if (!Northbound::inTradingWindow(m_serverMinute))
        return;
    m_tenDealPage->updateStockRankedTable();
    askFlowKline();
    if (!today)
        return;
    askLiveTrend(m_bxCapitalPage->getStockCode());
    askFlowTrend(0);
    askIndexBars();
}

// Asks for the flow days until 9:30, minute 570. It uses the minute last stored by
// getServerDateTime and doesn't read the clock itself. A page opened in the afternoon stops this
// timer at the first tick.
void LGTView::getDateTimerOut()
{
    if (m_serverMinute >= 570) {
        m_dateTimer->stop();
        return;
    }
    askFlowKline();
    m_waitTodayFlow = true;
}

// The daily reload. Zero in m_reloadDue means that nothing is pending, so showEvent won't start
// the timer again; the reply sets the next due time through _createGgtDate. With a connection
// down, the request is left to requestTimerOut.
void LGTView::reloadGgtDateOut()
{
    m_reloadDue = 0;
    if (connected())
        askTradeDates();
    else
        m_askTradeDates = true;
}

bool LGTView::connected() const
{
    return m_sourceUp && m_quoteUp;
}

// up points to the flag of the connection that just came. If both were down, the first to return
// leaves connected() false and asks nothing; the second makes it true and starts one round.
void LGTView::connectionUp(bool *up)
{
    // Once both carry requests again, one tick asks for what was lost with them; hidden, the
    // page asks as it is shown. The beats go on a whole interval after it. A connection the page
    // found up as it was made has asked already.
    const bool before = connected();
    *up = true;
    if (before || !connected() || !isVisible() || m_paused)
        return;
    requestTimerOut();
    m_requestTimer->start(m_requestInterval);
    if (m_dateTimer->isActive())
        m_dateTimer->start();
}

void LGTView::remoadTimerOut()
{
    m_dateTimer->start(4000);
}

// Switches the page to a picked day. A day that isn't among the flow days leaves the capital
// figures as they were.
void LGTView::onCalendarClicked(QDate date)
{
    m_calendar->hide();
    m_calendarButton->setText(date.toString(DiscoverStyles::kDateFormat));
    // Must come before _todayIsWorkDay, which compares this date with the server's.
    m_calendar->currentDate = date;
    m_selectedDate = Northbound::dateNumber(date);
    for (const HSHKCapitalFlowKline &day : m_flowKlines) {
        if (day.iDate == m_selectedDate) {
            m_bxCapitalPage->setCapitalValue(day);
            break;
        }
    }
    getServerDateTime();
    m_bxCapitalPage->setTodayIsWork(_todayIsWorkDay());
    m_bxCapitalPage->setTitleDate(date);
    askHistoryTrend(m_bxCapitalPage->getStockCode(), m_selectedDate);
    m_sourceManager->getSHZHCapitalFlowHis(m_selectedDate, windowId());
}

void LGTView::updateTenDealPage(QDate date)
{
    m_sourceManager->getGgtTopTen(Northbound::dateNumber(date), windowId());
}

// Fetches the trend for another code: live when today is shown, otherwise the history of the
// calendar's day.
void LGTView::onUpdateTrendDesc(QString code)
{
    if (_todayIsWorkDay())
        askLiveTrend(code);
    else
        askHistoryTrend(code, Northbound::dateNumber(m_calendar->currentDate));
}

void LGTView::askFlowKline()
{
    m_sourceManager->getHSHKCapitalFlowKline(0, 4, m_dayCount, windowId());
}

void LGTView::askTradeDates()
{
    m_sourceManager->getGgtTradeDate(0, m_dayCount, windowId());
}

void LGTView::askHistoryTrend(const QString &code, int date)
{
    m_sourceManager->sendHistoryTrend(code, QString::number(date), windowId(), 1);
}

// Asks for the flow of one day, where 0 stands for the server's today. The day is remembered, so
// that getSourceData can drop the reply if another day has been picked in the meantime.
void LGTView::askFlowTrend(int date)
{
    m_flowTrendDay = date == 0
        ? m_serverDate
        : QDate::fromString(QString::number(date), QStringLiteral("yyyyMMdd"));
    m_sourceManager->sendSHZHCapitalFlowTrend(date, 0, windowId());
}

void LGTView::askLiveTrend(const QString &code)
{
    // Remembered for the same reason as m_flowTrendDay: a live trend must not land on a past day.
    m_liveTrendDay = m_serverDate;
    TrendReq request;
    request.sDtSecCode = code;
    m_quoteManager->sendTrends(request, windowId());
}

void LGTView::askIndexBars()
{
    // The strip's own request: 60 day bars of the history chart's index, under this page's id.
    m_bxCapitalPage->onUpdateKlineDesc();
}

// Handles the replies of both managers. Each branch fetches its reply by id and name, and frees it
// when the branch ends.
void LGTView::getSourceData(ulong winId, QString result)
{
    if (winId != windowId())
        return;
    if (result == QLatin1String("getHSHKCapitalFlowKline")) {
        const std::unique_ptr<HSHKCapitalFlowKlineRsp> reply(
            m_sourceManager->getHSHKCapitalFlowKlineResult(winId, result));
        // 4 is the type askFlowKline asks for; a reply of another type, or an empty one, leaves
        // the stored days untouched.
        if (!reply || reply->iType != 4 || reply->vCapitalFlowKline.isEmpty())
            return;
        m_flowKlines = reply->vCapitalFlowKline;
        // While an initialisation is due, no day is settled and the views are left alone.
        // packageDate then picks the day and asks again, and that second reply fills them here.
        if (!m_needInit) {
            const int shown = Northbound::dateNumber(m_calendar->currentDate);
            for (const HSHKCapitalFlowKline &day : m_flowKlines) {
                if (day.iDate == shown)
                    m_bxCapitalPage->setCapitalValue(day);
            }
            m_bxCapitalPage->setHisCapitalKlineValue(m_flowKlines);
        }
        packageDate();
    } else if (result == QLatin1String("getSHZHCapitalFlowTrend")
        || result == QLatin1String("getSHZHCapitalFlowHis")) {
        const std::unique_ptr<SHZHCapitalFlowTrendRsp> reply(
            m_sourceManager->getSHZHCapitalFlowResult(winId, result));
        if (!reply)
            return;
        // A past day's flow is asked for when it is picked, so its reply is always the one shown.
        if (result == QLatin1String("getSHZHCapitalFlowTrend")
            && m_flowTrendDay != m_calendar->currentDate)
            return;
        m_bxCapitalPage->setCapitalFlowData(
            QList<SHZHCapitalFlowTrendInfo>(reply->vFlowTrend.begin(), reply->vFlowTrend.end()));
    } else if (result == QLatin1String("getTrend")) {
        const std::unique_ptr<TrendRsp> reply(m_quoteManager->getTrendsResult(winId, result));
        if (reply && m_liveTrendDay == m_calendar->currentDate)
            m_bxCapitalPage->setTrendData(reply->vTrendDesc);
    } else if (result == QLatin1String("getKLine")) {
        const std::unique_ptr<KLineRsp> reply(m_quoteManager->getKlinesResult(winId, result));
        if (!reply)
            return;
        m_bxCapitalPage->setServerMinute(getServerDateTime());
        m_bxCapitalPage->setKlineData(reply->vKLineDesc);
    } else if (result == QLatin1String("getGgtTopTen")) {
        const std::unique_ptr<GgtTopTenRsp> reply(
            m_sourceManager->getGgtTopTenResult(winId, result));
        if (reply)
            m_tenDealPage->setTopTenData(reply->mTopTen);
    } else if (result == QLatin1String("getRtMinEx")) {
        const std::unique_ptr<RtMinRsp> reply(
            m_sourceManager->getHistoryTrendResult(winId, result));
        if (reply && !reply->vRtMinDesc.isEmpty())
            m_bxCapitalPage->setTrendData(reply->vRtMinDesc.first().vTrendDesc);
    } else if (result == QLatin1String("getHSHKSort")) {
        const std::unique_ptr<HSHKSortRsp> reply(m_sourceManager->getHSHKSortResult(winId, result));
        // The pointer is good only during this call, because the reply is freed right after it.
        if (reply)
            m_tenDealPage->setStockRankedData(&reply->vSortDesc);
    } else if (result == QLatin1String("getGgtTradeDate")) {
        const std::unique_ptr<GgtTradeDateRsp> reply(
            m_sourceManager->getGgtTradeDateResult(winId, result));
        if (!reply) {
            // Not at once: a server that keeps failing would be asked in a loop.
            m_askTradeDates = true;
            return;
        }
        if (reply->vTradeDate.isEmpty())
            return;
        // The reply has come, so the next reload is set before the lists are filled.
        _createGgtDate();
        // The last trading day is taken as the newest, and its deals are shown first.
        m_sourceManager->getGgtTopTen(reply->vTradeDate.last(), windowId());
        m_tradeDateStrList.clear();
        for (int date : reply->vTradeDate)
            m_tradeDateStrList.append(Northbound::dateText(date));
        m_tenDealPage->setDateList(m_tradeDateStrList);
    }
}

// Gives each view about half the height. At 802 half is 400: the upper view covers 2 to 402 and
// the lower one 406 to 802. Button and calendar both end 10 pixels before a third of the width,
// the calendar below the button.
void LGTView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const double half = (height() - 2) / 2.0;
    m_bxCapitalPage->setGeometry(2, 2, w - 2, int(half));
    m_calendarButton->move(int(w / 3.0 - m_calendarButton->width() - 10), 7);
    m_calendar->move(int(w / 3.0 - m_calendar->width() - 10), m_calendarButton->height() + 10);
    m_tenDealPage->setGeometry(2, int(half + 6), w - 2, int(half - 4));
}

void LGTView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A second hide must not run the lines below: the date timer is stopped by then, and
    // m_dateTimerWasActive would wrongly become false.
    if (m_paused)
        return;
    // A hidden page asks for nothing.
    m_paused = true;
    m_dateTimerWasActive = m_dateTimer->isActive();
    m_requestTimer->stop();
    m_dateTimer->stop();
    if (m_reloadTimer)
        m_reloadTimer->stop();
}

// Undoes hideEvent and asks at once for fresh data. The first show has nothing to resume and
// returns early.
void LGTView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_paused)
        return;
    m_paused = false;
    m_requestTimer->start(m_requestInterval);
    if (m_dateTimerWasActive)
        m_dateTimer->start();
    // With a connection down, its coming asks.
    if (connected())
        requestTimerOut();
    if (m_reloadDue == 0 || !m_reloadTimer)
        return;
    // If 18:02 passed while the page was hidden, the trading days are reloaded now; otherwise the
    // timer gets the rest, so 100 seconds left become 100000 milliseconds.
    const qint64 remaining = m_reloadDue - MarketClock::seconds();
    if (remaining <= 0)
        reloadGgtDateOut();
    else
        m_reloadTimer->start(int(remaining * 1000));
}

} // namespace Viroz

#include "moc_lgtview.cpp"
