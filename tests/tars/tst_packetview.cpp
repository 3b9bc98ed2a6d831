#include "tars/mapprotolite.h"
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
        const std::string rsp = packet.namedValues().values().value(QStringLiteral("rsp"));
        return Reading { packet.getFuncName() == QLatin1String("realtime"),
            QByteArray(rsp.data(), int(rsp.size())) };
    } catch (const std::runtime_error &) {
        return std::nullopt;
    }
}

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

class TestPacketView : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheDecodeDoes_data();
    void readsAsTheDecodeDoes();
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
    full.write(QStringLiteral("req"), 5);
    full.write(QStringLiteral("rsp"), quote);
    full.write(QStringLiteral("zz"), QStringLiteral("after"));
    QTest::newRow("push with context and other values") << packetOf(full);

    MapProtoLite other;
    other.setServantName(QStringLiteral("SubscribleObj"));
    other.setFuncName(QStringLiteral("heartbeat"));
    other.write(QStringLiteral("rsp"), 1);
    QTest::newRow("another function") << packetOf(other);

    MapProtoLite empty;
    empty.setFuncName(QStringLiteral("realtime"));
    QTest::newRow("no values") << packetOf(empty);
}

void TestPacketView::readsAsTheDecodeDoes()
{
    QFETCH(QByteArray, packet);
    const std::optional<Reading> whole = decoded(packet);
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
            QByteArray changed = packet;
            changed[at] = value;
            QVERIFY2(viewed(changed) == decoded(changed),
                qPrintable(QStringLiteral("byte %1 set to %2").arg(at).arg(int(uchar(value)))));
        }
    }
}

QTEST_GUILESS_MAIN(TestPacketView)
#include "tst_packetview.moc"
