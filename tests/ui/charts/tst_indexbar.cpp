/*
 * Drives an IndexBar along the bottom of a window against a local server and checks its cell
 * ranges, column layout, hover pop-up, requests and painting. The server is started once, while
 * init builds a new window and bar, waits for the bar's own first list and then clears the
 * server's record, so request counts in a test start at zero. Tests put in data with setIndexQuote
 * or quotePushed and send hover and mouse events. Results are read from the bar's getters, the
 * server's counts, grabbed pixels or recorded text operations, the last two located through
 * textRect.
 */
#include "boxtesting.h"
#include "common/pixelshare.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"

#include "core/chinatime.h"
#include "core/constants.h"
#include "ui/charts/indexbar.h"
#include "ui/charts/trendview.h"
#include "widgets/listformat.h"

#include <QHoverEvent>
#include <QLabel>
#include <QSignalSpy>

using namespace Viroz;

namespace {

// Expected pop-up positions and the free strip at the bar's right end depend on this size.
const int WINDOW_W = 1200;
const int WINDOW_H = 700;

// Sets no change or percentage, so the signs checked later have to come from now against preClose.
RDQuoteSortDescModel row(const QString &code, float now, float preClose, float amount)
{
    RDQuoteSortDescModel r;
    r.dtSecCode = code;
    r.now = now;
    r.preClose = preClose;
    r.amount = amount;
    return r;
}

// sendEvent delivers the event before it returns, so the pop-up's state can be checked right after
// the call. The fixed y of 10 lies inside the 26 px bar.
void hover(QWidget *widget, QEvent::Type type, double x)
{
    QHoverEvent event(type, QPointF(x, 10), QPointF(x, 10));
    QCoreApplication::sendEvent(widget, &event);
}

// All pushes share one date and the same figures; just the code and the time of day vary, which is
// what the once-a-day rule is tested with.
SecQuote pushAt(const QString &code, int hour, int minute, int second)
{
    SecQuote quote;
    quote.sDtSecCode = code;
    quote.fNow = 3000;
    quote.fPrevClose = 2990;
    quote.fAmount = 1e11f;
    quote.iTime = int(ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(hour, minute, second)));
    return quote;
}

} // namespace

class tst_IndexBar : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ranges_data();
    void ranges();
    void layoutFromTextWidths_data();
    void layoutFromTextWidths();
    void amountTexts_data();
    void amountTexts();
    void listRequestedAndSubscribedAtStart();
    void hoverAsksOncePerCellEntry();
    void popupFrameStaysOnTheChart();
    void popupIsOpaqueInTheSkin_data();
    void popupIsOpaqueInTheSkin();
    void nineOClockRefreshIsOncePerDay();
    void doubleClickOpensTheIndexOfItsRange();
    void figuresPaintInTheirSignColours();
    void zeroPreviousCloseShowsGreyZeroPercent();
    void noTradeYetShowsDashesInGrey();
    void drawsTheTextsItsRegionReaches_data();
    void drawsTheTextsItsRegionReaches();

private:
    BoxTesting::Server server;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its child; this is a plain pointer for the tests and is valid only
    // between init and cleanup.
    IndexBar *bar = nullptr;
};

void tst_IndexBar::initTestCase()
{
    QVERIFY(server.start());
}

void tst_IndexBar::init()
{
    if (!startStep())
        return;

    window = std::make_unique<QWidget>();
    window->resize(WINDOW_W, WINDOW_H);
    bar = new IndexBar(window.get());
    // The bar's top is at 674, which the expected pop-up geometry builds on.
    bar->setGeometry(0, WINDOW_H - 26, WINDOW_W, 26);
    window->show();
    // Nothing here asks for the list: the bar does so itself. Clearing the record before the three
    // rows are in could let that first request count in the test.
    QTRY_COMPARE_WITH_TIMEOUT(bar->quotes().size(), 3, BoxTesting::Server::TIMEOUT);
    server.seen.clear();
}

void tst_IndexBar::cleanup()
{
    // Kept in a named variable so that the returned object lives until the window has been
    // destroyed.
    const auto step = endStep();

    // Deletes the bar too, hence the pointer is cleared next.
    window.reset();
    bar = nullptr;
}

// Hovering and double-clicking use different ranges. Hover takes the exact position, so 309.6 is
// still cell 0, while the click's whole pixel rounds to 310 and falls in cell 1. At 905 hovering
// has ended but a double click still finds cell 2.
void tst_IndexBar::ranges_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("hoverCell");
    QTest::addColumn<int>("doubleClickCell");
    QTest::newRow("first cell") << 0.0 << 0 << 0;
    QTest::newRow("end of the first") << 309.6 << 0 << 1;
    QTest::newRow("second") << 310.0 << 1 << 1;
    QTest::newRow("end of the second") << 609.0 << 1 << 1;
    QTest::newRow("third") << 610.0 << 2 << 2;
    QTest::newRow("past the hover range") << 905.0 << -1 << 2;
    QTest::newRow("past both") << 910.0 << -1 << -1;
}

void tst_IndexBar::ranges()
{
    QFETCH(double, x);
    QFETCH(int, hoverCell);
    QFETCH(int, doubleClickCell);
    QCOMPARE(bar->hoverCell(x), hoverCell);
    QCOMPARE(bar->doubleClickCell(qRound(x)), doubleClickCell);
}

void tst_IndexBar::layoutFromTextWidths_data()
{
    QTest::addColumn<QList<int>>("widths"); // of label, price, change, percent, amount
    QTest::addColumn<int>("right");
    QTest::addColumn<QList<int>>("xs"); // of the second cell's columns, 0: left out
    QTest::addColumn<int>("end");
    // One set of widths serves all three cells. With gaps of 6 px between columns a packed cell
    // takes 26 + 56 + 36 + 42 + 56 + 4·6 = 240 px.
    const QList<int> usual { 26, 56, 36, 42, 56 };
    QTest::newRow("texts fit their places")
        << usual << 0 << QList<int> { 310, 350, 420, 480, 535 } << 900;
    // A right end of 0 means no limit; 1200 gives the same places because the usual layout ends at
    // 900.
    QTest::newRow("room enough") << usual << 1200 << QList<int> { 310, 350, 420, 480, 535 } << 900;
    // A five-digit level is wider than its 70 pixels: the texts after it move on.
    QTest::newRow("wide price") << QList<int> { 26, 68, 36, 42, 56 } << 0
                                << QList<int> { 310, 350, 424, 480, 535 } << 900;
    // 900 does not fit into 780, so the cells are packed: they start at 5, 266 and 527, which is
    // 240 px of texts plus 21 px between cells, and the last ends at 527 + 240 = 767.
    QTest::newRow("packed before the right end")
        << usual << 780 << QList<int> { 266, 298, 360, 402, 450 } << 767;
    // Even packed, 767 is past 600, so the amounts go. A cell then takes 240 − 56 − 6 = 178 px,
    // the starts are 5, 204 and 403, and the end is 403 + 178 = 581.
    QTest::newRow("packed without the amounts")
        << usual << 600 << QList<int> { 204, 236, 298, 340, 0 } << 581;
}

void tst_IndexBar::layoutFromTextWidths()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, right);
    QFETCH(QList<int>, xs);
    QFETCH(int, end);
    int textWidths[3][5];
    for (int cell = 0; cell < 3; ++cell)
        for (int column = 0; column < 5; ++column)
            textWidths[cell][column] = widths.at(column);
    const IndexBar::Layout layout = IndexBar::layoutCells(textWidths, right);
    for (int column = 0; column < 5; ++column) {
        // A column left out is marked by a width of 0, not by its x, so the test compares whether
        // both sides leave it out before it looks at the position.
        QCOMPARE(layout.width[1][column] == 0, xs.at(column) == 0);
        if (xs.at(column) != 0)
            QCOMPARE(layout.x[1][column], xs.at(column));
    }
    QCOMPARE(layout.end, end);
    // Nothing overlaps, and nothing reaches past the right end.
    int reached = 0;
    // The table holds positions for the second cell only; this loop covers the other two, with
    // reached carried over from one cell to the next.
    for (int cell = 0; cell < 3; ++cell) {
        for (int column = 0; column < 5; ++column) {
            if (layout.width[cell][column] == 0)
                continue;
            QVERIFY(layout.x[cell][column] >= reached);
            // A column's width may exceed its text's, so the overlap check goes by the text's
            // width and not by the column's.
            QVERIFY(layout.width[cell][column] >= textWidths[cell][column]);
            reached = layout.x[cell][column] + textWidths[cell][column];
        }
    }
    QVERIFY(right == 0 || reached <= right);
}

void tst_IndexBar::amountTexts_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // The value is divided by its unit and cut to two decimals: 3.45e11 / 1e11 gives 3.45, and
    // 12345 / 1e4 = 1.2345 gives 1.23. Below 1e4 there is neither unit nor decimals, except that
    // zero reads 0.00.
    QTest::newRow("千亿") << 3.45e11 << QStringLiteral("3.45千亿");
    QTest::newRow("万亿") << 2.5e12 << QStringLiteral("2.50万亿");
    QTest::newRow("万") << 12345.0 << QStringLiteral("1.23万");
    QTest::newRow("no unit") << 9999.0 << QStringLiteral("9999");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.00");
}

void tst_IndexBar::amountTexts()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(ListFormat::formatAmount(amount), text);
}

void tst_IndexBar::listRequestedAndSubscribedAtStart()
{
    const QStringList codes = { SH_INDEX_000001, SZ_INDEX_399001, SZ_INDEX_399006 };
    // The order counts as well: a code's place in this list is the cell number that price,
    // preClose and textRect take.
    QCOMPARE(SubscribeManager::instance()->codesOf(bar), codes);
    QList<QString> order;
    for (const RDQuoteSortDescModel &r : bar->quotes())
        order.append(r.dtSecCode);
    QCOMPARE(order, codes);
    QVERIFY(bar->price(0) > 0);
    QVERIFY(bar->preClose(2) > 0);
}

// The pop-up's frame belongs to the chart alone: its labels and buttons draw none.
void tst_IndexBar::popupFrameStaysOnTheChart()
{
    TrendView *popup = bar->popup();
    hover(bar, QEvent::HoverEnter, 100);
    QVERIFY(popup->isVisible());
    const QColor frame(0x4a, 0x51, 0x5b);
    // The middle of the left edge, where a frame shows and no rounded corner could interfere.
    QCOMPARE(popup->grab().toImage().pixelColor(0, popup->height() / 2), frame);
    const QList<QLabel *> labels = popup->findChildren<QLabel *>();
    QVERIFY(!labels.isEmpty());
    for (QLabel *label : labels) {
        // Each label is grabbed by itself, so a border handed down to child widgets, as an
        // unscoped style sheet rule would do, shows up at its own left edge.
        const QImage image = label->grab().toImage();
        QVERIFY(image.pixelColor(0, image.height() / 2) != frame);
    }
}

void tst_IndexBar::popupIsOpaqueInTheSkin_data()
{
    QTest::addColumn<bool>("classic");
    QTest::newRow("dark") << false;
    QTest::newRow("classic") << true;
}

// Whatever lies under the pop-up (here a magenta page) does not show through it.
void tst_IndexBar::popupIsOpaqueInTheSkin()
{
    QFETCH(bool, classic);
    CacheManager *cache = CacheManager::instance();
    classic ? cache->setClassicStyle() : cache->setDeepStyle();
    // The bar was built by init under the earlier skin, so it has to be told of the change.
    bar->reloadStyle();
    const QColor under(Qt::magenta);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, under);
    window->setPalette(palette);
    window->setAutoFillBackground(true);

    TrendView *popup = bar->popup();
    hover(bar, QEvent::HoverEnter, 100);
    QVERIFY(popup->isVisible());
    // Grabbing the window over the pop-up's area includes the page behind it; a grab of the pop-up
    // alone could not show anything coming through.
    const QImage shown = window->grab(popup->geometry()).toImage();
    shown.save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/indexbar-popup-%1.png").arg(classic ? "classic" : "dark"));
    QCOMPARE(shareOfColour(shown, under), 0.0);
    // Needed besides the magenta check, since a translucent pop-up would give mixed colours and
    // not pure magenta.
    QVERIFY2(shareOfColour(shown, QColor(cache->backgroundColor)) > 0.5,
        qPrintable(cache->backgroundColor));
    // The cache is a singleton and outlives the test, so the dark skin is put back for the next
    // one.
    cache->setDeepStyle();
}

void tst_IndexBar::hoverAsksOncePerCellEntry()
{
    TrendView *popup = bar->popup();
    QCOMPARE(popup->parentWidget(), window.get());
    hover(bar, QEvent::HoverEnter, 100);
    QVERIFY(popup->isVisible());
    // The pop-up spans y 311 to 664 and so ends 10 px above the bar's top at 674.
    QCOMPARE(popup->geometry(), QRect(20, WINDOW_H - 389, 530, 353));
    for (double x : { 120.0, 200.0, 309.0 })
        hover(bar, QEvent::HoverMove, x);
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), 1));
    // Moves inside the cell ask nothing more.
    server.waitForQuiet();
    // Waiting for quiet first gives a surplus request time to arrive; one enter and three moves
    // must have made a single request.
    QCOMPARE(server.count(QStringLiteral("getTrend")), 1);
    QCOMPARE(popup->dtSecCode, SH_INDEX_000001);

    hover(bar, QEvent::HoverMove, 400);
    hover(bar, QEvent::HoverMove, 450);
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), 2));
    server.waitForQuiet();
    // The record is not cleared between cells, so this total includes the first cell's request.
    QCOMPARE(server.count(QStringLiteral("getTrend")), 2);
    QCOMPARE(popup->x(), 170);
    QCOMPARE(popup->dtSecCode, SZ_INDEX_399001);

    // 905 is past the hover range although still on the bar, so the pop-up must go without a leave
    // event.
    hover(bar, QEvent::HoverMove, 905);
    QVERIFY(!popup->isVisible());
    hover(bar, QEvent::HoverMove, 700);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->x(), 470);
    hover(bar, QEvent::HoverLeave, 700);
    QVERIFY(!popup->isVisible());
    // Hiding a pop-up that is already hidden must change nothing.
    bar->hideTrend();
    QVERIFY(!popup->isVisible());
}

void tst_IndexBar::nineOClockRefreshIsOncePerDay()
{
    bar->quotePushed(pushAt(SH_INDEX_000001, 9, 0, 30));
    bar->quotePushed(pushAt(SZ_INDEX_399001, 9, 0, 45));
    bar->quotePushed(pushAt(SZ_INDEX_399006, 9, 1, 0));
    // Read before the waits below, because the refreshed list may replace the pushed figures once
    // events are processed.
    QCOMPARE(bar->price(0), 3000.0f);
    QCOMPARE(bar->preClose(0), 2990.0f);
    QCOMPARE(bar->amount(0), 1e11f);
    QVERIFY(server.waitForCount(QStringLiteral("getPCQuotePortfiliSort"), 1));
    // The later pushes of the same morning ask nothing more.
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getPCQuotePortfiliSort")), 1);
}

void tst_IndexBar::doubleClickOpensTheIndexOfItsRange()
{
    QSignalSpy spy(bar, &IndexBar::gotoQuotePanel);
    QString opened;
    // The code is copied while the signal is delivered, so the row pointer is not needed
    // afterwards. The lambda refers to a local variable, so the bar must not emit this signal
    // after the test function has returned.
    connect(bar, &IndexBar::gotoQuotePanel, this,
        [&opened](RDQuoteSortDescModel *r) { opened = r->dtSecCode; });
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(905, 10));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(opened, SZ_INDEX_399006);

    // Without the row of the clicked index nothing opens.
    bar->setIndexQuote({ row(SH_INDEX_000001, 1, 1, 1) });
    // x 400 belongs to cell 1, whose row the call above has just removed.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(400, 10));
    QCOMPARE(spy.count(), 1);
}

void tst_IndexBar::figuresPaintInTheirSignColours()
{
    // One rise (+10), one fall (−100) and one unchanged index, so that columns 1 to 3 show each
    // sign in a cell of its own.
    bar->setIndexQuote({ row(SH_INDEX_000001, 3010, 3000, 3.45e11f),
        row(SZ_INDEX_399001, 9900, 10000, 9999), row(SZ_INDEX_399006, 2000, 2000, 0) });
    const QImage image = BoxTesting::grab(bar);
    const CacheManager *cache = CacheManager::instance();
    for (int column = 1; column <= 3; ++column) {
        QVERIFY(BoxTesting::hasColour(image, bar->textRect(0, column), QColor(cache->upColor)));
        QVERIFY(BoxTesting::hasColour(image, bar->textRect(1, column), QColor(cache->downColor)));
        QVERIFY(!BoxTesting::hasColour(image, bar->textRect(1, column), QColor(cache->upColor)));
        QVERIFY(BoxTesting::hasColour(image, bar->textRect(2, column), QColor("#d3d8df")));
        QVERIFY(!BoxTesting::hasColour(image, bar->textRect(2, column), QColor(cache->downColor)));
    }
    // Amounts keep one colour whatever the sign, and the third cell's 0 is painted in it too.
    for (int cell = 0; cell < 3; ++cell)
        QVERIFY(BoxTesting::hasColour(image, bar->textRect(cell, 4), QColor("#0096ff")));
    QVERIFY(BoxTesting::hasColour(image, QRect(0, 0, 5, 5), QColor("#353d47"), 10));
    // Nothing is painted past the last cell's amount.
    QVERIFY(!BoxTesting::hasColour(image, QRect(910, 0, 200, 26), QColor("#0096ff")));
}

void tst_IndexBar::zeroPreviousCloseShowsGreyZeroPercent()
{
    // A rise of 10 still colours the price, but a percentage of a zero close would divide by zero,
    // so that column has to be neutral.
    bar->setIndexQuote({ row(SH_INDEX_000001, 10, 0, 0) });
    const QImage image = BoxTesting::grab(bar);
    const CacheManager *cache = CacheManager::instance();
    QVERIFY(BoxTesting::hasColour(image, bar->textRect(0, 1), QColor(cache->upColor)));
    QVERIFY(BoxTesting::hasColour(image, bar->textRect(0, 3), QColor("#d3d8df")));
    QVERIFY(!BoxTesting::hasColour(image, bar->textRect(0, 3), QColor(cache->upColor)));
}

// Before the day's first trade (and the call auction's first match) an index has no value yet:
// not a fall of its whole previous close, and no amount rather than one of 0.
void tst_IndexBar::noTradeYetShowsDashesInGrey()
{
    bar->setIndexQuote({ row(SH_INDEX_000001, 0, 3338.89f, 0) });
    // As large as the bar, so that recorded points can be compared with textRect directly.
    RecordingPaintDevice device(bar->size());
    bar->render(&device);
    QStringList texts;
    QStringList amounts;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        // Columns 1 to 3 are taken together and the label in column 0 stays out; a text belongs to
        // the rectangle its starting point lies in.
        if (bar->textRect(0, 1).united(bar->textRect(0, 3)).contains(op.point.toPoint())) {
            texts << op.text;
            QCOMPARE(op.pen.color(), QColor("#d3d8df"));
        }
        if (bar->textRect(0, 4).contains(op.point.toPoint()))
            amounts << op.text;
    }
    QCOMPARE(texts, (QStringList { "--", "--", "--" }));
    QCOMPARE(amounts, (QStringList { "--" }));
}

void tst_IndexBar::drawsTheTextsItsRegionReaches_data()
{
    // (cell, column) of the texts whose rectangles make the region painted; none: the bar's
    // right end, where the clock and the search box stand.
    QTest::addColumn<QList<QPoint>>("asked");
    QTest::newRow("the bar's right end") << QList<QPoint> {};
    QTest::newRow("one price") << QList<QPoint> { { 1, 1 } };
    QTest::newRow("a label and an amount") << QList<QPoint> { { 0, 0 }, { 2, 4 } };
}

// The clock beside the figures repaints the bar behind it every second: a paint draws the texts
// its region reaches (the asked ones, and a neighbour whose rectangle overlaps theirs) and no
// other.
void tst_IndexBar::drawsTheTextsItsRegionReaches()
{
    QFETCH(QList<QPoint>, asked);
    bar->setIndexQuote({ row(SH_INDEX_000001, 3010, 3000, 3.45e11f),
        row(SZ_INDEX_399001, 9900, 10000, 9999), row(SZ_INDEX_399006, 2000, 2000, 0) });
    QRegion region;
    // Each QPoint is a pair of cell and column here, not a position.
    for (const QPoint &text : asked)
        region += bar->textRect(text.x(), text.y());
    // QWidget::render takes an empty region as the whole widget, so the case without texts needs a
    // real one: the strip from x 1050 to 1199.
    if (asked.isEmpty())
        region = QRect(bar->width() - 150, 0, 150, bar->height());
    // Makes sure that strip is free of amounts; otherwise the expectation that nothing is drawn
    // there would not hold.
    for (int cell = 0; cell < 3; ++cell)
        QVERIFY(bar->textRect(cell, 4).right() < bar->width() - 150);

    // Where the region lies in the bar: the device takes the bar's own coordinates.
    RecordingPaintDevice device(bar->size());
    // render moves the region's top left corner to the given offset. Passing that same corner
    // cancels the shift, without which the points would not match textRect below.
    bar->render(&device, region.boundingRect().topLeft(), region);
    QList<QPoint> drawn;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        // (−1, −1) stands for a text found in no column, which fails the check after the loops.
        QPoint text(-1, -1);
        for (int cell = 0; cell < 3; ++cell) {
            for (int column = 0; column < 5; ++column) {
                if (bar->textRect(cell, column).contains(op.point.toPoint()))
                    text = QPoint(cell, column);
            }
        }
        QVERIFY2(text.x() >= 0, qPrintable(op.text));
        // The rectangle is widened by 2 px on each side, so a neighbour that just touches the
        // region may be drawn as well.
        QVERIFY2(region.intersects(bar->textRect(text.x(), text.y()).adjusted(-2, -2, 2, 2)),
            qPrintable(op.text));
        drawn.append(text);
    }
    for (const QPoint &text : asked)
        QVERIFY(drawn.contains(text));
    // Neighbours may add to the drawn texts, so the lists are not compared as equal; but with
    // nothing asked, nothing may be drawn.
    QCOMPARE(drawn.isEmpty(), asked.isEmpty());
}

QTEST_MAIN(tst_IndexBar)
#include "tst_indexbar.moc"
