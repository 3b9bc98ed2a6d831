// The run command's check of who listens on the local server's ports (scripts/portowners.sh,
// which scripts/run.sh sources before it builds and again before it starts the client).

#include "common/sourcedir.h"

#include <QProcess>
#include <QTcpServer>
#include <QtTest>

#include <memory>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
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
    if (!bash.waitForFinished(30000))
        return {};
    return { bash.exitCode(), QString::fromLocal8Bit(bash.readAllStandardError()) };
}

} // namespace

class tst_RunCommand : public QObject
{
    Q_OBJECT

private slots:
    void usesOnlyServersOfItsOwnUser_data();
    void usesOnlyServersOfItsOwnUser();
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

QTEST_GUILESS_MAIN(tst_RunCommand)
#include "tst_runcommand.moc"
