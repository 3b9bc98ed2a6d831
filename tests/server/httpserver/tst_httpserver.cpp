#include "common/connectionend.h"
#include "common/signinrequest.h"
#include "common/testcase.h"
#include "common/testkeys.h"
#include "core/deploymentsettings.h"
#include "localserver/holders/connectionbudget.h"
#include "localserver/httpserver/httpserver.h"
#include "server/serverlog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

using Viroz::ConnectionBudget;
using Viroz::DeploymentSettings;
using Viroz::HttpServer;
using Viroz::RestService;

namespace {

// The number in a line of this process's status, such as "VmRSS:" (in kB) or "Threads:".
qint64 statusValue(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The resident size of this process, in bytes.
qint64 residentBytes()
{
    return statusValue("VmRSS:") * 1024;
}

// What came back for one upload, and the most this process held while it went on.
struct Upload
{
    int status = 0; // 0: no answer
    qint64 peakGrowth = 0;
};

// Sends head and then body bytes (as chunks of chunkBytes when chunked) on a socket of its own,
// reading the answer as it comes; stops when the server closes. No buffer of the body is made:
// every chunk is the same few bytes, fill over and over.
Upload upload(quint16 port, const QByteArray &head, qint64 bodyBytes, bool chunked,
    const QByteArray &fill = QByteArrayLiteral("x"))
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Upload result;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::vector<char> chunk(64 * 1024);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = fill.at(int(i % size_t(fill.size())));
    const QByteArray chunkHead = QByteArray::number(qulonglong(chunk.size()), 16) + "\r\n";
    QByteArray pending = head;
    qint64 bodyLeft = bodyBytes;
    bool ended = false;
    QByteArray answer;
    const qint64 before = residentBytes();
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 60000) {
        result.peakGrowth = std::max(result.peakGrowth, residentBytes() - before);
        if (pending.isEmpty() && !ended) {
            if (bodyLeft > 0) {
                const qint64 n = std::min<qint64>(bodyLeft, qint64(chunk.size()));
                pending = chunked
                    ? chunkHead + QByteArray::fromRawData(chunk.data(), int(n)) + "\r\n"
                    : QByteArray::fromRawData(chunk.data(), int(n));
                bodyLeft -= n;
            } else {
                pending = chunked ? QByteArray("0\r\n\r\n") : QByteArray();
                ended = true;
            }
        }
        pollfd ready { fd, short(POLLIN | (pending.isEmpty() ? 0 : POLLOUT)), 0 };
        if (::poll(&ready, 1, 200) < 0)
            break;
        if (ready.revents & POLLIN) {
            char bytes[4096];
            const ssize_t n = ::recv(fd, bytes, sizeof bytes, 0);
            if (n <= 0)
                break;
            answer.append(bytes, int(n));
            // The whole answer is in when its declared body is.
            const int headEnd = answer.indexOf("\r\n\r\n");
            const int length = answer.mid(answer.toLower().indexOf("content-length:") + 15)
                                   .trimmed()
                                   .split('\r')
                                   .value(0)
                                   .toInt();
            if (headEnd > 0 && answer.size() >= headEnd + 4 + length)
                break;
        } else if (ready.revents & (POLLERR | POLLHUP)) {
            break;
        }
        if ((ready.revents & POLLOUT) && !pending.isEmpty()) {
            const ssize_t n = ::send(fd, pending.constData(), size_t(pending.size()), MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                pending.clear(), ended = true, bodyLeft = 0;
            else if (n > 0)
                pending.remove(0, int(n));
        }
    }
    ::close(fd);
    if (answer.startsWith("HTTP/1.1 "))
        result.status = answer.mid(9, 3).toInt();
    return result;
}

// A connection to port on loopback (from the loopback address from, when given), -1 when none
// could be made.
int connectTo(quint16 port, quint32 from = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && from != 0) {
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(from);
        if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// The head of the answer to request on a connection of its own (from the loopback address from,
// when given), empty when none came.
QByteArray ask(quint16 port, const QByteArray &request, const QHostAddress &from = QHostAddress())
{
    QTcpSocket socket;
    if (!from.isNull())
        socket.bind(from);
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(60000))
        return QByteArray();
    socket.write(request);
    QByteArray answer;
    QElapsedTimer elapsed;
    elapsed.start();
    while (!answer.contains("\r\n\r\n") && elapsed.elapsed() < 60000
        && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(100);
        answer += socket.readAll();
    }
    return answer.left(answer.indexOf("\r\n\r\n"));
}

// All that comes on socket until the server closes it.
QByteArray answerUntilClosed(QTcpSocket &socket)
{
    QByteArray answer;
    QElapsedTimer elapsed;
    elapsed.start();
    while (socket.state() == QAbstractSocket::ConnectedState && elapsed.elapsed() < 60000) {
        socket.waitForReadyRead(100);
        answer += socket.readAll();
    }
    return answer + socket.readAll();
}

// The whole answer to request (which closes its connection) on a connection of its own.
QByteArray answerOf(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(60000))
        return QByteArray();
    socket.write(request);
    return answerUntilClosed(socket);
}

// The JSON body of a whole answer.
QJsonObject bodyOf(const QByteArray &answer)
{
    return QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
}

// The text of the field name in the "data" of a whole answer; empty when there is none.
QString dataOf(const QByteArray &answer, const char *name)
{
    return bodyOf(answer)
        .value(QStringLiteral("data"))
        .toObject()
        .value(QLatin1String(name))
        .toString();
}

// Whether the server has neither answered nor closed the connection fd.
bool stillWaiting(int fd)
{
    pollfd ready { fd, POLLIN, 0 };
    return ::poll(&ready, 1, 0) == 0;
}

} // namespace

class tst_HttpServer : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void portsFromSettings_data();
    void portsFromSettings();
    void listensOnEveryPortAndStops();
    void boundsRequestBodies_data();
    void boundsRequestBodies();
    void boundsBodiesHeldAtOnce();
    void boundsRequestHeads_data();
    void boundsRequestHeads();
    void closesConnectionsWhoseHeadsDribble();
    void answersTheOwnerWhileAStrangerDribblesItsShare();
    void leavesTheOwnerItsTokensBesidePeersThatCannotBeTold_data();
    void leavesTheOwnerItsTokensBesidePeersThatCannotBeTold();
    void sharesWorkersOutBetweenHolders();
    void closesAConnectionItCannotRead();
    void answersOthersWhileHundredsHoldConnections_data();
    void answersOthersWhileHundredsHoldConnections();
    void heldConnectionsTakeNoThread();
    void keptAliveRequestsAreAnsweredAtOnce();
    void unknownMethodsAreNotAllowed_data();
    void unknownMethodsAreNotAllowed();
    void refusesBodiesItDoesNotRead_data();
    void refusesBodiesItDoesNotRead();
    void refusesFramingItCannotReadOneWay_data();
    void refusesFramingItCannotReadOneWay();
    void readsAGetBodyByItsLength();
    void sumsUpRefusalsWhenTheirPeriodEnds();
};

void tst_HttpServer::portsFromSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QList<quint16>>("ports");
    QTest::newRow("shipped production") << QByteArray() << "production" << QList<quint16> { 18099 };
    QTest::newRow("shipped test") << QByteArray() << "test" << QList<quint16> { 18099, 18081 };
    QTest::newRow("split hosts") << QByteArray(
        "[production]\naccountApiHost=127.0.0.1:2001\n"
        "infoApiHost=127.0.0.1:2002\nlogApiHost=127.0.0.1:2001\n")
                                 << "production" << QList<quint16> { 2001, 2002 };
    QTest::newRow("default https port")
        << QByteArray("[production]\napiScheme=https://\n"
                      "accountApiHost=a\ninfoApiHost=a\nlogApiHost=a\n")
        << "production" << QList<quint16> { 443 };
}

void tst_HttpServer::portsFromSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, environment);
    QFETCH(QList<quint16>, ports);
    QTemporaryDir dir;
    if (!settings.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("viroz.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();
        DeploymentSettings::setSettingsFile(file.fileName());
    }
    QCOMPARE(HttpServer::portsFromSettings(environment), ports);
    DeploymentSettings::setSettingsFile(QString());
}

void tst_HttpServer::listensOnEveryPortAndStops()
{
    HttpServer server(Viroz::RestServiceConfig {});
    QVERIFY(server.start({ 0, 0 }));
    const QList<quint16> bound = server.ports();
    QCOMPARE(bound.size(), 2);
    QVERIFY(bound.at(0) != 0 && bound.at(1) != 0 && bound.at(0) != bound.at(1));

    // A taken port fails the whole start and leaves nothing listening.
    HttpServer second(Viroz::RestServiceConfig {});
    QVERIFY(!second.start({ 0, bound.at(0) }));
    QVERIFY(!second.isRunning());
    QVERIFY(!second.errorString().isEmpty());

    server.stop();
    QVERIFY(!server.isRunning());
    QVERIFY(second.start({ bound.at(0) }));
}

void tst_HttpServer::boundsRequestBodies_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("status");
    constexpr qint64 MiB = 1024 * 1024;
    const QByteArray news = "/info-news/info/qryNews";
    // A body within its limit is taken whole, then refused as the JSON it is not (400).
    QTest::newRow("chunked, half the limit") << news << true << MiB / 2 << 400;
    QTest::newRow("chunked, 2 MiB") << news << true << 2 * MiB << 413;
    QTest::newRow("chunked, 64 MiB") << news << true << 64 * MiB << 413;
    QTest::newRow("declared length, 2 MiB") << news << false << 2 * MiB << 413;
    QTest::newRow("declared length, the limit") << news << false << MiB << 400;
    // The sign-in, account and log paths take a few fields.
    const QByteArray log = "/burypoint/postBuryPointInfo";
    const QByteArray token = "/auth/oauth/token";
    QTest::newRow("log, small limit") << log << false << 16 * 1024LL << 400;
    QTest::newRow("log, past the small limit") << log << false << 16 * 1024LL + 1 << 413;
    QTest::newRow("log, chunked, past the small limit") << log << true << 64 * 1024LL << 413;
    QTest::newRow("sign-in, the limit") << token << false << MiB << 413;
}

// Whatever a body's framing, the server takes no more of it than its path takes (1 MiB, a few
// KiB on the sign-in, account and log paths) and answers 413 past that; its request log keeps
// only the start of each.
void tst_HttpServer::boundsRequestBodies()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, chunked);
    QFETCH(qint64, bytes);
    QFETCH(int, status);
    HttpServer server(Viroz::RestServiceConfig {});
    QVERIFY(server.start({ 0 }));
    const QByteArray head = "POST " + path
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
          "Content-Type: application/json\r\n"
        + (chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                   : "Content-Length: " + QByteArray::number(bytes) + "\r\n")
        + "\r\n";
    const Upload sent = upload(server.ports().value(0), head, bytes, chunked);
    // Not the body's size, nor any multiple of the limit.
    QVERIFY2(sent.peakGrowth < 24 * 1024 * 1024, qPrintable(QString::number(sent.peakGrowth)));
    QCOMPARE(sent.status, status);
    const QList<Viroz::RestExchange> log = server.service().received();
    QCOMPARE(log.size(), status == 413 ? 0 : 1);
    for (const Viroz::RestExchange &logged : log)
        QCOMPARE(logged.body, QByteArray(RestService::kLoggedBytes, 'x'));
}

// Bodies held unfinished take no more than a bounded share of the server's memory: a client
// whose connections hold more than its share has its further bodies refused before they are
// read, and another client's request is answered at once.
void tst_HttpServer::boundsBodiesHeldAtOnce()
{
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] { budget.setHolderLookup({}); });
    // The clients, all of this test's user, are told apart by their addresses.
    budget.setHolderLookup(&ConnectionBudget::peerAddress);
    HttpServer server(Viroz::RestServiceConfig {});
    // The bodies must stay held while all of them arrive, which a loaded machine under the
    // sanitizers takes longer than the few seconds a client is given.
    server.setRequestDeadline(600000);
    QVERIFY(server.start({ 0 }));
    const quint16 port = server.ports().value(0);

    // Each sends all of a 1 MiB body but its last byte, and waits.
    constexpr int kHolders = 24;
    const qint64 body = RestService::kMaxBodyBytes;
    const QByteArray head = "POST /info-news/info/qryNews HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body) + "\r\n\r\n";
    const QByteArray almost = head + QByteArray(int(body - 1), 'x');
    std::vector<std::unique_ptr<QTcpSocket>> holders;
    for (int i = 0; i < kHolders; ++i) {
        holders.push_back(std::make_unique<QTcpSocket>());
        holders.back()->bind(QHostAddress(QStringLiteral("127.0.0.2")));
        holders.back()->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(holders.back()->waitForConnected(60000));
        holders.back()->write(almost);
    }
    QVector<QByteArray> answers(kHolders);
    const auto refused = [&] {
        int count = 0;
        for (int i = 0; i < kHolders; ++i) {
            if (holders.at(size_t(i))->state() == QAbstractSocket::ConnectedState)
                holders.at(size_t(i))->waitForBytesWritten(0);
            answers[i] += holders.at(size_t(i))->readAll();
            count += answers.at(i).startsWith("HTTP/1.1 503");
        }
        return count;
    };
    // Half the budget is one client's: sixteen bodies of 1 MiB are held, the others refused.
    // 24 MiB through the sanitizers' sockets took 2.5 s on a core of its own and over a minute
    // with two test commands sharing two cores.
    QTRY_COMPARE_WITH_TIMEOUT(refused(), kHolders - 16, 180000);

    QElapsedTimer waited;
    waited.start();
    const QByteArray answer = ask(port,
        "POST /info-briefing/MarginFinancing/TrademarketGlance HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    // The holders never finish: an answer held up by them would wait for good, while a busy
    // machine under sanitizers takes a second or so for the request itself.
    QVERIFY2(waited.elapsed() < 30000, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(refused(), kHolders - 16);

    // The same client's smaller request (a sign-in, say) takes the place of one of its held
    // bodies, which is refused in its turn: its own flood does not keep it out.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^dropped a request body of 1048576"));
    const QByteArray own = ask(port,
        "POST /info-briefing/MarginFinancing/TrademarketGlance HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}",
        QHostAddress(QStringLiteral("127.0.0.2")));
    QVERIFY2(own.startsWith("HTTP/1.1 200"), own.constData());
    QTRY_COMPARE_WITH_TIMEOUT(refused(), kHolders - 15, 60000);
}

void tst_HttpServer::boundsRequestHeads_data()
{
    QTest::addColumn<QByteArray>("head");
    // What follows the head, over and over: far more than the server takes, as fast as
    // loopback goes.
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<int>("status");
    const QByteArray start = "GET /thirdLogin/qq HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    QByteArray fields;
    for (int i = 0; i < 99; ++i)
        fields += "X-Field-" + QByteArray::number(i) + ": 1\r\n";
    QTest::newRow("a hundred header lines") << start + fields + "\r\n" << QByteArray() << 200;
    QTest::newRow("a hundred and one header lines") << start + fields + "X-One-More: 1\r\n\r\n"
                                                    << QByteArray() << 431;
    QTest::newRow("header lines without end")
        << start << QByteArray("X-Filler: 0123456789\r\n") << 431;
    QTest::newRow("one header line without end") << start + "X-Filler: " << QByteArray("a") << 431;
    QTest::newRow("request line without end") << QByteArray("GET /") << QByteArray("a") << 431;
    // A chunk's size is a line too; the head before it is whole.
    QTest::newRow("chunk size without end")
        << QByteArray("POST /info-news/info/qryNews HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                      "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n")
        << QByteArray("1") << 400;
}

// However much a client sends of a request's head, or of a line of its body's framing, the
// server holds a few kilobytes of it and answers it as soon as it goes beyond its bound.
void tst_HttpServer::boundsRequestHeads()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, fill);
    QFETCH(int, status);
    HttpServer server(Viroz::RestServiceConfig {});
    QVERIFY(server.start({ 0 }));
    const Upload sent = upload(server.ports().value(0), head, fill.isEmpty() ? 0 : 16 << 20, false,
        fill.isEmpty() ? QByteArrayLiteral("x") : fill);
    QCOMPARE(sent.status, status);
    QVERIFY2(sent.peakGrowth < 4 * 1024 * 1024, qPrintable(QString::number(sent.peakGrowth)));
}

// Fifty connections that send a request's head a line at a time are closed once the head's time
// is up, though they keep sending and their whole request would have had far longer, while one
// whose head came whole and whose body dribbles is not.
void tst_HttpServer::closesConnectionsWhoseHeadsDribble()
{
    HttpServer server(Viroz::RestServiceConfig {});
    server.setRequestDeadline(600000);
    QVERIFY(server.start({ 0 }));
    const quint16 port = server.ports().value(0);

    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<QTcpSocket>());
        slow.back()->connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(slow.back()->waitForConnected(60000));
        slow.back()->write("POST /info-news/info/qryNews HTTP/1.1\r\n");
    }
    QTcpSocket body;
    body.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(body.waitForConnected(60000));
    body.write("POST /info-news/info/qryNews HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n");
    QTimer dribble;
    int line = 0;
    connect(&dribble, &QTimer::timeout, this, [&slow, &body, &line] {
        const QByteArray header = "X-Line-" + QByteArray::number(++line) + ": 1\r\n";
        for (const auto &socket : slow) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(header);
        }
        body.write(" ");
    });
    dribble.start(100);
    const auto connected = [&slow] {
        return int(std::count_if(slow.cbegin(), slow.cend(),
            [](const auto &socket) { return socket->state() == QAbstractSocket::ConnectedState; }));
    };
    QTRY_COMPARE_WITH_TIMEOUT(connected(), 0, 60000);
    QCOMPARE(body.state(), QAbstractSocket::ConnectedState);
    QVERIFY(body.readAll().isEmpty());
}

// A stranger (another machine user; here another address) holds every HTTP connection its share
// of the places allows, each sending its head a line at a time, and the server has two workers:
// the owner's sign-in and a REST call are answered while all of them are still held, not once
// their time is up. Their heads are read without a thread of their own; only whole requests
// take a worker.
void tst_HttpServer::answersTheOwnerWhileAStrangerDribblesItsShare()
{
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] {
        budget.setCap(0);
        budget.setHolderLookup({});
    });
    budget.setHolderLookup(&ConnectionBudget::peerAddress);
    HttpServer server(Viroz::RestServiceConfig::fromSettings(TestKeys::server().privatePem()));
    // Held for the whole test: an answer held up by them would not come.
    server.setHeadDeadline(600000);
    server.setRequestDeadline(600000);
    server.setWorkers(2);
    QVERIFY(server.start({ 0 }));
    const quint16 port = server.ports().value(0);
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 0, 60000);
    budget.setCap(48);

    std::vector<int> stranger;
    const auto closeStranger = qScopeGuard([&stranger] {
        for (int fd : stranger)
            ::close(fd);
    });
    const QByteArray requestLine = "POST /info-news/info/qryNews HTTP/1.1\r\n";
    for (int i = 0; i < budget.holderCap(); ++i) {
        stranger.push_back(connectTo(port, 0x7f000002));
        QVERIFY(stranger.back() >= 0);
        QCOMPARE(::send(stranger.back(), requestLine.constData(), size_t(requestLine.size()),
                     MSG_NOSIGNAL),
            ssize_t(requestLine.size()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), budget.holderCap(), 60000);
    int line = 0;
    const auto dribble = [&] {
        const QByteArray header = "X-Line-" + QByteArray::number(++line) + ": 1\r\n";
        for (int fd : stranger)
            ::send(fd, header.constData(), size_t(header.size()), MSG_NOSIGNAL);
    };
    QTimer everyFifth;
    connect(&everyFifth, &QTimer::timeout, this, dribble);
    everyFifth.start(200);
    QTRY_VERIFY_WITH_TIMEOUT(line >= 2, 60000);

    const QByteArray signedIn = answerOf(port,
        SignInRequest::password(
            TestKeys::server().publicPem(), RestService::demoPhone(), RestService::demoPassword()));
    QVERIFY2(signedIn.startsWith("HTTP/1.1 200"), signedIn.constData());
    QVERIFY2(!dataOf(signedIn, "access_token").isEmpty(), signedIn.constData());
    const QByteArray page = ask(
        port, "GET /thirdLogin/wechat HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QVERIFY2(page.startsWith("HTTP/1.1 200"), page.constData());
    everyFifth.stop();
    QVERIFY(std::all_of(stranger.cbegin(), stranger.cend(), stillWaiting));
}

void tst_HttpServer::leavesTheOwnerItsTokensBesidePeersThatCannotBeTold_data()
{
    QTest::addColumn<bool>("ownerIsRoot"); // as when the server runs as root
    QTest::newRow("owner root") << true;
    QTest::newRow("owner this test's user") << false;
}

// A stranger sends its requests on connections it closes at once, reading nothing: when the
// server looks them up, the kernel names their sockets root's, whoever opened them. Thousands of
// such requests for client tokens, for scan tokens and with wrong passwords leave the owner, root
// or not, a client token, a scan token and a sign-in from a new device with its right password.
void tst_HttpServer::leavesTheOwnerItsTokensBesidePeersThatCannotBeTold()
{
    QFETCH(bool, ownerIsRoot);
    constexpr quint32 kStranger = 0x7f000003;
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] { budget.setHolderLookup({}); });
    // The stranger's connections, from an address of their own, are looked up once they have
    // closed.
    budget.setHolderLookup([ownerIsRoot](qintptr fd) {
        if (ConnectionBudget::peerAddress(fd) == QHostAddress(kStranger).toString()) {
            pollfd ended { int(fd), POLLRDHUP, 0 };
            ::poll(&ended, 1, 60000);
            return ConnectionBudget::peerHolder(fd);
        }
        return ownerIsRoot ? QStringLiteral("user 0") : ConnectionBudget::peerHolder(fd);
    });
    Viroz::RestServiceConfig config
        = Viroz::RestServiceConfig::fromSettings(TestKeys::server().privatePem());
    config.clientTokens = config.scanTokens = 256;
    HttpServer server(config);
    QVERIFY(server.start({ 0 }));
    const quint16 port = server.ports().value(0);
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 0, 60000);
    const QByteArray publicKey = TestKeys::server().publicPem();
    const auto scanTokenRequest = [](const QString &clientToken) -> QByteArray {
        const QByteArray body = R"({"time":"1","unionCode":"u","type":1})";
        return "POST /user/account/getAccountScanToken HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Type: application/json\r\nAuthorization: Bearer "
            + clientToken.toUtf8() + "\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    // The stranger asks for its scan tokens with a client token of a device of its own.
    const QString strangersClient = dataOf(
        answerOf(port, SignInRequest::clientCredentials(publicKey, QStringLiteral("stranger"))),
        "access_token");
    QVERIFY(!strangersClient.isEmpty());

    const QVector<QPair<QByteArray, int>> floods {
        { SignInRequest::clientCredentials(publicKey, QStringLiteral("stranger")), 1000 },
        { scanTokenRequest(strangersClient), 1000 },
        { SignInRequest::password(publicKey, RestService::demoPhone(), QStringLiteral("guess")),
            300 },
    };
    for (const auto &flood : floods) {
        for (int i = 0; i < flood.second; ++i) {
            const int fd = connectTo(port, kStranger);
            QVERIFY(fd >= 0);
            const ssize_t sent
                = ::send(fd, flood.first.constData(), size_t(flood.first.size()), MSG_NOSIGNAL);
            ::close(fd);
            QCOMPARE(sent, ssize_t(flood.first.size()));
        }
    }
    // Accepted after all of them, in the order they came: once it is answered, each of them has
    // been looked up and holds its place until its request is answered.
    const QByteArray page = ask(
        port, "GET /thirdLogin/wechat HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QVERIFY2(page.startsWith("HTTP/1.1 200"), page.constData());
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 0, 300000);

    const QString client = dataOf(
        answerOf(port, SignInRequest::clientCredentials(publicKey, QStringLiteral("owner-new"))),
        "access_token");
    QVERIFY(!client.isEmpty());
    const QByteArray scan = answerOf(port, scanTokenRequest(client));
    QVERIFY2(!dataOf(scan, "token").isEmpty(), scan.constData());
    const QByteArray signedIn = answerOf(port,
        SignInRequest::password(publicKey, RestService::demoPhone(), RestService::demoPassword()));
    QVERIFY2(!dataOf(signedIn, "access_token").isEmpty(), signedIn.constData());
}

// The workers go to the holders in turn: with a stranger's requests each taking a minute to
// build, as many as there are workers, the owner's request is answered while all of the
// stranger's still wait.
void tst_HttpServer::sharesWorkersOutBetweenHolders()
{
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] { budget.setHolderLookup({}); });
    budget.setHolderLookup(&ConnectionBudget::peerAddress);
    HttpServer server(Viroz::RestServiceConfig {});
    constexpr int kWorkers = 4;
    server.setWorkers(kWorkers);
    server.setBuildDelay(QStringLiteral("/info-news/info/qryNews"), 60000);
    QVERIFY(server.start({ 0 }));
    const quint16 port = server.ports().value(0);

    std::vector<int> stranger;
    const auto closeStranger = qScopeGuard([&stranger] {
        for (int fd : stranger)
            ::close(fd);
    });
    const QByteArray slow = "POST /info-news/info/qryNews HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    for (int i = 0; i < kWorkers; ++i) {
        stranger.push_back(connectTo(port, 0x7f000002));
        QVERIFY(stranger.back() >= 0);
        QCOMPARE(::send(stranger.back(), slow.constData(), size_t(slow.size()), MSG_NOSIGNAL),
            ssize_t(slow.size()));
    }
    const QByteArray answer = ask(port,
        "POST /info-briefing/MarginFinancing/TrademarketGlance HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    QVERIFY(std::all_of(stranger.cbegin(), stranger.cend(), stillWaiting));
}

// A request that cannot be read is answered 400 and ends its connection: lines of garbage, one
// every little while, would otherwise each count as a request of their own.
void tst_HttpServer::closesAConnectionItCannotRead()
{
    HttpServer server(Viroz::RestServiceConfig {});
    QVERIFY(server.start({ 0 }));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.ports().value(0));
    QVERIFY(client.waitForConnected(60000));
    QTimer garbage;
    connect(&garbage, &QTimer::timeout, this, [&client] {
        if (client.state() == QAbstractSocket::ConnectedState)
            client.write("NOT A REQUEST\r\n\r\n");
    });
    garbage.start(300);
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT((answer += client.readAll(), answer.contains("\r\n\r\n")), 60000);
    QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.left(64).constData());
    // Well before the keep-alive time could run out between lines that keep coming.
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, 60000);
}

void tst_HttpServer::answersOthersWhileHundredsHoldConnections_data()
{
    QTest::addColumn<int>("connections");
    QTest::addColumn<bool>("dribbling");
    QTest::newRow("300 idle") << 300 << false;
    QTest::newRow("300 sending a byte a second") << 300 << true;
    QTest::newRow("1000 idle") << 1000 << false;
}

// Hundreds of connections that send nothing, or a byte a second, hold up nobody: a request on a
// new connection is answered at once, not after theirs have timed out.
void tst_HttpServer::answersOthersWhileHundredsHoldConnections()
{
    QFETCH(int, connections);
    QFETCH(bool, dribbling);
    HttpServer server(Viroz::RestServiceConfig {});
    // The dribbling ones are held for minutes, the idle ones for the keep-alive time.
    server.setHeadDeadline(600000);
    server.setRequestDeadline(600000);
    QVERIFY(server.start({ 0 }));
    const quint16 port = server.ports().value(0);
    std::vector<int> held;
    for (int i = 0; i < connections; ++i) {
        held.push_back(connectTo(port));
        QVERIFY(held.back() >= 0);
    }
    const QByteArray head = "POST /info-news/info/qryNews HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    int sent = 0;
    const auto dribble = [&] {
        for (int fd : held)
            ::send(fd, head.constData() + sent % head.size(), 1, MSG_NOSIGNAL);
        ++sent;
    };
    QTimer everySecond;
    connect(&everySecond, &QTimer::timeout, this, dribble);
    if (dribbling) {
        dribble();
        everySecond.start(1000);
    }
    // The dribblers' second byte went before the request does.
    if (dribbling)
        QTRY_VERIFY_WITH_TIMEOUT(sent >= 2, 60000);

    QElapsedTimer waited;
    waited.start();
    const QByteArray answer = ask(
        port, "GET /thirdLogin/wechat HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const qint64 ms = waited.elapsed();
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
    // An answer held up by them would wait until they go, hundreds of them each 2 s after it came
    // (idle ones) or in minutes (dribbling ones); what they cost it is bench_server's
    // answerAmidHeldConnections.
    QVERIFY2(ms < 20000, qPrintable(QStringLiteral("answered after %1 ms").arg(ms)));
    everySecond.stop();
    for (int fd : held)
        ::close(fd);
}

// Held connections wait on no thread of their own: hundreds of them add none to the server's
// (which made threads for them by the thousand, and ran out of them).
void tst_HttpServer::heldConnectionsTakeNoThread()
{
    ConnectionBudget &budget = ConnectionBudget::process();
    HttpServer server(Viroz::RestServiceConfig {});
    server.setHeadDeadline(600000);
    QVERIFY(server.start({ 0 }));
    const quint16 port = server.ports().value(0);
    constexpr int kConnections = 200;
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 0, 60000);
    const qint64 threadsBefore = statusValue("Threads:");
    std::vector<int> held;
    const auto closeHeld = qScopeGuard([&held] {
        for (int fd : held)
            ::close(fd);
    });
    for (int i = 0; i < kConnections; ++i) {
        held.push_back(connectTo(port));
        QVERIFY(held.back() >= 0);
        ::send(held.back(), "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
    }
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), kConnections, 60000);
    QVERIFY2(statusValue("Threads:") <= threadsBefore,
        qPrintable(QStringLiteral("%1 threads more").arg(statusValue("Threads:") - threadsBefore)));
}

// Kept-alive requests are answered as soon as they are ready, not after the peer's delayed
// acknowledgement of the answer's first part: the server's end sends each write at once. Held
// for that acknowledgement, each answer would wait tens of milliseconds (how long they wait is
// bench_server's keptAliveAnswer).
void tst_HttpServer::keptAliveRequestsAreAnsweredAtOnce()
{
    HttpServer server(Viroz::RestServiceConfig {});
    // The connection stays while its last request is begun and never ended.
    server.setHeadDeadline(600000);
    server.setRequestDeadline(600000);
    QVERIFY(server.start({ 0 }));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.ports().value(0));
    QVERIFY(socket.waitForConnected(60000));
    for (int i = 0; i < 11; ++i) {
        socket.write("GET /thirdLogin/qq HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray answer;
        // The page's end tells where the answer ends.
        while (!answer.endsWith("</html>\n") && socket.waitForReadyRead(60000))
            answer += socket.readAll();
        QVERIFY(answer.endsWith("</html>\n"));
    }
    socket.write("GET /thirdLogin/qq HTTP/1.1\r\n");
    QVERIFY(socket.waitForBytesWritten(60000));
    const int end = Testing::connectionEnd(server.ports().value(0), socket.localPort());
    QVERIFY(end >= 0);
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    QCOMPARE(::getsockopt(end, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
    QVERIFY(noDelay != 0);
}

void tst_HttpServer::unknownMethodsAreNotAllowed_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("unheard of") << QByteArray("BREW");
    QTest::newRow("lower case") << QByteArray("get");
    QTest::newRow("TRACE") << QByteArray("TRACE");
    QTest::newRow("CONNECT") << QByteArray("CONNECT");
}

// A well-formed request with a method the server does not serve is told so (405, with the
// methods it does), not taken for garbage.
void tst_HttpServer::unknownMethodsAreNotAllowed()
{
    QFETCH(QByteArray, method);
    HttpServer server(Viroz::RestServiceConfig {});
    QVERIFY(server.start({ 0 }));
    const QByteArray head = ask(server.ports().value(0),
        method
            + " /info-news/info/qryNews HTTP/1.1\r\n"
              "Host: 127.0.0.1\r\n\r\n");
    QVERIFY2(head.startsWith("HTTP/1.1 405"), head.constData());
    QVERIFY2(head.contains("Allow: GET, HEAD, POST"), head.constData());
    QVERIFY(server.service().received().isEmpty());
}

void tst_HttpServer::refusesBodiesItDoesNotRead_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("contentType");
    const QByteArray form = "multipart/form-data; boundary=----viroz";
    QTest::newRow("form upload to sign-in")
        << QByteArray("POST") << QByteArray("/auth/oauth/token") << form;
    QTest::newRow("form upload to news")
        << QByteArray("POST") << QByteArray("/info-news/info/qryNews") << form;
    QTest::newRow("form upload by PUT")
        << QByteArray("PUT") << QByteArray("/user/login/loginInfo") << form;
    QTest::newRow("type in capitals") << QByteArray("POST") << QByteArray("/info-news/info/qryNews")
                                      << QByteArray("Multipart/Form-Data; boundary=----viroz");
    QTest::newRow("mixed parts") << QByteArray("POST") << QByteArray("/auth/oauth/token")
                                 << QByteArray("multipart/mixed; boundary=----viroz");
}

// A well-formed multipart upload is told that its format is not taken (415, with the reason),
// not answered with an empty server error; nothing of it reaches the service.
void tst_HttpServer::refusesBodiesItDoesNotRead()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, contentType);
    HttpServer server(Viroz::RestServiceConfig {});
    QVERIFY(server.start({ 0 }));
    const QByteArray body = "------viroz\r\n"
                            "Content-Disposition: form-data; name=\"username\"\r\n\r\n"
                            "13800000001\r\n"
                            "------viroz--\r\n";
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.ports().value(0));
    QVERIFY(socket.waitForConnected(5000));
    socket.write(method + ' ' + path
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // The connection ends after the answer.
    const QByteArray answer = answerUntilClosed(socket);
    QVERIFY2(answer.startsWith("HTTP/1.1 415"), answer.constData());
    const QJsonObject reply
        = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
    QCOMPARE(reply.value(QStringLiteral("code")).toInt(), 415);
    QCOMPARE(reply.value(QStringLiteral("msg")).toString(),
        QStringLiteral("不支持的请求格式，请以 JSON 发送"));
    QVERIFY(server.service().received().isEmpty());
}

void tst_HttpServer::refusesFramingItCannotReadOneWay_data()
{
    QTest::addColumn<QByteArray>("line"); // the request line, and its Host line if any
    QTest::addColumn<QByteArray>("head"); // after the common header lines, up to the empty line
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason"); // the answer's "msg"

    const QByteArray post = "POST /market/stockDraught HTTP/1.1\r\nHost: 127.0.0.1";
    const QString ok = QStringLiteral("ok");
    const QString notDecimal = QStringLiteral("请求错误：Content-Length 必须是十进制数字");
    QTest::newRow("one length") << post << QByteArray("Content-Length: 2\r\n") << QByteArray("{}")
                                << 200 << ok;
    QTest::newRow("the same length twice")
        << post << QByteArray("Content-Length: 2\r\nContent-Length: 2\r\n") << QByteArray("{}")
        << 200 << ok;
    QTest::newRow("chunks") << post << QByteArray("Transfer-Encoding: chunked\r\n")
                            << QByteArray("2\r\n{}\r\n0\r\n\r\n") << 200 << ok;
    // Nothing says a body follows: there is none, and nothing waits for one.
    QTest::newRow("neither") << post << QByteArray() << QByteArray() << 200 << ok;
    QTest::newRow("two lengths") << post << QByteArray("Content-Length: 2\r\nContent-Length: 5\r\n")
                                 << QByteArray("{}") << 400
                                 << QStringLiteral("请求错误：Content-Length 出现多次且不一致");
    QTest::newRow("two lengths in one line")
        << post << QByteArray("Content-Length: 2, 2\r\n") << QByteArray("{}") << 400 << notDecimal;
    QTest::newRow("a length with its sign")
        << post << QByteArray("Content-Length: +2\r\n") << QByteArray("{}") << 400 << notDecimal;
    QTest::newRow("a length below zero")
        << post << QByteArray("Content-Length: -1\r\n") << QByteArray() << 400 << notDecimal;
    QTest::newRow("a length and chunks")
        << post << QByteArray("Content-Length: 2\r\nTransfer-Encoding: chunked\r\n")
        << QByteArray("2\r\n{}\r\n0\r\n\r\n") << 400
        << QStringLiteral("请求错误：Content-Length 与 Transfer-Encoding 不能同时出现");
    QTest::newRow("a coding read to the end")
        << post << QByteArray("Transfer-Encoding: gzip\r\n") << QByteArray("{}") << 400
        << QStringLiteral("请求错误：Transfer-Encoding 只能是 chunked");
    QTest::newRow("chunks twice")
        << post << QByteArray("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n")
        << QByteArray("2\r\n{}\r\n0\r\n\r\n") << 400
        << QStringLiteral("请求错误：Transfer-Encoding 只能是 chunked");
    QTest::newRow("a version it does not read")
        << QByteArray("POST /market/stockDraught HTTP/9.9\r\nHost: 127.0.0.1")
        << QByteArray("Content-Length: 2\r\n") << QByteArray("{}") << 400
        << QStringLiteral("请求错误：请求行或请求头格式错误");

    // Chunks as HTTP/1.1 frames them, and nothing else.
    const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
    const QString chunkSize = QStringLiteral("请求错误：分块长度必须是十六进制数字");
    QTest::newRow("chunks with an extension and a trailer")
        << post << chunked << QByteArray("2;part=1\r\n{}\r\n0\r\nX-Sum: 1\r\n\r\n") << 200 << ok;
    QTest::newRow("chunk data not followed by CRLF")
        << post << chunked << QByteArray("2\r\n{}XX0\r\n\r\n") << 400
        << QStringLiteral("请求错误：分块数据后须紧跟 CRLF");
    QTest::newRow("a chunk size with 0x")
        << post << chunked << QByteArray("0x2\r\n{}\r\n0\r\n\r\n") << 400 << chunkSize;
    QTest::newRow("a chunk size after a space")
        << post << chunked << QByteArray(" 2\r\n{}\r\n0\r\n\r\n") << 400 << chunkSize;
    // Once a wait for a deadline: refused as soon as the line is whole.
    QTest::newRow("a chunk size below zero")
        << post << chunked << QByteArray("-5\r\n") << 400 << chunkSize;
    QTest::newRow("chunks on HTTP/1.0")
        << QByteArray("POST /market/stockDraught HTTP/1.0\r\nHost: 127.0.0.1") << chunked
        << QByteArray("2\r\n{}\r\n0\r\n\r\n") << 400
        << QStringLiteral("请求错误：HTTP/1.0 请求不能分块传输");

    // Header lines as HTTP/1.1 writes them: one reader's length is no other's.
    const QString beforeColon = QStringLiteral("请求错误：请求头名称与冒号之间不能有空白");
    QTest::newRow("a space before a length's colon")
        << post << QByteArray("Content-Length : 2\r\n") << QByteArray("{}") << 400 << beforeColon;
    QTest::newRow("a space before the coding's colon, beside a length")
        << post << QByteArray("Content-Length: 2\r\nTransfer-Encoding : chunked\r\n")
        << QByteArray("{}") << 400 << beforeColon;
    QTest::newRow("a folded header line")
        << post << QByteArray("Content-Length: 2\r\nX-Note: one\r\n two\r\n") << QByteArray("{}")
        << 400 << QStringLiteral("请求错误：请求头不能折行");
    QTest::newRow("a line ended by LF alone")
        << post << QByteArray("Content-Length: 2\n") << QByteArray("{}") << 400
        << QStringLiteral("请求错误：每行须以 CRLF 结束");

    // One site, named once: a proxy in front could route by a Host this server does not read.
    const QByteArray length = "Content-Length: 2\r\n";
    QTest::newRow("no Host") << QByteArray("POST /market/stockDraught HTTP/1.1") << length
                             << QByteArray("{}") << 400
                             << QStringLiteral("请求错误：HTTP/1.1 请求须有 Host 请求头");
    QTest::newRow("two Hosts") << post << QByteArray("Host: elsewhere.example\r\n" + length)
                               << QByteArray("{}") << 400
                               << QStringLiteral("请求错误：Host 请求头不能出现多次");
    QTest::newRow("two Hosts on HTTP/1.0")
        << QByteArray("POST /market/stockDraught HTTP/1.0\r\nHost: 127.0.0.1")
        << QByteArray("host: 127.0.0.1\r\n" + length) << QByteArray("{}") << 400
        << QStringLiteral("请求错误：Host 请求头不能出现多次");
    QTest::newRow("no Host on HTTP/1.0") << QByteArray("POST /market/stockDraught HTTP/1.0")
                                         << length << QByteArray("{}") << 200 << ok;
}

// A body the server could read more than one way, or not at all, is refused with 400 and the
// reason, at the line that makes it so, and never taken for a method it does not serve: a proxy
// in front could read it the other way, with another request hidden in it.
void tst_HttpServer::refusesFramingItCannotReadOneWay()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, reason);
    HttpServer server(Viroz::RestServiceConfig {});
    // An answer that waited for a deadline would not come while the test waits.
    server.setHeadDeadline(600000);
    server.setRequestDeadline(600000);
    QVERIFY(server.start({ 0 }));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.ports().value(0));
    QVERIFY(socket.waitForConnected(60000));
    socket.write(line + "\r\nContent-Type: application/json\r\nConnection: close\r\n" + head
        + "\r\n" + body);
    const QByteArray answer = answerUntilClosed(socket);
    const int headEnd = answer.indexOf("\r\n\r\n");
    QVERIFY2(headEnd > 0, answer.constData());
    const QByteArray answerHead = answer.left(headEnd);
    QVERIFY2(
        answerHead.startsWith("HTTP/1.1 " + QByteArray::number(status)), answerHead.constData());
    QVERIFY2(!answerHead.contains("Allow:"), answerHead.constData());
    const QJsonObject reply = QJsonDocument::fromJson(answer.mid(headEnd + 4)).object();
    QCOMPARE(reply.value(QStringLiteral("msg")).toString(), reason);
    QCOMPARE(server.service().received().size(), status == 200 ? 1 : 0);
}

// A GET's body is read by its length, and dropped: what follows it is the next request, never
// its body taken for one.
void tst_HttpServer::readsAGetBodyByItsLength()
{
    HttpServer server(Viroz::RestServiceConfig {});
    QVERIFY(server.start({ 0 }));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.ports().value(0));
    QVERIFY(socket.waitForConnected(60000));
    socket.write("GET /thirdLogin/qq HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\n"
                 "helloGET /thirdLogin/wechat HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Connection: close\r\n\r\n");
    const QByteArray answer = answerUntilClosed(socket);
    QCOMPARE(answer.count("HTTP/1.1 "), 2);
    QCOMPARE(answer.count("HTTP/1.1 200 "), 2);
    const QList<Viroz::RestExchange> received = server.service().received();
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.at(0).path, QStringLiteral("/thirdLogin/qq"));
    QVERIFY(received.at(0).body.isEmpty());
    QCOMPARE(received.at(1).path, QStringLiteral("/thirdLogin/wechat"));
}

// The refusals not written out one by one are summed up once their period is over, though no
// request comes after them.
void tst_HttpServer::sumsUpRefusalsWhenTheirPeriodEnds()
{
    ServerLog log;
    ConnectionBudget &budget = ConnectionBudget::process();
    const auto restore = qScopeGuard([&budget] { budget.setCap(0); });
    HttpServer server(Viroz::RestServiceConfig {});
    server.setRefusalSummaryInterval(300);
    QVERIFY(server.start({ 0 }));
    const quint16 port = server.ports().value(0);
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 0, 60000);
    budget.setCap(1);
    const int held = connectTo(port);
    QVERIFY(held >= 0);
    const auto closeHeld = qScopeGuard([held] { ::close(held); });
    QTRY_COMPARE_WITH_TIMEOUT(budget.inUse(), 1, 60000);
    constexpr int kRefused = 3;
    for (int i = 0; i < kRefused; ++i) {
        const int refused = connectTo(port);
        QVERIFY(refused >= 0);
        // Closed as soon as it is accepted.
        pollfd ready { refused, POLLIN, 0 };
        QCOMPARE(::poll(&ready, 1, 10000), 1);
        char byte;
        QVERIFY(::recv(refused, &byte, 1, 0) <= 0);
        ::close(refused);
    }
    const QRegularExpression written(
        QStringLiteral("^refused an HTTP connection beyond the cap of 1 "));
    const QRegularExpression summed(
        QStringLiteral("^refused \\d+ more in the last .*\\b(\\d+) connections refused beyond"));
    QTRY_COMPARE_WITH_TIMEOUT(log.refusals(written, summed), kRefused, 60000);
}

QTEST_GUILESS_MAIN(tst_HttpServer)
#include "tst_httpserver.moc"
