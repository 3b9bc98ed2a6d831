// Row menus and watch-list keys of the market centre: the entries by the stock's state and the
// user's groups, that an action acts on the stock the menu was opened for, the 200-stock limit,
// and the lists' limit highlighting switched from a menu.

#include "common/testcase.h"
#include "marketserver.h"

#include "core/optionalstockevent.h"
#include "widgets/popinfodialog.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QtTest>

using namespace Viroz;
using MarketTest::Session;

namespace {

// Upper limit in milliseconds for the waits on rows that arrive after a list is asked for.
constexpr int kWait = BoxTesting::Server::TIMEOUT;

// Keeps the order, and a separator would add an empty text, so comparing the result with a list
// checks the entries, their order and that nothing stands between them.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList list;
    for (QAction *action : actions)
        list << action->text();
    return list;
}

// The whole text must match: "显示" does not find "显示   √". Gives null when no entry has the text,
// so ask only for entries the menu's state offers.
QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Changes the watch list or the groups directly in the cache, without a menu. The code doubles as
// the stock's name; group events pass an empty code.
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

} // namespace

class tst_MarketMenus : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entriesByState();
    void actionsKeepTheStockOfTheOpening();
    void groupsAndTheLimitNotice();
    void highlightingFromTheMenus();
    void insertAddsDeleteRemoves();

private:
    QMenu *openMenu(int row);

    Session session;
    std::unique_ptr<QWidget> window;
    // Belongs to the panel inside the window, so it is valid only from init() until cleanup()
    // resets the window.
    PlateContainer *centre = nullptr;
};

void tst_MarketMenus::initTestCase()
{
    QVERIFY(session.start());
}

void tst_MarketMenus::init()
{
    if (!startStep())
        return;

    CacheManager *cache = CacheManager::instance();
    // The watch list lives in the cache and outlasts the window. Stocks left by an earlier step
    // would upset the menu entries and the exact counts of 1 and 200. Groups are not cleared here,
    // so a step that adds one deletes it itself.
    for (const ProSecInfo &stock : cache->getMyStockInfo().vProSecInfo)
        edit(OptionalStockEvent::DeleteStock, stock.sDtSecCode);
    window = std::make_unique<QWidget>();
    window->resize(1000, 725);
    auto *panel = new PlatePanel(window.get());
    panel->resize(1000, 725);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    centre = panel->container();
    // Steps index rows straight away, so none may start before the first 100 rows are in.
    QTRY_COMPARE_WITH_TIMEOUT(centre->listRows().size(), 100, kWait);
}

void tst_MarketMenus::cleanup()
{
    // Held in a variable so that it lives until cleanup() ends; an unnamed result would be
    // destroyed before the window is.
    const auto step = endStep();

    window.reset();
    session.settle();
}

// Calls the menu slot directly, so no mouse event is needed and nothing pops up. The list refills
// one and the same menu at each opening, so entries and sub-menus taken from an earlier opening
// must be fetched again.
QMenu *tst_MarketMenus::openMenu(int row)
{
    QModelIndex index = centre->boardStockList()->itemModel()->index(row, 3);
    centre->onMenuLoaded(index);
    return centre->boardStockList()->contextMenu();
}

void tst_MarketMenus::entriesByState()
{
    const QString code = centre->listRows().at(1).dtSecCode;
    QMenu *menu = openMenu(1);
    // The stock is not watched and there are no groups yet, so neither the delete entry nor the
    // group entry may show.
    QCOMPARE(texts(menu->actions()), QStringList({ "添加自选股", "突出涨跌停" }));
    QMenu *limits = entry(menu, QStringLiteral("突出涨跌停"))->menu();
    QCOMPARE(texts(limits->actions()), QStringList({ "显示   √", "不显示" }));

    edit(OptionalStockEvent::AddStock, code);
    // Two groups are added and one is deleted again, so the sub-menu must list "短线" alone.
    edit(OptionalStockEvent::AddGroup, QString(), QStringLiteral("g1"), QStringLiteral("短线"));
    edit(OptionalStockEvent::AddGroup, QString(), QStringLiteral("g2"), QStringLiteral("长线"));
    edit(OptionalStockEvent::DeleteGroup, QString(), QStringLiteral("g2"), QStringLiteral("长线"));
    // Turns null once the sub-menu is destroyed. The check further down retries while events run,
    // as the deletion may come later than the reopening.
    QPointer<QMenu> previous = limits;
    menu = openMenu(1);
    QCOMPARE(texts(menu->actions()), QStringList({ "删除自选股", "添加自选股分组", "突出涨跌停" }));
    QMenu *groups = entry(menu, QStringLiteral("添加自选股分组"))->menu();
    QCOMPARE(texts(groups->actions()), QStringList({ "短线" }));
    // The entry shows the group's name but carries its id.
    QCOMPARE(groups->actions().first()->data().toString(), QStringLiteral("g1"));
    // The last opening's sub-menus do not pile up.
    QTRY_VERIFY(!previous);

    // The member list of the hot spots offers the highlighting alone.
    centre->initHotSpotList();
    QTRY_VERIFY_WITH_TIMEOUT(!centre->memberRows().isEmpty(), kWait);
    QModelIndex member = centre->hotSpotStockList()->itemModel()->index(0, 3);
    centre->onHotMuneLoaded(member);
    QCOMPARE(
        texts(centre->hotSpotStockList()->contextMenu()->actions()), QStringList({ "突出涨跌停" }));
    // The cache would keep the group for the next steps, and groupsAndTheLimitNotice() takes the
    // first group entry to be its own.
    edit(OptionalStockEvent::DeleteGroup, QString(), QStringLiteral("g1"), QStringLiteral("短线"));
}

void tst_MarketMenus::actionsKeepTheStockOfTheOpening()
{
    CacheManager *cache = CacheManager::instance();
    const QString clicked = centre->listRows().at(2).dtSecCode;
    QMenu *menu = openMenu(2);
    // A refresh in another order arrives while the menu is open.
    centre->boardStockList()->clickSection(1);
    // The size is tested first, so row 2 is not read while the list is short during the refresh.
    QTRY_VERIFY_WITH_TIMEOUT(
        centre->listRows().size() == 100 && centre->listRows().at(2).dtSecCode != clicked, kWait);
    entry(menu, QStringLiteral("添加自选股"))->trigger();
    QVERIFY(cache->isStockIn(clicked));
    // Exactly one stock shows that the one now standing in row 2 was not added as well.
    QCOMPARE(cache->getMyStockInfo().vProSecInfo.size(), 1);

    // A menu over a row the list does not hold has no entries to act on another stock.
    QModelIndex nowhere;
    centre->onMenuLoaded(nowhere);
    QVERIFY(menu->actions().isEmpty());
    // Runs the add-or-delete action with no stock behind the menu: the stock added before must
    // stay, and the count must remain 1.
    centre->modifyMyStock();
    QVERIFY(cache->isStockIn(clicked));
    QCOMPARE(cache->getMyStockInfo().vProSecInfo.size(), 1);
}

void tst_MarketMenus::groupsAndTheLimitNotice()
{
    CacheManager *cache = CacheManager::instance();
    edit(OptionalStockEvent::AddGroup, QString(), QStringLiteral("g3"), QStringLiteral("波段"));
    const QString code = centre->listRows().at(4).dtSecCode;
    QMenu *menu = openMenu(4);
    // The stock in row 4 is not watched, yet the entry is there: it depends on the user having a
    // group.
    QMenu *groups = entry(menu, QStringLiteral("添加自选股分组"))->menu();
    groups->actions().first()->trigger();
    QVERIFY(cache->isExist(QStringLiteral("g3"), code));
    // Already in the group: nothing, not even a notice.
    groups->actions().first()->trigger();
    QVERIFY(!QApplication::activeModalWidget());

    // 200 stocks already: the 201st shows the notice and adds nothing.
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    // The list's size ends the loop, not the number of passes, so a stock skipped or already
    // listed costs a pass but no place. The stock of row 6 is left out to be the 201st.
    for (int i = 0; cache->getMyStockInfo().vProSecInfo.size() < 200; ++i) {
        if (stocks.at(i)->code != centre->listRows().at(6).dtSecCode)
            edit(OptionalStockEvent::AddStock, stocks.at(i)->code);
    }
    const QString outside = centre->listRows().at(6).dtSecCode;
    QVERIFY(!cache->isStockIn(outside));
    menu = openMenu(6);
    QString notice;
    QTimer poll;
    // The notice is modal and holds up trigger() until it closes, so the timer has to run
    // beforehand and fire from the dialog's own event loop. It collects the label texts, then
    // rejects the dialog to let trigger() return. Without a notice the text stays empty and the
    // check below fails.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<PopInfoDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            notice += label->text();
        dialog->reject();
    });
    poll.start(20);
    entry(menu, QStringLiteral("添加自选股"))->trigger();
    poll.stop();
    QVERIFY2(notice.contains(
                 QStringLiteral("你添加的股票已超过自选股200只上限，请删除部分股票后再添加！")),
        qPrintable(notice));
    QVERIFY(!cache->isStockIn(outside));
    QCOMPARE(cache->getMyStockInfo().vProSecInfo.size(), 200);
    edit(OptionalStockEvent::DeleteGroup, QString(), QStringLiteral("g3"), QStringLiteral("波段"));
}

void tst_MarketMenus::highlightingFromTheMenus()
{
    CacheManager *cache = CacheManager::instance();
    QCOMPARE(cache->getUserSettingFromCache(ListUplimitSetting).paramValue, QStringLiteral("1"));
    QVERIFY(centre->boardStockList()->uplimitShown());
    // Both lists are loaded with highlighting on before it is switched, so that the change can be
    // seen in each; then the board's list is brought back for its menu.
    centre->initHotSpotList();
    QTRY_VERIFY_WITH_TIMEOUT(!centre->memberRows().isEmpty(), kWait);
    QVERIFY(centre->hotSpotStockList()->uplimitShown());
    centre->initStockList(1);
    QTRY_COMPARE_WITH_TIMEOUT(centre->listRows().size(), 100, kWait);

    QMenu *limits = entry(openMenu(0), QStringLiteral("突出涨跌停"))->menu();
    // The current choice again stores nothing.
    limits->actions().first()->trigger();
    QCOMPARE(cache->getUserSettingFromCache(ListUplimitSetting).paramValue, QStringLiteral("1"));
    limits->actions().at(1)->trigger(); // 不显示
    QCOMPARE(cache->getUserSettingFromCache(ListUplimitSetting).paramValue, QStringLiteral("0"));
    QCOMPARE(
        cache->getUserSettingFromCache(ListUplimitSetting).paramName, QStringLiteral("列表涨跌停"));
    // The cache has the new value at once, the list follows later. The hot spots' list is checked
    // without a wait, so it must have switched by the time the board's list has.
    QTRY_VERIFY_WITH_TIMEOUT(!centre->boardStockList()->uplimitShown(), 60000);
    QVERIFY(!centre->hotSpotStockList()->uplimitShown());

    QMenu *menu = openMenu(0);
    // Fetched again, since reopening builds new sub-menus; the tick has moved to the other entry.
    limits = entry(menu, QStringLiteral("突出涨跌停"))->menu();
    QCOMPARE(texts(limits->actions()), QStringList({ "显示", "不显示   √" }));
    // The open menu with its sub-menu, over the list, as the user sees it.
    const QPoint at(260, 120);
    // popup() returns at once, where exec() would block the test.
    menu->popup(window->mapToGlobal(at));
    QTRY_VERIFY(menu->isVisible());
    // Must come before the sub-menu is placed: its position is worked out from the active entry,
    // at the menu's right edge and level with that entry.
    menu->setActiveAction(entry(menu, QStringLiteral("突出涨跌停")));
    limits->popup(
        menu->mapToGlobal(QPoint(menu->width(), menu->actionGeometry(menu->activeAction()).top())));
    QTRY_VERIFY(limits->isVisible());
    // Grabbing the window leaves out the menus, which are windows of their own, so they are
    // painted in at the same offsets.
    QImage screen = window->grab().toImage();
    {
        QPainter painter(&screen);
        painter.drawImage(at, menu->grab().toImage());
        painter.drawImage(
            at + QPoint(menu->width(), menu->actionGeometry(menu->activeAction()).top()),
            limits->grab().toImage());
    }
    MarketTest::savePng(screen, QStringLiteral("menu-board.png"));
    limits->close();
    menu->close();
    // Triggering works on a closed menu too. It also puts the setting back to "1", which the cache
    // would otherwise carry into later steps.
    limits->actions().first()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(centre->boardStockList()->uplimitShown(), 60000);
    QCOMPARE(cache->getUserSettingFromCache(ListUplimitSetting).paramValue, QStringLiteral("1"));
}

void tst_MarketMenus::insertAddsDeleteRemoves()
{
    CacheManager *cache = CacheManager::instance();
    StockListView *board = centre->boardStockList();
    board->selectRow(7);
    const QString code = centre->listRows().at(7).dtSecCode;
    // The events are handed straight to the handler, so the test does not depend on keyboard
    // focus; the selected row tells which stock is meant.
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete on a stock that is not watched must change nothing; in particular it must not add the
    // stock as a toggle would.
    centre->keyPressed(&remove);
    QVERIFY(!cache->isStockIn(code));
    centre->keyPressed(&insert);
    QVERIFY(cache->isStockIn(code));
    // Insert again keeps it; Delete takes it out.
    centre->keyPressed(&insert);
    QVERIFY(cache->isStockIn(code));
    centre->keyPressed(&remove);
    QVERIFY(!cache->isStockIn(code));
}

QTEST_MAIN(tst_MarketMenus)
#include "tst_marketmenus.moc"
