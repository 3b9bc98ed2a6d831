#pragma once

// The market centre against the local server: a fixed market clock, the connections pointed at
// the server, a signed-in user with a watch list, and the request records the server answered.

#include "markettesting.h"

#include "cache/account.h"
#include "core/constants.h"
#include "core/marketclock.h"
#include "domain/accountticket.h"
#include "domain/quotesort.h"
#include "model/displayrules.h"
#include "tars/basestream.h"
#include "ui/charts/boxtesting.h"
#include "ui/market/platecontainer.h"
#include "ui/market/platepanel.h"

#include "localserver/store/serverdata.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QTemporaryDir>

namespace MarketTest {

// The request record the server received.
template<typename Request>
Request decodeRequest(const QByteArray &bytes)
{
    Request request;
    Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
    is.readField(0, request, true);
    return request;
}

struct Session
{
    ~Session() { Viroz::MarketClock::setSource({}); }

    // Starts the server and signs a user in (watch list and settings of their own). The market
    // clock is the server's, at whatever moment a test sets it to.
    bool start()
    {
        if (!home.isValid())
            return false;
        Viroz::MarketClock::setSource([this] { return server.server->clock().serverTime(); });
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        Viroz::CacheManager *cache = Viroz::CacheManager::instance();
        account.iAccountId = 7;
        cache->account = &account;
        cache->initUserSetting();
        if (!server.start())
            return false;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        ticket = server.server->data()->openSession(7, now, now + 24 * 3600);
        cache->accountTicket = &ticket;
        cache->getOptionalStockData();
        return true;
    }

    QList<Viroz::RDQuoteSortReq> rankingRequests() const
    {
        QList<Viroz::RDQuoteSortReq> list;
        for (const QByteArray &bytes : server.requests(QStringLiteral("getPCQuoteSort")))
            list.append(decodeRequest<Viroz::RDQuoteSortReq>(bytes));
        return list;
    }

    // Forgets what was asked so far, once the requests in flight are answered.
    void settle()
    {
        server.waitForQuiet();
        server.seen.clear();
        server.records.clear();
    }

    QTemporaryDir home;
    Viroz::Account account;
    Viroz::AccountTicket ticket;
    Viroz::BoxTesting::Server server;
};

} // namespace MarketTest
