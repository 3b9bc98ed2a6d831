/*
 * Checks what newProSecInfo() puts into a fresh ProSecInfo and how that protobuf message is
 * written and read. Two table-driven tests work at byte level: encoding() turns messages into hex,
 * and decoding() parses bytes, some of which must be refused, and writes the accepted ones again.
 * The last test sends one filled entry through serialized() and parse() and back.
 */
#include "common/testcase.h"
#include "domain/SecInfo.pb.h"
#include "domain/newprosecinfo.h"

#include <QTest>

#include <string>

// Lets the message be a column type in encoding_data(), which Qt Test stores through the meta-type
// system.
Q_DECLARE_METATYPE(Rindo::ProSecInfo)

namespace {

QByteArray serialized(const google::protobuf::MessageLite &message)
{
    // The buffer needs its full size beforehand, because SerializeToArray() fills the memory it is
    // given and does not grow it.
    QByteArray bytes(int(message.ByteSizeLong()), '\0');
    if (!message.SerializeToArray(bytes.data(), bytes.size()))
        return {};
    return bytes;
}

bool parse(google::protobuf::MessageLite &message, const QByteArray &bytes)
{
    return message.ParseFromArray(bytes.constData(), bytes.size());
}

} // namespace

class TestSecInfo : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void newEntryDefaults();
    void encoding_data();
    void encoding();
    void decoding_data();
    void decoding();
    void roundTrip();
};

void TestSecInfo::newEntryDefaults()
{
    // Appears in the expected bytes as the varint 80e2cfaa06, twice for the entry and twice for
    // its comment.
    const qint64 now = 1700000000;
    const Rindo::ProSecInfo entry
        = Viroz::newProSecInfo(QStringLiteral("0105000001"), QStringLiteral("上证指数"), now);

    QCOMPARE(entry.sdtseccode(), std::string("0105000001"));
    QCOMPARE(QString::fromStdString(entry.sname()), QStringLiteral("上证指数"));
    // An unset float would read as 0, so -1 shows that these prices were set explicitly. On the
    // wire it is 000080bf, lowest byte first.
    for (float price : { entry.fhighprice(), entry.flowprice(), entry.fincreaseper(),
             entry.fdecreasesper(), entry.fchiphighprice(), entry.fchiplowprice(),
             entry.fmainchiphighprice(), entry.fmainchiplowprice() })
        QCOMPARE(price, -1.0f);
    QVERIFY(!entry.brecvannounce() && !entry.brecvresearch() && !entry.isdel());
    QVERIFY(!entry.ishold() && !entry.isaialert() && !entry.isdkalert());
    QCOMPARE(entry.icreatetime(), 1700000000);
    QCOMPARE(entry.iupdatetime(), 1700000000);
    QCOMPARE(entry.vbroadcasttime_size(), 0);
    QCOMPARE(entry.vstrategyid_size(), 0);
    QVERIFY(entry.has_stcommentinfo());
    QVERIFY(entry.stcommentinfo().scomment().empty());
    QCOMPARE(entry.stcommentinfo().icreatetime(), 1700000000);
    QCOMPARE(entry.stcommentinfo().iupdatetime(), 1700000000);

    // Every -1 price is written (a 0.0 would be left out), then the times, and the comment with
    // only its two times.
    QCOMPARE(serialized(entry).toHex(),
        QByteArray("0a0a3031303530303030303115000080bf1d000080bf25000080bf2d000080bf"
                   "4880e2cfaa065080e2cfaa065a0ce4b88ae8af81e68c87e695b07d000080bf"
                   "8501000080bf8d01000080bf9501000080bfaa010c1080e2cfaa061880e2cfaa06"));
}

void TestSecInfo::encoding_data()
{
    QTest::addColumn<Rindo::ProSecInfo>("entry");
    QTest::addColumn<QByteArray>("expected");

    Rindo::ProSecInfo codeOnly;
    codeOnly.set_sdtseccode("0105000001");
    QTest::newRow("code only") << codeOnly << QByteArray("0a0a30313035303030303031");

    Rindo::ProSecInfo packed;
    // 9a01 is field 19 with a length (19 * 8 + 2 = 154), 03 counts the bytes, and 300 is ac02,
    // since 300 = 2 * 128 + 44.
    packed.add_vbroadcasttime(1);
    packed.add_vbroadcasttime(300);
    QTest::newRow("packed list") << packed << QByteArray("9a010301ac02");

    Rindo::ProSecInfo emptyComment;
    // Calling the mutable accessor is enough to make the submessage present, so it is written with
    // length 0.
    emptyComment.mutable_stcommentinfo();
    QTest::newRow("present empty comment") << emptyComment << QByteArray("aa0100");

    Rindo::ProSecInfo negative;
    // A negative int32 is widened to 64 bits before encoding and so takes ten varint bytes.
    negative.set_icreatetime(-1);
    QTest::newRow("negative int32") << negative << QByteArray("48ffffffffffffffffff01");

    QTest::newRow("all default") << Rindo::ProSecInfo() << QByteArray();
}

void TestSecInfo::encoding()
{
    QFETCH(Rindo::ProSecInfo, entry);
    QFETCH(QByteArray, expected);
    QCOMPARE(serialized(entry).toHex(), expected);
}

void TestSecInfo::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<QByteArray>("reserialized");

    // Field 20 arrives as two separate values, 5 and 7, and leaves as one packed run of two bytes.
    QTest::newRow("unpacked list")
        << QByteArray::fromHex("a00105a00107") << true << QByteArray("a201020507");
    // f00101 is field 30 with value 1; it comes in first but goes out behind the known field 21.
    QTest::newRow("unknown field kept after 21")
        << QByteArray::fromHex("f00101aa01021001") << true << QByteArray("aa01021001f00101");
    // c3 opens a two-byte character, which 28 cannot continue.
    QTest::newRow("invalid utf-8 name") << QByteArray::fromHex("5a02c328") << false << QByteArray();
    // The length says 10 bytes, but two follow.
    QTest::newRow("truncated string") << QByteArray::fromHex("0a0a3031") << false << QByteArray();
    // The value runs to eleven bytes, one more than a varint may have.
    QTest::newRow("malformed varint")
        << QByteArray::fromHex("48ffffffffffffffffffff01") << false << QByteArray();
    // The error lies inside the submessage, whose text claims 5 bytes where none are left; the
    // outer parse must fail with it.
    QTest::newRow("broken comment") << QByteArray::fromHex("aa01020a05") << false << QByteArray();
}

void TestSecInfo::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, parses);
    QFETCH(QByteArray, reserialized);

    Rindo::ProSecInfo entry;
    QCOMPARE(parse(entry, bytes), parses);
    // A failed parse may leave the message partly filled, so its bytes are compared only after
    // success.
    if (parses)
        QCOMPARE(serialized(entry).toHex(), reserialized);
}

void TestSecInfo::roundTrip()
{
    Rindo::ProSecInfo entry = Viroz::newProSecInfo(
        QStringLiteral("0005399001"), QStringLiteral("深证成指"), 1600000000);
    // 12.5 has an exact binary form, so the float comparison below can be strict.
    entry.set_fhighprice(12.5f);
    entry.set_isdel(true);
    entry.set_isdkalert(true);
    entry.add_vbroadcasttime(930);
    entry.add_vstrategyid(-7);
    entry.mutable_stcommentinfo()->set_scomment("关注");

    const QByteArray bytes = serialized(entry);
    Rindo::ProSecInfo back;
    QVERIFY(parse(back, bytes));
    QCOMPARE(back.sdtseccode(), entry.sdtseccode());
    QCOMPARE(back.sname(), entry.sname());
    QCOMPARE(back.fhighprice(), 12.5f);
    QCOMPARE(back.fmainchiplowprice(), -1.0f);
    QVERIFY(back.isdel() && back.isdkalert() && !back.ishold());
    QCOMPARE(back.vstrategyid_size(), 1);
    QCOMPARE(back.vstrategyid(0), -7);
    QCOMPARE(back.stcommentinfo().scomment(), std::string("关注"));
    // Comparing the whole output also covers fields not checked one by one above, such as the
    // times and vbroadcasttime.
    QCOMPARE(serialized(back), bytes);
    QCOMPARE(back.GetTypeName(), std::string("Rindo.ProSecInfo"));
}

QTEST_GUILESS_MAIN(TestSecInfo)
#include "tst_secinfo.moc"
