#include "common/testcase.h"
#include "fixtures/boundedmemo.h"
#include "fixtures/connectfixtures.h"
#include "fixtures/duokongfixtures.h"
#include "fixtures/lhbfixtures.h"
#include "fixtures/marginfixtures.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/signalfixtures.h"
#include "fixtures/signalsupport.h"
#include "localserver/wire/localserver.h"
#include "server/liveheap.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

const QString kStock = QStringLiteral("0101600000");

// The correlation of two series of one length: 1 when they move together, 0 when apart.
double correlation(const QVector<double> &a, const QVector<double> &b)
{
    const int n = int(std::min(a.size(), b.size()));
    double meanA = 0;
    double meanB = 0;
    for (int i = 0; i < n; ++i) {
        meanA += a.at(i) / n;
        meanB += b.at(i) / n;
    }
    double both = 0;
    double onlyA = 0;
    double onlyB = 0;
    for (int i = 0; i < n; ++i) {
        both += (a.at(i) - meanA) * (b.at(i) - meanB);
        onlyA += (a.at(i) - meanA) * (a.at(i) - meanA);
        onlyB += (b.at(i) - meanB) * (b.at(i) - meanB);
    }
    return onlyA > 0 && onlyB > 0 ? both / std::sqrt(onlyA * onlyB) : 0;
}

// Sends req through the registry the way the local server does and decodes the reply.
template<typename Rsp, typename Req>
Rsp ask(const FixtureRegistry &registry, const Req &req, const MarketClock &clock = {})
{
    const ReplyBuilder *build = registry.find(req.servantName(), req.funcName());
    if (!build) {
        QTest::qFail(
            qPrintable(req.funcName() + QStringLiteral(" is not registered")), __FILE__, __LINE__);
        return Rsp();
    }
    tars::MapProtoLite request;
    request.write(QStringLiteral("req"), req);
    tars::MapProtoLite reply;
    (*build)(request, reply, clock);
    Rsp rsp;
    reply.read(QStringLiteral("rsp"), rsp);
    return rsp;
}

// A signal series a chart draws over its bars, as the server answers it (entries newest first),
// with its keys that are prices: those worked out from the bars' moves, and those that are a bar's
// own close, open or previous close.
struct PricedSeries
{
    int period = 4;
    QList<BullBearTrendSigParam> entries;
    QStringList moves;
    QHash<QString, char> own; // 'c' close, 'o' open, 'p' previous close
};

PricedSeries pricedSeries(
    const FixtureRegistry &registry, const QString &series, int adjust, int count)
{
    PricedSeries s;
    if (series.startsWith(QLatin1String("trend"))) {
        BullBearTrendSigReq req;
        req.sDtSecCode = kStock;
        req.iCount = count;
        req.eAdjustType = adjust;
        req.ePeriod = series.endsWith(QLatin1String("week")) ? 5
            : series.endsWith(QLatin1String("month"))        ? 6
                                                             : 4;
        const BullBearTrendSigRsp rsp = ask<BullBearTrendSigRsp>(registry, req);
        s.period = req.ePeriod;
        s.entries = rsp.mTrendSig.value(1) + rsp.mTrendSig.value(3);
        s.moves = QStringList { "BUYSIG", "SELSIG", "COST" };
        s.own.insert(QStringLiteral("CLOSE"), 'c');
        return s;
    }
    DuoKongSigReq req;
    req.sDtSecCode = kStock;
    req.iCount = count;
    req.eAdjust = adjust;
    req.eSigKind = series == QLatin1String("long/short control") ? 3
        : series == QLatin1String("width mode")                  ? 1
                                                                 : 0;
    const DuoKongSigRsp rsp = duoKongSignalReply(req, MarketClock());
    s.entries = rsp.mTrendSig.value(1) + rsp.mTrendSig.value(3);
    s.moves = QStringList { "BU", "SEL", "BUYSIG", "SELSIG", "A10", "COST" };
    s.own.insert(QStringLiteral("OUTCLOSE"), 'c');
    s.own.insert(QStringLiteral("CLOSE"), 'c');
    s.own.insert(QStringLiteral("OUTOPEN"), 'o');
    s.own.insert(QStringLiteral("PREV_CLOSE"), 'p');
    return s;
}

qint64 chinaMidnight(int date)
{
    return QDateTime(
        QDate(date / 10000, date / 100 % 100, date % 100), QTime(0, 0), Qt::OffsetFromUTC, 8 * 3600)
        .toSecsSinceEpoch();
}

} // namespace

class TestSignalFixtures : public Viroz::Test::TestCase
{
    Q_OBJECT

    FixtureRegistry m_registry;

private slots:
    void initTestCase() { addSignalFixtures(m_registry); }

    void everyFunctionAnswers_data()
    {
        QTest::addColumn<QString>("servant");
        QTest::addColumn<QString>("function");
        const char *functions[][2] = {
            { "bullbeartrend", "getBullBearTrendSecSignal" },
            { "bullbeartrend", "getBullBearTrendSecSignalExt" },
            { "bullbeartrend", "getBullBearTrendList" },
            { "bullbeartrend", "getBullBearBSPoint" },
            { "bullbeartrend", "getBullBearCalendar" },
            { "stockpolicy", "getBullBearSimpleSignal" },
            { "stockpolicy", "getBullBearPeriodBS" },
            { "stockpolicy", "getBullBearPolicyList" },
            { "stockpolicy", "getBullBearMonitorList" },
            { "stockpolicy", "getBullBearPolicyCalendar" },
            { "secbaseadapt", "getQuoteAdaptCapitalDDZ" },
            { "secbaseadapt", "getQuoteAdapt5DayCapitalDDZ" },
            { "statinfo", "getGgtTopTen" },
            { "statinfo", "getGgtTradeDate" },
            { "statinfo", "getHSHKCapitalFlowKline" },
            { "statinfo", "getSHZHCapitalFlowTrend" },
            { "statinfo", "getSHZHCapitalFlowHis" },
            { "statinfo", "getHSHKPositionKline" },
            { "HshkSort", "getHSHKSort" },
            { "stockcharts", "getLHBHistoryDateList" },
            { "stockcharts", "getLHBStockListExt" },
            { "stockcharts", "getLHBStockDetailExt" },
            { "stocklimit", "getIndexLimitInfo" },
            { "stocklimit", "getLimitSummary" },
        };
        for (const auto &f : functions)
            QTest::newRow(f[1]) << QString::fromLatin1(f[0]) << QString::fromLatin1(f[1]);
    }
    void everyFunctionAnswers()
    {
        QFETCH(QString, servant);
        QFETCH(QString, function);
        const ReplyBuilder *build = m_registry.find(servant, function);
        QVERIFY(build);
        tars::MapProtoLite request;
        tars::MapProtoLite reply;
        (*build)(request, reply, MarketClock());
        // Even a request without fields gets a reply that the packet carries.
        QVERIFY(reply.namedValues().contains(QStringLiteral("rsp")));
    }

    void costIsInTheSecuritysPrice_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("stock") << kStock;
        QTest::newRow("index") << QStringLiteral("0105000001");
        QTest::newRow("plate") << QStringLiteral("0120881001");
    }

    // The control group's cost is what the holders paid in the price the close is in: near it,
    // for an index or a plate too, whose amount is its members' shares rather than its level.
    void costIsInTheSecuritysPrice()
    {
        QFETCH(QString, code);
        BullBearTrendSigReq req;
        req.sDtSecCode = code;
        req.iCount = 250;
        req.eAdjustType = 1;
        const auto rsp = ask<BullBearTrendSigRsp>(m_registry, req);
        const QList<BullBearTrendSigParam> control = rsp.mTrendSig.value(3);
        QCOMPARE(control.size(), 250);
        for (const BullBearTrendSigParam &entry : control) {
            const double close = entry.mValue.value(QStringLiteral("CLOSE"));
            const double cost = entry.mValue.value(QStringLiteral("COST"));
            QVERIFY2(cost > 0.8 * close && cost < 1.25 * close,
                qPrintable(QStringLiteral("%1 at %2").arg(cost).arg(close)));
        }
    }

    void trendSignalsFollowTheBars()
    {
        BullBearTrendSigReq req;
        req.sDtSecCode = kStock;
        req.iCount = 500;
        req.eAdjustType = 1;
        const auto day = ask<BullBearTrendSigRsp>(m_registry, req);
        // The bars the chart draws them over.
        KLineReq asked;
        asked.sDtSecCode = kStock;
        asked.iCount = 500;
        const QVector<KLineDesc> bars = klineReply(asked, MarketClock()).vKLineDesc;
        QCOMPARE(day.mTrendSig.keys(), (QList<int32_t> { 1, 2, 3 }));
        // Newest first, like the long/short series.
        for (const QList<BullBearTrendSigParam> &series : day.mTrendSig) {
            QCOMPARE(series.size(), 500);
            QCOMPARE(series.first().iDate, bars.last().lDate);
            QCOMPARE(series.last().iDate, bars.first().lDate);
        }
        QCOMPARE(day.mTrendSig[3].first().mValue.value(QStringLiteral("CLOSE")),
            double(bars.last().fClose));
        // Group 1 carries the trend segment's two prices, group 2 signed strengths and group 3
        // a control value, each crossing 0.
        auto signChanges = [](const QList<BullBearTrendSigParam> &series, const char *key) {
            int changes = 0;
            for (int i = 1; i < series.size(); ++i)
                changes += (series[i - 1].mValue.value(QLatin1String(key)) < 0)
                    != (series[i].mValue.value(QLatin1String(key)) < 0);
            return changes;
        };
        for (int i = 0; i < 500; ++i) {
            const auto &values = day.mTrendSig[1][i].mValue;
            QVERIFY(
                values.value(QStringLiteral("BUYSIG")) >= values.value(QStringLiteral("SELSIG")));
            QVERIFY(values.value(QStringLiteral("SELSIG")) > bars[499 - i].fClose * 0.5);
        }
        QVERIFY(signChanges(day.mTrendSig[2], "BUYSIG") > 2);
        QVERIFY(signChanges(day.mTrendSig[2], "SELSIG") > 2);
        QVERIFY(signChanges(day.mTrendSig[3], "KONGPAN") > 2);
        bool marked = false;
        for (auto it = day.mSigType.begin(); it != day.mSigType.end(); ++it) {
            if (it.value() != 5)
                continue;
            marked = true;
            const auto &line = day.mTrendSig[1];
            const auto bar = std::find_if(
                line.begin(), line.end(), [&](const auto &p) { return p.iDate == it.key(); });
            // The entry after it in the list is the bar before it.
            QVERIFY(bar != line.end() && bar + 1 != line.end());
            QCOMPARE(bar->mValue.value(QStringLiteral("BUYCONTINUE")), 1.0);
            QCOMPARE((bar + 1)->mValue.value(QStringLiteral("BUYCONTINUE")), 0.0);
        }
        QVERIFY(marked);

        req.ePeriod = 5;
        const auto week = ask<BullBearTrendSigRsp>(m_registry, req);
        const auto &weeks = week.mTrendSig[1];
        QCOMPARE(weeks.size(), 500);
        QCOMPARE(weeks.first().iDate, MarketClock().date);
        for (int i = 1; i < weeks.size(); ++i)
            QVERIFY(QDate::fromString(QString::number(weeks[i].iDate), QStringLiteral("yyyyMMdd"))
                        .daysTo(QDate::fromString(
                            QString::number(weeks[i - 1].iDate), QStringLiteral("yyyyMMdd")))
                >= 3);
    }

    void signalsLieOnTheBarsOfTheirAdjustment_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<int>("adjust");
        QTest::addColumn<int>("count");
        const struct
        {
            const char *series;
            int count;
        } series[] = { { "trend, day", 250 }, { "trend, week", 100 }, { "trend, month", 30 },
            { "long/short", 250 }, { "long/short control", 250 }, { "width mode", 250 } };
        const struct
        {
            const char *name;
            int code;
        } adjustments[] = { { "不复权", 3 }, { "前复权", 1 }, { "后复权", 2 } };
        for (const auto &one : series) {
            for (const auto &adjustment : adjustments)
                QTest::addRow("%s, %s", one.series, adjustment.name)
                    << QString::fromLatin1(one.series) << adjustment.code << one.count;
        }
    }

    // A series drawn over the bars of an adjustment is worked out from those bars, as getKLine
    // gives them: a bar's own prices are the bar's, and the lines of its moves stay within the
    // range of the bars they were worked out from. The fixtures' day is a year after a bonus
    // issue, which sets the three adjustments apart by a third.
    void signalsLieOnTheBarsOfTheirAdjustment()
    {
        QFETCH(QString, series);
        QFETCH(int, adjust);
        QFETCH(int, count);
        const PricedSeries s = pricedSeries(m_registry, series, adjust, count);
        QVERIFY(!s.entries.isEmpty());

        // The bars from well before the first the series reaches back to.
        KLineReq asked;
        asked.sDtSecCode = kStock;
        asked.eKLineType = s.period;
        asked.iCount = count + 150;
        asked.bForwardAdjust = adjust == 1;
        asked.bBackwardAdjust = adjust == 2;
        const QVector<KLineDesc> bars = klineReply(asked, MarketClock()).vKLineDesc;
        QCOMPARE(int(bars.size()), count + 150);
        KLineReq forward = asked;
        forward.bForwardAdjust = true;
        forward.bBackwardAdjust = false;
        const float forwardClose = klineReply(forward, MarketClock()).vKLineDesc.front().fClose;
        QCOMPARE(bars.front().fClose == forwardClose, adjust == 1);

        QHash<int, int> barOf;
        for (int i = 0; i < int(bars.size()); ++i)
            barOf.insert(int(bars[i].lDate), i);
        float low = bars.front().fLow;
        float high = bars.front().fHigh;
        int reached = 0;
        for (auto entry = s.entries.crbegin(); entry != s.entries.crend(); ++entry) {
            const int i = barOf.value(entry->iDate, -1);
            QVERIFY2(i >= 150, qPrintable(QString::number(entry->iDate)));
            for (; reached <= i; ++reached) {
                low = std::min(low, bars[reached].fLow);
                high = std::max(high, bars[reached].fHigh);
            }
            const KLineDesc &bar = bars[i];
            for (auto own = s.own.cbegin(); own != s.own.cend(); ++own) {
                if (!entry->mValue.contains(own.key()))
                    continue;
                const float price = own.value() == 'c' ? bar.fClose
                    : own.value() == 'o'               ? bar.fOpen
                                                       : bar.fPreClose;
                QVERIFY2(entry->mValue.value(own.key()) == double(price),
                    qPrintable(QStringLiteral("%1 %2 at %3, the bar's %4")
                                   .arg(own.key())
                                   .arg(entry->mValue.value(own.key()))
                                   .arg(entry->iDate)
                                   .arg(double(price))));
            }
            for (const QString &key : s.moves) {
                if (!entry->mValue.contains(key))
                    continue;
                const double value = entry->mValue.value(key);
                // A tenth of a cent for the prices' single precision.
                QVERIFY2(value >= double(low) - 1e-3 && value <= double(high) + 1e-3,
                    qPrintable(QStringLiteral("%1 %2 at %3, the bars %4 to %5")
                                   .arg(key)
                                   .arg(value)
                                   .arg(entry->iDate)
                                   .arg(double(low))
                                   .arg(double(high))));
            }
        }
    }

    void trendListSortsAndFilters()
    {
        BullBearTrendListReq req;
        req.vSignalType = { 1, 2, 3 };
        req.stSortAttr.iSortKey = 2;
        req.stSortAttr.iSortOrder = 1;
        req.iExtra7 = 1;
        const auto all = ask<BullBearTrendListRsp>(m_registry, req);
        QVERIFY(!all.vTrendListItem.isEmpty());
        for (int i = 1; i < all.vTrendListItem.size(); ++i)
            QVERIFY(
                all.vTrendListItem[i - 1].dMainNetVolume >= all.vTrendListItem[i].dMainNetVolume);
        for (const BullBearTrendListItem &item : all.vTrendListItem)
            QVERIFY(market().security(item.sDtSecCode));

        req.vSignalType = { 1 };
        const auto blueToRed = ask<BullBearTrendListRsp>(m_registry, req);
        QVERIFY(blueToRed.vTrendListItem.size() < all.vTrendListItem.size());
        QCOMPARE(blueToRed.vTrendListItem.size(), all.mExtra3.value(1));

        req.vSignalType.clear();
        QVERIFY(ask<BullBearTrendListRsp>(m_registry, req).vTrendListItem.isEmpty());
    }

    void simpleSignalsFallOnBars()
    {
        BullBearSimpleSignalReq req;
        req.sDtSecCode = kStock;
        const auto rsp = ask<BullBearSimpleSignalRsp>(m_registry, req);
        QVERIFY(!rsp.vSimpleSignal.isEmpty());
        // At the close of the bar they are drawn on, in the market's own prices: the request
        // names no adjustment.
        KLineReq asked;
        asked.sDtSecCode = kStock;
        asked.iCount = 500;
        QHash<int, float> closes;
        for (const KLineDesc &bar : klineReply(asked, MarketClock()).vKLineDesc)
            closes.insert(int(bar.lDate), bar.fClose);
        for (const BullBearSimpleSignal &s : rsp.vSimpleSignal) {
            QVERIFY(closes.contains(s.iDate));
            QCOMPARE(s.fPrice, closes.value(s.iDate));
            QVERIFY(s.eBullBear == 1 || s.eBullBear == 2);
        }
        BullBearPeriodBSReq periods;
        periods.sExtra0 = kStock;
        QCOMPARE(ask<BullBearPeriodBSRsp>(m_registry, periods).mPeriodBS.keys(),
            (QList<int32_t> { 4, 5, 6 }));
    }

    void hotMoneySeries()
    {
        MarketClock midday;
        midday.minutesElapsed = 100;
        CapitalDDZReq minutes;
        minutes.sDtSecCode = kStock;
        minutes.iCount = 500;
        minutes.eSeriesType = 1;
        const auto today = ask<QuoteAdaptCapitalDDZRsp>(m_registry, minutes, midday);
        QCOMPARE(today.eDescType, 1);
        QCOMPARE(today.vDDZDesc.size(), 100);
        QVERIFY(today.vDDZDesc.first().lTime > today.vDDZDesc.last().lTime); // newest first
        QCOMPARE(today.vDDZDesc.first().lTime, midday.unixTime());

        CapitalDDZReq days = minutes;
        days.eSeriesType = 2;
        const auto daily = ask<QuoteAdaptCapitalDDZRsp>(m_registry, days);
        QCOMPARE(daily.eDescType, 2);
        QCOMPARE(daily.vAllDDZDesc.size(), 500);
        QCOMPARE(daily.vAllDDZDesc.first().lTime, chinaMidnight(MarketClock().date));
        QVERIFY(daily.vAllDDZDesc.first().lBuy1 > 0);

        QuoteAdapt5DayCapitalReq fiveDays;
        fiveDays.sDtSecCode = kStock;
        const auto history = ask<QuoteAdapt5DayCapitalRsp>(m_registry, fiveDays);
        QCOMPARE(history.eDescType, 1);
        QCOMPARE(history.vDayDDZDesc.size(), 5);
        for (const auto &day : history.vDayDDZDesc)
            QCOMPARE(day.size(), 241);
        // Days newest first, all before today.
        QVERIFY(history.vDayDDZDesc[0].first().lTime > history.vDayDDZDesc[1].first().lTime);
        QVERIFY(history.vDayDDZDesc[0].first().lTime < chinaMidnight(MarketClock().date));
    }

    void connectDatesAndTopTen()
    {
        // The evening of the fixtures' day, when its deals are out.
        MarketClock evening;
        evening.wallTime = chinaMidnight(evening.date) + 18 * 3600 + 30 * 60;
        GgtTradeDateReq dates;
        dates.iCount = 90;
        const auto tradeDates = ask<GgtTradeDateRsp>(m_registry, dates, evening);
        QCOMPARE(tradeDates.vTradeDate.size(), 90);
        QCOMPARE(tradeDates.vTradeDate.last(), MarketClock().date);
        QVERIFY(std::is_sorted(tradeDates.vTradeDate.begin(), tradeDates.vTradeDate.end()));

        GgtTopTenReq topTen;
        topTen.iDate = tradeDates.vTradeDate.last();
        const auto tables = ask<GgtTopTenRsp>(m_registry, topTen, evening);
        QCOMPARE(tables.mTopTen.keys(), (QList<int32_t> { 1, 3 }));
        for (int key : { 1, 3 }) {
            const QList<GgtItem> &rows = tables.mTopTen[key].vGgtItem;
            QCOMPARE(rows.size(), 10);
            for (int i = 0; i < rows.size(); ++i) {
                QVERIFY(rows[i].sDtSecCode.startsWith(
                    key == 1 ? QLatin1String("01") : QLatin1String("00")));
                QVERIFY(qAbs(rows[i].fBuyMoney + rows[i].fSellMoney - rows[i].fAllMoney)
                    <= rows[i].fAllMoney * 1e-5f);
                if (i > 0)
                    QVERIFY(rows[i - 1].fAllMoney >= rows[i].fAllMoney);
            }
        }
        topTen.iDate = 20200815; // a Saturday
        QVERIFY(ask<GgtTopTenRsp>(m_registry, topTen, evening).mTopTen.isEmpty());
    }

    void dailyFiguresComeOutAtTheHoursTheirNotesSay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<int>("topTen");
        QTest::addColumn<int>("holdings");
        QTest::addColumn<int>("margin");
        const QDate thursday(2020, 8, 13);
        // 十大成交股 "当日18点左右更新数据"; the holdings "交易日早上9:00左右更新昨日数据";
        // 融资融券 "交易日10:00左右更新上一交易日数据".
        QTest::newRow("08:30") << thursday << QTime(8, 30) << false << 20200812 << 20200811
                               << 20200811;
        QTest::newRow("09:07") << thursday << QTime(9, 7) << false << 20200812 << 20200812
                               << 20200811;
        QTest::newRow("10:40") << thursday << QTime(10, 40) << false << 20200812 << 20200812
                               << 20200812;
        QTest::newRow("15:05") << thursday << QTime(15, 5) << false << 20200812 << 20200812
                               << 20200812;
        QTest::newRow("18:30") << thursday << QTime(18, 30) << false << 20200813 << 20200812
                               << 20200812;
        QTest::newRow("Saturday 10:00")
            << thursday.addDays(2) << QTime(10, 0) << false << 20200814 << 20200813 << 20200813;
        QTest::newRow("Monday 09:07")
            << thursday.addDays(4) << QTime(9, 7) << false << 20200814 << 20200814 << 20200813;
        // A replay publishes by its market's moment, whatever the hour: here 10:02 of the day
        // before and 10:03 of the day itself.
        QTest::newRow("replay, 10:40")
            << thursday << QTime(10, 40) << true << 20200811 << 20200811 << 20200811;
        QTest::newRow("replay, 18:30")
            << thursday << QTime(18, 30) << true << 20200812 << 20200812 << 20200812;
    }

    // Each day's figures of the connect and margin pages come out at the hour the page's note
    // gives, by the market's clock: not before, and from then on.
    void dailyFiguresComeOutAtTheHoursTheirNotesSay()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(bool, replay);
        QFETCH(int, topTen);
        QFETCH(int, holdings);
        QFETCH(int, margin);
        const QDateTime now = QDateTime::fromSecsSinceEpoch(
            chinaMidnight(date.year() * 10000 + date.month() * 100 + date.day())
                + time.msecsSinceStartOfDay() / 1000,
            Qt::UTC);
        const MarketClock clock = replay ? LocalServer::replayAt(now) : LocalServer::clockAt(now);

        GgtTradeDateReq dates;
        dates.iCount = 5;
        QCOMPARE(ask<GgtTradeDateRsp>(m_registry, dates, clock).vTradeDate.last(), topTen);
        GgtTopTenReq deals;
        deals.iDate = topTen;
        const GgtTopTenRsp out = ask<GgtTopTenRsp>(m_registry, deals, clock);
        QCOMPARE(out.mTopTen.value(1).vGgtItem.size(), 10);
        QCOMPARE(out.mTopTen.value(3).vGgtItem.size(), 10);
        // The deals show the holding out with them, the trading day's before theirs, as the
        // holdings pane has it: never one the pane does not show yet.
        HSHKPositionKlineReq before;
        before.iDate = SyntheticMarket::previousTradingDay(topTen);
        before.iCount = 1;
        for (const GgtItem &item : out.mTopTen.value(1).vGgtItem + out.mTopTen.value(3).vGgtItem) {
            before.sDtSecCode = item.sDtSecCode;
            const auto pane = ask<HSHKPositionKlineRsp>(m_registry, before, clock).vPositionKline;
            QCOMPARE(pane.size(), 1);
            QVERIFY2(pane.first().lHoldVolume > 0, qPrintable(item.sDtSecCode));
            QCOMPARE(item.lPosition, pane.first().lHoldVolume);
            QCOMPARE(item.fPositionInARate, float(pane.first().holdingRatio() / 100));
        }
        deals.iDate
            = SyntheticMarket::tradingDayAt(SyntheticMarket::tradingDaysSinceFirst(topTen) + 1);
        QVERIFY(ask<GgtTopTenRsp>(m_registry, deals, clock).mTopTen.isEmpty());

        // The first connect stock's holdings.
        HSHKPositionKlineReq held;
        held.iCount = 10;
        QList<HSHKPositionKline> days;
        for (int i = 0; days.isEmpty() && i < market().stocks().size(); ++i) {
            held.sDtSecCode = market().stocks().at(i)->code;
            days = ask<HSHKPositionKlineRsp>(m_registry, held, clock).vPositionKline;
        }
        QVERIFY(!days.isEmpty());
        for (const HSHKPositionKline &day : days)
            QCOMPARE(day.lHoldVolume > 0, day.iDate <= holdings);
        HSHKSortReq ranking;
        ranking.eSortSet = E_HSHK_SORT_ALL;
        ranking.eSortField = 0;
        for (const HSHKSortDesc &row : ask<HSHKSortRsp>(m_registry, ranking, clock).vSortDesc) {
            if (row.sDtSecCode != held.sDtSecCode)
                continue;
            const auto heldThen = std::find_if(days.cbegin(), days.cend(),
                [&](const HSHKPositionKline &day) { return day.iDate == holdings; });
            QVERIFY(heldThen != days.cend());
            QCOMPARE(row.lPosition, heldThen->lHoldVolume);
        }

        const QString marginDay = QDate(margin / 10000, margin / 100 % 100, margin % 100)
                                      .toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        const QJsonArray overview = marginOverview(clock).value(QStringLiteral("ls")).toArray();
        QCOMPARE(
            overview.first().toObject().value(QStringLiteral("tradedate")).toString(), marginDay);
        const QJsonArray stock = marginStock(QStringLiteral("0101600000"), 0, 3, clock);
        QCOMPARE(stock.first().toObject().value(QStringLiteral("tradedate")).toString(), marginDay);
    }

    void northboundFlowsAgree()
    {
        HSHKCapitalFlowKlineReq daily;
        daily.iType = 4;
        daily.iCount = 90;
        const auto history = ask<HSHKCapitalFlowKlineRsp>(m_registry, daily);
        QCOMPARE(history.iType, 4);
        QCOMPARE(history.vCapitalFlowKline.size(), 90);
        QCOMPARE(history.vCapitalFlowKline.last().iDate, MarketClock().date);

        SHZHCapitalFlowTrendReq now;
        const auto minutes = ask<SHZHCapitalFlowTrendRsp>(m_registry, now);
        QCOMPARE(minutes.vFlowTrend.size(), size_t(241));
        QCOMPARE(
            minutes.vFlowTrend.back().fSHNetInflow, history.vCapitalFlowKline.last().fSHNetInflow);

        MarketClock morning;
        morning.minutesElapsed = 30;
        QCOMPARE(
            ask<SHZHCapitalFlowTrendRsp>(m_registry, now, morning).vFlowTrend.size(), size_t(30));

        SHZHCapitalFlowHisReq past;
        past.iDate = history.vCapitalFlowKline.first().iDate;
        const auto before = ask<SHZHCapitalFlowTrendRsp>(m_registry, past, morning);
        QCOMPARE(before.vFlowTrend.size(), size_t(241));
        QCOMPARE(
            before.vFlowTrend.back().fSZNetInflow, history.vCapitalFlowKline.first().fSZNetInflow);

        // Before the open the day's record is out, empty, and the day has no minutes yet: the
        // page knows the day trades and waits for it.
        for (const int auctionSecond : { -1, 9 * 3600 + 20 * 60 }) {
            MarketClock early;
            early.minutesElapsed = 0;
            early.auctionSecond = auctionSecond;
            const auto days = ask<HSHKCapitalFlowKlineRsp>(m_registry, daily, early);
            QCOMPARE(days.vCapitalFlowKline.size(), 90);
            QCOMPARE(days.vCapitalFlowKline.last().iDate, early.date);
            QCOMPARE(days.vCapitalFlowKline.last().fSHNetInflow, 0.0f);
            QCOMPARE(days.vCapitalFlowKline.last().fSZNetInflow, 0.0f);
            QCOMPARE(days.vCapitalFlowKline.at(88).iDate, history.vCapitalFlowKline.at(88).iDate);
            QVERIFY(ask<SHZHCapitalFlowTrendRsp>(m_registry, now, early).vFlowTrend.empty());
        }
    }

    void holdingsOfOneStock()
    {
        HSHKPositionKlineReq req;
        req.iDate = MarketClock().date;
        req.iCount = 120;
        int connectStocks = 0;
        for (const Security *stock : market().stocks()) {
            req.sDtSecCode = stock->code;
            const auto rsp = ask<HSHKPositionKlineRsp>(m_registry, req);
            if (rsp.vPositionKline.isEmpty())
                continue; // not a connect stock
            ++connectStocks;
            QCOMPARE(rsp.vPositionKline.size(), 120);
            QCOMPARE(rsp.vPositionKline.last().iDate, req.iDate);
            QCOMPARE(rsp.vPositionKline.last().lHoldVolume, 0); // published tomorrow
            const HSHKPositionKline &day = rsp.vPositionKline.first();
            QVERIFY(day.holdingRatio() > 0.1 && day.holdingRatio() < 10);
            for (int i = 1; i < rsp.vPositionKline.size(); ++i)
                QVERIFY(rsp.vPositionKline[i - 1].iDate < rsp.vPositionKline[i].iDate);
            if (connectStocks == 5)
                break;
        }
        QCOMPARE(connectStocks, 5);
        req.sDtSecCode = QStringLiteral("0105000001");
        QVERIFY(ask<HSHKPositionKlineRsp>(m_registry, req).vPositionKline.isEmpty());
    }

    void rankingSortsAndPages_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("direction");
        QTest::newRow("default: yesterday's net buy, descending") << 3 << 6 << 0;
        QTest::newRow("Shanghai by change, ascending") << 1 << 2 << 1;
        QTest::newRow("Shenzhen by holding, descending") << 2 << 8 << 0;
    }
    void rankingSortsAndPages()
    {
        QFETCH(int, set);
        QFETCH(int, field);
        QFETCH(int, direction);
        HSHKSortReq req;
        req.eSortSet = set;
        req.eSortField = field;
        req.eSortDir = direction;
        const auto all = ask<HSHKSortRsp>(m_registry, req);
        QVERIFY(all.vSortDesc.size() > 20);
        QCOMPARE(all.iExtra1, all.vSortDesc.size());
        auto value = [field](const HSHKSortDesc &row) {
            return field == 2 ? double(row.fQuoteChange)
                : field == 6  ? double(row.fLastOnlyAmount)
                              : double(row.lPosition);
        };
        for (int i = 1; i < all.vSortDesc.size(); ++i) {
            const double a = value(all.vSortDesc[i - 1]), b = value(all.vSortDesc[i]);
            QVERIFY(direction == 1 ? a <= b : a >= b);
        }
        for (const HSHKSortDesc &row : all.vSortDesc) {
            if (set == 1)
                QVERIFY(row.sDtSecCode.startsWith(QLatin1String("01")));
            if (set == 2)
                QVERIFY(row.sDtSecCode.startsWith(QLatin1String("00")));
        }

        req.iStart = 5;
        req.iCount = 10;
        const auto page = ask<HSHKSortRsp>(m_registry, req);
        QCOMPARE(page.vSortDesc.size(), 10);
        QCOMPARE(page.vSortDesc.first(), all.vSortDesc[5]);
        QCOMPARE(page.vSortDesc.last(), all.vSortDesc[14]);
    }

    // 个股排名's 昨日净买入额 of the connect stocks add up to yesterday's northbound flow, in each
    // scheme and in both; a stock's is its 昨日增持 at yesterday's close. The flows stay within
    // what a day of the connect brings.
    void rankingNetBuysAddUpToTheFlow()
    {
        HSHKCapitalFlowKlineReq daily;
        daily.iType = 4;
        daily.iCount = 250;
        const auto flows = ask<HSHKCapitalFlowKlineRsp>(m_registry, daily);
        QCOMPARE(flows.vCapitalFlowKline.size(), 250);
        for (const HSHKCapitalFlowKline &day : flows.vCapitalFlowKline)
            QVERIFY2(std::abs(day.fSHNetInflow + day.fSZNetInflow) < 100,
                QByteArray::number(day.iDate).constData());
        const HSHKCapitalFlowKline &yesterday = flows.vCapitalFlowKline.at(248);
        const struct
        {
            int set;
            double flow;
        } schemes[] = { { E_HSHK_SORT_SH, yesterday.fSHNetInflow },
            { E_HSHK_SORT_SZ, yesterday.fSZNetInflow },
            { E_HSHK_SORT_ALL, double(yesterday.fSHNetInflow) + yesterday.fSZNetInflow } };
        for (const auto &scheme : schemes) {
            HSHKSortReq req;
            req.eSortSet = scheme.set;
            const auto ranking = ask<HSHKSortRsp>(m_registry, req);
            QVERIFY(ranking.vSortDesc.size() > 20);
            double sum = 0;
            for (const HSHKSortDesc &row : ranking.vSortDesc) {
                sum += row.fLastOnlyAmount;
                const double close
                    = market()
                          .day(*market().security(row.sDtSecCode),
                              SyntheticMarket::previousTradingDay(MarketClock().date))
                          .close;
                QVERIFY(std::abs(row.fLastOnlyAmount - double(row.lLastOnlyVol) * close)
                    <= 1e-6 * std::abs(row.fLastOnlyAmount) + 1);
                QVERIFY2(std::abs(row.fLastOnlyAmount) < 15e8, qPrintable(row.sDtSecCode));
            }
            QVERIFY2(std::abs(sum / 1e8 - scheme.flow) < 0.01 + 1e-5 * std::abs(scheme.flow),
                qPrintable(QStringLiteral("%1 against %2").arg(sum / 1e8).arg(scheme.flow)));
        }
    }

    void rankingValuesHoldingsAtTheirDaysClose_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("yesterdaysHoldings"); // the day before's holdings are out
        const QDate monday(2026, 12, 14);
        QTest::newRow("Monday 10:30, trading") << monday << QTime(10, 30) << true;
        QTest::newRow("Monday 15:30, closed") << monday << QTime(15, 30) << true;
        QTest::newRow("Monday 08:30, Friday's holdings not out") << monday << QTime(8, 30) << false;
        QTest::newRow("Sunday") << monday.addDays(-1) << QTime(11, 0) << false;
    }

    // 个股排名's 持股市值 is the holding at the close of its day, "以昨收价": once the day's
    // holdings are out in the morning, the 昨收 the row's change counts from, however today trades.
    void rankingValuesHoldingsAtTheirDaysClose()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(bool, yesterdaysHoldings);
        const MarketClock clock = LocalServer::clockAt(QDateTime::fromSecsSinceEpoch(
            chinaMidnight(date.year() * 10000 + date.month() * 100 + date.day())
                + time.msecsSinceStartOfDay() / 1000,
            Qt::UTC));
        HSHKSortReq ranking;
        ranking.eSortSet = E_HSHK_SORT_ALL;
        const QList<HSHKSortDesc> rows = ask<HSHKSortRsp>(m_registry, ranking, clock).vSortDesc;
        QVERIFY(rows.size() > 20);
        for (const HSHKSortDesc &row : rows.mid(0, 20)) {
            const Security &stock = *market().security(row.sDtSecCode);
            HSHKPositionKlineReq held;
            held.sDtSecCode = row.sDtSecCode;
            held.iDate = clock.date;
            held.iCount = 5;
            const auto pane = ask<HSHKPositionKlineRsp>(m_registry, held, clock).vPositionKline;
            const auto out = std::find_if(pane.crbegin(), pane.crend(),
                [](const HSHKPositionKline &day) { return day.lHoldVolume > 0; });
            QVERIFY(out != pane.crend());
            QCOMPARE(out->lHoldVolume, row.lPosition);
            const double close = market().day(stock, out->iDate).close;
            QVERIFY2(std::abs(double(row.fHoldStockCZ) - double(row.lPosition) * close)
                    <= 1e-6 * double(row.fHoldStockCZ),
                qPrintable(QStringLiteral("%1: %2 against %3 at %4")
                               .arg(row.sDtSecCode)
                               .arg(double(row.fHoldStockCZ))
                               .arg(double(row.lPosition) * close)
                               .arg(close)));
            if (yesterdaysHoldings) {
                QCOMPARE(out->iDate, SyntheticMarket::previousTradingDay(clock.date));
                QCOMPARE(float(close), secQuote(stock, clock).fPreClose);
            }
        }
    }

    // A long history's days are the same sums of the stocks' net buys as each day alone gives:
    // its first day, a day in the middle, and the day before the clock's.
    void longFlowHistoryAddsUpTheSameDays()
    {
        HSHKCapitalFlowKlineReq daily;
        daily.iType = 4;
        daily.iCount = 1000;
        const MarketClock clock { 20261214, 241 };
        const auto flows = ask<HSHKCapitalFlowKlineRsp>(m_registry, daily, clock);
        QCOMPARE(flows.vCapitalFlowKline.size(), 1000);
        for (const int at : { 0, 517, 998 }) {
            const HSHKCapitalFlowKline &day = flows.vCapitalFlowKline.at(at);
            const MarketClock next { SyntheticMarket::tradingDayAt(
                                         SyntheticMarket::tradingDaysSinceFirst(day.iDate) + 1),
                241 };
            HSHKSortReq req;
            req.eSortSet = E_HSHK_SORT_ALL;
            double sum = 0;
            for (const HSHKSortDesc &row : ask<HSHKSortRsp>(m_registry, req, next).vSortDesc)
                sum += row.fLastOnlyAmount;
            const double flow = double(day.fSHNetInflow) + day.fSZNetInflow;
            QVERIFY2(std::abs(sum / 1e8 - flow) < 0.01 + 1e-5 * std::abs(flow),
                qPrintable(
                    QStringLiteral("%1: %2 against %3").arg(day.iDate).arg(sum / 1e8).arg(flow)));
        }
    }

    // The days' northbound flows that a long history works out are forgotten with the market's
    // other worked-out days once nobody asks: a long run holds no more of them than it did.
    void flowHistoryIsForgottenWithTheMarketsDays()
    {
        HSHKCapitalFlowKlineReq daily;
        daily.iType = 4;
        daily.iCount = 1000;
        const MarketClock clock { 20261214, 241 };
        // What a first long history sets up once, and the days' limit seals, the whole market's,
        // which stay worked out.
        QCOMPARE(market().closes(*market().security(kStock), clock.date, 2100).size(), 2100);
        QCOMPARE(
            ask<HSHKCapitalFlowKlineRsp>(m_registry, daily, clock).vCapitalFlowKline.size(), 1000);
        ForgettingMemo::forgetAll();
        const qint64 before = liveHeapBytes();
        // The thousand days before those.
        daily.iStart = 1000;
        QCOMPARE(
            ask<HSHKCapitalFlowKlineRsp>(m_registry, daily, clock).vCapitalFlowKline.size(), 1000);
        const qint64 worked = liveHeapBytes() - before;
        ForgettingMemo::forgetAll();
        const qint64 kept = liveHeapBytes() - before;
        QVERIFY2(kept < 4096,
            qPrintable(QStringLiteral("%1 of %2 bytes still held").arg(kept).arg(worked)));
    }

    // Each trading day of a month, seen the next morning (its holdings just out): a stock's connect
    // figures read the same in 十大成交股, 个股排名, the holdings pane and the flows, and fit the
    // day's own trading. A net buy is the holding's change at the day's close, 买卖总额 holds it
    // and is no more than a part of the day's 成交额, and the top ten are the day's largest; their
    // holding is the one out with them, the day before's. What the connect bought and sold is
    // summed from the day's tape by side: every day the same part of a stock's trades at the ask
    // and at the bid, and beyond that, on one side, what its holding moved by.
    void connectFiguresOfADayAgree()
    {
        QVector<double> netShares; // of the day's volume, every connect stock and day
        QHash<QString, QVector<double>> parts; // of the tape's side, per stock and day
        for (const int date : SyntheticMarket::tradingDays(20261214, 22)) {
            const MarketClock morning {
                SyntheticMarket::tradingDayAt(SyntheticMarket::tradingDaysSinceFirst(date) + 1), 0
            };
            const QString day = QString::number(date);

            HSHKSortReq ranking;
            ranking.eSortSet = E_HSHK_SORT_ALL;
            ranking.eSortField = 0;
            QHash<QString, HSHKSortDesc> ranked;
            for (const HSHKSortDesc &row : ask<HSHKSortRsp>(m_registry, ranking, morning).vSortDesc)
                ranked.insert(row.sDtSecCode, row);
            QVERIFY(ranked.size() > 100);

            // The flows of the day, by the day and by the minute, are its stocks' net buys.
            HSHKCapitalFlowKlineReq daily;
            daily.iType = 4;
            daily.iCount = 2;
            const auto flows = ask<HSHKCapitalFlowKlineRsp>(m_registry, daily, morning);
            QCOMPARE(flows.vCapitalFlowKline.size(), 2);
            const HSHKCapitalFlowKline flow = flows.vCapitalFlowKline.first();
            QCOMPARE(flow.iDate, date);
            SHZHCapitalFlowHisReq past;
            past.iDate = date;
            const auto minutes = ask<SHZHCapitalFlowTrendRsp>(m_registry, past, morning);
            QCOMPARE(minutes.vFlowTrend.size(), size_t(241));
            QCOMPARE(minutes.vFlowTrend.back().fSHNetInflow, flow.fSHNetInflow);
            QCOMPARE(minutes.vFlowTrend.back().fSZNetInflow, flow.fSZNetInflow);
            double sums[2] = {};
            for (const HSHKSortDesc &row : qAsConst(ranked)) {
                const Security &stock = *market().security(row.sDtSecCode);
                sums[stock.market] += row.fLastOnlyAmount;
                const qint64 volume = market().day(stock, date).volume;
                netShares.append(std::abs(double(row.lLastOnlyVol)) / double(volume));
                QVERIFY2(std::abs(row.lLastOnlyVol) <= volume / 3,
                    qPrintable(day + QLatin1Char(' ') + stock.code));
            }
            for (const auto &[sum, inflow] : { std::pair { sums[1], flow.fSHNetInflow },
                     std::pair { sums[0], flow.fSZNetInflow } })
                QVERIFY2(std::abs(sum / 1e8 - inflow) < 0.01 + 1e-5 * std::abs(inflow),
                    qPrintable(day + QStringLiteral(": %1 against %2").arg(sum / 1e8).arg(inflow)));

            GgtTopTenReq deals;
            deals.iDate = date;
            const auto tables = ask<GgtTopTenRsp>(m_registry, deals, morning);
            for (const auto &[key, exchange] : { std::pair { 1, 1 }, std::pair { 3, 0 } }) {
                const QList<GgtItem> rows = tables.mTopTen.value(key).vGgtItem;
                QCOMPARE(rows.size(), 10);
                QSet<QString> listed;
                for (const GgtItem &item : rows) {
                    const QString what = day + QLatin1Char(' ') + item.sDtSecCode;
                    listed.insert(item.sDtSecCode);
                    QVERIFY2(ranked.contains(item.sDtSecCode), qPrintable(what));
                    const HSHKSortDesc row = ranked.value(item.sDtSecCode);
                    const Security &stock = *market().security(item.sDtSecCode);
                    QCOMPARE(stock.market, exchange);
                    // The day as its quotes and its day bar print it.
                    const DayBar bar = market().dayOfMinutes(stock, date);
                    QCOMPARE(item.fNowPrice, float(bar.close));
                    QCOMPARE(item.fNowPrice, float(market().day(stock, date).close));
                    QCOMPARE(item.fChgRate, float(SignalSupport::changeOf(bar) * 100));
                    // One net buy, one holding: the table, out the evening before the day's
                    // holding, shows the day before's.
                    QCOMPARE(item.fJMoney, row.fLastOnlyAmount);
                    QCOMPARE(item.lPosition, row.lPosition - row.lLastOnlyVol);
                    QVERIFY2(std::abs(double(row.lLastOnlyVol) * bar.close - item.fJMoney)
                            <= 1e-6 * std::abs(item.fJMoney) + 1,
                        qPrintable(what));
                    QVERIFY2(std::abs(double(row.fHoldStockCZ) - double(row.lPosition) * bar.close)
                            <= 1e-6 * double(row.fHoldStockCZ),
                        qPrintable(what));
                    QVERIFY2(std::abs(row.fLastIncPositionRatio
                                 - double(row.lLastOnlyVol) / double(item.lPosition))
                            < 1e-6,
                        qPrintable(what));
                    // The holdings pane of the stock's K-line: the day's and the one before.
                    HSHKPositionKlineReq held;
                    held.sDtSecCode = item.sDtSecCode;
                    held.iDate = date;
                    held.iCount = 2;
                    const auto pane
                        = ask<HSHKPositionKlineRsp>(m_registry, held, morning).vPositionKline;
                    QCOMPARE(pane.size(), 2);
                    QCOMPARE(pane.last().iDate, date);
                    QCOMPARE(pane.last().lHoldVolume, row.lPosition);
                    QCOMPARE(float(pane.last().holdingRatio() / 100), row.fRatioInCA);
                    QCOMPARE(pane.first().lHoldVolume, item.lPosition);
                    QCOMPARE(float(pane.first().holdingRatio() / 100), item.fPositionInARate);
                    QCOMPARE(pane.last().lHoldVolume - pane.first().lHoldVolume, row.lLastOnlyVol);
                    // Bought less sold is the net buy, both the 买卖总额: no less than the net buy,
                    // no more than a part of what the whole day traded.
                    QVERIFY2(std::abs(item.fBuyMoney - item.fSellMoney - item.fJMoney)
                            <= 1e-6 * item.fAllMoney + 1,
                        qPrintable(what));
                    QVERIFY2(std::abs(item.fBuyMoney + item.fSellMoney - item.fAllMoney)
                            <= 1e-6 * item.fAllMoney + 1,
                        qPrintable(what));
                    QVERIFY2(item.fBuyMoney >= 0 && item.fSellMoney >= 0, qPrintable(what));
                    double atAsk = 0;
                    double atBid = 0;
                    for (const MinuteSides &minute : wholeDaySides(stock, date)) {
                        atAsk += minute.sides.boughtAmount;
                        atBid += minute.sides.soldAmount;
                    }
                    parts[item.sDtSecCode].append(
                        std::min(item.fBuyMoney / atAsk, item.fSellMoney / atBid));
                    QVERIFY2(item.fAllMoney >= std::abs(item.fJMoney), qPrintable(what));
                    QVERIFY2(
                        item.fAllMoney >= 0.01 * bar.amount && item.fAllMoney <= 0.6 * bar.amount,
                        qPrintable(what
                            + QStringLiteral(": %1 of %2").arg(item.fAllMoney).arg(bar.amount)));
                }
                // No stock left out turned over more: none bought or sold more on balance.
                for (const HSHKSortDesc &row : qAsConst(ranked))
                    if (market().security(row.sDtSecCode)->market == exchange
                        && !listed.contains(row.sDtSecCode))
                        QVERIFY2(std::abs(row.fLastOnlyAmount) <= rows.last().fAllMoney,
                            qPrintable(day + QLatin1Char(' ') + row.sDtSecCode));
            }
        }
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
            const auto [least, most] = std::minmax_element(it.value().cbegin(), it.value().cend());
            QVERIFY2(*least > 0.01 && *most < 0.2 && *most < *least * 1.0001,
                qPrintable(QStringLiteral("%1: %2 to %3 of its trades")
                               .arg(it.key())
                               .arg(*least)
                               .arg(*most)));
        }
        // Usually a few percent of the day's trading.
        std::sort(netShares.begin(), netShares.end());
        const double median = netShares.at(netShares.size() / 2);
        QVERIFY2(median > 0.005 && median < 0.1, qPrintable(QString::number(median)));
    }

    void northboundMinutesFollowTheDaysTrading_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("points"); // of the day's minutes that have ended
        // Monday 2026-12-14, China time.
        QTest::newRow("09:20, the call auction") << QTime(9, 20) << 0;
        QTest::newRow("09:27, after the opening match") << QTime(9, 27) << 0;
        QTest::newRow("09:30, the opening point") << QTime(9, 30) << 1;
        QTest::newRow("10:30") << QTime(10, 30) << 61;
        QTest::newRow("11:30, the morning's close") << QTime(11, 30) << 121;
        QTest::newRow("12:30, lunch") << QTime(12, 30) << 121;
        QTest::newRow("13:30") << QTime(13, 30, 40) << 151;
        QTest::newRow("14:59, the last minute under way") << QTime(14, 59, 30) << 240;
        QTest::newRow("15:00, the close") << QTime(15, 0) << 241;
        QTest::newRow("20:00") << QTime(20, 0) << 241;
    }

    // The northbound minute flows at a moment of the day are the connect stocks' net buys up to
    // each minute point, each read from the stock's tape so far: the connect takes its part of
    // every minute's buying at the ask and selling at the bid, so that the flow rises in a minute
    // of buying and falls in one of selling across the connect stocks, and never shows the day's
    // close before it comes. Nothing before the first minute has ended, the morning's over lunch,
    // and at the close the day's flow, which the next day's history and 个股排名's 昨日净买入额
    // give. The day's record of the history, whose net inflow the preview shows and its quota
    // left (剩余额度) comes from, is the curve's newest point at every moment.
    void northboundMinutesFollowTheDaysTrading()
    {
        QFETCH(QTime, time);
        QFETCH(int, points);
        constexpr int kDate = 20261214;
        const MarketClock clock = LocalServer::clockAt(
            QDateTime(QDate(2026, 12, 14), time, Qt::OffsetFromUTC, 8 * 3600));
        QCOMPARE(clock.date, kDate);

        // Each exchange's connect stocks, from 个股排名 the next morning: their net buys of the
        // day added up, and what each minute point of their tapes bought less what it sold.
        static double dayFlow[2] = {}; // 亿 yuan
        static QVector<double> tapeNet[2]; // yuan, per minute point
        const MarketClock nextMorning {
            SyntheticMarket::tradingDayAt(SyntheticMarket::tradingDaysSinceFirst(kDate) + 1), 0
        };
        if (tapeNet[0].isEmpty()) {
            HSHKSortReq ranking;
            ranking.eSortSet = E_HSHK_SORT_ALL;
            const QList<HSHKSortDesc> ranked
                = ask<HSHKSortRsp>(m_registry, ranking, nextMorning).vSortDesc;
            QVERIFY(ranked.size() > 100);
            for (QVector<double> &net : tapeNet)
                net.fill(0, 241);
            for (const HSHKSortDesc &row : ranked) {
                const Security &security = *market().security(row.sDtSecCode);
                dayFlow[security.market] += row.fLastOnlyAmount / 1e8;
                const QVector<MinuteSides> minutes = wholeDaySides(security, kDate);
                QCOMPARE(minutes.size(), 241);
                for (int i = 0; i < 241; ++i)
                    tapeNet[security.market][i]
                        += minutes.at(i).sides.boughtAmount - minutes.at(i).sides.soldAmount;
            }
        }

        SHZHCapitalFlowTrendReq now;
        const auto minutes = ask<SHZHCapitalFlowTrendRsp>(m_registry, now, clock).vFlowTrend;
        QCOMPARE(int(minutes.size()), points);
        // The same points as the day's whole curve has them after the close: none moves as
        // the day goes on.
        SHZHCapitalFlowHisReq whole;
        whole.iDate = kDate;
        const auto closed = ask<SHZHCapitalFlowTrendRsp>(m_registry, whole, nextMorning).vFlowTrend;
        QCOMPARE(int(closed.size()), 241);
        for (int i = 0; i < points; ++i) {
            const SHZHCapitalFlowTrendInfo &minute = minutes.at(size_t(i));
            const int hhmm = minute.iExtra;
            QCOMPARE(hhmm / 100 * 60 + hhmm % 100, SyntheticMarket::minuteOfDay(i));
            QCOMPARE(minute.fSHNetInflow, closed.at(size_t(i)).fSHNetInflow);
            QCOMPARE(minute.fSZNetInflow, closed.at(size_t(i)).fSZNetInflow);
        }
        // Each exchange's steps follow its connect stocks' buying and selling minute by minute:
        // the flow's change and the tapes' net buying of the minutes so far go together.
        if (points >= 61) {
            for (const int exchange : { 0, 1 }) {
                QVector<double> steps;
                QVector<double> tape;
                for (int i = 1; i < points; ++i) {
                    const auto flowAt = [&](int k) {
                        const SHZHCapitalFlowTrendInfo &p = minutes.at(size_t(k));
                        return double(exchange == 1 ? p.fSHNetInflow : p.fSZNetInflow);
                    };
                    steps.append(flowAt(i) - flowAt(i - 1));
                    tape.append(tapeNet[exchange].at(i));
                }
                const double together = correlation(steps, tape);
                QVERIFY2(together > 0.3,
                    qPrintable(QStringLiteral("exchange %1: %2").arg(exchange).arg(together)));
            }
        }

        HSHKCapitalFlowKlineReq daily;
        daily.iType = 4;
        daily.iCount = 2;
        const auto days = ask<HSHKCapitalFlowKlineRsp>(m_registry, daily, clock).vCapitalFlowKline;
        QCOMPARE(days.size(), 2);
        const HSHKCapitalFlowKline &today = days.last();
        QCOMPARE(today.iDate, kDate);
        QCOMPARE(today.fSHNetInflow, points > 0 ? minutes.back().fSHNetInflow : 0.0f);
        QCOMPARE(today.fSZNetInflow, points > 0 ? minutes.back().fSZNetInflow : 0.0f);
        if (points < 241)
            return;
        // The day's flow: the stocks' net buys, as the history of the days after gives it and
        // 个股排名 adds it up.
        const auto after
            = ask<HSHKCapitalFlowKlineRsp>(m_registry, daily, nextMorning).vCapitalFlowKline;
        QCOMPARE(after.first().iDate, kDate);
        QCOMPARE(after.first().fSHNetInflow, today.fSHNetInflow);
        QCOMPARE(after.first().fSZNetInflow, today.fSZNetInflow);
        for (const auto &[flow, sum] : { std::pair { today.fSHNetInflow, dayFlow[1] },
                 std::pair { today.fSZNetInflow, dayFlow[0] } })
            QVERIFY2(std::abs(flow - sum) < 0.01 + 1e-5 * std::abs(sum),
                qPrintable(QStringLiteral("%1 against %2").arg(flow).arg(sum)));
    }

    void dragonTigerList()
    {
        const auto dates = ask<LHBHistoryDateRsp>(m_registry,
            LHBHistoryDateReq::untilYearOf(QDateTime(QDate(2020, 8, 13), QTime(12, 0), Qt::UTC)));
        QVERIFY(!dates.vDate.isEmpty());
        QCOMPARE(dates.vDate.first(), QStringLiteral("2020-08-13"));
        QVERIFY(dates.vDate[0] > dates.vDate[1]);
        // The client always sends 1990 and 2020; the newest lists come first in any year. Before
        // the close today's list is not published yet, and weekends have none.
        MarketClock later;
        later.date = 20210311;
        later.minutesElapsed = 120;
        LHBHistoryDateReq fixedYears;
        fixedYears.iStartYear = 1990;
        fixedYears.iEndYear = 2020;
        const auto recent = ask<LHBHistoryDateRsp>(m_registry, fixedYears, later);
        QCOMPARE(recent.vDate.mid(0, 3),
            QList<QString>({ QStringLiteral("2021-03-10"), QStringLiteral("2021-03-09"),
                QStringLiteral("2021-03-08") }));
        QCOMPARE(recent.vDate.at(3), QStringLiteral("2021-03-05"));
        QCOMPARE(
            ask<LHBHistoryDateRsp>(m_registry, LHBHistoryDateReq(), later).vDate, recent.vDate);

        LHBStockListReq listReq;
        listReq.sDate = dates.vDate.first();
        const auto list = ask<LHBStockListRsp>(m_registry, listReq);
        QCOMPARE(list.iRet, 0);
        // The day's limit-ups and limit-downs, whose deviations reach 7 %: five each way at most.
        QVERIFY(!list.vStockList.isEmpty());
        QVERIFY(list.vStockList.size() <= 10);
        for (const LHBStockListItem &item : list.vStockList)
            QVERIFY(item.eReasonType == 1 || item.eReasonType == 3);

        const LHBStockListItem &first = list.vStockList.first();
        QVERIFY(first.dZhangdiefu > 0);
        LHBStockDetailExtReq detailReq;
        detailReq.sDate = listReq.sDate;
        detailReq.sDtSecCode = first.sDtSecCode;
        const auto detail = ask<LHBStockDetailExtRsp>(m_registry, detailReq);
        QVERIFY(detail.mDepartmentTransInfo.contains(first.eReasonType));
        const LHBDepartmentTransInfo &info = detail.mDepartmentTransInfo[first.eReasonType];
        QCOMPARE(info.vBuyDepartment.size(), 5);
        QCOMPARE(info.vSellDepartment.size(), 5);
        QCOMPARE(info.dNetTotal, first.dNetBuyAmount);
        QCOMPARE(info.dTurnover, first.dAmount);
        for (int i = 1; i < 5; ++i)
            QVERIFY(info.vBuyDepartment[i - 1].dBuyAmount >= info.vBuyDepartment[i].dBuyAmount);

        listReq.sDate = QStringLiteral("2020/08/13");
        QCOMPARE(ask<LHBStockListRsp>(m_registry, listReq).iRet, -1);
        MarketClock open;
        open.minutesElapsed = 120;
        listReq.sDate = QStringLiteral("2020-08-13");
        QVERIFY(ask<LHBStockListRsp>(m_registry, listReq, open).vStockList.isEmpty());
    }

    void dragonTigerAmountsAreTheDaysOwn_data()
    {
        QTest::addColumn<int>("date");
        QTest::newRow("2020-08-13") << 20200813;
        QTest::newRow("2026-12-11") << 20261211;
    }

    // A listing's 成交额 is what its day's quotes and bars say changed hands, or the sum of its
    // three days': one figure for one day, whichever page shows it.
    void dragonTigerAmountsAreTheDaysOwn()
    {
        QFETCH(int, date);
        const MarketClock later {
            SyntheticMarket::tradingDayAt(SyntheticMarket::tradingDaysSinceFirst(date) + 1), 241
        };
        LHBStockListReq listReq;
        listReq.sDate = QDate(date / 10000, date / 100 % 100, date % 100)
                            .toString(QStringLiteral("yyyy-MM-dd"));
        const auto list = ask<LHBStockListRsp>(m_registry, listReq, later);
        QVERIFY(!list.vStockList.isEmpty());
        for (const LHBStockListItem &item : list.vStockList) {
            const int days = item.eReasonType == E_LHB_REASON_THREE_DAYS ? 3 : 1;
            HisQuoteReq quotes;
            quotes.vSecCode = { item.sDtSecCode };
            KLineReq bars;
            bars.sDtSecCode = item.sDtSecCode;
            bars.eKLineType = 4;
            bars.iCount = 1;
            bars.bForwardAdjust = false;
            double quoted = 0;
            double charted = 0;
            for (int day : SyntheticMarket::tradingDays(date, days)) {
                quotes.iDate = day;
                const HisQuoteRsp then = hisQuoteReply(quotes, later);
                QCOMPARE(then.vSecHisQuote.size(), 1);
                quoted += then.vSecHisQuote.first().stSecQuote.fAmount;
                charted += klineReply(bars, MarketClock { day, 241 }).vKLineDesc.last().lAmount;
            }
            const QString what = item.sSecName + QLatin1Char(' ') + QString::number(item.dAmount);
            QVERIFY2(std::abs(item.dAmount - quoted) <= 1e-6 * quoted, qPrintable(what));
            QVERIFY2(std::abs(item.dAmount - charted) <= days, qPrintable(what));

            LHBStockDetailExtReq detailReq;
            detailReq.sDate = listReq.sDate;
            detailReq.sDtSecCode = item.sDtSecCode;
            const auto detail = ask<LHBStockDetailExtRsp>(m_registry, detailReq, later);
            QCOMPARE(detail.mDepartmentTransInfo.value(item.eReasonType).dTurnover, item.dAmount);
        }
    }

    // A stock is listed for a reason its day's figures meet, at its board's threshold, and shows
    // that one: its change against its index's (涨幅 or 跌幅偏离值), its range (振幅) or its
    // turnover (换手率), five at most of each, or its deviations of three days added up. The
    // figures are those its quotes give; a quiet day lists few stocks.
    void dragonTigerReasonsAreMet()
    {
        const MarketClock later { 20261218, 241 };
        const auto quoteOf = [&later](const QString &code, int day) {
            HisQuoteReq req;
            req.iDate = day;
            req.vSecCode = { code };
            return hisQuoteReply(req, later).vSecHisQuote.value(0).stSecQuote;
        };
        const auto change = [](const SecQuote &q) { return double(q.fNow) / q.fPreClose - 1; };
        const auto deviation = [&](const Security &stock, int day) {
            QString index = QStringLiteral("0105000001");
            if (stock.board == Board::ChiNext)
                index = QStringLiteral("0005399006");
            else if (stock.board == Board::Sme)
                index = QStringLiteral("0005399005");
            else if (stock.board == Board::ShenzhenMain)
                index = QStringLiteral("0005399001");
            return change(quoteOf(stock.code, day)) - change(quoteOf(index, day));
        };
        static const QRegularExpression oneDay(
            QStringLiteral("^日(涨幅偏离值|跌幅偏离值|振幅值|换手率)达到([0-9]+)%的前5只证券$"));
        static const QRegularExpression threeDays(
            QStringLiteral("^连续三个交易日内，(涨|跌)幅偏离值累计达到([0-9]+)%的证券$"));
        constexpr double kFloat = 1e-5; // the quotes' single precision
        int listed = 0;
        for (const int day : SyntheticMarket::tradingDays(20261217, 20)) {
            LHBStockListReq listReq;
            listReq.sDate = SignalSupport::toDate(day).toString(QStringLiteral("yyyy-MM-dd"));
            const auto list = ask<LHBStockListRsp>(m_registry, listReq, later).vStockList;
            QHash<QString, int> perReason;
            for (const LHBStockListItem &item : list) {
                ++listed;
                LHBStockDetailExtReq detailReq;
                detailReq.sDate = listReq.sDate;
                detailReq.sDtSecCode = item.sDtSecCode;
                const QString reason = ask<LHBStockDetailExtRsp>(m_registry, detailReq, later)
                                           .mDepartmentTransInfo.value(item.eReasonType)
                                           .sReason;
                const Security &stock = *market().security(item.sDtSecCode);
                const bool wide = stock.limitRatio() > 0.15;
                const SecQuote quote = quoteOf(stock.code, day);
                const QString what = QStringLiteral("%1 %2 %3: %4 at %5%")
                                         .arg(day)
                                         .arg(stock.code, stock.name, reason)
                                         .arg(change(quote) * 100, 0, 'f', 2);
                QVERIFY2(std::abs(item.dZhangdiefu - change(quote)) < kFloat, qPrintable(what));
                const QRegularExpressionMatch single = oneDay.match(reason);
                if (single.hasMatch()) {
                    QCOMPARE(item.eReasonType, int(E_LHB_REASON_ONE_DAY));
                    const QString kind = single.captured(1);
                    const double at = single.captured(2).toDouble() / 100;
                    QVERIFY2(++perReason[kind] <= 5, qPrintable(what));
                    double measure = 0;
                    if (kind.endsWith(QStringLiteral("偏离值"))) {
                        QCOMPARE(at, wide ? 0.15 : 0.07);
                        measure = deviation(stock, day) * (kind.startsWith(u'涨') ? 1 : -1);
                    } else if (kind == QStringLiteral("振幅值")) {
                        QCOMPARE(at, wide ? 0.3 : 0.15);
                        measure = double(quote.fHigh - quote.fLow) / quote.fPreClose;
                    } else {
                        QCOMPARE(at, wide ? 0.3 : 0.2);
                        measure = quote.fHSL;
                    }
                    QVERIFY2(measure >= at - kFloat, qPrintable(what));
                    continue;
                }
                const QRegularExpressionMatch triple = threeDays.match(reason);
                QVERIFY2(triple.hasMatch(), qPrintable(what));
                QCOMPARE(item.eReasonType, int(E_LHB_REASON_THREE_DAYS));
                const double at = triple.captured(2).toDouble() / 100;
                QCOMPARE(at, wide ? 0.3 : 0.2);
                double sum = 0;
                for (const int d : SyntheticMarket::tradingDays(day, 3))
                    sum += deviation(stock, d);
                QVERIFY2(sum * (triple.captured(1) == QStringLiteral("涨") ? 1 : -1) >= at - kFloat,
                    qPrintable(what));
            }
        }
        // Listed on most days, a few stocks a day.
        QVERIFY2(listed >= 20 && listed <= 20 * 15, qPrintable(QString::number(listed)));
    }

    void limitFigures()
    {
        const auto limits = ask<IndexLimitInfoRsp>(m_registry, IndexLimitInfoReq());
        QCOMPARE(int(limits.vIndexLimitInfo.size()), market().indices().size());
        const LimitOverView &overview = limits.vIndexLimitInfo.front().stLimitOverView;
        QVERIFY(overview.iExtra5 > 0);
        QCOMPARE(overview.iExtra2 + overview.iExtra3 + overview.iExtra4, overview.iExtra5);

        const auto summary = ask<LimitSummaryRsp>(m_registry, LimitSummaryReq());
        QCOMPARE(summary.stLimitSummary.iExtra5, market().stocks().size());
    }
};

QTEST_GUILESS_MAIN(TestSignalFixtures)
#include "tst_signalfixtures.moc"
