/*
 * Checks the conversions between the wire records and the models that the views show, in both
 * directions where both exist. Most tests fill a wire record with seeded values, convert it and
 * compare the fields or the derived texts. For quote pushes, which update an existing row in
 * place, the row is converted back to a wire record and the set of changed tags is compared with
 * the expected one. Two paths are covered side by side: the adapter classes, and the ModelInternal
 * types that convert through assignment and toJce. The tick tests also depend on the time of day
 * in China and must not depend on the time zone of the process.
 */
#include "common/recordtesting.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "model/klineadapter.h"
#include "model/longshorttagadapter.h"
#include "model/modelinternalrdquotesortdesc.h"
#include "model/modelinternalsigcountst.h"
#include "model/qrr5daysadapter.h"
#include "model/rdquotesortdescadapter.h"
#include "model/seccodeadapter.h"
#include "model/secquoteadapter.h"
#include "model/tickdescadapter.h"
#include "model/trendadapter.h"
#include "model/widthindicatoradapter.h"

#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <set>

using namespace Viroz;

namespace {

// The seed determines the values. Tests that count changed tags give the row and the push
// different seeds, since a field with the same value on both sides would not show up as changed.
RDQuoteSortDesc filledWireRow(int seed)
{
    RDQuoteSortDesc wire;
    RecordTesting::fillRecord(wire, seed);
    // The third field of a tag does not travel on the quote-row path.
    wire.stShortTrend.iExtra2 = wire.stLongTrend.iExtra2 = wire.stCPSig.iExtra2 = 0;
    return wire;
}

// The wire tags whose value differs between before and after.
template<typename R>
std::set<int> changedTags(const R &before, R after)
{
    std::set<int> changed;
    Quelt::protocol::forEachField(after, [&](const auto &spec, auto &member) {
        if (!(member == before.*(spec.member)))
            changed.insert(spec.tag);
    });
    return changed;
}

} // namespace

class tst_Adapters : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void quoteRowRoundTrip();
    void quoteRowList();
    void pushChangesOnlyQuoteFields();
    void modelSideRowRoundTrip();
    void modelSidePushKeepsFlowAndTags();
    void pushWithoutANameKeepsTheName_data();
    void pushWithoutANameKeepsTheName();
    void modelSideTexts_data();
    void modelSideTexts();
    void snapshotCopiesEveryField();
    void barAndSmallRecords();
    void trendAveragePrice_data();
    void trendAveragePrice();
    void tickTimeText_data();
    void tickTimeText();
    void pushedTickInEveryZone_data();
    void pushedTickInEveryZone();
    void pushedTickSide_data();
    void pushedTickSide();

private:
    // Belongs to the test object, so the directory exists for the whole run and is removed
    // afterwards.
    QTemporaryDir m_home;
};

void tst_Adapters::initTestCase()
{
    // Redirects lookups under the home directory before a test function runs, so that none of them
    // depends on the user's own files.
    qputenv("HOME", m_home.path().toUtf8());
}

void tst_Adapters::quoteRowRoundTrip()
{
    const RDQuoteSortDesc wire = filledWireRow(1);
    const RDQuoteSortDescAdapter adapter;
    const RDQuoteSortDescModel row = adapter.getRDQuoteSortDescModel(wire);
    // The display texts have no field on the wire, so comparing the records below could not reveal
    // that they were left empty.
    QVERIFY(!row.chgText.isEmpty() && !row.netVolumeText.isEmpty());
    const RDQuoteSortDesc back = adapter.toRDQuoteSortDesc(row);
    QVERIFY2(back == wire, qPrintable(QString::number(*changedTags(wire, back).begin())));
}

void tst_Adapters::quoteRowList()
{
    const RDQuoteSortDescAdapter adapter;
    // An empty list gives an empty list, not one default row.
    QVERIFY(adapter.getRDQuoteSortDescModelList({}).isEmpty());
    RDQuoteSortDesc a = filledWireRow(1);
    RDQuoteSortDesc b = filledWireRow(2);
    // Round prices make the change text predictable: (11 - 10) / 10 is 10.00%. The other fields
    // keep their seeded values.
    a.fNow = 11;
    a.fPreClose = 10;
    const QList<RDQuoteSortDescModel> rows = adapter.getRDQuoteSortDescModelList({ a, b });
    QCOMPARE(rows.size(), 2);
    // The rows keep the order of the input.
    QCOMPARE(rows.at(0).dtSecCode, a.sDtSecCode);
    QCOMPARE(rows.at(1).dtSecCode, b.sDtSecCode);
    QCOMPARE(rows.at(0).chgText, QString("10.00%"));
}

void tst_Adapters::pushChangesOnlyQuoteFields()
{
    const RDQuoteSortDesc wire = filledWireRow(1);
    const RDQuoteSortDescAdapter adapter;
    RDQuoteSortDescModel row = adapter.getRDQuoteSortDescModel(wire);
    SecQuote quote;
    RecordTesting::fillRecord(quote, 40);
    // Replaces the seeded price by one 10% above the previous close, so that the recomputed change
    // text is known in advance.
    quote.fNow = quote.fPreClose * 1.1f;
    adapter.getRDQuoteSortDescModel(row, quote);

    // The comparison is exact in both directions: a pushed field that is not copied is missing
    // from the set, and a row field that is overwritten by mistake appears as an extra tag.
    const std::set<int> pushed = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 21, 22, 23, 24, 25, 26, 27,
        31, 32, 33, 34, 45, 46, 47, 48, 49, 50, 51, 60, 62 };
    QCOMPARE(changedTags(wire, adapter.toRDQuoteSortDesc(row)), pushed);
    QCOMPARE(row.now, quote.fNow);
    QCOMPARE(row.preClose, quote.fPreClose);
    QCOMPARE(row.volumeRatio, quote.fVolumnRatio);
    QCOMPARE(row.limitUpCount, quote.stOtherData.iLimitUpCount);
    QCOMPARE(row.turnoverZ, quote.stOtherData.fHSZ);
    // Current volume and limit price belong to the row and survive the push, although the quote
    // was filled as well.
    QCOMPARE(row.curVolume, wire.lCurVolumn);
    QCOMPARE(row.limitUp, wire.fLimitUp);
    // The text must come from the pushed prices, so a push has to rebuild the derived texts too.
    QCOMPARE(row.chgText, QString("10.00%"));
}

void tst_Adapters::modelSideRowRoundTrip()
{
    const RDQuoteSortDesc wire = filledWireRow(3);
    ModelInternal::RDQuoteSortDesc row;
    // Assignment from the wire record is the conversion itself. It also builds the texts, such as
    // the name and the code joined by a line break.
    row = wire;
    QCOMPARE(row.value22, wire.fExtra22);
    QCOMPARE(row.nameCodeText, wire.sSecName + "\n" + wire.sDtSecCode);
    // The limit prices and the fields after them travel too.
    RDQuoteSortDesc withThirdTagField = wire;
    QVERIFY(row.toJce() == withThirdTagField);
    // A second pass through both directions shows that a row built from converted data loses
    // nothing either.
    ModelInternal::RDQuoteSortDesc again;
    again = row.toJce();
    QVERIFY(again.toJce() == wire);
}

void tst_Adapters::modelSidePushKeepsFlowAndTags()
{
    RDQuoteSortDesc wire = filledWireRow(5);
    // An open of 0 means that there is nothing to measure the amplitude against, so the row starts
    // with a missing amplitude that the push can fill in.
    wire.fOpen = 0;
    ModelInternal::RDQuoteSortDesc row;
    row = wire;
    QCOMPARE(row.amplitudeText, QString("--"));

    SecQuote quote;
    RecordTesting::fillRecord(quote, 70);
    // Assigning a quote updates the row in place and leaves the fields outside the set below as
    // they were, unlike assigning a wire row.
    row = quote;
    // Fewer tags than on the adapter path: 31, 33, 34, 45 to 51, 60 and 62 are not taken from the
    // quote here.
    const std::set<int> pushed
        = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 21, 22, 23, 24, 25, 26, 27, 32 };
    QCOMPARE(changedTags(wire, row.toJce()), pushed);
    // The open arrives with the push, so the amplitude is no longer missing.
    QCOMPARE(row.open, quote.fOpen);
    QVERIFY(row.amplitudeText != "--");
}

void tst_Adapters::pushWithoutANameKeepsTheName_data()
{
    QTest::addColumn<QString>("pushedName");
    QTest::addColumn<QString>("shownName");

    QTest::newRow("with name") << QStringLiteral("新名称") << QStringLiteral("新名称");
    // An empty name in a push means that no name was sent, so the row goes on showing the one it
    // has.
    QTest::newRow("without name") << QString() << QStringLiteral("旧名称");
}

// Both row kinds the lists show: the adapter's and the model side's, with its name cell text.
void tst_Adapters::pushWithoutANameKeepsTheName()
{
    QFETCH(QString, pushedName);
    QFETCH(QString, shownName);
    RDQuoteSortDesc wire = filledWireRow(7);
    wire.sSecName = QStringLiteral("旧名称");
    SecQuote quote;
    RecordTesting::fillRecord(quote, 41);
    // The push must carry the code of the row, as the name cell checked below is made of name and
    // code.
    quote.sDtSecCode = wire.sDtSecCode;
    quote.sSecName = pushedName;

    const RDQuoteSortDescAdapter adapter;
    RDQuoteSortDescModel row = adapter.getRDQuoteSortDescModel(wire);
    adapter.getRDQuoteSortDescModel(row, quote);
    QCOMPARE(row.name, shownName);
    QCOMPARE(row.now, quote.fNow);

    ModelInternal::RDQuoteSortDesc shown;
    shown = wire;
    shown = quote;
    QCOMPARE(shown.name, shownName);
    // The joined text is a stored copy of the name, so it has to follow the kept or replaced name
    // as well.
    QCOMPARE(shown.nameCodeText, shownName + "\n" + wire.sDtSecCode);
    QCOMPARE(shown.now, quote.fNow);
}

void tst_Adapters::modelSideTexts_data()
{
    QTest::addColumn<float>("now");
    QTest::addColumn<float>("preClose");
    QTest::addColumn<float>("open");
    QTest::addColumn<float>("day5Base");
    QTest::addColumn<QString>("chg");
    QTest::addColumn<QString>("amplitude");
    QTest::addColumn<QString>("day5");

    // A price of 0 means no trade yet, so both changes are missing, while the amplitude depends on
    // the open and is still a figure.
    QTest::newRow("no price") << 0.f << 10.f << 10.f << 10.f << "--"
                              << "0.00%"
                              << "--";
    // The change is worked out from the raw price: (0.004 - 10) / 10 = -99.96%. The five-day
    // change treats the same price as zero and shows nothing, but the row after this one shows
    // that -0.004 does count there.
    QTest::newRow("tiny price reads zero") << 0.004f << 10.f << 10.f << 10.f << "-99.96%"
                                           << "0.00%"
                                           << "--";
    QTest::newRow("tiny negative price") << -0.004f << 10.f << 10.f << 10.f << "-100.04%"
                                         << "0.00%"
                                         << "-100.04%";
    // A missing previous close gives 0.00%, whereas a missing five-day base further down gives the
    // dashes.
    QTest::newRow("no previous close") << 5.f << 0.f << 5.f << 5.f << "0.00%"
                                       << "0.00%"
                                       << "0.00%";
    QTest::newRow("no open") << 10.f << 10.f << 0.f << 10.f << "0.00%"
                             << "--"
                             << "0.00%";
    QTest::newRow("zero 5-day base") << 10.f << 10.f << 10.f << 0.f << "0.00%"
                                     << "0.00%"
                                     << "--";
    // The fall of 0.001% rounds to zero and must not be shown as -0.00%.
    QTest::newRow("tiny fall") << 9.9999f << 10.f << 10.f << 10.f << "0.00%"
                               << "0.00%"
                               << "0.00%";
}

void tst_Adapters::modelSideTexts()
{
    QFETCH(float, now);
    QFETCH(float, preClose);
    QFETCH(float, open);
    QFETCH(float, day5Base);
    RDQuoteSortDesc wire;
    wire.fNow = now;
    wire.fPreClose = preClose;
    wire.fOpen = open;
    wire.fDay5Base = day5Base;
    ModelInternal::RDQuoteSortDesc row;
    row = wire;
    QTEST(row.chgText, "chg");
    QTEST(row.amplitudeText, "amplitude");
    QTEST(row.day5ChgText, "day5");

    // Starts again from an empty record. This part does not use the data row and simply runs once
    // with each of them.
    wire = RDQuoteSortDesc();
    wire.fMainBuy1 = 123456789.f;
    wire.fFDRatio = 0.1234f;
    wire.fAmount = 5000;
    wire.fLTSZ = 1000000;
    wire.lVolumn = 1;
    row = wire;
    // Ratios arrive as fractions: 0.1234 becomes 12.34%. The amount ratio is worked out here, 5000
    // / 1000000 = 0.50%.
    QCOMPARE(row.sealRatioText, QString("12.34%"));
    QCOMPARE(row.amountRatioText, QString("0.50%"));
    // No price yet: no change either, and no money flow of trades.
    QCOMPARE(row.nowText, QString("--"));
    QCOMPARE(row.chgValueText, QString("--"));
    QCOMPARE(row.netMoneyText, QString("--"));
    wire.fLTSZ = 0;
    wire.fNow = -0.001f;
    wire.fOpen = 10; // traded: the money flow is a figure
    row = wire;
    // The divisor is now 0, so the ratio is missing instead of infinite.
    QCOMPARE(row.amountRatioText, QString("--"));
    // Unlike the percentage of a tiny fall, the absolute change keeps its minus sign when it
    // rounds to zero.
    QCOMPARE(row.chgValueText, QString("-0.00"));
    // The flow of 123456789 is shown in units of a hundred million: 1.2346, cut to two decimals as
    // 1.23.
    QCOMPARE(row.netMoneyText, QString("1.23亿"));
}

void tst_Adapters::snapshotCopiesEveryField()
{
    SecQuote quote;
    RecordTesting::fillRecord(quote, 9);
    const SecQuoteModel model = SecQuoteAdapter().getSecQuoteModel(quote);
    QCOMPARE(model.preClose, quote.fPreClose);
    // The record has two fields with nearly the same name, fPreClose and fPrevClose. They go to
    // different members and must not be swapped.
    QCOMPARE(model.pushPreClose, quote.fPrevClose);
    QCOMPARE(model.circShares, quote.fLTGB);
    QCOMPARE(model.lotSize, quote.iLotSize);
    QCOMPARE(model.limitUp, quote.fLimitUp);
    QCOMPARE(model.limitDown, quote.fLimitDown);
    QCOMPARE(model.value42, quote.lExtra42);
    QCOMPARE(model.volumeRatio, quote.fVolumnRatio);
    QCOMPARE(model.value201, quote.fExtra201);
    QCOMPARE(model.otherData.flatCount, quote.stOtherData.iFlatCount);
    QCOMPARE(model.otherData.day20Base, quote.stOtherData.fDay20Base);
    QCOMPARE(model.bidVolumes, quote.vBuyVolumn);
    // The order book is the model's own copy.
    const QList<float> asks = model.askPrices;
    quote.vSellPrice[0] = -1;
    QCOMPARE(model.askPrices, asks);
}

void tst_Adapters::barAndSmallRecords()
{
    KLineDesc bar;
    RecordTesting::fillRecord(bar, 4);
    const KlineDescModel model = KlineAdapter().getKlineModel(bar);
    QCOMPARE(model.date, bar.lDate);
    QCOMPARE(model.lMinute, bar.lMinute);
    QCOMPARE(model.close, bar.fClose);
    QCOMPARE(model.preClose, bar.fPreClose);
    QCOMPARE(model.turnoverRate, bar.fHSL);
    QCOMPARE(model.limitUp, bar.fLimitUp);
    QCOMPARE(model.value206, bar.fExtra206);
    QCOMPARE(model.limitDown, bar.fLimitDown);

    QRRTrend day;
    RecordTesting::fillRecord(day, 2);
    const QList<QRR5DaysModel> days = QRR5DaysAdapter().getQRR5DaysModel(QList<QRRTrend> { day });
    QCOMPARE(days.size(), 1);
    QCOMPARE(days.at(0).day, day.iDate);
    QCOMPARE(days.at(0).points.size(), day.vQRRDesc.size());
    // Each point is a pair whose second part is the value. The second entry is checked so that a
    // conversion which repeats the first one is noticed.
    QCOMPARE(days.at(0).points.at(1).second, day.vQRRDesc.at(1).fValue);

    SecCode code;
    code.sCode = "600000";
    code.iExtra1 = 1;
    code.iExtra2 = 1;
    const SecCodeModel identity = SecCodeAdapter().getSecQuoteModel(code);
    QCOMPARE(identity.code, QString("600000"));
    QCOMPARE(identity.market, 1);
    // The full code is not put together from market and code: it stays empty when the record has
    // none.
    QVERIFY(identity.dtSecCode.isEmpty());

    LongShortTag tag;
    RecordTesting::fillRecord(tag, 3);
    const LongShortTagModel tagModel = LongShortTagAdapter().getLongShortTagModel(tag);
    // Passing through a QVariant checks that the type can be stored as a value in one, and that
    // its fields survive the trip.
    const QVariant carried = QVariant::fromValue(tagModel);
    // On this path iExtra2 does travel, in contrast to the tags inside a quote row, where
    // filledWireRow has to clear it.
    QCOMPARE(carried.value<LongShortTagModel>().extra, tag.iExtra2);
    QCOMPARE(carried.value<LongShortTagModel>().kind, tag.eSignal);

    WidthIndicatorVlaue width;
    width.lDate = 20261211;
    width.fValue = 42.5f;
    QCOMPARE(WidthIndicatorAdapter().getWidthIndicatorValueModel(width).key, qint64(20261211));

    // Qualified because ModelInternal has a type of the same name, and the test converts from one
    // to the other and back.
    Viroz::SigCountSt counts;
    counts.iSigCount1 = 3;
    counts.iSigCount2 = 9;
    ModelInternal::SigCountSt held;
    held = counts;
    QVERIFY(held.toJce() == counts);
}

// A missing average is replaced by the current price for the index code or when the flag is set,
// but not for the stock code without the flag. Without a code it stays 0 even with the flag, and
// an average that was sent is kept.
void tst_Adapters::trendAveragePrice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("flag");
    QTest::addColumn<float>("average");
    QTest::addColumn<float>("expected");
    QTest::newRow("index without average") << "0105000001" << 0 << 0.f << 3012.5f;
    QTest::newRow("stock without average") << "0101600000" << 0 << 0.f << 0.f;
    QTest::newRow("flag") << "0101600000" << 1 << 0.f << 3012.5f;
    QTest::newRow("no code") << "" << 1 << 0.f << 0.f;
    QTest::newRow("index with average") << "0105000001" << 0 << 3000.f << 3000.f;
}

void tst_Adapters::trendAveragePrice()
{
    QFETCH(QString, code);
    QFETCH(int, flag);
    QFETCH(float, average);
    TrendDesc point;
    point.iMinute = 571;
    point.fNow = 3012.5f;
    point.fAvgPrice = average;
    point.lOuterVolumn = 7;
    point.lInnerVolumn = 8;
    point.lDayVolumn = 9;
    const TrendDescModel model = TrendAdapter().getTrendModel(point, code, flag);
    QTEST(model.avgPrice, "expected");
    QCOMPARE(model.time, 571);
    // The outer volume counts as bought and the inner volume as sold. Three different numbers make
    // a mix-up visible.
    QCOMPARE(model.buyVolume, qint64(7));
    QCOMPARE(model.sellVolume, qint64(8));
    QCOMPARE(model.totalVolume, qint64(9));
}

// The time field comes in two forms. Values up to 90000 are minutes since midnight, so 845 is 14 ×
// 60 + 5, or 14:05. The larger ones are HHMMSS, so 93005 is 09:30:05. The value 90000 still counts
// as minutes and gives 90000 / 60 = 1500 hours.
void tst_Adapters::tickTimeText_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("minutes") << 570 << "09:30";
    QTest::newRow("afternoon") << 845 << "14:05";
    QTest::newRow("midnight") << 0 << "00:00";
    QTest::newRow("last minute number") << 90000 << "1500:00";
    QTest::newRow("HHMMSS") << 93005 << "09:30:05";
    QTest::newRow("afternoon HHMMSS") << 145959 << "14:59:59";
}

void tst_Adapters::tickTimeText()
{
    QFETCH(int, time);
    TickDesc tick;
    tick.iTime = time;
    tick.fPrice = 10.5f;
    tick.lVolumn = 300;
    tick.eDirection = 1;
    tick.iExtra4 = 7;
    tick.iExtra5 = 1234;
    const TickDescModel model = TickDescAdapter().getTickDescModel(tick);
    QTEST(model.timeText, "text");
    QCOMPARE(model.sellSide, 1);
    QCOMPARE(model.stamp, 1234);
    // The 7 in iExtra4 is deliberately not passed on, while iExtra5 becomes the stamp.
    QCOMPARE(model.value4, 0);
}

void tst_Adapters::pushedTickInEveryZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("New York") << QByteArray("America/New_York");
}

void tst_Adapters::pushedTickInEveryZone()
{
    QFETCH(QByteArray, zone);
    // A null result means that the variable was not set, which is different from an empty one and
    // decides below how it is restored.
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", zone);
    // The C library reads TZ into its own state, so it has to be told about each change, here and
    // after the restore.
    tzset();
    SecQuote previous;
    SecQuote quote;
    // 14:05:30 in China.
    quote.iTime = int(QDateTime(QDate(2026, 12, 11), QTime(6, 5, 30), Qt::UTC).toSecsSinceEpoch());
    quote.fNow = 10;
    quote.lCurVolumn = 500;
    const TickDescModel tick = TickDescAdapter().getTickDescModel(quote, previous);
    // Restored before the first comparison, because a failing QCOMPARE leaves the function at once
    // and later tests would run in the wrong zone.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
    // 14 × 60 + 5 = 845, the minute in China. Using the local time of New York in December would
    // give 01:05 instead.
    QCOMPARE(tick.time, 845);
    QCOMPARE(tick.timeText, QString("14:05:30"));
    QCOMPARE(tick.stamp, quote.iTime);
    QCOMPARE(tick.volume, qint64(500));
    QCOMPARE(tick.sellSide, 0); // an empty book decides nothing
}

// The side is 1 for a sell, 0 for a buy and 2 for neither. A price at or beyond the old bid or ask
// decides directly. Between them the new bid decides: a trade at 10.01 is a sell when the new bid
// is 10.01, and a buy when it is 10.00 and the trade lies above it.
void tst_Adapters::pushedTickSide_data()
{
    QTest::addColumn<QTime>("china"); // the push's time of day in China
    QTest::addColumn<float>("price");
    QTest::addColumn<float>("newBid");
    QTest::addColumn<int>("sellSide");
    // The book before the push: best bid 10.00, best ask 10.02.
    const QTime session(10, 0, 3);
    QTest::newRow("at the bid: a sell") << session << 10.00f << 9.99f << 1;
    QTest::newRow("below the bid: a sell") << session << 9.98f << 9.97f << 1;
    QTest::newRow("at the ask: a buy") << session << 10.02f << 10.01f << 0;
    QTest::newRow("inside, new bid above") << session << 10.01f << 10.01f << 1;
    QTest::newRow("inside, new bid below") << session << 10.01f << 10.00f << 0;
    // The boundary belongs to the session: at 09:30:00 the book decides again, while one second
    // earlier, in the last row, the result is still 2.
    QTest::newRow("the first of the session") << QTime(9, 30) << 10.00f << 9.99f << 1;
    // The call auction's match crosses buyers and sellers: neither, whatever the book says.
    QTest::newRow("the opening match") << QTime(9, 25, 3) << 10.00f << 9.99f << 2;
    QTest::newRow("the opening match, late") << QTime(9, 29, 59) << 10.02f << 10.01f << 2;
}

void tst_Adapters::pushedTickSide()
{
    QFETCH(QTime, china);
    QFETCH(float, price);
    QFETCH(float, newBid);
    SecQuote previous;
    // The best price comes first in each list. The prices are written with the same float literals
    // as the trades, so the comparisons at the bid and at the ask are exact.
    previous.vBuyPrice = { 10.00f, 9.99f };
    previous.vSellPrice = { 10.02f, 10.03f };
    SecQuote quote;
    // The stamp is built from China time explicitly, so the rows around 09:30 hold in whatever
    // zone the test runs.
    quote.iTime = int(ChinaTime::toSecsSinceEpoch(QDate(2026, 12, 11), china));
    quote.fNow = price;
    quote.vBuyPrice = { newBid };
    QTEST(TickDescAdapter().getTickDescModel(quote, previous).sellSide, "sellSide");
}

// The conversions paint nothing, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(tst_Adapters)
#include "tst_adapters.moc"
