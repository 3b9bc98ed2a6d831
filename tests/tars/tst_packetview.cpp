/*
 * Holds two other ways of finding "rsp" in a packet, PacketView and PacketShape, to the result of
 * a full MapProtoLite decode. The helpers reduce a decode and a view to the same Reading, or to
 * nothing when the packet is rejected, so the two can be compared directly. Both tests run over
 * the same sample packets, then over shortened and altered copies of them. The view has to match
 * the decode in acceptance as well as content, while the shape may decline a packet but must be
 * right when it finds something.
 */
#include "common/testcase.h"
#include "tars/mapprotolite.h"
#include "tars/packetshape.h"
#include "tars/packetview.h"
#include "tars/recordcodec.h"

#include <QTest>

#include <optional>

using namespace Quelt::protocol;
using tars::MapProtoLite;
using tars::PacketView;

namespace {

struct Quote : Record<Quote>
{
    QString sCode;
    float fNow = 0;
    QList<int32_t> vVolumes;
    template<typename Self = Quote>
    static constexpr auto fields()
    {
        return std::make_tuple(
            field(0, &Self::sCode), field(1, &Self::fNow), field(2, &Self::vVolumes));
    }
};

// What a reader of pushes learns from a packet: whether it is a "realtime" one and the bytes of
// its "rsp"; nothing when the packet is rejected.
struct Reading
{
    bool realtime = false;
    QByteArray rsp;
    // Lets two optional Readings be compared: two empty ones are equal, so rejection by both sides
    // counts as agreement, while rejection by one side does not.
    bool operator==(const Reading &other) const
    {
        return realtime == other.realtime && rsp == other.rsp;
    }
};

std::optional<Reading> decoded(const QByteArray &bytes)
{
    try {
        MapProtoLite packet;
        packet.decode(bytes, 0, bytes.size(), MapProtoLite::SkipHeaderMaps);
        // value() gives an empty string for an absent name, so a packet without "rsp" yields an
        // empty Reading::rsp and not a rejection.
        const std::string rsp = packet.namedValues().values().value(QStringLiteral("rsp"));
        return Reading { packet.getFuncName() == QLatin1String("realtime"),
            QByteArray(rsp.data(), int(rsp.size())) };
    } catch (const std::runtime_error &) {
        return std::nullopt;
    }
}

// Mirrors decoded() through the view. Construction and lookup share one try block, so an error
// from either counts as a rejection. The bytes are copied into the Reading, which therefore does
// not depend on `bytes` staying alive.
std::optional<Reading> viewed(const QByteArray &bytes)
{
    try {
        const PacketView packet(bytes.constData(), size_t(bytes.size()));
        const PacketView::Bytes rsp = packet.value(QLatin1String("rsp"));
        return Reading { packet.isFunction(QLatin1String("realtime")),
            QByteArray(rsp.data, int(rsp.size)) };
    } catch (const std::runtime_error &) {
        return std::nullopt;
    }
}

// The packet of a frame, without its length word.
QByteArray packetOf(MapProtoLite &packet)
{
    return packet.encode().mid(int(tars::kFrameHeaderLength));
}

} // namespace

class TestPacketView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void readsAsTheDecodeDoes_data();
    void readsAsTheDecodeDoes();
    void shapeFindsWhatTheDecodeReads_data();
    void shapeFindsWhatTheDecodeReads();
};

void TestPacketView::readsAsTheDecodeDoes_data()
{
    QTest::addColumn<QByteArray>("packet");

    Quote quote;
    quote.sCode = QStringLiteral("0101600000");
    quote.fNow = 12.5f;
    quote.vVolumes = { 300, 500, 0, 70000 };

    MapProtoLite push;
    push.setServantName(QStringLiteral("SubscribleObj"));
    push.setFuncName(QStringLiteral("realtime"));
    push.write(QStringLiteral("rsp"), quote);
    QTest::newRow("push") << packetOf(push);

    MapProtoLite full;
    full.setServantName(QStringLiteral("SubscribleObj"));
    full.setFuncName(QStringLiteral("realtime"));
    full.setRequestId(77);
    full.setRequestPacketContext(QStringLiteral("GUID"), QStringLiteral("guid"));
    // Named values are stored in sorted order, so "req" comes before "rsp" and "zz" after it: the
    // view has to step over one value and stop at the right end of the next.
    full.write(QStringLiteral("req"), 5);
    full.write(QStringLiteral("rsp"), quote);
    full.write(QStringLiteral("zz"), QStringLiteral("after"));
    QTest::newRow("push with context and other values") << packetOf(full);

    MapProtoLite other;
    other.setServantName(QStringLiteral("SubscribleObj"));
    other.setFuncName(QStringLiteral("heartbeat"));
    other.write(QStringLiteral("rsp"), 1);
    QTest::newRow("another function") << packetOf(other);

    // Accepted by both sides, with an empty "rsp": a missing value must not be reported as a
    // malformed packet.
    MapProtoLite empty;
    empty.setFuncName(QStringLiteral("realtime"));
    QTest::newRow("no values") << packetOf(empty);
}

void TestPacketView::readsAsTheDecodeDoes()
{
    QFETCH(QByteArray, packet);
    const std::optional<Reading> whole = decoded(packet);
    // The sample itself must be accepted; otherwise the comparison below could succeed with both
    // sides rejecting it.
    QVERIFY(whole);
    QCOMPARE(viewed(packet), whole);

    // Whatever the server sends, the view takes what the decode takes and rejects what it
    // rejects: every cut of the packet, and every byte made each of a few telling values.
    for (int length = 0; length < packet.size(); ++length) {
        const QByteArray cut = packet.left(length);
        QVERIFY2(viewed(cut) == decoded(cut), qPrintable(QStringLiteral("cut at %1").arg(length)));
    }
    for (int at = 0; at < packet.size(); ++at) {
        for (const char value : { '\x00', '\x01', '\x06', '\x0a', '\x7f', '\xff' }) {
            // A fresh copy for each value, so that one byte differs from the sample at a time, or
            // none where the byte already had that value.
            QByteArray changed = packet;
            changed[at] = value;
            QVERIFY2(viewed(changed) == decoded(changed),
                qPrintable(QStringLiteral("byte %1 set to %2").arg(at).arg(int(uchar(value)))));
        }
    }
}

void TestPacketView::shapeFindsWhatTheDecodeReads_data()
{
    readsAsTheDecodeDoes_data();
}

void TestPacketView::shapeFindsWhatTheDecodeReads()
{
    // Once a packet's shape is remembered, whatever the shape finds in a packet is what the
    // decode reads there; what it does not find is left to the view. Every cut of the packet and
    // every byte made each of a few telling values.
    QFETCH(QByteArray, packet);
    const std::optional<Reading> whole = decoded(packet);
    QVERIFY(whole);
    tars::PacketShape shape;
    shape.remember(packet.constData(), size_t(packet.size()),
        PacketView(packet.constData(), size_t(packet.size())), QLatin1String("rsp"));
    // A packet the shape does not find counts as agreement, so this checks that hits are correct
    // and not that there are any; the "push" block below demands a hit.
    const auto agrees = [&](const QByteArray &bytes) {
        PacketView::Bytes value;
        if (!shape.find(bytes.constData(), size_t(bytes.size()), value))
            return true;
        const std::optional<Reading> reading = decoded(bytes);
        // find() returns the value but no function name. A hit therefore has to mean that the
        // packet decodes and is "realtime" exactly when the remembered one was.
        return reading && reading->realtime == whole->realtime
            && reading->rsp == QByteArray(value.data, int(value.size));
    };
    QVERIFY(agrees(packet));
    for (int length = 0; length < packet.size(); ++length)
        QVERIFY2(agrees(packet.left(length)), qPrintable(QStringLiteral("cut at %1").arg(length)));
    for (int at = 0; at < packet.size(); ++at) {
        for (const char value : { '\x00', '\x01', '\x06', '\x0a', '\x7f', '\xff' }) {
            QByteArray changed = packet;
            changed[at] = value;
            QVERIFY2(agrees(changed),
                qPrintable(QStringLiteral("byte %1 set to %2").arg(at).arg(int(uchar(value)))));
        }
    }

    // A later push of another size has the shape of the first.
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    if (row == QLatin1String("push")) {
        Quote other;
        other.sCode = QStringLiteral("0101600519");
        other.fNow = 1650.25f;
        // 200 volumes, from 0 to 1791, in place of the sample's four, so the value's length
        // differs from the one the shape was built from.
        for (int i = 0; i < 200; ++i)
            other.vVolumes.append(9 * i);
        MapProtoLite next;
        next.setServantName(QStringLiteral("SubscribleObj"));
        next.setFuncName(QStringLiteral("realtime"));
        next.write(QStringLiteral("rsp"), other);
        const QByteArray bytes = packetOf(next);
        PacketView::Bytes value;
        QVERIFY(shape.find(bytes.constData(), size_t(bytes.size()), value));
        QCOMPARE(QByteArray(value.data, int(value.size)), decoded(bytes)->rsp);
        // Makes sure the bytes came from the new packet, not from the one remembered.
        QVERIFY(QByteArray(value.data, int(value.size)) != whole->rsp);
    }
}

QTEST_GUILESS_MAIN(TestPacketView)
#include "tst_packetview.moc"
