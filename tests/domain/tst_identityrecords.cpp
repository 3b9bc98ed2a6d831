/*
 * Pins the wire bytes of the records that say who is calling, and the two quoted text forms of the
 * account ticket. The device GUID and app id are set once, before the other slots run;
 * UserInfo::getUserInfo then puts them into the records it builds, and the expected bytes are
 * derived from the same constants. Some optional fields leave no bytes while empty, which shows as
 * a larger tag step in the next field's head.
 */
#include "common/recordtesting.h"
#include "common/testcase.h"
#include "domain/accountticket.h"
#include "domain/clientidentity.h"
#include "domain/heartbeat.h"
#include "domain/userinfo.h"

#include <QTest>

using namespace Viroz;
using RecordTesting::hex;

namespace {

// The record as a nested field at tag 0, the way requests carry it.
QByteArray asNestedField(const UserInfo &info)
{
    Quelt::protocol::BaseOutputStream os;
    os.writeStructField(0, info);
    return QByteArray(os.buffer()->data(), int(os.buffer()->size()));
}

const QByteArray kGuid = QByteArray::fromHex("00112233445566778899aabbccddeeff");
const QString kAppId = QStringLiteral("com.viroz.desktop");

} // namespace

class TestIdentityRecords : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // initTestCase runs before the data functions too, and userInfoBytes_data needs both
        // values in place when it calls getUserInfo.
        ClientIdentity::setDeviceGuid(kGuid);
        ClientIdentity::setAppId(kAppId);
    }

    void roundTrip_data() { ADD_ROUND_TRIP_ROWS(UserInfo, AccountTicket, Heartbeat); }
    void roundTrip() { RecordTesting::verifyRoundTripRow(); }

    void userInfoBytes_data()
    {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");

        // The text as it stands after its head: one length byte, then the characters. The 17
        // characters of the app id give a length of 11 in hex.
        const QByteArray app = QByteArray::number(kAppId.size(), 16).rightJustified(2, '0')
            + kAppId.toUtf8().toHex();
        const QByteArray guid = "0710" + kGuid.toHex();

        // With sExtra3 and mExtra6 both empty, the first head 26 steps from tag 2 to tag 4 for the
        // app id, and the second steps from tag 5 to tag 7. The byte 12 is bExtra9 set to true.
        UserInfo plain = UserInfo::getUserInfo(0);
        QTest::newRow("from getUserInfo") << asNestedField(plain).toHex()
                                          << "0b" + guid
                + "1600"
                  "1600"
                  "26"
                + app
                + "10"
                  "2600"
                  "10"
                  "12"
                  "1600"
                  "1600"
                  "1600"
                  "1600"
                  "0c";

        // Now tag 3 is present: 16 01 78 is the one-letter text, and the app id's head drops from
        // 26 to 16 because it is just one step on.
        UserInfo withExtra3 = plain;
        withExtra3.sExtra3 = QStringLiteral("x");
        QTest::newRow("with sExtra3") << asNestedField(withExtra3).toHex()
                                      << "0b" + guid
                + "1600"
                  "1600"
                  "160178"
                  "16"
                + app
                + "10"
                  "2600"
                  "10"
                  "12"
                  "1600"
                  "1600"
                  "1600"
                  "1600"
                  "0c";

        // The map takes tag 6: 1a 01 is a map of one pair, 36 gives the types of key and value in
        // one byte, 02 is the key 1 doubled, and 01 61 is "a". The next head drops to 16.
        UserInfo withMap = plain;
        withMap.mExtra6[1] = QStringLiteral("a");
        QTest::newRow("with mExtra6") << asNestedField(withMap).toHex()
                                      << "0b" + guid
                + "1600"
                  "1600"
                  "26"
                + app
                + "10"
                  "1a013602"
                  "0161"
                  "1600"
                  "10"
                  "12"
                  "1600"
                  "1600"
                  "1600"
                  "1600"
                  "0c";
    }
    void userInfoBytes()
    {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        QCOMPARE(actual, expected);
    }

    void userInfoFromProvider()
    {
        const UserInfo info = UserInfo::getUserInfo(4000000000u);
        QCOMPARE(QByteArray(info.vtGuid.data(), int(info.vtGuid.size())), kGuid);
        QCOMPARE(info.sAppId, kAppId);
        QVERIFY(info.bExtra9);
        // Above the signed 32-bit range, and it survives a round trip.
        QCOMPARE(
            RecordTesting::decode<UserInfo>(RecordTesting::encode(info)).iAccountId, 4000000000u);
    }

    void heartbeatBytes()
    {
        Heartbeat heartbeat;
        QCOMPARE(heartbeat.servantName(), QStringLiteral("quote"));
        QCOMPARE(heartbeat.funcName(), QStringLiteral("heartbeat"));

        tars::MapProtoLite packet;
        packet.setServantName(heartbeat.servantName());
        packet.setFuncName(heartbeat.funcName());
        packet.setRequestId(1);
        packet.write(QStringLiteral("req"), heartbeat);
        const std::string &req = packet.namedValues().values().value(QStringLiteral("req"));
        // The record alone: a start marker, one zero field and an end marker. The same three bytes
        // turn up inside the frame below.
        QCOMPARE(QByteArray(req.data(), int(req.size())).toHex(), QByteArray("0b000c"));

        const QByteArray frame = packet.encode();
        // 0000002e is 46, the size of the whole frame including these four bytes. 1302 carries
        // request id 1, doubled. 170b opens an 11-byte array with the named values: a map of one
        // pair, from "req" to the three record bytes.
        QCOMPARE(frame.toHex(),
            QByteArray("0000002e"
                       "1306"
                       "10"
                       "10"
                       "1302"
                       "1605"
                       "71756f7465"
                       "1609"
                       "686561727462656174"
                       "170b"
                       "0a0166"
                       "03726571"
                       "03"
                       "0b000c"
                       "10"
                       "1a00"
                       "1a00"));
    }

    void ticketJson_data()
    {
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("macJson");
        QTest::newRow("ticket") << QStringLiteral("AbC+/=")
                                << QStringLiteral("\"stAccountTicket\":{\"sTicket\":\"AbC+/=\"}")
                                << QStringLiteral("'dtticket':'AbC+/='");
        QTest::newRow("empty") << QString()
                               << QStringLiteral("\"stAccountTicket\":{\"sTicket\":\"\"}")
                               << QStringLiteral("'dtticket':''");
        // A ticket can never close the quoted text and add members of its own.
        QTest::newRow("quotes are escaped")
            << QStringLiteral("a\"},\"x\":'1\\")
            << QStringLiteral("\"stAccountTicket\":{\"sTicket\":\"a\\\"},\\\"x\\\":'1\\\\\"}")
            << QStringLiteral("'dtticket':'a\"},\"x\":\\'1\\\\'");
    }
    void ticketJson()
    {
        QFETCH(QString, ticket);
        QFETCH(QString, json);
        QFETCH(QString, macJson);
        AccountTicket t;
        t.sTicket = ticket;
        QCOMPARE(t.writeToJsonString(), json);
        // Each form escapes the backslash and its own quote mark: the JSON text leaves a single
        // quote alone, and the single-quoted form leaves a double quote alone.
        QCOMPARE(t.writeToMacJsonString(), macJson);
        // 32 is the length of the fixed text around an empty ticket.
        if (ticket.isEmpty())
            QCOMPARE(json.size(), 32);
    }
};

QTEST_GUILESS_MAIN(TestIdentityRecords)
#include "tst_identityrecords.moc"
