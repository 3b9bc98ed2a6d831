/*
 * Drives the compact stock list through its view, model and header without a server, feeding it
 * hand-made rows and pushed quotes. Cell texts and colours are checked on a bare row through
 * buildCell; the rest goes through a ListFixture, which fills a view inside beginUpdate and
 * endUpdate. Pushes then enter at quotePushed and are read back from the model by row and column,
 * while clicks, keys and scrolling are judged by the signals the view emits. Each list test builds
 * its own fixture, so sorting, paging and flashes start afresh. What the tests share is the cache
 * set up once in initTestCase, which holds the colours cells() compares with.
 */
#include "common/testcase.h"
#include "widgets/compactitemmodel.h"
#include "widgets/compactstockheaderview.h"
#include "widgets/compactstocklistview.h"
#include "widgettestsupport.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace Viroz;

namespace {

// The position here is the column and the value is the field it shows: column 3 shows field 5,
// column 4 field 14, column 5 field 9. The tests address cells and header sections by position, so
// an insertion shifts the numbers they use.
const std::vector<int> fields = { -1, 1, 0, 5, 14, 9, 36, 21, 22, 1001 };

// Seconds since 1970 of a China-time moment on 2020-08-13.
int chinaTime(int hour, int minute)
{
    // The fixed offset of 28800 seconds keeps the result the same in whatever time zone the test
    // runs: 10:00 here is 02:00 UTC.
    return int(QDateTime(QDate(2020, 8, 13), QTime(hour, minute), Qt::OffsetFromUTC, 8 * 3600)
                   .toSecsSinceEpoch());
}

// Leaves open unset. theOpenComesWithAPush depends on that: its row must start without the figures
// that need an open.
CompactModel *row(int seq, const QString &code, float preClose, float price)
{
    auto *r = new CompactModel;
    r->seq = seq;
    r->secCode = code;
    r->name = QStringLiteral("股票%1").arg(seq);
    r->preClose = preClose;
    r->price = price;
    r->volume = 1000;
    return r;
}

struct ListFixture
{
    ListFixture(int rows = 10)
    {
        view.setFieldList(fields);
        // The count comes from fields, so both title lists below must keep ten entries in the same
        // order as it, the empty one standing for field -1.
        view.setColumnCount(int(fields.size()));
        view.setTitleList(
            { QString(), QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("现价"),
                QStringLiteral("涨幅"), QStringLiteral("涨速"), QStringLiteral("换手"),
                QStringLiteral("成交量"), QStringLiteral("成交额"), QStringLiteral("现量") });
        header = new CompactStockHeaderView(Qt::Horizontal, &view);
        view.setHorizontalHeaderView(header);
        view.setCompactModel();
        view.setCompactSelectionModel();
        view.initHeader();
        view.setHeaders(
            { QString(), QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("现价"),
                QStringLiteral("涨幅"), QStringLiteral("涨速"), QStringLiteral("换手"),
                QStringLiteral("成交量"), QStringLiteral("成交额"), QStringLiteral("现量") });
        view.beginUpdate(true);
        // Row index, code and price run together: i = 3 gives code "0101000003", seq 4 and price
        // 10.3. Tests rely on this to know which row a push to a code lands in.
        for (int i = 0; i < rows; ++i)
            view.addItem(row(i + 1, QStringLiteral("01010000%1").arg(i, 2, 10, QLatin1Char('0')),
                10.f, 10.f + i * 0.1f));
        view.endUpdate();
        view.draw();
        view.resize(600, 300);
    }
    // Reads the text through the model's user role, where the cell travels as one CompactItemData,
    // so a test sees what the model holds after a push and not what was sent.
    QString text(int r, int c) const
    {
        return view.compactModel()->index(r, c).data(Qt::UserRole).value<CompactItemData>().text;
    }
    CompactStockListView view;
    // Created with the view as its parent, so the fixture keeps a plain pointer and does not
    // delete it.
    CompactStockHeaderView *header = nullptr;
};

// The reference price of 10 repeats the one the fixture gives its rows, so a push changes the
// price without moving the base of the change. fOpen is left alone; a test that needs an open sets
// it itself.
SecQuote push(const QString &code, float price, int time)
{
    SecQuote quote;
    quote.sDtSecCode = code;
    quote.fNow = price;
    quote.fPrevClose = 10.f;
    quote.lVolumn = 5000;
    quote.iTime = time;
    return quote;
}

} // namespace

class tst_CompactList : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cells_data();
    void cells();
    void modelTester();
    void sorting();
    void quickPushesKeepTheLatestFigures();
    void theOpenComesWithAPush();
    void pushesAfterTheClose_data();
    void pushesAfterTheClose();
    void keys();
    void pagingAsksForTheNextPage();
    void contextMenuAsksToBeFilled();
    void headerArrow();

private:
    // Belongs to the test object because the cache is set up in it: QTemporaryDir removes its
    // directory when destroyed, so a local one would be gone before the first test.
    QTemporaryDir m_home;
};

void tst_CompactList::initTestCase()
{
    QVERIFY(m_home.isValid());
    WidgetTest::setUpCache(m_home);
}

// Each row names a field, the figures it is worked out from, and the text and colour expected.
// "--" stands for a figure that cannot be given, which is kept apart from a real zero such as
// "0.00%".
void tst_CompactList::cells_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<float>("preClose");
    QTest::addColumn<float>("price");
    QTest::addColumn<float>("open");
    QTest::addColumn<float>("other"); // base, amount or volume as the field needs
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("color"); // "" grey, or a colour name

    const QString grey = QStringLiteral("#d3d8df");
    QTest::newRow("change") << 14 << 10.f << 11.f << 0.f << 0.f << QStringLiteral("10.00%")
                            << QStringLiteral("rise");
    QTest::newRow("change without price")
        << 14 << 10.f << 0.f << 0.f << 0.f << QStringLiteral("--") << grey;
    QTest::newRow("change without reference")
        << 14 << 0.f << 11.f << 0.f << 0.f << QStringLiteral("--") << grey;
    // cells() always sets a high of 12 and a low of 9, so a range is there to be shown; the
    // missing open alone is what calls for "--".
    QTest::newRow("amplitude before the open")
        << 13 << 10.f << 11.f << 0.f << 0.f << QStringLiteral("--") << grey;
    QTest::newRow("five days without base")
        << 16 << 10.f << 11.f << 0.f << 0.f << QStringLiteral("--") << grey;
    // Measured against the base and not the previous close: (11 - 12) / 12 is -8.33%, while
    // against 10 it would be a rise of 10%.
    QTest::newRow("five days") << 16 << 10.f << 11.f << 0.f << 12.f << QStringLiteral("-8.33%")
                               << QStringLiteral("fall");
    // The 5 becomes the row's amount, but cells() fills in no value to divide it by, so the ratio
    // has to stay "--".
    QTest::newRow("amount to value without value")
        << 23 << 10.f << 11.f << 0.f << 5.f << QStringLiteral("--") << grey;
    QTest::newRow("current volume large")
        << 1001 << 10.f << 11.f << 0.f << 600.f << QStringLiteral("600") << QStringLiteral("large");
    QTest::newRow("current volume small")
        << 1001 << 10.f << 11.f << 0.f << 20.f << QStringLiteral("20") << QStringLiteral("small");
    QTest::newRow("change in price")
        << 7 << 10.f << 9.5f << 0.f << 0.f << QStringLiteral("-0.50") << QStringLiteral("fall");
    // A speed, money flows and a turnover are of trades: none before the first (no open), even
    // beside the call auction's indicative price.
    QTest::newRow("speed") << 9 << 10.f << 11.f << 10.5f << 0.0123f << QStringLiteral("1.23%")
                           << QStringLiteral("rise");
    QTest::newRow("speed without price")
        << 9 << 10.f << 0.f << 0.f << 0.0123f << QStringLiteral("--") << grey;
    // -0.00001 is -0.001%, which rounds to zero: the text must lose its minus sign and the colour
    // must be grey, not that of a fall.
    QTest::newRow("speed rounding to nothing")
        << 9 << 10.f << 10.f << 10.f << -0.00001f << QStringLiteral("0.00%") << grey;
    QTest::newRow("money flow without price")
        << 39 << 10.f << 0.f << 0.f << 5e6f << QStringLiteral("--") << grey;
    QTest::newRow("call auction: speed")
        << 9 << 10.f << 10.2f << 0.f << 0.f << QStringLiteral("--") << grey;
    QTest::newRow("call auction: money flow")
        << 39 << 10.f << 10.2f << 0.f << 0.f << QStringLiteral("--") << grey;
    QTest::newRow("call auction: turnover")
        << 36 << 10.f << 10.2f << 0.f << 0.00004f << QStringLiteral("--") << grey;
    QTest::newRow("opened: zero speed")
        << 9 << 10.f << 10.2f << 10.2f << 0.f << QStringLiteral("0.00%") << grey;
    // Money flows with the continuous trades by side, which the opening match is not: until the
    // first, every flow is 0 and none has flowed.
    QTest::newRow("opened, nothing flowed yet")
        << 39 << 10.f << 10.2f << 10.2f << 0.f << QStringLiteral("--") << grey;
    QTest::newRow("opened: money flow") << 39 << 10.f << 10.2f << 10.2f << 5e6f
                                        << QStringLiteral("500.00万") << QStringLiteral("rise");
    // The same 0.00004 as in the call auction row above, now with an open: 0.004% is shown rounded
    // to "0.00%" instead of "--".
    QTest::newRow("opened: turnover") << 36 << 10.f << 10.2f << 10.2f << 0.00004f
                                      << QStringLiteral("0.00%") << QStringLiteral("#f5a623");
    // Unlike the speed, the change keeps its colour when the text rounds to zero: 999.99 against
    // 1000 is -0.001%, printed "0.00%" yet still coloured as a fall.
    QTest::newRow("change rounding to nothing")
        << 14 << 1000.f << 999.99f << 0.f << 0.f << QStringLiteral("0.00%")
        << QStringLiteral("fall");
}

void tst_CompactList::cells()
{
    QFETCH(int, field);
    QFETCH(float, preClose);
    QFETCH(float, price);
    QFETCH(float, open);
    QFETCH(float, other);
    QFETCH(QString, text);
    QFETCH(QString, color);
    CompactModel r;
    r.preClose = preClose;
    r.price = price;
    r.open = open;
    r.high = 12;
    r.low = 9;
    // One figure goes into every field a row of the table may need, which saves a column for each.
    // It is harmless because a single cell is built and it reads only what its field calls for.
    r.base5 = other;
    r.amount = other;
    r.curVolume = other;
    r.speed = other;
    r.turnover = other;
    r.moneyFlow[0] = other;
    const CompactItemData cell = CompactItemModel::buildCell(r, field);
    QCOMPARE(cell.text, text);
    const CacheManager *cache = CacheManager::instance();
    // The words are turned into colours only here, from the cache in use, so the table does not
    // repeat the skin's values. Anything that is not one of the four words is taken as the colour
    // itself, as with "#f5a623".
    const QString expected = color == QLatin1String("rise") ? cache->upColor
        : color == QLatin1String("fall")                    ? cache->downColor
        : color == QLatin1String("large")                   ? cache->magentaTextColor
        : color == QLatin1String("small")                   ? cache->fallCandleColor
                                                            : color;
    QCOMPARE(cell.color, expected);
}

void tst_CompactList::modelTester()
{
    ListFixture f(5);
    // Attached once the rows are in, it follows the model's signals through the push and the
    // refill below and reports a broken model rule as a failure of this test.
    QAbstractItemModelTester tester(
        f.view.compactModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.view.quotePushed(push(QStringLiteral("0101000002"), 12.f, chinaTime(10, 0)));
    // Passing true starts the list over: the five rows go and one remains, which the row count at
    // the end confirms.
    f.view.beginUpdate(true);
    f.view.addItem(row(1, QStringLiteral("0101000001"), 10.f, 10.f));
    f.view.endUpdate();
    QCOMPARE(f.view.compactModel()->rowCount(), 1);
}

void tst_CompactList::sorting()
{
    ListFixture f;
    QSignalSpy reload(&f.view, &CompactStockListView::reload);
    QSignalSpy resume(&f.view, &CompactStockListView::resume);
    // Direction 0 is descending and 1 ascending. The first click on a column gives 0 and further
    // clicks switch between the two; each of these clicks asks for a reload, as the sorted rows
    // must be fetched anew.
    f.view.clickSection(4); // 涨幅, field 14
    QCOMPARE(f.view.sortField, 14);
    QCOMPARE(f.view.sortDirection, 0);
    f.view.clickSection(4);
    QCOMPARE(f.view.sortDirection, 1);
    f.view.clickSection(4);
    QCOMPARE(f.view.sortDirection, 0);
    f.view.clickSection(6); // another column starts descending
    QCOMPARE(f.view.sortField, 36);
    QCOMPARE(f.view.sortDirection, 0);
    QCOMPARE(f.header->sortField(), 36);
    // Three clicks on section 4 and one on section 6 make four. The ignored clicks below must
    // leave this count as it is.
    QCOMPARE(reload.count(), 4);
    f.view.clickSection(9); // 现量 sorts nothing further
    QCOMPARE(reload.count(), 4);
    f.view.clickSection(2); // frozen columns other than the first do nothing
    QCOMPARE(reload.count(), 4);
    // The first column takes the sorting off: it emits resume instead of reload, and both the view
    // and its header go back to field -1.
    f.view.clickSection(0);
    QCOMPARE(resume.count(), 1);
    QCOMPARE(f.view.sortField, -1);
    QCOMPARE(f.header->sortField(), -1);
}

void tst_CompactList::quickPushesKeepTheLatestFigures()
{
    ListFixture f;
    CompactItemModel *model = f.view.compactModel();
    const QString code = QStringLiteral("0101000003");
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // Two pushes within the same second to row 3, which starts at 10.30. The second must show at
    // once and not wait for the first one's flash to end.
    f.view.quotePushed(push(code, 11.f, chinaTime(10, 0)));
    f.view.quotePushed(push(code, 11.5f, chinaTime(10, 0)));
    QCOMPARE(f.text(3, 3), QStringLiteral("11.50"));
    // The whole row is announced, not only the first columns.
    QCOMPARE(changed.last().at(1).toModelIndex().column(), int(fields.size()) - 1);
    QCOMPARE(model->index(3, 4).data(Qt::BackgroundRole).value<QColor>(),
        QColor(QStringLiteral("#31191D")));
    // Two pushes leave two flashes to end, so the background outlasts the first clearColor and
    // goes with the second. The test does not return to the event loop before this, so the real
    // timers cannot step in between.
    model->clearColor();
    QCOMPARE(f.text(3, 3), QStringLiteral("11.50"));
    QVERIFY(model->index(3, 4).data(Qt::BackgroundRole).isValid());
    model->clearColor();
    QCOMPARE(f.text(3, 3), QStringLiteral("11.50"));
    QVERIFY(!model->index(3, 4).data(Qt::BackgroundRole).isValid());
    // The real timers end the flash too.
    f.view.quotePushed(push(code, 9.f, chinaTime(10, 0)));
    QCOMPARE(model->index(3, 4).data(Qt::BackgroundRole).value<QColor>(),
        QColor(QStringLiteral("#122a1e")));
    // The 60 seconds are only an upper limit: the macro runs the event loop, which lets the timers
    // fire, and goes on as soon as the background is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!model->index(3, 4).data(Qt::BackgroundRole).isValid(), 60000);
    QCOMPARE(model->pendingFlashes(), 0);
}

// A row filled in the call auction has no open; the match's push brings it, and with it the
// figures of trades.
void tst_CompactList::theOpenComesWithAPush()
{
    ListFixture f;
    const QString code = QStringLiteral("0101000003");
    // Sent at the price row 3 already has, with a speed, but before the open: the speed is known
    // and must still be held back as "--".
    SecQuote quote = push(code, 10.3f, chinaTime(9, 20));
    quote.stOtherData.fChgSpeed = 0.0123f;
    f.view.quotePushed(quote);
    QCOMPARE(f.text(3, 5), QStringLiteral("--"));
    // The same quote goes out again with its speed untouched, so the open is what turns "--" into
    // "1.23%".
    quote.fOpen = 10.3f;
    quote.iTime = chinaTime(9, 26);
    f.view.quotePushed(quote);
    QCOMPARE(f.text(3, 5), QStringLiteral("1.23%"));
}

void tst_CompactList::pushesAfterTheClose_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("taken");
    // The four moments lie on either side of both edges: 15:00 is the last minute taken, 15:01 to
    // 15:59 are dropped, and 16:00 is taken again.
    QTest::newRow("15:00") << 15 << 0 << true;
    QTest::newRow("15:01") << 15 << 1 << false;
    QTest::newRow("15:59") << 15 << 59 << false;
    QTest::newRow("16:00") << 16 << 0 << true;
}

void tst_CompactList::pushesAfterTheClose()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(bool, taken);
    ListFixture f;
    f.view.quotePushed(push(QStringLiteral("0101000001"), 12.34f, chinaTime(hour, minute)));
    // Row 1 starts at 10.10, so "12.34" can only come from the push; a dropped push leaves the old
    // text and the comparison false.
    QCOMPARE(f.text(1, 3) == QStringLiteral("12.34"), taken);
}

void tst_CompactList::keys()
{
    ListFixture f;
    f.view.show();
    f.view.setCurrentIndex(f.view.compactModel()->index(0, 0));
    QTest::keyClick(&f.view, Qt::Key_Down);
    QTest::keyClick(&f.view, Qt::Key_Down);
    QTest::keyClick(&f.view, Qt::Key_Down);
    QCOMPARE(f.view.currentIndex().row(), 3);
    QVERIFY(f.view.selectionModel()->isRowSelected(3, QModelIndex()));
    QSignalSpy doubled(&f.view, &CompactStockListView::rowDoubleClicked);
    QSignalSpy selected(&f.view, &CompactStockListView::keyboardSelected);
    // Return acts as a double click on the current row, hence row 3 in the signal's first
    // argument.
    QTest::keyClick(&f.view, Qt::Key_Return);
    QCOMPARE(doubled.count(), 1);
    QCOMPARE(doubled.at(0).at(0).toInt(), 3);
    QTest::keyClick(&f.view, Qt::Key_F5); // "0101000003": type 1, a stock
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(1).toInt(), int(Qt::Key_F5));
    // Row 9 is the last of ten: Down must stay there and not wrap round to the top.
    f.view.setCurrentIndex(f.view.compactModel()->index(9, 0));
    QTest::keyClick(&f.view, Qt::Key_Down);
    QCOMPARE(f.view.currentIndex().row(), 9);
}

void tst_CompactList::pagingAsksForTheNextPage()
{
    ListFixture f(20);
    f.view.pageSize = 20;
    // Twenty rows of 26 pixels make 520, more than the fixture's height of 300, so there is
    // something to scroll.
    f.view.verticalHeader()->setDefaultSectionSize(26);
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    QSignalSpy reload(&f.view, &CompactStockListView::reload);
    QVERIFY(f.view.verticalScrollBar()->maximum() > 0);
    f.view.verticalScrollBar()->setValue(26); // the end not yet in view
    QCOMPARE(reload.count(), 0);
    f.view.verticalScrollBar()->setValue(f.view.verticalScrollBar()->maximum());
    // Reaching the end moves start on by one page, from 0 to 20, and asks once.
    QCOMPARE(reload.count(), 1);
    QCOMPARE(f.view.start, 20);
    QCOMPARE(f.view.pageCount, 2);
    // The next page has not come yet: no second request.
    f.view.verticalScrollBar()->setValue(f.view.verticalScrollBar()->maximum() - 1);
    QCOMPARE(reload.count(), 1);
}

void tst_CompactList::contextMenuAsksToBeFilled()
{
    ListFixture f;
    // Taller than the fixture's 300 so that empty space is left under the ten rows for the second
    // click, which must not ask for a menu.
    f.view.resize(600, 600);
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    QSignalSpy load(&f.view, &CompactStockListView::loadMenu);
    f.view.slotContextMenu(f.view.visualRect(f.view.compactModel()->index(2, 5)).center());
    f.view.slotContextMenu(QPoint(5, 560)); // below the last row
    QCOMPARE(load.count(), 1);
    QVERIFY(f.view.menu()->styleSheet().contains(QStringLiteral("#188be6")));
}

void tst_CompactList::headerArrow()
{
    ListFixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    f.view.clickSection(4);
    const QImage image = WidgetTest::grab(f.header);
    // The last pixel column of section 4: a section at 300 that is 80 wide ends at 379, and the
    // search below covers columns 370 to 376.
    const int right = f.header->sectionViewportPosition(4) + f.header->sectionSize(4) - 1;
    const int middle = f.header->height() / 2;
    int arrow = 0;
    for (int x = right - 9; x < right - 2; ++x)
        for (int y = middle - 5; y < middle + 5; ++y)
            arrow += WidgetTest::near(image.pixel(x, y), QColor(QStringLiteral("#0096ff")), 40) ? 1
                                                                                                : 0;
    // More than 10 of the 70 pixels searched must be close to the arrow's blue. Counting leaves
    // its exact shape free while still telling an arrow from none.
    QVERIFY(arrow > 10);
}

QTEST_MAIN(tst_CompactList)
#include "tst_compactlist.moc"
