// The market centre against the local server: its first request and rows, sorting, paging and
// the board buttons, the plate kinds, the hot-spot chain into both charts, the nine rankings,
// the refresh, subscriptions, pushes, B shares and sealed stocks, layout and skins.

#include "marketserver.h"

#include "common/runaside.h"
#include "common/testcase.h"
#include "fixtures/quotesortfixtures.h"
#include "localserver/wire/localserver.h"
#include "network/subscribemanager.h"
#include "ui/charts/chartview.h"
#include "ui/charts/trendtesting.h"
#include "ui/market/arrangeview.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace Viroz;
using MarketTest::Session;

namespace {

constexpr int kWait = BoxTesting::Server::TIMEOUT;

QPushButton *button(QWidget *bar, const QString &objectName)
{
    return bar->findChild<QPushButton *>(objectName);
}

QStringList codes(const QList<RDQuoteSortDescModel> &rows)
{
    QStringList list;
    for (const RDQuoteSortDescModel &row : rows)
        list << row.dtSecCode;
    return list;
}

// The same picture up to the rounding of its blended pixels, which differs between the screen's
// backing store and a widget painted into a pixmap.
bool samePicture(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8
                || std::abs(qBlue(p) - qBlue(q)) > 8)
                return false;
        }
    }
    return true;
}

float change(const RDQuoteSortDescModel &row)
{
    return row.preClose == 0 ? 0 : (row.now - row.preClose) / row.preClose;
}

} // namespace

class tst_MarketCentre : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstRequestFillsTheBoardList();
    void sortingPagingAndBoards();
    void refreshOfAPagedListReplacesIt();
    void pageDownPastTheEndKeepsTheSubscription();
    void rowsBroughtIntoViewTakePushesAtOnce_data();
    void rowsBroughtIntoViewTakePushesAtOnce();
    void plateKinds();
    void hotSpotChainReachesBothCharts();
    void hotSpotChartsFollowTheirCodes();
    void hotSpotChartsShowTheWholeDay();
    void listsShowAnOrderOnceTheyHaveOne_data();
    void listsShowAnOrderOnceTheyHaveOne();
    void selectionFollowsTheCodeThroughARefresh_data();
    void selectionFollowsTheCodeThroughARefresh();
    void refreshLeavesTheListWhereItStands_data();
    void refreshLeavesTheListWhereItStands();
    void pagesJoinWithoutRepeatingARow();
    void aReplyOvertakenByANewerRequestWaitsForIt();
    void aListAsksOnceForWhatItAwaits();
    void nineRankings();
    void rankingBlocksListOnlyWhatTheyOrder_data();
    void rankingBlocksListOnlyWhatTheyOrder();
    void rankingBlockShowsRankOneAfterARefresh_data();
    void rankingBlockShowsRankOneAfterARefresh();
    void anotherOwnersCodesSurviveATick();
    void pushesReachTheShownList();
    void bSharesAndSealedStocks();
    void layoutOf1000By700();
    void rankingBlocksEndWithAWholeRow_data();
    void rankingBlocksEndWithAWholeRow();
    void selectedStockAndGrid();
    void skinSwitchEqualsAPageBuiltInIt();

private:
    PlatePanel *open(int width = 1000, int height = 725);
    void waitForRows(StockListView *list, int rows = 1);

    Session session;
    std::unique_ptr<QWidget> window;
};

void tst_MarketCentre::initTestCase()
{
    QVERIFY(session.start());
}

void tst_MarketCentre::init()
{
    if (!startStep())
        return;

    CacheManager::instance()->setDeepStyle();
    session.settle();
}

void tst_MarketCentre::cleanup()
{
    const auto step = endStep();

    window.reset();
    session.server.server->setFixedClock(BoxTesting::Server::clock());
}

PlatePanel *tst_MarketCentre::open(int width, int height)
{
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    auto *panel = new PlatePanel(window.get());
    panel->setGeometry(0, 0, width, height);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return panel;
}

void tst_MarketCentre::waitForRows(StockListView *list, int rows)
{
    QTRY_VERIFY_WITH_TIMEOUT(list->storedRows().size() >= rows, kWait);
}

void tst_MarketCentre::firstRequestFillsTheBoardList()
{
    PlatePanel *panel = open();
    QVERIFY(panel);
    PlateContainer *centre = panel->container();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    const RDQuoteSortReq first = session.rankingRequests().first();
    QCOMPARE(first.eSortField, 14);
    QCOMPARE(first.eSortDir, 0);
    QCOMPARE(first.eSortSet, 1);
    QCOMPARE(first.iStart, 0);
    QCOMPARE(first.iCount, 100);

    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);
    QCOMPARE(centre->mode(), 1);
    QCOMPARE(board->pageLimit, 3); // 300 A shares
    QCOMPARE(centre->listRows().size(), 100);
    for (int i = 1; i < 100; ++i)
        QVERIFY(change(board->storedRows().at(i - 1)) >= change(board->storedRows().at(i)));
    // 沪深主板 chosen, the refresh running, the codes on screen subscribed for this page.
    QVERIFY(button(centre->boardButtonBar(), STOCK_ZHUBAN_BUTTON)
                ->styleSheet()
                .contains(CacheManager::instance()->selectedButtonColor));
    QVERIFY(centre->refresh() && centre->refresh()->isActive());
    QCOMPARE(centre->refresh()->interval(), 8000);
    QTRY_COMPARE_WITH_TIMEOUT(
        SubscribeManager::instance()->codesOf(centre), codes(board->getPushItems()), kWait);
    QVERIFY(!board->getPushItems().isEmpty());
    QCOMPARE(board->columnWidth(10), 110);
    QCOMPARE(board->columnWidth(26), 140);

    MarketTest::savePng(window->grab().toImage(), QStringLiteral("board-dark.png"));
}

void tst_MarketCentre::sortingPagingAndBoards()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);
    session.settle();

    // 换手率, descending; then 创业板 keeps the sort.
    board->clickSection(11);
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    RDQuoteSortReq request = session.rankingRequests().last();
    QCOMPARE(request.eSortField, 36);
    QCOMPARE(request.eSortDir, 0);
    QCOMPARE(request.iStart, 0);
    waitForRows(board, 100);
    session.settle();
    emit button(centre->boardButtonBar(), STOCK_CYB_BUTTON)->clicked(false);
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    request = session.rankingRequests().last();
    QCOMPARE(request.eSortSet, 4);
    QCOMPARE(request.eSortField, 36);
    QTRY_COMPARE_WITH_TIMEOUT(board->storedRows().size(), 60, kWait);
    for (const RDQuoteSortDescModel &row : board->storedRows())
        QVERIFY(row.dtSecCode.mid(4).startsWith(QLatin1String("300")));

    // The chosen button again asks for nothing.
    session.settle();
    emit button(centre->boardButtonBar(), STOCK_CYB_BUTTON)->clicked(false);
    session.server.waitForQuiet();
    QCOMPARE(session.server.count(QStringLiteral("getPCQuoteSort")), 0);

    // Back to all A shares, then to its second page by scrolling.
    centre->initStockList(1);
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    QTRY_COMPARE_WITH_TIMEOUT(board->storedRows().size(), 100, kWait);
    QCoreApplication::processEvents();
    session.settle();
    board->verticalScrollBar()->setValue(board->verticalScrollBar()->maximum());
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    QCOMPARE(session.rankingRequests().last().iStart, 100);
    QTRY_COMPARE_WITH_TIMEOUT(board->storedRows().size(), 200, kWait);
    QCOMPARE(centre->listRows().size(), 200);
    QCOMPARE(board->cellData(150, 0).text, QStringLiteral("151"));
}

void tst_MarketCentre::refreshOfAPagedListReplacesIt()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);
    QCoreApplication::processEvents();
    board->verticalScrollBar()->setValue(board->verticalScrollBar()->maximum());
    QTRY_COMPARE_WITH_TIMEOUT(board->storedRows().size(), 200, kWait);
    session.settle();

    centre->timerFired();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    const RDQuoteSortReq refresh = session.rankingRequests().last();
    QCOMPARE(refresh.iStart, 0);
    QCOMPARE(refresh.iCount, 200);
    session.server.waitForQuiet();
    QCoreApplication::processEvents();
    QCOMPARE(board->storedRows().size(), 200);
    QCOMPARE(centre->listRows().size(), 200);
    QCOMPARE(board->itemModel()->rowCount(), 200);
    // Still on its second page: the next scroll asks for the third.
    QCOMPARE(board->startOffset, 100);

    // Shown again after a stop: the whole list once, and the refresh runs again.
    centre->stopTimer();
    QVERIFY(!centre->refresh());
    session.settle();
    panel->getStockInfo();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    QCOMPARE(session.rankingRequests().last().iCount, 200);
    QVERIFY(centre->refresh() && centre->refresh()->isActive());
}

void tst_MarketCentre::pageDownPastTheEndKeepsTheSubscription()
{
    // 概念板块: six plates, less than a screen.
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    panel->getStockInfo(PlateTypePlates, 0);
    StockListView *plates = centre->plateStockList();
    waitForRows(plates, 10);
    emit button(centre->plateButtonBar(), CONCEPT_BTN)->clicked(false);
    QTRY_COMPARE_WITH_TIMEOUT(plates->storedRows().size(), 6, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(SubscribeManager::instance()->codesOf(centre).size(), 6, kWait);
    const QStringList shown = codes(plates->storedRows());
    // The plates' subscription may still be on its way: it must not be counted below.
    QVERIFY(session.server.waitForSubscriptions());
    session.settle();

    QSignalSpy replies(SourceManager::instance(), &SourceManager::onSourceReceiveData);
    for (int press = 0; press < 3; ++press)
        centre->pageDown();
    centre->timerFired();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    // The refresh's answer reaches the page, and what the page then sends has its quiet while
    // to arrive in, however late the answer came.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(replies.cbegin(), replies.cend(),
                                 [](const QList<QVariant> &reply) {
                                     return reply.at(1).toString() == RDQuoteSortReq::kFunction;
                                 }),
        kWait);
    session.server.waitForQuiet();
    QCoreApplication::processEvents();
    // No page past the end was asked for, the refresh asked from the first row...
    for (const RDQuoteSortReq &request : session.rankingRequests())
        QCOMPARE(request.iStart, 0);
    QCOMPARE(plates->firstRowInView(), 0);
    // ... and the plates on screen stay subscribed: nothing was cancelled or asked again.
    QCOMPARE(session.server.count(QStringLiteral("doSubscrible")), 0);
    QCOMPARE(SubscribeManager::instance()->codesOf(centre), shown);
}

void tst_MarketCentre::rowsBroughtIntoViewTakePushesAtOnce_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("End") << QStringLiteral("End");
    QTest::newRow("Home from the end") << QStringLiteral("Home");
    QTest::newRow("the scroll bar dragged") << QStringLiteral("bar");
    QTest::newRow("the wheel") << QStringLiteral("wheel");
}

// However the list is scrolled, the rows it brings on screen are subscribed as they come, not at
// the list's next refresh.
void tst_MarketCentre::rowsBroughtIntoViewTakePushesAtOnce()
{
    QFETCH(QString, way);
    // 创业板: one page of 60 stocks, so that no further page, asked for and answered, subscribes
    // the rows instead.
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);
    emit button(centre->boardButtonBar(), STOCK_CYB_BUTTON)->clicked(false);
    QTRY_COMPARE_WITH_TIMEOUT(board->storedRows().size(), 60, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(
        SubscribeManager::instance()->codesOf(centre), codes(board->getPushItems()), kWait);
    // No refresh from here on: what is subscribed now was subscribed by the scroll.
    centre->stopTimer();
    QScrollBar *bar = board->verticalScrollBar();
    if (way == QLatin1String("Home")) {
        bar->setValue(bar->maximum());
        QCOMPARE(SubscribeManager::instance()->codesOf(centre), codes(board->getPushItems()));
    }
    QVERIFY(session.server.waitForSubscriptions());
    session.settle();
    const QStringList before = codes(board->getPushItems());

    if (way == QLatin1String("End")) {
        QTest::keyClick(board, Qt::Key_End);
    } else if (way == QLatin1String("Home")) {
        QTest::keyClick(board, Qt::Key_Home);
    } else if (way == QLatin1String("bar")) {
        bar->setValue(bar->maximum() / 2);
    } else {
        const QPoint at = board->viewport()->rect().center();
        QWheelEvent wheel(at, board->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * 5),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(board->viewport(), &wheel);
    }
    const QStringList shown = codes(board->getPushItems());
    QVERIFY(!shown.isEmpty());
    QVERIFY(shown != before);
    QCOMPARE(SubscribeManager::instance()->codesOf(centre), shown);
    // On the wire, the rows new on screen by a subscription of theirs (the server's record of
    // it comes after it holds them), with nothing asked of the list.
    QVERIFY(session.server.waitForSubscriptions());
    for (const QString &code : shown) {
        QTRY_VERIFY2_WITH_TIMEOUT(
            before.contains(code) || session.server.subscriptionCodes(false).contains(code),
            qPrintable(code), kWait);
    }
    session.server.waitForQuiet();
    QCOMPARE(session.server.count(QStringLiteral("getPCQuoteSort")), 0);
}

void tst_MarketCentre::plateKinds()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    session.settle();

    emit panel->tabs()->findChildren<QPushButton *>().at(1)->clicked(false);
    QCOMPARE(centre->mode(), 2);
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    RDQuoteSortReq request = session.rankingRequests().last();
    QCOMPARE(request.eSortSet, 100);
    QCOMPARE(request.eSortField, 14);
    StockListView *plates = centre->plateStockList();
    waitForRows(plates, 10);
    QCOMPARE(plates->storedRows().size(), int(Fixtures::syntheticPlates().size()));
    QVERIFY(plates->cellData(0, 9).text.count(QLatin1Char(':')) == 2);
    MarketTest::savePng(window->grab().toImage(), QStringLiteral("plates.png"));

    session.settle();
    emit button(centre->plateButtonBar(), CONCEPT_BTN)->clicked(false);
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    QCOMPARE(session.rankingRequests().last().eSortSet, 102);
    QTRY_COMPARE_WITH_TIMEOUT(plates->storedRows().size(), 6, kWait);
    const QList<RDQuoteSortDescModel> concepts = centre->listRows();
    session.settle();
    // The chosen kind again: nothing asked, the rows stay usable.
    emit button(centre->plateButtonBar(), CONCEPT_BTN)->clicked(false);
    session.server.waitForQuiet();
    QCOMPARE(session.server.count(QStringLiteral("getPCQuoteSort")), 0);
    QCOMPARE(codes(centre->listRows()), codes(concepts));

    // Away and back: the kind chosen last, asked for again, its button still the chosen one.
    centre->initStockList(1);
    session.settle();
    centre->initPlateList();
    // A stock-list request late from the step before may come first.
    const auto askedForConcepts = [&] {
        const QList<RDQuoteSortReq> asked = session.rankingRequests();
        return std::any_of(asked.begin(), asked.end(),
            [](const RDQuoteSortReq &request) { return request.eSortSet == 102; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(askedForConcepts(), kWait);
    QCOMPARE(centre->chosenButton(), 2);
    // initPlateList while shown does nothing.
    session.settle();
    centre->initPlateList();
    session.server.waitForQuiet();
    QCOMPARE(session.server.count(QStringLiteral("getPCQuoteSort")), 0);
}

void tst_MarketCentre::hotSpotChainReachesBothCharts()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    session.settle();
    panel->getStockInfo(PlateTypeHotSpots, 0);
    QCOMPARE(centre->mode(), 3);
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    QCOMPARE(session.rankingRequests().first().eSortSet, 100);
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuotePlateStockListSort"), 1));
    const auto members = MarketTest::decodeRequest<RDQuotePlateStockListReq>(
        session.server.requests(QStringLiteral("getPCQuotePlateStockListSort")).first());
    QTRY_VERIFY_WITH_TIMEOUT(!centre->memberRows().isEmpty(), kWait);
    const RDQuoteSortDescModel plate = centre->listRows().first();
    QCOMPARE(members.sPlateCode, plate.dtSecCode);
    QCOMPARE(centre->hotPlateChart()->code(), plate.dtSecCode);
    QCOMPARE(centre->hotStockChart()->code(), centre->memberRows().first().dtSecCode);
    // Both charts get their minutes.
    QVERIFY(session.server.waitForCount(QStringLiteral("getTrend"), 2));
    QCOMPARE(centre->hotSpotStockList()->rowHeight(0), 26);

    // Another plate: its members, the member chart back to the first one.
    session.settle();
    centre->clickRow(2);
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuotePlateStockListSort"), 1));
    QTRY_COMPARE_WITH_TIMEOUT(
        centre->hotPlateChart()->code(), centre->listRows().at(2).dtSecCode, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(
        centre->hotStockChart()->code(), centre->memberRows().first().dtSecCode, kWait);
    QCOMPARE(centre->selectedPlate(), 2);
    QCOMPARE(centre->hotSpotPlateList()->currentIndex().row(), 2);
    session.server.waitForQuiet();
    MarketTest::savePng(window->grab().toImage(), QStringLiteral("hotspot.png"));
}

void tst_MarketCentre::hotSpotChartsFollowTheirCodes()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    session.settle();
    panel->getStockInfo(PlateTypeHotSpots, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!centre->memberRows().isEmpty(), kWait);
    ChartView *plateChart = centre->hotPlateChart();
    ChartView *stockChart = centre->hotStockChart();
    QTRY_VERIFY_WITH_TIMEOUT(!plateChart->code().isEmpty() && !stockChart->code().isEmpty(), kWait);
    TrendViewTesting trend(stockChart->getTrendView());
    QTRY_VERIFY_WITH_TIMEOUT(!trend.trendList().isEmpty(), kWait);
    session.server.waitForQuiet();

    // Each box holds its own code, the member's too, which no list of the page holds.
    SubscribeManager *manager = SubscribeManager::instance();
    QCOMPARE(manager->codesOf(plateChart), QStringList { plateChart->code() });
    QCOMPARE(manager->codesOf(stockChart), QStringList { stockChart->code() });
    QTRY_VERIFY_WITH_TIMEOUT(
        session.server.subscriptionCodes(false).contains(stockChart->code()), kWait);

    // A push of the member reaches its chart.
    const int points = trend.trendList().size();
    const QList<TrendDescModel> minutes = trend.trendList();
    SecQuote quote;
    quote.sDtSecCode = stockChart->code();
    quote.fPreClose = stockChart->row().preClose;
    quote.fNow = minutes.last().price + 0.05f;
    quote.lVolumn = minutes.last().totalVolume + 100;
    quote.iTime = int(ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(13, 1, 30)));
    // The chart takes a push that brings volume: the first one is what the next is measured by.
    manager->deliver({ quote }, true);
    quote.lVolumn += 100;
    quote.lCurVolumn = 100;
    manager->deliver({ quote }, true);
    QVERIFY(trend.trendList().size() > points);

    // The refreshed row of the same plate shows its figures without asking for the chart again.
    const int minutesAsked = session.server.count(QStringLiteral("getTrend"));
    RDQuoteSortDescModel row = plateChart->row();
    row.now += 0.5f;
    plateChart->setBaseData(row);
    QCOMPARE(plateChart->row().now, row.now);
    session.server.waitForQuiet();
    QCOMPARE(session.server.count(QStringLiteral("getTrend")), minutesAsked);

    // Another page in front: the boxes let their codes go.
    panel->getStockInfo(PlateTypeBoards, 0);
    QTRY_VERIFY_WITH_TIMEOUT(manager->codesOf(stockChart).isEmpty(), kWait);
    QVERIFY(manager->codesOf(plateChart).isEmpty());
}

// Each box of the hot-spot page takes its own minutes: at entry, back on the page after another
// page and back from another list, its chart on screen shows the whole day of the plate or member
// it holds, asked for once, and nothing is asked for without a code or for what was shown before.
void tst_MarketCentre::hotSpotChartsShowTheWholeDay()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    const auto onScreen = [this](QWidget *widget) {
        const QRect area(widget->mapTo(window.get(), QPoint()), widget->size());
        return window->screen()
            ->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto painted = [](QWidget *widget) {
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QStringList visits { QStringLiteral("entry"), QStringLiteral("back on the page"),
        QStringLiteral("back from the boards") };
    for (const QString &visit : visits) {
        session.settle();
        if (visit == visits.at(1)) {
            // As the main window shows the market centre again.
            panel->show();
            panel->getStockInfo();
        } else {
            panel->getStockInfo(PlateTypeHotSpots, 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!centre->memberRows().isEmpty(), kWait);
        ChartView *plateChart = centre->hotPlateChart();
        ChartView *stockChart = centre->hotStockChart();
        for (ChartView *box : { plateChart, stockChart }) {
            TrendViewTesting trend(box->getTrendView());
            QTRY_VERIFY_WITH_TIMEOUT(!box->code().isEmpty() && !trend.trendList().isEmpty(), kWait);
        }
        session.server.waitForQuiet();
        QStringList minutes;
        for (const QByteArray &bytes : session.server.requests(QStringLiteral("getTrend")))
            minutes << MarketTest::decodeRequest<TrendReq>(bytes).sDtSecCode;
        QStringList snapshots;
        for (const QByteArray &bytes : session.server.requests(QStringLiteral("getQuote")))
            snapshots << MarketTest::decodeRequest<QuoteReq>(bytes).vSecCode;
        minutes.sort();
        QStringList shown { plateChart->code(), stockChart->code() };
        shown.sort();
        QVERIFY2(minutes == shown, qPrintable(visit + QStringLiteral(": ") + minutes.join(' ')));
        QVERIFY2(!snapshots.contains(QString()), qPrintable(visit));
        // What the screen shows is the chart of the day the box holds, not its first paint.
        for (ChartView *box : { plateChart, stockChart }) {
            QTRY_VERIFY2_WITH_TIMEOUT(samePicture(onScreen(box), painted(box)),
                qPrintable(visit + QStringLiteral(": ") + box->code()), kWait);
        }
        if (visit == visits.first())
            MarketTest::savePng(
                onScreen(centre->hotSpotCharts()), QStringLiteral("hotspot-boxes.png"));
        if (visit == visits.first())
            panel->hide();
        else
            panel->getStockInfo(PlateTypeBoards, 0);
    }
}

void tst_MarketCentre::listsShowAnOrderOnceTheyHaveOne_data()
{
    QTest::addColumn<QTime>("time"); // China time
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<bool>("platesOrdered");
    QTest::newRow("09:05, before the call auction") << QTime(9, 5) << false << false;
    QTest::newRow("09:20, the call auction") << QTime(9, 20) << true << false;
    QTest::newRow("09:26, the match stands") << QTime(9, 26) << true << true;
}

// Before the call auction no stock or plate has a change: the server lists them in the codes'
// order, and the board list and the hot spot's lists show them so, to be chosen, under no sort
// arrow. The auction's indicative prices bring the stocks' changes, and the arrows with them; a
// plate stands at its previous close, its members' level, until their opening matches.
void tst_MarketCentre::listsShowAnOrderOnceTheyHaveOne()
{
    QFETCH(QTime, time);
    QFETCH(bool, ordered);
    QFETCH(bool, platesOrdered);
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);
    centre->stopTimer();
    QVERIFY(board->sortArrowShown());

    const Fixtures::MarketClock clock = LocalServer::clockAt(
        QDateTime(QDate::fromString(QString::number(BoxTesting::Server::clock().date),
                      QStringLiteral("yyyyMMdd")),
            time, Qt::OffsetFromUTC, 8 * 3600));
    session.settle();
    session.server.server->setFixedClock(clock);
    centre->refreshShownMode();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    QTRY_COMPARE_WITH_TIMEOUT(board->sortArrowShown(), ordered, kWait);
    session.server.waitForQuiet();

    session.settle();
    panel->getStockInfo(PlateTypeHotSpots, 0);
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuotePlateStockListSort"), 1));
    QTRY_VERIFY_WITH_TIMEOUT(!centre->memberRows().isEmpty(), kWait);
    centre->stopTimer();
    StockListView *plates = centre->hotSpotPlateList();
    StockListView *members = centre->hotSpotStockList();
    QTRY_COMPARE_WITH_TIMEOUT(plates->sortArrowShown(), platesOrdered, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(members->sortArrowShown(), ordered, kWait);
    session.server.waitForQuiet();
    QCoreApplication::processEvents();
    // Listed either way, the changes "--" before the auction, figures from it on.
    for (StockListView *list : { board, plates, members }) {
        QVERIFY(list->model()->rowCount() > 0);
        const int changeColumn = list == plates ? 3 : 4;
        QCOMPARE(list->cellData(0, changeColumn).text == QLatin1String("--"), !ordered);
    }
    MarketTest::savePng(window->grab().toImage(),
        QStringLiteral("hotspot-%1.png").arg(time.toString(QStringLiteral("hhmm"))));
}

void tst_MarketCentre::selectionFollowsTheCodeThroughARefresh_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("board") << 1;
    QTest::newRow("plates") << 2;
    QTest::newRow("hot spots") << 3;
}

// The user chooses the fourth row; by the next refresh the market has moved it elsewhere. The
// highlight, Return and the hot-spot charts and members stay with the chosen security.
void tst_MarketCentre::selectionFollowsTheCodeThroughARefresh()
{
    QFETCH(int, mode);
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    if (mode == 2)
        panel->getStockInfo(PlateTypePlates, 0);
    else if (mode == 3)
        panel->getStockInfo(PlateTypeHotSpots, 0);
    StockListView *list = mode == 1 ? centre->boardStockList()
        : mode == 2                 ? centre->plateStockList()
                                    : centre->hotSpotPlateList();
    waitForRows(list, 10);
    if (mode == 3)
        QTRY_VERIFY_WITH_TIMEOUT(!centre->memberRows().isEmpty(), kWait);
    session.server.waitForQuiet();
    QCoreApplication::processEvents();

    // A later minute in which the fourth row's security stands on another loaded row.
    RDQuoteSortReq asked;
    asked.eSortField = 14;
    asked.eSortSet = list->boardSet;
    asked.iCount = 100;
    const QString chosen = centre->listRows().at(3).dtSecCode;
    const int onScreen = list->rowsPerScreen() - 1;
    // A whole-market sort for each minute: searched aside, while the connections go on.
    const auto [later, moved] = Testing::runAside([asked, chosen, onScreen] {
        Fixtures::MarketClock minute = BoxTesting::Server::clock();
        int found = -1;
        while (found < 0 && minute.minutesElapsed < 240) {
            ++minute.minutesElapsed;
            QStringList order;
            for (const RDQuoteSortDesc &row :
                Fixtures::quoteSortReply(asked, minute).vRDQuoteSortDesc)
                order << row.sDtSecCode;
            const int at = int(order.indexOf(chosen));
            if (at >= 0 && at != 3 && at < onScreen)
                found = at;
        }
        return std::pair(minute, found);
    });
    QVERIFY2(moved >= 0, "no minute moves the row");

    list->selectRow(3);
    QCOMPARE(list->currentIndex().row(), 3);
    QString member;
    if (mode == 3) {
        QCOMPARE(centre->selectedPlate(), 3);
        // Its members, and the third of them.
        RDQuotePlateStockListReq members;
        members.sPlateCode = chosen;
        members.eSortField = 14;
        members.iCount = 100;
        QStringList expected;
        for (const RDQuoteSortDesc &row :
            Fixtures::plateStockListReply(members, BoxTesting::Server::clock()).vRDQuoteSortDesc)
            expected << row.sDtSecCode;
        QVERIFY(expected.size() > 2);
        QTRY_COMPARE_WITH_TIMEOUT(codes(centre->memberRows()), expected, kWait);
        centre->hotSpotStockList()->selectRow(2);
        member = centre->memberRows().at(2).dtSecCode;
        QCOMPARE(centre->hotStockChart()->code(), member);
    }
    session.server.waitForQuiet();
    session.settle();
    session.server.server->setFixedClock(later);
    centre->timerFired();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    QTRY_COMPARE_WITH_TIMEOUT(centre->listRows().at(moved).dtSecCode, chosen, kWait);
    session.server.waitForQuiet();
    QCoreApplication::processEvents();

    QCOMPARE(list->currentIndex().row(), moved);
    if (mode == 3) {
        QCOMPARE(centre->selectedPlate(), moved);
        QCOMPARE(centre->hotPlateChart()->code(), chosen);
        QCOMPARE(centre->hotStockChart()->code(), member);
        QCOMPARE(centre->memberRows().at(centre->selectedMember()).dtSecCode, member);
        QCOMPARE(centre->hotSpotStockList()->currentIndex().row(), centre->selectedMember());
        for (const QByteArray &bytes :
            session.server.requests(QStringLiteral("getPCQuotePlateStockListSort")))
            QCOMPARE(MarketTest::decodeRequest<RDQuotePlateStockListReq>(bytes).sPlateCode, chosen);
        return;
    }
    QCOMPARE(panel->getSelectedStock().dtSecCode, chosen);
    QString opened;
    connect(centre, &PlateContainer::gotoQuotePanel, this,
        [&](RDQuoteSortDescModel *row) { opened = row->dtSecCode; });
    emit list->keyEnter(list->currentIndex().row());
    QCOMPARE(opened, chosen);
}

void tst_MarketCentre::refreshLeavesTheListWhereItStands_data()
{
    QTest::addColumn<bool>("members");
    QTest::newRow("board") << false;
    QTest::newRow("hot-spot members") << true;
}

// The user chooses a row with the list at its top; by the next refresh the market has moved
// that security below the rows on screen. The highlight goes with it, and the list stays
// where the user left it.
void tst_MarketCentre::refreshLeavesTheListWhereItStands()
{
    QFETCH(bool, members);
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    if (members) {
        panel->getStockInfo(PlateTypeHotSpots, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!centre->memberRows().isEmpty(), kWait);
    }
    StockListView *list = members ? centre->hotSpotStockList() : centre->boardStockList();
    const QList<RDQuoteSortDescModel> &rows = members ? centre->memberRows() : centre->listRows();
    session.server.waitForQuiet();
    QCoreApplication::processEvents();
    QCOMPARE(list->verticalScrollBar()->value(), 0);

    const QString plate
        = members ? centre->listRows().at(centre->selectedPlate()).dtSecCode : QString();
    const int boardSet = list->boardSet;
    const auto orderAt = [members, plate, boardSet](const Fixtures::MarketClock &clock) {
        QStringList order;
        if (members) {
            RDQuotePlateStockListReq asked;
            asked.sPlateCode = plate;
            asked.eSortField = 14;
            asked.iCount = 100;
            for (const RDQuoteSortDesc &row :
                Fixtures::plateStockListReply(asked, clock).vRDQuoteSortDesc)
                order << row.sDtSecCode;
        } else {
            RDQuoteSortReq asked;
            asked.eSortField = 14;
            asked.eSortSet = boardSet;
            asked.iCount = 100;
            for (const RDQuoteSortDesc &row :
                Fixtures::quoteSortReply(asked, clock).vRDQuoteSortDesc)
                order << row.sDtSecCode;
        }
        return order;
    };
    // A row on screen and a minute in which its security stands below the screen: a sort for
    // each minute, searched aside while the connections go on.
    const QStringList shown = [&rows] {
        QStringList codes;
        for (const RDQuoteSortDescModel &row : rows)
            codes << row.dtSecCode;
        return codes;
    }();
    const int screen = list->rowsPerScreen();
    struct Found
    {
        Fixtures::MarketClock later;
        int chosenRow = -1;
        int moved = -1;
    };
    const Found found = Testing::runAside([orderAt, shown, screen] {
        Found result;
        result.later = BoxTesting::Server::clock();
        for (int minute = 1; minute <= 240 && result.moved < 0; ++minute) {
            if (minute == BoxTesting::Server::clock().minutesElapsed)
                continue;
            result.later.minutesElapsed = minute;
            const QStringList order = orderAt(result.later);
            for (int row = 0; row < screen - 1 && row < shown.size(); ++row) {
                const int at = int(order.indexOf(shown.at(row)));
                if (at > screen + 1 && at < shown.size()) {
                    result.chosenRow = row;
                    result.moved = at;
                    break;
                }
            }
        }
        return result;
    });
    const Fixtures::MarketClock later = found.later;
    const int chosenRow = found.chosenRow;
    const int moved = found.moved;
    QVERIFY2(moved >= 0, "no minute moves a row below the screen");
    const QString chosen = rows.at(chosenRow).dtSecCode;

    list->selectRow(chosenRow);
    QCOMPARE(list->currentIndex().row(), chosenRow);
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    session.settle();
    session.server.server->setFixedClock(later);
    centre->timerFired();
    QTRY_VERIFY_WITH_TIMEOUT(rows.size() > moved && rows.at(moved).dtSecCode == chosen, kWait);
    session.server.waitForQuiet();
    QCoreApplication::processEvents();

    QCOMPARE(list->currentIndex().row(), moved);
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    if (list->frozenView())
        QCOMPARE(list->frozenView()->verticalScrollBar()->value(), 0);
    QCOMPARE(list->firstRowInView(), 0);
}

// The second page is asked for after the market has moved: rows of the first page that it now
// holds are not shown twice.
void tst_MarketCentre::pagesJoinWithoutRepeatingARow()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);
    session.server.waitForQuiet();
    QCoreApplication::processEvents();
    QCOMPARE(board->storedRows().size(), 100);

    // A later minute whose first two hundred rows hold, from 100 on, codes of the page shown.
    const QStringList firstPage = codes(centre->listRows());
    RDQuoteSortReq asked;
    asked.eSortField = 14;
    asked.eSortSet = board->boardSet;
    asked.iStart = 100;
    asked.iCount = 100;
    // A whole-market sort for each minute: searched aside, while the connections go on.
    const auto [later, repeated] = Testing::runAside([asked, firstPage] {
        Fixtures::MarketClock minute = BoxTesting::Server::clock();
        int count = 0;
        while (count == 0 && minute.minutesElapsed < 240) {
            ++minute.minutesElapsed;
            for (const RDQuoteSortDesc &row :
                Fixtures::quoteSortReply(asked, minute).vRDQuoteSortDesc)
                count += firstPage.contains(row.sDtSecCode);
        }
        return std::pair(minute, count);
    });
    QVERIFY2(repeated > 0, "no minute moves a row across the seam");

    centre->stopTimer();
    session.settle();
    session.server.server->setFixedClock(later);
    board->verticalScrollBar()->setValue(board->verticalScrollBar()->maximum());
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    QCOMPARE(session.rankingRequests().last().iStart, 100);
    QTRY_VERIFY_WITH_TIMEOUT(board->storedRows().size() > 100, kWait);
    session.server.waitForQuiet();
    QCoreApplication::processEvents();

    const QStringList shown = codes(centre->listRows());
    QCOMPARE(shown.size(), 200 - repeated);
    QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()).size(), shown.size());
    QCOMPARE(codes(board->storedRows()), shown);
    QCOMPARE(board->itemModel()->rowCount(), shown.size());
    QCOMPARE(shown.mid(0, 100), firstPage);
}

// A page's reply announced before the refresh was asked, and read after: it answers the page, not
// the refresh. Read as the refresh's first page it would put the third hundred at the top and
// leave the rows below from the list before, where the same stocks stand again.
void tst_MarketCentre::aReplyOvertakenByANewerRequestWaitsForIt()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);
    QCoreApplication::processEvents();
    board->verticalScrollBar()->setValue(board->verticalScrollBar()->maximum());
    QTRY_COMPARE_WITH_TIMEOUT(board->storedRows().size(), 200, kWait);
    session.server.waitForQuiet();
    QCoreApplication::processEvents();
    centre->stopTimer();
    const QStringList before = codes(board->storedRows());
    const ulong list = board->objectName().toULong();

    // The third page comes, and the page reads it only once the refresh has been asked.
    QVERIFY(disconnect(SourceManager::instance(), &SourceManager::onSourceReceiveData, centre,
        &PlateContainer::getSourceData));
    bool pageCame = false;
    QObject context;
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, &context,
        [&](ulong winId, const QString &function) {
            pageCame = pageCame || (winId == list && function == RDQuoteSortReq::kFunction);
        });
    session.settle();
    board->verticalScrollBar()->setValue(board->verticalScrollBar()->maximum());
    QTRY_VERIFY_WITH_TIMEOUT(pageCame, kWait);
    QCOMPARE(session.rankingRequests().last().iStart, 200);
    // The refresh's reply held back, so that the page's is the one there to read.
    session.server.server->setReplyDelay(3000);
    centre->timerFired();
    centre->getSourceData(list, RDQuoteSortReq::kFunction);
    session.server.server->setReplyDelay(0);
    connect(SourceManager::instance(), &SourceManager::onSourceReceiveData, centre,
        &PlateContainer::getSourceData);
    QCOMPARE(codes(board->storedRows()), before);
    QCOMPARE(board->itemModel()->rowCount(), 200);

    // The refresh's own reply: the whole list from its first row, each stock once, in the rows
    // the page reads and in those it shows.
    QTRY_COMPARE_WITH_TIMEOUT(board->storedRows().size(), 300, kWait);
    QCOMPARE(session.rankingRequests().last().iStart, 0);
    QCOMPARE(session.rankingRequests().last().iCount, 300);
    const QStringList shown = codes(board->storedRows());
    QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()).size(), 300);
    QCOMPARE(codes(centre->listRows()), shown);
    QCOMPARE(board->itemModel()->rowCount(), 300);
    for (int row = 0; row < 300; ++row)
        QCOMPARE(board->cellData(row, 1).text, shown.at(row).mid(4));
}

// Two ways asking for the shown list in one turn (a refresh beat as the 行情 button is clicked
// again, a new market day as a beat comes, a double click): the list asks once, and the one reply
// answers both. Once answered, the list asks again; another request (the next page) goes at once.
void tst_MarketCentre::aListAsksOnceForWhatItAwaits()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);
    centre->stopTimer();
    session.settle();
    const QString function = QStringLiteral("getPCQuoteSort");
    const ulong list = board->objectName().toULong();
    QSignalSpy answered(SourceManager::instance(), &SourceManager::onSourceReceiveData);
    const auto repliesToTheList = [&] {
        return int(std::count_if(answered.cbegin(), answered.cend(), [&](const QList<QVariant> &c) {
            return c.at(0).value<ulong>() == list && c.at(1).toString() == function;
        }));
    };

    panel->refresh();
    panel->getStockInfo();
    panel->getStockInfo();
    QVERIFY(session.server.waitForCount(function, 1));
    QTRY_COMPARE_WITH_TIMEOUT(repliesToTheList(), 1, kWait);
    session.server.waitForQuiet();
    QCOMPARE(session.server.count(function), 1);

    // Answered: asked again.
    panel->getStockInfo();
    QVERIFY(session.server.waitForCount(function, 2));
    QTRY_COMPARE_WITH_TIMEOUT(repliesToTheList(), 2, kWait);
    // The next page while the list's refresh is on its way.
    session.server.server->setReplyDelay(1000);
    panel->refresh();
    board->verticalScrollBar()->setValue(board->verticalScrollBar()->maximum());
    QVERIFY(session.server.waitForCount(function, 4));
    session.server.server->setReplyDelay(0);
    const QList<RDQuoteSortReq> asked = session.rankingRequests();
    QCOMPARE(asked.at(2).iStart, 0);
    QCOMPARE(asked.at(3).iStart, 100);
    QTRY_COMPARE_WITH_TIMEOUT(board->storedRows().size(), 200, kWait);
}

void tst_MarketCentre::nineRankings()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    session.settle();
    panel->getStockInfo(PlateTypeRankings, 0);
    // The test makes the ticks: one of the timer's, on a slow machine, would ask the nine again
    // between its steps.
    centre->stopTimer();
    QCOMPARE(centre->mode(), 4);
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 9));
    // Once each, the first time too.
    session.server.waitForQuiet();
    QCOMPARE(session.server.count(QStringLiteral("getPCQuoteSort")), 9);
    ArrangeView *rankings = centre->rankingView();
    const QList<StockListView *> tables = rankings->tables();
    QCOMPARE(tables.size(), 9);
    for (StockListView *table : tables)
        QTRY_COMPARE_WITH_TIMEOUT(table->storedRows().size(), 10, kWait);
    // Rises above falls, each table sorted its way.
    QVERIFY(
        change(tables.at(0)->storedRows().first()) >= change(tables.at(0)->storedRows().last()));
    QVERIFY(
        change(tables.at(3)->storedRows().first()) <= change(tables.at(3)->storedRows().last()));
    QCOMPARE(rankings->labels().at(8)->text(), QStringLiteral("今日成交额排名"));
    QCOMPARE(tables.at(8)->fieldIds, std::vector<int>({ 0, 1, 5, 22 }));
    // The rankings take no pushes.
    QVERIFY(SubscribeManager::instance()->codesOf(centre).isEmpty());
    MarketTest::savePng(window->grab().toImage(), QStringLiteral("rankings.png"));

    // 沪深B股: all nine again with set 8; its button chosen; the container remembers the set.
    session.settle();
    panel->getStockInfo(PlateTypeRankings, 1);
    centre->stopTimer();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 9));
    for (const RDQuoteSortReq &request : session.rankingRequests())
        QCOMPARE(request.eSortSet, 8);
    QCOMPARE(rankings->selectedBoardIndex(), 1);
    QCOMPARE(centre->currentBoardSet(), 8);
    QTRY_COMPARE_WITH_TIMEOUT(tables.at(0)->storedRows().size(), 7, kWait);
    // The same set again changes nothing.
    session.settle();
    centre->initRankingList(8);
    session.server.waitForQuiet();
    QCOMPARE(session.server.count(QStringLiteral("getPCQuoteSort")), 0);
    // A tick asks for the nine again.
    centre->timerFired();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 9));

    // Back from another tab to the board chosen last: the nine at once, not at the next tick.
    centre->initStockList(1);
    waitForRows(centre->boardStockList(), 100);
    centre->stopTimer();
    session.settle();
    centre->initRankingList(8);
    centre->stopTimer();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 9));
    for (const RDQuoteSortReq &request : session.rankingRequests())
        QCOMPARE(request.eSortSet, 8);
}

void tst_MarketCentre::rankingBlocksListOnlyWhatTheyOrder_data()
{
    QTest::addColumn<QTime>("time"); // China time
    QTest::addColumn<QList<int>>("listed"); // the blocks with rows, by index
    QTest::newRow("09:05, before the call auction") << QTime(9, 5) << QList<int>();
    // Indicative prices, books and matches: the changes, the order imbalances and the amounts
    // rank; speeds and amplitudes are of trades, and no volume ratio has come yet.
    QTest::newRow("09:20, the call auction") << QTime(9, 20) << QList<int> { 0, 2, 3, 5, 8 };
    QTest::newRow("10:30") << QTime(10, 30) << QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
}

// A block lists rows only once they have a figure to be ordered by: before it the server's order
// is the codes' order, and the rising and the falling block would list the same codes with "--".
// A block that ranks lists the server's ranking at that moment, every figure a figure.
void tst_MarketCentre::rankingBlocksListOnlyWhatTheyOrder()
{
    QFETCH(QTime, time);
    QFETCH(QList<int>, listed);
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    panel->getStockInfo(PlateTypeRankings, 0);
    centre->stopTimer();
    const QList<StockListView *> tables = centre->rankingView()->tables();
    // At 11:30 every block ranks.
    for (StockListView *table : tables)
        QTRY_COMPARE_WITH_TIMEOUT(table->storedRows().size(), 10, kWait);

    const Fixtures::MarketClock clock = LocalServer::clockAt(
        QDateTime(QDate::fromString(QString::number(BoxTesting::Server::clock().date),
                      QStringLiteral("yyyyMMdd")),
            time, Qt::OffsetFromUTC, 8 * 3600));
    QList<RDQuoteSortReq> asked;
    for (const StockListView *table : tables) {
        RDQuoteSortReq request;
        request.eSortField = table->sortField;
        request.eSortDir = table->sortDirection;
        request.eSortSet = table->boardSet;
        request.iCount = table->pageSize;
        asked.append(request);
    }
    // The server's rankings at that moment: whole-market sorts, made aside.
    const QList<QStringList> served = Testing::runAside([asked, clock] {
        QList<QStringList> orders;
        for (const RDQuoteSortReq &request : asked) {
            QStringList order;
            for (const RDQuoteSortDesc &row :
                Fixtures::quoteSortReply(request, clock).vRDQuoteSortDesc)
                order << row.sDtSecCode;
            orders.append(order);
        }
        return orders;
    });
    session.settle();
    session.server.server->setFixedClock(clock);
    centre->rankingView()->refresh();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 9));
    for (int i = 0; i < tables.size(); ++i) {
        const QStringList expected = listed.contains(i) ? served.at(i) : QStringList();
        QTRY_COMPARE_WITH_TIMEOUT(codes(tables.at(i)->storedRows()), expected, kWait);
        QCOMPARE(tables.at(i)->model()->rowCount(), int(expected.size()));
        for (int row = 0; row < tables.at(i)->model()->rowCount(); ++row)
            QVERIFY2(tables.at(i)->cellData(row, 3).text != QLatin1String("--"),
                qPrintable(QStringLiteral("block %1 row %2").arg(i).arg(row)));
    }
    // Where the rising and the falling block list anything, they list others.
    if (listed.contains(0))
        QVERIFY(served.at(0).first() != served.at(3).first());
    MarketTest::savePng(window->grab().toImage(),
        QStringLiteral("rankings-%1.png").arg(time.toString(QStringLiteral("HHmm"))));
}

void tst_MarketCentre::rankingBlockShowsRankOneAfterARefresh_data()
{
    QTest::addColumn<bool>("stays"); // the followed stock is in the block after the refresh
    QTest::newRow("the followed stock stays") << true;
    QTest::newRow("the followed stock leaves") << false;
}

// The keyboard has taken 今日涨幅排名 down past the rows its block shows. Each refresh refills the
// block from rank 1, which shows at the top again; the highlight stays on the stock it followed,
// or goes with it.
void tst_MarketCentre::rankingBlockShowsRankOneAfterARefresh()
{
    QFETCH(bool, stays);
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    panel->getStockInfo(PlateTypeRankings, 0);
    centre->stopTimer();
    StockListView *table = centre->rankingView()->tables().at(0);
    QTRY_COMPARE_WITH_TIMEOUT(table->storedRows().size(), 10, kWait);
    session.server.waitForQuiet();
    QCoreApplication::processEvents();
    QVERIFY(table->viewport()->height() < 9 * StockListView::kRowHeight);

    table->setFocus();
    QTRY_VERIFY(table->hasFocus());
    for (int press = 0; press < 8; ++press)
        QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 8);
    QVERIFY(table->verticalScrollBar()->value() > 0);
    const QString followed = table->storedRows().at(8).dtSecCode;

    RDQuoteSortReq asked;
    asked.eSortField = table->sortField;
    asked.eSortDir = table->sortDirection;
    asked.eSortSet = table->boardSet;
    asked.iCount = table->pageSize;
    // A later minute with the followed stock in the block, or out of it.
    const auto [later, expected] = Testing::runAside([asked, followed, stays] {
        Fixtures::MarketClock minute = BoxTesting::Server::clock();
        QStringList order;
        while (minute.minutesElapsed < 240) {
            ++minute.minutesElapsed;
            order.clear();
            for (const RDQuoteSortDesc &row :
                Fixtures::quoteSortReply(asked, minute).vRDQuoteSortDesc)
                order << row.sDtSecCode;
            if (order.contains(followed) == stays)
                break;
        }
        return std::pair(minute, order);
    });
    QVERIFY2(expected.contains(followed) == stays, "no minute to refresh at");

    session.settle();
    session.server.server->setFixedClock(later);
    centre->rankingView()->refresh();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 9));
    QTRY_COMPARE_WITH_TIMEOUT(codes(table->storedRows()), expected, kWait);
    QCoreApplication::processEvents();

    QCOMPARE(table->verticalScrollBar()->value(), 0);
    QCOMPARE(table->rowAt(0), 0);
    if (stays) {
        QCOMPARE(table->currentIndex().row(), int(expected.indexOf(followed)));
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(
            table->selectionModel()->selectedRows().first().row(), int(expected.indexOf(followed)));
    } else {
        QVERIFY(!table->currentIndex().isValid());
        QVERIFY(table->selectionModel()->selectedRows().isEmpty());
    }
}

void tst_MarketCentre::anotherOwnersCodesSurviveATick()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    waitForRows(centre->boardStockList(), 100);
    QObject other;
    const QString theirs = Fixtures::market().stocks().last()->code;
    SubscribeManager::instance()->setCodes(&other, { theirs });
    QTRY_COMPARE_WITH_TIMEOUT(SubscribeManager::instance()->codesOf(centre).size(),
        centre->boardStockList()->getPushItems().size(), kWait);
    const QStringList mine = SubscribeManager::instance()->codesOf(centre);
    session.settle();
    centre->timerFired();
    QVERIFY(session.server.waitForCount(QStringLiteral("getPCQuoteSort"), 1));
    session.server.waitForQuiet();
    QCoreApplication::processEvents();
    QVERIFY(SubscribeManager::instance()->subscribedCodes().contains(theirs));
    QCOMPARE(SubscribeManager::instance()->codesOf(&other), QStringList({ theirs }));
    // An unchanged list keeps the same codes.
    QCOMPARE(SubscribeManager::instance()->codesOf(centre), mine);
}

void tst_MarketCentre::pushesReachTheShownList()
{
    // The list takes this test's pushes only: the server's own would flash rows of their own.
    const int pushInterval = session.server.server->pushInterval();
    session.server.server->setPushInterval(24 * 3600 * 1000);
    const auto pushAgain
        = qScopeGuard([&] { session.server.server->setPushInterval(pushInterval); });
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);
    QTRY_VERIFY_WITH_TIMEOUT(board->pendingFlashes().isEmpty(), kWait);
    RDQuoteSortDescModel first = board->storedRows().first();
    SecQuote quote;
    quote.sDtSecCode = first.dtSecCode;
    quote.fNow = first.now + 0.05f;
    quote.fOpen = first.open;
    quote.iTime = first.quoteTime;
    SubscribeManager::instance()->deliver({ quote }, true);
    QCOMPARE(board->cellData(0, 3).text, DisplayRules::f2(double(quote.fNow)));
    QCOMPARE(board->pendingFlashes().size(), 1);

    // On the plate page the plate list takes them; in rankings nothing does.
    panel->getStockInfo(PlateTypePlates, 0);
    StockListView *plates = centre->plateStockList();
    waitForRows(plates, 10);
    const RDQuoteSortDescModel plate = plates->storedRows().first();
    quote.sDtSecCode = plate.dtSecCode;
    quote.fNow = plate.preClose * 1.0123f;
    quote.fAmount = 0;
    SubscribeManager::instance()->deliver({ quote }, true);
    QCOMPARE(plates->cellData(0, 3).text, QStringLiteral("1.23%"));
    QCOMPARE(plates->cellData(0, 17).text, QStringLiteral("--"));

    // So does the hot-spot page's plate list, which shows the same figures.
    panel->getStockInfo(PlateTypeHotSpots, 0);
    StockListView *hotPlates = centre->hotSpotPlateList();
    waitForRows(hotPlates, 10);
    QTRY_VERIFY_WITH_TIMEOUT(hotPlates->pendingFlashes().isEmpty(), kWait);
    const RDQuoteSortDescModel hot = hotPlates->storedRows().first();
    quote.sDtSecCode = hot.dtSecCode;
    quote.fNow = hot.preClose * 1.0123f;
    SubscribeManager::instance()->deliver({ quote }, true);
    QCOMPARE(hotPlates->cellData(0, 3).text, QStringLiteral("1.23%"));
    QCOMPARE(hotPlates->cellData(0, 17).text, QStringLiteral("--"));
}

void tst_MarketCentre::bSharesAndSealedStocks()
{
    Fixtures::MarketClock closed;
    closed.minutesElapsed = 241;
    session.server.server->setFixedClock(closed);
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);

    // The first rows of the change ranking are the sealed ones, at their limit, with their seal.
    const RDQuoteSortDescModel top = board->storedRows().first();
    QCOMPARE(top.now, top.limitUp);
    QVERIFY(top.sealAmount > 0);
    QVERIFY(board->cellData(0, 15).text != QLatin1String("--"));
    QCOMPARE(board->cellData(0, 15).color, CacheManager::instance()->upColor);
    const Fixtures::Security *stock = Fixtures::market().security(top.dtSecCode);
    QVERIFY(stock);
    QCOMPARE(Fixtures::market().sealOf(*stock, closed.date).side, 1);
    // With the lists' highlighting on, its change stands in a box of the rise colour.
    board->openUplimit(true);
    QCOMPARE(board->cellData(0, 4).backgroundColor, CacheManager::instance()->upColor);
    MarketTest::savePng(window->grab().toImage(), QStringLiteral("board-limit-up.png"));
    board->openUplimit(false);

    // 沪B, 深B.
    panel->getStockInfo(PlateTypeBoards, 2);
    QTRY_COMPARE_WITH_TIMEOUT(board->storedRows().size(), 4, kWait);
    for (const RDQuoteSortDescModel &row : board->storedRows())
        QVERIFY(row.dtSecCode.startsWith(QLatin1String("0101900")));
    panel->getStockInfo(PlateTypeBoards, 4);
    QTRY_COMPARE_WITH_TIMEOUT(board->storedRows().size(), 3, kWait);
    QVERIFY(board->storedRows().first().dtSecCode.startsWith(QLatin1String("0001200")));
    QCOMPARE(board->pageLimit, 1);
}

void tst_MarketCentre::layoutOf1000By700()
{
    PlatePanel *panel = open(1000, 725);
    PlateContainer *centre = panel->container();
    QCOMPARE(panel->tabs()->geometry(), QRect(0, 0, 1000, 25));
    QCOMPARE(centre->geometry(), QRect(0, 25, 1000, 700));
    QCOMPARE(centre->boardStockList()->geometry(), QRect(5, 5, 990, 665));
    QCOMPARE(centre->boardStockList()->rowsPerScreen(), 675 / 26);
    QCOMPARE(centre->boardButtonBar()->geometry(), QRect(1, 674, 998, 25));
    const QList<QPushButton *> tabs = panel->tabs()->findChildren<QPushButton *>();
    QCOMPARE(tabs.at(3)->geometry(), QRect(196, 3, 90, 18));
    QCOMPARE(button(centre->boardButtonBar(), STOCK_KCB_BUTTON)->geometry(), QRect(592, 3, 80, 18));

    centre->initHotSpotList();
    QCOMPARE(centre->hotSpotPlateList()->geometry(), QRect(5, 5, 666, 327));
    QCOMPARE(centre->hotSpotStockList()->geometry(), QRect(5, 337, 666, 332));
    QCOMPARE(centre->hotSpotCharts()->geometry(), QRect(676, 5, 318, 665));
    QCOMPARE(centre->hotPlateChart()->geometry(), QRect(1, 0, 313, 332));
    QCOMPARE(centre->hotStockChart()->geometry(), QRect(1, 332, 312, 332));

    centre->initRankingList(1);
    ArrangeView *rankings = centre->rankingView();
    QCOMPARE(rankings->geometry(), QRect(0, 0, 1000, 700));
    QCOMPARE(rankings->boardBar()->geometry(), QRect(1, 674, 998, 25));
    StockListView *middle = rankings->tables().at(4);
    // The block's 196 pixels hold seven whole rows.
    QCOMPARE(middle->geometry().topLeft(), QPoint(335, 252));
    QCOMPARE(middle->width(), 329);
    QCOMPARE(middle->viewport()->height(), 7 * 26);
    QCOMPARE(rankings->labels().at(4)->geometry(), QRect(335, 227, 329, 24));
    QCOMPARE(middle->columnWidth(0), 82);
    QCOMPARE(middle->columnWidth(3), 83);
}

void tst_MarketCentre::rankingBlocksEndWithAWholeRow_data()
{
    QTest::addColumn<QSize>("size");
    // The page at the smallest window, at 1280 × 720 and at 1600 × 1000.
    QTest::newRow("976 x 590") << QSize(976, 590);
    QTest::newRow("1232 x 670") << QSize(1232, 670);
    QTest::newRow("1552 x 950") << QSize(1552, 950);
}

// Each of the nine ranking blocks shows whole rows, as many as its room holds: none is cut at the
// block's bottom edge.
void tst_MarketCentre::rankingBlocksEndWithAWholeRow()
{
    QFETCH(QSize, size);
    PlatePanel *panel = open(size.width(), size.height());
    PlateContainer *centre = panel->container();
    centre->initRankingList(1);
    ArrangeView *rankings = centre->rankingView();
    const QList<StockListView *> tables = rankings->tables();
    const QList<QLabel *> titles = rankings->labels();
    QCOMPARE(tables.size(), 9);
    for (int i = 0; i < tables.size(); ++i) {
        StockListView *table = tables.at(i);
        const int shown = table->viewport()->height();
        QVERIFY2(shown % StockListView::kRowHeight == 0 && shown > 0,
            qPrintable(QStringLiteral("block %1 shows %2 pixels").arg(i).arg(shown)));
        // No room for one more row under it in its block, which ends where the next title starts
        // (or at the board bar).
        const int blockEnd = i + 3 < titles.size() ? titles.at(i + 3)->geometry().top() - 3
                                                   : rankings->boardBar()->geometry().top() - 1;
        QVERIFY2(table->geometry().bottom() < blockEnd, qPrintable(QString::number(i)));
        QVERIFY2(table->geometry().bottom() + StockListView::kRowHeight >= blockEnd,
            qPrintable(QString::number(i)));
    }
}

void tst_MarketCentre::selectedStockAndGrid()
{
    PlatePanel *panel = open();
    PlateContainer *centre = panel->container();
    StockListView *board = centre->boardStockList();
    waitForRows(board, 100);
    // The list given the keyboard has its first row selected; without a selected row the stock
    // is an empty row.
    board->selectionModel()->clear();
    QVERIFY(panel->getSelectedStock().dtSecCode.isEmpty());
    board->selectRow(3);
    QCOMPARE(panel->getSelectedStock().dtSecCode, centre->listRows().at(3).dtSecCode);

    struct Grid
    {
        MultiStocksType type;
        int rows;
        int current;
    };
    QList<Grid> grids;
    connect(centre, &PlateContainer::multistockviewShow, this,
        [&](MultiStocksType type, QList<RDQuoteSortDescModel> rows, int current) {
            grids.append({ type, int(rows.size()), current });
        });
    QKeyEvent nine(QEvent::KeyPress, Qt::Key_9, Qt::ControlModifier);
    panel->keyPressed(&nine);
    QCOMPARE(grids.size(), 1);
    QCOMPARE(grids.first().type, MultiStocks9);
    QCOMPARE(grids.first().rows, 100);
    QCOMPARE(grids.first().current, 3);

    // A double click opens the row it names.
    QString opened;
    connect(centre, &PlateContainer::gotoQuotePanel, this,
        [&](RDQuoteSortDescModel *row) { opened = row->dtSecCode; });
    centre->doubleClickedStockList(5);
    QCOMPARE(opened, centre->listRows().at(5).dtSecCode);
    opened.clear();
    centre->doubleClickedStockList(-1);
    QVERIFY(opened.isEmpty());

    // In the rankings: the row chosen there; the grid keys do nothing.
    panel->getStockInfo(PlateTypeRankings, 0);
    QVERIFY(panel->getSelectedStock().dtSecCode.isEmpty());
    StockListView *table = centre->rankingView()->tables().at(2);
    QTRY_COMPARE_WITH_TIMEOUT(table->storedRows().size(), 10, kWait);
    table->selectRow(4);
    QCOMPARE(panel->getSelectedStock().dtSecCode, table->storedRows().at(4).dtSecCode);
    panel->keyPressed(&nine);
    QCOMPARE(grids.size(), 1);
}

void tst_MarketCentre::skinSwitchEqualsAPageBuiltInIt()
{
    CacheManager *cache = CacheManager::instance();
    PlatePanel *panel = open();
    PlateContainer *switched = panel->container();
    waitForRows(switched->boardStockList(), 100);
    switched->initRankingList(1);
    switched->initStockList(1);
    waitForRows(switched->boardStockList(), 100);
    switched->initHotSpotList();
    waitForRows(switched->hotSpotStockList());
    switched->initStockList(1);
    waitForRows(switched->boardStockList(), 100);
    cache->setClassicStyle();
    panel->reloadStyle();

    // A page asks for its lists once it is on screen.
    QWidget other;
    other.resize(1000, 725);
    PlatePanel built(&other);
    built.resize(1000, 725);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    PlateContainer *fresh = built.container();
    fresh->initRankingList(1);
    fresh->initHotSpotList();
    waitForRows(fresh->hotSpotStockList());
    fresh->initStockList(1);
    waitForRows(fresh->boardStockList(), 100);

    // Every list keeps the column widths its page gave it (主力净额 110, the hot spots' 95).
    for (const auto &[a, b] : { std::pair(switched->boardStockList(), fresh->boardStockList()),
             std::pair(switched->hotSpotPlateList(), fresh->hotSpotPlateList()),
             std::pair(switched->hotSpotStockList(), fresh->hotSpotStockList()) }) {
        QCOMPARE(a->model()->columnCount(), b->model()->columnCount());
        for (int column = 0; column < a->model()->columnCount(); ++column)
            QVERIFY2(a->columnWidth(column) == b->columnWidth(column),
                qPrintable(QStringLiteral("%1: column %2, %3 and %4")
                               .arg(a->objectName())
                               .arg(column)
                               .arg(a->columnWidth(column))
                               .arg(b->columnWidth(column))));
        QCOMPARE(a->frozenView()->columnWidth(2), b->frozenView()->columnWidth(2));
    }

    QCOMPARE(switched->boardStockList()->styleSheet(), fresh->boardStockList()->styleSheet());
    QCOMPARE(switched->boardStockList()->horizontalHeader()->styleSheet(),
        fresh->boardStockList()->horizontalHeader()->styleSheet());
    QCOMPARE(switched->boardButtonBar()->styleSheet(), fresh->boardButtonBar()->styleSheet());
    QCOMPARE(panel->tabs()->styleSheet(), built.tabs()->styleSheet());
    for (const QString &name : { STOCK_ZHUBAN_BUTTON, STOCK_HU_A_BUTTON })
        QCOMPARE(button(switched->boardButtonBar(), name)->styleSheet(),
            button(fresh->boardButtonBar(), name)->styleSheet());
    ArrangeView *a = switched->rankingView();
    ArrangeView *b = fresh->rankingView();
    QCOMPARE(a->styleSheet(), b->styleSheet());
    QCOMPARE(a->labels().first()->styleSheet(), b->labels().first()->styleSheet());
    QCOMPARE(a->tables().first()->styleSheet(), b->tables().first()->styleSheet());
    QCOMPARE(a->boardBar()->styleSheet(), b->boardBar()->styleSheet());
    // Cells in the new skin's colours.
    const ItemData name = switched->boardStockList()->cellData(0, 2);
    QCOMPARE(name.color, cache->orangeTextColor);
    const RDQuoteSortDescModel row = switched->boardStockList()->storedRows().first();
    QCOMPARE(switched->boardStockList()->cellData(0, 3).color, getColor(row.now, row.preClose));
    QCOMPARE(cache->upColor, QStringLiteral("#ff3232"));
    MarketTest::savePng(window->grab().toImage(), QStringLiteral("board-classic.png"));
    cache->setDeepStyle();
}

QTEST_MAIN(tst_MarketCentre)
#include "tst_marketcentre.moc"
