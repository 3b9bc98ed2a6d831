#pragma once

// The strategy page tests' shared fixture: the local server in process, a signed-in user with a
// watch list of their own, the market clock fixed at a China-time moment, and the row-menu
// helpers.

#include "ui/charts/boxtesting.h"
#include "ui/charts/trendtestowner.h"

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/event.h"
#include "core/marketclock.h"
#include "core/optionalstockevent.h"
#include "domain/accountticket.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "model/masterstrategymodel.h"
#include "network/sourcemanager.h"
#include "ui/strategy/masterstockspanel.h"
#include "widgets/frozentable.h"

#include "localserver/store/serverdata.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace StrategyTesting {

using namespace Viroz;

// The folder the page tests leave their pictures in, made if missing: on a fresh build it exists
// only once something has made it, and no test function may count on another having run first.
inline QString screens()
{
    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    return folder;
}

// A calendar's header row as it reads, and the Chinese short day names it should read from the
// locale's first day of the week on, whatever the system language.
inline QStringList shownDayNames(const QTableView *days)
{
    QStringList names;
    for (int column = 0; column < 7; ++column)
        names.append(days->model()->index(0, column).data().toString());
    return names;
}

inline QStringList chineseDayNames()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QStringList names;
    for (int column = 0; column < 7; ++column)
        names.append(chinese.dayName(
            (int(chinese.firstDayOfWeek()) - 1 + column) % 7 + 1, QLocale::ShortFormat));
    return names;
}

inline const QString kDetail = QStringLiteral("getStrategyPCDetail");
inline const QString kList = QStringLiteral("getStrategySelectList");
inline const QString kQuotes = QStringLiteral("getPCQuotePortfiliSort");
inline const QString kHistory = QStringLiteral("getHisQuote");
inline const QString kPlates = QStringLiteral("getPlateChanceDataEx");
inline const QString kMembers = QStringLiteral("getPCQuotePlateStockListSort");
constexpr int kWait = BoxTesting::Server::TIMEOUT;
// The chart boxes' first requests for a plate keep a loaded server busy for seconds.
constexpr int kSlowWait = 60000;

// The local server's strategies publish the day's pools at its opening match: its clock's
// morning has them.
inline const QDate kPoolDay(2020, 8, 13);

inline QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

inline SecQuote quote(const QString &code, float preClose, float now)
{
    SecQuote q;
    q.sDtSecCode = code;
    q.fPreClose = preClose;
    q.fNow = now;
    return q;
}

// The rows a spy on dataChanged saw, each once, in order; -1 for a signal over more than one
// row, which repaints the whole table.
inline QList<int> changedRows(const QSignalSpy &spy)
{
    QList<int> rows;
    for (const QList<QVariant> &signal : spy) {
        const QModelIndex first = signal.at(0).toModelIndex();
        const int row = first.row() == signal.at(1).toModelIndex().row() ? first.row() : -1;
        if (!rows.contains(row))
            rows.append(row);
    }
    return rows;
}

inline void edit(OptionalStockEvent::OptionalStockEnum kind, const QString &code,
    const QString &groupId = QString(), const QString &groupName = QString())
{
    auto *event = new OptionalStockEvent(kind);
    event->secCode = code;
    event->secName = code;
    event->groupId = groupId;
    event->groupName = groupName;
    CacheManager::instance()->operateSelfStock(event);
}

struct MenuSeen
{
    QStringList entries; // "|" for a separator
    QStringList groups;
};

// Runs a table's row menu and closes it once it is open.
inline MenuSeen openMenu(SimpleStockTable *table, const QModelIndex &index)
{
    MenuSeen seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction *action : menu->actions()) {
            seen.entries.append(action->isSeparator() ? QStringLiteral("|") : action->text());
            if (action->menu()) {
                for (QAction *group : action->menu()->actions())
                    seen.groups.append(group->text());
            }
        }
        menu->close();
    });
    poll.start(20);
    emit table->muneRequest(index);
    return seen;
}

inline QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

class Fixture
{
public:
    ~Fixture() { MarketClock::setSource({}); }

    // The server's clock is clockNow's date and time of day, read in China time; the pushes of
    // an earlier test no longer stand.
    void holdClock()
    {
        MarketClock::setSource(
            [this] { return ChinaTime::toSecsSinceEpoch(clockNow.date(), clockNow.time()); });
    }

    bool start()
    {
        holdClock();
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        CacheManager *cache = CacheManager::instance();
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

    // Returns once the server has answered every request sent before: it answers in order.
    void barrier()
    {
        constexpr ulong kBarrierId = 4242424242UL;
        const QString function = QStringLiteral("getTradingTime");
        const int before = server.count(function);
        SourceManager::instance()->sendTradingTime(0, kBarrierId);
        server.waitForCount(function, before + 1, kSlowWait);
        SourceManager::instance()->releaseWindow(kBarrierId);
        server.waitForQuiet();
    }

    // Forgets what was asked so far, once it is answered.
    void settle()
    {
        barrier();
        server.seen.clear();
        server.records.clear();
    }

    // Before each test: nothing in flight, nothing counted, the pool day's morning, dark skin.
    void reset()
    {
        settle();
        clockNow = QDateTime(kPoolDay, QTime(11, 30));
        holdClock();
        CacheManager::instance()->setDeepStyle();
        panel = nullptr;
    }

    // Shown at size, on the 个股机会 tab when stockOp; the caller waits for the data it needs.
    std::unique_ptr<MasterStocksPanel> open(int type, QSize size, bool stockOp)
    {
        auto page = std::make_unique<MasterStocksPanel>(type);
        panel = page.get();
        page->resize(size);
        page->show();
        Event shown(Event::PageDidShow);
        QCoreApplication::sendEvent(page.get(), &shown);
        if (stockOp)
            page->stockOpButton()->click();
        return page;
    }

    bool poolShown() const
    {
        return panel && panel->poolTable() && panel->poolTable()->isVisible()
            && panel->poolModel()->rowCount() > 0;
    }

    // Quote requests for a whole pool; the chart boxes ask for one stock at a time.
    int poolQuoteRequests() const
    {
        int n = 0;
        for (const QByteArray &bytes : server.requests(kQuotes))
            n += decodeRequest<RDQuoteportfiliReq>(bytes).vSecCode.size() > 1 ? 1 : 0;
        return n;
    }

    QTemporaryDir home;
    Account account;
    AccountTicket ticket;
    BoxTesting::Server server;
    QDateTime clockNow;
    MasterStocksPanel *panel = nullptr;
};

} // namespace StrategyTesting
