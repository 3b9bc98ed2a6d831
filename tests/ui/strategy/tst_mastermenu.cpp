/*
 * Exercises the row menu that the strategy page's stock tables open on a model index, and checks
 * that its entries change the watch list held by the CacheManager singleton. Both tests open the
 * page through the fixture, wait for the member rows to arrive, open the menu and then trigger the
 * actions left in the table's m_menu. The watch list is shared state: rowMenu empties it before it
 * starts, and rowMenuKeepsTheLimit empties it again when it ends.
 */
#include "common/testcase.h"
#include "strategytesting.h"

#include "model/rdquoteplatesortmodel.h"
#include "model/tsszzmodel.h"
#include "widgets/mystockedit.h"
#include "widgets/popinfodialog.h"

#include <QLabel>

using namespace Viroz;
using namespace StrategyTesting;

// The row menu of the strategy page's stock tables: watch-list edits and the 200-stock limit.
class tst_MasterMenu : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(f.start()); }
    void init()
    {
        if (!startStep())
            return;
        f.reset();
    }

    void rowMenu();
    void rowMenuKeepsTheLimit();

private:
    // The final false opens the page on the plate tables; rowMenu goes to the pool tab itself by
    // clicking stockOpButton.
    std::unique_ptr<MasterStocksPanel> openPanel() { return f.open(1, QSize(1004, 629), false); }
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
    // The cast is used unchecked: the plate model must be a TSSZZModel and row must lie within its
    // rows.
    QString plateCodeAt(int row) const
    {
        return qobject_cast<TSSZZModel *>(panel->plateModel())->rows.at(row).sDtSecCode;
    }

    Fixture f;
    // A reference to the fixture's own pointer, so it follows whatever page f holds. It must stay
    // declared after f, which its initializer reads.
    MasterStocksPanel *&panel = f.panel;
};

void tst_MasterMenu::rowMenu()
{
    CacheManager *cache = CacheManager::instance();
    // With the list emptied, the first member is offered for adding, and first() further down can
    // only be that stock.
    for (const ProSecInfo &stock : cache->getMyStockInfo().vProSecInfo)
        edit(OptionalStockEvent::DeleteStock, stock.sDtSecCode);
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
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
    // Objects released with deleteLater remain children until their deferred delete is handled, so
    // it is forced before the count is compared.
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
    // The pool's rows arrive only some time after the tab is chosen, hence the wait before
    // index(0, 0) is used.
    page->stockOpButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(page->poolModel()->rowCount() > 0, kSlowWait);
    seen = openMenu(page->poolTable(), page->poolModel()->index(0, 0));
    QCOMPARE(seen.entries.first(), QStringLiteral("添加自选股"));
    QCOMPARE(page->poolTable()->m_menu->actions().first()->data().toStringList().at(1),
        page->poolModel()->m_stockList.at(0).dtSecCode);
    edit(OptionalStockEvent::DeleteGroup, QString(), QStringLiteral("g1"), QStringLiteral("短线"));
}

// Fills the list with stocks from outside the plate, so its first member still gets the add entry,
// which must then be refused.
void tst_MasterMenu::rowMenuKeepsTheLimit()
{
    CacheManager *cache = CacheManager::instance();
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    const QStringList members = memberCodes();
    const QVector<const Fixtures::Security *> stocks = Fixtures::market().stocks();
    // Skipped members use up an index but no place: from an empty list, five members met on the
    // way mean i reaches 205 at 200 stocks. If the market runs short, the loop ends and the size
    // check fails.
    for (int i = 0; cache->getMyStockInfo().vProSecInfo.size() < 200 && i < stocks.size(); ++i) {
        if (!members.contains(stocks.at(i)->code))
            edit(OptionalStockEvent::AddStock, stocks.at(i)->code);
    }
    QCOMPARE(cache->getMyStockInfo().vProSecInfo.size(), 200);
    FrozenTable *table = page->plateStockTable();
    openMenu(table, page->plateStockModel()->index(0, 0));
    QString notice;
    QTimer poll;
    // The notice is modal and holds trigger() until it closes, so the timer must already be
    // running to read and reject it from within. A beat that finds no dialog leaves the work to
    // the next, 20 ms later.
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

QTEST_MAIN(tst_MasterMenu)
#include "tst_mastermenu.moc"
