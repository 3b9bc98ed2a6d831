/*
 * Checks the bytes that MapField and MapProtoLite write and what they read back, mostly by filling
 * one packet, encoding it and decoding the frame into another. A frame is a four-byte length word
 * followed by the packet, so a whole frame is decoded from offset 4 and a bare packet from 0.
 * Named values travel as a map inside the packet's buffer, while servant, function, request id,
 * context and status are fields of the packet itself. Qt Test runs a slot ending in _data first,
 * to supply the rows for the slot it is named after.
 */
#include "common/testcase.h"
#include "tars/mapprotolite.h"
#include "tars/recordcodec.h"

#include <QTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace Quelt::protocol;
using tars::MapField;
using tars::MapProtoLite;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Gives the encoded bytes of the one value that `write` stores. The first stored value is taken
// whatever its name, so the callback has to write something: first() must not be called on an
// empty container. The size is passed on explicitly because the bytes may contain zeros; an int 0
// is the single byte 00.
QByteArray named(const std::function<void(MapField &)> &write)
{
    MapField fields;
    write(fields);
    const std::string bytes = fields.values().first();
    return QByteArray(bytes.data(), int(bytes.size()));
}

// An empty result means that f returned normally, which lets a caller test for acceptance with
// isEmpty(). Only std::runtime_error is turned into text; an exception of another type leaves this
// function and disturbs the test that called it.
QString failureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// fields() pairs a tag with a member, and both members are written even at their defaults: Pair()
// encodes as 0b, then 00 for iCode and 1600 for the empty sText, then 0c.
struct Pair : Record<Pair>
{
    int32_t iCode = 0;
    QString sText;
    // Self makes the member pointers depend on a template parameter, so they are resolved when
    // fields() is instantiated, not where it is declared.
    template<typename Self = Pair>
    static constexpr auto fields()
    {
        return std::make_tuple(field(0, &Self::iCode), field(1, &Self::sText));
    }
};

} // namespace

class TestMapProtoLite : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void namedValueBytes_data();
    void namedValueBytes();
    void freshPacketFrame();
    void replyRoundTrip();
    void namesAreOrderedAndReplaced();
    void absentNameLeavesValue();
    void offsetDecodesTheSamePacket();
    void replyReadOverAKeptOne();
    void framesOfOneBufferDecodeInPlace();
    void valuesOutliveTheirSources();
    void concurrentReaders();
    void resultCode_data();
    void resultCode();
    void malformedPackets_data();
    void malformedPackets();
    void frameLengthCheck_data();
    void frameLengthCheck();
};

// These are the bytes of the value alone, without the name. The type of the argument decides the
// form: true gives 02, while the int 1 written in namesAreOrderedAndReplaced gives 0302.
void TestMapProtoLite::namedValueBytes_data()
{
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("int 0") << named([](MapField &f) { f.write(QString(), 0); }) << hex("00");
    QTest::newRow("true") << named([](MapField &f) { f.write(QString(), true); }) << hex("02");
    QTest::newRow("float 1.0") << named([](MapField &f) { f.write(QString(), 1.0f); })
                               << hex("043f800000");
    QTest::newRow("byte pointer") << named([](MapField &f) { f.write(QString(), "ab", 2u); })
                                  << hex("07026162");
    QTest::newRow("record") << named([](MapField &f) { f.write(QString(), Pair()); })
                            << hex("0b0016000c");
}

void TestMapProtoLite::namedValueBytes()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    QCOMPARE(actual.toHex(), expected.toHex());
}

// The length word 0x16 is 22: its own four bytes and the 18 of the packet. A packet without named
// values still has a buffer, the two bytes 0a00 announced by 1702; they are an empty map, and
// malformedPackets shows that a buffer without one is rejected.
void TestMapProtoLite::freshPacketFrame()
{
    MapProtoLite packet;
    QCOMPARE(packet.encode().toHex(),
        hex("00000016"
            "1306101010160016001702"
            "0a00"
            "101a001a00")
            .toHex());
}

void TestMapProtoLite::replyRoundTrip()
{
    MapProtoLite out;
    out.setServantName(QStringLiteral("quote"));
    out.setFuncName(QStringLiteral("getQuote"));
    out.setRequestId(77);
    out.setRequestPacketContext(QStringLiteral("TOKEN"), QStringLiteral("abc"));
    out.setRequestPacketContext(QStringLiteral("GUID"), QStringLiteral("00ff"));
    Pair pair;
    // Neither member keeps its default, so a field lost on the way would show up in the comparison
    // with `back`.
    pair.iCode = -9;
    pair.sText = QStringLiteral("行情");
    out.write(QStringLiteral("rsp"), pair);
    out.write(QString(), 5);
    const QByteArray frame = out.encode();
    // The length word counts itself, so it equals the size of the whole frame and not that size
    // less four.
    QCOMPARE(int(tars::checkedFrameLength(frame.constData())), frame.size());

    MapProtoLite in;
    in.decode(frame, 4);
    QCOMPARE(in.getServantName(), QStringLiteral("quote"));
    QCOMPARE(in.getFuncName(), QStringLiteral("getQuote"));
    QCOMPARE(in.getRequestId(), 77);
    // The token is the context entry stored under "TOKEN"; the "GUID" entry beside it must not be
    // mistaken for it.
    QCOMPARE(in.getToken(), QStringLiteral("abc"));
    QCOMPARE(in.packet().iVersion, int16_t(3));
    Pair back;
    in.read(QStringLiteral("rsp"), back);
    QVERIFY(back == pair);
    // Starts at -1 because read() leaves its target alone when the name is absent: getting 5
    // proves that the empty name is stored and found like another.
    int unnamed = -1;
    in.read(QString(), unnamed);
    QCOMPARE(unnamed, 5);

    // A record read through its base class takes the virtual path.
    Pair viaBase;
    in.read(QStringLiteral("rsp"), static_cast<Message &>(viaBase));
    QVERIFY(viaBase == pair);
}

// The names go in as rsp, req, empty, req and come out sorted as empty, req, rsp. The second write
// to req replaces the first, so the count is 03 and not 04, and req holds the one byte 00 of an
// int 0. A value is preceded by its length: 020306 is two bytes, 0306, for the int 3.
void TestMapProtoLite::namesAreOrderedAndReplaced()
{
    MapField fields;
    fields.write(QStringLiteral("rsp"), 1);
    fields.write(QStringLiteral("req"), 2);
    fields.write(QString(), 3);
    fields.write(QStringLiteral("req"), 0);
    unsigned long length = 0;
    const std::vector<char> bytes = fields.encode(length);
    QCOMPARE(length, bytes.size());
    QCOMPARE(QByteArray(bytes.data(), int(bytes.size())).toHex(),
        hex("0a0366"
            "00"
            "020306"
            "03726571"
            "0100"
            "03727370"
            "020302")
            .toHex());
}

void TestMapProtoLite::absentNameLeavesValue()
{
    MapProtoLite in;
    in.decode(MapProtoLite().encode(), 4);
    int value = -1;
    in.read(QStringLiteral("rsp"), value);
    QCOMPARE(value, -1);
    QCOMPARE(in.getTotalResultDesc(), QString());
    QCOMPARE(in.getToken(), QString());

    // A record expected but an integer stored: the type is checked.
    MapProtoLite wrong;
    wrong.write(QStringLiteral("rsp"), 3);
    MapProtoLite back;
    back.decode(wrong.encode(), 4);
    Pair pair;
    // The 11 is the low half of 0b, the byte that opens a record, and the final 3 is the low half
    // of 03, which opens the stored integer. The error comes from read(): decode() accepted the
    // packet, since the expected type is known only once a target is given.
    QCOMPARE(failureOf([&] { back.read(QStringLiteral("rsp"), pair); }),
        QStringLiteral("BaseInputStream field type mismatch:0 11 255 3"));
}

void TestMapProtoLite::offsetDecodesTheSamePacket()
{
    MapProtoLite out;
    out.setFuncName(QStringLiteral("heartbeat"));
    out.setRequestId(3);
    const QByteArray frame = out.encode();
    MapProtoLite a, b;
    a.decode(frame, 4);
    b.decode(frame.mid(4), 0);
    QVERIFY(a.packet() == b.packet());
    QCOMPARE(a.getRequestId(), 3);
}

void TestMapProtoLite::framesOfOneBufferDecodeInPlace()
{
    QByteArray buffer;
    QList<int> starts;
    for (int id : { 7, 8 }) {
        MapProtoLite out;
        out.setServantName(QStringLiteral("SubscribleObj"));
        out.setFuncName(QStringLiteral("realtime"));
        out.setRequestId(id);
        out.setRequestPacketContext(QStringLiteral("TOKEN"), QStringLiteral("t%1").arg(id));
        out.write(QStringLiteral("rsp"), int32_t(id * 100));
        // Taken before the frame is appended, so it is the offset of that frame's length word; the
        // packet begins four bytes further on.
        starts << buffer.size();
        buffer += out.encode();
    }
    const int end = buffer.size();
    // Four header bytes and seven letters make 11. The size has to be given because the text
    // begins with a zero byte, at which a constructor that measures the string would stop.
    buffer += QByteArray("\x00\x00\x01\x00partial", 11); // the next frame's beginning

    // The second frame alone, read where it lies, with and without the header's maps.
    for (const auto maps : { MapProtoLite::ReadHeaderMaps, MapProtoLite::SkipHeaderMaps }) {
        MapProtoLite packet;
        // The length leaves out the second frame's length word and ends before the partial third
        // frame, so neither neighbour may influence the result.
        packet.decode(buffer, starts.at(1) + 4, end - starts.at(1) - 4, maps);
        QCOMPARE(packet.getRequestId(), 8);
        QCOMPARE(packet.getFuncName(), QStringLiteral("realtime"));
        int32_t value = 0;
        packet.read(QStringLiteral("rsp"), value);
        QCOMPARE(value, 800);
        // Without the header's maps the token is empty, though the request id, function and named
        // values checked above are still read.
        QCOMPARE(packet.getToken(),
            maps == MapProtoLite::ReadHeaderMaps ? QStringLiteral("t8") : QString());
    }

    // A range that cuts a frame short fails, as does one outside the bytes.
    MapProtoLite packet;
    // The first packet is the distance between the two starts less four; taking off six leaves it
    // two bytes short.
    QVERIFY_EXCEPTION_THROWN(
        packet.decode(buffer, starts.at(0) + 4, starts.at(1) - starts.at(0) - 6),
        std::runtime_error);
    // Starting at 4 with the length of the whole buffer runs four bytes past its end.
    QVERIFY_EXCEPTION_THROWN(packet.decode(buffer, 4, buffer.size()), std::runtime_error);
    QVERIFY_EXCEPTION_THROWN(packet.decode(buffer, -1, 4), std::runtime_error);
}

struct PairList : Record<PairList>
{
    QList<Pair> vPairs;
    template<typename Self = PairList>
    static constexpr auto fields()
    {
        return std::make_tuple(field(0, &Self::vPairs));
    }
};

// The codes depend on n and the texts on i: pairs(3) has codes -1, 0, 1 and texts "0", "行情1",
// "行情2", while pairs(6) starts at -3. Lists of different length thus differ in the positions they
// share, so leftovers from a kept list are noticed.
PairList pairs(int n)
{
    PairList list;
    for (int i = 0; i < n; ++i) {
        Pair p;
        p.iCode = i - n / 2;
        p.sText = i % 3 ? QStringLiteral("行情%1").arg(i) : QString::number(i);
        list.vPairs.append(p);
    }
    return list;
}

void TestMapProtoLite::replyReadOverAKeptOne()
{
    // A reply decoded into the one kept from before ends as a fresh read of it; an absent name
    // leaves it blank, a stored value of another kind fails as read does.
    const auto frameOf = [](const PairList &list) {
        MapProtoLite out;
        out.write(QStringLiteral("rsp"), list);
        return out.encode();
    };
    PairList kept = pairs(6);
    // The kept list of six shrinks to three, grows to nine and is emptied. At index 1 the first
    // step takes the code from -2 to 0, so a zero must overwrite the old value too.
    for (const int n : { 3, 9, 0 }) {
        MapProtoLite in;
        in.decode(frameOf(pairs(n)), 4);
        in.readReusing(QStringLiteral("rsp"), kept);
        QVERIFY(kept == pairs(n));
    }
    kept = pairs(2);
    MapProtoLite empty;
    empty.decode(MapProtoLite().encode(), 4);
    // Here readReusing() parts from read(): an absent name resets the target, where read() would
    // have left the two pairs in it.
    empty.readReusing(QStringLiteral("rsp"), kept);
    QVERIFY(kept == PairList());

    MapProtoLite wrong;
    wrong.write(QStringLiteral("rsp"), 3);
    MapProtoLite back;
    back.decode(wrong.encode(), 4);
    QCOMPARE(failureOf([&] { back.readReusing(QStringLiteral("rsp"), kept); }),
        QStringLiteral("BaseInputStream field type mismatch:0 11 255 3"));
}

void TestMapProtoLite::valuesOutliveTheirSources()
{
    // A value kept as a copy is the value as it was written.
    PairList written = pairs(50);
    MapProtoLite out;
    out.write(QStringLiteral("rsp"), written);
    const QByteArray expected = out.encode();
    // Both edits come after write(). If the packet referred to `written` instead of keeping its
    // own value, the second encode would contain "changed" and 49 pairs.
    written.vPairs[3].sText = QStringLiteral("changed");
    written.vPairs.removeLast();
    QCOMPARE(out.encode().toHex(), expected.toHex());
    QVERIFY(out.namedValues().holdsBytes(QStringLiteral("rsp")));
    QVERIFY(!out.namedValues().holdsBytes(QStringLiteral("req")));

    // Received values stay readable after the frame they came in is gone or overwritten.
    MapProtoLite in;
    {
        QByteArray frame = expected;
        in.decode(frame, 4);
    }
    QByteArray borrowed = expected;
    MapProtoLite fromRaw;
    fromRaw.decode(QByteArray::fromRawData(borrowed.constData(), borrowed.size()), 4);
    borrowed.fill('\xff');
    for (const MapProtoLite *packet : { &in, &fromRaw }) {
        PairList back;
        packet->read(QStringLiteral("rsp"), back);
        QVERIFY(back == pairs(50));
        QVERIFY(packet->namedValues().holdsBytes(QStringLiteral("rsp")));
        QCOMPARE(packet->namedValues().values().size(), 1);
    }
}

// Readers of one packet on several threads at once: a received one, read from its frame, and
// one being built, whose value is written out by each reader.
void TestMapProtoLite::concurrentReaders()
{
    const PairList expected = pairs(300);
    MapProtoLite out;
    out.write(QStringLiteral("rsp"), expected);
    MapProtoLite in;
    in.decode(out.encode(), 4);
    const size_t size = out.namedValues().encodedSize();

    // The readers count mismatches instead of using QCOMPARE, which on failure returns from the
    // function it stands in and would merely end the lambda. The main thread checks the count
    // afterwards.
    std::atomic_int wrong { 0 };
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                for (const MapProtoLite *packet : { &in, &out }) {
                    PairList back;
                    packet->read(QStringLiteral("rsp"), back);
                    if (!(back == expected))
                        ++wrong;
                }
                if (out.namedValues().encodedSize() != size)
                    ++wrong;
            }
        });
    }
    // The lambdas refer to locals of this function, so the threads have to end before it does, and
    // the count is final only after the last join. Destroying a thread that is still joinable
    // would terminate the program.
    for (std::thread &reader : readers)
        reader.join();
    QCOMPARE(wrong.load(), 0);
}

// The code is the number at the start of the text: leading spaces and a plus sign are accepted and
// what follows the digits is ignored. Text that starts with letters gives 0, as a missing entry
// does. The twenty digits exceed even 64 bits and must end at INT_MAX instead of wrapping.
void TestMapProtoLite::resultCode_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("code");
    QTest::newRow("minus three") << QStringLiteral("-3") << true << -3;
    QTest::newRow("letters first") << QStringLiteral("abc12") << true << 0;
    QTest::newRow("missing key") << QString() << false << 0;
    QTest::newRow("spaces and trailing text") << QStringLiteral("  42x") << true << 42;
    QTest::newRow("plus sign") << QStringLiteral("+7") << true << 7;
    QTest::newRow("overlong digits saturate")
        << QStringLiteral("99999999999999999999") << true << INT_MAX;
}

void TestMapProtoLite::resultCode()
{
    QFETCH(QString, status);
    QFETCH(bool, present);
    QFETCH(int, code);

    tars::RequestPacket packet;
    if (present)
        packet.mStatus.insert(QStringLiteral("STATUS_RESULT_CODE"), status);
    packet.mStatus.insert(QStringLiteral("STATUS_RESULT_DESC"), QStringLiteral("说明"));
    // An empty map of named values. With an empty buffer decode() would throw, and the status
    // could not be checked.
    packet.vtBuffer = { 0x0A, 0x00 };
    BaseOutputStream os;
    packet.write(os);
    // Four zero bytes take the place of the length word; decode() starts behind them and does not
    // compare them with the packet's size.
    QByteArray frame
        = QByteArray(4, '\0') + QByteArray(os.buffer()->data(), int(os.buffer()->size()));

    MapProtoLite in;
    in.decode(frame, 4);
    QCOMPARE(in.getTotalResultCode(), code);
    QCOMPARE(in.getTotalResultDesc(), QStringLiteral("说明"));
}

// The first two rows are the fresh packet with one change. One drops the third 10 and has 26 where
// 16 followed, and the error names field 4, the request id. The other has 1700 for the buffer,
// zero bytes long, so the error comes from looking for the map inside it. Empty input already
// fails at field 1.
void TestMapProtoLite::malformedPackets_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("failure");
    QTest::newRow("no request id") << hex("13061010"
                                          "2600"
                                          "1600"
                                          "17020a00"
                                          "10"
                                          "1a00"
                                          "1a00")
                                   << QStringLiteral("BaseInputStream field not found : 4 0 3");
    QTest::newRow("buffer without a map")
        << hex("1306101010160016001700101a001a00")
        << QStringLiteral("BaseInputStream field not found : 0 10 255");
    QTest::newRow("empty") << QByteArray()
                           << QStringLiteral("BaseInputStream field not found : 1 0 3");
}

void TestMapProtoLite::malformedPackets()
{
    QFETCH(QByteArray, packet);
    QFETCH(QString, failure);
    MapProtoLite in;
    QCOMPARE(failureOf([&] { in.decode(packet, 0); }), failure);
}

// Both limits are inclusive: 4, a frame of nothing but its length word, and 32 MiB. The word is
// read with its high byte first, so 0000002e is 46.
void TestMapProtoLite::frameLengthCheck_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("3") << hex("00000003") << false;
    QTest::newRow("4") << hex("00000004") << true;
    QTest::newRow("46") << hex("0000002e") << true;
    QTest::newRow("32 MiB") << hex("02000000") << true;
    QTest::newRow("32 MiB + 1") << hex("02000001") << false;
    QTest::newRow("4 GiB - 1") << hex("ffffffff") << false;
}

void TestMapProtoLite::frameLengthCheck()
{
    QFETCH(QByteArray, header);
    QFETCH(bool, accepted);
    QCOMPARE(failureOf([&] { tars::checkedFrameLength(header.constData()); }).isEmpty(), accepted);
}

// The test class is declared in a source file, so the moc output included below is needed for its
// Q_OBJECT code to be defined.
QTEST_GUILESS_MAIN(TestMapProtoLite)
#include "tst_mapprotolite.moc"
