// The synthetic market's B shares, which trade apart from every A-share list, and the stocks it
// seals at their price limits: the minutes, rows, snapshots and plate counts of a sealed day, and
// the days after it, which stand on its close.

#include "common/testcase.h"
#include "fixtures/connectfixtures.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/quotesortfixtures.h"

#include <QSet>
#include <QTest>

#include <cmath>
#include <thread>
#include <tuple>
#include <vector>

using namespace Viroz;
using namespace Viroz::Fixtures;

namespace {

const MarketClock kClosed { 20200813, 241 };

struct Sealed
{
    const Security *stock = nullptr;
    LimitSeal seal;
};

QVector<Sealed> sealedOn(int date)
{
    QVector<Sealed> sealed;
    for (const Security *stock : market().stocks()) {
        const LimitSeal seal = market().sealOf(*stock, date);
        if (seal.side)
            sealed.append({ stock, seal });
    }
    return sealed;
}

QStringList codesOf(const QVector<RDQuoteSortDesc> &rows)
{
    QStringList codes;
    for (const RDQuoteSortDesc &row : rows)
        codes << row.sDtSecCode;
    return codes;
}

} // namespace

class TestLimitsAndBShares : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void bShareSets_data();
    void bShareSets();
    void bSharesStayOutOfAShareListsIndicesAndPlates();
    void limitPricesRoundHalfUp_data();
    void limitPricesRoundHalfUp();
    void aFewSealsADay();
    void sealedDayHoldsTheLimitFromItsMinute();
    void sealedRowsSnapshotsAndPlates();
    void closesStayInsideTheirBand();
    void eachDayStandsOnTheClosePrintedBefore();
    void aWalkOfClosesIsTheDays();
    void closesAgreeWhateverThreadsAskForThem();
};

void TestLimitsAndBShares::bShareSets_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("沪深B股") << 8 << 7 << "";
    QTest::newRow("沪B") << 9 << 4 << "0101900";
    QTest::newRow("深B") << 10 << 3 << "0001200";
}

void TestLimitsAndBShares::bShareSets()
{
    QFETCH(int, set);
    RDQuoteSortReq request;
    request.eSortSet = set;
    request.eSortField = 14;
    request.iCount = 100;
    const RDQuoteSortRsp reply = quoteSortReply(request, kClosed);
    QTEST(reply.iTotal, "count");
    QTEST(int(reply.vRDQuoteSortDesc.size()), "count");
    QFETCH(QString, prefix);
    for (const RDQuoteSortDesc &row : reply.vRDQuoteSortDesc) {
        QVERIFY(row.sDtSecCode.startsWith(prefix));
        QVERIFY(row.sSecName.contains(QLatin1Char('B')));
        QVERIFY(row.fNow > 0 && row.fPreClose > 0 && row.fAmount > 0);
        QVERIFY(std::abs(row.fNow / row.fPreClose - 1) <= 0.1 + 0.005 / row.fPreClose);
    }
    // A B share has a quote and minutes of its own.
    const Security *share = market().security(reply.vRDQuoteSortDesc.first().sDtSecCode);
    QVERIFY(share && share->isBShare());
    QCOMPARE(market().minutes(*share, kClosed.date).size(), 241);
}

void TestLimitsAndBShares::bSharesStayOutOfAShareListsIndicesAndPlates()
{
    QCOMPARE(market().bShares().size(), 7);
    QStringList bCodes;
    for (const Security *share : market().bShares())
        bCodes << share->code;
    for (int set : { 1, 2, 3, 4, 5, 6, 100 }) {
        RDQuoteSortReq request;
        request.eSortSet = set;
        request.iCount = 1000;
        for (const QString &code : codesOf(quoteSortReply(request, kClosed).vRDQuoteSortDesc))
            QVERIFY2(!bCodes.contains(code), qPrintable(code));
    }
    for (const QString &index : { QStringLiteral("0105000001"), QStringLiteral("0005399001") }) {
        for (const Security *member : indexConstituents(index))
            QVERIFY(!member->isBShare());
    }
    for (const SyntheticPlate &plate : syntheticPlates()) {
        for (const Security *member : plate.members)
            QVERIFY(!member->isBShare());
    }
    for (const Security *stock : market().stocks())
        QVERIFY(!stock->isBShare());
}

void TestLimitsAndBShares::limitPricesRoundHalfUp_data()
{
    QTest::addColumn<double>("preClose");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("limit");

    QTest::newRow("down from 74.85") << 74.85 << 0.1 << false << 67.37;
    QTest::newRow("up from 74.85") << 74.85 << 0.1 << true << 82.34;
    QTest::newRow("up from 10.05") << 10.05 << 0.1 << true << 11.06;
    QTest::newRow("ChiNext up from 12.34") << 12.34 << 0.2 << true << 14.81;
    QTest::newRow("exact") << 10.0 << 0.1 << false << 9.0;
}

void TestLimitsAndBShares::limitPricesRoundHalfUp()
{
    QFETCH(double, preClose);
    QFETCH(double, ratio);
    QFETCH(bool, up);
    QFETCH(double, limit);
    QCOMPARE(SyntheticMarket::limitPrice(preClose, ratio, up), limit);
}

void TestLimitsAndBShares::aFewSealsADay()
{
    for (int date : { 20200810, 20200811, 20200812, 20200813, 20200814 }) {
        const QVector<Sealed> sealed = sealedOn(date);
        int up = 0;
        int down = 0;
        int upOffMainBoards = 0;
        for (const Sealed &s : sealed) {
            (s.seal.side > 0 ? up : down) += 1;
            upOffMainBoards += s.seal.side > 0 && s.stock->board != Board::ShanghaiMain
                && s.stock->board != Board::ShenzhenMain;
        }
        // The day's three largest movers up and one down, and a few main-board stocks bid up.
        QVERIFY2(up >= 1 && up <= 12, qPrintable(QString::number(date)));
        QVERIFY(upOffMainBoards <= 3);
        QVERIFY(down <= 1);
    }
    // Weekends seal nothing.
    QVERIFY(sealedOn(20200815).isEmpty());
    // The fixture day has a seal on each side.
    int up = 0;
    int down = 0;
    for (const Sealed &s : sealedOn(kClosed.date))
        (s.seal.side > 0 ? up : down) += 1;
    QVERIFY(up >= 1);
    QCOMPARE(down, 1);
}

void TestLimitsAndBShares::sealedDayHoldsTheLimitFromItsMinute()
{
    for (const Sealed &s : sealedOn(kClosed.date)) {
        const DayBar bar = market().day(*s.stock, kClosed.date);
        const double limit
            = SyntheticMarket::limitPrice(bar.preClose, s.stock->limitRatio(), s.seal.side > 0);
        QCOMPARE(bar.close, limit);
        QCOMPARE(s.seal.side > 0 ? bar.high : bar.low, limit);
        const QVector<MinutePoint> minutes = market().minutes(*s.stock, kClosed.date);
        for (int i = 0; i < minutes.size(); ++i) {
            if (i >= s.seal.fromIndex)
                QCOMPARE(minutes.at(i).price, limit);
            else if (s.seal.side > 0)
                QVERIFY(minutes.at(i).price < limit);
            else
                QVERIFY(minutes.at(i).price > limit);
        }
        // Little trades once sealed.
        QVERIFY(minutes.at(s.seal.fromIndex + 1 < 241 ? s.seal.fromIndex + 1 : 240).volume
            < minutes.at(0).volume);
    }
}

void TestLimitsAndBShares::sealedRowsSnapshotsAndPlates()
{
    for (const Sealed &s : sealedOn(kClosed.date)) {
        const bool up = s.seal.side > 0;
        const RDQuoteSortDesc row = quoteSortRow(*s.stock, kClosed);
        QCOMPARE(row.fNow, up ? row.fLimitUp : row.fLimitDown);
        QVERIFY(up ? row.fFDAmount > 0 : row.fFDAmount < 0);
        QVERIFY(up ? row.fFCRatio > 0 : row.fFCRatio < 0);
        QVERIFY(row.fFDRatio != 0);

        const SecQuote quote = secQuote(*s.stock, kClosed);
        QCOMPARE(quote.fNow, up ? quote.fLimitUp : quote.fLimitDown);
        const QList<float> &queue = up ? quote.vBuyPrice : quote.vSellPrice;
        const QList<int32_t> &queued = up ? quote.vBuyVolumn : quote.vSellVolumn;
        const QList<float> &empty = up ? quote.vSellPrice : quote.vBuyPrice;
        const QList<int32_t> &emptyVolumes = up ? quote.vSellVolumn : quote.vBuyVolumn;
        QCOMPARE(empty, QList<float>({ 0, 0, 0, 0, 0 }));
        QCOMPARE(emptyVolumes, QList<int32_t>({ 0, 0, 0, 0, 0 }));
        QCOMPARE(queue.size(), 5);
        QCOMPARE(queue.first(), quote.fNow);
        QVERIFY(queued.first() > 0);
        // The row's seal is the one the book shows, as the side panel reads it.
        const float seal = float(queued.first()) * queue.first() * 100.0f;
        QCOMPARE(row.fFDAmount, up ? seal : -seal);
        QCOMPARE(row.fFCRatio, row.fFDAmount / row.fAmount);
        QCOMPARE(row.fFDRatio, row.fFDAmount / row.fLTSZ);

        // Before its minute the stock is not at its limit yet.
        MarketClock before = kClosed;
        before.minutesElapsed = s.seal.fromIndex;
        const RDQuoteSortDesc earlier = quoteSortRow(*s.stock, before);
        QVERIFY(up ? earlier.fNow < earlier.fLimitUp : earlier.fNow > earlier.fLimitDown);
        QCOMPARE(earlier.fFDAmount, 0.0f);

        if (up) {
            for (const SyntheticPlate *plate : platesOfStock(s.stock->code))
                QVERIFY(plateSortRow(*plate, kClosed).iLimitUpCount >= 1);
        }
    }
}

void TestLimitsAndBShares::closesStayInsideTheirBand()
{
    const QVector<int> days = SyntheticMarket::tradingDays(kClosed.date, 60);
    for (const Security *stock : market().stocks()) {
        for (int date : days) {
            const DayBar bar = market().day(*stock, date);
            const double reach = stock->limitRatio() + 0.005 / bar.preClose + 1e-9;
            QVERIFY2(std::abs(bar.close / bar.preClose - 1) <= reach,
                qPrintable(stock->code + QLatin1Char(' ') + QString::number(date)));
            QVERIFY(
                bar.high <= bar.preClose * (1 + reach) && bar.low >= bar.preClose * (1 - reach));
        }
    }
}

// A month of every stock's days as their minutes print them, the day bars' and intraday charts'
// figures: each day's previous close, and so its limits, is the close printed the day before,
// sealed or not, and so is the next morning's quote's; a close-based figure of a sealed day (the
// top ten's close) is the close of its bar.
void TestLimitsAndBShares::eachDayStandsOnTheClosePrintedBefore()
{
    const QVector<int> days = SyntheticMarket::tradingDays(kClosed.date, 23);
    // 09:42 of the trading day after the month.
    const MarketClock morning { 20200814, 12 };
    QHash<QString, QSet<int>> sealedDays; // by code
    int sealed = 0;
    int beforeEleven = 0; // sealed before 11:00, for the side panel's limit pane of a morning
    for (const Security *stock : market().stocks()) {
        const double ratio = stock->limitRatio();
        DayBar before = market().dayOfMinutes(*stock, days.first());
        for (int k = 1; k < days.size(); ++k) {
            const DayBar bar = market().dayOfMinutes(*stock, days.at(k));
            const QString where = stock->code + QLatin1Char(' ') + QString::number(bar.date);
            QVERIFY2(bar.preClose == before.close, qPrintable(where));
            QCOMPARE(market().limitPriceOn(*stock, bar.date, bar.preClose, true),
                SyntheticMarket::limitPrice(before.close, ratio, true));
            const LimitSeal seal = market().sealOf(*stock, bar.date);
            if (seal.side) {
                QVERIFY2(
                    bar.close == SyntheticMarket::limitPrice(bar.preClose, ratio, seal.side > 0),
                    qPrintable(where));
                sealedDays[stock->code].insert(bar.date);
                ++sealed;
                beforeEleven += seal.side > 0 && seal.fromIndex < 90;
            } else {
                QVERIFY2(std::abs(bar.close / bar.preClose - 1) < ratio, qPrintable(where));
            }
            before = bar;
        }
        const SecQuote quote = secQuote(*stock, morning);
        QCOMPARE(quote.fPreClose, float(before.close));
        QCOMPARE(quote.fLimitUp, float(SyntheticMarket::limitPrice(before.close, ratio, true)));
        QCOMPARE(quote.fLimitDown, float(SyntheticMarket::limitPrice(before.close, ratio, false)));
    }
    // Some six seals a day, a few of them in the morning.
    QVERIFY2(sealed >= 2 * days.size() && sealed <= 12 * days.size(),
        qPrintable(QString::number(sealed)));
    QVERIFY(beforeEleven >= days.size() / 2);

    int sealedListed = 0;
    for (int date : days) {
        GgtTopTenReq request;
        request.iDate = date;
        const GgtTopTenRsp reply = ggtTopTenReply(request, morning);
        QCOMPARE(reply.mTopTen.size(), 2);
        for (const GgtTopTen &table : reply.mTopTen) {
            for (const GgtItem &row : table.vGgtItem) {
                const DayBar bar = market().dayOfMinutes(*market().security(row.sDtSecCode), date);
                QCOMPARE(row.fNowPrice, float(bar.close));
                sealedListed += sealedDays.value(row.sDtSecCode).contains(date);
            }
        }
    }
    QVERIFY(sealedListed > 0);
}

// The closes of many days worked out in one walk are the days' own, through seals and the days
// after them, for stocks, indices, plates (their members' walks together), B shares and a new
// share alike; and so are the bars of a history, which stand on them.
void TestLimitsAndBShares::aWalkOfClosesIsTheDays()
{
    QVector<const Security *> securities
        = market().stocks() + market().indices() + market().plates();
    securities << market().bShares().first() << market().newSharesOn(kClosed.date).first();
    const auto fields = [](const DayBar &bar) {
        return std::make_tuple(
            bar.date, bar.preClose, bar.open, bar.high, bar.low, bar.close, bar.volume, bar.amount);
    };
    for (const Security *security : securities) {
        QVector<double> days;
        for (const DayBar &bar : market().dailyHistory(*security, kClosed.date, 80)) {
            days.append(bar.close);
            QVERIFY2(fields(bar) == fields(market().day(*security, bar.date)),
                qPrintable(security->code + QLatin1Char(' ') + QString::number(bar.date)));
        }
        QCOMPARE(market().closes(*security, kClosed.date, 80), days);
    }
}

void TestLimitsAndBShares::closesAgreeWhateverThreadsAskForThem()
{
    // Each market starts with no sealed day known; one is filled day after day by one thread,
    // the other by eight at once, each starting from another day, so that several work out the
    // same new day together.
    const QVector<int> days = SyntheticMarket::tradingDays(20200813, 40);
    const auto closes = [&days](const SyntheticMarket &market, int first) {
        const QVector<const Security *> stocks = market.stocks();
        QVector<double> out(days.size() * stocks.size());
        for (int d = 0; d < days.size(); ++d) {
            const int day = (first + d) % days.size();
            for (int s = 0; s < stocks.size(); ++s)
                out[day * stocks.size() + s] = market.day(*stocks.at(s), days.at(day)).close;
        }
        return out;
    };
    const SyntheticMarket alone;
    const QVector<double> expected = closes(alone, 0);

    const SyntheticMarket shared;
    std::vector<QVector<double>> results(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < int(results.size()); ++t)
        threads.emplace_back([&, t] { results[t] = closes(shared, t * 5); });
    for (std::thread &thread : threads)
        thread.join();
    for (const QVector<double> &result : results)
        QCOMPARE(result, expected);
}

QTEST_MAIN(TestLimitsAndBShares)
#include "tst_limitsandbshares.moc"
