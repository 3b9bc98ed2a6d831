// The home page's pure rules: geometry of the pages and tiles, ranking row counts, the time
// text of unusual movements and the group-name check.

#include "common/testcase.h"
#include "ui/home/homelayout.h"
#include "ui/home/mystocksview.h"
#include "ui/home/transcationview.h"

#include <QtTest>

using namespace Viroz;

class tst_HomeLayout : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void homePanel_data();
    void homePanel();
    void myStocksPanel();
    void rankingRows_data();
    void rankingRows();
    void rankingColumns_data();
    void rankingColumns();
    void rankingComboWidth_data();
    void rankingComboWidth();
    void minuteToStrings_data();
    void minuteToStrings();
    void groupNames_data();
    void groupNames();
};

void tst_HomeLayout::homePanel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("linked");
    QTest::addColumn<QRect>("info");
    QTest::addColumn<QRect>("flows");
    QTest::addColumn<QRect>("watchList");

    QTest::newRow("1024x640") << QSize(1024, 640) << QRect(6, 6, 333, 207)
                              << QRect(684, 6, 333, 207) << QRect(345, 432, 333, 201)
                              << QRect(684, 432, 333, 201) << QRect(6, 219, 333, 414);
    // Remainders of W − 24 and H − 18 go to the right and bottom margins.
    QTest::newRow("remainders") << QSize(1026, 642) << QRect(6, 6, 334, 208)
                                << QRect(686, 6, 334, 208) << QRect(346, 434, 334, 202)
                                << QRect(686, 434, 334, 202) << QRect(6, 220, 334, 416);
}

void tst_HomeLayout::homePanel()
{
    QFETCH(QSize, size);
    QFETCH(QRect, first);
    QFETCH(QRect, linked);
    QFETCH(QRect, info);
    QFETCH(QRect, flows);
    QFETCH(QRect, watchList);

    const HomeLayout::HomeRects rects = HomeLayout::homePanel(size);
    QCOMPARE(rects.tiles[1], first);
    QCOMPARE(rects.tiles[3], linked);
    QCOMPARE(rects.tiles[7], info);
    QCOMPARE(rects.tiles[6], flows);
    QCOMPARE(rects.watchList, watchList);
    // The third row ends level with the watch list; the third column at 3b + 17.
    QCOMPARE(rects.tiles[7].bottom(), rects.watchList.bottom());
    QCOMPARE(rects.tiles[3].right(), 3 * first.width() + 17);
    QCOMPARE(rects.tiles[2].left(), first.right() + 7);
    QCOMPARE(rects.tiles[4].top(), rects.watchList.top());
    QCOMPARE(rects.tiles[5].size(), first.size());
}

void tst_HomeLayout::myStocksPanel()
{
    const HomeLayout::MyStocksPanelRects rects = HomeLayout::myStocksPanel(QSize(1200, 800));
    QCOMPARE(rects.watchList, QRect(1, 1, 795, 798));
    QCOMPARE(rects.rightContainer, QRect(801, 1, 399, 798));
    QCOMPARE(rects.trendBox, QRect(1, 1, 397, 397));
    QCOMPARE(rects.klineBox, QRect(1, 398, 397, 397));
}

void tst_HomeLayout::rankingRows_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");

    QTest::newRow("100") << 100 << 2;
    QTest::newRow("51") << 51 << 1;
    QTest::newRow("50") << 50 << 0;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("tile row") << 183 << 6;
}

void tst_HomeLayout::rankingRows()
{
    QFETCH(int, height);
    QFETCH(int, rows);
    QCOMPARE(HomeLayout::rankingRows(height), rows);
}

void tst_HomeLayout::rankingColumns_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("figures");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("name");

    const QList<int> none { 0, 0 };
    QTest::newRow("gains 300") << 5 << 300 << none << QList<int> { 114, 84, 99 } << 0;
    QTest::newRow("flows 300") << 6 << 300 << none << QList<int> { 99, 84, 114 } << 0;
    QTest::newRow("gains 166") << 5 << 166 << none << QList<int> { 69, 39, 54 } << 0;
    // Figures that fit keep the columns as they are.
    QTest::newRow("gains 300, figures fit")
        << 5 << 300 << QList<int> { 84, 60 } << QList<int> { 114, 84, 99 } << 0;
    QTest::newRow("flows 300, figures fit")
        << 6 << 300 << QList<int> { 50, 114 } << QList<int> { 99, 84, 114 } << 0;
    // The smallest window's lists: the figure columns too narrow take what they lack from the
    // names, one column or both.
    QTest::newRow("gains 158, price and change")
        << 5 << 158 << QList<int> { 47, 59 } << QList<int> { 47, 47, 59 } << 0;
    QTest::newRow("flows 158, price only")
        << 6 << 158 << QList<int> { 47, 60 } << QList<int> { 40, 47, 66 } << 0;
    QTest::newRow("flows 158, both")
        << 6 << 158 << QList<int> { 47, 70 } << QList<int> { 36, 47, 70 } << 0;
    // The name column gives all it has and no more.
    QTest::newRow("gains 158, names gone")
        << 5 << 158 << QList<int> { 120, 80 } << QList<int> { 0, 102, 51 } << 0;
    // Names kept readable: where the figures would leave them too little, the price gives way.
    QTest::newRow("flows 158, price gives way")
        << 6 << 158 << QList<int> { 47, 70 } << QList<int> { 83, 0, 70 } << 64;
    QTest::newRow("gains 158, price gives way")
        << 5 << 158 << QList<int> { 47, 59 } << QList<int> { 94, 0, 59 } << 64;
    QTest::newRow("flows 205, all three fit")
        << 6 << 205 << QList<int> { 47, 70 } << QList<int> { 67, 52, 82 } << 64;
    // A window 1280 wide: the figures' room beyond their texts goes to the names first, and the
    // price stays.
    QTest::newRow("flows 201, spare room to the names")
        << 6 << 201 << QList<int> { 53, 76 } << QList<int> { 66, 53, 79 } << 66;
    QTest::newRow("gains 170, spare room to the names")
        << 5 << 170 << QList<int> { 40, 45 } << QList<int> { 75, 40, 50 } << 75;
}

void tst_HomeLayout::rankingColumns()
{
    QFETCH(int, kind);
    QFETCH(int, width);
    QFETCH(QList<int>, figures);
    QFETCH(QList<int>, columns);
    QFETCH(int, name);
    const std::array<int, 3> widths
        = HomeLayout::rankingColumns(kind, width, { figures.at(0), figures.at(1) }, name);
    QCOMPARE((QList<int> { widths[0], widths[1], widths[2] }), columns);
}

void tst_HomeLayout::rankingComboWidth_data()
{
    QTest::addColumn<int>("tileWidth");
    QTest::addColumn<int>("width");
    QTest::newRow("wide tile") << 601 << 170;
    QTest::newRow("just wide enough") << 356 << 170;
    // The smallest main window's tiles: the boxes narrow so as not to overlap.
    QTest::newRow("smallest window") << 317 << 150;
    QTest::newRow("no room") << 10 << 0;
}

// Both boxes fit: the left from x 4, the right from the middle + 4, 4 pixels short of the edge.
void tst_HomeLayout::rankingComboWidth()
{
    QFETCH(int, tileWidth);
    QFETCH(int, width);
    QCOMPARE(HomeLayout::rankingComboWidth(tileWidth), width);
    if (width > 0) {
        QVERIFY(4 + width <= tileWidth / 2 + 3);
        QVERIFY(tileWidth / 2 + 4 + width <= tileWidth - 4);
    }
}

void tst_HomeLayout::minuteToStrings_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("morning") << 93005 << QStringLiteral("09:30:05");
    QTest::newRow("afternoon") << 145959 << QStringLiteral("14:59:59");
    QTest::newRow("zero") << 0 << QStringLiteral("00:00:00");
    QTest::newRow("midnight digits") << 100 << QStringLiteral("00:01:00");
}

void tst_HomeLayout::minuteToStrings()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(::minuteToStrings(value), text);
}

void tst_HomeLayout::groupNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");

    const QString empty = QStringLiteral("分组名称不允许为空");
    const QString tooLong = QStringLiteral("分组名称最多只能输入12个字");
    const QString badChars = QStringLiteral("分组名称只能输入中英文和数字");
    QTest::newRow("empty") << QString() << empty;
    QTest::newRow("12 characters") << QStringLiteral("自选股分组一二三四五六七") << QString();
    QTest::newRow("13 characters") << QStringLiteral("自选股分组一二三四五六七八") << tooLong;
    QTest::newRow("13 bad characters") << QStringLiteral("a b,c d,e f,g") << tooLong;
    QTest::newRow("letters and digits") << QStringLiteral("Tech2020") << QString();
    QTest::newRow("chinese and digits") << QStringLiteral("科技100") << QString();
    QTest::newRow("blank") << QStringLiteral("a b") << badChars;
    QTest::newRow("comma") << QStringLiteral("a,b") << badChars;
    QTest::newRow("underscore") << QStringLiteral("a_b") << badChars;
}

void tst_HomeLayout::groupNames()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    QCOMPARE(MyStocksView::groupNameError(name), error);
}

QTEST_MAIN(tst_HomeLayout)
#include "tst_homelayout.moc"
