// The market-analysis ranking and today's bull/bear signal page against the local server at a
// fixed clock: their requests, replies, sorting, pushes, keys and screens.

#include "strategytesting.h"
#include "ui/charts/boxtesting.h"
#include "ui/charts/trendtestowner.h"

#include "common/paintregions.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "core/chinatime.h"
#include "core/event.h"
#include "core/marketclock.h"
#include "domain/bullbeartrend.h"
#include "domain/marketanalysis.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "fixtures/marketanalysisfixtures.h"
#include "model/marketanalysisothermodel.h"
#include "network/subscribemanager.h"
#include "tars/recordcodec.h"
#include "ui/market/itemdata.h"
#include "ui/market/stocklistview.h"
#include "ui/strategy/bladetodayview.h"
#include "ui/strategy/marketanalysispanel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocktable.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace Viroz;

namespace {

const QString kAnalysis = QStringLiteral("getMarketAnalysisOtherEx");
const QString kSignals = QStringLiteral("getBullBearTrendList");
const QString kQuotes = QStringLiteral("getPCQuotePortfiliSort");

QDateTime fixedNow()
{
    const QDate day = QDate::fromString(
        QString::number(BoxTesting::Server::clock().date), QStringLiteral("yyyyMMdd"));
    return QDateTime(day, QTime(11, 30));
}

using StrategyTesting::screens;

} // namespace

class tst_StrategySidePages : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void analysisFirstReplySortsByChangeOnce();
    void analysisTickBeforeAnyReply();
    void analysisArrowOnceTheRowsHaveAnOrder();
    void analysisSectionClicks_data();
    void analysisSectionClicks();
    void analysisPushAndDoubleClick();
    void analysisHighlightFollowsItsStock();
    void analysisFollowsPageEvents();
    void analysisFollowsASkinSwitch();
    void analysisScreens();
    void analysisColumnWidths_data();
    void analysisColumnWidths();
    void analysisTitlesWhole_data();
    void analysisTitlesWhole();
    void analysisFiguresStayInTheirColumns_data();
    void analysisFiguresStayInTheirColumns();

    void signalsFirstRequestThenQuotes();
    void signalBoxesAndCalendar();
    void signalCalendarReadsAsTheStrategyCalendar();
    void signalKeysAndDoubleClick();
    void signalCalendarTakesEscapeFirst();
    void signalHeaderSortsLocally();
    void signalScreens();

private:
    QList<MarketAnalysisOtherReqEx> analysisRequests() const
    {
        QList<MarketAnalysisOtherReqEx> list;
        for (const QByteArray &bytes : server.requests(kAnalysis))
            list.append(decodeRequest<MarketAnalysisOtherReqEx>(bytes));
        return list;
    }
    QList<BullBearTrendListReq> signalRequests() const
    {
        QList<BullBearTrendListReq> list;
        for (const QByteArray &bytes : server.requests(kSignals))
            list.append(decodeRequest<BullBearTrendListReq>(bytes));
        return list;
    }
    std::unique_ptr<MarketAnalysisPanel> openAnalysis();
    std::unique_ptr<BladeTodayView> openSignals();

    QTemporaryDir home;
    BoxTesting::Server server;
};

void tst_StrategySidePages::initTestCase()
{
    qputenv("HOME", home.path().toUtf8());
    // The market's today is the fixtures' trading day, years before the machine's.
    MarketClock::setSource([] {
        const QDateTime now = fixedNow();
        return ChinaTime::toSecsSinceEpoch(now.date(), now.time());
    });
    QVERIFY(server.start());
}

void tst_StrategySidePages::init()
{
    if (!startStep())
        return;

    // A request an earlier test's page sent may still wait in a connection's queue on a busy
    // machine: everything sent before the hubs' answered marks has reached the server.
    BoxTesting::settleHubs();
    server.waitForQuiet();
    server.seen.clear();
    server.records.clear();
    CacheManager::instance()->setDeepStyle();
}

std::unique_ptr<MarketAnalysisPanel> tst_StrategySidePages::openAnalysis()
{
    auto page = std::make_unique<MarketAnalysisPanel>();
    page->resize(1300, 700);
    page->show();
    return page;
}

std::unique_ptr<BladeTodayView> tst_StrategySidePages::openSignals()
{
    auto page = std::make_unique<BladeTodayView>();
    page->resize(1300, 700);
    page->show();
    return page;
}

// The page opens sorted by falling change: its first reply comes in that order and draws the
// arrow, with nothing asked again.
void tst_StrategySidePages::analysisFirstReplySortsByChangeOnce()
{
    auto page = openAnalysis();
    // On a busy machine the page's own tick could come before the quiet this test waits for.
    page->refreshTimer()->stop();
    QVERIFY(server.waitForCount(kAnalysis, 1));
    QTRY_VERIFY_WITH_TIMEOUT(page->model()->rowCount() > 0, BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    const QList<MarketAnalysisOtherReqEx> sent = analysisRequests();
    QCOMPARE(sent.size(), 1);
    for (const MarketAnalysisOtherReqEx &request : sent) {
        QCOMPARE(request.eSortField, 3);
        QCOMPARE(request.eSortDir, 1);
        QCOMPARE(request.iExtra2, 0);
        QCOMPARE(request.iExtra3, 0);
    }
    QCOMPARE(page->sortSection(), 3);
    QCOMPARE(page->sortDirection(), 1);
    // The title measured from the right clears the triangle.
    const QVector3D offset = page->table()->horizontalHeader()->offset(3);
    QCOMPARE(offset, QVector3D(20, 1, SimpleStockHeaderView::OFFSET_RIGHT));
    QCOMPARE(page->table()->horizontalHeader()->offset(2),
        QVector3D(10, 1, SimpleStockHeaderView::OFFSET_RIGHT));
    QCOMPARE(page->table()->verticalHeader()->defaultSectionSize(), 48);
    // The server's order: falling change ratios.
    const QList<MarketAnalysisOtherDescEx> &rows = page->model()->rows;
    QVERIFY(rows.size() > 10);
    QVERIFY(rows.first().fChgRatio >= rows.last().fChgRatio);
}

void tst_StrategySidePages::analysisTickBeforeAnyReply()
{
    auto page = openAnalysis();
    page->onTimeOut();
    QVERIFY(server.waitForCount(kAnalysis, 2));
    const QList<MarketAnalysisOtherReqEx> sent = analysisRequests();
    QCOMPARE(sent.at(1).eSortField, 3);
    QCOMPARE(sent.at(1).eSortDir, 0);
    QVERIFY(page->refreshTimer()->isActive());
    QCOMPARE(page->refreshTimer()->interval(), MarketAnalysisPanel::kRefreshMs);
    server.waitForQuiet();
}

// Before the call auction no stock has a change: the server lists the stocks in the codes'
// order, and the page shows them so, with "--" under no arrow. The auction's indicative prices
// bring the changes, and the next refresh the arrow; a column with figures already (the trend
// tags) shows its arrow at once.
void tst_StrategySidePages::analysisArrowOnceTheRowsHaveAnOrder()
{
    Fixtures::MarketClock early = BoxTesting::Server::clock();
    early.minutesElapsed = 0;
    server.server->setFixedClock(early);
    const auto restore
        = qScopeGuard([this] { server.server->setFixedClock(BoxTesting::Server::clock()); });
    auto page = openAnalysis();
    page->refreshTimer()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(page->sortSection() == 3, BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    const MarketAnalysisOtherModel *model = page->model();
    QVERIFY(model->rowCount() > 10);
    QCOMPARE(model->index(0, MarketAnalysisOtherModel::ChangeColumn).data().toString(),
        QStringLiteral("--"));
    QVERIFY(!page->sortArrowShown());
    SimpleStockHeaderView *header = page->table()->horizontalHeader();
    // The title stands where a title measured from the right stands without the arrow.
    QCOMPARE(header->offset(3), QVector3D(10, 1, SimpleStockHeaderView::OFFSET_RIGHT));
    QVERIFY(page->grab().save(screens() + QStringLiteral("/marketanalysis-before-the-open.png")));

    emit header->sectionClicked(MarketAnalysisOtherModel::ShortTrendColumn);
    QVERIFY(page->sortArrowShown());
    emit header->sectionClicked(MarketAnalysisOtherModel::ChangeColumn);
    QVERIFY(!page->sortArrowShown());
    server.waitForQuiet();

    Fixtures::MarketClock auction = early;
    auction.auctionSecond = (9 * 60 + 20) * 60;
    server.server->setFixedClock(auction);
    page->onTimeOut();
    QTRY_VERIFY_WITH_TIMEOUT(page->sortArrowShown(), BoxTesting::Server::TIMEOUT);
    QCOMPARE(header->offset(3), QVector3D(20, 1, SimpleStockHeaderView::OFFSET_RIGHT));
    QVERIFY(model->index(0, MarketAnalysisOtherModel::ChangeColumn).data().toString()
        != QLatin1String("--"));
    server.waitForQuiet();
}

void tst_StrategySidePages::analysisSectionClicks_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("direction");
    QTest::newRow("short trend") << QList<int> { 4 } << 9 << 1;
    QTest::newRow("short trend twice") << QList<int> { 4, 4 } << 9 << 0;
    QTest::newRow("three times") << QList<int> { 4, 4, 4 } << 9 << 1;
    QTest::newRow("name") << QList<int> { 0 } << 0 << 1;
    QTest::newRow("5-day") << QList<int> { 6 } << 4 << 1;
    QTest::newRow("amount after code") << QList<int> { 1, 10 } << 8 << 1;
}

void tst_StrategySidePages::analysisSectionClicks()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, field);
    QFETCH(int, direction);
    auto page = openAnalysis();
    // The ticks are the test's: on a busy machine the page's own could land among the clicks.
    page->refreshTimer()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(page->sortSection() == 3, BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    for (int section : clicks)
        emit page->table()->horizontalHeader()->sectionClicked(section);
    QVERIFY(server.waitForCount(kAnalysis, 1 + clicks.size()));
    const QList<MarketAnalysisOtherReqEx> sent = analysisRequests();
    QCOMPARE(sent.size(), 1 + clicks.size());
    QCOMPARE(sent.last().eSortField, field);
    QCOMPARE(sent.last().eSortDir, direction);
    // The next tick repeats the last order.
    page->onTimeOut();
    QVERIFY(server.waitForCount(kAnalysis, 2 + clicks.size()));
    QCOMPARE(analysisRequests().last().eSortField, field);
    QCOMPARE(analysisRequests().last().eSortDir, direction);
    server.waitForQuiet();
}

void tst_StrategySidePages::analysisPushAndDoubleClick()
{
    auto page = openAnalysis();
    QTRY_VERIFY_WITH_TIMEOUT(page->sortSection() == 3, BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    page->refreshTimer()->stop();
    const MarketAnalysisOtherDescEx before = page->model()->rows.at(1);
    SecQuote quote;
    quote.sDtSecCode = before.sDtSecCode;
    quote.sSecName = before.sSecName;
    quote.fPreClose = 10;
    quote.fNow = 11;
    page->quotePushed(quote);
    const MarketAnalysisOtherDescEx &after = page->model()->rows.at(1);
    QCOMPARE(after.fNow, 11.0f);
    QCOMPARE(after.fChgRatio, 0.1f);
    QCOMPARE(page->model()->rows.at(0).sDtSecCode, page->model()->rows.at(0).sDtSecCode);
    QCOMPARE(page->model()->index(1, MarketAnalysisOtherModel::PriceColumn).data().toString(),
        QStringLiteral("11.00"));
    // A quote of a security not listed changes nothing.
    const QList<MarketAnalysisOtherDescEx> rows = page->model()->rows;
    quote.sDtSecCode = QStringLiteral("9999999999");
    page->quotePushed(quote);
    QCOMPARE(page->model()->rows.size(), rows.size());

    QSignalSpy opened(page.get(), &MarketAnalysisPanel::gotoQuotePanelByStockcode);
    page->onDoubleClicked(page->model()->index(1, MarketAnalysisOtherModel::ShortTrendColumn));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), before.sDtSecCode);

    // After the server sent another order, a push reaches the row its stock is in now.
    QStringList order;
    for (const MarketAnalysisOtherDescEx &row : qAsConst(page->model()->rows))
        order.append(row.sDtSecCode);
    // A new column sorts descending first.
    const auto byName = [&] {
        const QList<MarketAnalysisOtherDescEx> &rows = page->model()->rows;
        for (int i = 1; i < rows.size(); ++i) {
            if (rows.at(i - 1).sSecName.compare(rows.at(i).sSecName) < 0)
                return false;
        }
        return !rows.isEmpty();
    };
    emit page->table()->horizontalHeader()->sectionClicked(0);
    QTRY_VERIFY_WITH_TIMEOUT(byName(), BoxTesting::Server::TIMEOUT);
    int moved = 0;
    while (moved < order.size() && order.at(moved) == page->model()->rows.at(moved).sDtSecCode)
        ++moved;
    QVERIFY(moved < order.size());
    QSignalSpy changed(page->model(), &QAbstractItemModel::dataChanged);
    QApplication::processEvents();
    PaintRegions painted(page->table()->viewport());
    quote.sDtSecCode = page->model()->rows.at(moved).sDtSecCode;
    // Only that row's cells repaint. The page's own refresh may repaint the table while a push
    // is on its way: a push that repaints more than its row does so every time, so a few tries
    // tell the two apart.
    bool rowOnly = false;
    for (int attempt = 0; attempt < 3 && !rowOnly; ++attempt) {
        changed.clear();
        painted.clear();
        quote.fNow = 9.0f + float(attempt);
        page->quotePushed(quote);
        QCOMPARE(StrategyTesting::changedRows(changed), QList<int> { moved });
        QCOMPARE(page->model()->rows.at(moved).fNow, quote.fNow);
        QTRY_VERIFY_WITH_TIMEOUT(painted.paints() > 0, BoxTesting::Server::TIMEOUT);
        const QRect rowRect
            = page->table()->rowCellsRect(moved, 0, page->model()->columnCount() - 1);
        QVERIFY(!rowRect.isEmpty());
        QVERIFY(!painted.painted().isEmpty());
        rowOnly = rowRect.contains(painted.painted().boundingRect());
    }
    QVERIFY(rowOnly);
}

// A refresh that brings another order leaves the highlight on the stock chosen, not on its row.
void tst_StrategySidePages::analysisHighlightFollowsItsStock()
{
    auto page = openAnalysis();
    QTRY_VERIFY_WITH_TIMEOUT(page->sortSection() == 3, BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    page->refreshTimer()->stop();

    // An hour later the market has moved some of the first rows' stocks: the first of them is
    // the one chosen.
    Fixtures::MarketClock later = BoxTesting::Server::clock();
    later.minutesElapsed += 60;
    const QList<MarketAnalysisOtherDescEx> next
        = Fixtures::marketAnalysisOtherReply(analysisRequests().last(), later)
              .vMarketAnalysisOtherDescEx;
    const QList<MarketAnalysisOtherDescEx> &rows = page->model()->rows;
    int chosenRow = 0;
    while (chosenRow < 10 && chosenRow < next.size()
        && next.at(chosenRow).sDtSecCode == rows.at(chosenRow).sDtSecCode)
        ++chosenRow;
    QVERIFY(chosenRow < 10);
    const QString chosen = rows.at(chosenRow).sDtSecCode;
    SimpleStockTable *table = page->table();
    const QRect cell = table->visualRect(page->model()->index(chosenRow, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(table->currentIndex().row(), chosenRow);

    server.server->setFixedClock(later);
    const auto restoreClock
        = qScopeGuard([this] { server.server->setFixedClock(BoxTesting::Server::clock()); });
    const auto codes = [](const QList<MarketAnalysisOtherDescEx> &list) {
        QStringList out;
        for (const MarketAnalysisOtherDescEx &row : list)
            out.append(row.sDtSecCode);
        return out;
    };
    page->onTimeOut();
    QTRY_COMPARE_WITH_TIMEOUT(codes(page->model()->rows), codes(next), BoxTesting::Server::TIMEOUT);
    const int now = page->model()->findStockByCode(chosen, -1);
    QVERIFY(now >= 0 && now != chosenRow);
    QCOMPARE(table->currentIndex().row(), now);
    QVERIFY(table->selectionModel()->isRowSelected(now, QModelIndex()));

    // A header click asks for another order, which starts on its first row.
    const QString last = page->model()->rows.last().sDtSecCode;
    emit table->horizontalHeader()->sectionClicked(page->sortSection());
    QTRY_COMPARE_WITH_TIMEOUT(
        page->model()->rows.value(0).sDtSecCode, last, BoxTesting::Server::TIMEOUT);
    QCOMPARE(table->currentIndex().row(), 0);
    server.waitForQuiet();
}

void tst_StrategySidePages::analysisFollowsPageEvents()
{
    auto page = openAnalysis();
    Event shown(Event::PageDidShow);
    QVERIFY(QCoreApplication::sendEvent(page.get(), &shown));
    QVERIFY(SubscribeManager::instance()->subscribedCodes().contains(QStringLiteral("0005399300")));
    QVERIFY(page->refreshTimer()->isActive());
    Event hiding(Event::PageWillHide);
    QVERIFY(QCoreApplication::sendEvent(page.get(), &hiding));
    QVERIFY(!page->refreshTimer()->isActive());
    QVERIFY(
        !SubscribeManager::instance()->subscribedCodes().contains(QStringLiteral("0005399300")));
    // A close hides nothing: the page lives as long as the main window.
    page->refreshTimer()->start();
    QVERIFY(!page->close());
    QVERIFY(!page->refreshTimer()->isActive());
    server.waitForQuiet();
}

// After a skin switch the table, its scroll bars and its chosen row take the new skin's colours;
// a row chosen before takes the new page ground.
void tst_StrategySidePages::analysisFollowsASkinSwitch()
{
    auto page = openAnalysis();
    QTRY_VERIFY_WITH_TIMEOUT(page->sortSection() == 3, BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    page->refreshTimer()->stop();
    SimpleStockTable *table = page->table();
    table->selectRow(1);
    table->selectRow(2);
    CacheManager *cache = CacheManager::instance();
    cache->setClassicStyle();
    page->reloadStyle();
    const auto rowColour = [&](int row) {
        return page->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    };
    QCOMPARE(rowColour(2), QColor(cache->selectionColor));
    QCOMPARE(rowColour(1), QColor(cache->backgroundColor));
    QVERIFY(table->styleSheet().contains(cache->selectionColor));
    QVERIFY(table->verticalScrollBar()->styleSheet().contains(cache->backgroundColor));
    const QImage image = page->grab().toImage();
    QVERIFY(image.save(screens() + QStringLiteral("/marketanalysis-switched-to-skin2.png")));
    // Left of the name in the chosen row and the row chosen before.
    const auto rowGround = [&](int row) {
        return image.pixelColor(table->viewport()->mapTo(page.get(),
            QPoint(table->columnViewportPosition(0) + 3, table->rowViewportPosition(row) + 3)));
    };
    QCOMPARE(rowGround(2), QColor(cache->selectionColor));
    QCOMPARE(rowGround(1), QColor(cache->backgroundColor));
}

void tst_StrategySidePages::analysisScreens()
{
    for (int skin : { 1, 2 }) {
        if (skin == 2)
            CacheManager::instance()->setClassicStyle();
        auto page = openAnalysis();
        QTRY_VERIFY_WITH_TIMEOUT(page->sortSection() == 3, BoxTesting::Server::TIMEOUT);
        server.waitForQuiet();
        page->table()->selectRow(1);
        const QImage image = page->grab().toImage();
        QVERIFY(image.save(screens() + QStringLiteral("/marketanalysis-skin%1.png").arg(skin)));
        // A row below the header is the page's background, not the white of a bare table.
        QCOMPARE(image.pixelColor(page->width() / 2, page->height() - 4),
            QColor(CacheManager::instance()->backgroundColor));
        QVERIFY(BoxTesting::hasColour(image, QRect(0, 48, page->width(), 400),
            QColor(CacheManager::instance()->upColor), 10));
    }
}

void tst_StrategySidePages::analysisColumnWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<int>>("widths");
    QTest::newRow("room shared out") << 120 << QVector<int> { 40, 50, 30 };
    QTest::newRow("odd pixels to the last") << 122 << QVector<int> { 40, 51, 31 };
    QTest::newRow("no room beyond the needs") << 50 << QVector<int> { 20, 30, 10 };
}

void tst_StrategySidePages::analysisColumnWidths()
{
    QFETCH(int, width);
    QTEST(MarketAnalysisPanel::columnWidths({ 20, 30, 10 }, width), "widths");
}

void tst_StrategySidePages::analysisTitlesWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("sorted");
    // The page in the smallest window and in one of 1280 × 720; and narrower than its columns
    // need, which it then scrolls sideways (the smallest window may, with the program's fonts).
    QTest::newRow("smallest, by change") << QSize(976, 590) << 3;
    QTest::newRow("smallest, by the long trend") << QSize(976, 590) << 5;
    QTest::newRow("1280, by change") << QSize(1232, 670) << 3;
    QTest::newRow("1280, by the long trend") << QSize(1232, 670) << 5;
    QTest::newRow("narrower than its columns, by change") << QSize(640, 590) << 3;
}

// Every title of the header is painted whole, none cut to "…", inside its column and clear of the
// sort arrow, and stands 16 pixels or more from the title before it ("股票名称股票代码" read as one
// title where the columns had no room beyond their needs); the columns fill the table's width
// where it has the room.
void tst_StrategySidePages::analysisTitlesWhole()
{
    QFETCH(QSize, size);
    QFETCH(int, sorted);
    MarketAnalysisPanel page;
    page.resize(size);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY_WITH_TIMEOUT(page.sortSection() == 3, BoxTesting::Server::TIMEOUT);
    if (sorted != 3)
        emit page.table()->horizontalHeader()->sectionClicked(sorted);
    QCOMPARE(page.sortSection(), sorted);
    SimpleStockHeaderView *header = page.table()->horizontalHeader();
    // The columns have room to spare at 1280; in a narrower page they may need more than its
    // width.
    const bool fills = size.width() > 1000;
    if (fills)
        QTRY_COMPARE_WITH_TIMEOUT(header->length(), page.table()->viewport()->width(), 60000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(header->length() >= page.table()->viewport()->width(), 60000);
    if (size.width() < 900)
        QVERIFY(header->length() > page.table()->viewport()->width());
    RecordingPaintDevice device(header->viewport()->size());
    {
        QPainter painter(&device);
        header->viewport()->render(&painter);
    }
    QStringList shown;
    for (const RecordedOp &op : device.texts()) {
        shown << op.text;
        const int section = header->logicalIndexAt(int(op.point.x()) + 1);
        const int left = header->sectionViewportPosition(section);
        const qreal end = op.point.x() + QFontMetricsF(op.itemFont).horizontalAdvance(op.text);
        QVERIFY2(op.point.x() >= left && end <= left + header->sectionSize(section),
            qPrintable(op.text));
        // The arrow stands 9 pixels from the sorted column's right edge.
        if (section == sorted)
            QVERIFY2(end <= left + header->sectionSize(section) - 9 - 8, qPrintable(op.text));
    }
    // Each title 16 pixels or more from the one before, as the header lays them out in their
    // face: from the column's left edge, or its right edge (past the arrow of the sorted one).
    int previousEnd = 0;
    for (int section = 0; section < header->count(); ++section) {
        const QVector3D offset = header->offset(section);
        const int left = header->sectionPosition(section);
        const int start = int(offset.z()) == SimpleStockHeaderView::OFFSET_LEFT
            ? left + int(offset.x())
            : left + header->sectionSize(section) - int(offset.x()) - header->titleWidth(section);
        if (section > 0)
            QVERIFY2(start - previousEnd >= 16, qPrintable(header->title().at(section)));
        previousEnd = start + header->titleWidth(section);
    }
    // Those of the columns in view, in order; all of them where the columns fit.
    QVERIFY(shown.size() > 5);
    QCOMPARE(shown,
        header->length() == page.table()->viewport()->width()
            ? header->title()
            : header->title().mid(0, shown.size()));
    server.waitForQuiet();
}

void tst_StrategySidePages::analysisFiguresStayInTheirColumns_data()
{
    QTest::addColumn<QSize>("size");
    // The page in the smallest window, 1024 × 640, and in one of 1280 × 720.
    QTest::newRow("smallest") << QSize(976, 590);
    QTest::newRow("1280") << QSize(1232, 670);
}

// Every figure of the rows is painted inside its column, clear of the next: in the smallest
// window the volume's "万手" ran into the amount beside it, whose column was only as wide as
// its title.
void tst_StrategySidePages::analysisFiguresStayInTheirColumns()
{
    QFETCH(QSize, size);
    MarketAnalysisPanel page;
    page.resize(size);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY_WITH_TIMEOUT(page.sortSection() == 3, BoxTesting::Server::TIMEOUT);
    SimpleStockTable *table = page.table();
    SimpleStockHeaderView *header = table->horizontalHeader();
    QTRY_VERIFY_WITH_TIMEOUT(header->length() >= table->viewport()->width(), 60000);
    RecordingPaintDevice device(table->viewport()->size());
    {
        QPainter painter(&device);
        table->viewport()->render(&painter);
    }
    int figures = 0;
    for (const RecordedOp &op : device.texts()) {
        const int section = header->logicalIndexAt(int(op.point.x()) + 1);
        const int left = header->sectionViewportPosition(section);
        const qreal end = op.point.x() + QFontMetricsF(op.itemFont).horizontalAdvance(op.text);
        // Inside its column; a figure, set at the right edge, also clear of the text before it.
        const bool figure = section == 2 || section == 3 || section >= 6;
        QVERIFY2(
            op.point.x() >= left + (figure ? 8 : 0) && end <= left + header->sectionSize(section),
            qPrintable(op.text + QStringLiteral(" in column ") + QString::number(section)));
        figures += section >= MarketAnalysisOtherModel::VolumeColumn ? 1 : 0;
    }
    QVERIFY(figures > 10);
    QVERIFY(page.grab().save(screens()
        + QStringLiteral("/marketanalysis-%1x%2.png").arg(size.width()).arg(size.height())));
    server.waitForQuiet();
}

void tst_StrategySidePages::signalsFirstRequestThenQuotes()
{
    auto page = openSignals();
    QVERIFY(server.waitForCount(kSignals, 1));
    QVERIFY(server.waitForCount(kQuotes, 1));
    QTRY_VERIFY_WITH_TIMEOUT(
        page->stockList()->storedRows().size() > 0, BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    const QList<BullBearTrendListReq> sent = signalRequests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().vSignalType, (QList<int32_t> { 1, 2, 3 }));
    QCOMPARE(sent.first().iDate, 0);
    QCOMPARE(sent.first().stSortAttr.iSortKey, 2);
    QCOMPARE(sent.first().stSortAttr.iSortOrder, 1);
    QCOMPARE(sent.first().iExtra7, 1);
    QCOMPARE(page->dateButton()->text(), fixedNow().date().toString(QStringLiteral("yyyyMMdd")));
    QCOMPARE(page->calendar()->maximumDate(), fixedNow().date());
    // The quote request asks for the signal stocks, in the service's order.
    const RDQuoteportfiliReq quotes
        = decodeRequest<RDQuoteportfiliReq>(server.requests(kQuotes).first());
    QCOMPARE(quotes.vSecCode.size(), page->quoteRows().size());
    // Column 7 shows the main-force net volume of the stock's signal, in percent.
    const ItemData cell = page->stockList()->cellData(0, 7);
    QVERIFY(!cell.text.isEmpty());
    QVERIFY(cell.text.contains(QLatin1Char('.')));
}

void tst_StrategySidePages::signalBoxesAndCalendar()
{
    auto page = openSignals();
    QVERIFY(server.waitForCount(kQuotes, 1));
    server.waitForQuiet();
    const QList<QCheckBox *> boxes = page->signalBoxes();
    QCOMPARE(boxes.size(), 3);
    boxes.at(0)->setChecked(false);
    boxes.at(0)->setChecked(true);
    QCOMPARE(page->signalTypes(), (QList<int> { 2, 3, 1 }));
    QVERIFY(server.waitForCount(kSignals, 3));
    QCOMPARE(signalRequests().last().vSignalType, (QList<int32_t> { 2, 3, 1 }));
    for (QCheckBox *box : boxes)
        box->setChecked(false);
    QVERIFY(server.waitForCount(kSignals, 6));
    QVERIFY(signalRequests().last().vSignalType.isEmpty());

    QVERIFY(page->calendar()->isHidden());
    page->dateButton()->click();
    QVERIFY(page->calendar()->isVisible());
    const QDate day = fixedNow().date().addDays(-1);
    emit page->calendar()->clicked(day);
    QVERIFY(page->calendar()->isHidden());
    QCOMPARE(page->dateButton()->text(), day.toString(QStringLiteral("yyyyMMdd")));
    QVERIFY(server.waitForCount(kSignals, 7));
    QCOMPARE(signalRequests().last().iDate, day.toString(QStringLiteral("yyyyMMdd")).toInt());
    server.waitForQuiet();
}

// On an English system too, the signal page's calendar names its days in Chinese, draws the days
// it can give black on white and the days after today grey, as the strategy pool's calendar does.
void tst_StrategySidePages::signalCalendarReadsAsTheStrategyCalendar()
{
    const QLocale system;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto page = openSignals();
    QLocale::setDefault(system);
    QVERIFY(server.waitForCount(kQuotes, 1));
    server.waitForQuiet();
    page->dateButton()->click();
    QCalendarWidget *calendar = page->calendar();
    QVERIFY(calendar->isVisible());
    auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);

    QCOMPARE(StrategyTesting::shownDayNames(days), StrategyTesting::chineseDayNames());
    const QDate today = fixedNow().date();
    calendar->setCurrentPage(today.year(), today.month());
    int firstCell = -1;
    for (int cell = 0; cell < 42 && firstCell < 0; ++cell) {
        if (days->model()->index(1 + cell / 7, cell % 7).data().toInt() == 1)
            firstCell = cell;
    }
    QVERIFY(firstCell >= 0);
    const QImage image = days->viewport()->grab().toImage();
    QVERIFY(calendar->grab().save(screens() + QStringLiteral("/signal-calendar.png")));
    const auto rect = [&](const QDate &date) {
        const int cell = firstCell + int(QDate(today.year(), today.month(), 1).daysTo(date));
        return days->visualRect(days->model()->index(1 + cell / 7, cell % 7));
    };
    const QDate picked = today.day() > 1 ? today.addDays(-1) : today;
    const QRect open = rect(picked);
    QCOMPARE(image.pixelColor(open.topLeft() + QPoint(1, 1)), QColor(Qt::white));
    QVERIFY(BoxTesting::hasColour(image, open, QColor(Qt::black), 120));
    const QDate after = today.addDays(1);
    if (after.month() == today.month()) {
        QVERIFY(!BoxTesting::hasColour(image, rect(after), QColor(Qt::black), 120));
        QVERIFY(BoxTesting::hasColour(image, rect(after), QColor(QStringLiteral("#a0a0a0")), 40));
    }
}

void tst_StrategySidePages::signalKeysAndDoubleClick()
{
    auto page = openSignals();
    QTRY_VERIFY_WITH_TIMEOUT(page->quoteRows().size() > 1, BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    QSignalSpy closed(page.get(), &BladeTodayView::closed);
    QSignalSpy keys(page.get(), &BladeTodayView::keySend);
    QTest::keyClick(page.get(), Qt::Key_A, Qt::NoModifier);
    QTest::keyClick(page.get(), Qt::Key_5, Qt::NoModifier);
    QTest::keyClick(page.get(), Qt::Key_F5, Qt::NoModifier);
    QCOMPARE(keys.count(), 2);
    QCOMPARE(closed.count(), 0);
    QTest::keyClick(page.get(), Qt::Key_Escape, Qt::NoModifier);
    page->backButton()->click();
    QCOMPARE(closed.count(), 2);

    QString opened;
    connect(page.get(), &BladeTodayView::gotoQuotePanelByStockcode, this,
        [&opened](RDQuoteSortDescModel *row) { opened = row->dtSecCode; });
    page->doubleClickedStockList(page->quoteRows().size());
    page->doubleClickedStockList(-1);
    QVERIFY(opened.isEmpty());
    QVERIFY(page->isVisible());
    page->doubleClickedStockList(1);
    QCOMPARE(opened, page->quoteRows().at(1).dtSecCode);
    QVERIFY(page->isHidden());
}

// Escape with the calendar open closes the calendar, pressed in its days or on the page, not the
// page; a calendar left open is closed when the page comes back.
void tst_StrategySidePages::signalCalendarTakesEscapeFirst()
{
    auto page = openSignals();
    QVERIFY(server.waitForCount(kQuotes, 1));
    server.waitForQuiet();
    QSignalSpy closed(page.get(), &BladeTodayView::closed);
    QCalendarWidget *calendar = page->calendar();
    auto *days
        = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);

    page->dateButton()->click();
    QVERIFY(calendar->isVisible());
    QTest::keyClick(page.get(), Qt::Key_Escape);
    QVERIFY(calendar->isHidden());
    QCOMPARE(closed.count(), 0);

    page->dateButton()->click();
    QVERIFY(calendar->isVisible());
    QTest::keyClick(days, Qt::Key_Escape);
    QVERIFY(calendar->isHidden());
    QCOMPARE(closed.count(), 0);

    page->dateButton()->click();
    page->hide();
    page->show();
    QVERIFY(calendar->isHidden());
    QTest::keyClick(page.get(), Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    server.waitForQuiet();
}

void tst_StrategySidePages::signalHeaderSortsLocally()
{
    auto page = openSignals();
    QTRY_VERIFY_WITH_TIMEOUT(page->quoteRows().size() > 2, BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    const int quoteRequests = server.count(kQuotes);
    const int signalRequestCount = server.count(kSignals);
    // "流通市值": largest first, then smallest first.
    emit page->stockList()->horizontalHeader()->sectionClicked(11);
    const QList<RDQuoteSortDescModel> &rows = page->quoteRows();
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY(rows.at(i - 1).circValue >= rows.at(i).circValue);
    QCOMPARE(page->stockList()->storedRows().first().dtSecCode, rows.first().dtSecCode);
    emit page->stockList()->horizontalHeader()->sectionClicked(11);
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY(rows.at(i - 1).circValue <= rows.at(i).circValue);
    QCOMPARE(page->stockList()->storedRows().size(), rows.size());
    QCoreApplication::processEvents();
    QCOMPARE(server.count(kQuotes), quoteRequests);
    QCOMPARE(server.count(kSignals), signalRequestCount);
}

void tst_StrategySidePages::signalScreens()
{
    for (int skin : { 1, 2 }) {
        if (skin == 2)
            CacheManager::instance()->setClassicStyle();
        auto page = openSignals();
        QTRY_VERIFY_WITH_TIMEOUT(
            page->stockList()->storedRows().size() > 0, BoxTesting::Server::TIMEOUT);
        server.waitForQuiet();
        // The screen shows once every reply asked for so far has landed.
        BoxTesting::settleHubs();
        const QImage image = page->grab().toImage();
        QVERIFY(image.save(screens() + QStringLiteral("/bullbear-signals-skin%1.png").arg(skin)));
        QCOMPARE(image.pixelColor(page->width() / 2, 15),
            QColor(CacheManager::instance()->backgroundColor));
    }
}

QTEST_MAIN(tst_StrategySidePages)
#include "tst_strategysidepages.moc"
