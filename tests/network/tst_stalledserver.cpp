// A server that stops answering while its connections stay open: each connection notices by its
// heartbeat or, when it has heard nothing for a while, by a heartbeat of its own, drops within
// 20 s and comes back once the server answers again.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "domain/quotesort.h"
#include "localserver/wire/localserver.h"
#include "network/msgcentermanager.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Viroz;

namespace {

// Stands between the client and one port of the server. While it holds, whatever the server
// sends waits in the proxy, so the client sees a connection that is open and silent; the
// client's bytes still reach the server.
class HoldingProxy : public QObject
{
public:
    explicit HoldingProxy(quint16 target)
        : m_target(target)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &HoldingProxy::accept);
    }

    quint16 port() const { return m_server.serverPort(); }
    AnsycSocket::EndpointProvider endpoint() const
    {
        const quint16 own = port();
        return [own] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), own); };
    }

    void hold() { m_holding = true; }
    void release()
    {
        m_holding = false;
        for (const QPointer<Session> &session : qAsConst(m_sessions)) {
            if (session)
                session->flush();
        }
    }
    // Client connections that are open, such as one the client made again while held.
    int openSessions() const
    {
        int open = 0;
        for (const QPointer<Session> &session : m_sessions)
            open += session && session->isOpen();
        return open;
    }

private:
    // One client connection and its own connection to the server.
    class Session : public QObject
    {
    public:
        Session(QTcpSocket *client, quint16 target, const bool &holding, QObject *parent)
            : QObject(parent)
            , m_client(client)
            , m_upstream(new QTcpSocket(this))
            , m_holding(holding)
        {
            m_client->setParent(this);
            // Written while connecting, the client's bytes go out once connected.
            connect(m_client, &QTcpSocket::readyRead, this,
                [this] { m_upstream->write(m_client->readAll()); });
            connect(m_upstream, &QTcpSocket::readyRead, this, [this] {
                m_held += m_upstream->readAll();
                if (!m_holding)
                    flush();
            });
            connect(m_client, &QTcpSocket::disconnected, this, &Session::close);
            connect(m_upstream, &QTcpSocket::disconnected, this, &Session::close);
            m_upstream->connectToHost(QHostAddress::LocalHost, target);
        }

        void flush()
        {
            if (isOpen() && !m_held.isEmpty())
                m_client->write(std::exchange(m_held, {}));
        }
        bool isOpen() const
        {
            return m_client && m_client->state() == QAbstractSocket::ConnectedState;
        }

    private:
        void close()
        {
            m_client->abort();
            m_upstream->abort();
            deleteLater();
        }

        QPointer<QTcpSocket> m_client;
        QTcpSocket *m_upstream;
        const bool &m_holding;
        QByteArray m_held;
    };

    void accept()
    {
        m_sessions.removeAll(nullptr);
        while (QTcpSocket *client = m_server.nextPendingConnection())
            m_sessions.append(new Session(client, m_target, m_holding, this));
    }

    QTcpServer m_server;
    quint16 m_target;
    bool m_holding = false;
    // The sessions by name: a class without a meta-object of its own is no type to look up
    // among the children, where every object, the sockets included, would pass for one.
    QList<QPointer<Session>> m_sessions;
};

// When a manager's connection went down and came up, on the test's thread.
struct Transitions
{
    int downs = 0;
    int ups = 0;
    qint64 lastDown = -1;
};

} // namespace

class tst_StalledServer : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void silentConnectionsDropAndReturn();

private:
    QTemporaryDir m_home;
    LocalServer m_server;
    std::unique_ptr<HoldingProxy> m_source;
    std::unique_ptr<HoldingProxy> m_quote;
    std::unique_ptr<HoldingProxy> m_subscribe;
    std::unique_ptr<HoldingProxy> m_push;
};

void tst_StalledServer::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    using C = LocalServer::Connection;
    m_source = std::make_unique<HoldingProxy>(m_server.port(C::Source));
    m_quote = std::make_unique<HoldingProxy>(m_server.port(C::Quote));
    m_subscribe = std::make_unique<HoldingProxy>(m_server.port(C::Subscribe));
    m_push = std::make_unique<HoldingProxy>(m_server.port(C::MessagePush));

    // The program's own heartbeats, probes and reconnect cycle: how soon a stall is noticed is
    // what is tested.
    SourceManager::instance()->setEndpointProvider(m_source->endpoint());
    QuoteManager::instance()->setEndpointProvider(m_quote->endpoint());
    SubscribeManager::instance()->setEndpointProvider(m_subscribe->endpoint());
    MsgCenterManager::instance()->setEndpointProvider(m_push->endpoint());
    MsgCenterManager::instance()->setUserNumberProvider([] { return QStringLiteral("4242"); });
}

void tst_StalledServer::cleanupTestCase()
{
    MsgCenterManager::instance()->release();
    SubscribeManager::instance()->release();
    QuoteManager::instance()->release();
    SourceManager::instance()->release();
}

void tst_StalledServer::silentConnectionsDropAndReturn()
{
    SourceManager *source = SourceManager::instance();
    QuoteManager *quote = QuoteManager::instance();
    SubscribeManager *subscribe = SubscribeManager::instance();
    MsgCenterManager *push = MsgCenterManager::instance();
    QElapsedTimer clock;
    Transitions sourceSeen;
    Transitions quoteSeen;
    QObject context;
    connect(source, &SourceManager::sourceDisconnected, &context, [&] {
        ++sourceSeen.downs;
        sourceSeen.lastDown = clock.elapsed();
    });
    connect(source, &SourceManager::sourceConnected, &context, [&] { ++sourceSeen.ups; });
    connect(quote, &QuoteManager::quoteDisconnected, &context, [&] {
        ++quoteSeen.downs;
        quoteSeen.lastDown = clock.elapsed();
    });
    connect(quote, &QuoteManager::quoteConnected, &context, [&] { ++quoteSeen.ups; });

    source->start();
    quote->start();
    subscribe->start();
    push->start();
    QTRY_VERIFY_WITH_TIMEOUT(source->isConnected() && quote->isConnected()
            && subscribe->isConnected() && push->isConnected(),
        60000);
    QTRY_VERIFY_WITH_TIMEOUT(sourceSeen.ups == 1 && quoteSeen.ups == 1, 60000);

    // The server goes silent with every connection open: no heartbeat reply, no byte at all.
    m_source->hold();
    m_quote->hold();
    m_subscribe->hold();
    m_push->hold();
    clock.start();
    // Each connection in turn: one found down after another was found down already went down no
    // later than it is found.
    QTRY_VERIFY_WITH_TIMEOUT(!subscribe->isConnected(), 60000);
    const qint64 subscribeDown = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(!push->isConnected(), 60000);
    const qint64 pushDown = clock.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(!source->isConnected() && !quote->isConnected(), 60000);
    // Nothing answers a new connection either: none of them counts as up again.
    QVERIFY(!subscribe->isConnected() && !push->isConnected());
    // The managers announce a drop from their connection threads: the signals may still be on
    // their way when the sockets already read as closed.
    QTRY_VERIFY_WITH_TIMEOUT(sourceSeen.downs >= 1 && quoteSeen.downs >= 1, 60000);
    QCOMPARE(sourceSeen.downs, 1);
    QCOMPARE(quoteSeen.downs, 1);
    // Within 20 s on every connection, whichever way it beats (not checked from below: a coarse
    // timer may fire a little early).
    qInfo("down after (ms): source %lld, quote %lld, subscribe %lld, message push %lld",
        sourceSeen.lastDown, quoteSeen.lastDown, subscribeDown, pushDown);
    for (const qint64 down : { sourceSeen.lastDown, quoteSeen.lastDown, subscribeDown, pushDown })
        QVERIFY2(down <= 20000, qPrintable(QStringLiteral("down after %1 ms").arg(down)));

    // Each connection comes again while the server is still silent, so that the server's held
    // bytes are let through to open connections as well as to closed ones.
    for (const HoldingProxy *proxy :
        { m_source.get(), m_quote.get(), m_subscribe.get(), m_push.get() })
        QTRY_VERIFY_WITH_TIMEOUT(proxy->openSessions() > 0, 60000);

    // The server answers again: every connection comes back on its reconnect cycle and works.
    m_source->release();
    m_quote->release();
    m_subscribe->release();
    m_push->release();
    QTRY_VERIFY_WITH_TIMEOUT(source->isConnected() && quote->isConnected()
            && subscribe->isConnected() && push->isConnected(),
        60000);
    QTRY_VERIFY_WITH_TIMEOUT(sourceSeen.ups == 2 && quoteSeen.ups == 2, 60000);
    constexpr ulong kWindow = 4711;
    QSignalSpy replies(source, &SourceManager::onSourceReceiveData);
    source->send(RDQuoteSortReq(), kWindow);
    QTRY_VERIFY_WITH_TIMEOUT(!replies.isEmpty(), 60000);
    QCOMPARE(replies.first().first().toULongLong(), quint64(kWindow));
    const std::unique_ptr<RDQuoteSortRsp> rsp(
        source->getQuoteSort(kWindow, QStringLiteral("getPCQuoteSort")));
    QVERIFY(rsp);
    QCOMPARE(sourceSeen.downs, 1);
    QCOMPARE(quoteSeen.downs, 1);
}

QTEST_GUILESS_MAIN(tst_StalledServer)

#include "tst_stalledserver.moc"
