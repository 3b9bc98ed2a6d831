// Pushed quotes on the intraday chart, timed in China time on a machine running in UTC: which
// pushes apply, what they do to the points, the ticks and the cursor, and what they repaint.

#include "boxtesting.h"
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/logmanager.h"
#include "core/stockutil.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/wire/localserver.h"
#include "model/trendadapter.h"
#include "trendtesting.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/trendbottomview.h"
#include "ui/charts/trendindicatorview.h"
#include "ui/charts/trendview.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

using namespace Viroz;
using namespace Viroz::TrendTesting;

namespace {

const QString kStock = QStringLiteral("0101600000");

// Today's minutes 570 … last, prices 10.00 upwards by 0.001, on a stock at 800 × 500 with the
// volume and MACD panes.
void loadUntil(TrendView &view, int lastMinute, int type = 1)
{
    view.resize(800, 500);
    view.addDefaultInducatorView(TrendVolume);
    view.setInducatorType(TrendMacd);
    SecCodeModel security;
    security.dtSecCode = kStock;
    security.market = 1;
    security.type = type;
    view.setSecCode(security);
    RDQuoteSortDescModel row;
    row.dtSecCode = kStock;
    row.preClose = 10.0f;
    row.high = 10.3f;
    row.low = 9.8f;
    view.setTrendBaseData(row);
    view.clearTrendData();
    view.setPreClose(10.0f);
    QList<TrendDescModel> points;
    if (lastMinute > 0) {
        for (int p = 0; p <= trendMinutePosition(lastMinute); ++p) {
            TrendDescModel point = minute(trendPositionMinute(p), 10.0f + p * 0.001f);
            point.totalVolume = 100 * (p + 1);
            point.totalAmount = 1000 * (p + 1);
            points.append(point);
        }
    }
    view.setTrendDesc(points);
    view.setNeedsLayout();
}

// The first push of a chart only becomes its last quote (its volume is compared with itself):
// a push of volume 1 at that time.
void seed(TrendView &view, int hh, int mm, int ss)
{
    view.quotePushed(push(kStock, hh, mm, ss, 10.0f, 1, 0));
}

} // namespace

class tst_TrendPush : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void minutes_data();
    void minutes();
    void ticksFromAnEmptyChart();
    void tickBeforeTheOpeningPoint();
    void minuteAfterTicksOnly();
    void firstMinuteDrawnOnItsFirstPush_data();
    void firstMinuteDrawnOnItsFirstPush();
    void openingReset();
    void openingResetOncePerDay();
    void reloadAskedOnce();
    void sameVolumeIgnoredFromTheMatch();
    void cursorFollowsTheNewestMinute();
    void minuteTakesWhatTheDayGained_data();
    void minuteTakesWhatTheDayGained();
    void pushedMinutesKeepTheQuotesFigures_data();
    void pushedMinutesKeepTheQuotesFigures();
    void otherCodesIgnored();
    void pushRepaintsTheNewestColumns();
    void partialRepaintMatchesTheWhole_data();
    void partialRepaintMatchesTheWhole();
};

void tst_TrendPush::initTestCase()
{
    // China time must not depend on the machine's zone.
    QCOMPARE(QString::fromLocal8Bit(qgetenv("TZ")), QStringLiteral("UTC"));
    CacheManager::instance()->setDeepStyle();
}

void tst_TrendPush::minutes_data()
{
    QTest::addColumn<int>("lastMinute");
    QTest::addColumn<QTime>("at");
    QTest::addColumn<int>("added"); // points added; -1: the push is ignored
    QTest::addColumn<int>("newLast"); // time of the last point afterwards

    QTest::addRow("same minute") << 606 << QTime(10, 5, 20) << 0 << 606;
    QTest::addRow("next minute") << 606 << QTime(10, 6, 2) << 1 << 607;
    // A missed minute is filled flat, then the new minute follows.
    QTest::addRow("gap") << 606 << QTime(10, 7, 30) << 2 << 608;
    QTest::addRow("11:30:00") << 690 << QTime(11, 30, 0) << -1 << 690;
    QTest::addRow("12:00") << 690 << QTime(12, 0, 0) << -1 << 690;
    QTest::addRow("12:58:59") << 690 << QTime(12, 58, 59) << -1 << 690;
    // 12:59 passes the time tests but belongs to no minute of the day.
    QTest::addRow("12:59:10") << 690 << QTime(12, 59, 10) << 0 << 690;
    QTest::addRow("13:00") << 690 << QTime(13, 0, 5) << 1 << 781;
    QTest::addRow("14:59:59") << 899 << QTime(14, 59, 59) << 1 << 900;
    QTest::addRow("15:00:00") << 899 << QTime(15, 0, 0) << -1 << 899;
    QTest::addRow("15:00:30") << 900 << QTime(15, 0, 30) << -1 << 900;
    QTest::addRow("15:03") << 900 << QTime(15, 3, 0) << -1 << 900;
}

void tst_TrendPush::minutes()
{
    QFETCH(int, lastMinute);
    QFETCH(QTime, at);
    QFETCH(int, added);
    QFETCH(int, newLast);

    TrendView view;
    loadUntil(view, lastMinute);
    TrendViewTesting t(&view);
    const int before = t.trendList().size();
    const TrendDescModel oldLast = t.trendList().last();
    view.quotePushed(push(kStock, 9, 40, 0, 10.5f, 5000)); // seeds the last quote
    const int seeded = t.trendList().size();
    QVERIFY(seeded >= before);
    const TrendDescModel seededLast = t.trendList().last();

    // The day has traded 7 lots for 7,000 more since the minute loaded last.
    const qint64 dayVolume = seededLast.totalVolume + 7;
    const qint64 dayAmount = seededLast.totalAmount + 7000;
    SecQuote quote = push(kStock, at.hour(), at.minute(), at.second(), 10.25f, dayVolume, 3);
    quote.fAmount = float(dayAmount);
    view.quotePushed(quote);

    const QList<TrendDescModel> &points = t.trendList();
    QCOMPARE(points.size(), seeded + std::max(0, added));
    QCOMPARE(points.last().time, newLast);
    if (added < 0) {
        QCOMPARE(t.lastQuote().lVolumn, qint64(5000));
        return;
    }
    QCOMPARE(t.lastQuote().lVolumn, dayVolume);
    if (added == 0 && newLast == lastMinute && at.minute() + 1 + at.hour() * 60 == lastMinute) {
        // Same minute: price replaced, what the day gained added, the day's totals the quote's.
        QCOMPARE(points.last().price, 10.25f);
        QCOMPARE(points.last().volume, seededLast.volume + 7);
        QCOMPARE(points.last().amount, seededLast.amount + 7000);
        QCOMPARE(points.last().totalVolume, dayVolume);
        QCOMPARE(points.last().totalAmount, dayAmount);
    }
    if (added >= 1) {
        QCOMPARE(points.last().price, 10.25f);
        QCOMPARE(points.last().volume, qint64(7));
        QCOMPARE(points.last().amount, 7000.0f);
        QCOMPARE(points.last().totalVolume, dayVolume);
        QCOMPARE(points.last().totalAmount, dayAmount);
    }
    if (added == 2) {
        const TrendDescModel &flat = points.at(points.size() - 2);
        QCOMPARE(flat.time, newLast - 1);
        QCOMPARE(flat.price, seededLast.price);
        QCOMPARE(flat.volume, qint64(0));
        QCOMPARE(flat.totalVolume, seededLast.totalVolume);
    }
    Q_UNUSED(oldLast);
}

void tst_TrendPush::ticksFromAnEmptyChart()
{
    TrendView view;
    loadUntil(view, 0);
    TrendViewTesting t(&view);
    SecQuote first = push(kStock, 9, 20, 30, 10.1f, 100);
    first.vBuyVolumn = { 800, 120 };
    view.quotePushed(first);
    QCOMPARE(t.trendTickCount(), 1);
    QCOMPARE(t.trendList().size(), 1);
    QCOMPARE(t.trendList().first().time, 92030);
    QCOMPARE(t.trendList().first().totalVolume, qint64(800));
    QCOMPARE(t.trendList().first().buyVolume, qint64(120));

    SecQuote second = push(kStock, 9, 21, 45, 10.2f, 100);
    second.vBuyVolumn = { 900, 0 };
    second.vSellVolumn = { 900, 40 };
    view.quotePushed(second);
    SecQuote third = push(kStock, 9, 22, 0, 10.15f, 100);
    view.quotePushed(third);
    // Ticks stay in time order, each timed at its push's clock.
    QCOMPARE(t.trendTickCount(), 3);
    QCOMPARE(t.trendList().at(0).time, 92030);
    QCOMPARE(t.trendList().at(1).time, 92145);
    QCOMPARE(t.trendList().at(1).sellVolume, qint64(40));
    QCOMPARE(t.trendList().at(1).buyVolume, qint64(0));
    QCOMPARE(t.trendList().at(2).time, 92200);
    QCOMPARE(t.trendList().at(2).totalVolume, qint64(100));

    // The 09:26 match with new volume folds into the last point: all the day has traded.
    view.quotePushed(push(kStock, 9, 26, 0, 10.3f, 1500, 50));
    QCOMPARE(t.trendList().size(), 3);
    QCOMPARE(t.trendList().last().price, 10.3f);
    QCOMPARE(t.trendList().last().volume, qint64(1500));
    QCOMPARE(t.trendList().last().totalVolume, qint64(1500));
}

void tst_TrendPush::tickBeforeTheOpeningPoint()
{
    TrendView view;
    loadUntil(view, 570);
    TrendViewTesting t(&view);
    view.quotePushed(push(kStock, 9, 20, 30, 10.1f, 100));
    QCOMPARE(t.trendList().size(), 2);
    QCOMPARE(t.trendTickCount(), 1);
    QCOMPARE(t.trendList().at(0).time, 92030);
    QCOMPARE(t.trendList().at(1).time, 570);
    view.quotePushed(push(kStock, 9, 21, 0, 10.1f, 200));
    QCOMPARE(t.trendList().at(1).time, 92100);
    QCOMPARE(t.trendList().at(2).time, 570);
}

void tst_TrendPush::minuteAfterTicksOnly()
{
    TrendView view;
    loadUntil(view, 0);
    TrendViewTesting t(&view);
    view.quotePushed(push(kStock, 9, 20, 30, 10.1f, 100));
    view.quotePushed(push(kStock, 9, 24, 30, 10.1f, 150));
    // A tick as the newest point no longer blocks the minutes: the first minute opens the day,
    // after the opening point.
    view.quotePushed(push(kStock, 9, 30, 10, 10.2f, 300));
    QCOMPARE(t.trendList().size(), 4);
    QCOMPARE(t.trendList().at(2).time, 570);
    QCOMPARE(t.trendList().last().time, 571);
    view.quotePushed(push(kStock, 9, 31, 10, 10.3f, 400));
    QCOMPARE(t.trendList().last().time, 572);
    QCOMPARE(t.trendTickCount(), 2);
}

void tst_TrendPush::firstMinuteDrawnOnItsFirstPush_data()
{
    QTest::addColumn<bool>("auction"); // the call auction's ticks and match were pushed
    QTest::addColumn<qint64>("openingVolume"); // what the opening point holds
    QTest::addRow("after the auction's match") << true << qint64(1500);
    // Nothing held before the session: the opening point holds no trade of its own.
    QTest::addRow("on an empty chart") << false << qint64(0);
}

// The session's first minute (09:30:xx, minute 571) is drawn on its first push, after the
// opening point, where a reply of the day's minutes puts it.
void tst_TrendPush::firstMinuteDrawnOnItsFirstPush()
{
    QFETCH(bool, auction);
    QFETCH(qint64, openingVolume);
    TrendView view;
    loadUntil(view, 0);
    TrendViewTesting t(&view);
    if (auction) {
        view.quotePushed(push(kStock, 9, 20, 30, 10.1f, 100));
        view.quotePushed(push(kStock, 9, 24, 30, 10.2f, 150));
        // The match folds into the last tick.
        view.quotePushed(push(kStock, 9, 25, 0, 10.3f, 1500, 1500));
    } else {
        seed(view, 9, 10, 0);
    }
    QImage before(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&before);

    SecQuote first = push(kStock, 9, 30, 10, 10.35f, 1800, 300);
    first.fOpen = 10.3f;
    first.fAvgPrice = 10.2f; // apart from the price, so that each line shows
    view.quotePushed(first);
    const QList<TrendDescModel> minutes = t.trendList().mid(t.trendTickCount());
    QCOMPARE(minutes.size(), 2);
    QCOMPARE(minutes.at(0).time, 570);
    QCOMPARE(minutes.at(0).price, 10.3f);
    QCOMPARE(minutes.at(0).totalVolume, openingVolume);
    QCOMPARE(minutes.at(1).time, 571);
    QCOMPARE(minutes.at(1).price, 10.35f);
    QCOMPARE(minutes.at(1).volume, 1800 - openingVolume);

    // The price line and the average line run from the opening point to the first minute.
    QImage after(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&after);
    after.save(QStringLiteral("trendpush-first-minute-%1.png")
                   .arg(QLatin1String(auction ? "auction" : "empty")));
    const double x0 = 60 + (t.openAutionTick() ? t.autionWidth() : 0);
    const double cell = (view.width() - 120 - (t.openAutionTick() ? t.autionWidth() : 0)) / 240;
    const QRect firstColumns(
        int(x0), int(t.topMargin()), int(cell) + 2, int(t.numberRows() * t.rowHeight()));
    for (const QString &line :
        { CacheManager::instance()->accentColor, CacheManager::instance()->indicatorLineColor }) {
        QVERIFY(!BoxTesting::hasColour(before, firstColumns, QColor(line)));
        QVERIFY2(BoxTesting::hasColour(after, firstColumns, QColor(line)),
            qPrintable(
                QStringLiteral("no line of %1 between 09:30 and the first minute").arg(line)));
    }
}

void tst_TrendPush::openingReset()
{
    // A chart still holding yesterday asks for a reload first; one holding the opening point
    // of today is reset.
    TrendView view;
    loadUntil(view, 570);
    TrendViewTesting t(&view);
    SecQuote kept = push(kStock, 9, 0, 5, 10.0f, 0);
    view.quotePushed(kept); // a non-zero open: ignored
    QCOMPARE(t.trendList().size(), 1);
    SecQuote reset = push(kStock, 9, 0, 5, 10.0f, 0);
    reset.fOpen = reset.fHigh = reset.fLow = 0;
    view.quotePushed(reset);
    QCOMPARE(t.trendList().size(), 0);
    QCOMPARE(t.trendTickCount(), 0);
    for (TrendIndicatorView *pane : view.getBottomView()->getPanes())
        QCOMPARE(pane->points.size(), 0);
}

// Every push before the call auction carries no open, high or low: the chart is cleared, and
// says so in the log, once for the day, and again only when points have come in since.
void tst_TrendPush::openingResetOncePerDay()
{
    QTemporaryDir logs;
    QVERIFY(logs.isValid());
    SetupLog4QtByCodingWithLogSavingDirAbsPath(logs.path());
    TrendView view;
    loadUntil(view, 0);
    TrendViewTesting t(&view);
    const auto reset = [&view](int mm, int ss) {
        SecQuote quote = push(kStock, 9, mm, ss, 0.0f, 0);
        quote.fOpen = quote.fHigh = quote.fLow = 0;
        view.quotePushed(quote);
    };
    // A hundred pushes before the auction, each timed 09:00 as the day's quotes begin: one
    // clearing of the new day.
    for (int push = 0; push < 100; ++push)
        reset(0, push % 60);
    // Points come in again (an opening point of a reload): cleared once more.
    view.setTrendDesc(day(10.0f).mid(0, 1));
    QCOMPARE(t.trendList().size(), 1);
    reset(0, 59);
    QCOMPARE(t.trendList().size(), 0);
    reset(0, 59);
    ShutDownLog4QtByCoding();

    QFile log(logs.filePath(QStringLiteral("basic.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QCOMPARE(text.count(QStringLiteral("开盘前清空分时数据")), 2);
}

void tst_TrendPush::reloadAskedOnce()
{
    TrendView view;
    loadUntil(view, 900); // still yesterday's day
    TrendViewTesting t(&view);
    QSignalSpy reload(&view, &TrendView::refreshData);
    view.quotePushed(push(kStock, 9, 35, 0, 10.1f, 100));
    view.quotePushed(push(kStock, 9, 35, 3, 10.1f, 200));
    view.quotePushed(push(kStock, 9, 36, 0, 10.1f, 300));
    QCOMPARE(reload.size(), 1);
    QCOMPARE(t.trendList().size(), 241);
    // New points from the owner: the next stale push asks again.
    loadUntil(view, 900);
    view.quotePushed(push(kStock, 9, 37, 0, 10.1f, 400));
    QCOMPARE(reload.size(), 2);
}

void tst_TrendPush::sameVolumeIgnoredFromTheMatch()
{
    TrendView view;
    loadUntil(view, 630);
    TrendViewTesting t(&view);
    seed(view, 10, 29, 0);
    view.quotePushed(push(kStock, 10, 29, 0, 10.1f, 1000));
    view.quotePushed(push(kStock, 10, 29, 10, 10.4f, 1000));
    QCOMPARE(t.trendList().last().price, 10.1f);

    TrendView early;
    loadUntil(early, 0);
    TrendViewTesting e(&early);
    early.quotePushed(push(kStock, 9, 20, 0, 10.1f, 1000));
    early.quotePushed(push(kStock, 9, 20, 15, 10.2f, 1000));
    QCOMPARE(e.trendTickCount(), 2);
}

void tst_TrendPush::cursorFollowsTheNewestMinute()
{
    TrendView view;
    loadUntil(view, 606);
    view.show();
    TrendViewTesting t(&view);
    seed(view, 10, 5, 59);
    t.selectIndex() = t.trendList().size() - 1;
    view.quotePushed(push(kStock, 10, 6, 1, 10.2f, 100));
    QCOMPARE(t.selectIndex(), qint64(t.trendList().size() - 1));
    QCOMPARE(t.timeLabel()->text(), QStringLiteral("10:07"));

    t.selectIndex() = 10;
    view.quotePushed(push(kStock, 10, 7, 1, 10.2f, 200));
    QCOMPARE(t.selectIndex(), qint64(10));

    // The box of the newest minute follows its changes.
    t.selectIndex() = t.trendList().size() - 1;
    view.getHoverPanel()->show();
    view.quotePushed(push(kStock, 10, 7, 30, 10.35f, 300));
    QCOMPARE(view.getHoverPanel()->valueList.at(1), QStringLiteral("10.35"));
}

void tst_TrendPush::minuteTakesWhatTheDayGained_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("price");
    QTest::addRow("stock") << 1 << 10.0f;
    // A level in points, which times a volume is no amount.
    QTest::addRow("index") << 5 << 3300.0f;
    QTest::addRow("plate") << 20 << 1250.0f;
}

void tst_TrendPush::minuteTakesWhatTheDayGained()
{
    QFETCH(int, type);
    QFETCH(float, price);
    TrendView view;
    loadUntil(view, 606, type);
    TrendViewTesting t(&view);
    seed(view, 10, 6, 0);
    // The minute loaded last closed the day at 3,700 lots for 37,000; the latest trade was 2
    // lots, but 7 have traded since, for 3,500.
    SecQuote quote = push(kStock, 10, 6, 1, price, 3707, 2);
    quote.fAmount = 40500;
    view.quotePushed(quote);
    QCOMPARE(t.trendList().last().time, 607);
    QCOMPARE(t.trendList().last().volume, qint64(7));
    QCOMPARE(t.trendList().last().amount, 3500.0f);
    QCOMPARE(t.trendList().last().totalVolume, qint64(3707));
    QCOMPARE(t.trendList().last().totalAmount, qint64(40500));
}

void tst_TrendPush::pushedMinutesKeepTheQuotesFigures_data()
{
    QTest::addColumn<int>("kind");
    // An index's and a plate's price is a level in points: price × volume is no amount for them.
    QTest::newRow("index") << 5;
    QTest::newRow("plate") << 20;
    QTest::newRow("stock") << 1;
}

// The chart, after the quotes of ten minutes are pushed onto the minutes the server gave before
// them, holds in its newest minute what the server's own newest minute holds at the last push,
// and its day's totals and minutes add up to the snapshot's figures.
void tst_TrendPush::pushedMinutesKeepTheQuotesFigures()
{
    QFETCH(int, kind);
    const Fixtures::SyntheticMarket &market = Fixtures::market();
    const Fixtures::Security *security = nullptr;
    if (kind == 20) {
        security = market.plates().value(0);
    } else {
        for (const Fixtures::Security *s : market.stocks()) {
            if (kind == 1 && s->market == 1 && s->type == 1) {
                security = s;
                break;
            }
        }
        for (const Fixtures::Security &s : market.securities()) {
            if (kind == 5 && s.type == 5) {
                security = &s;
                break;
            }
        }
    }
    QVERIFY(security);
    const QDate day(2020, 8, 13);
    const auto clockAt = [&day](const QTime &time) {
        return LocalServer::clockAt(
            QDateTime::fromSecsSinceEpoch(ChinaTime::toSecsSinceEpoch(day, time)));
    };
    TrendReq request;
    request.sDtSecCode = security->code;
    const auto minutesAt = [&](const QTime &time) {
        return TrendAdapter().getTrendModels(
            Fixtures::trendReply(request, clockAt(time)).vTrendDesc, security->code);
    };

    TrendView view;
    view.resize(800, 500);
    view.addDefaultInducatorView(TrendVolume);
    view.setSecCode(StockUtil::getSecCodeFromDtSecCode(security->code));
    const TrendRsp reply = Fixtures::trendReply(request, clockAt(QTime(10, 0, 20)));
    RDQuoteSortDescModel row;
    row.dtSecCode = security->code;
    row.name = security->name;
    row.preClose = reply.fPreClose;
    view.setTrendBaseData(row);
    view.setPreClose(reply.fPreClose);
    view.setTrendDesc(TrendAdapter().getTrendModels(reply.vTrendDesc, security->code));
    // Every 20 seconds, the last at the end of each minute.
    QTime last;
    for (QTime time(10, 0, 39); time <= QTime(10, 10, 59); time = time.addSecs(20)) {
        view.quotePushed(Fixtures::realtimeQuote(security->code, clockAt(time)));
        last = time;
    }

    const SecQuote snapshot = Fixtures::realtimeQuote(security->code, clockAt(last));
    TrendViewTesting t(&view);
    const TrendDescModel pushed = t.trendList().last();
    const TrendDescModel built = minutesAt(last).last();
    QCOMPARE(pushed.time, built.time);
    QCOMPARE(pushed.price, built.price);
    QCOMPARE(pushed.volume, built.volume);
    // The amounts pass through the quote's single-precision figure.
    const double slack = 4 * std::fabs(double(snapshot.fAmount)) * 1.2e-7 + 4;
    QVERIFY2(std::fabs(double(pushed.amount) - double(built.amount)) <= slack,
        qPrintable(QStringLiteral("%1 against %2").arg(pushed.amount).arg(built.amount)));
    // The day's totals are the snapshot's, and so are its minutes added up.
    QCOMPARE(pushed.totalVolume, snapshot.lVolumn);
    QCOMPARE(pushed.totalAmount, qint64(snapshot.fAmount));
    qint64 dayVolume = 0;
    double dayAmount = 0;
    for (const TrendDescModel &point : t.trendList()) {
        dayVolume += point.volume;
        dayAmount += double(point.amount);
    }
    QCOMPARE(dayVolume, snapshot.lVolumn);
    QVERIFY2(std::fabs(dayAmount - double(snapshot.fAmount)) <= slack,
        qPrintable(QStringLiteral("%1 against %2").arg(dayAmount).arg(double(snapshot.fAmount))));

    // The pushed minutes' volume bars stand among the server's.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString path = QCoreApplication::applicationDirPath()
        + QStringLiteral("/intraday-pushed-%1.png").arg(QTest::currentDataTag());
    QVERIFY(view.grab().save(path));
}

void tst_TrendPush::otherCodesIgnored()
{
    TrendView view;
    loadUntil(view, 606);
    TrendViewTesting t(&view);
    view.quotePushed(push(QStringLiteral("0101600001"), 10, 6, 1, 10.0f, 100));
    view.quotePushed(push(QStringLiteral("010"), 10, 6, 1, 10.0f, 100));
    QCOMPARE(t.trendList().size(), 37);
    QCOMPARE(t.lastQuote().fNow, 0.0f);
    QVERIFY(view.lastPushRegion().isEmpty());
}

void tst_TrendPush::pushRepaintsTheNewestColumns()
{
    TrendView view;
    loadUntil(view, 606);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    seed(view, 10, 5, 5);
    view.quotePushed(push(kStock, 10, 5, 10, 10.036f, 100));
    QApplication::processEvents();

    // Inside the scale: the header, the pane legends and the newest columns.
    view.quotePushed(push(kStock, 10, 6, 10, 10.037f, 200));
    const QRegion region = view.lastPushRegion();
    QVERIFY(!region.isEmpty());
    const QRect bounds = region.boundingRect();
    const double x = 60 + 37 * 680.0 / 240;
    QVERIFY2(bounds.left() < x && bounds.top() == 0, qPrintable(QString::number(bounds.left())));
    // Nothing left of the newest columns below the header and the legends is repainted.
    for (const QRect &r : region) {
        if (r.top() >= 24 && r.height() > 20)
            QVERIFY2(r.left() > x - 20 && r.right() < x + 20,
                qPrintable(QStringLiteral("%1..%2").arg(r.left()).arg(r.right())));
    }

    // A new high outside the scale repaints everything.
    view.quotePushed(push(kStock, 10, 6, 20, 11.0f, 300));
    QCOMPARE(view.lastPushRegion(), QRegion(view.rect()));
}

void tst_TrendPush::partialRepaintMatchesTheWhole_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QTime>("at");
    // An owner's style sheet in place of the chart's own (a popup's border, no background):
    // the chart then leaves its background to Qt.
    QTest::addColumn<QString>("styleSheet");
    QTest::addRow("dark, same minute") << 1 << QTime(10, 5, 40) << QString();
    QTest::addRow("dark, next minute") << 1 << QTime(10, 6, 5) << QString();
    QTest::addRow("dark, gap") << 1 << QTime(10, 8, 5) << QString();
    QTest::addRow("classic, same minute") << 2 << QTime(10, 5, 40) << QString();
    QTest::addRow("classic, next minute") << 2 << QTime(10, 6, 5) << QString();
    QTest::addRow("dark, border only")
        << 1 << QTime(10, 5, 40) << QStringLiteral("border: 1px solid #4a515b");
}

void tst_TrendPush::partialRepaintMatchesTheWhole()
{
    // What a push leaves on screen, painting only its region over the old picture, is what a
    // whole repaint shows.
    QFETCH(int, skin);
    QFETCH(QTime, at);
    QFETCH(QString, styleSheet);
    CacheManager *cache = CacheManager::instance();
    skin == 1 ? cache->setDeepStyle() : cache->setClassicStyle();
    TrendView view;
    if (!styleSheet.isEmpty())
        view.setStyleSheet(styleSheet);
    loadUntil(view, 606);
    seed(view, 10, 5, 5);
    view.quotePushed(push(kStock, 10, 5, 10, 10.030f, 100)); // below the day's high

    QImage before(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&before);
    view.quotePushed(push(kStock, at.hour(), at.minute(), at.second(), 10.031f, 200));
    const QRegion region = view.lastPushRegion();
    QVERIFY(!region.isEmpty());
    QVERIFY(region != QRegion(view.rect()));
    QImage patched = before;
    view.render(&patched, QPoint(), region);
    QImage whole(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&whole);
    if (patched != whole) {
        patched.save(QStringLiteral("trendpush-patched.png"));
        whole.save(QStringLiteral("trendpush-whole.png"));
    }
    QVERIFY(patched == whole);
    cache->setDeepStyle();
}

int main(int argc, char **argv)
{
    qputenv("TZ", "UTC");
    tzset();
    QApplication app(argc, argv);
    tst_TrendPush test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trendpush.moc"
