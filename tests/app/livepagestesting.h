#pragma once

// The signed-in session the live page tests share, a window of their own for each test, and the
// requests counted from a mark.

#include "app/apptesting.h"
#include "app/mainwindow.h"
#include "app/sessionwindow.h"
#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "domain/bullbeartrend.h"
#include "domain/kline.h"
#include "domain/secquote.h"
#include "domain/stockpolicy.h"
#include "domain/trend.h"
#include "fixtures/quotefixtures.h"
#include "fixtures/sidepanelfixtures.h"
#include "localserver/wire/localserver.h"
#include "model/marketanalysisothermodel.h"
#include "model/rdquotedata.h"
#include "model/rdquoteplatesortmodel.h"
#include "ui/charts/chartview.h"
#include "ui/charts/indexanalystview.h"
#include "ui/charts/indexbar.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendtesting.h"
#include "ui/charts/trendview.h"
#include "ui/detail/quotepanel.h"
#include "ui/home/homepanel.h"
#include "ui/home/hometesting.h"
#include "ui/home/mystockspanel.h"
#include "ui/home/mystocksview.h"
#include "ui/home/portletcontainer.h"
#include "ui/market/platecontainer.h"
#include "ui/market/platepanel.h"
#include "ui/market/stocklistview.h"
#include "ui/sidepanel/stockbaseview.h"
#include "ui/sidepanel/tickview.h"
#include "ui/strategy/marketanalysispanel.h"
#include "ui/strategy/masterstockspanel.h"
#include "widgets/frozentable.h"
#include "widgets/listformat.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestockheaderview.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace LivePagesTesting {

using namespace Viroz;

constexpr int TIMEOUT = HomeTesting::TIMEOUT;

// 10:30 of the fixtures' trading day: pushes of the next minutes still fall in the morning.
inline Fixtures::MarketClock morning()
{
    Fixtures::MarketClock clock;
    clock.minutesElapsed = 60;
    return clock;
}

inline const Fixtures::Security &security(const QString &code)
{
    return *Fixtures::market().security(code);
}

inline ProSecInfoList watchList()
{
    ProSecInfoList list;
    for (int i = 0; i < 3; ++i) {
        const Fixtures::Security &stock = *Fixtures::market().stocks().at(i);
        list.vProSecInfo.append(HomeTesting::entry(stock.code, stock.name, 1600000000 - i));
    }
    return list;
}

inline QStringList codesOfRows(const MyStocksView *view)
{
    QStringList codes;
    for (const RDQuoteSortDescModel &row : view->quoteModel()->rows)
        codes.append(row.dtSecCode);
    return codes;
}

// The codes a request names.
inline QStringList codesOf(const QString &function, const QByteArray &bytes)
{
    using HomeTesting::decodeRequest;
    if (function == QLatin1String("getTrend"))
        return { decodeRequest<TrendReq>(bytes).sDtSecCode };
    if (function == QLatin1String("getKLine"))
        return { decodeRequest<KLineReq>(bytes).sDtSecCode };
    if (function == QLatin1String("getQuote"))
        return decodeRequest<QuoteReq>(bytes).vSecCode;
    if (function == QLatin1String("getPCQuotePortfiliSort"))
        return decodeRequest<RDQuoteportfiliReq>(bytes).vSecCode;
    if (function == QLatin1String("getPCQuotePlateStockListSort"))
        return { decodeRequest<RDQuotePlateStockListReq>(bytes).sPlateCode };
    if (function == QLatin1String("getBullBearSimpleSignal"))
        return { decodeRequest<BullBearSimpleSignalReq>(bytes).sDtSecCode };
    if (function == QLatin1String("getBullBearTrendSecSignal"))
        return { decodeRequest<BullBearTrendSigReq>(bytes).sDtSecCode };
    return {};
}

class Fixture
{
protected:
    bool startSession() { return m_session.start(watchList()); }
    void stopSession() { m_session.stop(); }
    // A new window on a session whose connections are up, at the fixtures' morning.
    bool openWindow()
    {
        m_session.fixture.tcp.setFixedClock(morning());
        if (!QTest::qWaitFor(
                [] {
                    return SourceManager::instance()->isConnected()
                        && QuoteManager::instance()->isConnected()
                        && SubscribeManager::instance()->isConnected();
                },
                TIMEOUT))
            return false;
        m_window = quietWindow();
        return QTest::qWaitForWindowExposed(m_window.get());
    }
    void closeWindow()
    {
        m_window.reset();
        m_session.waitForQuiet();
    }

    // The requests of function since mark that name exactly codes (in any order), or, with
    // codes empty, all of them.
    int asked(const QString &function, const QStringList &codes = {}) const
    {
        QStringList wanted = codes;
        wanted.sort();
        int n = 0;
        for (int i = m_mark; i < m_session.records.size(); ++i) {
            const auto &record = m_session.records.at(i);
            if (record.first != function)
                continue;
            QStringList named = codesOf(function, record.second);
            named.sort();
            n += codes.isEmpty() || named == wanted ? 1 : 0;
        }
        return n;
    }

    // How many requests the server has answered so far: a mark for asked().
    int mark() const { return int(m_session.records.size()); }

    // Marks once every request the client sent so far has reached the server: one still on its
    // way (a busy machine holds one well past a quiet spell) is not counted against the step.
    // The subscribe connection answers apart from the two that carry requests, on a thread of
    // its own: its frames are in once the server holds the codes the client holds.
    bool markWhenSettled()
    {
        if (!m_session.settleRequests() || !subscriptionsSettled())
            return false;
        m_mark = mark();
        return true;
    }

    // Returns once the server holds the codes the client holds, its report of the last
    // subscription taken.
    bool subscriptionsSettled()
    {
        // Each subscription names the indices, and no cancellation does.
        const auto held = [] {
            QStringList codes = SubscribeManager::instance()->subscribedCodes();
            codes += SubscribeManager::indexCodes();
            codes.removeDuplicates();
            codes.sort();
            return codes;
        };
        if (!QTest::qWaitFor(
                [&] { return m_session.fixture.tcp.subscribedCodes() == held(); }, TIMEOUT))
            return false;
        // The server reports a subscription before it applies it: the report is on its way here.
        QCoreApplication::processEvents();
        return true;
    }

    // Opens the watch-list page and waits for its list and both chart boxes.
    MyStocksPanel *openWatchListPage()
    {
        m_window->myStockPageclicked();
        MyStocksPanel *page = m_window->_getMyStockPage();
        if (!QTest::qWaitFor(
                [page] {
                    const MyStocksView *list = page->myStocksView();
                    return list->quoteModel()->rows.size() == 3 && list->getSelectedRow() >= 0
                        && page->trendBox()->code() == list->getSelectedStock().dtSecCode
                        && page->klineBox()->code() == list->getSelectedStock().dtSecCode
                        && !TrendViewTesting(page->trendBox()->getTrendView()).trendList().isEmpty()
                        && !CacheManager::instance()->watchListDownloadPending;
                },
                TIMEOUT))
            return nullptr;
        m_session.waitForQuiet(800);
        return page;
    }

    // Restarts the server and waits until the window has seen both request connections again.
    // With whileDown, the server stays stopped until the window has seen both drop and
    // whileDown has run.
    bool reconnect(const std::function<void()> &whileDown = {})
    {
        // Counted on the GUI thread after the window, which connected to the managers first, has
        // taken each drop and each connection.
        int lost = 0;
        int back = 0;
        QObject context;
        QObject::connect(SourceManager::instance(), &SourceManager::sourceDisconnected, &context,
            [&lost] { ++lost; });
        QObject::QObject::connect(QuoteManager::instance(), &QuoteManager::quoteDisconnected,
            &context, [&lost] { ++lost; });
        QObject::QObject::connect(SourceManager::instance(), &SourceManager::sourceConnected,
            &context, [&back] { ++back; });
        QObject::connect(
            QuoteManager::instance(), &QuoteManager::quoteConnected, &context, [&back] { ++back; });
        if (whileDown) {
            m_session.fixture.tcp.stop();
            if (!QTest::qWaitFor([&lost] { return lost >= 2; }, TIMEOUT))
                return false;
            whileDown();
        }
        if (!m_session.fixture.tcp.restart())
            return false;
        if (!QTest::qWaitFor(
                [&] {
                    return lost >= 2 && back >= 2 && SourceManager::instance()->isConnected()
                        && QuoteManager::instance()->isConnected()
                        && SubscribeManager::instance()->isConnected();
                },
                TIMEOUT))
            return false;
        // The reconnect check's next beat, which finds both connections up.
        m_window->checkTimeout();
        return true;
    }

    HomeTesting::Session m_session;
    std::unique_ptr<MainWindow> m_window;
    int m_mark = 0;
};

} // namespace LivePagesTesting
