/*
 * Runs the message-push manager singleton against a LocalServer over loopback TCP and checks which
 * bus events result from subscribing, pushes and reconnects. The fixture owns the server and a
 * recorder registered on the event bus; a test clears the recorder's lists, provokes something and
 * waits in the event loop until the expected entries are there. Qt Test runs the slots in
 * declaration order, and they share the one manager, so a provider or interval set in one slot
 * stays in force for the next unless it is put back.
 */
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/eventmanager.h"
#include "core/msgpushreusltevent.h"
#include "core/saveportfolioevent.h"
#include "domain/heartbeat.h"
#include "domain/portfolio.h"
#include "domain/pushmessage.h"
#include "domain/secquote.h"
#include "localserver/store/serverdata.h"
#include "localserver/wire/localserver.h"
#include "network/msgcentermanager.h"
#include "tars/mapprotolite.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Viroz;

namespace {

const QString kUserNumber = QStringLiteral("4242");

// Receives the bus events of the message-push manager the way the program's receivers do.
class EventRecorder : public QObject
{
public:
    EventRecorder()
    {
        // The object filters its own events, so deliveries from the bus reach eventFilter() before
        // event() sees them.
        installEventFilter(this);
        EventManager::instance()->regist(this, Event::MsgPushResult);
        EventManager::instance()->regist(this, Event::SavePortfolio);
    }
    ~EventRecorder() override
    {
        // Mirrors the two registrations in the constructor, so that the bus is not left with a
        // destroyed receiver.
        EventManager::instance()->unregist(this, Event::MsgPushResult);
        EventManager::instance()->unregist(this, Event::SavePortfolio);
    }

    // Returning true consumes a recorded event; other events of this object return false and go on
    // to their normal handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != this)
            return false;
        if (const auto *result = dynamic_cast<const MsgPushReusltEvent *>(event)) {
            subscriptions.append(result->success);
            return true;
        }
        if (const auto *portfolio = dynamic_cast<const SavePortfolioEvent *>(event)) {
            versions.append(portfolio->version);
            return true;
        }
        return false;
    }

    // One entry per MsgPushResult event in order of arrival, true for success. Tests compare the
    // whole list, so a repeated event shows up as an extra entry.
    QList<bool> subscriptions;
    QList<int> versions;
};

int handledCount(const QSignalSpy &handled, const QString &function)
{
    int count = 0;
    // The function name is the third argument of requestHandled. The comparison yields 0 or 1, so
    // calls for heartbeat, doSubscrible, heartbeat count as 2 for "heartbeat".
    for (const QList<QVariant> &call : handled)
        count += call.at(2).toString() == function;
    return count;
}

// One whole frame from socket, or an empty array after timeoutMs.
QByteArray readFrame(QTcpSocket &socket, int timeoutMs)
{
    // One deadline spans the whole frame, so a reply arriving in many small pieces cannot extend
    // the wait.
    QDeadlineTimer deadline(timeoutMs);
    QByteArray buffer;
    while (!deadline.hasExpired()) {
        buffer += socket.readAll();
        // The length is read from the header, so it may be looked at once that many bytes are
        // buffered. Bytes beyond the frame are dropped with the buffer, which suits a socket
        // awaiting a single reply.
        if (buffer.size() >= int(tars::kFrameHeaderLength)) {
            const int length = int(tars::checkedFrameLength(buffer.constData()));
            if (buffer.size() >= length)
                return buffer.left(length);
        }
        // Time may run out between the loop's check and this call; the lower bound of 1 keeps the
        // wait positive.
        socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QByteArray();
}

} // namespace

class tst_MsgCenterManager : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void subscribesOnEveryConnection();
    void portfolioSavedElsewhereBecomesVersionEvent();
    void pushedMessagesBecomeEvents_data();
    void pushedMessagesBecomeEvents();
    void refusedFirstAttemptIsMadeAgain();
    // Has to stay the last slot, because it deletes the recorder that the others use.
    void releaseThenStartRestoresEverything();

private:
    // Declared before the server and therefore destroyed after it, so the directory still exists
    // while the server is torn down.
    QTemporaryDir home;
    LocalServer server;
    EventRecorder *recorder = nullptr;
};

void tst_MsgCenterManager::initTestCase()
{
    QVERIFY(home.isValid());
    // Set before the cache manager and the server are first used here, so that paths they resolve
    // from these variables fall inside the temporary directory.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    CacheManager::instance()->accessToken = QStringLiteral("access-token");

    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Maps the token cached above to user 4242 and other tokens to 0.
    server.setTokenOwner([](const QString &token) {
        return token == QLatin1String("access-token") ? kUserNumber.toInt() : 0;
    });
    // Registered before the manager starts, so that the first subscription result cannot be
    // missed.
    recorder = new EventRecorder;

    const quint16 port = server.port(LocalServer::Connection::MessagePush);
    MsgCenterManager *manager = MsgCenterManager::instance();
    manager->setEndpointProvider(
        [port] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port); });
    manager->setReconnectInterval(100);
    manager->setUserNumberProvider([] { return kUserNumber; });
    manager->start();

    // The server answers a subscription that names a user with success.
    QTRY_COMPARE_WITH_TIMEOUT(recorder->subscriptions, QList<bool> { true }, 60000);
}

void tst_MsgCenterManager::subscribesOnEveryConnection()
{
    // Attached before the connections are closed, so the counts below include the new connection's
    // first requests.
    QSignalSpy handled(&server, &LocalServer::requestHandled);
    recorder->subscriptions.clear();
    // Quick heartbeats on the new connection follow any second subscription the connect sent.
    MsgCenterManager::instance()->setHeartbeatInterval(50);

    server.closeAllConnections();
    QTRY_COMPARE_WITH_TIMEOUT(recorder->subscriptions, QList<bool> { true }, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(handledCount(handled, QStringLiteral("heartbeat")) >= 3, 60000);
    // The manager is a singleton that outlives this slot, so the short interval would carry over
    // into the following tests.
    MsgCenterManager::instance()->setHeartbeatInterval(MsgCenterManager::kDefaultHeartbeatInterval);
    QCOMPARE(handledCount(handled, QStringLiteral("doSubscrible")), 1);
    QCOMPARE(recorder->subscriptions.size(), 1);
}

void tst_MsgCenterManager::portfolioSavedElsewhereBecomesVersionEvent()
{
    recorder->versions.clear();

    // Another device of the same user saves its watch list.
    QTcpSocket device;
    device.connectToHost(QHostAddress::LocalHost, server.port(LocalServer::Connection::Source));
    QVERIFY(device.waitForConnected(60000));
    SavePortfolioReq save;
    save.iAccountId = kUserNumber.toUInt();
    save.stUserInfo.iAccountId = save.iAccountId;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Opens a session directly in the server's store, valid for 3600 seconds from now, which gives
    // the request a ticket without a login exchange.
    save.stAccountTicket = server.data()->openSession(int(save.iAccountId), now, now + 3600);
    tars::MapProtoLite request;
    request.setServantName(save.servantName());
    request.setFuncName(save.funcName());
    request.setRequestId(1);
    request.write(QStringLiteral("req"), save);
    device.write(request.encode());

    const QByteArray frame = readFrame(device, 5000);
    QVERIFY(!frame.isEmpty());
    tars::MapProtoLite reply;
    reply.decode(frame, int(tars::kFrameHeaderLength));
    SavePortfolioRsp saved;
    reply.read(QStringLiteral("rsp"), saved);
    QVERIFY(saved.iVersion > 0);

    // The expected version comes from the server's own reply to the save, which ties the event to
    // this save and not to some other change.
    QTRY_COMPARE_WITH_TIMEOUT(recorder->versions, QList<int> { saved.iVersion }, 60000);
}

void tst_MsgCenterManager::pushedMessagesBecomeEvents_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QByteArray>("payload"); // the envelope's data; "broken" for no envelope
    QTest::addColumn<QList<bool>>("subscriptions");
    QTest::addColumn<QList<int>>("versions");

    // Returns the envelope's inner bytes alone; the test wraps them in a new envelope when it
    // builds the packet.
    const auto encoded = [](const Quelt::protocol::Message &record) {
        BusinessPushData envelope;
        envelope.setData(record);
        return envelope.vtData;
    };
    SavePortfolioRsp version5;
    version5.iVersion = 5;
    // Keeps its default iRet, for which the row below expects true; the refused one carries 3 and
    // expects false.
    SubPushRsp accepted;
    SubPushRsp refused;
    refused.iRet = 3;
    // Its field 0 is a text, where the version record holds a number.
    SecQuote mistyped;
    mistyped.sDtSecCode = QStringLiteral("0101600000");

    QTest::newRow("portfolio change") << QStringLiteral("PortfolioPush") << encoded(version5)
                                      << QList<bool>() << QList<int> { 5 };
    QTest::newRow("subscription accepted") << QStringLiteral("doSubscrible") << encoded(accepted)
                                           << QList<bool> { true } << QList<int>();
    QTest::newRow("subscription refused") << QStringLiteral("doSubscrible") << encoded(refused)
                                          << QList<bool> { false } << QList<int>();
    QTest::newRow("keep-alive reply")
        << QStringLiteral("heartbeat") << encoded(Heartbeat()) << QList<bool>() << QList<int>();
    // The payload is the same valid record as in the first row, so the missing function name alone
    // accounts for the absence of events.
    QTest::newRow("no function") << QString() << encoded(version5) << QList<bool>() << QList<int>();
    QTest::newRow("undecodable record")
        << QStringLiteral("PortfolioPush") << encoded(mistyped) << QList<bool>() << QList<int>();
    QTest::newRow("no envelope") << QStringLiteral("PortfolioPush") << QByteArray("broken")
                                 << QList<bool>() << QList<int>();
}

void tst_MsgCenterManager::pushedMessagesBecomeEvents()
{
    QFETCH(QString, function);
    QFETCH(QByteArray, payload);
    QFETCH(QList<bool>, subscriptions);
    QFETCH(QList<int>, versions);
    recorder->subscriptions.clear();
    recorder->versions.clear();

    tars::MapProtoLite packet;
    packet.setServantName(QStringLiteral("MsgPushToPC"));
    packet.setFuncName(function);
    // A plain string is stored under the key where the manager looks for an envelope, so the
    // packet itself decodes but its content does not fit.
    if (payload == "broken") {
        packet.write(QStringLiteral("rsp"), QStringLiteral("not an envelope"));
    } else {
        BusinessPushData envelope;
        envelope.vtData = payload;
        packet.write(QStringLiteral("rsp"), envelope);
    }
    tars::MapProtoLite received;
    // Encoding and decoding again gives the manager a packet in its received form, and handing it
    // over directly keeps the network out of this test.
    received.decode(packet.encode(), int(tars::kFrameHeaderLength));
    MsgCenterManager::instance()->onReciveData(&received);

    // Posted events arrive through the event loop in the order posted: a marker posted after
    // them arrives after them.
    SavePortfolioRsp marker;
    // A negative version that no row uses, so the marker cannot be mistaken for an expected event.
    marker.iVersion = -4242;
    EventManager::instance()->post(new SavePortfolioEvent(&marker));
    // Waiting for the marker also proves that nothing was sent, without a fixed delay. The
    // "portfolio change" row records 5, -4242 and is left with 5 once the marker is removed; a row
    // expecting nothing records just -4242 and ends up empty.
    QTRY_VERIFY_WITH_TIMEOUT(
        !recorder->versions.isEmpty() && recorder->versions.last() == marker.iVersion, 60000);
    recorder->versions.removeLast();
    QCOMPARE(recorder->subscriptions, subscriptions);
    QCOMPARE(recorder->versions, versions);
}

// A server not yet listening at start: the refused attempt is made again until the server is
// reached, which then takes the subscription.
void tst_MsgCenterManager::refusedFirstAttemptIsMadeAgain()
{
    MsgCenterManager *manager = MsgCenterManager::instance();
    // Read while the server is still running. The provider below keeps this number, so the retry
    // relies on restart() listening on the same port.
    const quint16 port = server.port(LocalServer::Connection::MessagePush);
    manager->release();
    server.stop();
    recorder->subscriptions.clear();

    // Shared with the provider, which stays installed in the manager after this slot returns and
    // is still there when the next slot starts it; a reference to a local counter would dangle.
    const auto attempts = std::make_shared<std::atomic_int>(0);
    manager->setEndpointProvider([attempts, port] {
        ++*attempts;
        return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port);
    });
    manager->start();
    // Holds the server back until an endpoint has been asked for, so that the first attempt finds
    // nobody listening.
    QTRY_VERIFY_WITH_TIMEOUT(attempts->load() >= 1, 60000);
    QVERIFY(!manager->isConnected());

    QVERIFY2(server.restart(), qPrintable(server.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(recorder->subscriptions, QList<bool> { true }, 60000);
    QVERIFY(manager->isConnected());
}

void tst_MsgCenterManager::releaseThenStartRestoresEverything()
{
    MsgCenterManager *manager = MsgCenterManager::instance();
    manager->release();
    QVERIFY(!manager->isConnected());

    recorder->subscriptions.clear();
    QSignalSpy handled(&server, &LocalServer::requestHandled);
    manager->setHeartbeatInterval(50);
    // No provider is set again here, so the start depends on the endpoint and user number
    // surviving release().
    manager->start();
    QTRY_COMPARE_WITH_TIMEOUT(recorder->subscriptions, QList<bool> { true }, 60000);
    // Repeated heartbeats show that the periodic sending resumed too, and give a duplicate
    // subscription time to appear before the count below.
    QTRY_VERIFY_WITH_TIMEOUT(handledCount(handled, QStringLiteral("heartbeat")) >= 3, 60000);
    QCOMPARE(handledCount(handled, QStringLiteral("doSubscrible")), 1);

    // The manager is stopped before its recorder goes away.
    manager->release();
    manager->setHeartbeatInterval(MsgCenterManager::kDefaultHeartbeatInterval);
    delete recorder;
    recorder = nullptr;
}

QTEST_GUILESS_MAIN(tst_MsgCenterManager)
#include "tst_msgcentermanager.moc"
