#include "common/connectionend.h"
#include "common/testcase.h"
#include "domain/heartbeat.h"
#include "network/ansycsocket.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"
#include "tars/packetview.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

using Viroz::AnsycSocket;

namespace {

QByteArray makeFrame(const QString &function, int requestId = 0, int payloadSize = 0)
{
    tars::MapProtoLite packet;
    packet.setServantName(QStringLiteral("quote"));
    packet.setFuncName(function);
    packet.setRequestId(requestId);
    if (payloadSize > 0) {
        packet.write(
            QStringLiteral("rsp"), std::vector<char>(static_cast<size_t>(payloadSize), 'x'));
    }
    return packet.encode();
}

// A heartbeat as the server answers it ("rsp"), or as the client asks it ("req").
QByteArray heartbeatPacket(const QString &name)
{
    const Viroz::Heartbeat record;
    tars::MapProtoLite packet;
    packet.setServantName(record.servantName());
    packet.setFuncName(record.funcName());
    packet.write(name, record);
    return packet.encode();
}

QByteArray header(quint32 length)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(length, bytes.data());
    return bytes;
}

// Debug output of every thread, kept for checks on the trace lines.
QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

void captureMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&logMutex);
        logLines.append(message);
    }
    previousHandler(type, context, message);
}

QStringList takeLog()
{
    QMutexLocker locker(&logMutex);
    return std::exchange(logLines, {});
}

// A connection object on its own thread, as the managers run it, pointed at a local port.
class Client
{
public:
    // With readsPackets, a packet reader takes every packet before the decode, as the subscribe
    // connection's does, and records its function name with a "read " in front.
    explicit Client(AnsycSocket::SocketType type = AnsycSocket::SourceSocket, int waitTimeout = 200,
        int postWriteWait = 200, bool readsPackets = false)
        : socket(new AnsycSocket)
    {
        if (readsPackets) {
            socket->setPacketReader([this](const char *bytes, int length) {
                // Fails as the reader of pushes does on what the decode would reject.
                tars::PacketView(bytes, size_t(length)).value(QLatin1String("rsp"));
                tars::MapProtoLite packet;
                packet.decode(QByteArray(bytes, length), 0);
                QMutexLocker locker(&mutex);
                functions.append(QStringLiteral("read ") + packet.getFuncName());
                return true;
            });
        }
        socket->setSocketType(type);
        socket->setEndpointProvider(
            [this] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port.load()); });
        socket->setReconnectInterval(50);
        socket->setConnectTimeout(waitTimeout);
        socket->setPostWriteWait(postWriteWait);

        const auto received = [this](tars::MapProtoLite *packet) {
            QMutexLocker locker(&mutex);
            functions.append(packet->getFuncName());
        };
        const auto connected = [this] { ++connects; };
        const auto disconnected = [this] { ++disconnects; };
        const auto wrongType = [this] { ++foreignSignals; };
        const auto wrongPacket = [this](tars::MapProtoLite *) { ++foreignSignals; };

        using S = AnsycSocket;
        const std::pair<void (S::*)(), void (S::*)()> links[] = {
            { &S::sourceSocketConnected, &S::sourceSocketDisconnected },
            { &S::quoteSocketConnected, &S::quoteSocketDisconnected },
            { &S::subscribeSocketConnected, &S::subscribeSocketDisconnected },
            { &S::msgpushSocketConnected, &S::msgpushSocketDisconnected },
        };
        void (S::*const data[])(tars::MapProtoLite *)
            = { &S::sourceSocketReceivedData, &S::quoteSocketReceivedData,
                  &S::subscribeSocketReceivedData, &S::msgPushSocketReceivedData };
        for (quint32 i = 0; i < 4; ++i) {
            const bool own = i == type;
            QObject::connect(socket, links[i].first, socket,
                own ? std::function<void()>(connected) : wrongType, Qt::DirectConnection);
            QObject::connect(socket, links[i].second, socket,
                own ? std::function<void()>(disconnected) : wrongType, Qt::DirectConnection);
            QObject::connect(socket, data[i], socket,
                own ? std::function<void(tars::MapProtoLite *)>(received) : wrongPacket,
                Qt::DirectConnection);
        }

        QObject::connect(
            socket, &S::framesHandedOn, socket,
            [this] {
                QMutexLocker locker(&mutex);
                handedOnAt.append(functions.size());
            },
            Qt::DirectConnection);

        // As the managers do: the connection goes on its own thread once the event loop ended.
        QObject::connect(&thread, &QThread::finished, [s = socket] { delete s; });
        socket->moveToThread(&thread);
        thread.start();
    }

    ~Client() { stop(); }

    // What the managers' release() does with the thread; returns how long it took.
    qint64 stop()
    {
        QElapsedTimer clock;
        clock.start();
        thread.quit();
        thread.wait();
        return clock.elapsed();
    }

    void begin()
    {
        QMetaObject::invokeMethod(socket, &AnsycSocket::beginToWork, Qt::QueuedConnection);
    }
    void send(const QByteArray &frame)
    {
        QMetaObject::invokeMethod(
            socket, [s = socket, frame] { s->send(frame); }, Qt::QueuedConnection);
    }
    void heartbeat(const QByteArray &frame)
    {
        QMetaObject::invokeMethod(
            socket, [s = socket, frame] { s->sendHeartbeat(frame); }, Qt::QueuedConnection);
    }
    bool awaitsReply()
    {
        bool awaits = false;
        QMetaObject::invokeMethod(
            socket, [&] { awaits = socket->awaitsHeartbeatReply(); }, Qt::BlockingQueuedConnection);
        return awaits;
    }
    void connectNow()
    {
        QMetaObject::invokeMethod(socket, &AnsycSocket::newTcpConnect, Qt::QueuedConnection);
    }
    // Waits until everything queued to the connection's thread so far has run.
    void sync()
    {
        QMetaObject::invokeMethod(
            socket, [] {}, Qt::BlockingQueuedConnection);
    }

    QStringList received()
    {
        QMutexLocker locker(&mutex);
        return functions;
    }
    // How many frames had been handed on at each end of a read.
    QList<int> readEnds()
    {
        QMutexLocker locker(&mutex);
        return handedOnAt;
    }

    QThread thread;
    AnsycSocket *socket;
    std::atomic<quint16> port { 0 };
    std::atomic_int connects { 0 };
    std::atomic_int disconnects { 0 };
    std::atomic_int foreignSignals { 0 };

private:
    QMutex mutex;
    QStringList functions;
    QList<int> handedOnAt;
};

using Testing::closedPort;

// Function names of the whole frames a server connection received, until count arrived; raw,
// when given, gets their bytes.
QStringList readFrames(QTcpSocket *connection, int count, QByteArray *raw = nullptr)
{
    QStringList functions;
    QByteArray buffer;
    QElapsedTimer clock;
    clock.start();
    while (functions.size() < count && clock.elapsed() < 60000) {
        if (connection->bytesAvailable() == 0)
            connection->waitForReadyRead(50);
        buffer.append(connection->readAll());
        while (buffer.size() >= 4) {
            const quint32 length = tars::checkedFrameLength(buffer.constData());
            if (static_cast<quint32>(buffer.size()) < length)
                break;
            tars::MapProtoLite packet;
            packet.decode(buffer.left(static_cast<int>(length)), 4);
            functions.append(packet.getFuncName());
            if (raw)
                raw->append(buffer.left(static_cast<int>(length)));
            buffer.remove(0, static_cast<int>(length));
        }
    }
    return functions;
}

QTcpSocket *accept(QTcpServer &server, int timeout = 60000)
{
    if (!server.hasPendingConnections() && !server.waitForNewConnection(timeout))
        return nullptr;
    return server.nextPendingConnection();
}

} // namespace

class TestAnsycSocket : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void requestIdsStartAtOneAndAreShared();
    void requestIdsUniqueAcrossThreads();
    void requestIdLockHoldsOtherTakers();
    void windowIdRange();

    void bytesToIntReadsBigEndianSigned();

    void tracesAndSignalsOfEachType_data();
    void tracesAndSignalsOfEachType();

    void cutsFrames_data();
    void cutsFrames();
    void cutsLargeFrame_data();
    void cutsLargeFrame();
    void badLengthClosesAndReconnects_data();
    void badLengthClosesAndReconnects();
    void undecodableFrameIsDropped_data();
    void undecodableFrameIsDropped();

    void queuedFramesFlushInOrder();
    void queueDropsOldestBeyondBound();
    void dropWhileFlushingQueueReconnects();
    void reconnectsAfterServerDrop();
    void framesSentWhileLostAreDropped_data();
    void framesSentWhileLostAreDropped();

    void stoppingDoesNotWaitForAnAnswer_data();
    void stoppingDoesNotWaitForAnAnswer();
    void framesSentDuringAWaitGoOutAtOnce();

    void silenceAfterAHeartbeatDrops_data();
    void silenceAfterAHeartbeatDrops();
    void answerReadAfterAStallKeepsTheConnection_data();
    void answerReadAfterAStallKeepsTheConnection();
    void silentConnectionSendsAHeartbeat_data();
    void silentConnectionSendsAHeartbeat();
    void upOnlyOnceTheGreetingIsAnswered_data();
    void upOnlyOnceTheGreetingIsAnswered();
    void framesWaitForTheGreetingsAnswer_data();
    void framesWaitForTheGreetingsAnswer();
    void connectionToItselfIsClosedAndMadeAgain();
};

void TestAnsycSocket::initTestCase()
{
    // The trace lines are what is checked here.
    QLoggingCategory::setFilterRules(QStringLiteral("viroz.trace.debug=true"));
    previousHandler = qInstallMessageHandler(captureMessages);
}

void TestAnsycSocket::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

void TestAnsycSocket::requestIdsStartAtOneAndAreShared()
{
    // Nothing else in this process has taken an id yet.
    QCOMPARE(Utils::generateRequestId(), 1);
    {
        RequestIdLock lock;
        QCOMPARE(lock.id(), 2);
    }
    QCOMPARE(Utils::generateRequestId(), 3);
}

void TestAnsycSocket::requestIdsUniqueAcrossThreads()
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 4000;
    const int before = Utils::generateRequestId();

    std::vector<std::vector<int>> taken(kThreads);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&ids = taken[t], t] {
            ids.reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i) {
                if ((i + t) % 2 == 0) {
                    ids.push_back(Utils::generateRequestId());
                } else {
                    RequestIdLock lock;
                    ids.push_back(lock.id());
                }
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        QVERIFY(thread->wait(60000));

    QSet<int> all;
    for (const auto &ids : taken) {
        for (size_t i = 1; i < ids.size(); ++i)
            QVERIFY2(ids[i] > ids[i - 1], "ids must increase within a thread");
        for (int id : ids)
            all.insert(id);
    }
    QCOMPARE(all.size(), kThreads * kPerThread);
    // No id skipped either: exactly the next kThreads * kPerThread values were handed out.
    for (int id = before + 1; id <= before + kThreads * kPerThread; ++id)
        QVERIFY(all.contains(id));
    QCOMPARE(Utils::generateRequestId(), before + kThreads * kPerThread + 1);
}

void TestAnsycSocket::requestIdLockHoldsOtherTakers()
{
    std::atomic_int other { 0 };
    std::unique_ptr<QThread> taker;
    int held = 0;
    {
        RequestIdLock lock;
        held = lock.id();
        taker.reset(QThread::create([&other] { other = Utils::generateRequestId(); }));
        taker->start();
        QVERIFY(!taker->wait(100));
        QCOMPARE(other.load(), 0);
    }
    QVERIFY(taker->wait(60000));
    QCOMPARE(other.load(), held + 1);
}

void TestAnsycSocket::windowIdRange()
{
    bool sawTenDigits = false;
    bool sawFewerDigits = false;
    for (int i = 0; i < 2000; ++i) {
        const quint64 id = makeRandomViewId();
        QVERIFY(id <= Q_UINT64_C(9999999999));
        (id >= Q_UINT64_C(1000000000) ? sawTenDigits : sawFewerDigits) = true;
    }
    QVERIFY(sawTenDigits);
    QVERIFY(sawFewerDigits);
}

void TestAnsycSocket::bytesToIntReadsBigEndianSigned()
{
    QCOMPARE(Viroz::bytesToInt(QByteArray()), 0);
    QCOMPARE(Viroz::bytesToInt(QByteArray::fromHex("00000001")), 1);
    QCOMPARE(Viroz::bytesToInt(QByteArray::fromHex("01000000")), 1 << 24);
    QCOMPARE(Viroz::bytesToInt(QByteArray::fromHex("ffffffff")), -1);
    QCOMPARE(Viroz::bytesToInt(QByteArray::fromHex("7fffffff")), 2147483647);
}

void TestAnsycSocket::tracesAndSignalsOfEachType_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QString>("connectedLine");
    QTest::addColumn<QString>("disconnectedLine");
    QTest::addColumn<QString>("reconnectLine");

    QTest::newRow("source") << quint32(AnsycSocket::SourceSocket) << "sourceSocketConnected"
                            << "sourceSocketDisconnected"
                            << "sourceSocket reconnect";
    QTest::newRow("quote") << quint32(AnsycSocket::QuoteSocket) << "quoteSocketConnected"
                           << "quoteSocketDisconnected"
                           << "quoteSocket reconnect";
    QTest::newRow("subscribe") << quint32(AnsycSocket::SubscribeSocket)
                               << "subscribeSocketConnected"
                               << "subscribeSocketDisconnected"
                               << "subscribeSocket reconnect";
    QTest::newRow("msgpush") << quint32(AnsycSocket::MsgPushSocket) << "msgpushSocketConnected"
                             << "msgpushSocketDisconnected" << QString();
}

void TestAnsycSocket::tracesAndSignalsOfEachType()
{
    QFETCH(quint32, type);
    QFETCH(QString, connectedLine);
    QFETCH(QString, disconnectedLine);
    QFETCH(QString, reconnectLine);

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(static_cast<AnsycSocket::SocketType>(type));
    client.port = server.serverPort();
    takeLog();

    client.begin();
    QTcpSocket *connection = accept(server);
    QVERIFY(connection);
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);
    QVERIFY(client.socket->isConnected());

    QStringList log = takeLog();
    const int lookup = log.indexOf(QStringLiteral("查询主机"));
    const int connecting = log.indexOf(QStringLiteral("正在连接"));
    const int connected = log.indexOf(QStringLiteral("已连接"));
    const int typeLine = log.indexOf(connectedLine);
    QVERIFY2(lookup >= 0 && lookup < connecting && connecting < connected && connected < typeLine,
        qPrintable(log.join(QLatin1Char('|'))));

    connection->write(makeFrame(QStringLiteral("pushed")));
    QTRY_COMPARE_WITH_TIMEOUT(client.received(), QStringList { QStringLiteral("pushed") }, 60000);

    // Drop the connection and refuse the next attempts, so that the reconnect lines appear.
    client.port = closedPort();
    server.close();
    connection->abort();
    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.load(), 1, 60000);
    QVERIFY(!client.socket->isConnected());
    log.clear();
    const auto traced = [&] {
        log += takeLog();
        return log.contains(disconnectedLine) && log.contains(QStringLiteral("未连接"))
            && (reconnectLine.isEmpty() || log.count(reconnectLine) >= 2);
    };
    QVERIFY2(QTest::qWaitFor(traced, 60000), qPrintable(log.join(QLatin1Char('|'))));
    if (reconnectLine.isEmpty()) {
        // Nothing marks a reconnect that never comes: allow four reconnect intervals for one.
        QTest::qWait(200);
        log += takeLog();
        QVERIFY2(!log.filter(QStringLiteral(" reconnect")).size(),
            qPrintable(log.join(QLatin1Char('|'))));
    }
    QCOMPARE(client.foreignSignals.load(), 0);
}

void TestAnsycSocket::cutsFrames_data()
{
    QTest::addColumn<QList<int>>("cuts"); // offsets into the stream where one write ends
    QTest::addColumn<bool>("readsPackets");

    const int a = makeFrame(QStringLiteral("first"), 1).size();
    const int b = makeFrame(QStringLiteral("second"), 2).size();
    for (const bool reader : { false, true }) {
        const char *const by = reader ? ", read in place" : "";
        QTest::addRow("whole frames%s", by) << QList<int> { a, a + b } << reader;
        QTest::addRow("header split after 1%s", by) << QList<int> { 1 } << reader;
        QTest::addRow("header split after 2%s", by) << QList<int> { 2 } << reader;
        QTest::addRow("header split after 3%s", by) << QList<int> { 3 } << reader;
        QTest::addRow("body split%s", by) << QList<int> { a - 1, a + b + 5 } << reader;
        QTest::addRow("two frames and 3 bytes of the third%s", by)
            << QList<int> { a + b + 3 } << reader;
        QTest::addRow("one write%s", by) << QList<int> {} << reader;
    }
}

// The names the client records for the functions: as read by its packet reader, if it has one.
QStringList receivedAs(bool readsPackets, QStringList functions)
{
    if (readsPackets) {
        for (QString &function : functions)
            function.prepend(QStringLiteral("read "));
    }
    return functions;
}

void TestAnsycSocket::cutsFrames()
{
    QFETCH(QList<int>, cuts);
    QFETCH(bool, readsPackets);

    const QList<QByteArray> frames = { makeFrame(QStringLiteral("first"), 1),
        makeFrame(QStringLiteral("second"), 2), makeFrame(QStringLiteral("third"), 3) };
    const QByteArray stream = frames[0] + frames[1] + frames[2];
    const auto completeIn = [&frames](int prefix) {
        int count = 0;
        for (const QByteArray &frame : frames) {
            if (prefix < frame.size())
                break;
            prefix -= frame.size();
            ++count;
        }
        return count;
    };

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(AnsycSocket::SubscribeSocket, 200, 200, readsPackets);
    client.port = server.serverPort();
    client.begin();
    QTcpSocket *connection = accept(server);
    QVERIFY(connection);
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);

    int written = 0;
    cuts.append(stream.size());
    for (int cut : cuts) {
        connection->write(stream.mid(written, cut - written));
        QVERIFY(connection->waitForBytesWritten(60000));
        written = cut;
        // Nothing marks a read that hands on no frame: a frame handed on too early can only
        // show within a time window.
        QTest::qWait(30);
        QTRY_COMPARE_WITH_TIMEOUT(client.received().size(), completeIn(written), 60000);
    }
    QCOMPARE(client.received(),
        receivedAs(readsPackets,
            { QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third") }));
    QCOMPARE(client.disconnects.load(), 0);
    // A read that completed frames ends with one notice, after them; one that completed none
    // gives none.
    const QList<int> ends = client.readEnds();
    QVERIFY(!ends.isEmpty());
    QCOMPARE(ends.last(), 3);
    for (int i = 1; i < ends.size(); ++i)
        QVERIFY(ends.at(i) > ends.at(i - 1));
}

void TestAnsycSocket::cutsLargeFrame_data()
{
    QTest::addColumn<bool>("readsPackets");
    QTest::newRow("decoded") << false;
    QTest::newRow("read in place") << true;
}

void TestAnsycSocket::cutsLargeFrame()
{
    QFETCH(bool, readsPackets);
    // Far larger than one read: the frame is handed on whole, once all of it came.
    const QByteArray large = makeFrame(QStringLiteral("large"), 1, 17 << 20);
    QVERIFY(large.size() > (16 << 20));

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(AnsycSocket::SubscribeSocket, 200, 200, readsPackets);
    client.port = server.serverPort();
    client.begin();
    QTcpSocket *connection = accept(server);
    QVERIFY(connection);

    connection->write(large + makeFrame(QStringLiteral("after")));
    QTRY_COMPARE_WITH_TIMEOUT(client.received(),
        receivedAs(readsPackets, { QStringLiteral("large"), QStringLiteral("after") }), 60000);
    QCOMPARE(client.disconnects.load(), 0);
}

void TestAnsycSocket::badLengthClosesAndReconnects_data()
{
    QTest::addColumn<quint32>("length");
    QTest::newRow("zero") << 0u;
    QTest::newRow("one") << 1u;
    QTest::newRow("three, shorter than its header") << 3u;
    QTest::newRow("negative") << 0xffffffffu;
    QTest::newRow("above the limit") << tars::kMaxFrameLength + 1;
}

void TestAnsycSocket::badLengthClosesAndReconnects()
{
    QFETCH(quint32, length);

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client;
    client.port = server.serverPort();
    client.begin();
    QTcpSocket *first = accept(server);
    QVERIFY(first);

    // Whatever follows the bad header must not be taken as frames.
    first->write(makeFrame(QStringLiteral("before")) + header(length)
        + makeFrame(QStringLiteral("lost")) + QByteArray(64, 'z'));
    QVERIFY(first->waitForBytesWritten(60000));

    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.load(), 1, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(first->state(), QAbstractSocket::UnconnectedState, 60000);
    QVERIFY(!takeLog().filter(QStringLiteral("closing connection")).isEmpty());

    QTcpSocket *second = accept(server);
    QVERIFY2(second, "no reconnection after the bad frame");
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 2, 60000);
    second->write(makeFrame(QStringLiteral("again")));
    QTRY_COMPARE_WITH_TIMEOUT(client.received(),
        (QStringList { QStringLiteral("before"), QStringLiteral("again") }), 60000);
}

void TestAnsycSocket::undecodableFrameIsDropped_data()
{
    QTest::addColumn<bool>("readsPackets");
    QTest::newRow("decoded") << false;
    QTest::newRow("read in place") << true;
}

void TestAnsycSocket::undecodableFrameIsDropped()
{
    QFETCH(bool, readsPackets);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(AnsycSocket::SubscribeSocket, 200, 200, readsPackets);
    client.port = server.serverPort();
    client.begin();
    QTcpSocket *connection = accept(server);
    QVERIFY(connection);

    // Broken frames amid good ones of the same read: garbage, an empty packet, and a packet
    // whose named values overrun their bytes.
    const QByteArray garbage(12, '\xff');
    QByteArray overrun = makeFrame(QStringLiteral("overrun"), 1, 40);
    // The value's length, after its name, now runs past the end of the named values.
    const int name = overrun.indexOf("rsp");
    QVERIFY(name > 0 && overrun.at(name + 3) == char(42));
    overrun[name + 3] = char(0x7f);
    connection->write(makeFrame(QStringLiteral("before")) + header(4 + garbage.size()) + garbage
        + header(4) + overrun + makeFrame(QStringLiteral("good")));
    QTRY_COMPARE_WITH_TIMEOUT(client.received(),
        receivedAs(readsPackets, { QStringLiteral("before"), QStringLiteral("good") }), 60000);
    QVERIFY(!takeLog().filter(QStringLiteral("undecodable")).isEmpty());
    QCOMPARE(client.disconnects.load(), 0);
    QVERIFY(client.socket->isConnected());
}

void TestAnsycSocket::queuedFramesFlushInOrder()
{
    Client client;
    client.port = closedPort();
    client.begin();
    // Each send attempts a connection, which is refused: all three wait in the queue.
    client.send(makeFrame(QStringLiteral("one")));
    client.send(makeFrame(QStringLiteral("two")));
    client.send(QByteArray());
    client.send(makeFrame(QStringLiteral("three")));
    client.sync();
    QVERIFY(!client.socket->isConnected());

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    client.port = server.serverPort();

    // The refused first attempt is made again on the reconnect cycle, as after a drop: the
    // server is reached with nothing more sent.
    QTcpSocket *connection = accept(server);
    QVERIFY(connection);
    QCOMPARE(readFrames(connection, 3),
        (QStringList { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") }));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);

    // The queue is empty afterwards: only new frames follow.
    client.send(makeFrame(QStringLiteral("four")));
    QCOMPARE(readFrames(connection, 1), QStringList { QStringLiteral("four") });
    QVERIFY(connection->bytesAvailable() == 0 && !connection->waitForReadyRead(100));
}

void TestAnsycSocket::queueDropsOldestBeyondBound()
{
    constexpr int kExtra = 5;
    Client client;
    client.port = closedPort();
    client.begin();
    for (int i = 0; i < AnsycSocket::kMaxPendingFrames + kExtra; ++i)
        client.send(makeFrame(QString::number(i)));
    client.sync();
    QVERIFY(!takeLog().filter(QStringLiteral("send queue full")).isEmpty());

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    client.port = server.serverPort();
    client.connectNow();
    QTcpSocket *connection = accept(server);
    QVERIFY(connection);

    QStringList expected;
    for (int i = kExtra; i < AnsycSocket::kMaxPendingFrames + kExtra; ++i)
        expected.append(QString::number(i));
    QCOMPARE(readFrames(connection, expected.size()), expected);
}

void TestAnsycSocket::dropWhileFlushingQueueReconnects()
{
    // A long wait after the flush, so that the drop lands inside the connection attempt, while
    // the connected notification is still running.
    Client client(AnsycSocket::SourceSocket, 2000, 2000);
    client.port = closedPort();
    client.begin();
    client.send(makeFrame(QStringLiteral("queued")));
    client.sync();

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    client.port = server.serverPort();
    client.connectNow();
    QTcpSocket *first = accept(server);
    QVERIFY(first);
    QCOMPARE(readFrames(first, 1), QStringList { QStringLiteral("queued") });
    first->abort();

    QTcpSocket *second = accept(server);
    QVERIFY2(second, "no reconnection after a drop during the first connection");
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 2, 60000);
    QVERIFY(client.socket->isConnected());
}

void TestAnsycSocket::reconnectsAfterServerDrop()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client;
    client.port = server.serverPort();
    client.begin();
    QTcpSocket *first = accept(server);
    QVERIFY(first);
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);

    // A partial frame is pending when the server goes away; it must not survive the drop.
    first->write(makeFrame(QStringLiteral("partial")).left(10));
    QVERIFY(first->waitForBytesWritten(60000));
    // The close follows the partial bytes on the stream, so the client holds them when it drops.
    first->disconnectFromHost();

    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.load(), 1, 60000);
    QTcpSocket *second = accept(server);
    QVERIFY2(second, "no reconnection after the drop");
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 2, 60000);
    QVERIFY(client.socket->isConnected());

    client.send(makeFrame(QStringLiteral("request")));
    QCOMPARE(readFrames(second, 1), QStringList { QStringLiteral("request") });
    second->write(makeFrame(QStringLiteral("reply")));
    QTRY_COMPARE_WITH_TIMEOUT(client.received(), QStringList { QStringLiteral("reply") }, 60000);

    // The timer stopped with the successful attempt.
    QVERIFY(!server.waitForNewConnection(300));
    QCOMPARE(client.connects.load(), 2);
}

void TestAnsycSocket::framesSentWhileLostAreDropped_data()
{
    QTest::addColumn<bool>("greeting");
    QTest::newRow("up at once") << false;
    QTest::newRow("up at the greeting's answer") << true;
}

// Once the connection has been up, what is sent while it is down goes nowhere, heartbeats
// included, also while the connection coming back awaits its greeting's answer: its users, told
// by the disconnected signal, ask again for what they still need as it is back. Only what is sent
// once it is up goes out.
void TestAnsycSocket::framesSentWhileLostAreDropped()
{
    QFETCH(bool, greeting);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(AnsycSocket::QuoteSocket);
    if (greeting)
        client.socket->setGreeting(&Viroz::heartbeatFrame);
    const auto answerGreeting = [&](QTcpSocket *connection) {
        if (!greeting)
            return true;
        if (readFrames(connection, 1) != QStringList { QStringLiteral("heartbeat") })
            return false;
        connection->write(heartbeatPacket(QStringLiteral("rsp")));
        return connection->waitForBytesWritten(60000);
    };
    client.port = server.serverPort();
    client.begin();
    QTcpSocket *first = accept(server);
    QVERIFY(first);
    QVERIFY(answerGreeting(first));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);
    QVERIFY(!client.socket->isLost());

    // Refused from the drop on, until the server is back.
    client.port = closedPort();
    first->abort();
    QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.load(), 1, 60000);
    QVERIFY(client.socket->isLost());
    client.send(makeFrame(QStringLiteral("while down")));
    client.heartbeat(makeFrame(QStringLiteral("heartbeat")));
    client.sync();

    client.port = server.serverPort();
    QTcpSocket *second = accept(server);
    QVERIFY2(second, "no reconnection after the drop");
    if (greeting) {
        QCOMPARE(readFrames(second, 1), QStringList { QStringLiteral("heartbeat") });
        client.send(makeFrame(QStringLiteral("while greeting")));
        client.sync();
        QVERIFY(client.socket->isLost());
        second->write(heartbeatPacket(QStringLiteral("rsp")));
        QVERIFY(second->waitForBytesWritten(60000));
    }
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 2, 60000);
    QVERIFY(!client.socket->isLost());
    // Anything kept would have gone out first.
    client.send(makeFrame(QStringLiteral("once up")));
    QCOMPARE(readFrames(second, 1), QStringList { QStringLiteral("once up") });
}

void TestAnsycSocket::stoppingDoesNotWaitForAnAnswer_data()
{
    QTest::addColumn<bool>("queued");
    QTest::newRow("written while connected") << false;
    QTest::newRow("queued until connected") << true;
}

// A server that takes the frame and never answers: the write's wait for incoming data is
// under way when the thread is stopped, and must end at once instead of after 10 s.
void TestAnsycSocket::stoppingDoesNotWaitForAnAnswer()
{
    QFETCH(bool, queued);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(AnsycSocket::SourceSocket, 2000, 10000);
    client.port = server.serverPort();
    const QByteArray frame = makeFrame(QStringLiteral("getQuote"), 7);
    if (queued) {
        // Sent before any connection: it goes out from the connected notification.
        client.send(frame);
    } else {
        client.begin();
        client.sync();
        QVERIFY(client.socket->isConnected());
        client.send(frame);
    }
    QTcpSocket *peer = accept(server);
    QVERIFY(peer);
    QCOMPARE(readFrames(peer, 1), QStringList { QStringLiteral("getQuote") });

    const qint64 took = client.stop();
    QVERIFY2(took < 5000, qPrintable(QStringLiteral("stopping took %1 ms").arg(took)));
}

// While one write waits for its answer, further frames are written without waiting behind it,
// and the answers to all of them are handed on.
void TestAnsycSocket::framesSentDuringAWaitGoOutAtOnce()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(AnsycSocket::QuoteSocket, 2000, 10000);
    client.port = server.serverPort();
    client.begin();
    client.sync();
    QStringList names;
    for (int i = 0; i < 16; ++i) {
        names << QStringLiteral("f%1").arg(i);
        client.send(makeFrame(names.last(), i + 1));
    }
    QTcpSocket *peer = accept(server);
    QVERIFY(peer);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(readFrames(peer, 16), names);
    QVERIFY(clock.elapsed() < 5000);

    for (const QString &name : names)
        peer->write(makeFrame(name));
    peer->flush();
    QTRY_COMPARE_WITH_TIMEOUT(client.received(), names, 60000);
}

void TestAnsycSocket::silenceAfterAHeartbeatDrops_data()
{
    QTest::addColumn<bool>("heartbeat");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("dropped");

    QTest::newRow("heartbeat, nothing comes back") << true << QByteArray() << true;
    QTest::newRow("heartbeat, its reply comes back")
        << true << makeFrame(QStringLiteral("heartbeat")) << false;
    QTest::newRow("heartbeat, another frame comes back")
        << true << makeFrame(QStringLiteral("push")) << false;
    QTest::newRow("heartbeat, a frame's first bytes come back")
        << true << makeFrame(QStringLiteral("push")).left(3) << false;
    QTest::newRow("a request left unanswered") << false << QByteArray() << false;
}

// A server that stalls with the connection open: after a heartbeat, any byte shows it alive;
// complete silence for the reply timeout closes the connection, which is then made again.
void TestAnsycSocket::silenceAfterAHeartbeatDrops()
{
    QFETCH(bool, heartbeat);
    QFETCH(QByteArray, answer);
    QFETCH(bool, dropped);
    constexpr int kTimeout = 300;

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(AnsycSocket::QuoteSocket);
    client.socket->setHeartbeatReplyTimeout(kTimeout);
    client.port = server.serverPort();
    client.begin();
    QTcpSocket *first = accept(server);
    QVERIFY(first);
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);

    const QByteArray frame = makeFrame(QStringLiteral("heartbeat"));
    if (heartbeat)
        client.heartbeat(frame);
    else
        client.send(frame);
    QCOMPARE(readFrames(first, 1), QStringList { QStringLiteral("heartbeat") });
    if (!answer.isEmpty()) {
        first->write(answer);
        QVERIFY(first->waitForBytesWritten(60000));
    }

    if (dropped) {
        // How soon is not checked from below: a coarse timer may fire a little early. The rows
        // whose answer comes in time show that the timeout does not cut an answered wait short.
        QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.load(), 1, 60000);
        QVERIFY(!takeLog().filter(QStringLiteral("of a heartbeat")).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(first->state(), QAbstractSocket::UnconnectedState, 60000);
        QTcpSocket *second = accept(server);
        QVERIFY2(second, "no reconnection after the silent connection was closed");
        QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 2, 60000);
        // The new connection starts unwatched.
        QVERIFY(!client.awaitsReply());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!client.awaitsReply(), 60000);
        QCOMPARE(client.disconnects.load(), 0);
        QVERIFY(client.socket->isConnected());
    }
}

void TestAnsycSocket::answerReadAfterAStallKeepsTheConnection_data()
{
    QTest::addColumn<int>("postWriteWait");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("dropped");

    QTest::newRow("its reply came back") << 0 << makeFrame(QStringLiteral("heartbeat")) << false;
    QTest::newRow("another frame came back") << 0 << makeFrame(QStringLiteral("push")) << false;
    QTest::newRow("its reply came back, stalled in the wait after the write")
        << 200 << makeFrame(QStringLiteral("heartbeat")) << false;
    QTest::newRow("nothing came back") << 0 << QByteArray() << true;
}

// The connection's thread stalls (a busy machine, a process stopped for a while) after a
// heartbeat, and the server answers meanwhile: once the thread runs again its reply watch is
// overdue and the answer waits unread in the socket. An answer that arrived is no silence.
void TestAnsycSocket::answerReadAfterAStallKeepsTheConnection()
{
    QFETCH(int, postWriteWait);
    QFETCH(QByteArray, answer);
    QFETCH(bool, dropped);
    constexpr int kTimeout = 300;

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(AnsycSocket::QuoteSocket, 200, postWriteWait);
    client.socket->setHeartbeatReplyTimeout(kTimeout);
    client.port = server.serverPort();
    client.begin();
    QTcpSocket *peer = accept(server);
    QVERIFY(peer);
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);
    takeLog();

    // The thread is held from right after the heartbeat until the server has answered and the
    // watch is overdue.
    QSemaphore stalled;
    QSemaphore answered;
    client.heartbeat(makeFrame(QStringLiteral("heartbeat")));
    QMetaObject::invokeMethod(
        client.socket,
        [&] {
            QDeadlineTimer overdue(kTimeout + 100);
            stalled.release();
            answered.acquire();
            QThread::msleep(quint64(std::max<qint64>(overdue.remainingTime(), 0)));
        },
        Qt::QueuedConnection);
    // Whatever fails below, the thread goes on: the client's end waits for it.
    auto resume = qScopeGuard([&] { answered.release(); });
    QVERIFY(stalled.tryAcquire(1, 10000));
    QCOMPARE(readFrames(peer, 1), QStringList { QStringLiteral("heartbeat") });
    if (!answer.isEmpty()) {
        peer->write(answer);
        QVERIFY(peer->waitForBytesWritten(60000));
    }
    resume.dismiss();
    answered.release();

    // Watched no more: answered, or closed as silent.
    QTRY_VERIFY_WITH_TIMEOUT(!client.awaitsReply(), 60000);
    QCOMPARE(client.disconnects.load(), dropped ? 1 : 0);
    QCOMPARE(takeLog().filter(QStringLiteral("of a heartbeat")).isEmpty(), !dropped);
    if (!dropped)
        QVERIFY(client.socket->isConnected());
}

void TestAnsycSocket::silentConnectionSendsAHeartbeat_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("the server answers") << true;
    QTest::newRow("the server has stalled") << false;
}

// A connection that has heard nothing for its probe interval sends a heartbeat of its own, with
// no heartbeat from its manager, watched as any: a server that answers keeps it up and is asked
// again after the next silence; one that has stalled has it closed within the probe interval and
// the reply timeout.
void TestAnsycSocket::silentConnectionSendsAHeartbeat()
{
    QFETCH(bool, answered);
    constexpr int kProbe = 300;
    constexpr int kTimeout = 300;

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(AnsycSocket::SubscribeSocket);
    client.socket->setHeartbeatReplyTimeout(kTimeout);
    client.socket->setSilenceProbeInterval(kProbe);
    client.port = server.serverPort();
    client.begin();
    QTcpSocket *first = accept(server);
    QVERIFY(first);
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);
    QCOMPARE(readFrames(first, 1), QStringList { QStringLiteral("heartbeat") });

    if (answered) {
        first->write(makeFrame(QStringLiteral("heartbeat")));
        QVERIFY(first->waitForBytesWritten(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!client.awaitsReply(), 60000);
        QCOMPARE(readFrames(first, 1), QStringList { QStringLiteral("heartbeat") });
        QCOMPARE(client.disconnects.load(), 0);
        QCOMPARE(client.connects.load(), 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(client.disconnects.load(), 1, 60000);
        QVERIFY(!takeLog().filter(QStringLiteral("of a heartbeat")).isEmpty());
    }
}

void TestAnsycSocket::upOnlyOnceTheGreetingIsAnswered_data()
{
    // What the peer writes once it has read the greeting and the frame after it; "echo" for the
    // bytes it read.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("up");
    QTest::newRow("the server answers") << heartbeatPacket(QStringLiteral("rsp")) << true;
    QTest::newRow("the server accepts and stays silent") << QByteArray() << false;
    QTest::newRow("the peer sends back what it gets") << QByteArray("echo") << false;
    QTest::newRow("a heartbeat request comes back")
        << heartbeatPacket(QStringLiteral("req")) << false;
    QTest::newRow("another frame comes first")
        << makeFrame(QStringLiteral("request"), 0, 8) << false;
}

// A peer that accepts connections but does not answer the greeting with a heartbeat reply (a
// stalled server, or the connection's own other end sending back what it gets) never counts as
// up: the greeting goes out first, the connection is up at the greeting's reply, which the frames
// waiting for the connection follow, and one without it is closed after the reply timeout and
// made again; nothing it sent is handed on.
void TestAnsycSocket::upOnlyOnceTheGreetingIsAnswered()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, up);
    constexpr int kTimeout = 300;

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client client(AnsycSocket::SourceSocket);
    client.socket->setHeartbeatReplyTimeout(kTimeout);
    client.socket->setGreeting(&Viroz::heartbeatFrame);
    client.port = server.serverPort();
    client.begin();
    client.send(makeFrame(QStringLiteral("request")));
    QTcpSocket *first = accept(server);
    QVERIFY(first);
    // The greeting alone: what was waiting for the connection waits for the answer.
    QByteArray read;
    QCOMPARE(readFrames(first, 1, &read), QStringList { QStringLiteral("heartbeat") });
    client.sync();
    QVERIFY(!client.socket->isConnected());
    QCOMPARE(client.connects.load(), 0);

    if (!answer.isEmpty()) {
        first->write(answer == "echo" ? read : answer);
        QVERIFY(first->waitForBytesWritten(60000));
    }
    if (up) {
        QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);
        QVERIFY(client.socket->isConnected());
        QCOMPARE(readFrames(first, 1), QStringList { QStringLiteral("request") });
        QTRY_COMPARE_WITH_TIMEOUT(
            client.received(), QStringList { QStringLiteral("heartbeat") }, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!client.awaitsReply(), 60000);
    } else {
        QTcpSocket *second = accept(server, 60000);
        QVERIFY2(second, "no new connection after the greeting went unanswered");
        QCOMPARE(readFrames(second, 1), QStringList { QStringLiteral("heartbeat") });
        QCOMPARE(client.connects.load(), 0);
        // Never up, so never reported down, and nothing of it handed on.
        QCOMPARE(client.disconnects.load(), 0);
        QVERIFY(!client.socket->isConnected());
        QCOMPARE(client.received(), QStringList());
    }
}

void TestAnsycSocket::framesWaitForTheGreetingsAnswer_data()
{
    QTest::addColumn<bool>("drops"); // else stays silent until the reply timeout
    QTest::newRow("the first attempt dropped") << true;
    QTest::newRow("the first attempt left unanswered") << false;
}

// Frames sent before the connection is up, while it is down and while its greeting awaits the
// answer, wait for a connection that comes up: an attempt that never does takes none of them
// with it (it is never reported down, so nobody would ask again). They go out in the order sent,
// after the answer, and the next frames after them.
void TestAnsycSocket::framesWaitForTheGreetingsAnswer()
{
    QFETCH(bool, drops);
    constexpr int kTimeout = 300;
    const quint16 refused = closedPort();
    QVERIFY(refused != 0);
    Client client(AnsycSocket::QuoteSocket);
    client.socket->setHeartbeatReplyTimeout(kTimeout);
    client.socket->setGreeting(&Viroz::heartbeatFrame);
    client.port = refused;
    client.begin();
    client.send(makeFrame(QStringLiteral("while down")));
    client.sync();

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    client.port = server.serverPort();
    client.connectNow();
    QTcpSocket *first = accept(server);
    QVERIFY(first);
    QCOMPARE(readFrames(first, 1), QStringList { QStringLiteral("heartbeat") });
    client.send(makeFrame(QStringLiteral("while greeting")));
    client.sync();
    QVERIFY(!client.socket->isConnected());
    if (drops)
        first->abort();

    QTcpSocket *second = accept(server);
    QVERIFY2(second, "no new connection after the first attempt failed");
    QCOMPARE(readFrames(second, 1), QStringList { QStringLiteral("heartbeat") });
    client.sync();
    // Nothing but the greeting before its answer.
    QCOMPARE(second->bytesAvailable(), qint64(0));
    QCOMPARE(first->bytesAvailable(), qint64(0));
    second->write(heartbeatPacket(QStringLiteral("rsp")));
    QVERIFY(second->waitForBytesWritten(60000));
    QCOMPARE(readFrames(second, 2),
        (QStringList { QStringLiteral("while down"), QStringLiteral("while greeting") }));
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);
    QCOMPARE(client.disconnects.load(), 0);
    client.send(makeFrame(QStringLiteral("once up")));
    QCOMPARE(readFrames(second, 1), QStringList { QStringLiteral("once up") });
}

// With nobody listening on the server's port, a connection attempt can meet itself when the
// system picks that port as the local one (here made certain by leaving from it): the connection
// is closed at once, is never reported up, and the next attempts go on, so the server can take
// its port again when it comes back and is reached.
void TestAnsycSocket::connectionToItselfIsClosedAndMadeAgain()
{
    const quint16 port = closedPort();
    QVERIFY(port != 0);
    Client client(AnsycSocket::SourceSocket);
    std::atomic_int attempts { 0 };
    client.socket->setEndpointProvider([&attempts, port, socket = client.socket] {
        if (attempts++ == 0) {
            if (auto *tcp = socket->findChild<QTcpSocket *>())
                tcp->bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress);
        }
        return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port);
    });
    takeLog();
    client.begin();
    QTRY_VERIFY2(attempts.load() >= 3, "the connection to itself was kept");
    QVERIFY(!takeLog().filter(QStringLiteral("connection to itself")).isEmpty());
    QCOMPARE(client.connects.load(), 0);
    QCOMPARE(client.disconnects.load(), 0);

    QTcpServer server;
    QTRY_VERIFY_WITH_TIMEOUT(
        server.isListening() || server.listen(QHostAddress::LocalHost, port), 60000);
    QTcpSocket *peer = accept(server, 60000);
    QVERIFY2(peer, "the server that came back was not reached");
    QTRY_COMPARE_WITH_TIMEOUT(client.connects.load(), 1, 60000);
    client.send(makeFrame(QStringLiteral("request")));
    QCOMPARE(readFrames(peer, 1), QStringList { QStringLiteral("request") });
}

QTEST_GUILESS_MAIN(TestAnsycSocket)

#include "tst_ansycsocket.moc"
