#include "strategytesting.h"

#include "common/paintregions.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"

#include "domain/platechance.h"
#include "fixtures/quotefixtures.h"
#include "model/displayrules.h"
#include "model/rdquoteplatesortmodel.h"
#include "model/tsszzmodel.h"
#include "network/subscribemanager.h"
#include "ui/charts/chartview.h"
#include "ui/charts/indexanalystview.h"
#include "widgets/simplestockheadermodel.h"
#include "widgets/simplestockheaderview.h"

#include <QCalendarWidget>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>

using namespace Viroz;
using namespace StrategyTesting;

namespace {

// Whether the rows stand as the model's own sort by column puts them: sorting a copy, stable, by
// that column's field and order moves no row.
bool inSortOrder(const RDQuotePlateSortModel &model, int column)
{
    RDQuotePlateSortModel sorted;
    sorted.setColumnCount(1);
    sorted.bindField(0, model.getColumnField(column));
    sorted.rows = model.rows;
    sorted.sort(0, Qt::SortOrder(const_cast<RDQuotePlateSortModel &>(model).sortOrder()));
    for (int row = 0; row < sorted.rows.size(); ++row) {
        if (sorted.rows.at(row).dtSecCode != model.rows.at(row).dtSecCode)
            return false;
    }
    return true;
}

QHash<QString, float> pricesOf(const RDQuotePlateSortModel &model)
{
    QHash<QString, float> prices;
    for (const auto &row : model.rows)
        prices.insert(row.dtSecCode, row.now);
    return prices;
}

bool answered(const QSignalSpy &replies, ulong window, const QString &function)
{
    for (const QList<QVariant> &reply : replies) {
        if (reply.at(0).toULongLong() == window && reply.at(1).toString() == function)
            return true;
    }
    return false;
}

} // namespace

class tst_MasterLandscape : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void platesThenMembersQuotesAndPushes();
    void pushRepaintsItsRowOnly();
    void layoutAndTabs();
    void lastTitlesReadWhole();
    void headerClicks();
    void strengthOrderShowsItsArrow_data();
    void strengthOrderShowsItsArrow();
    void reloadKeepsTheSelection();
    void plateOrderHoldsThroughPushesAndRefreshes();
    void membersKeepTheirSortThroughRefreshes_data();
    void membersKeepTheirSortThroughRefreshes();
    void quoteReplyServesTheTableThatAskedForIt();
    void foreignAndMissingRepliesChangeNothing();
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

    Fixture f;
    BoxTesting::Server &server = f.server;
    QDateTime &clockNow = f.clockNow;
    MasterStocksPanel *&panel = f.panel;
};

void tst_MasterLandscape::initTestCase()
{
    QVERIFY(f.start());
}

void tst_MasterLandscape::init()
{
    if (!startStep())
        return;

    f.reset();
}

std::unique_ptr<MasterStocksPanel> tst_MasterLandscape::openPanel(int type)
{
    // The tab page is 1000 × 600.
    return f.open(type, QSize(1004, 629), false);
}

void tst_MasterLandscape::platesThenMembersQuotesAndPushes()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    // The tab's timer may have asked again on a slow machine: the same request each time.
    QVERIFY(server.count(kPlates) >= 1);
    for (const QByteArray &bytes : server.requests(kPlates))
        QCOMPARE(decodeRequest<PlateChanceReq>(bytes).iExtra0, 20);
    SimpleStockModel *plates = page->plateModel();
    QVERIFY(plates->rowCount() > 0);
    QCOMPARE(plates->columnCount(), 19);
    QCOMPARE(page->plateTable()->currentIndex().row(), 0);

    // The first plate's members, asked by change %, descending, then sorted here the same way.
    // The server's record of a request reaches the test through the event loop, like the reply:
    // the table may show first.
    QTRY_VERIFY_WITH_TIMEOUT(server.count(kMembers) >= 1, kSlowWait);
    const auto asked = decodeRequest<RDQuotePlateStockListReq>(server.requests(kMembers).first());
    QCOMPARE(asked.sPlateCode, plateCodeAt(0));
    QCOMPARE(asked.eSortField, 14);
    QCOMPARE(asked.eSortDir, 0);
    RDQuotePlateSortModel *members = page->plateStockModel();
    QCOMPARE(members->columnCount(), 25);
    QCOMPARE(members->sortColumn(), 2);
    QCOMPARE(members->sortOrder(), int(Qt::DescendingOrder));
    // By the change as the table shows it: rows whose changes round to the same text may stand
    // in either order.
    const auto change
        = [&](int row) { return DisplayRules::percentTextValue(members->rows.at(row).chgText); };
    for (int row = 1; row < members->rows.size(); ++row)
        QVERIFY(change(row - 1) >= change(row));

    // Both tables' rows are pushed while the tab is in view.
    QStringList plateCodes;
    for (int row = 0; row < plates->rowCount(); ++row)
        plateCodes.append(plateCodeAt(row));
    QCOMPARE(page->platePushCodes(), plateCodes);
    QTRY_COMPARE_WITH_TIMEOUT(page->plateStockPushCodes(), memberCodes(), 60000);
    for (const QString &code : memberCodes())
        QVERIFY(SubscribeManager::instance()->subscribedCodes().contains(code));

    // A tick asks the members' quotes in row order with the table's sort, and the plates again.
    f.settle();
    page->onTimeout();
    QVERIFY(server.waitForCount(kQuotes, 1, kSlowWait));
    QVERIFY(server.waitForCount(kPlates, 1, kSlowWait));
    const auto quotes = decodeRequest<RDQuoteportfiliReq>(server.requests(kQuotes).first());
    QCOMPARE(quotes.vSecCode, memberCodes());
    QCOMPARE(quotes.eSortField, 14);
    QCOMPARE(quotes.eSortDir, 0);
    f.barrier();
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
    QCOMPARE(changedRows(memberChanged), QList<int> { 1 });
    QCOMPARE(members->rows.at(1).now, 10.5f);
    pushed.sDtSecCode = plateCodeAt(0);
    page->quotePushed(pushed);
    QCOMPARE(changedRows(plateChanged), QList<int> { 0 });
    const int memberSignals = memberChanged.count();
    const int plateSignals = plateChanged.count();
    pushed.sDtSecCode = QStringLiteral("0199999999");
    page->quotePushed(pushed);
    QCOMPARE(memberChanged.count(), memberSignals);
    QCOMPARE(plateChanged.count(), plateSignals);
}

void tst_MasterLandscape::pushRepaintsItsRowOnly()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    f.settle();
    page->onTimeout();
    QVERIFY(server.waitForCount(kQuotes, 1, kSlowWait));
    f.barrier();
    QApplication::processEvents();
    FrozenTable *table = page->plateStockTable();
    SimpleStockTable *overlay = table->frozenView();
    QVERIFY(table->frozenColumnCount() > 0);
    PaintRegions painted(table->viewport());
    PaintRegions frozenPainted(overlay->viewport());
    RDQuotePlateSortModel *members = page->plateStockModel();
    // Each table repaints the pushed row's cells on screen, the overlay its frozen ones.
    const int row = 1;
    const QRect rowRect(
        0, table->rowViewportPosition(row), table->viewport()->width(), table->rowHeight(row));
    const QRect frozenRect = overlay->rowCellsRect(row, 0, members->columnCount() - 1);
    QCOMPARE(frozenRect.height(), overlay->rowHeight(row));
    // The page's own refresh may repaint the tables while a push is on its way: a push that
    // repaints more than its row does so every time, so a few tries tell the two apart.
    bool rowOnly = false;
    for (int attempt = 0; attempt < 3 && !rowOnly; ++attempt) {
        painted.clear();
        frozenPainted.clear();
        page->quotePushed(quote(members->rows.at(row).dtSecCode, 10, 10.5f + attempt));
        QTRY_VERIFY_WITH_TIMEOUT(painted.paints() > 0 && frozenPainted.paints() > 0, kWait);
        QVERIFY(!painted.painted().isEmpty());
        QVERIFY(!frozenPainted.painted().isEmpty());
        rowOnly = rowRect.contains(painted.painted().boundingRect())
            && frozenRect.contains(frozenPainted.painted().boundingRect());
    }
    QVERIFY(rowOnly);
}

void tst_MasterLandscape::layoutAndTabs()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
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

// 板块分析's last titles, 成交额占总流通市值 and 成交额占流通市值比, read whole at the tables'
// right ends, not cut short with "…", the plates' beside its sort arrow too.
void tst_MasterLandscape::lastTitlesReadWhole()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    emit page->plateTable()->horizontalHeader()->sectionClicked(
        page->plateModel()->columnCount() - 1);
    for (FrozenTable *table : { page->plateTable(), page->plateStockTable() }) {
        SimpleStockHeaderView *header = table->horizontalHeader();
        const int last = table->model()->columnCount() - 1;
        const QString title = header->title().value(last);
        QVERIFY(title.startsWith(QStringLiteral("成交额占")));
        QScrollBar *bar = table->horizontalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QVERIFY(header->sectionViewportPosition(last) + header->sectionSize(last)
            <= header->viewport()->width());
        RecordingPaintDevice device(header->viewport()->size());
        header->viewport()->render(&device);
        QStringList drawn;
        for (const RecordedOp &op : device.texts())
            drawn << op.text;
        QVERIFY2(drawn.contains(title), qPrintable(drawn.join(QLatin1Char(' '))));
    }
    QVERIFY(page->grab().save(screens() + QStringLiteral("/landscape-last-titles.png")));
}

void tst_MasterLandscape::headerClicks()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    f.settle();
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
    QVERIFY(server.waitForCount(kMembers, 3, kSlowWait));
    f.barrier();
    QCOMPARE(server.count(kMembers), 3);
    QCOMPARE(decodeRequest<RDQuotePlateStockListReq>(server.requests(kMembers).last()).sPlateCode,
        plateCodeAt(0));

    // The members sort here; later requests carry that column's server field.
    RDQuotePlateSortModel *members = page->plateStockModel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    emit page->plateStockTable()->horizontalHeader()->sectionClicked(3);
    QCOMPARE(members->sortColumn(), 3);
    QCOMPARE(members->sortOrder(), int(Qt::DescendingOrder));
    for (int row = 1; row < members->rows.size(); ++row)
        QVERIFY(members->rows.at(row - 1).now >= members->rows.at(row).now);
    QCOMPARE(page->plateStockTable()->currentIndex().row(), 0);
    // A push after the sort reaches the row its stock moved to.
    const int last = members->rows.size() - 1;
    QSignalSpy memberChanged(members, &QAbstractItemModel::dataChanged);
    page->quotePushed(quote(members->rows.at(last).dtSecCode, 10, 10.25f));
    QCOMPARE(changedRows(memberChanged), QList<int> { last });
    QCOMPARE(members->rows.at(last).now, 10.25f);
    f.barrier();
    QCOMPARE(server.count(kMembers), 3);
    page->plateTable()->selectRow(1);
    QVERIFY(server.waitForCount(kMembers, 4, kSlowWait));
    const auto asked = decodeRequest<RDQuotePlateStockListReq>(server.requests(kMembers).last());
    QCOMPARE(asked.eSortField, 5);
    QCOMPARE(asked.eSortDir, 0);
}

void tst_MasterLandscape::strengthOrderShowsItsArrow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("column");
    QTest::newRow("pro plates") << 0 << 4;
    QTest::newRow("plates") << 1 << 5;
}

// The plates come strongest first: before any click the 机会强度 title carries the down arrow,
// and no other title an arrow.
void tst_MasterLandscape::strengthOrderShowsItsArrow()
{
    QFETCH(int, type);
    QFETCH(int, column);
    auto page = openPanel(type);
    QTRY_VERIFY_WITH_TIMEOUT(page->plateModel() && page->plateModel()->rowCount() > 0, kSlowWait);
    f.settle();
    SimpleStockHeaderView *header = page->plateTable()->horizontalHeader();
    QCOMPARE(header->title().value(column), QStringLiteral("机会强度"));
    for (int c = 0; c < page->plateModel()->columnCount(); ++c)
        QCOMPARE(header->headerModel()->images(c).size(), c == column ? 1 : 0);
}

void tst_MasterLandscape::reloadKeepsTheSelection()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    page->plateTable()->selectRow(2);
    const QString plate = plateCodeAt(2);
    QVERIFY(server.waitForCount(kMembers, 2, kSlowWait));
    // The chosen plate's own members, not the first plate's still on show.
    QSet<QString> own;
    for (const Fixtures::Security *member : Fixtures::market().plateMembers(plate))
        own.insert(member->code);
    QTRY_VERIFY_WITH_TIMEOUT(membersShown() && own.contains(memberCodes().first())
            && page->plateStockPushCodes() == memberCodes(),
        kSlowWait);
    f.barrier();
    page->plateStockTable()->selectRow(1);
    const QString member = memberCodes().at(1);
    f.settle();
    page->onTimeout();
    QVERIFY(server.waitForCount(kPlates, 1, kSlowWait));
    QVERIFY(server.waitForCount(kQuotes, 1, kSlowWait));
    f.barrier();
    QCOMPARE(plateCodeAt(page->plateTable()->currentIndex().row()), plate);
    QCOMPARE(memberCodes().at(page->plateStockTable()->currentIndex().row()), member);
    QCOMPARE(server.count(kMembers), 0);
}

// Under the arrow of 涨跌幅 the plates stay in its order: a push that carries a plate past its
// neighbours moves its row (the chosen plate stays chosen), and each refresh keeps the plates it
// shows subscribed, neither cancelling nor renewing them, while the quotes of a later moment
// land from both sides with one figure per plate.
void tst_MasterLandscape::plateOrderHoldsThroughPushesAndRefreshes()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    auto *plates = qobject_cast<TSSZZModel *>(page->plateModel());
    QVERIFY(plates->rowCount() > 3);
    QVERIFY(server.waitForSubscriptions(kSlowWait));
    emit page->plateTable()->horizontalHeader()->sectionClicked(2);
    QCOMPARE(page->plateTable()->horizontalHeader()->title().value(2), QStringLiteral("涨跌幅"));
    const auto inOrder = [&] {
        for (int row = 1; row < plates->rows.size(); ++row) {
            if (plates->rows.at(row - 1).fChgRatio < plates->rows.at(row).fChgRatio)
                return false;
        }
        return true;
    };
    QVERIFY(inOrder());
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    f.settle();
    const auto chosen = [&] { return plateCodeAt(page->plateTable()->currentIndex().row()); };
    const QString plate = chosen();

    // The last plate leaps to the top and back; the chosen plate stays chosen and nothing is
    // asked for it.
    const int last = plates->rowCount() - 1;
    const QString leaping = plateCodeAt(last);
    const StPlateChance before = plates->rows.at(last);
    page->quotePushed(quote(leaping, 10, 11));
    QCOMPARE(plateCodeAt(0), leaping);
    QVERIFY(inOrder());
    QCOMPARE(chosen(), plate);
    page->quotePushed(quote(leaping, 10, 9));
    QCOMPARE(plateCodeAt(last), leaping);
    QVERIFY(inOrder());
    QCOMPARE(chosen(), plate);
    plates->rows[last] = before;

    QStringList shown;
    for (int row = 0; row < plates->rowCount(); ++row)
        shown.append(plateCodeAt(row));
    Fixtures::MarketClock clock = BoxTesting::Server::clock();
    for (int round = 1; round <= 3; ++round) {
        // Minutes of the afternoon: every plate moves, and the server pushes the moves.
        clock.minutesElapsed += 7;
        server.server->setFixedClock(clock);
        page->onTimeout();
        QVERIFY(server.waitForCount(kPlates, round, kSlowWait));
        const auto landed = [&] {
            for (const StPlateChance &row : plates->rows) {
                StPlateChance expected = row;
                expected = Fixtures::secQuote(*Fixtures::market().security(row.sDtSecCode), clock);
                if (row.fChgRatio != expected.fChgRatio || row.lVolumn != expected.lVolumn)
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(landed(), kSlowWait);
        f.barrier();
        QVERIFY2(inOrder(), qPrintable(QString::number(round)));
        QCOMPARE(chosen(), plate);
    }
    server.server->setFixedClock(BoxTesting::Server::clock());
    for (const QString &code : shown) {
        QVERIFY2(!server.subscriptionCodes(true).contains(code), qPrintable(code));
        QVERIFY2(!server.subscriptionCodes(false).contains(code), qPrintable(code));
    }
}

void tst_MasterLandscape::membersKeepTheirSortThroughRefreshes_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("pro layout") << 0;
    QTest::newRow("full layout") << 1;
}

// Under the arrow of any column, each refresh shows the stocks in that column's order as the
// table sorts it: also where the service ranks a column by a rule of its own (names, trend marks)
// or has no field for it (the signal). The page is hidden, so that no push moves a figure
// between a refresh and the look at its order (pushes move no row).
void tst_MasterLandscape::membersKeepTheirSortThroughRefreshes()
{
    QFETCH(int, type);
    auto page = openPanel(type);
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    Event hide(Event::PageWillHide);
    QCoreApplication::sendEvent(page.get(), &hide);
    QVERIFY(server.waitForSubscriptions(kSlowWait));
    f.barrier();
    const auto restoreClock
        = qScopeGuard([this] { server.server->setFixedClock(BoxTesting::Server::clock()); });
    RDQuotePlateSortModel *members = page->plateStockModel();
    SimpleStockHeaderView *header = page->plateStockTable()->horizontalHeader();
    QSignalSpy replies(SourceManager::instance(), &SourceManager::onSourceReceiveData);
    // Two moments far apart, in turn: each refresh finds other figures, and the server works
    // each moment out once.
    Fixtures::MarketClock clock = BoxTesting::Server::clock();
    for (int column = 0; column < members->columnCount(); ++column) {
        const QString title = header->title().value(column);
        emit header->sectionClicked(column);
        QCOMPARE(members->sortColumn(), column);
        QVERIFY2(inSortOrder(*members, column), qPrintable(title));
        for (int refresh = 1; refresh <= 2; ++refresh) {
            const QHash<QString, float> before = pricesOf(*members);
            clock.minutesElapsed = clock.minutesElapsed == 40 ? 200 : 40;
            server.server->setFixedClock(clock);
            replies.clear();
            page->onTimeout();
            QVERIFY(QTest::qWaitFor(
                [&] { return answered(replies, page->windowId(), kQuotes); }, kSlowWait));
            const QString what = title + QStringLiteral(", refresh ") + QString::number(refresh);
            QVERIFY2(pricesOf(*members) != before, qPrintable(what));
            QVERIFY2(inSortOrder(*members, column), qPrintable(what));
        }
    }
}

void tst_MasterLandscape::quoteReplyServesTheTableThatAskedForIt()
{
    // A later day: the pool shows that day's quotes and a tab switch asks nothing again.
    clockNow = QDateTime(kPoolDay.addDays(1), QTime(10, 0));
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    page->stockOpButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        page->poolTable()->isVisible() && page->poolModel()->rowCount() > 0, kSlowWait);
    f.barrier();
    const auto poolCodes = [&] {
        QStringList codes;
        for (const auto &row : page->poolModel()->m_stockList)
            codes.append(row.dtSecCode);
        return codes;
    };
    const QStringList pool = poolCodes();
    page->landscapeButton()->click();
    const QStringList before = memberCodes();
    f.settle();
    // The members' quotes are asked, and their answer arrives on the other tab.
    page->onTimeout();
    page->stockOpButton()->click();
    QVERIFY(server.waitForCount(kQuotes, 1, kSlowWait));
    f.barrier();
    // The quotes' reply has landed once a later one on its connection has.
    BoxTesting::settleHubs();
    QCOMPARE(poolCodes(), pool);
    QVERIFY(page->poolTable()->isVisible());
    QVERIFY(page->calendar()->isEnabled());
    QCOMPARE(memberCodes(), before);
}

void tst_MasterLandscape::foreignAndMissingRepliesChangeNothing()
{
    auto page = openPanel();
    QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
    f.barrier();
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

void tst_MasterLandscape::savesScreens()
{
    const QString folder = screens();
    for (int skin : { 1, 2 }) {
        if (skin == 2)
            CacheManager::instance()->setClassicStyle();
        auto page = openPanel();
        page->resize(1400, 800);
        QTRY_VERIFY_WITH_TIMEOUT(membersShown(), kSlowWait);
        f.barrier();
        // The screen shows once every reply asked for so far has landed.
        BoxTesting::settleHubs();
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
