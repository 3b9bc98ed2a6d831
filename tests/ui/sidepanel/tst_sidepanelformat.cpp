// The side panel's number rules and geometry, each a data table of cases.

#include "common/testcase.h"
#include "ui/sidepanel/sidepanelformat.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace Viroz;
using namespace Viroz::SidePanelFormat;

// Runs the panel's pure functions over tables of inputs and expected results, without a server or
// a widget. For each test, Qt Test first calls the function with the _data suffix to build the
// table, then the slot of the same name once per row, where QFETCH reads the columns by name. The
// hover tests set the row height in a layout themselves, so they do not depend on how a panel
// height picks it. The texts table works the other way round: its functions are called while the
// table is built, and the slot only compares strings. The cases share no state, so their order
// does not matter.
class tst_SidePanelFormat : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void tickRowsFitTheHeight_data();
    void tickRowsFitTheHeight();
    void tradesOfTheVisibleRows_data();
    void tradesOfTheVisibleRows();
    void orderBookHoverRows_data();
    void orderBookHoverRows();
    void tickHoverRows_data();
    void tickHoverRows();
    void texts_data();
    void texts();
    void limitTests_data();
    void limitTests();
    void tickWindowPages_data();
    void tickWindowPages();
    void tickBatchOverlaps_data();
    void tickBatchOverlaps();
};

void tst_SidePanelFormat::tickRowsFitTheHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowHeight"); // of the order book's levels and the trades
    // The usual rows: b = height − 583 rows of 25 px, and one more for a rest over 22 px.
    QTest::addRow("681: 98 px, the rest 23 counts as a row") << 681 << 4 << 25;
    // 683 − 583 = 100 = 4 × 25, with no rest. Two pixels less leave 98 = 3 × 25 + 23, still four
    // rows because the rest is over 22.
    QTest::addRow("683: four rows exactly") << 683 << 4 << 25;
    QTest::addRow("783: eight rows") << 783 << 8 << 25;
    // Fewer than four trades in those: the levels and the trades close up to 20 px, b = height
    // − 533 rows of 20 px, one more for a rest over 17 px.
    QTest::addRow("680: three usual rows, seven closed up") << 680 << 7 << 20;
    // 612 − 533 = 79 = 3 × 20 + 19, and a rest of 19 is over 17, so a fourth row counts.
    QTest::addRow("612, the smallest window: 79 px, the rest 19 counts") << 612 << 4 << 20;
    // 610 − 533 = 77 = 3 × 20 + 17. The rest has to be over 17, not equal to it, so this pins the
    // bound from below.
    QTest::addRow("610: three rows and 17 px") << 610 << 3 << 20;
    QTest::addRow("533: none") << 533 << 0 << 20;
    // 400 − 533 is negative, and the count has to stop at 0 instead of going below it.
    QTest::addRow("short panel") << 400 << 0 << 20;
}

void tst_SidePanelFormat::tickRowsFitTheHeight()
{
    QFETCH(int, height);
    QFETCH(int, rows);
    QFETCH(int, rowHeight);
    QCOMPARE(visibleTickRows(height), rows);
    const StockPaneRows layout = stockPaneRows(height);
    QCOMPARE(layout.row, rowHeight);
    // The ten order book levels lie above the trades, so each pixel taken off a row lifts the list
    // by ten: 556 − 10 × 5 = 506 when closed up.
    QCOMPARE(layout.tickTop(), 556 - 10 * (25 - rowHeight));
}

void tst_SidePanelFormat::tradesOfTheVisibleRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QVector<int>>("trades");
    QTest::addColumn<int>("storedOffset");
    // Trade 0 is the newest. With fewer trades than rows the result has one entry per trade and is
    // not padded to eight.
    QTest::addRow("3 in 8: oldest on top") << 3 << 8 << 0 << QVector<int> { 2, 1, 0 } << 0;
    QTest::addRow("50, newest at the bottom")
        << 50 << 8 << 0 << QVector<int> { 7, 6, 5, 4, 3, 2, 1, 0 } << 0;
    QTest::addRow("50 at offset 3")
        << 50 << 8 << 3 << QVector<int> { 10, 9, 8, 7, 6, 5, 4, 3 } << 3;
    // The largest offset is 50 − 8 = 42, which leaves the oldest trade, 49, in the top row: 42 + 7
    // = 49.
    QTest::addRow("offset 45 clamped to 42")
        << 50 << 8 << 45 << QVector<int> { 49, 48, 47, 46, 45, 44, 43, 42 } << 42;
    // Scrolling past the newest trade is held at 0, so the two rows still show trades 1 and 0.
    QTest::addRow("negative offset") << 50 << 2 << -3 << QVector<int> { 1, 0 } << 0;
    QTest::addRow("no rows") << 50 << 0 << 0 << QVector<int>() << 0;
    QTest::addRow("no trades") << 0 << 8 << 0 << QVector<int>() << 0;
}

void tst_SidePanelFormat::tradesOfTheVisibleRows()
{
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(int, offset);
    QFETCH(QVector<int>, trades);
    QFETCH(int, storedOffset);
    // The call corrects offset in place, so it has to come before the check of the stored offset;
    // 45 goes in and 42 is left behind.
    QCOMPARE(visibleTrades(count, rows, offset), trades);
    QCOMPARE(offset, storedOffset);
}

void tst_SidePanelFormat::orderBookHoverRows_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("sealedUp");
    QTest::addColumn<bool>("sealedDown");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("row");
    // The book starts at y 100. Integer division drops the fraction towards zero, so (99 − 100) /
    // 25 would give row 0; the upper bound needs its own test.
    QTest::addRow("above the book") << 99 << false << false << 25 << -1;
    QTest::addRow("first sell row") << 100 << false << false << 25 << 0;
    QTest::addRow("y 110") << 110 << false << false << 25 << 0;
    // Rows 0 to 4 are the sells and 5 to 9 the buys. A seal at limit-up takes the hover from the
    // sell half, a seal at limit-down from the buy half, and the other half keeps it.
    QTest::addRow("y 110 sealed up") << 110 << true << false << 25 << -1;
    QTest::addRow("best ask sealed down") << 224 << false << true << 25 << 4;
    QTest::addRow("best bid") << 225 << false << false << 25 << 5;
    QTest::addRow("best bid sealed down") << 225 << false << true << 25 << -1;
    QTest::addRow("best bid sealed up") << 230 << true << false << 25 << 5;
    QTest::addRow("last buy row") << 349 << false << false << 25 << 9;
    QTest::addRow("below the book") << 350 << false << false << 25 << -1;
    // (199 − 100) / 20 = 4, where rows of 25 px would give 3, so a fixed row height in the hover
    // code fails here.
    QTest::addRow("closed up: best ask") << 199 << false << false << 20 << 4;
    QTest::addRow("closed up: best bid") << 200 << false << false << 20 << 5;
    QTest::addRow("closed up: last buy row") << 299 << false << false << 20 << 9;
    QTest::addRow("closed up: below the book") << 300 << false << false << 20 << -1;
}

void tst_SidePanelFormat::orderBookHoverRows()
{
    QFETCH(int, y);
    QFETCH(bool, sealedUp);
    QFETCH(bool, sealedDown);
    QFETCH(int, rowHeight);
    QFETCH(int, row);
    StockPaneRows layout;
    // The height is set directly, which lets a case pair any y with either row height.
    layout.row = rowHeight;
    QCOMPARE(orderBookRow(y, sealedUp, sealedDown, layout), row);
}

void tst_SidePanelFormat::tickHoverRows_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("row");
    QTest::addRow("above the list") << 557 << 8 << 50 << 25 << -1;
    // Hovering starts 2 px under the list's top of 556.
    QTest::addRow("top edge") << 558 << 8 << 50 << 25 << 0;
    // 583 = 558 + 25 is the edge between rows 0 and 1 and belongs to the upper one; row 1 starts
    // at 584.
    QTest::addRow("shared edge goes up") << 583 << 8 << 50 << 25 << 0;
    QTest::addRow("second row") << 584 << 8 << 50 << 25 << 1;
    QTest::addRow("last row") << 757 << 8 << 50 << 25 << 7;
    // 758 = 558 + 8 × 25 is the last row's lower edge. Unlike the edges between rows it belongs to
    // no row.
    QTest::addRow("below the rows") << 758 << 8 << 50 << 25 << -1;
    // y 620 lies in row 2, but two trades fill only rows 0 and 1, so a row without a trade gives
    // −1.
    QTest::addRow("fewer trades than rows") << 620 << 8 << 2 << 25 << -1;
    QTest::addRow("second of two trades") << 600 << 8 << 2 << 25 << 1;
    QTest::addRow("no trades") << 560 << 8 << 0 << 25 << -1;
    // Closed up: the list's top at 506, rows of 20 px.
    QTest::addRow("closed up: above the list") << 507 << 4 << 50 << 20 << -1;
    QTest::addRow("closed up: top edge") << 508 << 4 << 50 << 20 << 0;
    QTest::addRow("closed up: shared edge goes up") << 528 << 4 << 50 << 20 << 0;
    QTest::addRow("closed up: last row") << 587 << 4 << 50 << 20 << 3;
    QTest::addRow("closed up: below the rows") << 588 << 4 << 50 << 20 << -1;
}

void tst_SidePanelFormat::tickHoverRows()
{
    QFETCH(int, y);
    QFETCH(int, rows);
    QFETCH(int, count);
    QFETCH(int, rowHeight);
    QFETCH(int, row);
    StockPaneRows layout;
    layout.row = rowHeight;
    QCOMPARE(tickRow(y, rows, count, layout), row);
}

void tst_SidePanelFormat::texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::addRow("tick volume 0") << tickVolumeText(0) << "0";
    // 123456 / 10000 = 12.3456, rounded to two decimals. The expected literals are stored as
    // QString decoded from UTF-8, so this source has to stay UTF-8.
    QTest::addRow("tick volume 123456") << tickVolumeText(123456) << "12.35万";
    QTest::addRow("tick volume 10000") << tickVolumeText(10000) << "1.00万";
    // The unit is chosen before rounding: 99999999 is still under 1e8, so 9999.9999 rounds up to
    // 10000.00 and keeps 万.
    QTest::addRow("tick volume 99999999") << tickVolumeText(99999999) << "10000.00万";
    QTest::addRow("tick volume 1e8") << tickVolumeText(100000000) << "1.00亿";
    QTest::addRow("tick volume 9999") << tickVolumeText(9999) << "9999";
    // The amount is price × hands × 100: 10.00 × 5 × 100 = 5000.
    QTest::addRow("amount 10.00 x 5") << tradeAmountText(10.0f, 5) << "5000";
    QTest::addRow("amount 10.00 x 20") << tradeAmountText(10.0f, 20) << "2.00万";
    QTest::addRow("amount 12.34 x 3") << tradeAmountText(12.34f, 3) << "3702";
    QTest::addRow("amount of no price") << tradeAmountText(nan, 3) << "--";
    // An empty book level reads "--", while a tick volume of 0 reads "0". The first argument picks
    // hands (0) or amount (1).
    QTest::addRow("book volume 0") << bookVolumeText(0, 10.0f, 0) << "--";
    QTest::addRow("book volume in hands") << bookVolumeText(0, 10.0f, 123) << "123";
    QTest::addRow("book volume 45678 hands") << bookVolumeText(0, 10.0f, 45678) << "4.57万";
    QTest::addRow("book amount") << bookVolumeText(1, 10.0f, 20) << "2.00万";
    QTest::addRow("委比 of empty sides") << orderRatioText(0, 0) << "--";
    QTest::addRow("委比 sealed") << orderRatioText(5000, 0) << "100.00%";
    QTest::addRow("委比 balanced") << orderRatioText(30, 30) << "0.00%";
    // The ratio is (buy − sell) / (buy + sell): (1 − 3) / 4 = −50 %. Two empty sides would divide
    // by zero and give "--" instead.
    QTest::addRow("委比 sells") << orderRatioText(1, 3) << "-50.00%";
    // addRow reads the name as a printf format, so a percent sign in a row name would have to be
    // doubled.
    QTest::addRow("percent") << percentOf(2.5, 50) << "5.00%";
    QTest::addRow("percent of 0") << percentOf(2.5, 0) << "--";
    // NaN compares unequal to 0, so a test for a zero divisor alone would let it through.
    QTest::addRow("percent of nan") << percentOf(2.5, double(nan)) << "--";
    QTest::addRow("P/E 25.5") << peText(25.5f) << "25.50";
    QTest::addRow("P/E -0.5") << peText(-0.5f) << "-0.50";
    QTest::addRow("P/E 0") << peText(0.0f) << "0.00";
    QTest::addRow("P/E 9999.99") << peText(9999.99f) << "9999.99";
    QTest::addRow("P/E 1,234,567") << peText(1234567.0f) << "123.46万";
    // The unit goes by magnitude, not by the signed value: −3e9 / 1e8 = −30.
    QTest::addRow("P/E -3e9") << peText(-3e9f) << "-30.00亿";
    QTest::addRow("P/E nan") << peText(nan) << "--";
    QTest::addRow("short code") << shortCode(QStringLiteral("0105000001")) << "000001";
    // A ten-character code loses its first four characters; a text of four comes back whole, not
    // empty.
    QTest::addRow("short code of a short text") << shortCode(QStringLiteral("1234")) << "1234";
}

void tst_SidePanelFormat::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void tst_SidePanelFormat::limitTests_data()
{
    QTest::addColumn<int>("kind");
    // The columns are float, so the prices below need their f suffix: Qt Test stops at run time on
    // a value of another type.
    QTest::addColumn<float>("price");
    QTest::addColumn<float>("up");
    QTest::addColumn<float>("down");
    QTest::addColumn<bool>("atUp");
    QTest::addColumn<bool>("atDown");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::addRow("stock at limit-up") << 1 << 11.0f << 11.0f << 9.0f << true << false;
    QTest::addRow("STAR stock above it") << 7 << 12.1f << 12.0f << 8.0f << true << false;
    // Floats near 11 are about 9.5e-7 apart, so this literal is stored as the neighbour just below
    // 11, which still lies within 1e-6.
    QTest::addRow("within 1e-6") << 1 << 10.9999995f << 11.0f << 9.0f << true << false;
    QTest::addRow("a cent below") << 1 << 10.99f << 11.0f << 9.0f << false << false;
    QTest::addRow("at limit-down") << 1 << 9.0f << 11.0f << 9.0f << false << true;
    QTest::addRow("fund never") << 3 << 11.0f << 11.0f << 9.0f << false << false;
    QTest::addRow("index never") << 5 << 9.0f << 11.0f << 9.0f << false << false;
    // A limit of 0 means there is none. Without that rule the price 11 would count as at or above
    // it.
    QTest::addRow("no limit-up price") << 1 << 11.0f << 0.0f << 0.0f << false << false;
    QTest::addRow("limit below 1e-6") << 1 << 0.0f << 1e-7f << 1e-7f << false << false;
    QTest::addRow("price not a number") << 1 << nan << 11.0f << 9.0f << false << false;
    QTest::addRow("limit not a number") << 1 << 11.0f << nan << nan << false << false;
    // Price 0 lies below the limit-down price of 9 and would pass a plain "at or below" test, so
    // it has to be ruled out first.
    QTest::addRow("no trade yet, price 0") << 1 << 0.0f << 11.0f << 9.0f << false << false;
}

void tst_SidePanelFormat::limitTests()
{
    QFETCH(int, kind);
    QFETCH(float, price);
    QFETCH(float, up);
    QFETCH(float, down);
    QFETCH(bool, atUp);
    QFETCH(bool, atDown);
    QCOMPARE(atLimitUp(kind, price, up), atUp);
    QCOMPARE(atLimitDown(kind, price, down), atDown);
    QCOMPARE(tradesAtLimit(kind, price, up, down), atUp || atDown);
}

void tst_SidePanelFormat::tickWindowPages_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addRow("first page") << 0 << 100 << 800 << 0 << 99;
    QTest::addRow("eighth page") << 7 << 100 << 800 << 700 << 799;
    // Page 8 would start at 800 and hold only 50 trades. It moves back to 850 − 100 = 750 and
    // stays full.
    QTest::addRow("past the end shows the oldest page") << 8 << 100 << 850 << 750 << 849;
    QTest::addRow("fewer than a page") << 0 << 100 << 30 << 0 << 29;
    // An empty range has last = first − 1, so a loop from first to last runs zero times.
    QTest::addRow("nothing loaded") << 0 << 100 << 0 << 0 << -1;
    QTest::addRow("no rows") << 0 << 0 << 50 << 0 << -1;
}

void tst_SidePanelFormat::tickWindowPages()
{
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(int, loaded);
    QFETCH(int, first);
    QFETCH(int, last);
    const PageRange range = tickWindowPage(page, size, loaded);
    QCOMPARE(range.first, first);
    QCOMPARE(range.last, last);
    // These two do not use the row's data; they pin 80 as the smallest argument that gives a row.
    QCOMPARE(tickWindowRows(80), 1);
    QCOMPARE(tickWindowRows(79), 0);
}

namespace {

// Trades written "time/volume", newest first.
QList<TickDescModel> trades(const QString &text)
{
    QList<TickDescModel> list;
    // Skipping empty parts makes an empty text an empty list; otherwise it would yield one trade
    // with time 0 and volume 0.
    for (const QString &trade : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        TickDescModel model;
        model.time = trade.section(QLatin1Char('/'), 0, 0).toInt();
        model.volume = trade.section(QLatin1Char('/'), 1, 1).toLongLong();
        list.append(model);
    }
    return list;
}

} // namespace

void tst_SidePanelFormat::tickBatchOverlaps_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("fromServer");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<int>("overlap");

    // The overlap is the number of trades at the batch's start that are held already. fromServer
    // counts the held trades, from the oldest end, that came in earlier batches.
    QTest::addRow("nothing made since") << "100301/5 100300/2" << 2 << "100259/1 100258/9" << 0;
    QTest::addRow("newer seconds and all of the oldest")
        << "100302/4 100301/5 100300/2 100300/7" << 4 << "100301/5 100300/2 100300/7 100259/1" << 3;
    QTest::addRow("starting inside the oldest second")
        << "100301/5 100300/2 100300/7" << 3 << "100300/7 100300/3 100259/1" << 1;
    QTest::addRow("inside the second, matched by content")
        << "100300/2 100300/7" << 2 << "100300/2 100300/7 100300/3" << 2;
    // The second is the same but no held trade has volume 3, so matching by time alone would
    // wrongly drop a new trade.
    QTest::addRow("a same-second trade that is not held")
        << "100300/2 100300/7" << 2 << "100300/3 100259/1" << 0;
    QTest::addRow("only pushed rows held") << "1000/3 1000/4" << 0 << "100300/2" << 0;
    // The pushed trade at the front is left out; the last two count, and the oldest, 100300/7,
    // opens the batch.
    QTest::addRow("pushed rows ahead of the server's")
        << "1001/3 100300/2 100300/7" << 2 << "100300/7 100259/1" << 1;
    // The batch ends before the held list does. Comparing only the end of the held list with the
    // batch's start would find 0 here.
    QTest::addRow("all of the batch held")
        << "100302/4 100301/5 100300/2" << 3 << "100302/4 100301/5" << 2;
    QTest::addRow("an empty batch") << "100300/2" << 1 << "" << 0;
}

void tst_SidePanelFormat::tickBatchOverlaps()
{
    QFETCH(QString, held);
    QFETCH(int, fromServer);
    QFETCH(QString, batch);
    // QTEST fetches the expected value from the named column itself, so overlap needs no QFETCH.
    QTEST(tickBatchOverlap(trades(held), fromServer, trades(batch)), "overlap");
}

// This main creates a QCoreApplication only, so a test added here must not build widgets or
// pixmaps. The moc include after it is needed because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(tst_SidePanelFormat)
#include "tst_sidepanelformat.moc"
