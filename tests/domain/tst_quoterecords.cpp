/*
 * Checks the quote, bar, trend and tick records against their wire form: by a generic encode and
 * decode round trip, by comparison with fixed bytes and by decoding bytes written by hand. Further
 * tests cover request names and what clear() keeps. The fixed bytes pin tags and types, which a
 * round trip alone cannot do, since a changed tag would be written and read back consistently.
 * Records pass through the helpers of RecordTesting, except where a test needs a stream or a whole
 * packet. The class declares no data of its own, so the tests do not depend on their order.
 */
#include "common/recordtesting.h"
#include "common/testcase.h"
#include "domain/kline.h"
#include "domain/secquote.h"
#include "domain/tick.h"
#include "domain/trend.h"

#include <QtTest>

using namespace Viroz;
using RecordTesting::decode;
using RecordTesting::encode;
using RecordTesting::hex;

namespace {

// Holds the text body without a head, so the same bytes fit after the head 06 of a field and after
// the count and element type of a list.
const char *const kCodeHex = "0a30313035303030303031"; // length 10, "0105000001"

QByteArray join(std::initializer_list<QByteArray> parts)
{
    QByteArray all;
    for (const QByteArray &part : parts)
        all += part;
    return all;
}

// The caller gives the head because its high digit is the step from the previous tag: 04 is a
// float at tag 0, 14 a float one tag further on.
QByteArray zeroFloat(const char *head)
{
    return hex(head) + hex("00000000");
}

// OtherData with every field at its default: floats carry their four bytes, integers are bare
// FT_ZERO heads, texts an empty body.
QByteArray defaultOtherData()
{
    // The order matters, since a head holds the step and not the tag; the numbers at the line ends
    // are the resulting tags.
    QByteArray b;
    b += zeroFloat("04"); // 0
    for (int tag = 1; tag <= 6; ++tag)
        b += zeroFloat("14");
    b += hex("101010"); // 7..9
    b += zeroFloat("14") + zeroFloat("14"); // 10, 11
    b += hex("1010"); // 12, 13
    b += zeroFloat("14"); // 14
    b += hex("1600"); // 15
    b += hex("1010"); // 16, 17
    b += hex("1600"); // 18
    b += hex("10101010"); // 19..22
    b += zeroFloat("14"); // 23
    b += hex("1010"); // 24, 25
    b += zeroFloat("14"); // 26
    b += hex("10"); // 27
    return b;
}

} // namespace

// Qt Test runs a private slot as a test; where a slot with the suffix _data exists, it runs first
// and the test is repeated for each of its rows.
class TestQuoteRecords : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();

    void goldenBytes_data();
    void goldenBytes();

    void secQuoteOtherDataIsWrittenWhole();
    void int16FieldIsCutOnRead();
    void orderBookKeepsItsLength();
    void volumesKeepSixtyFourBits();
    void quoteExtKeepsFirstValueOfRepeatedKey();
    void readingSkipsUnknownAndKeepsDefaults();

    void requestNames();
    void callAuctionRequest();
    void clearing();
};

void TestQuoteRecords::roundTrip_data()
{
    // tst_recordcatalog.cpp finds these names by searching the source text for this macro call, so
    // they must be plain class names, with no semicolon inside the list.
    ADD_ROUND_TRIP_ROWS(OtherData, SecQuote, CapitalDDZDesc, QuoteExt, QuoteReq, QuoteRsp,
        KLineDesc, KLineReq, KLineRsp, QRR5DayReq, QRR5DayRsp, QRRTrend, QRRDesc, TrendDesc,
        TrendReq, TrendRsp, RtMinDesc, RtMinReq, RtMinRsp, TickDesc, TickReq, TickRsp, PriceTickReq,
        PriceTickRsp, PriceTickDesc, HisQuoteReq, HisQuoteRsp, SecHisQuote, TradingTimeReq,
        TradingTimeRsp, TradingTimeDesc);
}

void TestQuoteRecords::roundTrip()
{
    RecordTesting::verifyRoundTripRow();
}

void TestQuoteRecords::goldenBytes_data()
{
    // To read the bytes: the high hex digit of a head is the step from the previous tag, or f when
    // a two-byte tag follows. The low digit is the type; these tests show 0 for zero, 2 for true,
    // 3 for a zig-zag varint, 4 for a float, 6 for text, 7 for raw bytes, 8 for a list, a for a
    // map, b and c for the start and end of a struct.
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<QByteArray>("expected");
    const QString code = QStringLiteral("0105000001");
    const QByteArray codeField = hex("06") + hex(kCodeHex);

    // The default eKLineType of 4 is sent as 1308, since zig-zag doubles a positive value. The
    // empty vtExtra6 is left out altogether.
    KLineReq kline;
    kline.sDtSecCode = code;
    QTest::newRow("KLineReq default")
        << encode(kline) << join({ codeField, hex("1308101010"), hex("12"), hex("f100c8") });
    // One byte makes the field appear: head 17, length 01, then 78 for x. The long head after it
    // does not change, because it holds the tag 200 itself and not the step.
    kline.vtExtra6 = { 'x' };
    const QByteArray withBytes
        = join({ codeField, hex("1308101010"), hex("12"), hex("170178"), hex("f100c8") });
    QTest::newRow("KLineReq with bytes") << encode(kline) << withBytes;

    // Zig-zag turns 10000 into 20000, which is a09c01 in groups of seven bits, lowest first.
    // Unlike vtExtra6 above, the empty bytes field of this request is still written, as 1700.
    PriceTickReq priceTick(1);
    priceTick.sDtSecCode = code;
    priceTick.iStart = 0;
    priceTick.iCount = 10000;
    QTest::newRow("PriceTickReq side panel")
        << encode(priceTick) << join({ codeField, hex("10"), hex("13a09c01"), hex("1700") });

    QTest::newRow("TickDesc zero") << encode(TickDesc()) << hex("00140000000010101010");
    QTest::newRow("KLineDesc starts") << encode(KLineDesc()).left(2) << hex("0010");
    QTest::newRow("QRR5DayRsp empty") << encode(QRR5DayRsp()) << hex("0800");

    // The list is head 08, count 01 and element type 06, followed by the text body.
    QuoteReq quote;
    quote.vSecCode = { code };
    QTest::newRow("QuoteReq codes only") << encode(quote) << join({ hex("080106"), hex(kCodeHex) });
    quote.vtExtra1 = { 1, 2 };
    QTest::newRow("QuoteReq with bytes")
        << encode(quote) << join({ hex("080106"), hex(kCodeHex), hex("17020102") });

    // The first field written has tag 2, so the head starts at 20 and not at 00.
    CapitalDDZDesc capital;
    QTest::newRow("CapitalDDZDesc zero time") << encode(capital).left(1) << hex("20");
    capital.lTime = 1;
    QTest::newRow("CapitalDDZDesc time") << encode(capital).left(2) << hex("2302");

    TrendRsp trend;
    // The list, true, two zeros, the long head of 200 (gap 197), the short head of 201.
    const QByteArray trendHead = hex("0800121010f000c81400000000");
    QTest::newRow("TrendRsp without second list") << encode(trend) << trendHead;
    // The second list is written when it has elements, at tag 202, one step after the float at
    // 201. In 18010b stand the list head, the count and the struct type; the final 0c closes the
    // element.
    trend.vExtra202 = { TrendDesc() };
    QTest::newRow("TrendRsp with second list")
        << encode(trend) << join({ trendHead, hex("18010b"), encode(TrendDesc()), hex("0c") });

    TradingTimeReq time;
    time.iTime = 1;
    QTest::newRow("TradingTimeReq") << encode(time) << hex("0302");
    QTest::newRow("TickReq") << encode(TickReq()) << hex("06001010");

    HisQuoteRsp his;
    // Tags count anew inside a struct. After the list head, 0b opens the SecQuote at tag 0 of the
    // element, 0c1b closes it and opens the QuoteExt at tag 1, and 0c0c closes that and then the
    // element.
    his.vSecHisQuote = { SecHisQuote() };
    QTest::newRow("HisQuoteRsp element") << encode(his)
                                         << join({ hex("0018010b"), hex("0b"), encode(SecQuote()),
                                                hex("0c1b"), encode(QuoteExt()), hex("0c0c") });
}

void TestQuoteRecords::goldenBytes()
{
    QFETCH(QByteArray, encoded);
    QFETCH(QByteArray, expected);
    QCOMPARE(encoded.toHex(), expected.toHex());
}

void TestQuoteRecords::secQuoteOtherDataIsWrittenWhole()
{
    // OtherData is checked alone first, so that a failure here points to it and not to the record
    // around it.
    QCOMPARE(encode(OtherData()).toHex(), defaultOtherData().toHex());

    // The closing 0c brings the count back to the outer tags, so the float at 201 has the short
    // head 14 again.
    const QByteArray tail = hex("fb00c8") + defaultOtherData() + hex("0c") + zeroFloat("14");
    const QByteArray bytes = encode(SecQuote());
    QCOMPARE(bytes.right(tail.size()).toHex(), tail.toHex());
    // Field 43 (a float) comes right before the long head of field 200.
    QCOMPARE(bytes.mid(bytes.size() - tail.size() - 5, 1).toHex(), QByteArray("14"));

    SecQuote quote;
    quote.stOtherData.iLimitUpCount = 7;
    quote.stOtherData.sExtra18 = QStringLiteral("x");
    const SecQuote copy = quote;
    QCOMPARE(copy.stOtherData.iLimitUpCount, 7);
    QCOMPARE(decode<SecQuote>(encode(quote)).stOtherData.sExtra18, QStringLiteral("x"));
}

// The field has 16 bits in memory but travels as a varint that can hold more. In f30015828008 the
// long head gives tag 0x15, that is 21; 828008 is 2 + 8 * 16384 = 131074, which zig-zag halves to
// 65537, and its low 16 bits are 1.
void TestQuoteRecords::int16FieldIsCutOnRead()
{
    SecQuote quote;
    quote.iExtra21 = -2;
    // Sign-extended 32-bit zig-zag: -2 is 3; field 21 after 20 is a one-byte head.
    QVERIFY(encode(quote).contains(hex("18001303")));

    // 65,537 on the wire keeps only its low 16 bits.
    QCOMPARE(decode<SecQuote>(hex("f30015828008")).iExtra21, int16_t(1));
}

void TestQuoteRecords::orderBookKeepsItsLength()
{
    SecQuote quote;
    // Three levels must come back as three, with no padding to a fixed depth, and the side that
    // was not filled stays empty.
    quote.vBuyPrice = { 10.0f, 9.99f, 9.98f };
    quote.vBuyVolumn = { 120, 3, 40 };
    const SecQuote back = decode<SecQuote>(encode(quote));
    QCOMPARE(back.vBuyPrice, quote.vBuyPrice);
    QCOMPARE(back.vBuyVolumn, quote.vBuyVolumn);
    QVERIFY(back.vSellPrice.isEmpty());
    QVERIFY(back.vSellVolumn.isEmpty());
}

void TestQuoteRecords::volumesKeepSixtyFourBits()
{
    // The value lies above 2^32, so a cut to 32 bits on the way would give 1705032827 instead.
    const int64_t big = 6'000'000'123LL;
    KLineDesc bar;
    bar.lVolumn = big;
    bar.lDayVolumn = big;
    QCOMPARE(decode<KLineDesc>(encode(bar)).lVolumn, big);
    TrendDesc point;
    point.lDayVolumn = big;
    QCOMPARE(decode<TrendDesc>(encode(point)).lDayVolumn, big);
    SecQuote quote;
    quote.lVolumn = big;
    QCOMPARE(decode<SecQuote>(encode(quote)).lVolumn, big);
}

// In the bytes below, 0a opens the map, 02 counts the pairs and 36 gives both types, varint keys
// and text values. A key 02 is zig-zag for 1. The dropped second pair must still be consumed, or
// 1302 would not be found as the next field.
void TestQuoteRecords::quoteExtKeepsFirstValueOfRepeatedKey()
{
    // Map at tag 0 of two pairs with key 1: "a", then "b"; then iExtra1 = 1.
    const QByteArray bytes = hex("0a"
                                 "0236"
                                 "02"
                                 "0161"
                                 "02"
                                 "0162"
                                 "1302");
    const QuoteExt ext = decode<QuoteExt>(bytes);
    QCOMPARE(ext.mExtra0.size(), size_t(1));
    QCOMPARE(ext.mExtra0.at(1), QStringLiteral("a"));
    QCOMPARE(ext.iExtra1, 1);

    // Reading does not empty the map first, so a key present before the read also wins over the
    // wire.
    QuoteExt filled;
    filled.mExtra0[1] = QStringLiteral("old");
    Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
    filled.read(is);
    QCOMPARE(filled.mExtra0.at(1), QStringLiteral("old"));

    // The type byte 33 announces varint values where the map holds text, and the read must throw.
    QVERIFY_EXCEPTION_THROWN(decode<QuoteExt>(hex("0a"
                                                  "0133"
                                                  "0202")),
        std::runtime_error);
}

// In 1302 1304 both heads are a step of one, so the skipped tag must still move the count to 1 for
// the next value, 04 or 2, to land at tag 2 in eKLineType.
void TestQuoteRecords::readingSkipsUnknownAndKeepsDefaults()
{
    // KLineRsp: an empty list, a field 1 that the reply does not define, then field 2 = 2.
    const KLineRsp kline = decode<KLineRsp>(hex("0800"
                                                "1302"
                                                "1304"));
    QCOMPARE(kline.eKLineType, 2);
    QVERIFY(kline.vKLineDesc.isEmpty());

    // The bytes end after the empty list, so the true seen here is the default of bExtra1. In the
    // next checks 1302 starts at tag 1, and iExtra0 keeps its 99.
    QVERIFY(decode<TrendRsp>(hex("0800")).bExtra1);
    QCOMPARE(decode<TradingTimeDesc>(hex("1302")).iExtra0, 99);
    QCOMPARE(decode<TradingTimeDesc>(hex("1302")).iExtra1, 1);
    QCOMPARE(TradingTimeDesc().iExtra0, 99);

    const KLineReq defaults;
    QCOMPARE(defaults.eKLineType, 4);
    QVERIFY(defaults.bForwardAdjust);
    QVERIFY(!defaults.bBackwardAdjust);
}

void TestQuoteRecords::requestNames()
{
    auto names = [](const auto &request) -> QString {
        return request.servantName() + QLatin1Char('/') + request.funcName();
    };
    QCOMPARE(names(QuoteReq()), QStringLiteral("quote/getQuote"));
    QCOMPARE(names(KLineReq()), QStringLiteral("quote/getKLine"));
    QCOMPARE(names(QRR5DayReq()), QStringLiteral("quantdata/getQRR5Days"));
    QCOMPARE(names(TrendReq()), QStringLiteral("quote/getTrend"));
    QCOMPARE(names(RtMinReq()), QStringLiteral("kline/getRtMinEx"));
    QCOMPARE(names(TickReq()), QStringLiteral("quote/getTick"));
    QCOMPARE(names(HisQuoteReq()), QStringLiteral("stocklimit/getHisQuote"));
    QCOMPARE(names(TradingTimeReq()), QStringLiteral("quote/getTradingTime"));
    // The constructor argument picks the function: 1 gives getPriceTick, while 2 and 0 both give
    // the level 2 name.
    QCOMPARE(names(PriceTickReq(1)), QStringLiteral("quote/getPriceTick"));
    QCOMPARE(names(PriceTickReq(2)), QStringLiteral("quote/getLevel2PriceTick"));
    QCOMPARE(names(PriceTickReq(0)), QStringLiteral("quote/getLevel2PriceTick"));
}

void TestQuoteRecords::callAuctionRequest()
{
    TrendReq request;
    request.sDtSecCode = QStringLiteral("0105000001");
    request.iExtra5 = 9;
    // This switches the servant, the function and eTrendType together, but leaves iExtra5 as the
    // caller set it.
    request.setCallAutionTick();
    QCOMPARE(request.servantName(), QStringLiteral("rtquote"));
    QCOMPARE(request.funcName(), QStringLiteral("getCallAutionTick"));
    QCOMPARE(request.eTrendType, 2);
    QCOMPARE(request.iExtra5, 9);

    // Back to zero, so that the expected bytes end in four bare zero heads. Nothing is written at
    // tag 1, hence the step of 2 in 2304.
    request.iExtra5 = 0;
    const QByteArray expected = join({ hex("06"), hex(kCodeHex), hex("230410101010") });
    QCOMPARE(encode(request).toHex(), expected.toHex());

    tars::MapProtoLite packet;
    packet.setServantName(request.servantName());
    packet.setFuncName(request.funcName());
    packet.write(QStringLiteral("req"), request);
    tars::MapProtoLite received;
    received.decode(packet.encode(), int(tars::kFrameHeaderLength));
    QCOMPARE(received.getServantName(), QStringLiteral("rtquote"));
    QCOMPARE(received.getFuncName(), QStringLiteral("getCallAutionTick"));
    TrendReq back;
    received.read(QStringLiteral("req"), back);
    QCOMPARE(back.eTrendType, 2);
    QCOMPARE(back.sDtSecCode, request.sDtSecCode);
}

void TestQuoteRecords::clearing()
{
    QuoteRsp quotes;
    quotes.vSecQuote.resize(3);
    quotes.clear();
    QVERIFY(quotes.vSecQuote.empty());

    KLineRsp kline;
    kline.vKLineDesc = { KLineDesc() };
    kline.eKLineType = 5;
    kline.clear();
    QVERIFY(kline.vKLineDesc.isEmpty());
    QCOMPARE(kline.eKLineType, 5);

    // clear() is partial: it empties the main list and zeroes iExtra200 and fPreClose, but code
    // that reuses the reply still finds the old vExtra202, bExtra1, iExtra2 and iExtra3.
    TrendRsp trend;
    trend.vTrendDesc = { TrendDesc() };
    trend.vExtra202 = { TrendDesc() };
    trend.bExtra1 = false;
    trend.iExtra2 = 2;
    trend.iExtra3 = 3;
    trend.iExtra200 = 200;
    trend.fPreClose = 9.5f;
    trend.clear();
    QVERIFY(trend.vTrendDesc.isEmpty());
    QCOMPARE(trend.iExtra200, 0);
    QCOMPARE(trend.fPreClose, 0.0f);
    QCOMPARE(trend.vExtra202.size(), 1);
    QVERIFY(!trend.bExtra1);
    QCOMPARE(trend.iExtra2, 2);
    QCOMPARE(trend.iExtra3, 3);

    RtMinRsp rtMin;
    rtMin.vRtMinDesc = { RtMinDesc() };
    rtMin.bExtra1 = true;
    rtMin.clear();
    QVERIFY(rtMin.vRtMinDesc.isEmpty());
    QVERIFY(rtMin.bExtra1);

    TickRsp tick;
    tick.vTickDesc = { TickDesc() };
    tick.clear();
    QVERIFY(tick.vTickDesc.isEmpty());
}

QTEST_GUILESS_MAIN(TestQuoteRecords)
#include "tst_quoterecords.moc"
