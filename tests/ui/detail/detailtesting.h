#pragma once

// The stock detail page's tests: the local server in process (its TCP side at a fixed market
// clock, its HTTP side with the news and the web pages), the cache manager pointed at both, a
// stand-in browser that records what the page asks of it, and rows of the synthetic market.

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "domain/secquote.h"
#include "domain/tick.h"
#include "fixtures/syntheticmarket.h"
#include "model/rdquotesortdescmodel.h"
#include "network/oauthmodel.h"
#include "network/oauththread.h"
#include "network/resttesting.h"
#include "ui/charts/boxtesting.h"
#include "widgets/webcontent.h"

#include <QDate>
#include <QList>
#include <QSignalSpy>
#include <QTime>
#include <QtTest>

#include <memory>

namespace Viroz {
namespace DetailTesting {

// A browser that loads nothing: it keeps the addresses it was asked for and lets the test speak
// for the page.
class StubWebContent : public WebContent
{
public:
    explicit StubWebContent(QWidget *parent)
        : WebContent(parent)
    {
        views().append(this);
    }
    ~StubWebContent() override { views().removeAll(this); }

    void loadRequest(const QString &url) override { loads.append(url); }
    void runPageScript(const QString &script) override { scripts.append(script); }

    void openWindow(const QString &url) { emit signalCallbackFinish(url); }
    void askRefresh(const QString &id) { emit signalRefreshToken(id); }
    void selectStock(const QString &code) { emit signalStockCode(code); }

    QStringList loads;
    QStringList scripts;

    // Every stand-in alive, oldest first.
    static QList<StubWebContent *> &views()
    {
        static QList<StubWebContent *> all;
        return all;
    }
    static void install()
    {
        WebContent::setFactory([](QWidget *parent) { return new StubWebContent(parent); });
    }
};

// Both sides of the local server and a signed-in demo account.
class Fixture
{
public:
    bool start()
    {
        if (!rest.start())
            return false;
        CacheManager *cache = CacheManager::instance();
        cache->webBaseUrl = QStringLiteral("http://") + rest.host + QLatin1Char('/');
        if (!cache->account)
            cache->account = new Account;
        cache->account->sPhoneNum = QStringLiteral("13800000001");
        cache->account->sUserNumber = QStringLiteral("10001");
        return tcp.start();
    }

    // A real session's tokens, from the password grant of the demo account.
    static bool signIn()
    {
        OAuthThread thread;
        thread.grant_type = QStringLiteral("password");
        thread.username = QStringLiteral("13800000001");
        thread.password = QStringLiteral("viroz-demo-1");
        thread.scope = QStringLiteral("all");
        const std::unique_ptr<OAuthRsp> reply
            = RestTesting::runThread(&thread, &OAuthThread::oauthResults);
        if (!reply || !reply->getStatus() || !reply->model)
            return false;
        CacheManager *cache = CacheManager::instance();
        cache->accessToken = reply->model->access_token;
        cache->refreshToken = reply->model->refresh_token;
        cache->account->sAccessToken = reply->model->access_token;
        return true;
    }

    RestTesting::Fixture rest;
    BoxTesting::Server tcp;
};

using BoxTesting::settleHubs;

inline const Fixtures::Security &stock(int index)
{
    return *Fixtures::market().stocks().at(index);
}

// A quote row of a security as a list page hands it over.
inline RDQuoteSortDescModel rowOf(const Fixtures::Security &security)
{
    const Fixtures::DayBar bar = Fixtures::market().dayAt(security, BoxTesting::Server::clock());
    RDQuoteSortDescModel row;
    row.dtSecCode = security.code;
    row.name = security.name;
    row.preClose = float(bar.preClose);
    row.now = float(bar.close);
    row.high = float(bar.high);
    row.low = float(bar.low);
    row.open = float(bar.open);
    // A stock's row names its industry plate, as the lists' rows do.
    for (const Fixtures::Security *plate : Fixtures::market().plates()) {
        if (plate->plateSet == 101 && plate->name == security.industry)
            row.plateInfo.plateText1 = plate->code;
    }
    row.caculate();
    return row;
}

inline RDQuoteSortDescModel rowOf(const QString &code)
{
    return rowOf(*Fixtures::market().security(code));
}

inline QList<RDQuoteSortDescModel> rowsOf(const QStringList &codes)
{
    QList<RDQuoteSortDescModel> rows;
    for (const QString &code : codes)
        rows.append(rowOf(code));
    return rows;
}

// Seconds since 1970 of a China-time moment of a fixed day.
inline qint64 chinaSeconds(const QTime &time)
{
    return ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), time);
}

} // namespace DetailTesting
} // namespace Viroz
