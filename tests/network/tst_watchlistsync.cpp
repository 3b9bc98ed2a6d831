#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/optionalstockevent.h"
#include "domain/accountticket.h"
#include "domain/portfolio.h"
#include "domain/pushmessage.h"
#include "localserver/store/serverdata.h"
#include "localserver/wire/localserver.h"
#include "network/msgcentermanager.h"
#include "network/sourcemanager.h"
#include "tars/mapprotolite.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

using namespace Viroz;

namespace {

const int kUser = 5150;
// The access tokens of the user's two devices, which the server takes for the user's.
const QString kThisDeviceToken = QStringLiteral("this-device-token");
const QString kOtherDeviceToken = QStringLiteral("other-device-token");
const QString kWholeList = QStringLiteral("自选");
const QString kQuery = QStringLiteral("queryPortfolio");
const QString kSave = QStringLiteral("savePortfolio");

QStringList codesOf(const ProSecInfoList &list)
{
    QStringList codes;
    for (const ProSecInfo &entry : list.vProSecInfo) {
        if (!entry.bIsDel)
            codes.append(entry.sDtSecCode);
    }
    codes.sort();
    return codes;
}

// Whole frames from one socket, in order.
class FrameReader
{
public:
    explicit FrameReader(QTcpSocket &socket)
        : m_socket(socket)
    { }

    // The next packet, or false after timeoutMs, or at once once the connection is gone.
    bool next(tars::MapProtoLite &packet, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            m_buffer += m_socket.readAll();
            if (m_buffer.size() >= int(tars::kFrameHeaderLength)) {
                const int length = int(tars::checkedFrameLength(m_buffer.constData()));
                if (m_buffer.size() >= length) {
                    packet.decode(m_buffer.left(length), int(tars::kFrameHeaderLength));
                    m_buffer.remove(0, length);
                    return true;
                }
            }
            if (deadline.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState)
                return false;
            m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

private:
    QTcpSocket &m_socket;
    QByteArray m_buffer;
};

// A second device of the same user, signed in with a session of its own, speaking to the server
// directly.
class OtherDevice
{
public:
    bool connect(const LocalServer &server)
    {
        if (m_ticket.vtTicket.empty()) {
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            m_ticket = server.data()->openSession(kUser, now, now + 24 * 3600);
        }
        // Also after the server went away and came back.
        m_source.abort();
        m_push.abort();
        m_source.connectToHost(
            QHostAddress::LocalHost, server.port(LocalServer::Connection::Source));
        m_push.connectToHost(
            QHostAddress::LocalHost, server.port(LocalServer::Connection::MessagePush));
        if (!m_source.waitForConnected(60000) || !m_push.waitForConnected(60000))
            return false;
        write(m_push, SubPushReq(QString::number(kUser)));
        tars::MapProtoLite answer;
        return m_pushes.next(answer, 60000)
            && answer.getFuncName() == QLatin1String("doSubscrible");
    }

    // The server's list, or nothing when it did not answer (the test has failed then).
    std::optional<ProSecInfoList> query()
    {
        QueryPortfolioReq request;
        request.iAccountId = kUser;
        request.stAccountTicket = m_ticket;
        QueryPortfolioRsp reply;
        if (!call(request, reply))
            return std::nullopt;
        return reply.stProSecInfoList;
    }

    // Waits until the server's list meets the condition; false once the wait is over or a call
    // has failed, so that a lost server ends the step rather than each later poll waiting for it.
    bool waitForList(
        const std::function<bool(const ProSecInfoList &)> &holds, int timeoutMs = 60000)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const std::optional<ProSecInfoList> list = query();
            if (!list)
                return false;
            if (holds(*list))
                return true;
            if (deadline.hasExpired()) {
                qWarning().noquote()
                    << "the server's list after the wait:" << codesOf(*list).join(' ');
                return false;
            }
            QTest::qWait(20);
        }
    }

    bool waitForCodes(const QStringList &expected)
    {
        return waitForList([&](const ProSecInfoList &list) { return codesOf(list) == expected; });
    }

    // The new version, or -1 when the server refused or did not answer.
    int save(const ProSecInfoList &list)
    {
        SavePortfolioReq request;
        request.iAccountId = kUser;
        request.stAccountTicket = m_ticket;
        request.stProSecInfoList = list;
        SavePortfolioRsp reply;
        reply.iVersion = -1;
        if (!call(request, reply))
            return -1;
        return reply.iVersion;
    }

    // The version of the next "PortfolioPush", or -1 when none comes.
    int nextPushedVersion(int timeoutMs)
    {
        tars::MapProtoLite packet;
        while (m_pushes.next(packet, timeoutMs)) {
            if (packet.getFuncName() != QLatin1String("PortfolioPush"))
                continue;
            BusinessPushData envelope;
            packet.read(QStringLiteral("rsp"), envelope);
            SavePortfolioRsp change;
            envelope.readData(change);
            return change.iVersion;
        }
        return -1;
    }

private:
    template<class Req>
    void write(QTcpSocket &socket, const Req &request)
    {
        tars::MapProtoLite packet;
        packet.setServantName(request.servantName());
        packet.setFuncName(request.funcName());
        packet.setRequestId(++m_requestId);
        packet.setRequestPacketContext(QStringLiteral("TOKEN"), kOtherDeviceToken);
        packet.write(QStringLiteral("req"), request);
        socket.write(packet.encode());
        socket.flush();
    }

    template<class Req, class Rsp>
    bool call(const Req &request, Rsp &reply)
    {
        write(m_source, request);
        tars::MapProtoLite packet;
        if (!m_replies.next(packet, 60000)) {
            qWarning().noquote() << request.funcName() << "had no answer";
            return false;
        }
        if (packet.getRequestId() != m_requestId) {
            qWarning().noquote() << request.funcName() << "was answered for request"
                                 << packet.getRequestId() << "instead of" << m_requestId;
            return false;
        }
        packet.read(QStringLiteral("rsp"), reply);
        return true;
    }

    AccountTicket m_ticket;
    QTcpSocket m_source;
    QTcpSocket m_push;
    FrameReader m_replies { m_source };
    FrameReader m_pushes { m_push };
    int m_requestId = 0;
};

ProSecInfo entry(const QString &code)
{
    ProSecInfo e;
    e.sDtSecCode = code;
    e.sName = code;
    e.iCreateTime = e.iUpdateTime = 1700000000;
    return e;
}

OptionalStockEvent *addStock(const QString &code)
{
    auto *event = new OptionalStockEvent(OptionalStockEvent::AddStock);
    event->secCode = code;
    event->secName = code;
    return event;
}

// Counts the client's notices of a failed watch-list download, the last thing it does with
// one, and hands every message on to the test's own handler.
QtMessageHandler testHandler = nullptr;
std::atomic<int> failedDownloads { 0 };

void countFailedDownloads(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("Watch list: the download failed")))
        ++failedDownloads;
    testHandler(type, context, text);
}

int handled(const QSignalSpy &spy, const QString &function)
{
    int count = 0;
    for (const QList<QVariant> &call : spy)
        count += call.at(2).toString() == function;
    return count;
}

// A reply frame with the given status, with or without its record.
QByteArray replyFrame(const QString &function, int requestId, int status, bool withRecord)
{
    tars::MapProtoLite reply;
    reply.setServantName(QStringLiteral("portfo"));
    reply.setFuncName(function);
    reply.setRequestId(requestId);
    if (withRecord) {
        SavePortfolioRsp record;
        record.iVersion = 3;
        reply.write(QStringLiteral("rsp"), record);
    }
    tars::RequestPacket packet = reply.packet();
    packet.iVersion = 3;
    packet.vtBuffer.resize(reply.namedValues().encodedSize());
    reply.namedValues().encodeInto(packet.vtBuffer.data());
    packet.mStatus.insert(QStringLiteral("STATUS_RESULT_CODE"), QString::number(status));
    Quelt::protocol::BaseOutputStream os;
    packet.write(os);
    return QByteArray(int(tars::kFrameHeaderLength), '\0')
        + QByteArray(os.buffer()->data(), int(os.buffer()->size()));
}

} // namespace

class tst_WatchListSync : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void failedRepliesHandOverNothing_data();
    void failedRepliesHandOverNothing();
    void editHereReachesTheOtherDevice();
    void editElsewhereReachesThisClient();
    void serverErrorsNeverWipeAList();
    void failedDownloadAtSignInThenRecovery();
    void undecodableDownloadIsAskedAgain();
    void editWhileTheConnectionIsLostGoesUpOnceBack();
    void serverDownForTheWholeSession();

private:
    QTemporaryDir m_home;
    LocalServer m_server;
    CacheManager *m_cache = nullptr;
    Account m_account;
    AccountTicket m_ticket;
    OtherDevice m_device;
};

void tst_WatchListSync::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_server.setTokenOwner([](const QString &token) {
        return token == kThisDeviceToken || token == kOtherDeviceToken ? kUser : 0;
    });

    m_cache = CacheManager::instance();
    m_cache->accessToken = kThisDeviceToken;
    CacheManager::setWatchListRetryIntervals(100, 400);
    m_account.iAccountId = kUser;
    m_account.sUserNumber = QString::number(kUser);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_ticket = m_server.data()->openSession(kUser, now, now + 24 * 3600);
    m_cache->account = &m_account;
    m_cache->accountTicket = &m_ticket;

    QSignalSpy handledSpy(&m_server, &LocalServer::requestHandled);
    const LocalServer::Ports ports = m_server.ports();
    SourceManager *source = SourceManager::instance();
    source->setEndpointProvider(
        [port = ports.source] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port); });
    source->setReconnectInterval(100);
    source->start();
    MsgCenterManager *push = MsgCenterManager::instance();
    push->setEndpointProvider([port = ports.messagePush] {
        return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port);
    });
    push->setReconnectInterval(100);
    push->setUserNumberProvider([] { return QString::number(kUser); });
    push->start();
    QTRY_VERIFY_WITH_TIMEOUT(handled(handledSpy, QStringLiteral("doSubscrible")) == 1, 60000);
    QVERIFY(m_device.connect(m_server));

    // Sign-in: a user the server has not seen has an empty list of version 0.
    m_cache->getOptionalStockData();
    QTRY_COMPARE_WITH_TIMEOUT(m_cache->localWatchListVersion, 0, 60000);
}

void tst_WatchListSync::cleanupTestCase()
{
    MsgCenterManager::instance()->release();
    SourceManager::instance()->release();
    m_cache->account = nullptr;
    m_cache->accountTicket = nullptr;
    // The server's thread logs each connection it closes: stopping here has it done so before
    // the test's loggers go away.
    m_server.stop();
}

void tst_WatchListSync::cleanup()
{
    const auto step = endStep();
    m_server.setFailure(kQuery, 0);
    m_server.setFailure(kSave, 0);
    m_server.setReplyDelay(0);
}

void tst_WatchListSync::failedRepliesHandOverNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<bool>("handedOver");

    QTest::newRow("success") << 0 << true << true;
    QTest::newRow("error status") << -1 << true << false;
    QTest::newRow("no record") << 0 << false << false;
}

void tst_WatchListSync::failedRepliesHandOverNothing()
{
    QFETCH(int, status);
    QFETCH(bool, withRecord);
    QFETCH(bool, handedOver);

    const ulong window = 4242;
    SourceManager *source = SourceManager::instance();
    source->_packageRequests(window, kSave, 900001);
    tars::MapProtoLite received;
    received.decode(replyFrame(kSave, 900001, status, withRecord), int(tars::kFrameHeaderLength));
    if (!handedOver)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("savePortfolio failed"));
    source->onSourceReciveData(&received);
    const std::unique_ptr<SavePortfolioRsp> reply(source->getSavePortfolioResult(window, kSave));
    QCOMPARE(reply != nullptr, handedOver);
}

void tst_WatchListSync::editHereReachesTheOtherDevice()
{
    QVERIFY(m_cache->operateSelfStock(addStock(QStringLiteral("0101600000"))));

    const int version = m_device.nextPushedVersion(60000);
    QVERIFY(version > 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_cache->localWatchListVersion, version, 60000);
    QCOMPARE(m_cache->nextWatchListVersion, version);

    const std::optional<ProSecInfoList> onServer = m_device.query();
    QVERIFY(onServer);
    QCOMPARE(onServer->iVersion, version);
    QCOMPARE(codesOf(*onServer), QStringList { "0101600000" });
}

void tst_WatchListSync::editElsewhereReachesThisClient()
{
    std::optional<ProSecInfoList> list = m_device.query();
    QVERIFY(list);
    list->vProSecInfo.append(entry(QStringLiteral("0005000001")));
    const int version = m_device.save(*list);
    QVERIFY(version > m_cache->localWatchListVersion);
    QCOMPARE(m_device.nextPushedVersion(60000), version);

    QTRY_COMPARE_WITH_TIMEOUT(m_cache->localWatchListVersion, version, 60000);
    QCOMPARE(codesOf(m_cache->getMyStockInfo()), (QStringList { "0005000001", "0101600000" }));
    QVERIFY(m_cache->isStockIn(QStringLiteral("0005000001")));
}

void tst_WatchListSync::serverErrorsNeverWipeAList()
{
    const std::optional<ProSecInfoList> before = m_device.query();
    QVERIFY(before);
    const int version = m_cache->localWatchListVersion;
    QCOMPARE(before->iVersion, version);

    // A refused upload: the server keeps its list, the client its edit and its version.
    m_server.setFailure(kSave, -1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("savePortfolio failed"));
    QVERIFY(m_cache->operateSelfStock(addStock(QStringLiteral("0105000001"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_cache->nextWatchListVersion, version, 60000);
    QCOMPARE(m_cache->localWatchListVersion, version);
    const std::optional<ProSecInfoList> afterRefusal = m_device.query();
    QVERIFY(afterRefusal);
    QCOMPARE(afterRefusal->iVersion, version);
    QCOMPARE(codesOf(*afterRefusal), codesOf(*before));
    m_server.setFailure(kSave, 0);

    // A change elsewhere, then a failing download: the local list and version stay. The other
    // device's own queries are reported too, on this thread's queue: they are counted out first.
    m_server.setFailure(kQuery, -1);
    ProSecInfoList smaller = *before;
    smaller.vProSecInfo.removeLast();
    QCoreApplication::sendPostedEvents(&m_server, QEvent::MetaCall);
    QSignalSpy handledSpy(&m_server, &LocalServer::requestHandled);
    const int newer = m_device.save(smaller);
    QVERIFY(newer > version);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("queryPortfolio failed"));
    const int failedBefore = failedDownloads;
    testHandler = qInstallMessageHandler(countFailedDownloads);
    QTRY_VERIFY_WITH_TIMEOUT(handled(handledSpy, kQuery) >= 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(failedDownloads > failedBefore, 60000);
    qInstallMessageHandler(testHandler);
    QCOMPARE(m_cache->localWatchListVersion, version);
    QCOMPARE(codesOf(m_cache->getMyStockInfo()),
        (QStringList { "0005000001", "0101600000", "0105000001" }));
    m_server.setFailure(kQuery, 0);

    // Once the server answers again, the download asked for again brings its list, and the
    // refused edit goes up on top of it.
    QStringList expected = codesOf(smaller);
    expected.append(QStringLiteral("0105000001"));
    expected.sort();
    QVERIFY(m_device.waitForCodes(expected));
    const std::optional<ProSecInfoList> uploaded = m_device.query();
    QVERIFY(uploaded);
    QTRY_COMPARE_WITH_TIMEOUT(m_cache->localWatchListVersion, uploaded->iVersion, 60000);
    QVERIFY(m_cache->localWatchListVersion > newer);
    QCOMPARE(codesOf(m_cache->getMyStockInfo()), expected);
}

void tst_WatchListSync::failedDownloadAtSignInThenRecovery()
{
    QSignalSpy handledSpy(&m_server, &LocalServer::requestHandled);
    const int before = m_cache->localWatchListVersion;

    // Sign-in while the server refuses the download; meanwhile the list changes elsewhere.
    std::optional<ProSecInfoList> elsewhere = m_device.query();
    QVERIFY(elsewhere);
    QCoreApplication::sendPostedEvents(&m_server, QEvent::MetaCall);
    handledSpy.clear();
    m_server.setFailure(kQuery, -1);
    m_cache->getOptionalStockData();
    QTRY_VERIFY_WITH_TIMEOUT(handled(handledSpy, kQuery) >= 1, 60000);
    elsewhere->vProSecInfo.append(entry(QStringLiteral("0005000300")));
    const int changed = m_device.save(*elsewhere);
    QVERIFY(changed > before);

    // Two edits: applied here, held back from the server.
    QVERIFY(m_cache->operateSelfStock(addStock(QStringLiteral("0101600001"))));
    QVERIFY(m_cache->operateSelfStock(addStock(QStringLiteral("0101600002"))));
    QVERIFY(m_cache->isStockIn(QStringLiteral("0101600002")));
    QTRY_VERIFY_WITH_TIMEOUT(handled(handledSpy, kQuery) >= 3, 60000); // asked again, refused
    QCOMPARE(m_cache->localWatchListVersion, before);
    QVERIFY(m_cache->watchListDownloadPending);
    QCOMPARE(m_cache->nextWatchListVersion, before); // no upload went out

    // The server recovers: its newer list is applied, both edits on top of it go up.
    m_server.setFailure(kQuery, 0);
    QStringList expected = codesOf(*elsewhere);
    expected << QStringLiteral("0101600001") << QStringLiteral("0101600002");
    expected.sort();
    QVERIFY(m_device.waitForCodes(expected));
    const std::optional<ProSecInfoList> uploaded = m_device.query();
    QVERIFY(uploaded);
    QVERIFY(uploaded->iVersion > changed);
    QTRY_COMPARE_WITH_TIMEOUT(m_cache->localWatchListVersion, uploaded->iVersion, 60000);
    QCOMPARE(codesOf(m_cache->getMyStockInfo()), expected);
}

void tst_WatchListSync::undecodableDownloadIsAskedAgain()
{
    const ulong window = m_cache->objectName().toULong();
    SourceManager *source = SourceManager::instance();

    // The server's own answer comes late; an undecodable one for the same request first.
    m_server.setReplyDelay(1000);
    m_cache->getOptionalStockData();
    source->_packageRequests(window, kQuery, 900101);
    // "rsp" holding a number where the list belongs.
    tars::MapProtoLite reply;
    reply.setServantName(QStringLiteral("portfo"));
    reply.setFuncName(kQuery);
    reply.setRequestId(900101);
    reply.write(QStringLiteral("rsp"), int32_t(5));
    tars::MapProtoLite garbage;
    garbage.decode(reply.encode(), int(tars::kFrameHeaderLength));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("undecodable queryPortfolio"));
    source->onSourceReciveData(&garbage);
    QVERIFY(m_cache->watchListDownloadPending);
    QVERIFY(m_cache->operateSelfStock(addStock(QStringLiteral("0101600003"))));
    m_server.setReplyDelay(0);

    // Asked again, answered: the held edit reaches the server.
    QTRY_VERIFY_WITH_TIMEOUT(!m_cache->watchListDownloadPending, 60000);
    QVERIFY(m_device.waitForList([](const ProSecInfoList &list) {
        return codesOf(list).contains(QStringLiteral("0101600003"));
    }));
    const std::optional<ProSecInfoList> uploaded = m_device.query();
    QVERIFY(uploaded);
    QTRY_COMPARE_WITH_TIMEOUT(m_cache->localWatchListVersion, uploaded->iVersion, 60000);
}

// An edit made while the connection is lost: its upload goes nowhere then, nothing being kept for
// the connection, and the edit goes up once the connection is back, on top of the server's list.
void tst_WatchListSync::editWhileTheConnectionIsLostGoesUpOnceBack()
{
    const std::optional<ProSecInfoList> before = m_device.query();
    QVERIFY(before);
    m_server.stop();
    QTRY_VERIFY_WITH_TIMEOUT(SourceManager::instance()->isLost(), 60000);
    const QString code = QStringLiteral("0101600005");
    QVERIFY(m_cache->operateSelfStock(addStock(code)));

    QVERIFY(m_server.restart());
    QVERIFY(m_device.connect(m_server));
    QStringList expected = codesOf(*before);
    expected.append(code);
    expected.sort();
    QVERIFY(m_device.waitForCodes(expected));
    const std::optional<ProSecInfoList> uploaded = m_device.query();
    QVERIFY(uploaded);
    QTRY_COMPARE_WITH_TIMEOUT(m_cache->localWatchListVersion, uploaded->iVersion, 60000);
}

void tst_WatchListSync::serverDownForTheWholeSession()
{
    // The list changes elsewhere while this client cannot download it.
    std::optional<ProSecInfoList> elsewhere = m_device.query();
    QVERIFY(elsewhere);
    m_server.setFailure(kQuery, -1);
    elsewhere->vProSecInfo.append(entry(QStringLiteral("0005000400")));
    const int changed = m_device.save(*elsewhere);
    QVERIFY(changed > 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_cache->watchListDownloadPending, 60000);

    // Then the server goes away for the rest of the session; edits are kept locally only.
    m_server.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!SourceManager::instance()->isConnected(), 60000);
    m_server.setFailure(kQuery, 0);
    QVERIFY(m_cache->operateSelfStock(addStock(QStringLiteral("0101600004"))));
    auto *removal = new OptionalStockEvent(OptionalStockEvent::DeleteStock);
    removal->secCode = QStringLiteral("0101600001");
    QVERIFY(m_cache->operateSelfStock(removal));
    QVERIFY(m_cache->isStockIn(QStringLiteral("0101600004")));
    SourceManager::instance()->release();
    MsgCenterManager::instance()->release();

    // The next session, with the server back: the edits go up with its newer list.
    QVERIFY(m_server.restart());
    QVERIFY(m_device.connect(m_server));
    SourceManager::instance()->start();
    MsgCenterManager::instance()->start();
    m_cache->getOptionalStockData();
    QStringList expected = codesOf(*elsewhere);
    expected.append(QStringLiteral("0101600004"));
    expected.removeAll(QStringLiteral("0101600001"));
    expected.sort();
    QVERIFY(m_device.waitForCodes(expected));
    const std::optional<ProSecInfoList> uploaded = m_device.query();
    QVERIFY(uploaded);
    QVERIFY(uploaded->iVersion > changed);
    QTRY_COMPARE_WITH_TIMEOUT(m_cache->localWatchListVersion, uploaded->iVersion, 60000);
}

QTEST_GUILESS_MAIN(tst_WatchListSync)
#include "tst_watchlistsync.moc"
