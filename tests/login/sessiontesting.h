#pragma once

// A whole local server for session tests: its four TCP services and its HTTP side on free
// loopback ports, a home folder of its own, and the cache manager's endpoints pointing at both.

#include "cache/cachemanager.h"
#include "common/sourcedir.h"
#include "common/testkeys.h"
#include "domain/accountticket.h"
#include "localserver/httpserver/httpserver.h"
#include "localserver/store/serverdata.h"
#include "localserver/wire/localserver.h"
#include "network/msgcentermanager.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace SessionTesting {

inline bool allConnected()
{
    using namespace Viroz;
    return SourceManager::instance()->isConnected() && QuoteManager::instance()->isConnected()
        && SubscribeManager::instance()->isConnected()
        && MsgCenterManager::instance()->isConnected();
}

inline bool noneConnected()
{
    using namespace Viroz;
    return !SourceManager::instance()->isConnected() && !QuoteManager::instance()->isConnected()
        && !SubscribeManager::instance()->isConnected()
        && !MsgCenterManager::instance()->isConnected();
}

// A session that a test ends and starts again should not wait out the program's 5 s cycle.
inline void reconnectQuickly()
{
    using namespace Viroz;
    SourceManager::instance()->setReconnectInterval(200);
    QuoteManager::instance()->setReconnectInterval(200);
    SubscribeManager::instance()->setReconnectInterval(200);
    MsgCenterManager::instance()->setReconnectInterval(200);
}

inline QByteArray serverPrivateKey()
{
    return TestKeys::server().privatePem();
}

class Fixture
{
public:
    // 13:29 of the machine's latest trading day, China time: whatever the hour the tests run at,
    // the pages find a session's minutes and figures, the pages that go by the machine's date
    // agree with the market's, and nothing is pushed unless a test moves the clock.
    static Viroz::Fixtures::MarketClock sessionClock()
    {
        QDate day = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
        while (day.dayOfWeek() > 5)
            day = day.addDays(-1);
        return Viroz::LocalServer::clockAt(
            QDateTime(day, QTime(13, 29), Qt::OffsetFromUTC, 8 * 3600));
    }

    bool start()
    {
        if (!home.isValid())
            return false;
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
        QDir(home.path()).mkpath(QStringLiteral("Documents"));
        tcp.setFixedClock(sessionClock());
        return tcp.start() && startHttp(0);
    }

    // Starts both sides again on their ports and on the same data, as the shipped server started
    // again on its data folder: what either kept in memory alone is gone.
    bool restart()
    {
        const quint16 port = http ? http->ports().value(0) : 0;
        stop();
        return tcp.restart() && startHttp(port);
    }

    // The servers' threads log: a test stops them in cleanupTestCase, while the test's logger
    // still takes messages, not in a destructor after it has gone.
    void stop()
    {
        tcp.stop();
        tcp.setTokenOwner({});
        if (http)
            http->service().setSessionsEnded({});
        http.reset();
    }

    // The production section of a settings file that names these servers, for code that reads
    // its endpoints from the deployment settings itself.
    QString writeSettings() const
    {
        const QString path = home.path() + QStringLiteral("/viroz.ini");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return QString();
        const Viroz::LocalServer::Ports ports = tcp.ports();
        QTextStream out(&file);
        out << "[production]\n"
            << "webHost=" << httpHost() << "\n"
            << "marketHost=127.0.0.1\n"
            << "sourcePort=" << ports.source << "\n"
            << "quotePort=" << ports.quote << "\n"
            << "pushHost=127.0.0.1\n"
            << "subscribePort=" << ports.subscribe << "\n"
            << "msgPushPort=" << ports.messagePush << "\n"
            << "accountApiHost=" << httpHost() << "\n"
            << "infoApiHost=" << httpHost() << "\n"
            << "logApiHost=" << httpHost() << "\n"
            << "apiScheme=http://\n"
            << "briefApiScheme=http://\n";
        out.flush();
        file.close();
        // And the server's public key, as the shipped server writes it beside its client.
        QString error;
        return TestKeys::server().writeClientSettings(path, &error) ? path : QString();
    }

    // The ticket of a new session of account, as a sign-in would bring it; the caller owns it.
    Viroz::AccountTicket *newTicket(qint32 account) const
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        return new Viroz::AccountTicket(tcp.data()->openSession(account, now, now + 24 * 3600));
    }

    // The HTTP side on port (0: a free one), wired to the TCP side as in the shipped server.
    bool startHttp(quint16 port)
    {
        // One account and session store, as in the shipped server: a sign-in's ticket holds
        // on the TCP side.
        http = std::make_unique<Viroz::HttpServer>(
            Viroz::RestServiceConfig::fromSettings(serverPrivateKey()), tcp.data());
        http->service().setClockSource([] { return sessionClock(); });
        if (!http->start({ port }))
            return false;
        // Message-push subscriptions hold with the tokens the REST side issued, and end with
        // them at a password reset.
        Viroz::RestService *service = &http->service();
        tcp.setTokenOwner(
            [service](const QString &token) { return service->accountOfToken(token); });
        Viroz::LocalServer *server = &tcp;
        service->setSessionsEnded(
            [server](qint32 account) { server->endMessageSubscriptions(account); });
        pointCache();
        return true;
    }

    QString httpHost() const { return QStringLiteral("127.0.0.1:%1").arg(http->ports().value(0)); }

    void pointCache() const
    {
        Viroz::CacheManager *cache = Viroz::CacheManager::instance();
        cache->envFlag = 0;
        cache->setEnvVariable();
        cache->apiScheme = QStringLiteral("http://");
        cache->briefApiScheme = QStringLiteral("http://");
        cache->accountApiHost = httpHost();
        cache->infoApiHost = httpHost();
        cache->logApiHost = httpHost();
        const Viroz::LocalServer::Ports ports = tcp.ports();
        cache->sourceHost = cache->quoteHost = QStringLiteral("127.0.0.1");
        cache->subscribeHost = cache->msgPushHost = QStringLiteral("127.0.0.1");
        cache->sourcePort = ports.source;
        cache->quotePort = ports.quote;
        cache->subscribePort = ports.subscribe;
        cache->msgPushPort = ports.messagePush;
        cache->rsaPublicKey = TestKeys::server().publicPem().toStdString();
    }

    QTemporaryDir home;
    // Declared before tcp, so destroyed after it: a test that never calls stop() leaves tcp's
    // thread running until its destructor, and that thread asks the REST service for the owners
    // of message-push tokens.
    std::unique_ptr<Viroz::HttpServer> http;
    Viroz::LocalServer tcp;
};

} // namespace SessionTesting
