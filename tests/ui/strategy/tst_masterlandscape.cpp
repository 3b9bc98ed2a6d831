#include "ui/charts/boxtesting.h"
#include "ui/charts/trendtestowner.h"

#include "cache/account.h"
#include "core/event.h"
#include "core/optionalstockevent.h"
#include "domain/platechance.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "model/masterstrategymodel.h"
#include "model/rdquoteplatesortmodel.h"
#include "model/tsszzmodel.h"
#include "tars/recordcodec.h"
#include "ui/charts/chartview.h"
#include "ui/charts/indexanalystview.h"
#include "ui/strategy/masterstockspanel.h"
#include "widgets/frozentable.h"
#include "widgets/mystockedit.h"
#include "widgets/popinfodialog.h"
#include "widgets/simplestockheaderview.h"

#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace Viroz;

namespace {

const QString kPlates = QStringLiteral("getPlateChanceDataEx");
const QString kMembers = QStringLiteral("getPCQuotePlateStockListSort");
const QString kQuotes = QStringLiteral("getPCQuotePortfiliSort");
const QDate kPoolDay(2020, 8, 12);
constexpr int kWait = BoxTesting::Server::TIMEOUT;

void edit(OptionalStockEvent::OptionalStockEnum kind, const QString &code,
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
    QStringList entries;
    QStringList groups;
};

// Runs a table's row menu and closes it once it is open.
MenuSeen openMenu(SimpleStockTable *table, const QModelIndex &index)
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

QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class tst_MasterLandscape : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void platesThenMembersQuotesAndPushes();
    void layoutAndTabs();
    void headerClicks();
    void reloadKeepsTheSelection();
    void quoteReplyServesTheTableThatAskedForIt();
    void foreignAndMissingRepliesChangeNothing();
    void rowMenu();
    void rowMenuKeepsTheLimit();
    void savesScreens();

private:
    std::unique_ptr<MasterStocksPanel> openPanel(int type = 1);
    bool membersShown() const
    {
        return panel && panel->plateStockModel() && !panel->plateStockModel()->rows.isEmpty();
    }
    QStringList memberCodes() const
    {
        QStringList codes;
        for (const auto &row : panel->plateStockModel()->rows)
            codes.append(row.dtSecCode);
        return codes;
    }
    QString plateCodeAt(int row) const
    {
        return qobject_cast<TSSZZModel *>(panel->plateModel())->rows.at(row).sDtSecCode;
    }

    QTemporaryDir home;
    Account account;
    BoxTesting::Server server;
    QDateTime clockNow;
    MasterStocksPanel *panel = nullptr;
};

void tst_MasterLandscape::initTestCase()
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    CacheManager *cache = CacheManager::instance();
    account.iAccountId = 7;
    cache->account = &account;
    cache->initUserSetting();
    cache->getOptionalStockData();
    QVERIFY(server.start());
}

void tst_MasterLandscape::init()
{
    server.waitForQuiet();
    server.seen.clear();
    server.records.clear();
    clockNow = QDateTime(kPoolDay, QTime(11, 30));
    CacheManager::instance()->setDeepStyle();
    panel = nullptr;
}

std::unique_ptr<MasterStocksPanel> tst_MasterLandscape::openPanel(int type)
{
    auto page = std::make_unique<MasterStocksPanel>(type, nullptr, [this] { return clockNow; });
    panel = page.get();
    // The tab page is 1000 × 600.
    page->resize(1004, 629);
    page->show();
    Event shown(Event::PageDidShow);
    QCoreApplication::sendEvent(page.get(), &shown);
    return page;
}

void tst_MasterLandscape::platesThenMembersQuotesAndPushes()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kWait);
    QCOMPARE(server.count(kPlates), 1);
    QCOMPARE(decodeRequest<PlateChanceReq>(server.requests(kPlates).first()).iExtra0, 20);
    SimpleStockModel *plates = page->plateModel();
    QVERIFY(plates->rowCount() > 0);
    QCOMPARE(plates->columnCount(), 19);
    QCOMPARE(page->plateTable()->currentIndex().row(), 0);

    // The first plate's members, asked by change %, descending, then sorted here the same way.
    const auto asked = decodeRequest<RDQuotePlateStockListReq>(server.requests(kMembers).first());
    QCOMPARE(asked.sPlateCode, plateCodeAt(0));
    QCOMPARE(asked.eSortField, 14);
    QCOMPARE(asked.eSortDir, 0);
    RDQuotePlateSortModel *members = page->plateStockModel();
    QCOMPARE(members->columnCount(), 25);
    QCOMPARE(members->sortColumn(), 2);
    QCOMPARE(members->sortOrder(), int(Qt::DescendingOrder));
    const auto change = [&](int row) {
        const auto &r = members->rows.at(row);
        return r.preClose > 0 ? r.now / r.preClose : 0;
    };
    for (int row = 1; row < members->rows.size(); ++row)
        QVERIFY(change(row - 1) >= change(row));

    // Both tables' rows are pushed while the tab is in view.
    QStringList plateCodes;
    for (int row = 0; row < plates->rowCount(); ++row)
        plateCodes.append(plateCodeAt(row));
    QCOMPARE(page->platePushCodes(), plateCodes);
    QTRY_COMPARE(page->plateStockPushCodes(), memberCodes());
    for (const QString &code : memberCodes())
        QVERIFY(SubscribeManager::instance()->subscribedCodes().contains(code));

    // A tick asks the members' quotes in row order with the table's sort, and the plates again.
    server.waitForQuiet();
    server.records.clear();
    server.seen.clear();
    page->onTimeout();
    QVERIFY(server.waitForCount(kQuotes, 1));
    QVERIFY(server.waitForCount(kPlates, 1));
    const auto quotes = decodeRequest<RDQuoteportfiliReq>(server.requests(kQuotes).first());
    QCOMPARE(quotes.vSecCode, memberCodes());
    QCOMPARE(quotes.eSortField, 14);
    QCOMPARE(quotes.eSortDir, 0);
    server.waitForQuiet();
    QVERIFY(membersShown());

    // A pushed quote reaches its row in each table and nothing else.
    QSignalSpy memberChanged(members, &QAbstractItemModel::dataChanged);
    QSignalSpy plateChanged(plates, &QAbstractItemModel::dataChanged);
    SecQuote pushed;
    pushed.sDtSecCode = members->rows.at(1).dtSecCode;
    pushed.sSecName = members->rows.at(1).name;
    pushed.fPreClose = 10;
    pushed.fNow = 10.5f;
    page->quotePushed(pushed);
    QCOMPARE(memberChanged.count(), 1);
    QCOMPARE(memberChanged.first().first().toModelIndex().row(), 1);
    QCOMPARE(members->rows.at(1).now, 10.5f);
    pushed.sDtSecCode = plateCodeAt(0);
    page->quotePushed(pushed);
    QCOMPARE(plateChanged.count(), 1);
    pushed.sDtSecCode = QStringLiteral("0199999999");
    page->quotePushed(pushed);
    QCOMPARE(memberChanged.count(), 1);
    QCOMPARE(plateChanged.count(), 1);
}

void tst_MasterLandscape::layoutAndTabs()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kWait);
    QCOMPARE(page->landscapePage()->size(), QSize(1000, 600));
    QCOMPARE(page->indexAnalystView()->geometry(), QRect(0, 0, 666, 400));
    QCOMPARE(page->landscapeChart()->geometry(), QRect(666, 0, 333, 400));
    QCOMPARE(page->plateTable()->geometry(), QRect(0, 429, 550, 172));
    QCOMPARE(page->plateStockTable()->geometry(), QRect(550, 429, 449, 172));
    QCOMPARE(page->landscapeButton()->geometry(), QRect(1, 1, 80, 24));
    QCOMPARE(page->stockOpButton()->geometry(), QRect(81, 1, 80, 24));
    const QString accent = CacheManager::instance()->accentColor;
    QVERIFY(page->landscapeButton()->styleSheet().contains(QStringLiteral("color:") + accent));
    QVERIFY(page->landscapeTimer()->isActive());

    // 个股机会: its own timer and pushes; the plates' stop.
    page->stockOpButton()->click();
    QVERIFY(!page->landscapeCurrent());
    QVERIFY(!page->landscapeTimer()->isActive());
    QVERIFY(page->strategyTimer()->isActive());
    QVERIFY(page->platePushCodes().isEmpty());
    QVERIFY(page->plateStockPushCodes().isEmpty());
    QVERIFY(page->stockOpButton()->styleSheet().contains(QStringLiteral("color:") + accent));
    QVERIFY(!page->landscapeButton()->styleSheet().contains(QStringLiteral("color:") + accent));
    page->landscapeButton()->click();
    QVERIFY(page->landscapeCurrent());
    QVERIFY(page->landscapeTimer()->isActive());
    QVERIFY(!page->strategyTimer()->isActive());
    QVERIFY(!page->plateStockPushCodes().isEmpty());

    // Hidden, the page holds no codes and runs no timer.
    Event hide(Event::PageWillHide);
    QCoreApplication::sendEvent(page.get(), &hide);
    QVERIFY(!page->landscapeTimer()->isActive());
    QVERIFY(page->platePushCodes().isEmpty());
    QVERIFY(page->plateStockPushCodes().isEmpty());

    // Any other type has no tab bar: the stack fills the page.
    auto other = openPanel(2);
    QVERIFY(!other->stockOpButton());
    auto *stack = other->findChild<QStackedWidget *>();
    QCOMPARE(stack->geometry(), QRect(2, 3, 1000, 624));
}

void tst_MasterLandscape::headerClicks()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kWait);
    server.waitForQuiet();
    server.records.clear();
    server.seen.clear();
    SimpleStockModel *plates = page->plateModel();
    emit page->plateTable()->horizontalHeader()->sectionClicked(2);
    QCOMPARE(plates->sortColumn(), 2);
    QCOMPARE(plates->sortOrder(), int(Qt::DescendingOrder));
    emit page->plateTable()->horizontalHeader()->sectionClicked(2);
    QCOMPARE(plates->sortOrder(), int(Qt::AscendingOrder));
    emit page->plateTable()->horizontalHeader()->sectionClicked(5);
    QCOMPARE(plates->sortOrder(), int(Qt::DescendingOrder));
    QCOMPARE(page->plateTable()->currentIndex().row(), 0);
    // Each click asks the members of the new first plate, once.
    QVERIFY(server.waitForCount(kMembers, 3));
    server.waitForQuiet();
    QCOMPARE(server.count(kMembers), 3);
    QCOMPARE(decodeRequest<RDQuotePlateStockListReq>(server.requests(kMembers).last()).sPlateCode,
        plateCodeAt(0));

    // The members sort here; later requests carry that column's server field.
    RDQuotePlateSortModel *members = page->plateStockModel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kWait);
    emit page->plateStockTable()->horizontalHeader()->sectionClicked(3);
    QCOMPARE(members->sortColumn(), 3);
    QCOMPARE(members->sortOrder(), int(Qt::DescendingOrder));
    for (int row = 1; row < members->rows.size(); ++row)
        QVERIFY(members->rows.at(row - 1).now >= members->rows.at(row).now);
    QCOMPARE(page->plateStockTable()->currentIndex().row(), 0);
    server.waitForQuiet();
    QCOMPARE(server.count(kMembers), 3);
    page->plateTable()->selectRow(1);
    QVERIFY(server.waitForCount(kMembers, 4));
    const auto asked = decodeRequest<RDQuotePlateStockListReq>(server.requests(kMembers).last());
    QCOMPARE(asked.eSortField, 5);
    QCOMPARE(asked.eSortDir, 0);
}

void tst_MasterLandscape::reloadKeepsTheSelection()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kWait);
    page->plateTable()->selectRow(2);
    const QString plate = plateCodeAt(2);
    QVERIFY(server.waitForCount(kMembers, 2));
    QTRY_VERIFY_WITH_TIMEOUT(membersShown() && !page->plateStockPushCodes().isEmpty(), kWait);
    server.waitForQuiet();
    page->plateStockTable()->selectRow(1);
    const QString member = memberCodes().at(1);
    server.records.clear();
    server.seen.clear();
    page->onTimeout();
    QVERIFY(server.waitForCount(kPlates, 1));
    QVERIFY(server.waitForCount(kQuotes, 1));
    server.waitForQuiet();
    QCOMPARE(plateCodeAt(page->plateTable()->currentIndex().row()), plate);
    QCOMPARE(memberCodes().at(page->plateStockTable()->currentIndex().row()), member);
    QCOMPARE(server.count(kMembers), 0);
}

void tst_MasterLandscape::quoteReplyServesTheTableThatAskedForIt()
{
    // A later day: the pool shows that day's quotes and a tab switch asks nothing again.
    clockNow = QDateTime(kPoolDay.addDays(1), QTime(10, 0));
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kWait);
    page->stockOpButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        page->poolTable()->isVisible() && page->poolModel()->rowCount() > 0, kWait);
    server.waitForQuiet();
    const auto poolCodes = [&] {
        QStringList codes;
        for (const auto &row : page->poolModel()->m_stockList)
            codes.append(row.dtSecCode);
        return codes;
    };
    const QStringList pool = poolCodes();
    page->landscapeButton()->click();
    const QStringList before = memberCodes();
    server.records.clear();
    server.seen.clear();
    // The members' quotes are asked, and their answer arrives on the other tab.
    page->onTimeout();
    page->stockOpButton()->click();
    QVERIFY(server.waitForCount(kQuotes, 1));
    server.waitForQuiet();
    QTest::qWait(50);
    QCOMPARE(poolCodes(), pool);
    QVERIFY(page->poolTable()->isVisible());
    QVERIFY(page->calendar()->isEnabled());
    QCOMPARE(memberCodes(), before);
}

void tst_MasterLandscape::foreignAndMissingRepliesChangeNothing()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kWait);
    server.waitForQuiet();
    const int plates = page->plateModel()->rowCount();
    const QStringList members = memberCodes();
    const QStringList names = { QStringLiteral("getProPlateChance"), kPlates, kMembers,
        QStringLiteral("getStrategySelectList"), QStringLiteral("getStrategyPCDetail"), kQuotes,
        QStringLiteral("getBullBearPolicyCalendar"), QStringLiteral("getMarketAnalysisOtherEx"),
        QStringLiteral("getHisQuote"), QStringLiteral("getSomethingElse") };
    for (const QString &function : names) {
        page->getSourceData(page->windowId() + 1, function);
        page->getSourceData(page->windowId(), function);
    }
    QCOMPARE(page->plateModel()->rowCount(), plates);
    QCOMPARE(memberCodes(), members);
    QCOMPARE(page->plateTable()->currentIndex().row(), 0);
}

void tst_MasterLandscape::rowMenu()
{
    CacheManager *cache = CacheManager::instance();
    for (const ProSecInfo &stock : cache->getMyStockInfo().vProSecInfo)
        edit(OptionalStockEvent::DeleteStock, stock.sDtSecCode);
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kWait);
    FrozenTable *table = page->plateStockTable();
    const QString code = memberCodes().at(0);
    const QString name = page->plateStockModel()->rows.at(0).name;

    MenuSeen seen = openMenu(table, page->plateStockModel()->index(0, 4));
    QCOMPARE(seen.entries, QStringList { QStringLiteral("添加自选股") });
    QAction *add = table->m_menu->actions().first();
    // The fields travel as a list, so a colon in a name stays part of it.
    QCOMPARE(add->data().toStringList(), (QStringList { QStringLiteral("add"), code, name }));
    add->trigger();
    QVERIFY(cache->isStockIn(code));
    QCOMPARE(cache->getMyStockInfo().vProSecInfo.first().sName, name);

    // Groups: the ones not deleted are offered, in or out of the list.
    edit(OptionalStockEvent::AddGroup, QString(), QStringLiteral("g1"), QStringLiteral("短线"));
    edit(OptionalStockEvent::AddGroup, QString(), QStringLiteral("g2"), QStringLiteral("长线"));
    edit(OptionalStockEvent::DeleteGroup, QString(), QStringLiteral("g2"), QStringLiteral("长线"));
    seen = openMenu(table, page->plateStockModel()->index(0, 0));
    QCOMPARE(seen.entries,
        (QStringList {
            QStringLiteral("删除自选股"), QStringLiteral("|"), QStringLiteral("添加自选股分组") }));
    QCOMPARE(seen.groups, QStringList { QStringLiteral("短线") });
    const int children = table->m_menu->findChildren<QObject *>().size();
    seen = openMenu(table, page->plateStockModel()->index(0, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The last opening's entries do not pile up.
    QCOMPARE(table->m_menu->findChildren<QObject *>().size(), children);
    QMenu *groups = entry(table->m_menu, QStringLiteral("添加自选股分组"))->menu();
    groups->actions().first()->trigger();
    QVERIFY(cache->isExist(QStringLiteral("g1"), code));
    entry(table->m_menu, QStringLiteral("删除自选股"))->trigger();
    QVERIFY(!cache->isStockIn(code));

    // The plate table and the pool table have the same menu; a click beside the rows has none.
    seen = openMenu(page->plateTable(), page->plateModel()->index(0, 0));
    QCOMPARE(seen.entries.first(), QStringLiteral("添加自选股"));
    QCOMPARE(
        page->plateTable()->m_menu->actions().first()->data().toStringList().at(1), plateCodeAt(0));
    seen = openMenu(table, QModelIndex());
    QVERIFY(seen.entries.isEmpty());
    page->stockOpButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(page->poolModel()->rowCount() > 0, kWait);
    seen = openMenu(page->poolTable(), page->poolModel()->index(0, 0));
    QCOMPARE(seen.entries.first(), QStringLiteral("添加自选股"));
    QCOMPARE(page->poolTable()->m_menu->actions().first()->data().toStringList().at(1),
        page->poolModel()->m_stockList.at(0).dtSecCode);
    edit(OptionalStockEvent::DeleteGroup, QString(), QStringLiteral("g1"), QStringLiteral("短线"));
}

void tst_MasterLandscape::rowMenuKeepsTheLimit()
{
    CacheManager *cache = CacheManager::instance();
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kWait);
    const QStringList members = memberCodes();
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    for (int i = 0; cache->getMyStockInfo().vProSecInfo.size() < 200 && i < stocks.size(); ++i) {
        if (!members.contains(stocks.at(i)->code))
            edit(OptionalStockEvent::AddStock, stocks.at(i)->code);
    }
    QCOMPARE(cache->getMyStockInfo().vProSecInfo.size(), 200);
    FrozenTable *table = page->plateStockTable();
    openMenu(table, page->plateStockModel()->index(0, 0));
    QString notice;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<PopInfoDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            notice += label->text();
        dialog->reject();
    });
    poll.start(20);
    entry(table->m_menu, QStringLiteral("添加自选股"))->trigger();
    poll.stop();
    QVERIFY2(notice.contains(MyStockEdit::kLimitNotice), qPrintable(notice));
    QVERIFY(!cache->isStockIn(members.first()));
    QCOMPARE(cache->getMyStockInfo().vProSecInfo.size(), 200);
    for (const ProSecInfo &stock : cache->getMyStockInfo().vProSecInfo)
        edit(OptionalStockEvent::DeleteStock, stock.sDtSecCode);
}

void tst_MasterLandscape::savesScreens()
{
    const QString folder
        = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/strategy");
    QDir().mkpath(folder);
    for (int skin : { 1, 2 }) {
        if (skin == 2)
            CacheManager::instance()->setClassicStyle();
        auto page = openPanel();
        page->resize(1400, 800);
        QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kWait);
        server.waitForQuiet();
        QTest::qWait(300);
        const QImage image = page->grab().toImage();
        QVERIFY(image.save(folder + QStringLiteral("/landscape-skin%1.png").arg(skin)));
        QCOMPARE(image.pixelColor(700, 5), QColor(CacheManager::instance()->backgroundColor));
        // The selected tab's text is in the accent colour.
        QVERIFY(BoxTesting::hasColour(
            image, QRect(3, 3, 80, 24), QColor(CacheManager::instance()->accentColor), 40));
    }
}

QTEST_MAIN(tst_MasterLandscape)
#include "tst_masterlandscape.moc"
