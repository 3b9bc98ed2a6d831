#pragma once

// Shared set-up of the REST tests: the local server's HTTP side on a free loopback port, the
// cache manager's endpoints pointing at it, and a helper that runs one request thread.

#include "cache/cachemanager.h"
#include "common/sourcedir.h"
#include "core/event.h"
#include "core/eventmanager.h"
#include "localserver/httpserver.h"

#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace RestTesting {

inline QByteArray serverPrivateKey()
{
    QFile file(TestPaths::sourcePath(QStringLiteral("server/keys/rsa-private.pem")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points every REST host of the cache manager at host ("127.0.0.1:port"), over http.
inline void pointCacheAt(const QString &host)
{
    Viroz::CacheManager *cache = Viroz::CacheManager::instance();
    cache->envFlag = 0;
    cache->setEnvVariable();
    cache->apiScheme = QStringLiteral("http://");
    cache->briefApiScheme = QStringLiteral("http://");
    cache->accountApiHost = host;
    cache->infoApiHost = host;
    cache->logApiHost = host;
}

// Runs thread and returns the reply of signal (null when none came within the limit). The
// thread is waited for, so its run() has ended when this returns.
template<typename Thread, typename Reply>
std::unique_ptr<Reply> runThread(
    Thread *thread, void (Thread::*signal)(Reply *), int timeoutMs = 20000)
{
    std::unique_ptr<Reply> result;
    bool arrived = false;
    QObject context;
    QObject::connect(thread, signal, &context, [&](Reply *reply) {
        result.reset(reply);
        arrived = true;
    });
    thread->QThread::start(QThread::InheritPriority); // a thread may have a field "start"
    // The signal may never come (a thread emits its second signal only on success).
    const bool ended = QTest::qWaitFor([&] { return arrived || thread->isFinished(); }, timeoutMs);
    Q_UNUSED(ended)
    thread->wait();
    QCoreApplication::processEvents();
    return result;
}

// Counts the forced-logout events that reach it through the event bus.
class ForcedLogoutCounter : public QObject
{
public:
    ForcedLogoutCounter()
    {
        Viroz::EventManager::instance()->regist(this, Viroz::Event::TokenNotRecognized);
    }
    ~ForcedLogoutCounter() override
    {
        Viroz::EventManager::instance()->unregist(this, Viroz::Event::TokenNotRecognized);
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Type(Viroz::Event::TokenNotRecognized)) {
            ++count;
            return true;
        }
        return QObject::event(event);
    }
    int count = 0;
};

// A home folder of its own (the cache manager opens its database there) and the HTTP side of
// the local server on a free port.
class Fixture
{
public:
    bool start()
    {
        if (!home.isValid())
            return false;
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
        server = std::make_unique<Viroz::HttpServer>(
            Viroz::RestServiceConfig::fromSettings(serverPrivateKey()));
        if (!server->start({ 0 }))
            return false;
        host = QStringLiteral("127.0.0.1:%1").arg(server->ports().value(0));
        pointCacheAt(host);
        return true;
    }

    QTemporaryDir home;
    std::unique_ptr<Viroz::HttpServer> server;
    QString host;
};

} // namespace RestTesting
