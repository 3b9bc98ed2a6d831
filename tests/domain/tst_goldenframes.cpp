// Pins the exact bytes of large replies and what the decoder makes of damaged copies of them, so
// that work on the codec's speed cannot change a byte on the wire or a decoding outcome.

#include "common/testcase.h"
#include "domain/kline.h"
#include "domain/quotesort.h"
#include "tars/mapprotolite.h"

#include <QCryptographicHash>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char16_t *const kNames[] = { u"瑞博科技", u"东澜通信", u"", u"鹏润银行", u"岳川集团" };

// Signals run from 0 to 4 and values from -50 to 49. For i = 4 and salt 1 the three fields are 0,
// -21 and -4.
Viroz::LongShortTag trendTag(int i, int salt)
{
    Viroz::LongShortTag t;
    t.eSignal = (i + salt) % 5;
    t.iSignalValue = (i * 7 + salt) % 100 - 50;
    t.iExtra2 = i % 3 == 0 ? 0 : -i;
    return t;
}

Viroz::RDQuoteLeadCode leadCode(int i)
{
    Viroz::RDQuoteLeadCode lead;
    lead.sDtSecCode
        = QStringLiteral("0001%1").arg(600000 + (i * 13) % 4000, 6, 10, QLatin1Char('0'));
    lead.sSecName = QString::fromUtf16(kNames[(i + 2) % 5]);
    lead.fExtra2 = 0.05f + (i % 10) * 0.001f;
    // Negative zero compares equal to zero but has a different bit pattern, so the bytes show
    // which of the two is sent.
    lead.fExtra3 = i % 4 == 0 ? -0.0f : 1e-30f * i;
    return lead;
}

// Every kind of field a sort row has, with zeros, negatives, long and non-ASCII texts, maps and
// nested records, so that each branch of the writer shows in the bytes.
Viroz::RDQuoteSortRsp makeSortRsp(int rows)
{
    // The result must be the same on each run, because the digests further down cover it. Changing
    // a formula, a cycle length or even the order of float operations can give different bytes.
    Viroz::RDQuoteSortRsp rsp;
    rsp.iTotal = rows;
    for (int i = 0; i < rows; ++i) {
        Viroz::RDQuoteSortDesc r;
        // Each tenth row also fills the plate record, the lead codes, the counts and the map; in
        // the other rows these keep their defaults.
        const bool plate = i % 10 == 0;
        r.sDtSecCode = QStringLiteral("0001%1").arg(600000 + i, 6, 10, QLatin1Char('0'));
        r.sSecName = QString::fromUtf16(kNames[i % 5]);
        r.fPreClose = 10 + (i % 400) * 0.13f;
        r.fNow = r.fPreClose * (1 + ((i * 37) % 200 - 100) / 1000.0f);
        r.fOpen = i % 17 == 0 ? 0.0f : r.fPreClose * 1.001f;
        r.fHigh = r.fNow * 1.02f;
        // NaN is unequal to everything, itself included, so a writer that compares it with a
        // default never finds a match.
        r.fLow = i % 23 == 0 ? std::numeric_limits<float>::quiet_NaN() : r.fNow * 0.98f;
        r.lVolumn = i % 11 == 0 ? 0 : 100000LL + i * 977;
        r.fAmount = float(r.lVolumn) * r.fNow * 100;
        r.fLTSZ = 8e9f + i * 1e5f;
        r.fZSZ = 1e10f + i * 1e5f;
        r.fMainBuy1 = 1.5e7f + i;
        r.fMainSell1 = -1.2e7f - i;
        r.fWeiBi = ((i * 11) % 200 - 100) / 100.0f;
        r.fChgSpeed = ((i * 3) % 20 - 10) / 1000.0f;
        r.fDay5Base = r.fPreClose * 0.97f;
        r.fVolumnRatio = 0.8f + (i % 30) * 0.05f;
        r.iTime = i % 5 == 0 ? 0 : 145959 - i;
        r.fHSL = 0.0123f + i * 1e-6f;
        r.fPE = 15.5f + i % 30;
        r.iExtra34 = -(i % 9);
        r.lSellVol1 = 200 + i % 70;
        r.lBuyVol1 = -(300 + i % 50);
        // Both ends of the 64-bit range occur, each on its own cycle, so the longest integer
        // encodings are part of the frame.
        r.lExtra39 = i % 7 == 0 ? std::numeric_limits<int64_t>::max() : 0;
        r.lExtra40 = i % 13 == 0 ? std::numeric_limits<int64_t>::min() : i;
        r.sExtra43 = i % 3 == 0 ? QString() : QString(i % 200 + 1, QLatin1Char('x'));
        r.lCurVolumn = 12 + i % 40;
        r.iExtra45 = i % 19 == 0 ? std::numeric_limits<int32_t>::min() : i;
        // Inner and outer add up to lVolumn by construction; in row 11, where the volume is zero,
        // they are -11 and 11.
        r.lInnerVolumn = r.lVolumn / 2 - i;
        r.lOuterVolumn = r.lVolumn - r.lInnerVolumn;
        r.sExtra53 = i % 29 == 0 ? QStringLiteral("a\u00e9b") : QString();
        // The explicit length keeps the zero byte inside the text; without it the string would end
        // after "x".
        r.sExtra54 = i % 31 == 0 ? QString::fromUtf8("x\0y", 3) : QString();
        r.fHSZ = r.fZSZ / 1e4f;
        r.fLimitUp = r.fPreClose * 1.1f;
        r.fLimitDown = r.fPreClose * 0.9f;
        r.iExtra73 = i;
        if (i % 50 == 0) {
            r.fFDAmount = 2.5e7f + i;
            r.fFCRatio = std::numeric_limits<float>::infinity();
        }
        if (plate) {
            r.stPlateInfo.sDtSecCode = QStringLiteral("2004%1").arg(i, 6, 10, QLatin1Char('0'));
            r.stPlateInfo.sExtra = QString::fromUtf16(u"人工智能");
            r.stLeadCode = leadCode(i);
            r.stLeadCode2 = leadCode(i + 1);
            r.iFlatCount = i % 7;
            r.iRiseCount = 20 + i % 30;
            r.iFallCount = 10 + i % 25;
            r.iLimitUpCount = i % 4;
            // A QMap iterates in key order, so the order of insertion does not reach the bytes: -7
            // comes first, then 1, then 1000.
            r.mExtra28.insert(1, QStringLiteral("AI"));
            r.mExtra28.insert(-7, QString());
            r.mExtra28.insert(1000, QString::fromUtf16(u"芯片"));
        }
        r.stShortTrend = trendTag(i, 1);
        r.stLongTrend = trendTag(i, 2);
        r.stCPSig = trendTag(i, 3);
        rsp.vRDQuoteSortDesc.push_back(r);
    }
    return rsp;
}

Viroz::KLineRsp makeKLineRsp(int bars)
{
    Viroz::KLineRsp rsp;
    rsp.eKLineType = 4;
    // Carried from bar to bar: each bar starts from the previous close, so changing one factor
    // alters the bars after it.
    float close = 20;
    for (int i = 0; i < bars; ++i) {
        Viroz::KLineDesc b;
        // Bar 0 gives 19860102 and bar 21 gives 19860202. Months stay within 1 to 12 and days
        // within 2 to 22, so each value is a real calendar date.
        b.lDate = 19860101 + (i / 250) * 10000 + ((i % 250) / 21) * 100 + (i % 21) + 1;
        b.lMinute = i % 3 == 0 ? 0 : 930 + i % 240;
        b.fPreClose = close;
        // The open must be taken before close moves on. In bar 0 the factors are 0.995 and 0.98,
        // so a previous close of 20 gives an open of about 19.9 and a close of about 19.6.
        b.fOpen = close * (1 + ((i * 7) % 11 - 5) / 1000.0f);
        close = close * (1 + ((i * 37) % 41 - 20) / 1000.0f);
        b.fClose = close;
        b.fHigh = std::max(b.fOpen, b.fClose) * 1.01f;
        b.fLow = std::min(b.fOpen, b.fClose) * 0.99f;
        b.lVolumn = 5'000'000LL + (i * 7919) % 3'000'000;
        // The product can need more than the 24 significant bits of a float, hence the double.
        b.lAmount = int64_t(double(b.lVolumn) * close);
        b.lExtra9 = -i;
        b.lDayVolumn = b.lVolumn;
        b.lDayAmount = b.lAmount;
        b.fHSL = 0.005f + (i % 100) * 1e-4f;
        b.lExtra204 = i % 100 == 0 ? (1LL << 40) : 0;
        b.fLimitUp = b.fPreClose * 1.1f;
        b.fLimitDown = b.fPreClose * 0.9f;
        rsp.vKLineDesc.push_back(b);
    }
    return rsp;
}

template<typename Rsp>
QByteArray frameOf(const Rsp &rsp, const QString &servant, const QString &func)
{
    // A frame carries the call's names, a request id, one context pair and two named values;
    // outcomeOf reads the same two names back.
    tars::MapProtoLite packet;
    packet.setServantName(servant);
    packet.setFuncName(func);
    packet.setRequestId(77);
    packet.setRequestPacketContext(QStringLiteral("TOKEN"), QStringLiteral("t0"));
    packet.write(QStringLiteral("rsp"), rsp);
    packet.write(QStringLiteral("code"), int32_t(-3));
    return packet.encode();
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// What decoding one damaged frame gives: the error text, or the digest of the record it read,
// written out again.
template<typename Rsp>
QByteArray outcomeOf(const QByteArray &frame)
{
    // Only std::runtime_error counts as an outcome; an exception of another kind would leave this
    // function. The error text goes into the digest, so rewording a decoder message changes the
    // expected values.
    try {
        tars::MapProtoLite packet;
        // The first four bytes of a frame hold its length, so decoding starts after them.
        packet.decode(frame, 4);
        Rsp back;
        packet.read(QStringLiteral("rsp"), back);
        int32_t code = 0;
        packet.read(QStringLiteral("code"), code);
        // Writing the record out again turns what was read into comparable bytes, so a wrong value
        // shows even where decoding reported no error.
        Quelt::protocol::BaseOutputStream os;
        os.writeField(0, back);
        os.writeField(1, code);
        os.writeField(2, packet.getRequestId());
        os.writeField(3, packet.getServantName());
        os.writeField(4, packet.getFuncName());
        return "ok " + sha256(QByteArray(os.buffer()->data(), int(os.buffer()->size())));
    } catch (const std::runtime_error &e) {
        return QByteArray("error ") + e.what();
    }
}

// Flips, sets and cuts bytes at spread-out places (every byte of the packet head, then a
// stride through the rows) and digests every outcome in order.
template<typename Rsp>
QByteArray damagedOutcomes(const QByteArray &frame, int stride)
{
    QCryptographicHash all(QCryptographicHash::Sha256);
    QList<int> places;
    for (int i = 4; i < std::min(96, frame.size()); ++i)
        places << i;
    for (int i = 96; i < frame.size(); i += stride)
        places << i;
    for (int at : places) {
        // A field head keeps its type in the low four bits and the step from the previous tag in
        // the high four. So 0x01 turns a text head 16 into 17, a byte array, and 0x10 turns it
        // into 06, a different tag. 0x80 flips the continuation bit of a variable-length integer,
        // and 0xFF flips all eight bits.
        for (uchar mask : { 0x01, 0x10, 0x80, 0xFF }) {
            QByteArray damaged = frame;
            damaged[at] = char(uchar(damaged[at]) ^ mask);
            all.addData(outcomeOf<Rsp>(damaged));
            // The line break keeps neighbouring outcomes apart, so text moving from one to the
            // next cannot leave the digest the same.
            all.addData("\n", 1);
        }
        // Cuts the frame just before the chosen byte, so at the first place nothing but the length
        // is left.
        all.addData(outcomeOf<Rsp>(frame.left(at)));
        all.addData("\n", 1);
    }
    return all.result().toHex();
}

} // namespace

class TestGoldenFrames : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void largeReplyFrames_data();
    void largeReplyFrames();
    void damagedFrames_data();
    void damagedFrames();
};

void TestGoldenFrames::largeReplyFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("digest");

    QTest::newRow("5,000 sort rows")
        << frameOf(
               makeSortRsp(5000), QStringLiteral("QuotePCSort"), QStringLiteral("getPCQuoteSort"))
        << 2073908
        << QByteArray("a137cfb80528709aba153399baa8cdeb4c5905e2961ea74ba5a0b4cf19ba410e");
    QTest::newRow("10,000 K-line bars")
        << frameOf(makeKLineRsp(10000), QStringLiteral("quote"), QStringLiteral("getKLine"))
        << 876898 << QByteArray("3e6a03ee7e0b3f43d51a344bcfa0029688f0f5fa31d14880cc01d883b59fe032");
}

void TestGoldenFrames::largeReplyFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, size);
    QFETCH(QByteArray, digest);
    // The size is compared first, which tells a change of length from a change of content alone.
    QCOMPARE(frame.size(), size);
    QCOMPARE(sha256(frame), digest);
}

void TestGoldenFrames::damagedFrames_data()
{
    QTest::addColumn<QByteArray>("digest");
    QTest::addColumn<QByteArray>("expected");

    // Each damaged place costs five decodes of the frame, so the running time grows with the row
    // count twice over: in places and in the length of each decode.
    const QByteArray sort = frameOf(
        makeSortRsp(120), QStringLiteral("QuotePCSort"), QStringLiteral("getPCQuoteSort"));
    QTest::newRow("sort rows") << damagedOutcomes<Viroz::RDQuoteSortRsp>(
        sort, 37) << QByteArray("184df766be64757e8e553e5d87119ddd37cdb78de57ac549dcc4486750d23c04");
    const QByteArray kline
        = frameOf(makeKLineRsp(300), QStringLiteral("quote"), QStringLiteral("getKLine"));
    QTest::newRow("K-line bars") << damagedOutcomes<Viroz::KLineRsp>(kline,
        29) << QByteArray("09a1c4dd8c9b07837c16c044dc44e459b4f549efd169af350be7a1fe2c8dcf32");
}

void TestGoldenFrames::damagedFrames()
{
    QFETCH(QByteArray, digest);
    QFETCH(QByteArray, expected);
    QCOMPARE(digest, expected);
}

QTEST_GUILESS_MAIN(TestGoldenFrames)
#include "tst_goldenframes.moc"
