// The run command's check of who listens on the local server's ports (scripts/portowners.sh,
// which scripts/run.sh sources before it builds and again before it starts the client), and the
// key it hands the client (scripts/clientkey.sh).

#include "common/signinrequest.h"
#include "common/sourcedir.h"
#include "common/testcase.h"
#include "core/deploymentsettings.h"
#include "localserver/store/serverkeys.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

// A program of another user (nobody) listening on a free loopback port, until it goes.
class ForeignListener
{
public:
    explicit ForeignListener(bool ipv6)
    {
        int report[2];
        if (::pipe(report) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(report[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(2);
            const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
            sockaddr_storage address = {};
            socklen_t length = 0;
            if (ipv6) {
                auto *in6 = reinterpret_cast<sockaddr_in6 *>(&address);
                in6->sin6_family = AF_INET6;
                in6->sin6_addr = in6addr_loopback;
                length = sizeof(sockaddr_in6);
            } else {
                auto *in4 = reinterpret_cast<sockaddr_in *>(&address);
                in4->sin_family = AF_INET;
                in4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                length = sizeof(sockaddr_in);
            }
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0
                || ::listen(fd, 1) != 0
                || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
                ::_exit(3);
            const quint16 port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6 *>(&address)->sin6_port
                                            : reinterpret_cast<sockaddr_in *>(&address)->sin_port);
            if (::write(report[1], &port, sizeof port) != sizeof port)
                ::_exit(4);
            for (;;)
                ::pause();
        }
        ::close(report[1]);
        if (m_child > 0 && ::read(report[0], &m_port, sizeof m_port) != sizeof m_port)
            m_port = 0;
        ::close(report[0]);
    }
    ~ForeignListener()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    ForeignListener(const ForeignListener &) = delete;
    ForeignListener &operator=(const ForeignListener &) = delete;

    quint16 port() const { return m_port; }

private:
    pid_t m_child = -1;
    quint16 m_port = 0;
};

struct Verdict
{
    int exitCode = -1;
    QString said;
};

Verdict check(const QList<quint16> &ports)
{
    QStringList arguments { QStringLiteral("-c"),
        QStringLiteral(". \"$0\"; refuse_others_listeners \"$@\""),
        TestPaths::sourcePath(QStringLiteral("scripts/portowners.sh")) };
    for (const quint16 port : ports)
        arguments << QString::number(port);
    QProcess bash;
    bash.start(QStringLiteral("bash"), arguments);
    if (!bash.waitForFinished(60000))
        return {};
    return { bash.exitCode(), QString::fromLocal8Bit(bash.readAllStandardError()) };
}

// A port that was free a moment ago.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// A program that ends with this test, however the test ends.
class ChildProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }
};

// The server program of this build tree, started as the run command starts it (a data folder of
// its own, its HTTP side on httpPort, its source connection's port sourcePort, the market's
// other ports free ones) from a build tree of its own whose client folder is clientDir; stopped
// when it goes.
class ServerProcess
{
public:
    ServerProcess(
        const QString &program, const QString &dataDir, quint16 httpPort, quint16 sourcePort = 0)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program,
            { QStringLiteral("--environment"), QStringLiteral("production"),
                QStringLiteral("--data-dir"), dataDir, QStringLiteral("--http-port"),
                QString::number(httpPort), QStringLiteral("--source-port"),
                QString::number(sourcePort), QStringLiteral("--quote-port"), QStringLiteral("0"),
                QStringLiteral("--subscribe-port"), QStringLiteral("0"),
                QStringLiteral("--message-push-port"), QStringLiteral("0") });
    }
    ~ServerProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(60000))
            m_process.kill();
        m_process.waitForFinished(60000);
    }

    // Waits until the server listens and has dealt with the client beside it; what it said.
    QString awaitStarted()
    {
        QElapsedTimer waited;
        waited.start();
        while (!m_said.contains(QStringLiteral("the client beside this server"))
            && m_process.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
            m_process.waitForReadyRead(100);
            m_said += QString::fromLocal8Bit(m_process.readAll());
        }
        return m_said;
    }

private:
    ChildProcess m_process;
    QString m_said;
};

// Signs the demo user in at the server on port as the client does, its password and client
// secret enciphered with key; the access token, empty when refused.
QString signIn(quint16 port, const QByteArray &key)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(60000))
        return QString();
    socket.write(SignInRequest::password(
        key, QStringLiteral("13800000001"), QStringLiteral("viroz-demo-1")));
    QByteArray answer;
    while (socket.waitForReadyRead(60000) || socket.bytesAvailable() > 0)
        answer += socket.readAll();
    const QJsonObject reply
        = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
    return reply.value(QStringLiteral("data"))
        .toObject()
        .value(QStringLiteral("access_token"))
        .toString();
}

// Whether something listens on port of loopback now.
bool answers(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected
        = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

// A copy of this tree's server program in a build tree of its own, without a client beside it;
// empty when the program is not built here.
QString serverCopy(const QTemporaryDir &tree)
{
    const QString built = QDir(QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral("../../server/localserver/viroz-server"));
    const QString program = tree.filePath(QStringLiteral("server/localserver/viroz-server"));
    if (!QFileInfo(built).isExecutable()
        || !QDir(tree.path()).mkpath(QStringLiteral("server/localserver"))
        || !QFile::copy(built, program))
        return QString();
    return program;
}

// Runs the run command's step that hands the client the key of the server on port.
int handClientKey(quint16 port, const QString &settings)
{
    QProcess bash;
    bash.start(QStringLiteral("bash"),
        { QStringLiteral("-c"), QStringLiteral(". \"$0\"; hand_client_key \"$1\" \"$2\""),
            TestPaths::sourcePath(QStringLiteral("scripts/clientkey.sh")), QString::number(port),
            settings });
    return bash.waitForFinished(60000) ? bash.exitCode() : -1;
}

} // namespace

class tst_RunCommand : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void usesOnlyServersOfItsOwnUser_data();
    void usesOnlyServersOfItsOwnUser();
    void clientTakesTheKeyOfTheServerItSignsInTo();
    void keyPairIsOnDiskBeforeAnyPortAnswers();
};

enum class Listener { Own, OtherIpv4, OtherIpv6, None };
Q_DECLARE_METATYPE(Listener)

void tst_RunCommand::usesOnlyServersOfItsOwnUser_data()
{
    QTest::addColumn<Listener>("listener");
    QTest::newRow("this user's server") << Listener::Own;
    QTest::newRow("another user's program on IPv4 loopback") << Listener::OtherIpv4;
    QTest::newRow("another user's program on IPv6 loopback") << Listener::OtherIpv6;
    QTest::newRow("nobody listening") << Listener::None;
}

// A program of another user that listens first on one of the ports would be sent the password
// of every sign-in: the run command refuses it and says whose it is; its own user's server, or
// free ports, it takes.
void tst_RunCommand::usesOnlyServersOfItsOwnUser()
{
    QFETCH(Listener, listener);
    const bool foreign = listener == Listener::OtherIpv4 || listener == Listener::OtherIpv6;
    if (foreign && ::geteuid() != 0)
        QSKIP("listening as another user needs root");
    QTcpServer own;
    QVERIFY(own.listen(QHostAddress::LocalHost));
    QList<quint16> ports { own.serverPort() };
    std::unique_ptr<ForeignListener> other;
    if (foreign) {
        other = std::make_unique<ForeignListener>(listener == Listener::OtherIpv6);
        QVERIFY(other->port() != 0);
        ports << other->port();
    } else if (listener == Listener::None) {
        // A port that was free a moment ago.
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost));
        ports = { gone.serverPort() };
    }

    const Verdict verdict = check(ports);
    QCOMPARE(verdict.exitCode, foreign ? 1 : 0);
    if (!foreign) {
        QCOMPARE(verdict.said, QString());
        return;
    }
    QVERIFY2(
        verdict.said.contains(QStringLiteral("port %1 is held by another user's program (nobody)")
                                  .arg(other->port())),
        qPrintable(verdict.said));
    QVERIFY2(!verdict.said.contains(QStringLiteral("port %1 ").arg(own.serverPort())),
        qPrintable(verdict.said));
}

// Two servers of one build tree, each with a data folder and a key pair of its own: the client
// beside them holds the key of the server it signs in to, whichever of them started last, and
// signs in to either once the run command has handed it that server's key (which it does for a
// server it starts and for one it finds running). The user's lines in the client's settings
// stay.
void tst_RunCommand::clientTakesTheKeyOfTheServerItSignsInTo()
{
    // A build tree of its own: the server hands its key to the client beside it.
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString program = serverCopy(tree);
    if (program.isEmpty())
        QSKIP("the server program is not built in this tree");
    QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("src/app")));
    QFile client(tree.filePath(QStringLiteral("src/app/viroz")));
    QVERIFY(client.open(QIODevice::WriteOnly));
    client.close();
    QVERIFY(client.setPermissions(client.permissions() | QFile::ExeOwner));

    const quint16 first = freePort();
    const quint16 second = freePort();
    QVERIFY(first != 0 && second != 0 && first != second);
    const QString settings = tree.filePath(QStringLiteral("src/app/viroz.ini"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray address = "127.0.0.1:" + QByteArray::number(first);
    const QByteArray usersLines = "; my own servers\n[production]\naccountApiHost=" + address
        + "\ninfoApiHost=" + address + "\nlogApiHost=" + address
        + "\n\n[crypto]\n; kept by hand, do not lose\n";
    file.write(usersLines);
    file.close();
    Viroz::DeploymentSettings::setSettingsFile(settings);
    const auto restore = qScopeGuard([] { Viroz::DeploymentSettings::setSettingsFile(QString()); });
    const auto clientKey = [&settings] {
        Viroz::DeploymentSettings::setSettingsFile(settings); // read afresh
        return Viroz::DeploymentSettings::value(QStringLiteral("crypto/rsaPublicKey"))
            .toByteArray();
    };
    const auto keptUsersLines = [&settings, &usersLines] {
        QFile kept(settings);
        if (!kept.open(QIODevice::ReadOnly))
            return false;
        const QList<QByteArray> lines = kept.readAll().split('\n');
        for (const QByteArray &line : usersLines.split('\n')) {
            if (!lines.contains(line))
                return false;
        }
        return true;
    };

    QTemporaryDir firstData;
    QTemporaryDir secondData;
    QVERIFY(firstData.isValid() && secondData.isValid());
    // The server the client signs in to (its settings name its port) hands it its key.
    ServerProcess one(program, firstData.path(), first);
    const QString saidFirst = one.awaitStarted();
    QVERIFY2(
        saidFirst.contains(QStringLiteral("takes its public key from")), qPrintable(saidFirst));
    const QByteArray firstKey = clientKey();
    QVERIFY(firstKey.startsWith("-----BEGIN PUBLIC KEY-----"));
    QVERIFY(!signIn(first, firstKey).isEmpty());
    QVERIFY(keptUsersLines());

    // A second server of the same build, elsewhere, leaves the client the first one's key.
    ServerProcess two(program, secondData.path(), second);
    const QString saidSecond = two.awaitStarted();
    QVERIFY2(saidSecond.contains(QStringLiteral("signs in elsewhere")), qPrintable(saidSecond));
    QCOMPARE(clientKey(), firstKey);
    QVERIFY(!signIn(first, clientKey()).isEmpty());
    QVERIFY(signIn(second, clientKey()).isEmpty());

    // The run command hands the client the key of the server it goes to, either one.
    QCOMPARE(handClientKey(second, settings), 0);
    QVERIFY(clientKey() != firstKey);
    QVERIFY(!signIn(second, clientKey()).isEmpty());
    QVERIFY(signIn(first, clientKey()).isEmpty());
    QCOMPARE(handClientKey(first, settings), 0);
    QCOMPARE(clientKey(), firstKey);
    QVERIFY(!signIn(first, clientKey()).isEmpty());
    QVERIFY(keptUsersLines());

    // A port where no server answers gives no key, and the client keeps the one it has.
    QCOMPARE(handClientKey(freePort(), settings), 1);
    QCOMPARE(clientKey(), firstKey);
}

// A server's first start in a data folder makes its key pair before it opens any port: a tool
// that reads the pair as soon as a port answers finds it there.
void tst_RunCommand::keyPairIsOnDiskBeforeAnyPortAnswers()
{
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString program = serverCopy(tree);
    if (program.isEmpty())
        QSKIP("the server program is not built in this tree");
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString key = QDir(data.path()).filePath(Viroz::ServerKeys::fileName());
    const quint16 source = freePort();
    const quint16 http = freePort();
    QVERIFY(source != 0 && http != 0 && source != http);
    ServerProcess server(program, data.path(), http, source);
    QElapsedTimer waited;
    waited.start();
    while (!answers(source) && !answers(http) && waited.elapsed() < 60000)
        ::usleep(200);
    QVERIFY(waited.elapsed() < 60000);
    QVERIFY(QFileInfo(key).size() > 0);
}

QTEST_GUILESS_MAIN(tst_RunCommand)
#include "tst_runcommand.moc"
