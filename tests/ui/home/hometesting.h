#pragma once

// A signed-in session on the whole local server (TCP and HTTP) at a fixed market clock, with a
// log of the requests it answered and of the replies the client announced, for the home page
// and watch-list tests.

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/optionalstockevent.h"
#include "domain/accountticket.h"
#include "domain/quotesort.h"
#include "domain/trend.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/rest/restservice.h"
#include "login/sessionstart.h"
#include "login/sessiontesting.h"
#include "network/msgcentermanager.h"
#include "network/quotemanager.h"
#include "network/sourcemanager.h"
#include "network/subscribemanager.h"
#include "network/utils.h"
#include "tars/basestream.h"
#include "tars/mapprotolite.h"
#include "ui/home/mystocksview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

#include <QElapsedTimer>
#include <QPair>
#include <QtTest>

namespace HomeTesting {

// 11:30 of the fixtures' trading day.
inline Viroz::Fixtures::MarketClock clock()
{
    Viroz::Fixtures::MarketClock clock;
    clock.minutesElapsed = 120;
    return clock;
}

// Generous: under load (two cores, sanitizers) requests and replies arrive late.
constexpr int TIMEOUT = 60000;

// Puts skin 1 (dark) or 2 (classic) in force.
inline void useSkin(int skin)
{
    Viroz::CacheManager *cache = Viroz::CacheManager::instance();
    if (skin == 2)
        cache->setClassicStyle();
    else
        cache->setDeepStyle();
}

// The code of the fixtures' i-th stock.
inline QString stock(int i)
{
    return Viroz::Fixtures::market().stocks().at(i)->code;
}

inline int rowsOf(const QAbstractItemView *view)
{
    return view && view->model() ? view->model()->rowCount() : 0;
}

// The request record carried by LocalServer::requestHandled.
template<typename Request>
Request decodeRequest(const QByteArray &bytes)
{
    Request request;
    Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
    is.readField(0, request, true);
    return request;
}

constexpr qint32 kAccountId = 30030;

// Sends a watch list's quote requests as the main window does.
inline void sendPortfolioRequests(Viroz::MyStocksView *view)
{
    QObject::connect(view, &Viroz::MyStocksView::getQuoteportfili, view,
        [](QList<QString> codes, int32_t field, int32_t direction, ulong winId) {
            Viroz::RDQuoteportfiliReq request;
            request.vSecCode = codes;
            request.eSortField = field;
            request.eSortDir = direction;
            Viroz::SourceManager::instance()->sendQuotePortfili(request, QString(), winId);
        });
}

// Runs handler on the next modal dialog or pop-up menu, from inside the event loop that shows it
// (the handler closes it).
inline void onNextModal(std::function<void(QWidget *)> handler)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, handler] {
        QWidget *shown = QApplication::activePopupWidget();
        if (!shown)
            shown = QApplication::activeModalWidget();
        if (!shown)
            return;
        timer->stop();
        timer->deleteLater();
        handler(shown);
    });
    timer->start();
}

// Another device of the same user, signed in with a session of its own, speaking to the source
// service directly. Each call goes on a connection of its own, closed once answered, as a device
// that wakes for a moment would: a connection kept open between calls says nothing for minutes,
// and the server closes a silent client's connection, at times just as a call goes out on it.
class OtherDevice
{
public:
    // Also again, after the server went away: true once the service takes connections.
    bool connect(quint16 port, const Viroz::AccountTicket &ticket)
    {
        m_ticket = ticket;
        m_port = port;
        QTcpSocket socket;
        return open(socket);
    }

    Viroz::ProSecInfoList query()
    {
        Viroz::QueryPortfolioReq request;
        request.iAccountId = kAccountId;
        request.stAccountTicket = m_ticket;
        Viroz::QueryPortfolioRsp reply;
        call(request, reply);
        return reply.stProSecInfoList;
    }

    int save(const Viroz::ProSecInfoList &list)
    {
        Viroz::SavePortfolioReq request;
        request.iAccountId = kAccountId;
        request.stAccountTicket = m_ticket;
        request.stProSecInfoList = list;
        Viroz::SavePortfolioRsp reply;
        reply.iVersion = -1;
        call(request, reply);
        return reply.iVersion;
    }

private:
    bool open(QTcpSocket &socket) const
    {
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        return socket.waitForConnected(TIMEOUT);
    }

    // Leaves reply as it is when no answer came.
    template<class Req, class Rsp>
    void call(const Req &request, Rsp &reply)
    {
        tars::MapProtoLite packet;
        packet.setServantName(request.servantName());
        packet.setFuncName(request.funcName());
        packet.setRequestId(++m_requestId);
        packet.write(QStringLiteral("req"), request);
        QTcpSocket socket;
        if (!open(socket))
            return;
        socket.write(packet.encode());
        socket.flush();
        // The server may push the account's list changes on it before the answer.
        QByteArray buffer;
        QDeadlineTimer deadline(TIMEOUT);
        while (!deadline.hasExpired()) {
            buffer += socket.readAll();
            while (buffer.size() >= int(tars::kFrameHeaderLength)) {
                const int length = int(tars::checkedFrameLength(buffer.constData()));
                if (buffer.size() < length)
                    break;
                tars::MapProtoLite answer;
                answer.decode(buffer.left(length), int(tars::kFrameHeaderLength));
                buffer.remove(0, length);
                if (answer.getRequestId() == m_requestId) {
                    answer.read(QStringLiteral("rsp"), reply);
                    return;
                }
            }
            if (socket.state() != QAbstractSocket::ConnectedState)
                return;
            socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

    Viroz::AccountTicket m_ticket;
    quint16 m_port = 0;
    int m_requestId = 0;
};

// A watch-list entry updated at the given time (seconds).
inline Viroz::ProSecInfo entry(const QString &code, const QString &name, int updateTime)
{
    Viroz::ProSecInfo e;
    e.sDtSecCode = code;
    e.sName = name;
    e.iCreateTime = updateTime;
    e.iUpdateTime = updateTime;
    return e;
}

inline Viroz::GroupInfo group(const QString &id, const QString &name, const QStringList &codes)
{
    Viroz::GroupInfo g;
    g.sGroupId = id;
    g.sGroupName = name.toStdString();
    g.iCreateTime = g.iUpdateTime = 1600000000;
    for (const QString &code : codes) {
        Viroz::GroupSecInfo member;
        member.sDtSecCode = code;
        member.iUpdateTime = 1600000000;
        g.vGroupSecInfo.append(member);
    }
    return g;
}

class Session : public QObject
{
public:
    // Starts the servers, stores list as the user's watch list on the server, then signs in.
    bool start(const Viroz::ProSecInfoList &list = Viroz::ProSecInfoList())
    {
        if (!fixture.start())
            return false;
        const std::unique_ptr<Viroz::AccountTicket> deviceTicket(fixture.newTicket(kAccountId));
        if (!device.connect(fixture.tcp.port(Viroz::LocalServer::Connection::Source), *deviceTicket)
            || device.save(list) < 1)
            return false;
        fixture.tcp.setFixedClock(clock());
        Viroz::RestService::setNewsClock(clock().unixTime());
        connect(&fixture.tcp, &Viroz::LocalServer::requestHandled, this,
            [this](Viroz::LocalServer::Connection, const QString &, const QString &function,
                const QByteArray &request) {
                records.append({ function, request });
                sinceLastRequest.start();
            });
        connect(Viroz::SourceManager::instance(), &Viroz::SourceManager::onSourceReceiveData, this,
            [this](ulong winId, const QString &function) {
                replies.append({ function, winId });
            });
        sinceLastRequest.start();
        Viroz::SourceManager::instance()->setReconnectInterval(200);
        Viroz::QuoteManager::instance()->setReconnectInterval(200);
        Viroz::SubscribeManager::instance()->setReconnectInterval(200);
        Viroz::MsgCenterManager::instance()->setReconnectInterval(200);
        beginSession();
        const bool up = QTest::qWaitFor(
            [] {
                return Viroz::SourceManager::instance()->isConnected()
                    && Viroz::QuoteManager::instance()->isConnected()
                    && Viroz::SubscribeManager::instance()->isConnected()
                    && !Viroz::CacheManager::instance()->watchListDownloadPending;
            },
            TIMEOUT);
        return up && settle();
    }

    // Signs the account in, as the sign-in dialog does once the server has accepted it, and
    // returns at once: the connections come up after.
    void beginSession()
    {
        Viroz::SignInResult result;
        result.login.accountName = QStringLiteral("13800000030");
        result.account = new Viroz::Account;
        result.account->iAccountId = kAccountId;
        result.account->sUserNumber = QString::number(kAccountId);
        result.account->sPhoneNum = result.login.accountName;
        result.ticket = fixture.newTicket(kAccountId);
        result.accessToken = QStringLiteral("token");
        // The session is made up here rather than signed in: the server takes its token for the
        // account's, so that the account's watch-list changes are pushed to it.
        fixture.tcp.setTokenOwner([token = result.accessToken](const QString &presented) {
            return presented == token ? kAccountId : 0;
        });
        Viroz::SessionStart::begin(result);
        Viroz::MsgCenterManager::instance()->setUserNumberProvider(
            [] { return QString::number(kAccountId); });
    }

    // Returns once every request the client sent so far is answered and its answer handled:
    // a reply still on its way after the wait above (the watch list's, which the pages made
    // next would take as an edit of the list and ask for their rows again) would otherwise
    // reach a test counting requests. The source connection answers in order, so a request of
    // our own sent now comes back after all of them.
    bool settle()
    {
        const ulong window = ulong(makeRandomViewId());
        bool answered = false;
        QObject context;
        connect(Viroz::SourceManager::instance(), &Viroz::SourceManager::onSourceReceiveData,
            &context,
            [&](ulong winId, const QString &) { answered = answered || winId == window; });
        Viroz::QueryPortfolioReq request;
        request.iAccountId = kAccountId;
        request.stAccountTicket = *Viroz::CacheManager::instance()->accountTicket;
        Viroz::SourceManager::instance()->sendQueryportfolio(request, QString(), window);
        const bool settled = QTest::qWaitFor([&] { return answered; }, TIMEOUT);
        Viroz::SourceManager::instance()->releaseWindow(window);
        return settled;
    }

    // Returns once every request the client sent so far, on both connections that carry them,
    // has reached the server and its answer is back: a request still on its way counts before
    // a mark taken now, however long a busy machine held it. Each connection answers in order
    // (on the quote connection all but a small snapshot, answered at once), so a request of our
    // own on each that waits its turn comes back after all of them.
    bool settleRequests()
    {
        if (!settle())
            return false;
        const ulong window = ulong(makeRandomViewId());
        bool answered = false;
        QObject context;
        connect(Viroz::QuoteManager::instance(), &Viroz::QuoteManager::onQuoteReceiveData, &context,
            [&](ulong winId, const QString &) { answered = answered || winId == window; });
        Viroz::TrendReq request;
        request.sDtSecCode = Viroz::Fixtures::market().stocks().last()->code;
        Viroz::QuoteManager::instance()->sendTrends(request, window);
        const bool settled = QTest::qWaitFor([&] { return answered; }, TIMEOUT);
        Viroz::QuoteManager::instance()->releaseWindow(window);
        return settled;
    }

    void stop()
    {
        Viroz::SessionStart::end();
        fixture.stop();
    }

    int count(const QString &function) const
    {
        int n = 0;
        for (const auto &entry : records)
            n += entry.first == function ? 1 : 0;
        return n;
    }

    bool waitForCount(const QString &function, int n, int timeout = TIMEOUT) const
    {
        return QTest::qWaitFor([&] { return count(function) >= n; }, timeout);
    }

    // Waits until no request has reached the server for quietMs, counted from the call at the
    // earliest: for checks that something is NOT sent.
    void waitForQuiet(int quietMs = 300, int timeout = TIMEOUT)
    {
        QElapsedTimer called;
        called.start();
        (void)QTest::qWaitFor(
            [&] { return called.elapsed() >= quietMs && sinceLastRequest.elapsed() >= quietMs; },
            timeout);
    }

    template<typename Request>
    QList<Request> requests(const QString &function) const
    {
        QList<Request> list;
        for (const auto &entry : records) {
            if (entry.first == function)
                list.append(decodeRequest<Request>(entry.second));
        }
        return list;
    }

    // The window ids the client announced replies of function for, oldest first.
    QList<ulong> replyWindows(const QString &function) const
    {
        QList<ulong> ids;
        for (const auto &entry : replies) {
            if (entry.first == function)
                ids.append(entry.second);
        }
        return ids;
    }

    void clearLog()
    {
        records.clear();
        replies.clear();
    }

    SessionTesting::Fixture fixture;
    OtherDevice device;
    QList<QPair<QString, QByteArray>> records;
    QList<QPair<QString, ulong>> replies;
    QElapsedTimer sinceLastRequest;
};

} // namespace HomeTesting
