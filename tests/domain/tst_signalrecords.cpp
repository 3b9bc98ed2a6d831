/*
 * Checks the byte layout of market-signal records in the tagged binary stream, and a few values
 * computed from them. Round trips show that reading undoes writing; golden rows compare with
 * hand-written hex, because a tag or type changed alike on both sides would still survive a round
 * trip. Other tests decode hand-made bytes to settle what a read replaces, keeps or rejects. Where
 * a slot has a partner of the same name ending in _data, Qt Test runs it once per row of that
 * partner's table.
 */
#include "common/recordtesting.h"
#include "common/testcase.h"
#include "domain/bullbeartrend.h"
#include "domain/capitalddz.h"
#include "domain/capitalflow.h"
#include "domain/ggttopten.h"
#include "domain/hshkholding.h"
#include "domain/lhb.h"
#include "domain/stocklimit.h"
#include "domain/stockpolicy.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

using namespace Viroz;
using RecordTesting::decode;
using RecordTesting::encode;
using RecordTesting::hex;

namespace {

// kCodeHex is built from this constant and must stay below it. Its leading 0a is the written
// length, so a code of another length needs another first byte there.
const QByteArray kCode = "0101600000";
const QByteArray kCodeHex = "0a" + kCode.toHex(); // length 10, then the ASCII code
const QByteArray kDate20200813 = "daf5a113"; // zig-zag varint of 20200813

// Hex of count float fields holding 0. The head 14 means one tag further on, type 4; a float at
// tag 0 needs the head 04, which the caller has to spell out. A float 0 keeps its four bytes,
// while an integer 0 shrinks to a bare head.
QByteArray floatZero(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "1400000000";
    return out;
}

} // namespace

// To read the expected hex: the high digit of a head is the step from the preceding tag in the
// same record, the low digit is the type. Types met here include 0 for integer zero, 3 zig-zag
// varint, 4 float, 5 double, 6 text, 7 raw bytes, 8 list, a map, b start of a record and c its
// end.
class TestSignalRecords : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        ADD_ROUND_TRIP_ROWS(BullBearTrendSigParam, BullBearTrendSigReq, BullBearTrendSigRsp,
            BullBearTrendSigExtReq, BullBearTrendSigExtRsp, BullBearBSPoint, BullBearBSPointReq,
            BullBearBSPointRsp, BullBearTrendListItem, BullBearTrendSortAttr, BullBearTrendListReq,
            BullBearTrendListRsp, BullBearCalendarReq, BullBearCalendarRsp, BullBearSimpleSignal,
            BullBearSimpleSignalReq, BullBearSimpleSignalRsp, BullBearPeriodBS, BullBearPeriodBSReq,
            BullBearPeriodBSRsp, BullBearSortAttr, BullBearPolicySignal, BullBearPolicyListReq,
            BullBearPolicyListRsp, BullBearMonitor, BullBearMonitorListReq, BullBearMonitorListRsp,
            BullBearPolicyCalendarReq, BullBearPolicyCalendarRsp, CapitalAllDDZDesc, CapitalDDZReq,
            QuoteAdaptCapitalDDZRsp, QuoteAdapt5DayCapitalReq, QuoteAdapt5DayCapitalRsp, GgtItem,
            GgtTopTen, GgtTopTenReq, GgtTopTenRsp, GgtTradeDateReq, GgtTradeDateRsp,
            HSHKCapitalFlowKline, HSHKCapitalFlowKlineReq, HSHKCapitalFlowKlineRsp,
            SHZHCapitalFlowTrendInfo, SHZHCapitalFlowTrendReq, SHZHCapitalFlowHisReq,
            SHZHCapitalFlowTrendRsp, HSHKPositionKline, HSHKPositionKlineReq, HSHKPositionKlineRsp,
            HSHKSortDesc, HSHKSortReq, HSHKSortRsp, LHBHistoryDateReq, LHBHistoryDateRsp,
            LHBStockListReq, LHBStockListItem, LHBStockListRsp, LHBStockDetailExtReq,
            LHBDepartmentItem, LHBDepartmentTransInfo, LHBStockDetailExtRsp, LimitOverView,
            UpLimitNextShow, IndexLimitInfo, IndexLimitInfoReq, IndexLimitInfoRsp, LimitSummary,
            LimitSummaryReq, LimitSummaryRsp);
    }
    void roundTrip() { RecordTesting::verifyRoundTripRow(); }

    void goldenBytes_data()
    {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");

        CapitalDDZReq ddz;
        ddz.iCount = 500;
        ddz.sDtSecCode = QString::fromLatin1(kCode);
        const QByteArray guid = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        ddz.vtGuid.assign(guid.begin(), guid.end());
        ddz.eSeriesType = 2;
        // Numbering begins at tag 1, hence the first head 10 for a zero. The count 500 is doubled
        // to 1000, e807 as a varint, and 1710 announces 16 raw bytes. One of the first two
        // literals must be a QByteArray, because two plain literals cannot be added.
        QTest::newRow("CapitalDDZReq of the day chart")
            << encode(ddz).toHex()
            << "10" + QByteArray("13e807") + "16" + kCodeHex + "1710" + guid.toHex() + "1304";

        QTest::newRow("IndexLimitInfoReq default")
            << encode(IndexLimitInfoReq()).toHex() << QByteArray("00121210");

        QTest::newRow("LimitOverView default")
            << encode(LimitOverView()).toHex() << QByteArray("001010101010");

        QTest::newRow("UpLimitNextShow default")
            << encode(UpLimitNextShow()).toHex()
            << "0400000000" + floatZero(2) + "101010101010101010";

        QTest::newRow("BullBearTrendSigReq default") << encode(BullBearTrendSigReq()).toHex()
                                                     << QByteArray("0600"
                                                                   "10101010"
                                                                   "1308");

        BullBearTrendListReq noSignals;
        noSignals.stSortAttr.iSortKey = 2;
        noSignals.stSortAttr.iSortOrder = 1;
        noSignals.iDate = 20200813;
        noSignals.iExtra7 = 1;
        // After the empty list, head 20 steps over tag 1. The sort attributes sit between 1b and
        // 0c with tags starting again at 0; behind 0c the outer numbering continues from where it
        // stood.
        QTest::newRow("BullBearTrendListReq without signal kinds") << encode(noSignals).toHex()
                                                                   << "0800"
                                                                      "20"
                                                                      "10"
                                                                      "1b"
                                                                      "0304"
                                                                      "1302"
                                                                      "0c"
                                                                      "10"
                                                                      "13"
                + kDate20200813 + "1302";

        QTest::newRow("BullBearPeriodBSReq default")
            << encode(BullBearPeriodBSReq()).toHex() << QByteArray("0600101010");

        BullBearTrendSigParam param;
        param.iDate = 20200813;
        param.mValue.insert(QStringLiteral("BUYSIG"), 1.0);
        // A map head is followed by the entry count and one byte for both types: 65 means text
        // keys and double values. Key and value then come without heads, the double in big-endian
        // order.
        QTest::newRow("BullBearTrendSigParam") << encode(param).toHex()
                                               << "03" + kDate20200813
                + "1a0165"
                  "06"
                + QByteArray("BUYSIG").toHex()
                + "3ff0000000000000"
                  "10";

        // The replace call turns each of the 32 zero bytes into the characters 10, one integer
        // head apiece. Tags reach 48 here, yet one byte per head is enough because it holds the
        // step and not the tag.
        QTest::newRow("CapitalAllDDZDesc all zero")
            << encode(CapitalAllDDZDesc()).toHex()
            << "00" + floatZero(16) + QByteArray(32, '\0').replace('\0', "10");

        QTest::newRow("GgtItem all zero")
            << encode(GgtItem()).toHex() << "060016001600" + floatZero(6) + "1010" + floatZero(1);

        GgtTopTenRsp topTen;
        topTen.mTopTen.insert(1, GgtTopTen());
        QTest::newRow("GgtTopTenRsp with the Shanghai table") << encode(topTen).toHex()
                                                              << QByteArray("001a013b02"
                                                                            "001800"
                                                                            "0c");

        QTest::newRow("HSHKCapitalFlowKline without date")
            << encode(HSHKCapitalFlowKline()).toHex() << "00" + floatZero(2);

        HSHKPositionKlineReq position;
        position.sDtSecCode = QString::fromLatin1(kCode);
        position.iDate = 20200813;
        position.iCount = 250;
        // Head 23 moves two tags on from the code. The count 250 is doubled to 500, which gives
        // f403.
        QTest::newRow("HSHKPositionKlineReq skips tag 1")
            << encode(position).toHex() << "06" + kCodeHex + "23" + kDate20200813 + "13f403";

        // 1817 announces 23 entries and 03 gives their common type once. The ids 0 to 22 follow
        // doubled, ending in 2c (44); inside a list a 0 is the plain varint 00, not a head.
        QTest::newRow("HSHKSortReq default")
            << encode(HSHKSortReq()).toHex()
            << QByteArray("0306130c101010"
                          "181703"
                          "00020406080a0c0e10121416181a1c1e20222426282a2c");

        HSHKSortDesc row;
        row.sExtra = QStringLiteral("x");
        QTest::newRow("HSHKSortDesc tag 25 after 22")
            << encode(row).toHex().right(10) << QByteArray("0000360178");

        LHBStockDetailExtReq detail;
        detail.sDate = QStringLiteral("2020-08-13");
        detail.sDtSecCode = QString::fromLatin1(kCode);
        // The last 25 bytes begin with 0c, the end of a nested record. Date and code are both ten
        // characters long, so a swap would show in the content but not in the length.
        QTest::newRow("LHBStockDetailExtReq date before code") << encode(detail).toHex().right(
            50) << "0c160a" + QByteArray("2020-08-13").toHex() + "16" + kCodeHex;

        LHBHistoryDateRsp dates;
        dates.vDate = { QStringLiteral("2020-08-13") };
        dates.iRet = -1;
        dates.sExtra = std::string("\xff", 1);
        // The zig-zag form of -1 is 1. The byte ff is not valid UTF-8, so sExtra has to be written
        // as raw bytes without text conversion.
        QTest::newRow("LHBHistoryDateRsp tail") << encode(dates).toHex()
                                                << "0801060a" + QByteArray("2020-08-13").toHex()
                + "1301"
                  "1601ff";

        CapitalDDZDesc point;
        QuoteAdapt5DayCapitalRsp fiveDays;
        fiveDays.eDescType = 1;
        fiveDays.vDayDDZDesc = { { point }, {} };
        // 180208 opens an outer list of two lists. An inner list has no head: it starts with count
        // and element type, 010b, and an empty one is just the count 00. The final 1800 is a
        // separate empty list field.
        QTest::newRow("QuoteAdapt5DayCapitalRsp list of lists") << encode(fiveDays).toHex()
                                                                << "0302"
                                                                   "180208"
                                                                   "010b"
                + encode(point).toHex()
                + "0c"
                  "00"
                  "1800";
    }
    void goldenBytes()
    {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        QCOMPARE(actual, expected);
    }

    void unsignedMonitorFieldKeepsFullRange()
    {
        BullBearMonitor monitor;
        // Doubled for the zig-zag form this becomes 8000000000, which needs more than 32 bits. The
        // value must be widened first, and a signed 32-bit read would turn it negative.
        monitor.iExtra2 = 4000000000u;
        const QByteArray bytes = encode(monitor);
        // Two empty texts, then tag 2 holding the varint of twice the value.
        QCOMPARE(bytes.mid(4, 6).toHex(), QByteArray("1380a0d9e61d"));
        QCOMPARE(decode<BullBearMonitor>(bytes).iExtra2, 4000000000u);
    }

    // The constructor already fills vFieldId with 23 ids, so a read that appended would return 26
    // here. A list in the data has to replace the old one as a whole.
    void sortRequestReadReplacesFieldIds()
    {
        HSHKSortReq sent;
        sent.eSortField = 12;
        sent.vFieldId = { 0, 1, 12 };
        const HSHKSortReq received = decode<HSHKSortReq>(encode(sent));
        QCOMPARE(received.vFieldId, (QList<int32_t> { 0, 1, 12 }));
        QCOMPARE(received.eSortField, 12);

        // Without ids in the data the constructor's 23 stay.
        const HSHKSortReq withoutIds = decode<HSHKSortReq>(hex("03041318"));
        QCOMPARE(withoutIds.eSortSet, 2);
        QCOMPARE(withoutIds.eSortField, 12);
        QCOMPARE(withoutIds.vFieldId.size(), 23);
        QCOMPARE(withoutIds.vFieldId.last(), 22);
    }

    // Reading into a filled record merges maps by key. The list under key 1 shrinks from two
    // entries to the incoming one, while key 2, absent from the data, stays. To end up with the
    // new data alone, call clear before reading.
    void trendSignalMapReplacesEqualKey()
    {
        BullBearTrendSigParam older, newer;
        older.iDate = 20200812;
        newer.iDate = 20200813;
        BullBearTrendSigRsp incoming;
        incoming.mTrendSig.insert(1, { newer });
        incoming.mSigType.insert(20200813, 5);

        BullBearTrendSigRsp target;
        target.mTrendSig.insert(1, { older, older });
        target.mTrendSig.insert(2, { older });
        const QByteArray bytes = encode(incoming);
        Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
        target.read(is);
        QCOMPARE(target.mTrendSig.value(1).size(), 1);
        QCOMPARE(target.mTrendSig.value(1).first().iDate, 20200813);
        QCOMPARE(target.mTrendSig.value(2).size(), 1);

        target.clear();
        QVERIFY(target.mTrendSig.isEmpty());
        QVERIFY(target.mSigType.isEmpty());
    }

    void malformedData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");

        // kind 0: GgtTopTenRsp, 1: QuoteAdapt5DayCapitalRsp, 2: HSHKCapitalFlowKline
        QTest::newRow("top-ten map of integer to integer") << hex(
            "001a01330204") << 0 << QStringLiteral("BaseInputStream::read map:type mismactch");
        // The outer list declares 0b, records, where element type 08, lists, is needed.
        QTest::newRow("five-day outer list of records") << hex(
            "0302"
            "18010b"
            "0c") << 1 << QStringLiteral("type mismatch11111");
        // Here the outer type 08 is right, but the inner list declares 03, integers, in place of
        // records.
        QTest::newRow("five-day inner list of integers") << hex(
            "0302"
            "180108"
            "010300") << 1 << QStringLiteral("type mismatch11111");
        QTest::newRow("float met as varint") << hex(
            "001302") << 2 << QStringLiteral("BaseInputStream field type mismatch:1 4 255 3");
    }
    void malformedData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QString, error);
        try {
            switch (kind) {
            case 0:
                decode<GgtTopTenRsp>(bytes);
                break;
            case 1:
                decode<QuoteAdapt5DayCapitalRsp>(bytes);
                break;
            default:
                decode<HSHKCapitalFlowKline>(bytes);
                break;
            }
            // Reached only when decode did not throw. The message is then compared to the letter
            // below, odd spelling included.
            QFAIL("decoding succeeded");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromLatin1(e.what()), error);
        }
    }

    // A field absent from the data is no error for these records; it keeps the constructor's
    // value. The non-zero defaults 4 and 1 tell this apart from a reader that sets missing fields
    // to 0.
    void missingFieldsKeepDefaults()
    {
        const HSHKCapitalFlowKlineRsp flow = decode<HSHKCapitalFlowKlineRsp>(QByteArray());
        QCOMPARE(flow.iType, 0);
        const BullBearTrendSigReq sig = decode<BullBearTrendSigReq>(hex("060130"));
        QCOMPARE(sig.sDtSecCode, QStringLiteral("0"));
        QCOMPARE(sig.ePeriod, 4);
        const QuoteAdapt5DayCapitalReq fiveDay = decode<QuoteAdapt5DayCapitalReq>(QByteArray());
        QCOMPARE(fiveDay.eSeriesType, 1);
    }

    void holdingRatio_data()
    {
        QTest::addColumn<qint64>("held");
        QTest::addColumn<qint64>("circulating");
        QTest::addColumn<double>("ratio");
        // Both volumes exceed 32 bits, so narrowing either before the division would spoil the 25
        // percent.
        QTest::newRow("beyond 32 bits") << qint64(6'000'000'000) << qint64(24'000'000'000) << 25.0;
        QTest::newRow("no circulating shares") << qint64(5'000) << qint64(0) << 0.0;
    }
    void holdingRatio()
    {
        QFETCH(qint64, held);
        QFETCH(qint64, circulating);
        QFETCH(double, ratio);
        HSHKPositionKline day;
        day.lHoldVolume = held;
        day.lCirculationVolume = circulating;
        QCOMPARE(day.holdingRatio(), ratio);
    }

    void turnoverPercent_data()
    {
        QTest::addColumn<double>("turnover");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("percent");
        QTest::newRow("quarter") << 1.0e8 << 2.5e7 << 25.0;
        QTest::newRow("no turnover") << 0.0 << 2.5e7 << 0.0;
    }
    void turnoverPercent()
    {
        QFETCH(double, turnover);
        QFETCH(double, amount);
        QFETCH(double, percent);
        LHBDepartmentTransInfo info;
        info.dTurnover = turnover;
        QCOMPARE(info.turnoverPercent(amount), percent);
    }

    // The end year is that of China time, UTC+8, whatever offset the input has. 16:00 UTC on 31
    // December is midnight there, so 2021 has begun; a second earlier it is still 2020. 12:00 at
    // -5 hours is 01:00 in China on 1 January, and 00:30 at +9 hours is 23:30 on 31 December.
    void lhbYearsEndInChinaTime_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("endYear");
        QTest::newRow("UTC evening of 31 December is already January in China")
            << QDateTime(QDate(2020, 12, 31), QTime(16, 0), Qt::UTC) << 2021;
        QTest::newRow("last second of the year in China")
            << QDateTime(QDate(2020, 12, 31), QTime(15, 59, 59), Qt::UTC) << 2020;
        QTest::newRow("western offset still in the old year")
            << QDateTime(QDate(2020, 12, 31), QTime(12, 0), Qt::OffsetFromUTC, -5 * 3600) << 2021;
        QTest::newRow("eastern offset already in the new year")
            << QDateTime(QDate(2022, 1, 1), QTime(0, 30), Qt::OffsetFromUTC, 9 * 3600) << 2021;
    }
    void lhbYearsEndInChinaTime()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, endYear);
        const LHBHistoryDateReq req = LHBHistoryDateReq::untilYearOf(now);
        QCOMPARE(req.iStartYear, 1990);
        QCOMPARE(req.iEndYear, endYear);
        QCOMPARE(req.funcName(), QStringLiteral("getLHBHistoryDateList"));
    }

    void requestNames_data()
    {
        QTest::addColumn<QString>("servant");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("expectedServant");
        QTest::addColumn<QString>("expectedFunction");
        // The parameter req is generic, so a request type fits as long as it offers servantName
        // and funcName. Upper and lower case count in the comparison.
        auto row = [](const char *name, const auto &req, const char *servant, const char *func) {
            QTest::newRow(name) << req.servantName() << req.funcName()
                                << QString::fromLatin1(servant) << QString::fromLatin1(func);
        };
        row("index limit", IndexLimitInfoReq(), "stocklimit", "getIndexLimitInfo");
        row("limit summary", LimitSummaryReq(), "stocklimit", "getLimitSummary");
        row("connect ranking", HSHKSortReq(), "HshkSort", "getHSHKSort");
        row("past minute flows", SHZHCapitalFlowHisReq(), "statinfo", "getSHZHCapitalFlowHis");
        row("policy calendar", BullBearPolicyCalendarReq(), "stockpolicy",
            "getBullBearPolicyCalendar");
    }
    void requestNames()
    {
        QFETCH(QString, servant);
        QFETCH(QString, function);
        QFETCH(QString, expectedServant);
        QFETCH(QString, expectedFunction);
        QCOMPARE(servant, expectedServant);
        QCOMPARE(function, expectedFunction);
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its moc output included in that same file,
// below the class; without it the program does not link.
QTEST_GUILESS_MAIN(TestSignalRecords)
#include "tst_signalrecords.moc"
