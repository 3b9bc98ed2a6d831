// Pushed quotes on the quote table: which pushes apply, which cells change, the price flash and
// its end, and that a push repaints its row only.

#include "common/testcase.h"
#include "markettesting.h"

#include "core/chinatime.h"
#include "core/constants.h"

#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest>

using namespace Viroz;
using MarketTest::Table;

namespace {

const QDate kDay(2020, 8, 13);

SecQuote push(int n, float price, const QTime &time)
{
    SecQuote quote;
    quote.sDtSecCode = MarketTest::stockRow(n).dtSecCode;
    quote.fNow = price;
    quote.fOpen = 10.1f;
    quote.fHigh = 10.9f;
    quote.fLow = 9.8f;
    quote.lVolumn = 234567;
    quote.fAmount = 2.6e8f;
    quote.fHSL = 0.02f;
    quote.fVolumnRatio = 1.5f;
    quote.fZSZ = 9e9f;
    quote.fLTSZ = 5.2e9f;
    quote.fLimitUp = 11;
    quote.fLimitDown = 9;
    quote.stOtherData.fChgSpeed = 0.0031f;
    quote.iTime = int(ChinaTime::toSecsSinceEpoch(kDay, time));
    return quote;
}

// Records the regions a widget paints.
class PaintLog : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        return false;
    }
    QList<QRegion> regions;
};

// Fills the table with count rows, counts screens of shown rows and shows it at size.
bool showTable(Table &table, int count, int shown, const QSize &size)
{
    table.fill(count);
    table.view.setShowCount(shown * Viroz::StockListView::kRowHeight);
    table.view.resize(size);
    table.view.show();
    return QTest::qWaitForWindowExposed(&table.view);
}

// Sixty rows in one scrolling list whose window is a screen and a row: the rows below it stand
// off screen.
bool showScrollingTable(Table &table)
{
    table.view.pageLimit = 0;
    table.fill(60);
    table.view.show();
    if (!QTest::qWaitForWindowExposed(&table.view))
        return false;
    table.view.setShowCount(table.view.viewport()->height() + 26);
    return true;
}

} // namespace

class tst_StockListPush : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void timesThatApply_data();
    void timesThatApply();
    void boardCells();
    void noPriceAndNoCirculatingValue();
    void callAuctionHasNoTradeFigures_data();
    void callAuctionHasNoTradeFigures();
    void limitBoxFromThePush();
    void onlyRowsOnScreen();
    void firstOfTwoRowsUnlessRecent();
    void flashesEndOldestFirst();
    void flashEndClearsBothPriceCells_data();
    void flashEndClearsBothPriceCells();
    void flashEndsAfterASecond();
    void clearingDropsPendingFlashes();
    void pushRepaintsOnlyItsRow();
    void burstPaintedOnceAFrame();
    void onlyChangedCellsAnnounced_data();
    void onlyChangedCellsAnnounced();
    void repeatedPushAfterOtherChanges_data();
    void repeatedPushAfterOtherChanges();
    void plateCellsByField();
    void burstWritesNewestPushOnce_data();
    void burstWritesNewestPushOnce();
    void rewrittenRowDropsWaitingPush();
    void rowScrolledAwayTakesWaitingPush();

private:
    QTemporaryDir home;
};

void tst_StockListPush::initTestCase()
{
    QVERIFY(home.isValid());
    MarketTest::setUpCache(home);
}

void tst_StockListPush::timesThatApply_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<bool>("flashed");

    QTest::newRow("board 09:20 no flash") << "board" << QTime(9, 20) << true << false;
    QTest::newRow("board 09:30 flashes") << "board" << QTime(9, 30) << true << true;
    QTest::newRow("board 15:00:59") << "board" << QTime(15, 0, 59) << true << true;
    QTest::newRow("board 15:01 dropped") << "board" << QTime(15, 1) << false << false;
    QTest::newRow("board 16:10") << "board" << QTime(16, 10) << true << true;
    QTest::newRow("plate 09:14:59 dropped") << "plate" << QTime(9, 14, 59) << false << false;
    QTest::newRow("plate 09:15") << "plate" << QTime(9, 15) << true << false;
    QTest::newRow("plate 15:30") << "plate" << QTime(15, 30) << true << false;
    QTest::newRow("plate 15:30:01 dropped") << "plate" << QTime(15, 30, 1) << false << false;
    QTest::newRow("recent 09:25 flashes") << "recent" << QTime(9, 25) << true << true;
    QTest::newRow("recent 09:24 no flash") << "recent" << QTime(9, 24) << true << false;
    QTest::newRow("recent 15:30 dropped") << "recent" << QTime(15, 30) << false << false;
}

void tst_StockListPush::timesThatApply()
{
    QFETCH(QString, layout);
    QFETCH(QTime, time);
    const std::vector<int> fields = layout == QLatin1String("board") ? MarketTest::boardFields()
        : layout == QLatin1String("plate")                           ? MarketTest::plateFields()
                                           : std::vector<int> { 1000, 5, 14 };
    Table table(true, fields);
    table.fill(3);
    table.view.setShowCount(10 * 26);
    const SecQuote quote = push(1, 10.8f, time);
    if (layout == QLatin1String("board"))
        table.view.quotePushed(quote);
    else if (layout == QLatin1String("plate"))
        table.view.plateQuotePushed(quote);
    else
        table.view.recentQuotePushed(quote);

    QFETCH(bool, applied);
    QCOMPARE(table.cell(1, 14).text, applied ? QStringLiteral("8.00%") : QStringLiteral("5.00%"));
    QFETCH(bool, flashed);
    QCOMPARE(table.view.pendingFlashes().size(), flashed ? 1 : 0);
    if (layout != QLatin1String("plate")) {
        const QBrush background
            = table.view.cellItem(1, layout == QLatin1String("board") ? 3 : 1)->background();
        QCOMPARE(background.color() == QColor(QStringLiteral("#31191D")), flashed);
    }
}

void tst_StockListPush::boardCells()
{
    Table table;
    table.fill(3);
    table.view.setShowCount(10 * 26);
    table.view.quotePushed(push(0, 10.8f, QTime(10, 0)));
    const CacheManager *cache = CacheManager::instance();
    QCOMPARE(table.cell(0, 5).text, QStringLiteral("10.80"));
    QCOMPARE(table.cell(0, 5).color, cache->upColor);
    QCOMPARE(table.cell(0, 7).text, QStringLiteral("0.80"));
    QCOMPARE(table.cell(0, 9).text, QStringLiteral("0.31%"));
    QCOMPARE(table.cell(0, 36).text, QStringLiteral("2.00%"));
    QCOMPARE(table.cell(0, 12).text, QStringLiteral("1.50"));
    QCOMPARE(table.cell(0, 13).text, QStringLiteral("11.00%"));
    QCOMPARE(table.cell(0, 21).text, QStringLiteral("23.46万"));
    QCOMPARE(table.cell(0, 22).text, QStringLiteral("2.60亿"));
    QCOMPARE(table.cell(0, 22).color, cache->orangeTextColor);
    QCOMPARE(table.cell(0, 6).text, QStringLiteral("52.00亿"));
    QCOMPARE(table.cell(0, 20).text, QStringLiteral("90.00亿"));
    QCOMPARE(table.cell(0, 23).text, QStringLiteral("5.00%"));
    // Columns a push carries nothing for keep the list's figures.
    QCOMPARE(table.cell(0, 1).text, QStringLiteral("瑞博科技0"));
    QCOMPARE(table.cell(0, 39).text, table.cell(1, 39).text);
    QCOMPARE(table.cell(0, 1001).text, QStringLiteral("--"));
    // The stored row is the list's.
    QCOMPARE(table.view.storedRows().first().now, 10.5f);
    // An unchanged figure keeps its grey; a tiny fall is no fall, as the list's own row has it.
    table.view.quotePushed(push(1, 10, QTime(10, 0)));
    QCOMPARE(table.cell(1, 14).text, QStringLiteral("0.00%"));
    QCOMPARE(table.cell(1, 14).color, COLOR_TEXT);
    table.view.quotePushed(push(2, 9.9996f, QTime(10, 0)));
    QCOMPARE(table.cell(2, 14).text, QStringLiteral("0.00%"));
    QCOMPARE(table.cell(2, 14).color, COLOR_TEXT);
}

void tst_StockListPush::noPriceAndNoCirculatingValue()
{
    Table table;
    table.fill(1);
    table.view.setShowCount(10 * 26);
    SecQuote quote = push(0, 0, QTime(10, 0));
    quote.fLTSZ = 0;
    table.view.quotePushed(quote);
    // No price yet is no fall: "--" in the grey for the price and both changes.
    QCOMPARE(table.cell(0, 14).text, QStringLiteral("--"));
    QCOMPARE(table.cell(0, 14).color, COLOR_TEXT);
    QCOMPARE(table.cell(0, 7).text, QStringLiteral("--"));
    QCOMPARE(table.cell(0, 7).color, COLOR_TEXT);
    QCOMPARE(table.cell(0, 5).text, QStringLiteral("--"));
    QCOMPARE(table.cell(0, 5).color, COLOR_TEXT);
    // A speed is of trades: none either.
    QCOMPARE(table.cell(0, 9).text, QStringLiteral("--"));
    QCOMPARE(table.cell(0, 9).color, COLOR_TEXT);
    // Nothing to divide the amount by.
    QCOMPARE(table.cell(0, 23).text, QStringLiteral("--"));
    QCOMPARE(table.cell(0, 6).text, QStringLiteral("--"));
}

void tst_StockListPush::callAuctionHasNoTradeFigures_data()
{
    QTest::addColumn<bool>("plate");
    QTest::newRow("board layout") << false;
    QTest::newRow("plate layout") << true;
}

// In the call auction a push brings an indicative price and the volume it would match but no
// trade (no open): speed reads "--" beside the price, while the turnover counts that volume from
// the start of the day, as the side panel and the watch list do. The match's push, with the same
// speed, makes it a figure.
void tst_StockListPush::callAuctionHasNoTradeFigures()
{
    QFETCH(bool, plate);
    Table table(true, plate ? MarketTest::plateFields() : MarketTest::boardFields());
    table.fill(1);
    table.view.setShowCount(10 * 26);
    const auto pushAt = [&](const QTime &time, float open) {
        SecQuote quote = push(0, 10.2f, time);
        quote.fOpen = open;
        quote.fHSL = 0.0012f;
        quote.stOtherData.fChgSpeed = 0;
        if (plate)
            table.view.plateQuotePushed(quote);
        else
            table.view.quotePushed(quote);
    };
    pushAt(QTime(9, 20), 0);
    QCOMPARE(table.cell(0, 36).text, QStringLiteral("0.12%"));
    QVERIFY(table.cell(0, 36).color != COLOR_TEXT);
    QCOMPARE(table.cell(0, 14).text, QStringLiteral("2.00%"));
    if (!plate) {
        QCOMPARE(table.cell(0, 9).text, QStringLiteral("--"));
        QCOMPARE(table.cell(0, 9).color, COLOR_TEXT);
        QCOMPARE(table.cell(0, 5).text, QStringLiteral("10.20"));
    }
    pushAt(QTime(9, 26), 10.2f);
    QCOMPARE(table.cell(0, 36).text, QStringLiteral("0.12%"));
    if (!plate)
        QCOMPARE(table.cell(0, 9).text, QStringLiteral("0.00%"));
}

void tst_StockListPush::limitBoxFromThePush()
{
    for (bool on : { true, false }) {
        Table table;
        table.view.openUplimit(on);
        table.fill(1);
        table.view.setShowCount(10 * 26);
        table.view.quotePushed(push(0, 11, QTime(10, 0)));
        const ItemData data = table.cell(0, 14);
        QCOMPARE(data.text, QStringLiteral("10.00%"));
        QCOMPARE(data.hasBackground, on);
        QCOMPARE(data.color, on ? COLOR_TEXT : CacheManager::instance()->upColor);
        QCOMPARE(data.backgroundColor, on ? CacheManager::instance()->upColor : QString());
    }
}

void tst_StockListPush::onlyRowsOnScreen()
{
    Table table;
    QVERIFY(showScrollingTable(table));
    table.view.quotePushed(push(30, 10.8f, QTime(10, 0)));
    QCOMPARE(table.cell(30, 5).text, QStringLiteral("10.50"));
    table.view.verticalScrollBar()->setValue(25 * 26);
    table.view.quotePushed(push(30, 10.8f, QTime(10, 0)));
    QCOMPARE(table.cell(30, 5).text, QStringLiteral("10.80"));
    // The last screen of the list takes pushes too.
    table.view.verticalScrollBar()->setValue(table.view.verticalScrollBar()->maximum());
    table.view.quotePushed(push(59, 10.8f, QTime(10, 0)));
    QCOMPARE(table.cell(59, 5).text, QStringLiteral("10.80"));
}

void tst_StockListPush::firstOfTwoRowsUnlessRecent()
{
    Table board;
    board.view.addItem(MarketTest::stockRow(0));
    board.view.addItem(MarketTest::stockRow(0));
    board.view.draw();
    board.view.setShowCount(10 * 26);
    board.view.quotePushed(push(0, 10.8f, QTime(10, 0)));
    QCOMPARE(board.cell(0, 5).text, QStringLiteral("10.80"));
    QCOMPARE(board.cell(1, 5).text, QStringLiteral("10.50"));

    Table recent(true, { 1000, 5, 14 });
    recent.view.addItem(MarketTest::stockRow(0));
    recent.view.addItem(MarketTest::stockRow(0));
    recent.view.draw();
    recent.view.setShowCount(10 * 26);
    recent.view.recentQuotePushed(push(0, 10.2f, QTime(10, 0)));
    QCOMPARE(recent.cell(0, 5).text, QStringLiteral("10.20"));
    QCOMPARE(recent.cell(1, 5).text, QStringLiteral("10.20"));
    QCOMPARE(recent.cell(1, 14).text, QStringLiteral("2.00%"));
    // Fell below the list's price: the fall flash.
    QCOMPARE(recent.view.cellItem(1, 1)->background().color(), QColor(QStringLiteral("#122a1e")));
    QCOMPARE(recent.view.pendingFlashes().size(), 2);
}

void tst_StockListPush::flashesEndOldestFirst()
{
    Table table;
    table.fill(3);
    table.view.setShowCount(10 * 26);
    table.view.quotePushed(push(0, 10.8f, QTime(10, 0)));
    table.view.quotePushed(push(1, 10.5f, QTime(10, 0))); // unchanged: no colour, still counted
    table.view.quotePushed(push(2, 10.1f, QTime(10, 0)));
    QCOMPARE(table.view.pendingFlashes(), QList<int>({ 0, 1, 2 }));
    QCOMPARE(table.view.cellItem(1, 3)->background().style(), Qt::NoBrush);
    QCOMPARE(table.view.cellItem(2, 3)->background().color(), QColor(QStringLiteral("#122a1e")));

    table.view.clearColor();
    QCOMPARE(table.view.cellItem(0, 3)->background().style(), Qt::NoBrush);
    QCOMPARE(table.view.cellItem(2, 3)->background().color(), QColor(QStringLiteral("#122a1e")));
    table.view.clearColor();
    table.view.clearColor();
    table.view.clearColor(); // nothing left
    QVERIFY(table.view.pendingFlashes().isEmpty());
    QCOMPARE(table.view.cellItem(2, 3)->background().style(), Qt::NoBrush);
}

void tst_StockListPush::flashEndClearsBothPriceCells_data()
{
    QTest::addColumn<bool>("recent");
    QTest::addColumn<QList<int>>("laterFields"); // the table's columns when the flash ends
    QTest::newRow("board layout") << false << QList<int>();
    QTest::newRow("recent layout") << true << QList<int>();
    QTest::newRow("columns changed before the end") << true << QList<int>({ 1000, 14, 5 });
}

// The end of a flash takes the brush off both cells that hold a price in one layout or the
// other, column 3 (board rows) and column 1 (recent rows), whatever the table shows by then.
void tst_StockListPush::flashEndClearsBothPriceCells()
{
    QFETCH(bool, recent);
    QFETCH(QList<int>, laterFields);
    Table table(true, recent ? std::vector<int>({ 1000, 5, 14 }) : MarketTest::boardFields());
    table.fill(2);
    table.view.setShowCount(10 * 26);
    if (recent)
        table.view.recentQuotePushed(push(1, 10.2f, QTime(10, 0)));
    else
        table.view.quotePushed(push(1, 10.8f, QTime(10, 0)));
    const int flashed = recent ? 1 : 3;
    QCOMPARE(table.view.cellItem(1, flashed)->background().style(), Qt::SolidPattern);
    if (!laterFields.isEmpty())
        table.view.fieldIds = std::vector<int>(laterFields.begin(), laterFields.end());
    table.view.clearColor();
    QVERIFY(table.view.pendingFlashes().isEmpty());
    for (int column : { 1, 3 }) {
        if (QStandardItem *item = table.view.cellItem(1, column))
            QCOMPARE(item->background().style(), Qt::NoBrush);
    }
}

void tst_StockListPush::flashEndsAfterASecond()
{
    Table table;
    QVERIFY(showTable(table, 3, 10, QSize(600, 200)));
    table.view.quotePushed(push(1, 10.8f, QTime(10, 0)));
    const QRect price = table.view.visualRect(table.view.itemModel()->index(1, 3));
    const QPoint spot(price.left() + 3, price.top() + 3);
    const auto pixel = [&] { return table.view.viewport()->grab().toImage().pixelColor(spot); };
    QCOMPARE(pixel(), QColor(QStringLiteral("#31191D")));
    MarketTest::savePng(table.view.grab().toImage(), QStringLiteral("stocklist-flash.png"));
    QTRY_COMPARE_WITH_TIMEOUT(pixel(), QColor(CacheManager::instance()->backgroundColor), 60000);
    QVERIFY(table.view.pendingFlashes().isEmpty());

    // The cell that flashed takes the next skin's background like every other (row 0 holds the
    // keyboard's selection).
    CacheManager::instance()->setClassicStyle();
    table.view.reloadStyle();
    QCOMPARE(pixel(), QColor(CacheManager::instance()->backgroundColor));
    QCOMPARE(pixel(),
        table.view.viewport()->grab().toImage().pixelColor(
            table.view.visualRect(table.view.itemModel()->index(2, 3)).topLeft() + QPoint(3, 3)));
    CacheManager::instance()->setDeepStyle();
}

void tst_StockListPush::clearingDropsPendingFlashes()
{
    Table table;
    table.fill(3);
    table.view.setShowCount(10 * 26);
    table.view.quotePushed(push(2, 10.8f, QTime(10, 0)));
    table.view.clear();
    QVERIFY(table.view.pendingFlashes().isEmpty());
    // Written again, the row flashes for the new list alone.
    table.view.clearData();
    table.fill(3);
    table.view.quotePushed(push(0, 10.8f, QTime(10, 0)));
    QCOMPARE(table.view.pendingFlashes(), QList<int>({ 0 }));
}

void tst_StockListPush::pushRepaintsOnlyItsRow()
{
    Table table;
    QVERIFY(showTable(table, 20, 12, QSize(900, 400)));
    QCoreApplication::processEvents();
    PaintLog main;
    PaintLog frozen;
    table.view.viewport()->installEventFilter(&main);
    table.view.frozenView()->viewport()->installEventFilter(&frozen);
    table.view.quotePushed(push(4, 10.8f, QTime(10, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(!main.regions.isEmpty(), 60000);
    const QRect row = table.view.visualRect(table.view.itemModel()->index(4, 0));
    for (const QRegion &region : main.regions) {
        QVERIFY2(region.boundingRect().top() >= row.top()
                && region.boundingRect().bottom() <= row.bottom(),
            "a push repaints its own row only");
    }
    // The frozen part shows no pushed column: nothing to repaint there but hidden cells.
    for (const QRegion &region : frozen.regions)
        QVERIFY(region.boundingRect().top() >= row.top()
            && region.boundingRect().bottom() <= row.bottom());
}

// A burst of pushes comes over many passes of the event loop: its cells are painted together at
// the next frame of the screen, not at every pass, and the paints cover the cells the model
// announced changed and nothing else.
void tst_StockListPush::burstPaintedOnceAFrame()
{
    Table table;
    QVERIFY(showTable(table, 20, 12, QSize(900, 400)));
    PaintLog main;
    PaintLog frozen;
    table.view.viewport()->installEventFilter(&main);
    table.view.frozenView()->viewport()->installEventFilter(&frozen);
    // Rows that took a push already, so that the burst changes some of their cells only.
    for (int row : { 2, 4, 6 })
        table.view.quotePushed(push(row, 10.5f, QTime(10, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(!main.regions.isEmpty() && table.view.pacedRegion().isEmpty(), 60000);
    QCoreApplication::processEvents();
    main.regions.clear();
    frozen.regions.clear();
    // The view's frames: its one timer of its own, which paints the cells waiting for it.
    QTimer *frame = nullptr;
    for (QTimer *timer : table.view.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (timer->timerType() == Qt::PreciseTimer)
            frame = timer;
    }
    QVERIFY(frame);
    QSignalSpy frames(frame, &QTimer::timeout);

    QSignalSpy changes(table.view.itemModel(), &QAbstractItemModel::dataChanged);
    constexpr int kPasses = 30;
    for (int i = 0; i < kPasses; ++i) {
        SecQuote quote = push(2 + 2 * (i % 3), 10.5f + 0.01f * float(i + 1), QTime(10, 1));
        quote.lVolumn += i;
        table.view.quotePushed(quote);
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!main.regions.isEmpty() && table.view.pacedRegion().isEmpty(), 60000);
    QCoreApplication::processEvents();
    // At most one paint a frame, however many passes the burst took, and frames no oftener than
    // the screen shows them (60 a second offscreen).
    QVERIFY2(main.regions.size() <= frames.size(),
        qPrintable(QStringLiteral("%1 paints in %2 frames of %3 passes")
                       .arg(main.regions.size())
                       .arg(frames.size())
                       .arg(kPasses)));
    const QScreen *screen = table.view.screen();
    QVERIFY(screen && screen->refreshRate() > 0);
    QVERIFY2(frame->interval() >= int(1000 / screen->refreshRate()),
        qPrintable(QStringLiteral("a frame every %1 ms").arg(frame->interval())));

    QRegion announced;
    for (const QList<QVariant> &change : qAsConst(changes)) {
        const QModelIndex first = change.at(0).toModelIndex();
        const QModelIndex last = change.at(1).toModelIndex();
        for (int column = first.column(); column <= last.column(); ++column)
            announced += table.view.visualRect(first.sibling(first.row(), column));
    }
    announced &= table.view.viewport()->rect();
    QRegion painted;
    for (const QRegion &region : qAsConst(main.regions))
        painted += region;
    QVERIFY(!announced.isEmpty());
    QCOMPARE(painted, announced);
    // No pushed figure shows in the frozen columns.
    for (const QRegion &region : qAsConst(frozen.regions))
        QVERIFY(region.isEmpty());
}

void tst_StockListPush::onlyChangedCellsAnnounced_data()
{
    QTest::addColumn<bool>("recent");
    QTest::newRow("board layout") << false;
    QTest::newRow("recent layout") << true;
}

// Each change the model announces is a cell the tables repaint: a flash's end announces the one
// cell that flashed, and a push that repeats the figures and the flash a cell shows announces none.
void tst_StockListPush::onlyChangedCellsAnnounced()
{
    QFETCH(bool, recent);
    Table table(true, recent ? std::vector<int>({ 1000, 5, 14 }) : MarketTest::boardFields());
    table.fill(3);
    table.view.setShowCount(10 * 26);
    const SecQuote quote = push(1, 10.8f, QTime(10, 0));
    const auto pushQuote = [&] {
        if (recent)
            table.view.recentQuotePushed(quote);
        else
            table.view.quotePushed(quote);
    };
    const int price = recent ? 1 : 3;
    pushQuote();
    // Read, the cells show the push at once, not only from the next frame.
    QCOMPARE(table.cell(1, 5).text, QStringLiteral("10.80"));
    QSignalSpy changes(table.view.itemModel(), &QAbstractItemModel::dataChanged);
    const auto changedCells = [&changes] {
        QList<QPoint> cells;
        for (const QList<QVariant> &change : qAsConst(changes)) {
            const QModelIndex first = change.at(0).toModelIndex();
            const QModelIndex last = change.at(1).toModelIndex();
            for (int row = first.row(); row <= last.row(); ++row) {
                for (int column = first.column(); column <= last.column(); ++column)
                    cells << QPoint(column, row);
            }
        }
        changes.clear();
        return cells;
    };

    table.view.clearColor();
    QCOMPARE(changedCells(), QList<QPoint>({ QPoint(price, 1) }));
    QCOMPARE(table.view.cellItem(1, price)->background().style(), Qt::NoBrush);
    pushQuote(); // the same figures, the flash back on
    QCOMPARE(changedCells(), QList<QPoint>({ QPoint(price, 1) }));
    pushQuote(); // nothing new to show
    QCOMPARE(changedCells(), QList<QPoint>());
    QCOMPARE(table.view.pendingFlashes().size(), 2);
    QCOMPARE(table.cell(1, 14).text, QStringLiteral("8.00%"));
    QCOMPARE(table.cell(1, 5).text, QStringLiteral("10.80"));
    QCOMPARE(
        table.view.cellItem(1, price)->background().color(), QColor(QStringLiteral("#31191D")));
}

void tst_StockListPush::repeatedPushAfterOtherChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("plate");
    QTest::newRow("reply rewrote the rows") << "reply" << false;
    QTest::newRow("plate reply rewrote the rows") << "reply" << true;
    QTest::newRow("one cell written") << "cell" << false;
    QTest::newRow("skin switched") << "skin" << false;
    QTest::newRow("limit switch on") << "limit" << false;
}

// A push that repeats the figures of the one before leaves cells it already made alone; cells that
// something else changed since, or that the skin or the limit switch colour otherwise, it makes
// again.
void tst_StockListPush::repeatedPushAfterOtherChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, plate);
    Table table(true, plate ? MarketTest::plateFields() : MarketTest::boardFields());
    table.fill(3);
    table.view.setShowCount(10 * 26);
    SecQuote quote = push(1, 11, QTime(10, 0));
    quote.fOpen = 10.1f;
    const auto pushQuote = [&] {
        if (plate)
            table.view.plateQuotePushed(quote);
        else
            table.view.quotePushed(quote);
    };
    pushQuote();
    QCOMPARE(table.cell(1, 14).text, QStringLiteral("10.00%"));
    if (change == QLatin1String("reply")) {
        table.view.clearData();
        table.fill(3);
    } else if (change == QLatin1String("cell")) {
        const auto at = std::find(table.view.fieldIds.begin(), table.view.fieldIds.end(), 21);
        const int column = int(at - table.view.fieldIds.begin());
        ItemData data = table.cell(1, 21);
        data.text = QStringLiteral("1.00万");
        table.view.cellItem(1, column)->setData(QVariant::fromValue(data), ItemDataRole);
    } else if (change == QLatin1String("skin")) {
        CacheManager::instance()->setClassicStyle();
    } else {
        table.view.openUplimit(true);
    }
    pushQuote();
    const CacheManager *cache = CacheManager::instance();
    QCOMPARE(table.cell(1, 14).text, QStringLiteral("10.00%"));
    QCOMPARE(table.cell(1, 21).text, QStringLiteral("23.46万"));
    QCOMPARE(table.cell(1, 22).text, QStringLiteral("2.60亿"));
    if (change == QLatin1String("limit")) {
        QCOMPARE(table.cell(1, 14).color, COLOR_TEXT);
        QCOMPARE(table.cell(1, 14).backgroundColor, cache->upColor);
    } else {
        QCOMPARE(table.cell(1, 14).color, cache->upColor);
    }
    if (!plate) {
        QCOMPARE(table.cell(1, 5).text, QStringLiteral("11.00"));
        QCOMPARE(table.cell(1, 5).color, cache->upColor);
        QCOMPARE(table.cell(1, 7).color, cache->upColor);
    }
    CacheManager::instance()->setDeepStyle();
}

void tst_StockListPush::plateCellsByField()
{
    Table table(true, MarketTest::plateFields());
    table.fill(2);
    table.view.setShowCount(10 * 26);
    SecQuote quote = push(1, 10.2f, QTime(14, 0));
    quote.fAmount = 0;
    table.view.plateQuotePushed(quote);
    QCOMPARE(table.cell(1, 14).text, QStringLiteral("2.00%"));
    QCOMPARE(table.cell(1, 14).color, CacheManager::instance()->upColor);
    QCOMPARE(table.cell(1, 22).text, QStringLiteral("--"));
    QCOMPARE(table.cell(1, 22).color, COLOR_TEXT);
    QCOMPARE(table.cell(1, 36).text, QStringLiteral("2.00%"));
    QCOMPARE(table.cell(1, 23).text, QStringLiteral("--"));
    // The speed column of a plate row keeps the list's figure; plates never flash.
    QCOMPARE(table.cell(1, 9).text, table.cell(0, 9).text);
    QVERIFY(table.view.pendingFlashes().isEmpty());
    // A plate that barely fell is unchanged, as its own row reads: not "-0.00%".
    table.view.plateQuotePushed(push(1, 9.9996f, QTime(14, 0)));
    QCOMPARE(table.cell(1, 14).text, QStringLiteral("0.00%"));
    QCOMPARE(table.cell(1, 14).color, COLOR_TEXT);
}

void tst_StockListPush::burstWritesNewestPushOnce_data()
{
    QTest::addColumn<bool>("plate");
    QTest::newRow("board layout") << false;
    QTest::newRow("plate layout") << true;
}

// Pushes of one row within a frame make its cells once, from the newest push: a burst costs the
// model one change per cell, not one per push, and shows the last figures.
void tst_StockListPush::burstWritesNewestPushOnce()
{
    QFETCH(bool, plate);
    Table table(true, plate ? MarketTest::plateFields() : MarketTest::boardFields());
    QVERIFY(showTable(table, 6, 6, QSize(900, 300)));
    const int change = int(std::find(table.view.fieldIds.begin(), table.view.fieldIds.end(), 14)
        - table.view.fieldIds.begin());
    const auto shownChange = [&] {
        return table.view.itemModel()->item(2, change)->data(ItemDataRole).value<ItemData>().text;
    };
    QSignalSpy changes(table.view.itemModel(), &QAbstractItemModel::dataChanged);
    for (const float price : { 10.6f, 10.7f, 10.8f }) {
        SecQuote quote = push(2, price, QTime(10, 0));
        if (plate)
            table.view.plateQuotePushed(quote);
        else
            table.view.quotePushed(quote);
    }
    QTRY_COMPARE_WITH_TIMEOUT(shownChange(), QStringLiteral("8.00%"), 60000);
    int changeWrites = 0;
    for (const QList<QVariant> &announced : qAsConst(changes)) {
        const QModelIndex first = announced.at(0).toModelIndex();
        const QModelIndex last = announced.at(1).toModelIndex();
        const QVector<int> roles = announced.at(2).value<QVector<int>>();
        QCOMPARE(first.row(), 2);
        if (first.column() <= change && change <= last.column()
            && (roles.isEmpty() || roles.contains(ItemDataRole)))
            ++changeWrites;
    }
    QCOMPARE(changeWrites, 1);
    QCOMPARE(table.cell(2, 14).color, CacheManager::instance()->upColor);
}

// A push waiting for its frame is dropped when a reply writes its row first: the row may hold
// another stock by then, and the reply is newer than the push.
void tst_StockListPush::rewrittenRowDropsWaitingPush()
{
    Table table;
    QVERIFY(showTable(table, 4, 6, QSize(900, 300)));
    table.view.quotePushed(push(1, 10.8f, QTime(10, 0)));
    table.view.clearData();
    table.fill(4, 10);
    // Another push after the reply, to know when the frame has written what waited.
    SecQuote later = push(10, 10.2f, QTime(10, 1));
    table.view.quotePushed(later);
    const int price = 3;
    QTRY_COMPARE_WITH_TIMEOUT(
        table.view.itemModel()->item(0, price)->data(ItemDataRole).value<ItemData>().text,
        QStringLiteral("10.20"), 60000);
    QCOMPARE(table.cell(1, 1).text, QStringLiteral("瑞博科技11"));
    QCOMPARE(table.cell(1, 5).text, QStringLiteral("10.50"));
    QCOMPARE(table.cell(1, 14).text, QStringLiteral("5.00%"));
}

// A row scrolled away before its frame still takes the push it had on screen: scrolled back in,
// it shows the newest figures it was sent.
void tst_StockListPush::rowScrolledAwayTakesWaitingPush()
{
    Table table;
    QVERIFY(showScrollingTable(table));
    table.view.quotePushed(push(3, 10.7f, QTime(10, 0)));
    table.view.quotePushed(push(3, 10.8f, QTime(10, 0)));
    table.view.verticalScrollBar()->setValue(25 * 26);
    QVERIFY(table.view.firstRowInView() > 3);
    const int price = 3;
    QTRY_COMPARE_WITH_TIMEOUT(
        table.view.itemModel()->item(3, price)->data(ItemDataRole).value<ItemData>().text,
        QStringLiteral("10.80"), 60000);
    table.view.verticalScrollBar()->setValue(0);
    QCOMPARE(table.cell(3, 5).text, QStringLiteral("10.80"));
    QCOMPARE(table.cell(3, 14).text, QStringLiteral("8.00%"));
}

QTEST_MAIN(tst_StockListPush)
#include "tst_stocklistpush.moc"
