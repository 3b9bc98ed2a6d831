#pragma once

// The local server on free ports with a fixed market clock, the quote, source and subscribe
// connections pointed at it, and a log of the requests it answered, for the chart-box tests.

#include "cache/cachemanager.h"
#include "core/marketclock.h"
#include "domain/pushmessage.h"
#include "domain/secquote.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/wire/localserver.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "tars/basestream.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QPair>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace Viroz {
namespace BoxTesting {

class Server : public QObject
{
public:
    // 11:30 of the fixtures' trading day.
    static Fixtures::MarketClock clock()
    {
        Fixtures::MarketClock clock;
        clock.minutesElapsed = 120;
        return clock;
    }

    // The connections' threads stop before the server does and, at the test's end, before the
    // application goes: a thread still delivering then crashes the test at exit.
    ~Server() override
    {
        SubscribeManager::instance()->release();
        SourceManager::instance()->release();
        QuoteManager::instance()->release();
    }

    bool start()
    {
        // The server's thread would log each connection, and may still do so while QTest takes
        // its logger down at exit, which crashes the test.
        QLoggingCategory::setFilterRules(QStringLiteral("viroz.localserver.debug=false"));
        server = std::make_unique<LocalServer>();
        if (!server->start())
            return false;
        server->setFixedClock(clock());
        connect(server.get(), &LocalServer::requestHandled, this,
            [this](LocalServer::Connection, const QString &servant, const QString &function,
                const QByteArray &request) {
                seen.append({ servant, function });
                records.append({ function, request });
                sinceLastRequest.start();
            });
        sinceLastRequest.start();
        const quint16 quote = server->port(LocalServer::Connection::Quote);
        const quint16 source = server->port(LocalServer::Connection::Source);
        const quint16 subscribe = server->port(LocalServer::Connection::Subscribe);
        QuoteManager::instance()->setEndpointProvider(
            [quote] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), quote); });
        QuoteManager::instance()->setReconnectInterval(100);
        QuoteManager::instance()->start();
        SourceManager::instance()->setEndpointProvider(
            [source] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), source); });
        SourceManager::instance()->setReconnectInterval(100);
        SourceManager::instance()->start();
        SubscribeManager::instance()->setEndpointProvider(
            [subscribe] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), subscribe); });
        SubscribeManager::instance()->start();
        CacheManager::instance()->setDeepStyle();
        return QTest::qWaitFor(
            [] {
                return QuoteManager::instance()->isConnected()
                    && SourceManager::instance()->isConnected();
            },
            60000);
    }

    int count(const QString &function) const
    {
        int n = 0;
        for (const auto &entry : seen)
            n += entry.second == function ? 1 : 0;
        return n;
    }

    // True once the server has handled at least n requests of the function.
    bool waitForCount(const QString &function, int n, int timeout = TIMEOUT) const
    {
        return QTest::qWaitFor([&] { return count(function) >= n; }, timeout);
    }

    // True once the codes the server holds subscribed are the client's (with the indices every
    // subscription carries): every subscription and cancellation made so far has arrived.
    bool waitForSubscriptions(int timeout = TIMEOUT) const
    {
        return QTest::qWaitFor(
            [&] {
                const SubscribeManager *subscriptions = SubscribeManager::instance();
                QStringList wanted = subscriptions->subscribedCodes() + subscriptions->indexCodes();
                wanted.removeDuplicates();
                wanted.sort();
                return server->subscribedCodes() == wanted;
            },
            timeout);
    }

    // Moves the market to clock. Where that moves the market's moment, pushes of the moment before
    // may still be on their way (a subscribed code steps through its minute's trades, one a
    // round), and one landing after the client's clock is set would stand as the market's moment,
    // as a replay's pushes do. A connection's rounds go out one after the other: once a push of
    // the new moment has come, none of the old one is left. True then, or when none is to come.
    bool moveClock(const Fixtures::MarketClock &clock, int timeout = TIMEOUT)
    {
        const qint64 before = server->clock().unixTime();
        const qint64 after = clock.unixTime();
        bool arrived = false;
        QObject context;
        connect(SubscribeManager::instance(), &SubscribeManager::quotesArrived, &context,
            [&arrived, after](const QVector<SecQuote> &quotes, bool pushed) {
                for (const SecQuote &quote : quotes) {
                    arrived = arrived
                        || (pushed && qAbs(quote.iTime - after) <= MarketClock::kElsewhereSeconds);
                }
            });
        server->setFixedClock(clock);
        if (qAbs(after - before) <= MarketClock::kElsewhereSeconds
            || server->subscribedCodes().isEmpty())
            return true;
        return QTest::qWaitFor([&arrived] { return arrived; }, timeout);
    }

    // A test that asserts a request is NOT sent, or that no more than a number are, has no event
    // to wait for: it can only give the connections a while and then look. Waits until no
    // request has reached the server for quietMs (so that a chain of request, reply and follow-up
    // request is seen to its end), counted from the call at the earliest, or until the timeout.
    void waitForQuiet(int quietMs = 400, int timeout = TIMEOUT)
    {
        QElapsedTimer called;
        called.start();
        // A server that never goes quiet fails the counts that follow; nothing to report here.
        (void)QTest::qWaitFor(
            [&] { return called.elapsed() >= quietMs && sinceLastRequest.elapsed() >= quietMs; },
            timeout);
    }

    // Generous: under load (two cores, sanitizers) requests and replies arrive late.
    static constexpr int TIMEOUT = 60000;

    // The request records of one function, oldest first.
    QList<QByteArray> requests(const QString &function) const
    {
        QList<QByteArray> list;
        for (const auto &entry : records) {
            if (entry.first == function)
                list.append(entry.second);
        }
        return list;
    }

    // The codes of the subscriptions (cancelled false) or cancellations the server received,
    // each as often as it was named, oldest first.
    QStringList subscriptionCodes(bool cancelled) const
    {
        QStringList codes;
        for (const QByteArray &bytes : requests(QStringLiteral("doSubscrible"))) {
            SubInfoReq request;
            Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
            is.readField(0, request, true);
            if ((request.eOperation != 0) == cancelled)
                codes += request.vDtSecCode;
        }
        return codes;
    }

    std::unique_ptr<LocalServer> server;
    QList<QPair<QString, QString>> seen;
    QList<QPair<QString, QByteArray>> records;
    QElapsedTimer sinceLastRequest;
};

inline QString stockCode(int index)
{
    return Fixtures::market().stocks().at(index)->code;
}

inline QImage grab(QWidget *widget)
{
    return widget->grab().toImage();
}

inline QString savePng(QWidget *widget, const QString &name)
{
    const QString path = QCoreApplication::applicationDirPath() + '/' + name;
    widget->grab().save(path);
    return path;
}

// True when some pixel inside rect has the colour (within a small tolerance for antialiasing).
inline bool hasColour(
    const QImage &image, const QRect &rect, const QColor &colour, int tolerance = 40)
{
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green())
                    + qAbs(c.blue() - colour.blue())
                < tolerance)
                return true;
        }
    }
    return false;
}

// The request hubs live as long as the process and drop the connections of destroyed pages only
// after their next signal: one reply on each, so that a test ends with none left over. Each
// connection answers in order, so every reply to a request sent before has landed by then.
inline void settleHubs()
{
    QSignalSpy quotes(QuoteManager::instance(), &QuoteManager::onQuoteReceiveData);
    QSignalSpy sources(SourceManager::instance(), &SourceManager::onSourceReceiveData);
    QuoteReq request;
    request.vSecCode = { Fixtures::market().stocks().first()->code };
    QuoteManager::instance()->sendQuote(request, 1);
    SourceManager::instance()->sendTradingTime(0, 1);
    const auto answered = [](const QSignalSpy &spy, const QString &function) {
        for (const QList<QVariant> &reply : spy) {
            if (reply.at(0).toULongLong() == 1 && reply.at(1).toString() == function)
                return true;
        }
        return false;
    };
    (void)QTest::qWaitFor(
        [&] {
            return answered(quotes, QStringLiteral("getQuote"))
                && answered(sources, QStringLiteral("getTradingTime"));
        },
        60000);
    delete QuoteManager::instance()->getQuoteResult(1, QStringLiteral("getQuote"));
    delete SourceManager::instance()->getTradingTime(1, QStringLiteral("getTradingTime"));
}

} // namespace BoxTesting
} // namespace Viroz
