/*
 * Drives a MultiStocksView against a test server and checks paging, cell rebuilding, code
 * subscriptions, push routing and request counts. A test that needs a grid calls open(), acts on
 * it through wheel events, clicks or the period combo, and then waits for the cells or the server
 * to reach the expected state. The server object lives for the whole run, so init() lets it fall
 * quiet and clears its counts before a test, and cleanup() destroys the window with the grid in
 * it. Exact request counts are taken in a fixed order: wait for the expected number, wait for
 * quiet, then compare, so that a surplus request shows.
 */
#include "boxtesting.h"
#include "common/testcase.h"

#include "core/chinatime.h"
#include "domain/kline.h"
#include "trendtesting.h"
#include "trendtestowner.h"
#include "ui/charts/antishaketimer.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/multistocksview.h"
#include "ui/charts/trendstyles.h"
#include "ui/charts/trendview.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>

using namespace Viroz;

namespace {

// Sets the code and name alone, so a test built on these rows cannot rely on any other field of
// the list row.
RDQuoteSortDescModel rowOf(const Fixtures::Security *security)
{
    RDQuoteSortDescModel row;
    row.dtSecCode = security->code;
    row.name = security->name;
    return row;
}

// Takes the stocks in fixture order from index 0, which lets a test name a row again by its index,
// as in stockRows(20).at(5). The count must not exceed the number of fixture stocks.
QList<RDQuoteSortDescModel> stockRows(int count)
{
    QList<RDQuoteSortDescModel> rows;
    for (int i = 0; i < count; ++i)
        rows.append(rowOf(Fixtures::market().stocks().at(i)));
    return rows;
}

// One notch of a usual mouse wheel is 120; here -120 pages forward and 120 pages back. sendEvent
// delivers the event before it returns, but the new page may come later, so callers wait for the
// row or the codes.
void wheel(QWidget *widget, int delta)
{
    const QPointF pos(100, 100);
    QWheelEvent event(pos, widget->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// Gives one entry per intraday cell, with an empty string for a hidden one, so the position in the
// list is the cell's index. In K-line mode there are no trend cells and the list is empty.
QStringList shownCodes(const MultiStocksView &grid)
{
    QStringList codes;
    // isVisibleTo asks whether the cell would show if the grid did, so the answer does not depend
    // on the window really being on screen.
    for (TrendView *cell : grid.trendCells())
        codes.append(cell->isVisibleTo(const_cast<MultiStocksView *>(&grid)) ? cell->dtSecCode : QString());
    return codes;
}

QStringList codesOf(const QList<RDQuoteSortDescModel> &rows)
{
    QStringList codes;
    for (const RDQuoteSortDescModel &row : rows)
        codes.append(row.dtSecCode);
    return codes;
}

// Object names stand for the cells' identity across a period change. An address would prove less,
// since a new widget can be given the address of a deleted one.
QStringList ids(const QList<KlineView *> &cells)
{
    QStringList names;
    for (KlineView *cell : cells)
        names.append(cell->objectName());
    return names;
}

} // namespace

class tst_MultiStocks : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void debounceGivesOneFinish();
    void cellRects_data();
    void cellRects();
    void wheelPagesForward();
    void wheelPagesBack();
    void wheelBurstRequestsOnce();
    void repliesReachTheirCells();
    void sizeButtonsRebuildAndRestyle();
    void periodChangeKeepsKlineCells();
    void hidingThePageReturnsToIntraday();
    void auctionOnlyForStocks();
    void pushReachesTheFirstCellOfItsCode();
    void klinePushRepaintsOnlyItsCell();
    void doubleClickClosesAndOpensTheStock();
    void gridHoldsTheCodesOfItsCells();
    void cellsPastTheListShowNothing();
    void savesNineCellGrids();

private:
    MultiStocksView *open(int start, const QList<RDQuoteSortDescModel> &rows, MultiStocksType size);

    // Declared before the window, so it is destroyed after it: a grid still open at the end never
    // outlives the server it talks to.
    BoxTesting::Server server;
    std::unique_ptr<QWidget> window;
};

void tst_MultiStocks::initTestCase()
{
    QVERIFY(server.start());
}

void tst_MultiStocks::init()
{
    if (!startStep())
        return;

    // The previous test's requests in flight must not count in this one.
    server.waitForQuiet();
    // Only the counts are cleared here. Tests that decode request bodies through requests() clear
    // server.records themselves.
    server.seen.clear();
}

void tst_MultiStocks::cleanup()
{
    // Held until the function returns, so whatever its destructor does happens after the window is
    // gone.
    const auto step = endStep();

    // Deletes the grid too, as a child of the window. Nothing may keep a grid or cell pointer from
    // one test to the next.
    window.reset();
}

// Opens the grid as the main window does.
MultiStocksView *tst_MultiStocks::open(
    int start, const QList<RDQuoteSortDescModel> &rows, MultiStocksType size)
{
    // A second open() within one test destroys the earlier window here, so the grid pointer from
    // the first call is dead afterwards.
    window = std::make_unique<QWidget>();
    window->resize(1200, 800);
    auto *grid = new MultiStocksView(start, window.get());
    grid->setGeometry(0, 0, 1200, 800);
    window->show();
    grid->setAttribute(Qt::WA_StyledBackground);
    grid->setStyleSheet(QStringLiteral("background-color: ") + CacheManager::instance()->backgroundColor);
    // The first page begins exactly at start, without rounding to a page boundary: start 5 with
    // four cells shows rows 5 to 8.
    grid->showList(size, rows, start);
    return grid;
}

void tst_MultiStocks::debounceGivesOneFinish()
{
    AntiShakeTimer timer;
    QSignalSpy spy(&timer, &AntiShakeTimer::finish);
    bool restarted = false;
    timer.start(50);
    // The restart comes from a timer of its own, part way into the first run; the finish comes
    // after it, never from the first run.
    QTimer::singleShot(10, &timer, [&] {
        // Records whether the restart really came before the first finish. If a slow machine let
        // the first run end early, the QVERIFY below fails instead of the test passing without
        // having tested a restart.
        restarted = spy.isEmpty();
        timer.start(50);
    });
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 60000);
    QVERIFY(restarted);
    QVERIFY(!timer.isActive());
    // An absence with no later event to follow: only a window past the timer's period shows it.
    QTest::qWait(120);
    QCOMPARE(spy.count(), 1);

    // Two starts with a period of 0 must still merge into one finish, taking the count from 1 to
    // 2. Emitting directly from start() would make it 3.
    timer.start(0);
    timer.start(0);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 60000);
}

void tst_MultiStocks::cellRects_data()
{
    // The expected rectangles are relative to the cell area, which is the grid less a 25 px strip
    // at the top: 800 - 25 = 775. Heights are divided as whole numbers, 775 / 2 = 387, 775 / 3 =
    // 258 and 775 / 4 = 193. Cell 15 of four columns lies in row 3, column 3, hence x = 3 * 300 =
    // 900 and y = 3 * 193 = 579.
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("first of four") << 0 << 2 << QRect(0, 0, 600, 387);
    QTest::newRow("last of four") << 3 << 2 << QRect(600, 387, 600, 387);
    QTest::newRow("fifth of nine") << 4 << 3 << QRect(400, 258, 400, 258);
    QTest::newRow("last of sixteen") << 15 << 4 << QRect(900, 579, 300, 193);
}

void tst_MultiStocks::cellRects()
{
    QFETCH(int, cell);
    QFETCH(int, columns);
    QFETCH(QRect, rect);
    QCOMPARE(MultiStocksView::cellRect(cell, columns, QSize(1200, 800)), rect);
}

void tst_MultiStocks::wheelPagesForward()
{
    const QList<RDQuoteSortDescModel> rows = stockRows(20);
    MultiStocksView *grid = open(5, rows, MultiStocks4);
    // Builds the expected page in the form shownCodes() returns: four entries, with empty strings
    // from index count on. codes(17, 3) is rows 17, 18 and 19 followed by one blank.
    auto codes = [&rows](int first, int count) {
        QStringList list;
        for (int i = 0; i < 4; ++i)
            list.append(i < count ? rows.at(first + i).dtSecCode : QString());
        return list;
    };
    QCOMPARE(shownCodes(*grid), codes(5, 4));
    // Each step is waited for before the next wheel event, so the pages 5, 9, 13 and 17 are seen
    // one by one; wheelBurstRequestsOnce covers steps sent without a wait.
    for (int first : { 9, 13 }) {
        wheel(grid, -120);
        QTRY_COMPARE_WITH_TIMEOUT(shownCodes(*grid), codes(first, 4), BoxTesting::Server::TIMEOUT);
    }
    wheel(grid, -120);
    QTRY_COMPARE_WITH_TIMEOUT(shownCodes(*grid), codes(17, 3), BoxTesting::Server::TIMEOUT);
    QCOMPARE(grid->firstRow(), 17);
    wheel(grid, -120); // 17 >= 20 - 4
    QCOMPARE(grid->firstRow(), 17);
    // A wheel back must land one page before 17: a scroll past the end would show here.
    wheel(grid, 120);
    QTRY_COMPARE_WITH_TIMEOUT(shownCodes(*grid), codes(13, 4), BoxTesting::Server::TIMEOUT);
    QCOMPARE(grid->firstRow(), 13);
}

// Going back from row 5 by four gives row 1, and from there 1 - 4 = -3 is held at 0, so the first
// page after that may overlap the one before it.
void tst_MultiStocks::wheelPagesBack()
{
    MultiStocksView *grid = open(5, stockRows(20), MultiStocks4);
    wheel(grid, 120);
    QTRY_COMPARE_WITH_TIMEOUT(grid->firstRow(), 1, BoxTesting::Server::TIMEOUT);
    wheel(grid, 120);
    QTRY_COMPARE_WITH_TIMEOUT(grid->firstRow(), 0, BoxTesting::Server::TIMEOUT);
    wheel(grid, 120);
    QCOMPARE(grid->firstRow(), 0);
    // Already at the top: a wheel forward must land one page below the top, which a wrong
    // scroll above it would not.
    wheel(grid, -120);
    QTRY_COMPARE_WITH_TIMEOUT(grid->firstRow(), 4, BoxTesting::Server::TIMEOUT);
    // The row number and the cells' codes are waited for separately, because firstRow() can move
    // on before the cells have been given their new stocks.
    QTRY_COMPARE_WITH_TIMEOUT(
        shownCodes(*grid).first(), stockRows(20).at(4).dtSecCode, BoxTesting::Server::TIMEOUT);
    // A period change starts again from the opening row.
    grid->periodCombo()->setCurrentIndex(1);
    // Row 5 is where open() started; the wheel had left the grid at row 4, so a period change that
    // kept the current page would fail here.
    QCOMPARE(grid->klineCells().first()->secCode, stockRows(20).at(5).dtSecCode);
}

void tst_MultiStocks::wheelBurstRequestsOnce()
{
    const QList<RDQuoteSortDescModel> rows = stockRows(20);
    MultiStocksView *grid = open(0, rows, MultiStocks4);
    // Lets the opening page ask for its four cells first, so that clearing the records below
    // removes those requests.
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), 4));
    server.waitForQuiet();
    server.records.clear();
    wheel(grid, -120);
    wheel(grid, -120);
    wheel(grid, -120);
    // Three steps of four rows each add up although no page was loaded in between: 0 + 3 * 4 = 12.
    QTRY_COMPARE_WITH_TIMEOUT(grid->firstRow(), 12, BoxTesting::Server::TIMEOUT);
    // The opening page's requests may still be on their way on a slow machine: the codes asked
    // for tell the burst's apart.
    const QStringList opening = codesOf(rows.mid(0, 4));
    const auto askedSinceTheBurst = [&] {
        QStringList asked;
        for (const QByteArray &bytes : server.requests(QStringLiteral("getTrend"))) {
            const QString code = decodeRequest<TrendReq>(bytes).sDtSecCode;
            if (!opening.contains(code))
                asked.append(code);
        }
        // Both lists are sorted because the order in which the four requests arrive is not part of
        // what is checked. Duplicates stay in the list, so a stock asked for twice makes it
        // differ.
        asked.sort();
        return asked;
    };
    QStringList page = codesOf(rows.mid(12, 4));
    page.sort();
    QTRY_COMPARE_WITH_TIMEOUT(askedSinceTheBurst(), page, BoxTesting::Server::TIMEOUT);
    // One page of four cells for the whole burst, not one per wheel step: the rows passed over
    // are never asked for.
    server.waitForQuiet();
    // The wait above succeeds at the first match; this second look, after the server has gone
    // quiet, catches requests that came later.
    QCOMPARE(askedSinceTheBurst(), page);
}

void tst_MultiStocks::repliesReachTheirCells()
{
    MultiStocksView *grid = open(0, stockRows(4), MultiStocks4);
    for (TrendView *cell : grid->trendCells())
        QTRY_VERIFY_WITH_TIMEOUT(!TrendViewTesting(cell).trendList().isEmpty(), BoxTesting::Server::TIMEOUT);
    // Every cell holds the minutes of its own security: their previous closes differ.
    QSet<float> closes;
    for (TrendView *cell : grid->trendCells())
        closes.insert(TrendViewTesting(cell).todayPreClose());
    // Two cells filled with the same security's minutes would add one value twice and leave fewer
    // than four.
    QCOMPARE(closes.size(), 4);
}

void tst_MultiStocks::sizeButtonsRebuildAndRestyle()
{
    MultiStocksView *grid = open(0, stockRows(20), MultiStocks4);
    QCOMPARE(grid->trendCells().size(), 4);
    // sizeButton() takes the number of cells, not an index. The click is handled before mouseClick
    // returns, so the new cells can be checked without waiting.
    QTest::mouseClick(grid->sizeButton(9), Qt::LeftButton);
    QCOMPARE(grid->cellCount(), 9);
    QCOMPARE(grid->trendCells().size(), 9);
    QCOMPARE(grid->sizeButton(9)->styleSheet(), TrendStyles::selectedButton());
    QCOMPARE(grid->sizeButton(4)->styleSheet(), TrendStyles::plainButton());
    // Cell 4 of three columns is the middle one, at (400, 258). Its geometry is relative to the
    // cell area, which is why the 25 px strip above does not appear in it.
    QCOMPARE(grid->trendCells().at(4)->geometry(),
        MultiStocksView::cellRect(4, 3, grid->size()));
    QCOMPARE(grid->cellArea()->geometry(), QRect(0, 25, 1200, 775));
    QCOMPARE(grid->sizeButton(16)->geometry(), QRect(302, 3, 60, 18));

    // The size can also be set without a click, and the buttons must then be restyled just the
    // same.
    grid->setMultiStockViewType(MultiStocks16);
    QCOMPARE(grid->trendCells().size(), 16);
    QCOMPARE(grid->sizeButton(16)->styleSheet(), TrendStyles::selectedButton());
    // The two styles differ down to the semicolon before the closing brace, so these checks pin
    // the exact text of each.
    QVERIFY(grid->sizeButton(16)->styleSheet().endsWith(QStringLiteral("{image:none;}")));
    QVERIFY(grid->sizeButton(9)->styleSheet().endsWith(QStringLiteral("{image:none}")));
}

// The combo's index is not the period number: index 7 gives period 5, and that number is what the
// request carries as eKLineType.
void tst_MultiStocks::periodChangeKeepsKlineCells()
{
    MultiStocksView *grid = open(0, stockRows(8), MultiStocks4);
    grid->periodCombo()->setCurrentIndex(1); // 日线
    QVERIFY(!grid->trendMode());
    QCOMPARE(grid->klineCells().size(), 4);
    QVERIFY(grid->trendCells().isEmpty());
    QVERIFY(!grid->auctionButton()->isEnabled());
    const QStringList before = ids(grid->klineCells());
    // The day bars must have arrived before the counts are cleared, or late day requests would be
    // counted as week requests.
    for (KlineView *cell : grid->klineCells())
        QTRY_VERIFY_WITH_TIMEOUT(!cell->bars.isEmpty(), BoxTesting::Server::TIMEOUT);
    server.seen.clear();
    server.records.clear();
    grid->periodCombo()->setCurrentIndex(7); // 周线
    // Read directly after the change: the same four cells must go on with the new period, not be
    // replaced by new ones.
    QCOMPARE(ids(grid->klineCells()), before);
    QCOMPARE(grid->period(), 5);
    QVERIFY(server.waitForCount(QStringLiteral("getKLine"), 4));
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getKLine")), 4);
    const KLineReq week = decodeRequest<KLineReq>(server.requests(QStringLiteral("getKLine")).first());
    QCOMPARE(week.eKLineType, 5);
    QCOMPARE(week.iCount, 500);
    QCOMPARE(week.iStart, 0);
    QTRY_COMPARE_WITH_TIMEOUT(grid->klineCells().first()->candleView->klineType, 5, BoxTesting::Server::TIMEOUT);

    // Going back to intraday swaps the kind of cell, so here the K-line cells do go and four trend
    // cells take their place.
    grid->periodCombo()->setCurrentIndex(0);
    QVERIFY(grid->klineCells().isEmpty());
    QCOMPARE(grid->trendCells().size(), 4);
}

void tst_MultiStocks::hidingThePageReturnsToIntraday()
{
    MultiStocksView *grid = open(0, stockRows(8), MultiStocks4);
    grid->periodCombo()->setCurrentIndex(2);
    QVERIFY(!grid->trendMode());
    // The event can live on the stack because sendEvent delivers it at once and does not take
    // ownership, as postEvent would.
    QEvent willHide { QEvent::Type(MultiStocksView::PageWillHide) };
    QCoreApplication::sendEvent(grid, &willHide);
    QVERIFY(grid->trendMode());
    QCOMPARE(grid->periodCombo()->currentText(), QStringLiteral("分时"));
    QCOMPARE(grid->trendCells().size(), 4);
}

void tst_MultiStocks::auctionOnlyForStocks()
{
    QList<RDQuoteSortDescModel> rows = stockRows(2);
    // The order becomes stock, index, stock, so the index sits between two cells that do have an
    // auction. The grid's fourth cell has no row.
    rows.insert(1, rowOf(Fixtures::market().indices().first()));
    MultiStocksView *grid = open(0, rows, MultiStocks4);
    // Waits for the first three cells alone; the fourth has no security, so its list would stay
    // empty until the timeout.
    for (TrendView *cell : grid->trendCells().mid(0, 3))
        QTRY_VERIFY_WITH_TIMEOUT(!TrendViewTesting(cell).trendList().isEmpty(), BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    server.seen.clear();
    QTest::mouseClick(grid->auctionButton(), Qt::LeftButton);
    QVERIFY(grid->auctionShown());
    QCOMPARE(grid->auctionButton()->styleSheet(), TrendStyles::selectedButton());
    QVERIFY(grid->trendCells().at(0)->showAutionTick());
    QVERIFY(!grid->trendCells().at(1)->showAutionTick());
    QVERIFY(grid->trendCells().at(2)->showAutionTick());
    QVERIFY(server.waitForCount(QStringLiteral("getCallAutionTick"), 2));
    // None for the index cell.
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getCallAutionTick")), 2);
    // Resetting must clear both the grid's own flag and the one in the cells.
    grid->resetAution();
    QVERIFY(!grid->auctionShown());
    QVERIFY(!grid->trendCells().at(0)->showAutionTick());
}

// The same stock fills cells 0 and 1. The push goes to the first match and the search ends there,
// so cell 1 keeps its default quote of 0.
void tst_MultiStocks::pushReachesTheFirstCellOfItsCode()
{
    QList<RDQuoteSortDescModel> rows = stockRows(1);
    rows.append(rows.first());
    MultiStocksView *grid = open(0, rows, MultiStocks4);
    SecQuote quote;
    quote.sDtSecCode = rows.first().dtSecCode;
    quote.fNow = 9.99f;
    grid->quotePushed(quote);
    QCOMPARE(TrendViewTesting(grid->trendCells().at(0)).lastQuote().fNow, 9.99f);
    QCOMPARE(TrendViewTesting(grid->trendCells().at(1)).lastQuote().fNow, 0.0f);
}

void tst_MultiStocks::klinePushRepaintsOnlyItsCell()
{
    const QList<RDQuoteSortDescModel> rows = stockRows(4);
    MultiStocksView *grid = open(0, rows, MultiStocks4);
    grid->periodCombo()->setCurrentIndex(1);
    for (KlineView *cell : grid->klineCells())
        QTRY_VERIFY_WITH_TIMEOUT(!cell->bars.isEmpty(), BoxTesting::Server::TIMEOUT);
    // Regions left from earlier painting are cleared first, so that a non-empty region afterwards
    // can only come from the push below.
    for (KlineView *cell : grid->klineCells())
        cell->lastPushRegion = QRegion();
    KlineView *target = grid->klineCells().at(2);
    // A copy, not a reference, since the push overwrites this very bar.
    const KlineDescModel last = target->bars.last();
    SecQuote quote;
    quote.sDtSecCode = rows.at(2).dtSecCode;
    // One cent above the last close makes the change visible; the high is raised with it where
    // needed, so the bar's close never lies above its high.
    quote.fNow = last.close + 0.01f;
    quote.fOpen = last.open;
    quote.fHigh = qMax(last.high, quote.fNow);
    quote.fLow = last.low;
    quote.lVolumn = last.volume + 1;
    // The bar's date, kept as a yyyyMMdd number, becomes 14:00 China time of that same day, so the
    // push falls into the last bar rather than beginning a new one.
    quote.iTime = int(ChinaTime::toSecsSinceEpoch(
        QDate::fromString(QString::number(last.date), QStringLiteral("yyyyMMdd")), QTime(14, 0)));
    grid->quotePushed(quote);
    QCOMPARE(target->bars.last().close, quote.fNow);
    QVERIFY(!target->lastPushRegion.isEmpty());
    // The repaint must stay within the cell, while the loop below checks that the other three
    // cells were not touched.
    QVERIFY(target->rect().contains(target->lastPushRegion.boundingRect()));
    for (int k : { 0, 1, 3 })
        QVERIFY(grid->klineCells().at(k)->lastPushRegion.isEmpty());
}

void tst_MultiStocks::doubleClickClosesAndOpensTheStock()
{
    const QList<RDQuoteSortDescModel> rows = stockRows(6);
    MultiStocksView *grid = open(0, rows, MultiStocks4);
    QStringList opened;
    // Connected so that closing empties the grid while the double-clicked cell is still handling
    // its event. goToStock must nevertheless deliver the right row.
    connect(grid, &MultiStocksView::closed, grid, &MultiStocksView::clearData);
    // Copies the code out at once, as the row pointer is not kept beyond the signal.
    connect(grid, &MultiStocksView::goToStock, this,
        [&opened](RDQuoteSortDescModel *row) { opened.append(row->dtSecCode); });

    grid->periodCombo()->setCurrentIndex(1);
    QTest::mouseDClick(grid->klineCells().at(2), Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(opened, QStringList { rows.at(2).dtSecCode });
    QVERIFY(grid->klineCells().isEmpty());
    // Runs the pending deleteLater() calls now, since no event loop does it here. A cell still
    // used after its deletion would come to light at this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    grid->setMultiStockViewType(MultiStocks4);
    // The grid is used again after clearData(), this time from row 1, so cell 0 holds rows.at(1).
    // Intraday cells are back although the period had been changed to day bars.
    grid->setStockCodeList(1);
    QTest::mouseDClick(grid->trendCells().at(0), Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened.last(), rows.at(1).dtSecCode);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_MultiStocks::gridHoldsTheCodesOfItsCells()
{
    // Codes of the stocks from row 40 on: no other test's grid showed them.
    QList<RDQuoteSortDescModel> rows;
    for (int i = 40; i < 48; ++i)
        rows.append(rowOf(Fixtures::market().stocks().at(i)));
    const auto codes = [&rows](int first) {
        QStringList list;
        for (int i = first; i < first + 4; ++i)
            list.append(rows.at(i).dtSecCode);
        return list;
    };
    // Tests for containment, not equality, because the server's list may hold further codes. This
    // is why the stocks must be ones no other grid has shown.
    const auto containsAll = [](const QStringList &seen, const QStringList &wanted) {
        return std::all_of(wanted.begin(), wanted.end(),
            [&seen](const QString &code) { return seen.contains(code); });
    };
    QVERIFY(QTest::qWaitFor(
        [] { return SubscribeManager::instance()->isConnected(); }, BoxTesting::Server::TIMEOUT));
    MultiStocksView *grid = open(0, rows, MultiStocks4);
    SubscribeManager *manager = SubscribeManager::instance();
    QCOMPARE(manager->codesOf(grid), codes(0));
    // subscriptionCodes(false) is read for codes subscribed and subscriptionCodes(true) for codes
    // let go; the manager's own list is checked apart from what reached the server.
    QTRY_VERIFY_WITH_TIMEOUT(
        containsAll(server.subscriptionCodes(false), codes(0)), BoxTesting::Server::TIMEOUT);

    // Paged on: the next cells' codes replace the first ones on the wire as well.
    wheel(grid, -120);
    QTRY_COMPARE_WITH_TIMEOUT(manager->codesOf(grid), codes(4), BoxTesting::Server::TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(
        containsAll(server.subscriptionCodes(false), codes(4)), BoxTesting::Server::TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(
        containsAll(server.subscriptionCodes(true), codes(0)), BoxTesting::Server::TIMEOUT);

    // Hidden, the grid holds none; shown again, its minutes come again with its codes.
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), 8));
    server.waitForQuiet();
    // Taken after the eight requests of the two pages, so that showing the grid again must add
    // exactly four: one for each cell of the current page.
    const int minutesAsked = server.count(QStringLiteral("getTrend"));
    grid->hide();
    QVERIFY(manager->codesOf(grid).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(
        containsAll(server.subscriptionCodes(true), codes(4)), BoxTesting::Server::TIMEOUT);
    grid->show();
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), minutesAsked + 4));
    QTRY_COMPARE_WITH_TIMEOUT(manager->codesOf(grid), codes(4), BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getTrend")), minutesAsked + 4);

    // Closed, it lets them go.
    grid->clearData();
    QVERIFY(manager->codesOf(grid).isEmpty());
    // Checks the manager's overall list as well, so the code is not left subscribed on behalf of
    // another holder.
    QVERIFY(!manager->subscribedCodes().contains(codes(4).first()));
}

// Opened again on a shorter list, the grid shows that list's rows alone and asks once for each;
// a cell past the end of the list shows nothing, in K-line mode too, where the cells outlive a
// period change.
void tst_MultiStocks::cellsPastTheListShowNothing()
{
    MultiStocksView *grid = open(0, stockRows(12), MultiStocks9);
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), 9));
    // Empties the nine-cell grid but keeps the object, so that showList() below has to work on a
    // grid that has already shown a longer list.
    grid->clearData();
    server.waitForQuiet();
    server.seen.clear();
    server.records.clear();
    const QList<RDQuoteSortDescModel> watched { rowOf(Fixtures::market().stocks().at(30)),
        rowOf(Fixtures::market().stocks().at(31)) };
    grid->showList(MultiStocks4, watched, 0);
    const QStringList codes = codesOf(watched);
    // The helper marks empty cells with blanks, while the grid's own shownCodes() leaves them out:
    // four entries here, two on the next line.
    QCOMPARE(shownCodes(*grid), (codes + QStringList { QString(), QString() }));
    QCOMPARE(grid->shownCodes(), codes);
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), 2));
    server.waitForQuiet();
    QStringList asked;
    for (const QByteArray &bytes : server.requests(QStringLiteral("getTrend")))
        asked.append(decodeRequest<TrendReq>(bytes).sDtSecCode);
    // Compared unsorted, so the requests must also come in the order of the cells.
    QCOMPARE(asked, codes);

    // Rows 4 and 5 of six, paged back to rows 0 to 3 in day bars, then week bars: the page of
    // the opening row again, its last two cells empty.
    const QList<RDQuoteSortDescModel> six = stockRows(6);
    // Replaces the window, so the grid used above no longer exists from here on.
    grid = open(4, six, MultiStocks4);
    grid->periodCombo()->setCurrentIndex(1); // 日线
    wheel(grid, 120);
    QTRY_COMPARE_WITH_TIMEOUT(
        grid->shownCodes(), codesOf(six.mid(0, 4)), BoxTesting::Server::TIMEOUT);
    grid->periodCombo()->setCurrentIndex(7); // 周线
    // The page returns to opening row 4, and six.mid(4) holds two rows. Cells 2 and 3 showed
    // stocks a moment ago and must now be hidden, not left with their old bars.
    QCOMPARE(grid->shownCodes(), codesOf(six.mid(4)));
    QVERIFY(!grid->klineCells().at(2)->isVisibleTo(grid));
    QVERIFY(!grid->klineCells().at(3)->isVisibleTo(grid));
}

void tst_MultiStocks::savesNineCellGrids()
{
    // Twelve rows fill all nine cells, so the waits below for data in each cell can be met.
    MultiStocksView *grid = open(0, stockRows(12), MultiStocks9);
    for (TrendView *cell : grid->trendCells())
        QTRY_VERIFY_WITH_TIMEOUT(!TrendViewTesting(cell).trendList().isEmpty(), BoxTesting::Server::TIMEOUT);
    // The cells ask for nothing but their minutes or bars: once each has them, the grid is whole.
    BoxTesting::savePng(grid, QStringLiteral("multistocks_9_intraday.png"));
    grid->periodCombo()->setCurrentIndex(1);
    for (KlineView *cell : grid->klineCells())
        QTRY_VERIFY_WITH_TIMEOUT(!cell->bars.isEmpty(), BoxTesting::Server::TIMEOUT);
    BoxTesting::savePng(grid, QStringLiteral("multistocks_9_day.png"));
}

QTEST_MAIN(tst_MultiStocks)
#include "tst_multistocks.moc"
