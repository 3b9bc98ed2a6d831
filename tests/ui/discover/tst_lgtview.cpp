// The connect-flow page: its date states on a fixed China clock, the requests of its timers in
// their order, the 18:02 reload, the reply dispatcher, the calendar, the pause while hidden and
// while a connection is down, and its layout. Replies are handed to the hubs as their
// connections would, and the connections' coming and going told by their signals: the hubs
// themselves stay unconnected.

#include "common/testcase.h"
#include "discovertesting.h"
#include "domain/capitalflow.h"
#include "domain/ggttopten.h"
#include "domain/hshkholding.h"
#include "domain/kline.h"
#include "domain/trend.h"
#include "ui/discover/bxcapitalpage.h"
#include "ui/discover/bxpreview.h"
#include "ui/discover/bxtrendview.h"
#include "ui/discover/lgtview.h"
#include "ui/discover/northbound.h"
#include "ui/discover/tendealpage.h"
#include "widgets/calendarwidget.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace Viroz;
using namespace Viroz::DiscoverTesting;

namespace {

const QDate kToday(2020, 8, 13); // a Thursday
const QDate kYesterday(2020, 8, 12);

// count trading days (weekdays) ending with last, oldest first.
QList<int> tradingDays(const QDate &last, int count)
{
    QList<int> days;
    for (QDate date = last; days.size() < count; date = date.addDays(-1)) {
        if (date.dayOfWeek() <= 5)
            days.prepend(Northbound::dateNumber(date));
    }
    return days;
}

HSHKCapitalFlowKlineRsp flows(const QDate &last, int type = 4, int count = 90)
{
    HSHKCapitalFlowKlineRsp reply;
    reply.iType = type;
    int i = 0;
    for (int date : tradingDays(last, count)) {
        HSHKCapitalFlowKline day;
        day.iDate = date;
        day.fSHNetInflow = float(++i % 9) - 4;
        day.fSZNetInflow = 2;
        reply.vCapitalFlowKline.append(day);
    }
    return reply;
}

// Minutes of an index between two prices, and connect flows up to a size, as the charts get them.
QList<TrendDesc> minutes(float low, float high)
{
    QList<TrendDesc> points;
    for (float price : { low, high, low }) {
        TrendDesc point;
        point.iMinute = 930 + points.size();
        point.fNow = price;
        points.append(point);
    }
    return points;
}

SHZHCapitalFlowTrendRsp minuteFlows(float size)
{
    SHZHCapitalFlowTrendRsp reply;
    for (float f : { size / 2, size }) {
        SHZHCapitalFlowTrendInfo info;
        info.fSHNetInflow = f;
        info.fSZNetInflow = f / 2;
        reply.vFlowTrend.push_back(info);
    }
    return reply;
}

GgtTradeDateRsp tradeDates(const QList<int> &dates)
{
    GgtTradeDateRsp reply;
    reply.vTradeDate = dates;
    return reply;
}

// The source and the quote connection come up, or go down, as their hubs tell the pages.
void connectionsUp()
{
    emit SourceManager::instance()->sourceConnected();
    emit QuoteManager::instance()->quoteConnected();
}

void connectionsDown()
{
    emit SourceManager::instance()->sourceDisconnected();
    emit QuoteManager::instance()->quoteDisconnected();
}

} // namespace

class tst_LGTView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction();
    void dateStates();
    void dateTimer_data();
    void dateTimer();
    void ticks_data();
    void ticks();
    void pastDayTicks();
    void calendarPick();
    void liveRepliesLeaveAPastDayAlone();
    void reload_data();
    void reload();
    void tradeDateReplies();
    void dispatcher();
    void hiddenPageIsSilent();
    void connectionDownAsksNothingThenOnce_data();
    void connectionDownAsksNothingThenOnce();
    void layout();

private:
    // A page at the clock's moment with its connections up, its first requests cleared.
    void makePage(const QTime &time);
    // Hands the page a flow reply ending with last.
    void answerFlows(const QDate &last);
    // The page settled on today with the ranking open; the log cleared.
    void settleWithRanking(const QTime &time);

    QTemporaryDir m_home;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<WireLog> m_log;
    std::unique_ptr<LGTView> m_page;
};

void tst_LGTView::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    useSkin(1);
}

void tst_LGTView::init()
{
    if (!startStep())
        return;

    m_clock = std::make_unique<Clock>();
    m_log = std::make_unique<WireLog>();
}

void tst_LGTView::cleanup()
{
    const auto step = endStep();

    if (m_page) {
        SourceManager::instance()->releaseWindow(m_page->windowId());
        QuoteManager::instance()->releaseWindow(m_page->windowId());
    }
    m_page.reset();
    m_log.reset();
    m_clock.reset();
}

void tst_LGTView::makePage(const QTime &time)
{
    m_clock->set(kToday, time);
    m_page = std::make_unique<LGTView>();
    m_page->resize(1200, 800);
    // The tests run the timers' slots themselves.
    m_page->requestTimer()->stop();
    // Made while the hubs are unconnected, the page asks with its first tick once they are up.
    connectionsUp();
    m_page->requestTimerOut();
    m_log->clear();
}

void tst_LGTView::answerFlows(const QDate &last)
{
    QVERIFY(m_log->answer(QStringLiteral("getHSHKCapitalFlowKline"), flows(last)));
}

void tst_LGTView::settleWithRanking(const QTime &time)
{
    makePage(time);
    answerFlows(kToday);
    m_page->dateTimer()->stop();
    m_page->tenDealPage()->rankButton()->click();
    m_log->clear();
}

// Made while the connections are down (the hubs here are never connected), the page asks for
// nothing; shown, it asks once they are both up: the trading days and the flow days.
void tst_LGTView::construction()
{
    m_clock->set(kToday, QTime(10, 0));
    m_page = std::make_unique<LGTView>();
    m_page->resize(1200, 800);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QCOMPARE(m_log->functions(), QStringList());
    emit SourceManager::instance()->sourceConnected();
    QCOMPARE(m_log->functions(), QStringList());
    emit QuoteManager::instance()->quoteConnected();
    QCOMPARE(m_log->functions(), (QStringList { "getGgtTradeDate", "getHSHKCapitalFlowKline" }));
    const auto dates = m_log->sent.at(0).request<GgtTradeDateReq>();
    QCOMPARE(dates.iStart, 0);
    QCOMPARE(dates.iCount, 90);
    const auto flow = m_log->sent.at(1).request<HSHKCapitalFlowKlineReq>();
    QCOMPARE(flow.iType, 4);
    QCOMPARE(flow.iStart, 0);
    QCOMPARE(flow.iCount, 90);

    QCOMPARE(m_page->objectName(), QString::number(m_page->windowId()));
    QVERIFY(m_page->windowId() < 10000000000ull);
    QCOMPARE(m_page->calendarButton()->text(), QStringLiteral("2020-08-13"));
    QVERIFY(!m_page->_todayIsWorkDay());
    QVERIFY(m_page->needInit());
    QVERIFY(m_page->waitTodayFlow());
    QVERIFY(m_page->requestTimer()->isActive());
    QCOMPARE(m_page->requestTimer()->interval(), 8000);
    QVERIFY(m_page->dateTimer()->isActive());
    QVERIFY(m_page->calendar()->isHidden());
}

void tst_LGTView::dateStates()
{
    makePage(QTime(9, 10));
    // The first reply ends yesterday: the page starts on yesterday and keeps waiting.
    answerFlows(kYesterday);
    QVERIFY(!m_page->needInit());
    QVERIFY(m_page->waitTodayFlow());
    QVERIFY(m_page->dateTimer()->isActive());
    QCOMPARE(m_page->calendar()->currentDate, kYesterday);
    QCOMPARE(m_page->calendarButton()->text(), QStringLiteral("2020-08-12"));
    QCOMPARE(m_page->calendar()->minDate, QDate(2020, 5, 12));
    QCOMPARE(m_page->calendar()->maxDate, kToday);
    QVERIFY(!m_page->_todayIsWorkDay());
    QCOMPARE(m_log->functions(),
        (QStringList {
            "getHSHKCapitalFlowKline", "getRtMinEx", "getSHZHCapitalFlowTrend", "getKLine" }));
    const auto history = m_log->last(QStringLiteral("getRtMinEx")).request<RtMinReq>();
    QCOMPARE(history.sDtSecCode, QStringLiteral("0105000001"));
    QCOMPARE(history.sDate, QStringLiteral("20200812"));
    QCOMPARE(history.iDays, 1);
    QCOMPARE(m_log->last(QStringLiteral("getSHZHCapitalFlowTrend"))
                 .request<SHZHCapitalFlowTrendReq>()
                 .iDate,
        20200812);

    // Today's first flow arrives: the page starts again, on today, and stops polling.
    m_log->clear();
    answerFlows(kToday);
    QVERIFY(!m_page->waitTodayFlow());
    QVERIFY(!m_page->dateTimer()->isActive());
    QCOMPARE(m_page->calendar()->currentDate, kToday);
    QCOMPARE(m_page->calendarButton()->text(), QStringLiteral("2020-08-13"));
    QVERIFY(m_page->_todayIsWorkDay());
    QVERIFY(m_page->capitalPage()->todayIsWork());
    QCOMPARE(m_log->count(QStringLiteral("getRtMinEx")), 1);
    // The reply that moved the page on was read for the day shown until then; the reply that
    // the new start asked for brings today's.
    QCOMPARE(m_page->capitalPage()->preview()->capitalValue().iDate, 20200812);
    answerFlows(kToday);
    QCOMPARE(m_page->capitalPage()->preview()->capitalValue().iDate, 20200813);

    // After midnight the calendar reaches the new day before it has flow data.
    m_clock->set(kToday.addDays(1), QTime(0, 10));
    m_page->getServerDateTime();
    m_page->getDateTimerOut();
    answerFlows(kToday);
    QCOMPARE(m_page->calendar()->maxDate, kToday.addDays(1));

    // An empty reply changes nothing, and one of another kind is dropped.
    HSHKCapitalFlowKlineRsp empty;
    empty.iType = 4;
    m_page->getDateTimerOut();
    QVERIFY(m_log->answer(QStringLiteral("getHSHKCapitalFlowKline"), empty));
    QCOMPARE(m_page->dateStrList().size(), 90);
    m_page->getDateTimerOut();
    QVERIFY(m_log->answer(QStringLiteral("getHSHKCapitalFlowKline"), flows(kYesterday, 3, 10)));
    QCOMPARE(m_page->flowKlines().size(), 90);
    QCOMPARE(m_page->flowKlines().last().iDate, 20200813);
}

void tst_LGTView::dateTimer_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("asks");
    QTest::addRow("09:29") << QTime(9, 29) << true;
    QTest::addRow("09:30") << QTime(9, 30) << false;
}

void tst_LGTView::dateTimer()
{
    QFETCH(QTime, time);
    QFETCH(bool, asks);
    makePage(QTime(8, 50));
    answerFlows(kYesterday);
    m_log->clear();
    m_clock->set(kToday, time);
    m_page->getServerDateTime();
    m_page->getDateTimerOut();
    QCOMPARE(m_log->count(QStringLiteral("getHSHKCapitalFlowKline")), asks ? 1 : 0);
    QCOMPARE(m_page->dateTimer()->isActive(), asks);
    QVERIFY(m_page->waitTodayFlow());

    // At 08:59 the request timer starts the date timer again.
    m_page->dateTimer()->stop();
    m_clock->set(kToday, QTime(8, 59, 30));
    m_page->requestTimerOut();
    QVERIFY(m_page->dateTimer()->isActive());
}

void tst_LGTView::ticks_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QStringList>("sent");
    const QStringList all { "getHSHKSort", "getHSHKCapitalFlowKline", "getTrend",
        "getSHZHCapitalFlowTrend", "getKLine" };
    QTest::addRow("10:00") << QTime(10, 0) << all;
    QTest::addRow("11:31") << QTime(11, 31) << all;
    QTest::addRow("12:00") << QTime(12, 0) << QStringList();
    QTest::addRow("15:01") << QTime(15, 1) << all;
    QTest::addRow("15:02") << QTime(15, 2) << QStringList();
}

void tst_LGTView::ticks()
{
    QFETCH(QTime, time);
    QFETCH(QStringList, sent);
    settleWithRanking(QTime(10, 0));
    m_clock->set(kToday, time);
    m_page->requestTimerOut();
    QCOMPARE(m_log->functions(), sent);
    QCOMPARE(m_page->capitalPage()->preview()->serverMinute, time.hour() * 60 + time.minute());
    if (sent.isEmpty())
        return;
    const auto ranking = m_log->last(QStringLiteral("getHSHKSort")).request<HSHKSortReq>();
    QCOMPARE(ranking.eSortSet, 3);
    QCOMPARE(ranking.eSortField, 6);
    QCOMPARE(ranking.eSortDir, 0);
    QCOMPARE(ranking.vFieldId.size(), 23);
    QCOMPARE(m_log->last(QStringLiteral("getTrend")).request<TrendReq>().sDtSecCode,
        QStringLiteral("0105000001"));
    QCOMPARE(m_log->last(QStringLiteral("getSHZHCapitalFlowTrend"))
                 .request<SHZHCapitalFlowTrendReq>()
                 .iDate,
        0);
    const auto bars = m_log->last(QStringLiteral("getKLine")).request<KLineReq>();
    QCOMPARE(bars.sDtSecCode, QStringLiteral("0105000001"));
    QCOMPARE(bars.eKLineType, 4);
    QCOMPARE(bars.iCount, 60);
}

void tst_LGTView::pastDayTicks()
{
    settleWithRanking(QTime(10, 0));
    m_page->calendar()->currentDate = kYesterday;
    emit m_page->calendar()->clicked(kYesterday);
    QVERIFY(!m_page->_todayIsWorkDay());
    m_log->clear();
    m_page->requestTimerOut();
    QCOMPARE(m_log->functions(), (QStringList { "getHSHKSort", "getHSHKCapitalFlowKline" }));
    // Another index on a past day: its history minutes.
    m_log->clear();
    emit m_page->capitalPage()->updateTrendDesc(QStringLiteral("0005399001"));
    QCOMPARE(m_log->functions(), QStringList { "getRtMinEx" });
    QCOMPARE(m_log->sent.first().request<RtMinReq>().sDate, QStringLiteral("20200812"));
}

void tst_LGTView::calendarPick()
{
    makePage(QTime(10, 0));
    answerFlows(kToday);
    m_log->clear();
    m_page->calendarButton()->click();
    QVERIFY(m_page->calendar()->isVisible() || !m_page->isVisible());
    m_page->calendar()->currentDate = kYesterday;
    emit m_page->calendar()->clicked(kYesterday);
    QVERIFY(m_page->calendar()->isHidden());
    QCOMPARE(m_page->calendarButton()->text(), QStringLiteral("2020-08-12"));
    QCOMPARE(m_log->functions(), (QStringList { "getRtMinEx", "getSHZHCapitalFlowHis" }));
    const auto history = m_log->sent.at(0).request<RtMinReq>();
    QCOMPARE(history.sDate, QStringLiteral("20200812"));
    QCOMPARE(history.iDays, 1);
    QCOMPARE(m_log->sent.at(1).request<SHZHCapitalFlowHisReq>().iDate, 20200812);
    // The stored day shows at once.
    QCOMPARE(m_page->capitalPage()->preview()->capitalValue().iDate, 20200812);
    QVERIFY(!m_page->capitalPage()->todayIsWork());
}

// Live replies still on their way when a past day is picked are not drawn over that day.
void tst_LGTView::liveRepliesLeaveAPastDayAlone()
{
    settleWithRanking(QTime(10, 0));
    const BXTrendView *chart = m_page->capitalPage()->trendView();
    // Today shown: the live replies are drawn.
    m_page->requestTimerOut();
    TrendRsp live;
    live.vTrendDesc = minutes(3400, 3450);
    QVERIFY(m_log->answer(QStringLiteral("getTrend"), live));
    QVERIFY(m_log->answer(QStringLiteral("getSHZHCapitalFlowTrend"), minuteFlows(50)));
    QCOMPARE(chart->priceScale().hi, 3450.0f);
    const float liveFlow = chart->flowScale().hi;
    QVERIFY(liveFlow > 0);

    m_page->requestTimerOut();
    m_page->calendar()->currentDate = kYesterday;
    emit m_page->calendar()->clicked(kYesterday);
    RtMinRsp history;
    RtMinDesc day;
    day.vTrendDesc = minutes(3300, 3310);
    history.vRtMinDesc.append(day);
    QVERIFY(m_log->answer(QStringLiteral("getRtMinEx"), history));
    QVERIFY(m_log->answer(QStringLiteral("getSHZHCapitalFlowHis"), minuteFlows(10)));
    const Northbound::Scale price = chart->priceScale();
    const Northbound::Scale flow = chart->flowScale();
    QCOMPARE(price.hi, 3310.0f);
    QVERIFY(flow.hi > 0 && flow.hi < liveFlow);
    QVERIFY(m_log->answer(QStringLiteral("getTrend"), live));
    QVERIFY(m_log->answer(QStringLiteral("getSHZHCapitalFlowTrend"), minuteFlows(50)));
    QCOMPARE(chart->priceScale().lo, price.lo);
    QCOMPARE(chart->priceScale().hi, price.hi);
    QCOMPARE(chart->flowScale().hi, flow.hi);
}

void tst_LGTView::reload_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<qint64>("delay");
    QTest::addRow("18:02:00") << QTime(18, 2, 0) << qint64(86400);
    QTest::addRow("18:01:59") << QTime(18, 1, 59) << qint64(1);
    QTest::addRow("09:00") << QTime(9, 0) << qint64(9 * 3600 + 120);
}

void tst_LGTView::reload()
{
    QFETCH(QTime, time);
    QFETCH(qint64, delay);
    makePage(time);
    QVERIFY(m_log->answer(
        QStringLiteral("getGgtTradeDate"), tradeDates({ 20200811, 20200812, 20200813 })));
    QCOMPARE(m_page->reloadDelaySeconds(), delay);
    QVERIFY(m_page->reloadTimer());
    QVERIFY(m_page->reloadTimer()->isActive());
    QVERIFY(m_page->reloadTimer()->isSingleShot());
    QCOMPARE(qint64(m_page->reloadTimer()->interval()), delay * 1000);
    m_log->clear();
    // When it fires, the trading days are asked for again.
    m_page->reloadTimer()->start(0);
    QTRY_COMPARE_WITH_TIMEOUT(m_log->functions(), QStringList { "getGgtTradeDate" }, 60000);
}

void tst_LGTView::tradeDateReplies()
{
    makePage(QTime(10, 0));
    QVERIFY(m_log->answer(
        QStringLiteral("getGgtTradeDate"), tradeDates({ 20200810, 20200811, 20200812 })));
    QCOMPARE(
        m_page->tradeDateStrList(), (QStringList { "2020-08-10", "2020-08-11", "2020-08-12" }));
    QCOMPARE(m_page->tenDealPage()->dateButton()->text(), QStringLiteral("2020-08-12"));
    QCOMPARE(m_log->functions(), QStringList { "getGgtTopTen" });
    QCOMPARE(m_log->sent.first().request<GgtTopTenReq>().iDate, 20200812);

    // An empty list changes nothing.
    m_page->reloadGgtDateOut();
    m_log->clear();
    QVERIFY(m_log->answer(QStringLiteral("getGgtTradeDate"), tradeDates({})));
    QVERIFY(m_log->functions().isEmpty());
    QCOMPARE(m_page->tradeDateStrList().size(), 3);

    // A reply without its record is asked again at the next tick, once.
    m_log->clear();
    emit SourceManager::instance()->onSourceReceiveData(
        m_page->windowId(), QStringLiteral("getGgtTradeDate"));
    QVERIFY(m_log->functions().isEmpty());
    m_page->requestTimerOut();
    QCOMPARE(m_log->count(QStringLiteral("getGgtTradeDate")), 1);
    m_log->clear();
    m_page->requestTimerOut();
    QCOMPARE(m_log->count(QStringLiteral("getGgtTradeDate")), 0);

    // Picking a day of the top-ten calendar asks for its deals.
    m_log->clear();
    emit m_page->tenDealPage()->calendar()->clicked(QDate(2020, 8, 11));
    QCOMPARE(m_log->functions(), QStringList { "getGgtTopTen" });
    QCOMPARE(m_log->sent.first().request<GgtTopTenReq>().iDate, 20200811);
}

void tst_LGTView::dispatcher()
{
    makePage(QTime(10, 0));
    answerFlows(kToday);
    m_log->clear();
    // A reply for another window changes nothing, and the record stays with the hub.
    emit SourceManager::instance()->onSourceReceiveData(
        m_page->windowId() + 1, QStringLiteral("getGgtTradeDate"));
    m_page->requestTimerOut();
    QCOMPARE(m_log->count(QStringLiteral("getGgtTradeDate")), 0);

    // A history reply without days changes nothing; with one, its minutes reach the chart.
    m_page->onUpdateTrendDesc(QStringLiteral("0105000001"));
    QVERIFY(m_log->answer(QStringLiteral("getTrend"), TrendRsp()));
    QVERIFY(m_log->answer(QStringLiteral("getRtMinEx"), RtMinRsp()));

    // The bars' reply sets the strip's minute first.
    m_clock->set(kToday, QTime(10, 7));
    m_page->capitalPage()->onUpdateKlineDesc();
    KLineRsp bars;
    KLineDesc bar;
    bar.lDate = 20200813;
    bar.fClose = 3300;
    bars.vKLineDesc.append(bar);
    QVERIFY(m_log->answer(QStringLiteral("getKLine"), bars));
    QCOMPARE(m_page->capitalPage()->preview()->serverMinute, 607);
}

void tst_LGTView::hiddenPageIsSilent()
{
    makePage(QTime(18, 1, 59));
    m_page->requestTimer()->start();
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    answerFlows(kToday);
    QVERIFY(m_log->answer(QStringLiteral("getGgtTradeDate"), tradeDates({ 20200813 })));
    QVERIFY(m_page->reloadTimer()->isActive());

    // Hidden, no timer runs.
    m_page->hide();
    QVERIFY(!m_page->requestTimer()->isActive());
    QVERIFY(!m_page->dateTimer()->isActive());
    QVERIFY(!m_page->reloadTimer()->isActive());

    // Shown after the reload fell due: the tick (nothing to ask at 18:02) and the reload.
    m_clock->advance(5);
    m_log->clear();
    m_page->show();
    QVERIFY(m_page->requestTimer()->isActive());
    QCOMPARE(m_log->functions(), QStringList { "getGgtTradeDate" });

    // Shown in the next morning's trading: one tick's requests at once.
    m_page->hide();
    m_clock->set(QDate(2020, 8, 14), QTime(10, 0));
    m_log->clear();
    m_page->show();
    QCOMPARE(m_log->functions(), QStringList { "getHSHKCapitalFlowKline" });
    QVERIFY(m_page->requestTimer()->isActive());
}

void tst_LGTView::connectionDownAsksNothingThenOnce_data()
{
    QTest::addColumn<QTime>("time");
    // What befalls the page, in order: "show", "hide", "down" (both connections), "quoteDown",
    // "sourceUp", "quoteUp", "up" (both), "beats" (four beats of its timer, half a minute's),
    // "reload" (the 18:02 reload falls due). Nothing is asked before the last step.
    QTest::addColumn<QStringList>("steps");
    // What the last step asks for, each once.
    QTest::addColumn<QStringList>("asked");
    const QStringList tick { "getHSHKSort", "getHSHKCapitalFlowKline", "getTrend",
        "getSHZHCapitalFlowTrend", "getKLine" };
    const QTime ten(10, 0);
    QTest::newRow("shown throughout")
        << ten << QStringList { "show", "down", "beats", "up" } << tick;
    QTest::newRow("shown again while down")
        << ten << QStringList { "show", "hide", "down", "show", "beats", "up" } << tick;
    QTest::newRow("hidden as they come back")
        << ten << QStringList { "show", "down", "beats", "hide", "up", "show" } << tick;
    QTest::newRow("the source back first")
        << ten << QStringList { "show", "down", "beats", "sourceUp", "beats", "quoteUp" } << tick;
    QTest::newRow("the quote connection alone down")
        << ten << QStringList { "show", "quoteDown", "beats", "quoteUp" } << tick;
    QTest::newRow("the 18:02 reload due while down")
        << QTime(18, 1, 59) << QStringList { "show", "down", "reload", "beats", "up" }
        << QStringList { "getGgtTradeDate" };
}

// With a connection down, the page's beats ask for nothing: their requests would wait for it
// and go out together as it comes back. Once both are up again the page shown asks once, and
// its beats go on.
void tst_LGTView::connectionDownAsksNothingThenOnce()
{
    QFETCH(QTime, time);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, asked);
    settleWithRanking(time);
    QVERIFY(m_log->answer(QStringLiteral("getGgtTradeDate"), tradeDates({ 20200813 })));
    QVERIFY(m_page->reloadTimer());
    m_log->clear();

    for (int i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        if (step == QLatin1String("show")) {
            m_page->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        } else if (step == QLatin1String("hide")) {
            m_page->hide();
        } else if (step == QLatin1String("down")) {
            connectionsDown();
        } else if (step == QLatin1String("quoteDown")) {
            emit QuoteManager::instance()->quoteDisconnected();
        } else if (step == QLatin1String("sourceUp")) {
            emit SourceManager::instance()->sourceConnected();
        } else if (step == QLatin1String("quoteUp")) {
            emit QuoteManager::instance()->quoteConnected();
        } else if (step == QLatin1String("up")) {
            connectionsUp();
        } else if (step == QLatin1String("beats")) {
            QTimer *timer = m_page->requestTimer();
            QSignalSpy beaten(timer, &QTimer::timeout);
            timer->start(1);
            QTRY_VERIFY_WITH_TIMEOUT(beaten.count() >= 4, 60000);
            timer->stop();
        } else if (step == QLatin1String("reload")) {
            QSignalSpy due(m_page->reloadTimer(), &QTimer::timeout);
            m_page->reloadTimer()->start(0);
            QTRY_COMPARE_WITH_TIMEOUT(due.count(), 1, 60000);
        } else {
            QFAIL(qPrintable(step));
        }
        if (i + 1 < steps.size())
            QVERIFY2(m_log->sent.isEmpty(), qPrintable(step + ": " + m_log->functions().join(' ')));
    }
    QCOMPARE(m_log->functions(), asked);
    QVERIFY(m_page->requestTimer()->isActive());
    QCOMPARE(m_page->requestTimer()->interval(), 8000);
}

void tst_LGTView::layout()
{
    makePage(QTime(10, 0));
    m_page->show();
    QCOMPARE(m_page->capitalPage()->geometry(), QRect(2, 2, 1198, 399));
    QCOMPARE(m_page->tenDealPage()->geometry(), QRect(2, 405, 1198, 395));
    QCOMPARE(m_page->calendarButton()->pos(), QPoint(270, 7));
    QCOMPARE(m_page->calendarButton()->size(), QSize(120, 25));
    QCOMPARE(m_page->calendar()->pos(), QPoint(400 - 260 - 10, 35));
}

QTEST_MAIN(tst_LGTView)
#include "tst_lgtview.moc"
