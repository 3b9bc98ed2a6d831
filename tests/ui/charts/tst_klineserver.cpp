// The K-line panel against the local server at a fixed clock: bars load and page, 120-minute
// bars, back-adjusted bars agree with back-adjusted pushes, analysis-mode replies reach the
// candle pane and the signal panes, width series of year bars, two panels on one code stay
// apart; and pictures of day, 60-minute and week charts of two securities in both skins.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "core/stockutil.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/signalsupport.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/wire/localserver.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/utils.h"
#include "tars/basestream.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/klinebars.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klineview.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace Viroz;

namespace {

constexpr int kDate = 20200813;

std::unique_ptr<KlineView> makeView(
    const Fixtures::Security &security, QSize size = QSize(1200, 700))
{
    auto view = std::make_unique<KlineView>();
    view->setObjectName(QString::number(makeRandomViewId()));
    view->resize(size);
    view->show();
    RDQuoteSortDescModel row;
    row.dtSecCode = security.code;
    row.name = security.name;
    view->setKlineBaseData(row);
    view->setStockNameAndCode(security.name, security.code);
    return view;
}

// What the detail page hands the chart: the capital-flow pane scales by the float and hand size.
SecQuoteModel snapshotOf(const Fixtures::Security &security)
{
    SecQuoteModel snapshot;
    snapshot.preClose = float(security.basePrice);
    snapshot.circShares = float(security.floatShares / 10000);
    snapshot.lotSize = security.lotSize;
    return snapshot;
}

bool waitForBars(KlineView *view, int period, int timeout = 60000)
{
    QSignalSpy received(view, &KlineView::klineDataReceived);
    view->getData(view->secCode, 0, period);
    return received.wait(timeout) || received.count() > 0;
}

// The request record carried by LocalServer::requestHandled.
template<typename Request>
Request decodeRequest(const QByteArray &bytes)
{
    Request request;
    Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
    is.readField(0, request, true);
    return request;
}

bool ascending(const QVector<KlineDescModel> &bars)
{
    for (int i = 1; i < bars.size(); ++i) {
        if (bars.at(i).date < bars.at(i - 1).date
            || (bars.at(i).date == bars.at(i - 1).date
                && bars.at(i).lMinute <= bars.at(i - 1).lMinute))
            return false;
    }
    return true;
}

// The period a bar list is of, by the spacing of its bars: the step between a day's minute bars
// (120 minutes: the two half-days), else whether every bar starts another year, month, ISO week
// or day. -1 for fewer than three bars.
int periodOf(const QVector<KlineDescModel> &bars)
{
    if (bars.size() < 3)
        return -1;
    if (bars.last().lMinute < 24 * 60) {
        qint64 step = 24 * 60;
        for (int i = 1; i < bars.size(); ++i) {
            if (bars.at(i).date == bars.at(i - 1).date)
                step = std::min(step, bars.at(i).lMinute - bars.at(i - 1).lMinute);
        }
        const QMap<qint64, int> periods = { { 1, E_KLT_1_MIN }, { 5, E_KLT_5_MIN },
            { 15, E_KLT_15_MIN }, { 30, E_KLT_30_MIN }, { 60, E_KLT_60_MIN } };
        return step >= 120 ? int(E_KLT_120_MIN) : periods.value(step, -1);
    }
    bool years = true, months = true, weeks = true;
    for (int i = 1; i < bars.size(); ++i) {
        const QDate a = QDate::fromString(QString::number(bars.at(i - 1).date), "yyyyMMdd");
        const QDate b = QDate::fromString(QString::number(bars.at(i).date), "yyyyMMdd");
        years = years && a.year() != b.year();
        months = months && (a.year() != b.year() || a.month() != b.month());
        int yearA = 0, yearB = 0;
        const int weekA = a.weekNumber(&yearA), weekB = b.weekNumber(&yearB);
        weeks = weeks && (yearA != yearB || weekA != weekB);
    }
    return years ? E_KLT_YEAR : months ? E_KLT_MONTH : weeks ? E_KLT_WEEK : E_KLT_DAY;
}

// What the screen shows of a widget: its window's backing store, as painted so far.
QImage screenOf(QWidget *widget)
{
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

class tst_KlineServer : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void barsLoadAndPage();
    void hourPairsFromTheServer();
    void backAdjustedBarsAgreeWithPushes();
    void pushedBarsKeepTheQuotesFigures_data();
    void pushedBarsKeepTheQuotesFigures();
    void periodsSteppedThroughSettleOnTheLast();
    void eachModeSendsItsRequests_data();
    void eachModeSendsItsRequests();
    void modeRepliesReachTheirPanes();
    void widthSeriesOfYearBars();
    void twoPanelsOnOneCodeStayApart();
    void olvaroPanesFillTheStack();
    void kestrinPanesFillTheStack_data();
    void kestrinPanesFillTheStack();
    void signalsBeforeBarsStillMarkTheCandles();
    void connectHoldingsLineUpWithTheDayBars();
    void pictures();

private:
    LocalServer m_server;
    const Fixtures::Security *m_stock = nullptr;
    const Fixtures::Security *m_index = nullptr;
    const Fixtures::Security *m_plate = nullptr;
};

void tst_KlineServer::initTestCase()
{
    Fixtures::MarketClock clock;
    clock.date = kDate;
    clock.minutesElapsed = 150; // 13:30
    m_server.setFixedClock(clock);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    const quint16 quotePort = m_server.port(LocalServer::Connection::Quote);
    const quint16 sourcePort = m_server.port(LocalServer::Connection::Source);
    QuoteManager::instance()->setEndpointProvider(
        [quotePort] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), quotePort); });
    SourceManager::instance()->setEndpointProvider(
        [sourcePort] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), sourcePort); });
    QuoteManager::instance()->start();
    SourceManager::instance()->start();
    QTRY_VERIFY_WITH_TIMEOUT(QuoteManager::instance()->isConnected(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(SourceManager::instance()->isConnected(), 60000);
    CacheManager::instance()->setDeepStyle();
    for (const Fixtures::Security *s : Fixtures::market().stocks()) {
        if (s->market == 1 && s->type == 1) {
            m_stock = s;
            break;
        }
    }
    for (const Fixtures::Security &s : Fixtures::market().securities()) {
        if (s.type == 5) {
            m_index = &s;
            break;
        }
    }
    m_plate = Fixtures::market().plates().value(0);
    QVERIFY(m_stock && m_index && m_plate);
}

// The connections' threads stop before the application goes: one still delivering then crashes
// the test at exit.
void tst_KlineServer::cleanupTestCase()
{
    SourceManager::instance()->release();
    QuoteManager::instance()->release();
}

void tst_KlineServer::barsLoadAndPage()
{
    auto view = makeView(*m_stock);
    QVERIFY(waitForBars(view.get(), E_KLT_DAY));
    QCOMPARE(view->bars.size(), 500);
    QCOMPARE(view->bars.last().date, qint64(kDate));
    QVERIFY(ascending(view->bars));
    const qint64 oldest = view->bars.first().date;
    view->startIndex = 3;
    view->cursorIndex = 0;
    view->candleView->drawIndex = 3;
    QSignalSpy received(view.get(), &KlineView::klineDataReceived);
    QTest::keyClick(view.get(), Qt::Key_Left);
    QVERIFY(received.wait(60000));
    QCOMPARE(view->bars.size(), 1000);
    QVERIFY(ascending(view->bars));
    QCOMPARE(view->bars.at(500).date, oldest);
    // The same bars stay in view.
    QCOMPARE(view->startIndex, qint64(503));
}

void tst_KlineServer::hourPairsFromTheServer()
{
    auto view = makeView(*m_stock);
    QVERIFY(waitForBars(view.get(), E_KLT_120_MIN));
    QVERIFY(!view->bars.isEmpty());
    QVERIFY(ascending(view->bars));
    for (int i = 0; i + 1 < view->bars.size(); ++i) {
        const qint64 minute = view->bars.at(i).lMinute;
        QVERIFY2(minute == 690 || minute == 900, qPrintable(QString::number(minute)));
    }
    // At 13:30 the afternoon's first hour is in progress: it stays on its own, as the bar of
    // the half-day, which its pushes then join.
    QCOMPARE(view->bars.last().lMinute, qint64(900));
    QCOMPARE(view->bars.at(view->bars.size() - 2).lMinute, qint64(690));
    QCOMPARE(view->bars.last().date % 10000, qint64(kDate % 10000));
}

void tst_KlineServer::backAdjustedBarsAgreeWithPushes()
{
    auto forward = makeView(*m_stock);
    QVERIFY(waitForBars(forward.get(), E_KLT_DAY));
    auto backward = makeView(*m_stock);
    QSignalSpy received(backward.get(), &KlineView::klineDataReceived);
    backward->klineType = E_KLT_DAY;
    backward->fuquanCurrentSelect(2);
    QVERIFY(received.wait(60000));
    QTRY_COMPARE_WITH_TIMEOUT(backward->dividendCode, m_stock->code, 60000);
    const float raw = forward->bars.last().close;
    const float adjusted = backward->bars.last().close;
    const XRfactor &factor = backward->dividendInfo.stBackFactor;
    QVERIFY(factor.fScale != 1.0f || factor.fOffset != 0.0f);
    QVERIFY(std::fabs(adjusted - (raw * factor.fScale + factor.fOffset)) < 0.02f);
    // Bars before the latest event sit on the same backward scale: no jump at the ex-date.
    for (int i = 1; i < backward->bars.size(); ++i) {
        const float ratio = backward->bars.at(i).open / backward->bars.at(i - 1).close;
        QVERIFY2(
            ratio > 0.85f && ratio < 1.15f, qPrintable(QString::number(backward->bars.at(i).date)));
    }
    // A pushed price lands where the back-adjusted bars put it.
    SecQuote quote;
    quote.sDtSecCode = m_stock->code;
    quote.fNow = raw;
    quote.lCurVolumn = 10;
    quote.lVolumn = 123456789;
    quote.iLotSize = 100;
    quote.iTime = int(ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(13, 20)));
    backward->quotePushed(quote);
    quote.lVolumn += 10;
    backward->quotePushed(quote);
    QVERIFY(std::fabs(backward->bars.last().close - adjusted) < 0.02f);
}

void tst_KlineServer::pushedBarsKeepTheQuotesFigures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("period");
    // An index's and a plate's price is a level in points: price × volume is no amount for them.
    for (const auto &[kind, name] :
        { std::pair(5, "index"), std::pair(20, "plate"), std::pair(1, "stock") }) {
        QTest::addRow("%s, day", name) << kind << int(E_KLT_DAY);
        QTest::addRow("%s, 5 minutes", name) << kind << int(E_KLT_5_MIN);
    }
    QTest::newRow("index, week") << 5 << int(E_KLT_WEEK);
    QTest::newRow("stock, 120 minutes") << 1 << int(E_KLT_120_MIN);
}

// The chart's newest bar, after the quotes of 14 minutes are pushed onto the bars the server
// built before them, holds what the server's own bar and snapshot hold at the last push.
void tst_KlineServer::pushedBarsKeepTheQuotesFigures()
{
    QFETCH(int, kind);
    QFETCH(int, period);
    const Fixtures::Security &security = kind == 5 ? *m_index : kind == 20 ? *m_plate : *m_stock;
    const QDate day = QDate::fromString(QString::number(kDate), QStringLiteral("yyyyMMdd"));
    const auto clockAt = [&day](const QTime &time) {
        return LocalServer::clockAt(
            QDateTime::fromSecsSinceEpoch(ChinaTime::toSecsSinceEpoch(day, time)));
    };
    const auto barsAt = [&](const QTime &time) {
        KLineReq request;
        request.sDtSecCode = security.code;
        request.eKLineType = period == E_KLT_120_MIN ? E_KLT_60_MIN : period;
        request.iCount = 100;
        request.bForwardAdjust = false;
        const QVector<KlineDescModel> bars
            = KlineBars::fromWire(Fixtures::klineReply(request, clockAt(time)).vKLineDesc);
        return period == E_KLT_120_MIN ? KlineBars::mergeHourPairs(bars, true) : bars;
    };

    KlineView view;
    view.setObjectName(QString::number(makeRandomViewId()));
    view.resize(1000, 600);
    view.setStockNameAndCode(security.name, security.code);
    view.setSecCode(StockUtil::getSecCodeFromDtSecCode(security.code));
    view.setKlineType(period);
    view.setKLineDesc(barsAt(QTime(10, 0, 20)));
    QVERIFY(!view.bars.isEmpty());
    // Every 20 seconds, the last at the end of each minute, then nothing for three minutes of
    // the newest bar: a push after a pause catches up.
    QTime last;
    for (QTime time(10, 0, 39); time <= QTime(10, 10, 59); time = time.addSecs(20)) {
        view.quotePushed(Fixtures::realtimeQuote(security.code, clockAt(time)));
        last = time;
    }
    last = QTime(10, 13, 50);
    view.quotePushed(Fixtures::realtimeQuote(security.code, clockAt(last)));

    const SecQuote snapshot = Fixtures::realtimeQuote(security.code, clockAt(last));
    const QVector<KlineDescModel> server = barsAt(last);
    const KlineDescModel &pushed = view.bars.last();
    const KlineDescModel &built = server.last();
    QCOMPARE(pushed.date, built.date);
    QCOMPARE(pushed.lMinute, built.lMinute);
    QCOMPARE(pushed.close, built.close);
    QCOMPARE(pushed.volume, built.volume);
    // The amounts pass through the quote's single-precision figure.
    const double slack = 2 * std::fabs(double(snapshot.fAmount)) * 1.2e-7 + 2;
    QVERIFY2(std::fabs(double(pushed.amount - built.amount)) <= slack,
        qPrintable(QStringLiteral("%1 against %2").arg(pushed.amount).arg(built.amount)));
    // The day's bars add up to the snapshot's figures: the day bar is them.
    const qint64 unit = kind == 1 ? security.lotSize : 1;
    qint64 dayVolume = 0;
    qint64 dayAmount = 0;
    for (const KlineDescModel &bar : qAsConst(view.bars)) {
        if (bar.date == kDate || (period == E_KLT_WEEK && &bar == &pushed)) {
            dayVolume += bar.volume;
            dayAmount += bar.amount;
        }
    }
    if (period == E_KLT_WEEK) {
        const KlineDescModel &before = server.last();
        dayVolume -= before.volume - before.value11;
        dayAmount -= before.amount - before.value12;
    }
    QCOMPARE(dayVolume, snapshot.lVolumn * unit);
    QVERIFY2(std::fabs(double(dayAmount) - double(snapshot.fAmount)) <= slack,
        qPrintable(QStringLiteral("%1 against %2").arg(dayAmount).arg(double(snapshot.fAmount))));
}

// The period tabs stepped through quickly on an index, whose bars take the server a while: each
// tab shows its own period's legend over nothing until its bars come, never another period's
// bars; the server is asked for the first period and then for the one settled on only.
void tst_KlineServer::periodsSteppedThroughSettleOnTheLast()
{
    auto view = makeView(*m_index);
    view->setInducatorType(0x1);
    QVERIFY(waitForBars(view.get(), E_KLT_5_MIN));
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));

    QList<int> asked;
    connect(&m_server, &LocalServer::requestHandled, this,
        [&](LocalServer::Connection, const QString &, const QString &function,
            const QByteArray &request) {
            if (function != QLatin1String("getKLine"))
                return;
            // The 120-minute tab is asked as 60-minute bars, twice the count.
            const KLineReq req = decodeRequest<KLineReq>(request);
            const bool twoHours = req.eKLineType == E_KLT_60_MIN
                && req.iCount == 2 * view->wantedCount && view->drawCount <= 500;
            asked << (twoHours ? int(E_KLT_120_MIN) : int(req.eKLineType));
        });
    // Whenever the chart holds bars, they are of the period it names; once it has painted, the
    // screen shows what it would paint now.
    QStringList wrong;
    const auto check = [&](const char *when, bool painted) {
        const int held = periodOf(view->bars);
        if (held != -1 && held != view->candleView->klineType)
            wrong << QStringLiteral("%1: bars of period %2 under period %3")
                         .arg(QLatin1String(when))
                         .arg(held)
                         .arg(view->candleView->klineType);
        if (!painted)
            return;
        // The paints asked for so far, and nothing else: no reply comes in between.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        if (screenOf(view.get()) != view->grab().toImage().convertToFormat(QImage::Format_RGB32))
            wrong << QStringLiteral("%1: the screen shows what the chart no longer holds")
                         .arg(QLatin1String(when));
    };
    QSignalSpy received(view.get(), &KlineView::klineDataReceived);
    connect(view.get(), &KlineView::klineDataReceived, this, [&] { check("a reply", false); });
    // Five keys, 80 ms apart.
    const QList<int> tabs = { E_KLT_15_MIN, E_KLT_30_MIN, E_KLT_60_MIN, E_KLT_120_MIN, E_KLT_WEEK };
    for (int period : tabs) {
        QElapsedTimer pressed;
        pressed.start();
        view->getData(m_index->code, 0, period);
        check("after a key", true);
        QTest::qWait(std::max<int>(0, 80 - int(pressed.elapsed())));
    }
    const QString folder = QCoreApplication::applicationDirPath();
    QVERIFY(screenOf(view.get()).save(folder + QStringLiteral("/kline_index_week_asked.png")));
    QVERIFY(QTest::qWaitFor(
        [&] { return periodOf(view->bars) == E_KLT_WEEK && !received.isEmpty(); }, 60000));
    disconnect(&m_server, &LocalServer::requestHandled, this, nullptr);
    check("settled", true);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QCOMPARE(view->candleView->klineType, int(E_KLT_WEEK));
    // One request at a time: how many of the periods passed are asked depends on how soon the
    // server answers (each at most once, in the order passed); the last one is always asked.
    int passed = -1;
    bool inOrder = true;
    for (int period : qAsConst(asked)) {
        const int at = tabs.indexOf(period);
        inOrder = inOrder && at > passed;
        passed = at;
    }
    QVERIFY2(inOrder && !asked.isEmpty() && asked.last() == E_KLT_WEEK,
        qPrintable(QStringLiteral("asked for %1").arg([&] {
            QStringList l;
            for (int p : asked)
                l << QString::number(p);
            return l.join(' ');
        }())));
    QVERIFY(screenOf(view.get()).save(folder + QStringLiteral("/kline_index_week_settled.png")));
}

void tst_KlineServer::eachModeSendsItsRequests_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("adjustment");
    QTest::addColumn<QStringList>("functions");
    QTest::addColumn<QList<int>>("signalKinds");
    // Kestrin also asks for the day series' signal days, where a double click opens the signal
    // page.
    QTest::newRow("Kestrin") << 1 << 1
                             << QStringList { "getBullBearTrendSecSignal", "getDuoKongBSPoint",
                                    "getDuoKongSecSignal", "getDuoKongSecSignal",
                                    "getQuoteAdaptCapitalDDZ" }
                             << QList<int> { 0, 3 };
    QTest::newRow("Kestrin unadjusted")
        << 1 << 0
        << QStringList { "getBullBearTrendSecSignal", "getDuoKongBSPoint", "getDuoKongSecSignal",
               "getDuoKongSecSignal", "getQuoteAdaptCapitalDDZ" }
        << QList<int> { 0, 3 };
    QTest::newRow("Olvaro") << 2 << 1
                            << QStringList { "getBullBearSimpleSignal", "getBullBearTrendSecSignal",
                                   "getBullBearTrendSecSignal", "getBullBearTrendSecSignal",
                                   "getQuoteAdaptCapitalDDZ" }
                            << QList<int> {};
    QTest::newRow("Tavisk") << 3 << 1
                            << QStringList { "getDuoKongBSPoint", "getDuoKongSecSignal",
                                   "getWidthIndicator", "getWidthIndicator", "getWidthIndicator",
                                   "getWidthIndicator" }
                            << QList<int> { 1 };
}

void tst_KlineServer::eachModeSendsItsRequests()
{
    QFETCH(int, mode);
    QFETCH(int, adjustment);
    QFETCH(QStringList, functions);
    QFETCH(QList<int>, signalKinds);
    auto view = makeView(*m_stock);
    QVERIFY(waitForBars(view.get(), E_KLT_DAY));
    view->fuquanType = adjustment;
    // The mode buttons choose the mode in force before its data is asked for.
    view->indicatorModel = mode;
    QStringList seen;
    QList<int> kinds;
    QList<int> adjustments;
    const QStringList watched
        = { "getDuoKongBSPoint", "getDuoKongSecSignal", "getQuoteAdaptCapitalDDZ",
              "getBullBearSimpleSignal", "getBullBearTrendSecSignal", "getWidthIndicator" };
    QElapsedTimer sinceLastRequest;
    sinceLastRequest.start();
    connect(&m_server, &LocalServer::requestHandled, this,
        [&](LocalServer::Connection, const QString &, const QString &function,
            const QByteArray &request) {
            sinceLastRequest.start();
            if (!watched.contains(function))
                return;
            seen << function;
            if (function == QLatin1String("getDuoKongSecSignal")) {
                const DuoKongSigReq req = decodeRequest<DuoKongSigReq>(request);
                kinds << req.eSigKind;
                if (req.eSigKind != 3)
                    adjustments << req.eAdjust;
                else
                    QCOMPARE(req.eAdjust, 1); // the control series always forward
                QCOMPARE(req.iCount, 500);
            }
        });
    if (mode == 1)
        view->getMasterLine(true);
    else if (mode == 2)
        view->getMasterZZLineTrendSig(true);
    else
        view->getWidthLine(true);
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), functions.size(), 60000);
    // No further request may follow, not even one a reply asks for: the wire must fall quiet.
    QVERIFY(QTest::qWaitFor([&] { return sinceLastRequest.elapsed() >= 400; }, 60000));
    disconnect(&m_server, &LocalServer::requestHandled, this, nullptr);
    seen.sort();
    QCOMPARE(seen, functions);
    std::sort(kinds.begin(), kinds.end());
    QCOMPARE(kinds, signalKinds);
    for (int a : adjustments)
        QCOMPARE(a, adjustment == 0 ? 3 : adjustment);
}

void tst_KlineServer::modeRepliesReachTheirPanes()
{
    auto view = makeView(*m_stock);
    QVERIFY(waitForBars(view.get(), E_KLT_DAY));
    view->getMasterLine(true);
    QTRY_VERIFY_WITH_TIMEOUT(!view->trendSignals1.isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!view->duoKongBsPoints.isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!view->candleView->trendParams.isEmpty(), 60000);
    QCOMPARE(view->trendSignals1.size(), view->bars.size());
    bool banker = false, activity = false;
    for (KlineIndicatorView *pane : view->bottomView->panes) {
        if (pane->inducatorType == 0x2000)
            banker = !pane->signalList.isEmpty() && !pane->signal2List.isEmpty();
        if (pane->inducatorType == 0x4000)
            activity = !pane->signalList.isEmpty();
    }
    QVERIFY(banker);
    QVERIFY(activity);
    // The trend segment's prices lie among the bars' prices: the candles keep their height.
    KlineCandleView *candle = view->candleView;
    float high = 0, low = 1e9f;
    for (qint64 j = candle->firstVisible(); j < view->bars.size(); ++j) {
        high = std::max(high, view->bars.at(int(j)).high);
        low = std::min(low, view->bars.at(int(j)).low);
    }
    QVERIFY(candle->topPrice - candle->bottomPrice < 2.0f * (high - low));
}

void tst_KlineServer::widthSeriesOfYearBars()
{
    const ulong id = makeRandomViewId();
    QSignalSpy replies(SourceManager::instance(), &SourceManager::onSourceReceiveData);
    SourceManager::instance()->getWidthIndicatorCalc(m_index->code, E_KLT_YEAR, 3, 0, 500, id);
    QTRY_VERIFY_WITH_TIMEOUT(
        !replies.isEmpty() && replies.last().first().toULongLong() == id, 60000);
    std::unique_ptr<WidthIndicatorCalcRsp> reply(
        SourceManager::instance()->getWidthIndicatorCalcResult(
            id, QStringLiteral("getWidthIndicator")));
    QVERIFY(reply);
    QVERIFY(reply->vValue.size() > 1);
    for (const WidthIndicatorVlaue &value : reply->vValue)
        QVERIFY(value.fValue >= 0 && value.fValue <= 100);
    QVERIFY(reply->vValue.first().lDate / 10000 == kDate / 10000); // newest first
}

void tst_KlineServer::twoPanelsOnOneCodeStayApart()
{
    auto days = makeView(*m_stock);
    auto weeks = makeView(*m_stock);
    QSignalSpy dayReplies(days.get(), &KlineView::klineDataReceived);
    QSignalSpy weekReplies(weeks.get(), &KlineView::klineDataReceived);
    days->getData(m_stock->code, 0, E_KLT_DAY);
    weeks->getData(m_stock->code, 0, E_KLT_WEEK);
    QTRY_VERIFY_WITH_TIMEOUT(dayReplies.count() == 1 && weekReplies.count() == 1, 60000);
    // Neither panel may take the other's reply as a second one. A third panel's reply comes on
    // the same connection after both, so a stray one would have landed by the time it has.
    auto sentinel = makeView(*m_stock);
    QSignalSpy sentinelReplies(sentinel.get(), &KlineView::klineDataReceived);
    sentinel->getData(m_stock->code, 0, E_KLT_MONTH);
    QTRY_COMPARE_WITH_TIMEOUT(sentinelReplies.count(), 1, 60000);
    QCOMPARE(dayReplies.count(), 1);
    QCOMPARE(weekReplies.count(), 1);
    const QDate a
        = QDate::fromString(QString::number(days->bars.at(days->bars.size() - 2).date), "yyyyMMdd");
    const QDate b = QDate::fromString(QString::number(days->bars.last().date), "yyyyMMdd");
    QVERIFY(a.daysTo(b) <= 3);
    const QDate c = QDate::fromString(
        QString::number(weeks->bars.at(weeks->bars.size() - 2).date), "yyyyMMdd");
    const QDate d = QDate::fromString(QString::number(weeks->bars.last().date), "yyyyMMdd");
    QVERIFY(c.daysTo(d) >= 3);
    QVERIFY(c.weekNumber() != d.weekNumber());
}

void tst_KlineServer::olvaroPanesFillTheStack()
{
    // The detail page's order: the snapshot and the bars in the plain mode, then Olvaro with its
    // three panes.
    auto view = makeView(*m_stock);
    view->setQuote(snapshotOf(*m_stock));
    view->getData(m_stock->code, 0, E_KLT_DAY);
    view->getMasterZZLineTrendSig(true);
    const QList<KlineIndicatorView *> panes = view->bottomView->panes;
    QCOMPARE(panes.size(), 3);
    const int stackHeight = view->bottomView->height();
    QVERIFY(stackHeight > 0);
    const QRect last = panes.last()->geometry();
    QVERIFY(stackHeight - (last.y() + last.height()) < panes.size());
    KlineIndicatorView *flow = panes.last();
    QCOMPARE(flow->inducatorType, quint32(0x40000));
    // The capital-flow pane gets its series and draws more than the cross-hair line.
    const auto paintedOutsideCrossHair = [flow]() {
        const QImage image = flow->grab().toImage();
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        const int lineX = flow->vLine->x();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (std::abs(x - lineX) > 2 && image.pixel(x, y) != background)
                    ++painted;
            }
        }
        return painted;
    };
    QTRY_VERIFY_WITH_TIMEOUT(paintedOutsideCrossHair() > 200, 60000);
}

void tst_KlineServer::kestrinPanesFillTheStack_data()
{
    QTest::addColumn<bool>("hostSetsMode");
    // The detail page names the mode before running its routine; a price-adjustment change runs
    // the routine again on its own, also after the page has gone back to the plain mode.
    QTest::newRow("after setButtonStatus") << true;
    QTest::newRow("routine alone") << false;
}

void tst_KlineServer::kestrinPanesFillTheStack()
{
    QFETCH(bool, hostSetsMode);
    auto view = makeView(*m_stock);
    view->setQuote(snapshotOf(*m_stock));
    if (hostSetsMode)
        view->setButtonStatus(IndicatorKestrin);
    view->getData(m_stock->code, 0, E_KLT_DAY);
    view->getMasterLine(true);
    view->setMasterButtonSelect(0);
    const QList<KlineIndicatorView *> panes = view->bottomView->panes;
    QCOMPARE((QList<quint32> { panes.value(0)->inducatorType, panes.value(1)->inducatorType,
                 panes.value(2)->inducatorType }),
        (QList<quint32> { 0x2000, 0x4000, 0x40000 }));
    QCOMPARE(panes.size(), 3);
    // The stack takes a share of the panel and its panes fill it.
    const int stackHeight = view->bottomView->height();
    QVERIFY2(stackHeight > view->height() / 4, qPrintable(QString::number(stackHeight)));
    for (KlineIndicatorView *pane : panes)
        QVERIFY(pane->isVisible() && pane->height() > 50);
    const QRect last = panes.last()->geometry();
    QVERIFY(stackHeight - (last.y() + last.height()) < panes.size());
    // Toggles and the layout follow the mask of the mode whose panes are shown.
    QCOMPARE(view->getCurrentInducatorMode(), int(IndicatorKestrin));
    // Each pane gets its series: the banker lift its three, the activity its one, the capital
    // flow the whole-day series of the day bars.
    KlineIndicatorView *banker = panes.at(0);
    KlineIndicatorView *activity = panes.at(1);
    KlineIndicatorView *flow = panes.at(2);
    QTRY_VERIFY_WITH_TIMEOUT(!banker->signalList.isEmpty() && !banker->signal2List.isEmpty()
            && !banker->signal3List.isEmpty(),
        60000);
    QTRY_VERIFY_WITH_TIMEOUT(!activity->signalList.isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!flow->capitalAllDDZ.isEmpty() || !flow->capitalDDZ.isEmpty(), 60000);
    QCOMPARE(activity->signalList.size(), view->bars.size());
    QCOMPARE(banker->signalList.size(), view->bars.size());
    // Each pane fills its plot with coloured bars or areas, not just grid, labels and cross-hair:
    // count strongly coloured pixels below the legend row and left of the scale labels. An empty
    // pane has next to none; the banker-lift pane's grey bars of uncontrolled days do not count.
    QCoreApplication::processEvents();
    for (KlineIndicatorView *pane : panes) {
        const QImage image = pane->grab().toImage();
        int coloured = 0;
        for (int y = 24; y < image.height(); ++y) {
            for (int x = 10; x < image.width() - 70; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.hsvSaturation() > 150 && c.value() > 100)
                    ++coloured;
            }
        }
        const int plotArea = (image.height() - 24) * (image.width() - 80);
        QVERIFY2(coloured > plotArea / 50,
            qPrintable(QStringLiteral("pane 0x%1: %2 of %3 pixels coloured")
                           .arg(pane->inducatorType, 0, 16)
                           .arg(coloured)
                           .arg(plotArea)));
    }
}

// The signal and bar replies come over two connections in either order: signals that arrive
// first are marked once the bars are in.
void tst_KlineServer::signalsBeforeBarsStillMarkTheCandles()
{
    auto view = makeView(*m_stock);
    view->getSimpleMasterZZLine(0x10000);
    QTRY_VERIFY_WITH_TIMEOUT(!view->simpleSignals.isEmpty(), 60000);
    QVERIFY(view->candleView->simpleSignals.isEmpty());
    QVERIFY(waitForBars(view.get(), E_KLT_DAY));
    QCOMPARE(view->candleView->simpleSignals.size(), view->simpleSignals.size());
    QVERIFY(view->candleView->signalMarks.size() > 1);
}

// The connect-holdings pane lines the server's days up with the day bars by their date: each
// bar gets its own day's holding, and only the clock's day, published the next morning, is 0.
void tst_KlineServer::connectHoldingsLineUpWithTheDayBars()
{
    const Fixtures::Security *connect = nullptr;
    for (const Fixtures::Security *s : Fixtures::market().stocks()) {
        if (Fixtures::SignalSupport::isConnectStock(*s)) {
            connect = s;
            break;
        }
    }
    QVERIFY(connect);
    auto view = makeView(*connect);
    view->addDefaultInducatorView(0x1000000);
    QVERIFY(waitForBars(view.get(), E_KLT_DAY));
    KlineIndicatorView *pane = nullptr;
    for (KlineIndicatorView *candidate : view->bottomView->panes) {
        if (candidate->inducatorType == 0x1000000)
            pane = candidate;
    }
    QVERIFY(pane);
    QTRY_VERIFY_WITH_TIMEOUT(!pane->holdings.isEmpty(), 60000);
    QCOMPARE(pane->holdings.size(), view->bars.size());
    for (int i = 0; i < view->bars.size(); ++i) {
        const HSHKPositionKline &day = pane->holdings.at(i);
        QCOMPARE(qint64(day.iDate), view->bars.at(i).date);
        if (day.iDate < kDate)
            QVERIFY2(day.lHoldVolume > 0, qPrintable(QString::number(day.iDate)));
    }
    QCOMPARE(pane->holdings.last().lHoldVolume, 0);
}

void tst_KlineServer::pictures()
{
    struct Skin
    {
        const char *name;
        bool dark;
    };
    const Skin skins[] = { { "dark", true }, { "classic", false } };
    const std::pair<int, const char *> periods[]
        = { { E_KLT_DAY, "day" }, { E_KLT_60_MIN, "60min" }, { E_KLT_WEEK, "week" } };
    const std::pair<const Fixtures::Security *, const char *> securities[]
        = { { m_stock, "stock" }, { m_index, "index" } };
    const QString folder = QCoreApplication::applicationDirPath();
    for (const Skin &skin : skins) {
        if (skin.dark)
            CacheManager::instance()->setDeepStyle();
        else
            CacheManager::instance()->setClassicStyle();
        for (const auto &[security, securityName] : securities) {
            for (const auto &[period, periodName] : periods) {
                auto view = makeView(*security);
                view->setInducatorType(0x1);
                view->setInducatorType(0x2);
                view->setInducatorType(0x8);
                QVERIFY(waitForBars(view.get(), period));
                view->setGapType(E_GAP_2);
                // The cursor on a bar two thirds across, with its info box.
                QHoverEvent hover(QEvent::HoverMove, QPointF(420, 200), QPointF(419, 200));
                QCoreApplication::sendEvent(view.get(), &hover);
                QVERIFY(view->hoverPanel->isVisible());
                QCoreApplication::processEvents();
                const QString path = folder
                    + QStringLiteral("/kline_%1_%2_%3.png")
                          .arg(QLatin1String(securityName), QLatin1String(periodName),
                              QLatin1String(skin.name));
                QVERIFY(view->grab().save(path));
            }
        }
    }
    // The two analysis modes on the stock's day bars.
    CacheManager::instance()->setDeepStyle();
    // As the detail page does: the mode, the bars, the mode's routine, the mode button.
    auto kestrin = makeView(*m_stock);
    kestrin->setQuote(snapshotOf(*m_stock));
    kestrin->setButtonStatus(IndicatorKestrin);
    QVERIFY(waitForBars(kestrin.get(), E_KLT_DAY));
    kestrin->getMasterLine(true);
    kestrin->setMasterButtonSelect(0);
    QTRY_VERIFY_WITH_TIMEOUT(!kestrin->candleView->trendParams.isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!kestrin->duoKongBsPoints.isEmpty(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!kestrin->capitalFlowAll.isEmpty(), 60000);
    QHoverEvent hover(QEvent::HoverMove, QPointF(700, 200), QPointF(699, 200));
    QCoreApplication::sendEvent(kestrin.get(), &hover);
    QCoreApplication::processEvents();
    QVERIFY(kestrin->grab().save(folder + QStringLiteral("/kline_stock_day_kestrin.png")));
    // As the detail page does: the bars, then the mode; the bar reply asks for week and month bars.
    auto olvaro = makeView(*m_stock);
    olvaro->setQuote(snapshotOf(*m_stock));
    olvaro->getData(m_stock->code, 0, E_KLT_DAY);
    olvaro->getMasterZZLineTrendSig(true);
    olvaro->setMasterButtonSelect(1);
    // The week and month trend-line panes get their own bars.
    const auto periodPaneBars = [&olvaro](quint32 type) {
        for (KlineIndicatorView *pane : olvaro->bottomView->panes) {
            if (pane->inducatorType == type)
                return int(pane->bars().size());
        }
        return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(periodPaneBars(0x10000) > 0, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(periodPaneBars(0x20000) > 0, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!olvaro->candleView->signalMarks.isEmpty(), 60000);
    QCoreApplication::sendEvent(olvaro.get(), &hover);
    QCoreApplication::processEvents();
    QVERIFY(olvaro->grab().save(folder + QStringLiteral("/kline_stock_day_olvaro.png")));
}

QTEST_MAIN(tst_KlineServer)
#include "tst_klineserver.moc"
