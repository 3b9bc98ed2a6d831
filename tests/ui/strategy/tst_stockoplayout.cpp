// Where the stock-opportunity tab puts its list, pool table and chart column, from the smallest
// window up.

#include "common/testcase.h"
#include "ui/strategy/stockoplayout.h"

#include <QtTest>

using namespace Viroz;

class tst_StockOpLayout : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
};

void tst_StockOpLayout::layout_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("right");

    // Wide pages keep the 350 px list and the right column of max(h / 2, 410) - 60.
    QTest::newRow("1600 × 1000 window") << QSize(1548, 945) << 350 << 412;
    QTest::newRow("1280 × 800 window") << QSize(1228, 745) << 350 << 350;
    // The smallest window: the table's shortfall comes half from each side.
    QTest::newRow("1024 × 640 window") << QSize(972, 585) << 253 << 253;
    // Narrower still, both sides stop at their least width.
    QTest::newRow("narrower") << QSize(800, 585) << 250 << 250;
}

void tst_StockOpLayout::layout()
{
    QFETCH(QSize, page);
    QFETCH(int, list);
    QFETCH(int, right);

    const StockOpGeometry g = layoutStockOp(page);
    const int ws = page.width();
    const int hs = page.height();
    QCOMPARE(g.list, QRect(6, 5, list, hs));
    QCOMPARE(g.table.left(), g.list.right() + 6);
    QCOMPARE(g.table.top(), 120);
    QCOMPARE(g.table.height(), hs - 120);
    QCOMPARE(g.rightFrame, QRect(ws - 1 - right, 120, right - 2, hs - 120));
    QCOMPARE(g.trendChart, QRect(ws - right, 120, right - 7, hs / 2 - 60));
    QCOMPARE(g.klineChart, QRect(ws - right, hs / 2 + 60, right - 7, hs / 2 - 60));
    // The table ends 5 px short of the right column, which its charts fill.
    QCOMPARE(g.table.right() + 5, ws - right - 1);
    if (list == 350 && right >= 350)
        QCOMPARE(g.table, QRect(361, 120, ws - right - 366, hs - 120));
    else if (page.width() >= 972)
        QVERIFY(g.table.width() >= kPoolTableLeastWidth);
    QCOMPARE(g.dateButton, QPoint(ws - 120, 90));
    QCOMPARE(g.calendar, QRect(ws - 300, 110, 300, 300));
    QCOMPARE(g.pickingTip.center().x(), g.table.center().x());
    QCOMPARE(g.summaryLeft, g.table.left() + 5);
    QCOMPARE(g.summaryLeft + g.summaryWidth, ws - right - 4);
}

QTEST_GUILESS_MAIN(tst_StockOpLayout)
#include "tst_stockoplayout.moc"
