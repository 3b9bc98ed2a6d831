/*
 * Checks how strategy, ranking, plate and indicator records travel through the tagged binary
 * stream and how rows are filled from a quote. Round trips cover the plain records; hand-written
 * bytes cover defaults, fields that are skipped or not sent, and the exact failure text for wrong
 * input. The custom value needs tests of its own, because its kind selects one of several
 * variants, which is encoded into a byte field inside the record. customValue and quote build the
 * sample input that several tests share and then adjust.
 */
#include "common/recordtesting.h"
#include "common/testcase.h"
#include "domain/chipdist.h"
#include "domain/duokong.h"
#include "domain/longshorttag.h"
#include "domain/macdcloudparam.h"
#include "domain/marketanalysis.h"
#include "domain/platechance.h"
#include "domain/secquote.h"
#include "domain/strategydetail.h"
#include "domain/strategylist.h"
#include "domain/unusualrecord.h"
#include "domain/widthindicator.h"

#include <QTest>

#include <cmath>

using namespace Viroz;
using RecordTesting::decode;
using RecordTesting::encode;
using RecordTesting::hex;

namespace {

// The text of the failure that decoding bytes into R raises, or an empty text.
template<typename R>
QString decodeError(const QByteArray &bytes)
{
    try {
        decode<R>(bytes);
    } catch (const std::runtime_error &error) {
        return QString::fromLatin1(error.what());
    }
    // An empty text means decoding succeeded, so it can never equal one of the expected messages.
    // Exceptions not derived from std::runtime_error pass through to the caller.
    return QString();
}

// Fills all four variants whatever the kind, each with values unlike its defaults, so a test can
// tell which one travelled. vtCustomData stays empty, since writing derives the bytes from the
// chosen variant.
CustomFieldValue customValue(int kind)
{
    CustomFieldValue value;
    value.eCustomType = kind;
    value.stOPAdvise.iStar = 7;
    value.stOPAdvise.sAdvise = QStringLiteral("逢低买入");
    value.stReason.vReason = { QStringLiteral("放量突破"), QStringLiteral("均线多头") };
    value.stSigCaopan.eSignal = 30;
    value.stSigCaopan.iSignalValue = -4;
    BullBearStarInfo star;
    star.sName = QStringLiteral("医药生物");
    star.sExtra = QStringLiteral("x");
    value.stName.vName = { star, star };
    return value;
}

SecQuote quote(float now, float preClose)
{
    SecQuote q;
    q.sDtSecCode = QStringLiteral("0101600000");
    q.sSecName = QStringLiteral("瑞博科技");
    q.fNow = now;
    q.fPreClose = preClose;
    q.lVolumn = 123456;
    q.fAmount = 5.0e7f;
    q.fHSL = 0.031f;
    q.fLTSZ = 1.0e9f;
    q.fZSZ = 2.0e9f;
    q.stOtherData.fChgSpeed = 0.002f;
    q.stOtherData.fDay5Base = 10.0f;
    q.stOtherData.fDay10Base = 8.0f;
    q.stOtherData.fDay20Base = 12.5f;
    return q;
}

} // namespace

// In the hex below, a head byte holds the step from the preceding tag in its high digit and the
// type in its low digit. An integer is doubled by the zig-zag form when positive, so 0304 reads as
// tag 0, value 2.
class TestStrategyRecords : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // The custom-value records and their containers derive the variant bytes on writing, and
    // the two long/short list records carry nothing on the wire: customRoundTrip and
    // emptyListRecords cover them.
    void roundTrip_data()
    {
        ADD_ROUND_TRIP_ROWS(LongShortTag, StraPCDetailReq, stCustomOPAdvise, stCustomReason,
            stCustomSigCaopan, BullBearStarInfo, stCustomName, FieldAttr, StrategySelectReq,
            stCodeItem, stLabel, StrategySelectItem, StrategySelectRsp, HisChipDistReq,
            StockChipDist, StockCostClose, BackTraceRs, ChipDistRsp, HisChipDistRsp,
            WidthIndicatorCalcReq, WidthIndicatorVlaue, WidthIndicatorCalcRsp, StockQueryReq,
            StockCloudParamMACD, StockCloudParamMACDRsp, MarketAnalysisReq, MarketAnalysisDesc,
            MarketAnalysisRsp, ProMarketAnaReq, ProMarketAnaItem, ProMarketAnaRsp,
            MarketAnalysisOtherReqEx, MarketAnalysisOtherDescEx, MarketAnalysisOtherRspEx,
            PlateChanceReq, StCodeChance, StPlateChance, PlateChanceRsp, ProPlateChanceReq,
            SigCountSt, CodeChanceItem, ProPlateChanceItem, ProPlateChanceRsp,
            UnusualRecordSecondReq, UnusualMarketRelateStock, UnusualRecord, UnusualRecordSecondRsp,
            DuoKongSigReq, DuoKongSigRsp, DuoKongBSPointReq, DuoKongBSPoint, DuoKongBSPointRsp,
            DuoKongListReq, DuoKongListRsp, DuoKongListItem, DuoKongSortAttr);
        RECORDS_TESTED_BY_HAND(
            CustomFieldValue, StrategyFieldValue, StraStockData, StraPCDetailRsp);
    }
    void roundTrip() { RecordTesting::verifyRoundTripRow(); }

    void golden_data()
    {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("default mark") << encode(LongShortTag()) << hex("001010");
        QTest::newRow("default width request")
            << encode(WidthIndicatorCalcReq()) << hex("06001308101010");
        // Two defaults differ from 0: e0a712 is 300000 and stands for 150000, d00f is 2000 and
        // stands for 1000.
        QTest::newRow("default unusual request")
            << encode(UnusualRecordSecondReq()) << hex("0013e0a71213d00f");
        // The first field has tag 2, hence the head 20. The sort attributes send none of their
        // fields, but their start 1b and end 0c are still written. The last field is iExtra7 with
        // its default 1.
        QTest::newRow("default list request")
            << encode(DuoKongListReq()) << hex("20101b0c10101302");
        QTest::newRow("default long/short signal request") << encode(DuoKongSigReq())
                                                           << hex("06001010101302"
                                                                  "1308");
        QTest::newRow("default MACD query") << encode(StockQueryReq()) << hex("0800");

        CustomFieldValue reasons;
        reasons.eCustomType = CustomFieldValue::Reason;
        reasons.stReason.vReason = { QStringLiteral("a"), QStringLiteral("b") };
        // 0304 is kind 2 and 1707 announces seven raw bytes. These hold the encoded reasons: a
        // list of two texts, 080206, then each text as length and character, 0161 and 0162.
        QTest::newRow("reasons a and b") << encode(reasons)
                                         << hex("03041707080206016101"
                                                "62");

        // Bytes set by hand under a kind without a variant are dropped on writing. Just the kind
        // is left: 7 doubled is 0e.
        CustomFieldValue kind7;
        kind7.eCustomType = 7;
        kind7.vtCustomData = { 1, 2 };
        QTest::newRow("unknown kind writes its number only") << encode(kind7) << hex("030e");

        DuoKongListRsp rows;
        rows.vDuoKongListItem.resize(2);
        // 0b declares records as the element type, and each empty row is its end mark 0c alone.
        // The two rows thus still count, though they carry no fields.
        QTest::newRow("empty list rows") << encode(rows) << hex("08020b0c0c1010");

        DuoKongSigRsp signal;
        BullBearTrendSigParam param;
        param.iDate = 1;
        signal.mTrendSig[1] = { param };
        // 38 is the type pair: integer keys, list values. Key 1 follows as 02, then the list with
        // count 01 and type 0b. In the one record, 0302 is the date 1, 1a00 an empty map, which
        // has no type byte, and 10 a zero.
        QTest::newRow("signal map pairs int keys with record lists") << encode(signal)
                                                                     << hex("0a0138"
                                                                            "02"
                                                                            "01"
                                                                            "0b"
                                                                            "0302"
                                                                            "1a00"
                                                                            "10"
                                                                            "0c");
    }
    void golden()
    {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        // The columns hold raw bytes; converting them here makes a mismatch print as readable hex.
        QCOMPARE(actual.toHex(), expected.toHex());
    }

    void customRoundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("advice") << int(CustomFieldValue::OPAdvise);
        QTest::newRow("reasons") << int(CustomFieldValue::Reason);
        QTest::newRow("signal") << int(CustomFieldValue::SigCaopan);
        QTest::newRow("names") << int(CustomFieldValue::Name);
    }
    // Sends the custom value three levels deep, inside a field value, a stock and a reply. The
    // neighbouring fields hold a negative number and one beyond 32 bits, so a shifted or narrowed
    // field next to the variant would be noticed.
    void customRoundTrip()
    {
        QFETCH(int, kind);
        const CustomFieldValue original = customValue(kind);

        StrategyFieldValue value;
        value.eValueType = StrategyFieldValue::CustomValue;
        value.iExtra = -3;
        value.lValue = -5'000'000'000LL;
        value.dValue = 1234567.0;
        value.sValue = QStringLiteral("文本");
        value.stCustomValue = original;
        StraStockData stock;
        stock.sDtSecCode = QStringLiteral("0101600000");
        stock.vFieldValue = { value, StrategyFieldValue() };
        StraPCDetailRsp reply;
        reply.vStockData = { stock };
        reply.vFieldAttr = { FieldAttr() };
        reply.vDate = { 20200813, 20200812, 20200811 };

        const QByteArray bytes = encode(reply);
        const StraPCDetailRsp back = decode<StraPCDetailRsp>(bytes);
        // Equal bytes prove that nothing written got lost on the way back. A field that is never
        // written would pass this check, which is why single fields are compared below.
        QCOMPARE(encode(back).toHex(), bytes.toHex());
        QCOMPARE(back.vDate, reply.vDate);
        QCOMPARE(back.vStockData.size(), 1);
        QCOMPARE(back.vStockData[0].vFieldValue.size(), 2);
        const StrategyFieldValue &read = back.vStockData[0].vFieldValue[0];
        QCOMPARE(read.lValue, value.lValue);
        QCOMPARE(read.dValue, value.dValue);
        QCOMPARE(read.sValue, value.sValue);
        const CustomFieldValue &custom = read.stCustomValue;
        QCOMPARE(custom.eCustomType, kind);
        // The original's vtCustomData was never set, so these bytes come from encoding the
        // variant. The reader keeps them next to the decoded result.
        QVERIFY(!custom.vtCustomData.empty());

        // Only the variant the kind names is decoded; the others keep their defaults.
        const CustomFieldValue blank;
        // Each line compares two truth values: the variant must match the original exactly when
        // the kind names it. This works because the original differs from a blank value in all
        // variants.
        QCOMPARE(custom.stOPAdvise == original.stOPAdvise, kind == CustomFieldValue::OPAdvise);
        QCOMPARE(custom.stOPAdvise == blank.stOPAdvise, kind != CustomFieldValue::OPAdvise);
        QCOMPARE(custom.stReason == original.stReason, kind == CustomFieldValue::Reason);
        QCOMPARE(custom.stSigCaopan == original.stSigCaopan, kind == CustomFieldValue::SigCaopan);
        QCOMPARE(custom.stName == original.stName, kind == CustomFieldValue::Name);
        QCOMPARE(custom.stName == blank.stName, kind != CustomFieldValue::Name);

        // The default value in the second column round-trips as kind 0 without bytes.
        QCOMPARE(back.vStockData[0].vFieldValue[1].stCustomValue.eCustomType, 0);
        QVERIFY(back.vStockData[0].vFieldValue[1].stCustomValue.vtCustomData.empty());
    }

    void customReading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("signal");

        // Tag 1 after a kind of 0 or below is not read.
        QTest::newRow("kind 0 with bytes") << hex("0017020304") << 0 << QByteArray() << 0;
        QTest::newRow("negative kind with bytes") << hex("030117020304") << -1 << QByteArray() << 0;
        // An unknown kind keeps its bytes and decodes nothing.
        QTest::newRow("kind 7 keeps bytes") << hex("030e17020306") << 7 << hex("0306") << 0;
        // A known kind without its bytes is no error; the variant stays at its defaults.
        QTest::newRow("signal kind without bytes") << hex("0306") << 3 << QByteArray() << 0;
        // The four bytes 03281302 are the variant itself: 28 is 40, so the signal is 20, and 1302
        // sets iSignalValue to 1.
        QTest::newRow("signal kind with bytes")
            << hex("0306170403281302") << 3 << hex("03281302") << 20;
    }
    void customReading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QByteArray, data);
        QFETCH(int, signal);

        const CustomFieldValue value = decode<CustomFieldValue>(bytes);
        QCOMPARE(value.eCustomType, kind);
        QCOMPARE(QByteArray(value.vtCustomData.data(), int(value.vtCustomData.size())), data);
        QCOMPARE(value.stSigCaopan.eSignal, signal);
        QCOMPARE(value.stSigCaopan.iSignalValue, signal ? 1 : 0);
        QVERIFY(value.stReason.vReason.isEmpty());
        QCOMPARE(value.stOPAdvise.iStar, 0);
    }

    // Heads store steps, not tags. If the variant's numbering leaked into the outer record, the
    // fields written after it would land on wrong tags.
    void customValueNestedAfterOtherFields()
    {
        // The variant's own tags restart at 0 inside the bytes and do not disturb the tag
        // numbering of the enclosing value.
        StrategyFieldValue value;
        value.eValueType = StrategyFieldValue::CustomValue;
        value.stCustomValue = customValue(CustomFieldValue::OPAdvise);
        StraStockData stock;
        stock.vFieldValue = { value };
        stock.sDtSecCode = QStringLiteral("0001000001");
        const StraStockData back = decode<StraStockData>(encode(stock));
        QCOMPARE(back.sDtSecCode, stock.sDtSecCode);
        QCOMPARE(back.vFieldValue[0].stCustomValue.stOPAdvise.sAdvise, QStringLiteral("逢低买入"));
        QCOMPARE(back.vFieldValue[0].stCustomValue.stOPAdvise.iStar, 7);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");

        // A mismatch message gives the tag first, then the wanted type and, at its end, the type
        // found: here tag 1, raw bytes 7 wanted, text 6 met.
        QTest::newRow("custom bytes as a text") << decodeError<CustomFieldValue>(hex("03041600"))
                                                << "BaseInputStream field type mismatch:1 7 255 6";
        // The outer record is sound: kind 1 and two bytes. Inside them, ff has its high bit set
        // and so promises another varint byte that does not exist. The inner failure reaches the
        // caller unchanged.
        QTest::newRow("error inside the variant bytes") << decodeError<CustomFieldValue>(
            hex("0302170203ff")) << "read Variable-length Buffer overflow";
        // Float and double are not converted into each other. Head 34 leads to tag 3 with a float,
        // where the double type 5 is required; the rows below include the reverse case.
        QTest::newRow("real value as a float") << decodeError<StrategyFieldValue>(hex("0302"
                                                                                      "3400000000"))
                                               << "BaseInputStream field type mismatch:3 5 255 4";
        QTest::newRow("code item change as a double") << decodeError<stCodeItem>(
            hex("0600"
                "1600"
                "150000000000000000")) << "BaseInputStream field type mismatch:2 4 255 5";
        QTest::newRow("chip entry as a double") << decodeError<StockChipDist>(
            hex("050000000000000000")) << "BaseInputStream field type mismatch:0 4 255 5";
        QTest::newRow("width value as a double") << decodeError<WidthIndicatorVlaue>(
            hex("00150000000000000000")) << "BaseInputStream field type mismatch:1 4 255 5";
        // Head a8 steps straight to tag 10. The list there declares texts, 06, where records are
        // needed.
        QTest::newRow("strategy list of wrong element type")
            << decodeError<StrategySelectRsp>(hex("a801060000")) << "type mismatch11111";
        // Unlike records that keep defaults for absent fields, the MACD ones insist on theirs.
        // Head 36 jumps from tag 0 to tag 3, so tag 2 is reported as missing; the next row stops
        // after tag 2 and fails on tag 3.
        QTest::newRow("MACD reply without tag 2") << decodeError<StockCloudParamMACDRsp>(
            hex("0800"
                "3600")) << "BaseInputStream field not found : 2 0 3";
        QTest::newRow("MACD reply without tag 3") << decodeError<StockCloudParamMACDRsp>(hex("0800"
                                                                                             "20"))
                                                  << "BaseInputStream field not found : 3 0 6";
        QTest::newRow("MACD query without tag 0") << decodeError<StockQueryReq>(QByteArray())
                                                  << "BaseInputStream field not found : 0 8 255";
        // Tag 1 is a proper double; tag 2 follows as a float and is refused.
        QTest::newRow("MACD parameter as a float") << decodeError<StockCloudParamMACD>(
            hex("15"
                "0000000000000000"
                "14"
                "00000000")) << "BaseInputStream field type mismatch:2 5 255 4";
        QTest::newRow("long/short rows of wrong element type")
            << decodeError<DuoKongListRsp>(hex("08010300")) << "type mismatch11111";
    }
    void failures()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void macdReplyWithEmptyList()
    {
        StockCloudParamMACDRsp reply;
        StockCloudParamMACD param;
        param.dParam1 = 12;
        param.dParam2 = 26;
        param.dParam3 = 9;
        reply.vParam = { param, param };
        reply.sText3 = QStringLiteral("ok");
        const auto back = decode<StockCloudParamMACDRsp>(encode(reply));
        // The size is compared with a size_t because QCOMPARE wants both sides to have the same
        // type.
        QCOMPARE(back.vParam.size(), size_t(2));
        QCOMPARE(back.vParam[1].dParam2, 26.0);
        // A default reply has to decode as well. As a missing tag 2 or 3 throws, zero and empty
        // fields must be written too and cannot be left out to save space.
        QVERIFY(decode<StockCloudParamMACDRsp>(encode(StockCloudParamMACDRsp())).vParam.empty());
    }

    void chipBlockLists()
    {
        // Only tag 5, with two entries; tag 9 absent.
        const ChipDistRsp block = decode<ChipDistRsp>(hex("58020b"
                                                          "0400000000"
                                                          "1400000000"
                                                          "0c"
                                                          "0400000000"
                                                          "143f000000"
                                                          "0c"));
        // Head 58 goes straight to tag 5, and 020b announces two records. Each holds two floats
        // and ends with 0c; in the second, 3f000000 is 0.5. The absent tag 9 just leaves its list
        // empty.
        QCOMPARE(block.vChipDist5.size(), size_t(2));
        QCOMPARE(block.vChipDist5[1].fValue1, 0.5f);
        QVERIFY(block.vCostClose9.empty());

        HisChipDistRsp reply;
        reply.vChipDistRsp.resize(3);
        reply.sText1 = QStringLiteral("keep");
        // clear empties the list but leaves the text alone, so a reply that is used again still
        // holds its old sText1.
        reply.clear();
        QVERIFY(reply.vChipDistRsp.empty());
        QCOMPARE(reply.sText1, QStringLiteral("keep"));
    }

    void emptyListRecords()
    {
        // Rows that arrive with fields are read as default rows; the fields are skipped.
        const auto reply = decode<DuoKongListRsp>(hex("08020b0601610c03020c1304"));
        // The first row carries the text a, the second the number 1, and each ends with 0c. The
        // reader has to skip up to that mark; otherwise the following 1304, the value 2 of
        // iExtra1, would be taken for part of a row.
        QCOMPARE(reply.vDuoKongListItem.size(), size_t(2));
        QCOMPARE(reply.iExtra1, 2);
        QCOMPARE(reply.vDuoKongListItem[0].sExtra0, QString());

        DuoKongListItem item;
        item.sExtra0 = QStringLiteral("x");
        item.iExtra4 = 5;
        QVERIFY(encode(item).isEmpty());
        DuoKongSortAttr attr;
        attr.iExtra0 = 3;
        QVERIFY(encode(attr).isEmpty());

        DuoKongListReq request;
        request.stSortAttr = attr;
        // The default of iExtra7 is 1, so the 0 has to be written explicitly: a reader that found
        // no such field would return 1. The sort attribute's 3, in contrast, is not sent and comes
        // back as 0.
        request.iExtra7 = 0;
        const auto back = decode<DuoKongListReq>(encode(request));
        QCOMPARE(back.iExtra7, 0);
        QCOMPARE(back.stSortAttr.iExtra0, 0);
    }

    // The short and long marks exist in memory only: they survive a copy but come back from the
    // stream as 0, while stCPSig is transmitted. Code that decodes such an item has to fill the
    // two marks itself.
    void proPlateMarksStayOffTheWire()
    {
        ProPlateChanceItem item;
        item.stShortTrend.eSignal = 1;
        item.stLongTrend.eSignal = 5;
        item.stCPSig.eSignal = 52;
        const auto back = decode<ProPlateChanceItem>(encode(item));
        QCOMPARE(back.stCPSig.eSignal, 52);
        QCOMPARE(back.stShortTrend.eSignal, 0);
        QCOMPARE(back.stLongTrend.eSignal, 0);
        ProPlateChanceItem copy = item;
        QCOMPARE(copy.stLongTrend.eSignal, 5);
    }

    void markMetaType()
    {
        // The registered name includes the namespace, so a lookup by name must use the full form.
        QCOMPARE(QByteArray(QMetaType::typeName(qMetaTypeId<LongShortTag>())),
            QByteArray("Viroz::LongShortTag"));
        LongShortTag tag;
        tag.eSignal = 53;
        QCOMPARE(QVariant::fromValue(tag).value<LongShortTag>().eSignal, 53);
    }

    void rankingRowFromQuote_data()
    {
        QTest::addColumn<float>("now");
        QTest::addColumn<float>("preClose");
        QTest::addColumn<float>("day5Base");
        QTest::addColumn<float>("chg");
        QTest::addColumn<float>("day5");
        QTest::addColumn<float>("day10");

        // Each ratio is price over reference minus 1. The 10-day reference stays at 8 in all rows,
        // so 11 gives 0.375 and 10 gives 0.25. A reference of 0 sets its own ratio to 0 and leaves
        // the others as they are.
        QTest::newRow("rise") << 11.0f << 10.0f << 10.0f << 0.1f << 0.1f << 0.375f;
        QTest::newRow("unchanged") << 10.0f << 10.0f << 10.0f << 0.0f << 0.0f << 0.25f;
        QTest::newRow("no previous close") << 10.0f << 0.0f << 10.0f << 0.0f << 0.0f << 0.25f;
        QTest::newRow("no 5-day reference") << 11.0f << 10.0f << 0.0f << 0.1f << 0.0f << 0.375f;
        // Nothing has traded yet: no change at all, not a fall of 100 %.
        QTest::newRow("no price") << 0.0f << 10.0f << 10.0f << 0.0f << 0.0f << 0.0f;
    }
    void rankingRowFromQuote()
    {
        QFETCH(float, now);
        QFETCH(float, preClose);
        QFETCH(float, day5Base);
        QFETCH(float, chg);
        QFETCH(float, day5);
        QFETCH(float, day10);

        SecQuote q = quote(now, preClose);
        q.stOtherData.fDay5Base = day5Base;
        MarketAnalysisOtherDescEx row;
        row.stShortTrend.eSignal = 20;
        row.stLongTrend.eSignal = 41;
        row.sExtra11 = QStringLiteral("keep");
        // Assigning a quote updates the fields it supplies and must leave the rest alone: the
        // marks and sExtra11 set above have to survive. That allows a row to be refreshed again
        // and again as quotes arrive.
        row = q;
        QCOMPARE(row.sDtSecCode, q.sDtSecCode);
        QCOMPARE(row.sSecName, q.sSecName);
        QCOMPARE(row.fNow, now);
        // qFuzzyCompare works relative to the size of its arguments and is of no use around 0.
        // Adding 1 to both sides makes the rows that expect 0 comparable.
        QVERIFY(qFuzzyCompare(1 + row.fChgRatio, 1 + chg));
        QVERIFY(qFuzzyCompare(1 + row.fDay5, 1 + day5));
        QVERIFY(qFuzzyCompare(1 + row.fDay10, 1 + day10));
        QCOMPARE(row.iVolumn, q.lVolumn);
        QCOMPARE(row.fAmount, q.fAmount);
        QCOMPARE(row.stShortTrend.eSignal, 20);
        QCOMPARE(row.stLongTrend.eSignal, 41);
        QCOMPARE(row.sExtra11, QStringLiteral("keep"));
    }

    // The volume must stay 64 bits wide on its way from the quote through the row and the stream;
    // 5000000000 does not fit 32 bits.
    void rankingRowKeepsLargeVolume()
    {
        SecQuote q = quote(11, 10);
        q.lVolumn = 5'000'000'000LL;
        MarketAnalysisOtherDescEx row;
        row = q;
        QCOMPARE(row.iVolumn, 5'000'000'000LL);
        QCOMPARE(decode<MarketAnalysisOtherDescEx>(encode(row)).iVolumn, 5'000'000'000LL);

        // A volume written by a 32-bit peer, negative ones included, reads unchanged.
        Quelt::protocol::BaseOutputStream os;
        // Written alone at tag 7. In zig-zag form -70000 is 139999 whether it started as 32 or 64
        // bits, so a wider reader gets the same number.
        os.writeField(7, int32_t(-70000));
        const QByteArray fromPeer(os.buffer()->data(), int(os.buffer()->size()));
        QCOMPARE(decode<MarketAnalysisOtherDescEx>(fromPeer).iVolumn, -70000LL);
    }

    void plateRowFromQuote_data()
    {
        QTest::addColumn<float>("now");
        QTest::addColumn<float>("amount");
        QTest::addColumn<float>("ltsz");
        QTest::addColumn<float>("preClose");
        QTest::addColumn<float>("chg");
        QTest::addColumn<float>("day5");
        QTest::addColumn<float>("day10");
        QTest::addColumn<float>("ratio");

        // The last column is amount over circulating value, 5.0e7 / 1.0e9 = 0.05. It does not
        // depend on the price, so it stays 0.05 in the row without a price, where the three
        // changes become 0.
        QTest::newRow("rise") << 11.0f << 5.0e7f << 1.0e9f << 10.0f << 0.1f << 0.1f << 0.375f
                              << 0.05f;
        QTest::newRow("no price") << 0.0f << 5.0e7f << 1.0e9f << 10.0f << 0.0f << 0.0f << 0.0f
                                  << 0.05f;
        // A price equal to a reference gives a change of 0, 8 / 8 - 1, while the other two show a
        // real fall: 8 / 10 - 1 = -0.2.
        QTest::newRow("at 10-day reference")
            << 8.0f << 5.0e7f << 1.0e9f << 10.0f << -0.2f << -0.2f << 0.0f << 0.05f;
        QTest::newRow("no amount")
            << 11.0f << 0.0f << 1.0e9f << 10.0f << 0.1f << 0.1f << 0.375f << 0.0f;
        // A circulating value of 0 must give the ratio 0 instead of a division by zero; the
        // isfinite check below would catch an infinite result.
        QTest::newRow("no circulating value")
            << 11.0f << 5.0e7f << 0.0f << 10.0f << 0.1f << 0.1f << 0.375f << 0.0f;
        QTest::newRow("no previous close")
            << 11.0f << 5.0e7f << 1.0e9f << 0.0f << 0.0f << 0.1f << 0.375f << 0.05f;
    }
    void plateRowFromQuote()
    {
        QFETCH(float, now);
        QFETCH(float, amount);
        QFETCH(float, ltsz);
        QFETCH(float, preClose);
        QFETCH(float, chg);
        QFETCH(float, day5);
        QFETCH(float, day10);
        QFETCH(float, ratio);

        SecQuote q = quote(now, preClose);
        q.fAmount = amount;
        q.fLTSZ = ltsz;
        // The parameter is generic, so one set of checks serves both row types below, which have
        // to treat a quote alike.
        auto check = [&](const auto &row) {
            QVERIFY(std::isfinite(row.fAmountRatio));
            QVERIFY(qFuzzyCompare(1 + row.fChgRatio, 1 + chg));
            QVERIFY(qFuzzyCompare(1 + row.fDay5, 1 + day5));
            QVERIFY(qFuzzyCompare(1 + row.fDay10, 1 + day10));
            QVERIFY(qFuzzyCompare(1 + row.fAmountRatio, 1 + ratio));
            QCOMPARE(row.fChgSpeed, 0.002f);
            QCOMPARE(row.fHSL, 0.031f);
            QCOMPARE(row.lVolumn, q.lVolumn);
            QCOMPARE(row.fAmount, amount);
            QCOMPARE(row.fLTSZ, ltsz);
            QCOMPARE(row.fZSZ, q.fZSZ);
            // The quote carries another code, 0101600000. A plate row must keep its own, as well
            // as its strength and limit count, whereas the ranking row above takes the code from
            // the quote.
            QCOMPARE(row.sDtSecCode, QStringLiteral("0120881001"));
            QCOMPARE(row.fChgStrenth, 66.5f);
            QCOMPARE(row.iLimitCount, 3);
        };

        StPlateChance plate;
        plate.sDtSecCode = QStringLiteral("0120881001");
        plate.fChgStrenth = 66.5f;
        plate.iLimitCount = 3;
        plate.stShortTrend.eSignal = 1;
        plate = q;
        check(plate);
        QCOMPARE(plate.stShortTrend.eSignal, 1);

        ProPlateChanceItem item;
        item.sDtSecCode = QStringLiteral("0120881001");
        item.fChgStrenth = 66.5f;
        item.iLimitCount = 3;
        item.stCPSig.eSignal = 53;
        item = q;
        check(item);
        QCOMPARE(item.stCPSig.eSignal, 53);
    }

    void requestNames_data()
    {
        QTest::addColumn<QString>("servant");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("expectedServant");
        QTest::addColumn<QString>("expectedFunction");

        // Names are compared exactly, case included. Five of the rows below share the servant
        // MarketAnalysisServer, so the function name alone tells those requests apart.
        auto row = [](const char *name, const auto &request, const char *servant,
                       const char *function) {
            QTest::newRow(name) << request.servantName() << request.funcName()
                                << QString::fromLatin1(servant) << QString::fromLatin1(function);
        };
        row("detail", StraPCDetailReq(), "StrategySelect", "getStrategyPCDetail");
        row("list", StrategySelectReq(), "StrategySelect", "getStrategySelectList");
        row("chips", HisChipDistReq(), "chipDist", "getHisChipDistSimple");
        row("width", WidthIndicatorCalcReq(), "WidthIndicatorCalcserver", "getWidthIndicator");
        row("macd", StockQueryReq(), "stockcloudparam", "stockCloudParamMACDQuery");
        row("analysis", MarketAnalysisReq(), "MarketAnalysisServer", "getMarketAnalysis");
        row("pro analysis", ProMarketAnaReq(), "MarketAnalysisServer", "getProMarketAnalysis");
        row("ranking", MarketAnalysisOtherReqEx(), "MarketAnalysisServer",
            "getMarketAnalysisOtherEx");
        row("plates", PlateChanceReq(), "MarketAnalysisServer", "getPlateChanceDataEx");
        row("pro plates", ProPlateChanceReq(), "MarketAnalysisServer", "getProPlateChance");
        row("unusual", UnusualRecordSecondReq(), "statinfo", "getUnusualRecordSecond");
        row("signal", DuoKongSigReq(), "duokongserver", "getDuoKongSecSignal");
        row("points", DuoKongBSPointReq(), "duokongserver", "getDuoKongBSPoint");
        row("stock list", DuoKongListReq(), "duokongserver", "getDuoKongList");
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

// Runs the slots under a QCoreApplication, without a GUI. The moc output must be included below
// the class, as a Q_OBJECT class in a .cpp file does not link without it.
QTEST_GUILESS_MAIN(TestStrategyRecords)
#include "tst_strategyrecords.moc"
