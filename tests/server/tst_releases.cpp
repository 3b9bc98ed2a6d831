// What the local server publishes about trading days comes out by one clock, the market's: the
// top ten, the connect holdings, the dragon-tiger list, margin figures, the strategies' pools, the
// news, the advisor's view and the limit-up facts. A replayed day publishes at each of its minutes
// what a live day does at that moment of its market, whatever the hour of the machine.

#include "common/testcase.h"
#include "core/chinatime.h"
#include "fixtures/connectfixtures.h"
#include "fixtures/lhbfixtures.h"
#include "fixtures/marginfixtures.h"
#include "fixtures/signalsupport.h"
#include "fixtures/strategyfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/rest/restservice.h"
#include "localserver/wire/localserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

// The latest day each release has out at a clock, and the newest news items' stamps.
struct Published
{
    int topTen = 0;
    int holdings = 0;
    int dragonTiger = 0;
    int margin = 0;
    int pools = 0;
    int advisor = 0;
    int limitUp = 0;
    bool limitUpClosed = false; // "收于" the close rather than "现报" the price so far
    qint64 rollingNews = 0;
    qint64 stockNews = 0;

    bool operator==(const Published &o) const
    {
        return topTen == o.topTen && holdings == o.holdings && dragonTiger == o.dragonTiger
            && margin == o.margin && pools == o.pools && advisor == o.advisor
            && limitUp == o.limitUp && limitUpClosed == o.limitUpClosed
            && rollingNews == o.rollingNews && stockNews == o.stockNews;
    }
};

QString describe(const Published &p)
{
    return QStringLiteral("top ten %1, holdings %2, 龙虎榜 %3, margin %4, pools %5, advisor %6, "
                          "limit-up %7, news %8 and %9")
        .arg(p.topTen)
        .arg(p.holdings)
        .arg(p.dragonTiger)
        .arg(p.margin)
        .arg(p.pools)
        .arg(p.advisor)
        .arg(QString::number(p.limitUp) + (p.limitUpClosed ? " closed" : ""))
        .arg(ChinaTime::fromSecsSinceEpoch(p.rollingNews).toString(QStringLiteral("MM-dd HH:mm")),
            ChinaTime::fromSecsSinceEpoch(p.stockNews).toString(QStringLiteral("MM-dd HH:mm")));
}

int dateOf(const QString &text, const QString &format)
{
    const QDate date = QDate::fromString(text, format);
    return date.isValid() ? SignalSupport::toNumber(date) : 0;
}

qint64 chinaMoment(const QString &text)
{
    const QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return moment.isValid() ? ChinaTime::toSecsSinceEpoch(moment.date(), moment.time()) : 0;
}

QJsonValue post(RestService &service, const QString &path, const QJsonObject &body)
{
    RestExchange exchange;
    exchange.method = QStringLiteral("POST");
    exchange.path = path;
    exchange.contentType = "application/json";
    exchange.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return QJsonDocument::fromJson(service.handle(exchange).body)
        .object()
        .value(QStringLiteral("data"));
}

Published publishedAt(const MarketClock &clock, RestService &service)
{
    const Security &stock = *market().security(QStringLiteral("0101600000"));
    Published p;
    GgtTradeDateReq dates;
    dates.iCount = 1;
    p.topTen = ggtTradeDateReply(dates, clock).vTradeDate.value(0);

    HSHKPositionKlineReq holdings;
    holdings.sDtSecCode = stock.code;
    holdings.iCount = 3;
    for (const HSHKPositionKline &day : hshkPositionKlineReply(holdings, clock).vPositionKline)
        if (day.lHoldVolume > 0)
            p.holdings = day.iDate;

    p.dragonTiger = dateOf(lhbHistoryDateReply(LHBHistoryDateReq(), clock).vDate.value(0),
        QStringLiteral("yyyy-MM-dd"));
    p.margin = dateOf(
        marginStock(stock.code, 0, 1, clock).at(0).toObject().value("tradedate").toString(),
        QStringLiteral("yyyy-MM-dd 00:00:00"));
    // The dates of a strategy that is none: the pools' days without working one out.
    StraPCDetailReq pools;
    pools.iStrategyId = -1;
    p.pools = strategyPCDetailReply(pools, clock).vDate.value(0);

    service.setClockSource([clock] { return clock; });
    RestExchange advisor;
    advisor.method = QStringLiteral("GET");
    advisor.path = QStringLiteral("/advisor");
    static const QRegularExpression dateLine(QStringLiteral("([0-9]+年[0-9]+月[0-9]+日) · "));
    p.advisor = dateOf(dateLine.match(QString::fromUtf8(service.handle(advisor).body)).captured(1),
        QStringLiteral("yyyy年M月d日"));
    const QJsonObject limitUp = post(service,
        QStringLiteral("/market/stockDraught/getRealTimeLimitData"),
        { { "stockCode",
            stock.code } }).toObject();
    p.limitUp = dateOf(limitUp.value("tradeDate").toString(), QStringLiteral("yyyy-MM-dd"));
    p.limitUpClosed = limitUp.value("stockLimitUpInfo").toString().contains(QStringLiteral("收于"));
    p.rollingNews
        = post(service, QStringLiteral("/info-news/info/qryRollNews"), { { "pageSize", 1 } })
              .toArray()
              .at(0)
              .toObject()
              .value("publishTime")
              .toString()
              .toLongLong();
    p.stockNews = chinaMoment(post(service, QStringLiteral("/info-news/info/qryNews"),
        { { "relateCode", stock.code }, { "pageSize", 1 } })
                                  .toObject()
                                  .value("rows")
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value("publishTime")
                                  .toString());
    return p;
}

int dayBefore(int date)
{
    return SyntheticMarket::previousTradingDay(date);
}

} // namespace

class tst_Releases : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void replayPublishesByItsMarket_data();
    void replayPublishesByItsMarket();

private:
    RestService m_service { RestServiceConfig {} };
};

void tst_Releases::replayPublishesByItsMarket_data()
{
    QTest::addColumn<QDateTime>("machine");
    const auto china = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, minute), Qt::OffsetFromUTC, 8 * 3600);
    };
    // Thursday 2026-12-17 round the clock, a weekend and a Monday morning.
    for (const QTime &time : { QTime(0, 10), QTime(3, 0), QTime(8, 59), QTime(9, 20), QTime(10, 40),
             QTime(14, 32), QTime(15, 5), QTime(18, 30), QTime(23, 50) })
        QTest::addRow("Thursday %s", qPrintable(time.toString(QStringLiteral("HH:mm"))))
            << china(17, time.hour(), time.minute());
    QTest::newRow("Saturday 10:00") << china(19, 10, 0);
    QTest::newRow("Sunday 15:00") << china(20, 15, 0);
    QTest::newRow("Monday 09:07") << china(21, 9, 7);
}

// At each replayed minute (09:30, 10:00, 10:30, 14:30, 14:59 and the close) nothing is out before
// the replayed market reaches its release moment: the day's top ten at 18:00 (never, in a replay),
// the holdings and the advisor's view at 09:00 and margin figures at 10:00 of the day after, the
// dragon-tiger list at the close, the pools at the opening match, news at their stamps; and all
// is what the exchange's clock has out at that moment.
void tst_Releases::replayPublishesByItsMarket()
{
    QFETCH(QDateTime, machine);
    const MarketClock replay = LocalServer::replayAt(machine.toUTC());
    const int day = replay.date;
    for (const int minute : { 1, 31, 61, 211, 240, 241 }) {
        // At the end of the minute: the replay's own clock stands within one.
        MarketClock at = replay;
        at.minutesElapsed = minute;
        at.tradingSecond = -1;
        const qint64 moment = at.unixTime();
        const int minuteOfDay = SyntheticMarket::minuteOfDay(minute - 1);
        const Published out = publishedAt(at, m_service);
        const QString where = QStringLiteral("replayed %1 at %2")
                                  .arg(day)
                                  .arg(ChinaTime::fromSecsSinceEpoch(moment).toString("HH:mm"));

        Published expected;
        expected.topTen = dayBefore(day);
        expected.holdings = dayBefore(day);
        expected.dragonTiger = minute == 241 ? day : dayBefore(day);
        expected.margin = minuteOfDay >= 10 * 60 ? dayBefore(day) : dayBefore(dayBefore(day));
        expected.pools = day;
        expected.advisor = day;
        expected.limitUp = day;
        expected.limitUpClosed = minute == 241;
        // The newest rolling item on the last tenth minute, a stock's on the last full hour.
        expected.rollingNews = moment / 600 * 600;
        expected.stockNews = moment / 3600 * 3600;
        QVERIFY2(out == expected, qPrintable(where + QStringLiteral(": ") + describe(out)));

        // The exchange's clock at that moment of the day.
        const MarketClock live
            = LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(moment, Qt::UTC));
        const Published then = publishedAt(live, m_service);
        QVERIFY2(then == out, qPrintable(where + QStringLiteral(" live: ") + describe(then)));
    }
}

QTEST_GUILESS_MAIN(tst_Releases)
#include "tst_releases.moc"
