/*
 * Checks SimpleStockTable together with its model, header and delegate, from stored values up to
 * the pixels drawn. Most tests call install() to give the table a model with rows, act through the
 * table and then read the result back from the model or the view. Tests that depend on scrolling,
 * geometry or painting show the window and wait until it is exposed, because sizes and scroll
 * ranges are not settled before that. The last two grab an image and compare single pixels.
 */
#include "common/testcase.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestockitemdelegate.h"
#include "widgets/simplestockmodel.h"
#include "widgets/simplestocktable.h"
#include "widgettestsupport.h"

#include <QAbstractButton>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using Viroz::SimpleStockHeaderView;
using Viroz::SimpleStockModel;
using Viroz::SimpleStockTable;

namespace {

// The parent has no default here, so whoever creates the model has to name its owner.
class RowsModel : public SimpleStockModel
{
public:
    RowsModel(int rows, QObject *parent)
        : SimpleStockModel(parent)
        , m_rows(rows)
    { }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }

private:
    int m_rows;
};

// Replaces the table's model with one of the given size. The returned pointer belongs to the
// table: callers must not delete it or use it after the table is gone.
RowsModel *install(SimpleStockTable &table, int rows, int columns, int rowHeight = 28)
{
    auto *model = new RowsModel(rows, &table);
    model->setColumnCount(columns);
    table.setModel(model);
    table.setVerticalSectionHeight(rowHeight);
    // Scroll bar values then count pixels, not columns or rows, and the tests below rely on that:
    // 280 means ten rows of 28.
    table.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    return model;
}

} // namespace

class tst_SimpleStockTable : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newTable();
    void rowColorTexts_data();
    void rowColorTexts();
    void selectRowKeepsSidewaysScroll();
    void visibleRows_data();
    void visibleRows();
    void contextMenuRequest();
    void borderNeedsAStockModel();
    void flashReachesTheModel();
    void columnWidthHint();
    void plainPainter();
    void cornerAndHeaderEndInTheTablesGround_data();
    void cornerAndHeaderEndInTheTablesGround();

private:
    QTemporaryDir m_home;
};

void tst_SimpleStockTable::initTestCase()
{
    QVERIFY(m_home.isValid());
    WidgetTest::setUpCache(m_home);
}

void tst_SimpleStockTable::newTable()
{
    SimpleStockTable table;
    QVERIFY(table.horizontalHeader());
    // The accessor in QTableView is not virtual, so the table's own one only hides it. Both must
    // lead to the same header, or code holding a plain QTableView would see another one.
    QCOMPARE(table.QTableView::horizontalHeader(), table.horizontalHeader());
    QVERIFY(qobject_cast<SimpleStockModel *>(table.model()));
    QCOMPARE(table.model()->columnCount(), 0);
    QCOMPARE(table.model()->rowCount(), 0);
    QCOMPARE(table.selectedRow(), -1);
    // A table without rows reports -1 for both ends of the visible range.
    QCOMPARE(table.visibileRow(), qMakePair(-1, -1));
    QVERIFY(!table.verticalHeader()->highlightSections());
    QVERIFY(!table.verticalHeader()->sectionsClickable());
    QVERIFY(table.m_menu);
    QVERIFY(table.m_menu->styleSheet().contains(QStringLiteral("QMenu{background-color:#e6e6e6;")));
    QVERIFY(table.m_menu->styleSheet().contains(QStringLiteral("background-color:#0096ff;}")));
}

void tst_SimpleStockTable::rowColorTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QColor>("color");
    QTest::newRow("hex") << QStringLiteral("#ff0000") << true << QColor(255, 0, 0);
    QTest::newRow("rgb") << QStringLiteral("rgb(255,0,0)") << true << QColor(255, 0, 0);
    // The alpha part is a fraction: 0.15 * 255 = 38.25, stored as 38.
    QTest::newRow("rgba") << QStringLiteral("rgba(0,150,255,0.15)") << true
                          << QColor(0, 150, 255, 38);
    // A red of 300 makes the QColor invalid, yet the text is accepted: the cells hold a value
    // whose colour is invalid. That is why the test checks the stored value and the colour's
    // validity separately.
    QTest::newRow("out of range") << QStringLiteral("rgba(300,0,0,1.0)") << true
                                  << QColor(300, 0, 0, 255);
    QTest::newRow("short rgb") << QStringLiteral("rgb(0,0,0)") << false << QColor();
    QTest::newRow("short rgba") << QStringLiteral("rgba(0,0,0,1)") << false << QColor();
    QTest::newRow("no hash") << QStringLiteral("ff0000") << false << QColor();
    QTest::newRow("empty") << QString() << false << QColor();
    QTest::newRow("rgba with three parts")
        << QStringLiteral("rgba(10,20,30)..") << false << QColor();
}

void tst_SimpleStockTable::rowColorTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QFETCH(QColor, color);
    SimpleStockTable table;
    RowsModel *model = install(table, 3, 4);
    table.setRowColor(1, text);
    // A row colour is kept in the cells, so each of the four columns must carry it, and row 0 must
    // stay without one.
    for (int column = 0; column < 4; ++column) {
        const QVariant value = model->index(1, column).data(Qt::BackgroundRole);
        QCOMPARE(value.isValid(), stored);
        if (stored) {
            QCOMPARE(value.value<QColor>().isValid(), color.isValid());
            if (color.isValid())
                QCOMPARE(value.value<QColor>(), color);
        }
    }
    QVERIFY(!model->index(0, 0).data(Qt::BackgroundRole).isValid());
}

// Making a row current normally scrolls the view to the current cell, which could throw the user
// back to the first columns.
void tst_SimpleStockTable::selectRowKeepsSidewaysScroll()
{
    SimpleStockTable table;
    install(table, 100, 20);
    // Twenty columns of 100 make 2000 pixels in a window of 400, so a scroll value of 700 is
    // within range and is not cut down.
    for (int c = 0; c < 20; ++c)
        table.setColumnWidth(c, 100);
    table.resize(400, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.horizontalScrollBar()->setValue(700);
    table.selectRow(50);
    QCOMPARE(table.horizontalScrollBar()->value(), 700);
    QCOMPARE(table.selectedRow(), 50);
    QCOMPARE(table.currentIndex().row(), 50);
}

void tst_SimpleStockTable::visibleRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("end");
    // The header is 30 pixels and there is no frame: a 300-pixel table shows 270 pixels of rows.
    QTest::newRow("scrolled") << 100 << 300 << 280 << 10 << 20;
    // Offset 14 cuts row 0 in half, and its last pixel, 283, lies in row 10. Rows shown only in
    // part count at both ends, which gives 0 and 11.
    QTest::newRow("part of a row at the bottom") << 100 << 300 << 14 << 0 << 11;
    // Fifteen rows fill 420 of the 570 pixels, so the end is the row count and not a row below the
    // list.
    QTest::newRow("short list") << 15 << 600 << 0 << 0 << 15;
    // The scroll bar cuts 100000 down to its maximum, 2800 - 270 = 2530, which lies in row 90.
    QTest::newRow("last screen") << 100 << 300 << 100000 << 90 << 100;
    QTest::newRow("no rows") << 0 << 300 << 0 << -1 << -1;
}

void tst_SimpleStockTable::visibleRows()
{
    QFETCH(int, rows);
    QFETCH(int, height);
    QFETCH(int, scroll);
    QFETCH(int, first);
    QFETCH(int, end);
    SimpleStockTable table;
    install(table, rows, 3);
    table.horizontalHeader()->setFixedHeight(30);
    table.setFrameShape(QFrame::NoFrame);
    // A horizontal scroll bar would take height from the viewport and shift the expected rows.
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.resize(300, height);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // The expected rows rest on this height, so a wrong layout shows up here and not as a puzzling
    // row number.
    QCOMPARE(table.viewport()->height(), height - 30);
    table.verticalScrollBar()->setValue(scroll);
    QCOMPARE(table.visibileRow(), qMakePair(first, end));
}

void tst_SimpleStockTable::contextMenuRequest()
{
    SimpleStockTable table;
    install(table, 3, 3);
    table.resize(300, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.openCustonMenu();
    QCOMPARE(table.contextMenuPolicy(), Qt::CustomContextMenu);
    QSignalSpy requests(&table, &SimpleStockTable::muneRequest);
    const QPoint onRow1 = table.visualRect(table.model()->index(1, 1)).center();
    // The signal is sent by hand, so no mouse event is needed. Positions are in viewport
    // coordinates, the same as those of visualRect().
    emit table.customContextMenuRequested(onRow1);
    // Three rows of 28 end at 84, so y = 250 hits no cell. The request is still sent, with an
    // invalid index, and receivers have to expect that.
    emit table.customContextMenuRequested(QPoint(50, 250)); // below the last row
    QCOMPARE(requests.count(), 2);
    QCOMPARE(requests.at(0).at(0).toModelIndex().row(), 1);
    QVERIFY(!requests.at(1).at(0).toModelIndex().isValid());
}

void tst_SimpleStockTable::borderNeedsAStockModel()
{
    SimpleStockTable table;
    RowsModel *model = install(table, 3, 3);
    table.setBorder(SimpleStockTable::NO_COLUMN_LINES);
    QCOMPARE(model->border(), 0);

    QStandardItemModel other(2, 2);
    // With a model of another type, setting the border or a flash must do nothing. The old model
    // still lives as the table's child, so its unchanged border can be checked.
    table.setModel(&other);
    table.setBorder(SimpleStockTable::COLUMN_LINES);
    table.flushIndex(0, 0, Qt::red, 1000);
    QCOMPARE(model->border(), 0);
    // The other model is a local declared after the table and is destroyed first, so the table
    // gets its own model back before that.
    table.setModel(model);
}

void tst_SimpleStockTable::flashReachesTheModel()
{
    SimpleStockTable table;
    RowsModel *model = install(table, 3, 3);
    // The table's flushIndex() starts a flash, while the model's method of the same name reports
    // it. Nothing runs the event loop in between, so no tick has shortened it.
    table.flushIndex(1, 2, QColor(QStringLiteral("#31191D")), 1000);
    bool flashing = false;
    QCOMPARE(model->flushIndex(model->index(1, 2), &flashing), QColor(QStringLiteral("#31191D")));
    QVERIFY(flashing);
}

void tst_SimpleStockTable::columnWidthHint()
{
    SimpleStockTable table;
    RowsModel *model = install(table, 3, 1);
    QFont font;
    font.setPointSize(13);
    QString text = QStringLiteral("1");
    // The text grows until it is at least 70 pixels wide in this machine's font. With the 30 added
    // below, the hint is then at least 100, clearly more than the 60 the column is set to.
    while (QFontMetrics(font).boundingRect(text).width() < 70)
        text += QLatin1Char('1');
    const int width = QFontMetrics(font).boundingRect(text).width();
    model->setData(model->index(2, 0), text, Qt::DisplayRole);
    table.horizontalHeader()->resizeSection(0, 200);
    table.resizeColumnToContents(0);
    // A column already wider than its contents need keeps its width; only a narrower one, like the
    // 60 below, grows to the text width plus 30.
    QCOMPARE(table.columnWidth(0), 200);
    table.horizontalHeader()->resizeSection(0, 60);
    table.resizeColumnToContents(0);
    QCOMPARE(table.columnWidth(0), width + 30);
}

void tst_SimpleStockTable::plainPainter()
{
    SimpleStockTable table;
    RowsModel *model = install(table, 2, 2);
    // The row background the plain painter shows is the one the table stores in the row's cells.
    table.setRowColor(0, QColor(Qt::blue));
    model->setData(model->index(0, 0), QStringLiteral("鹏润银行"), Qt::DisplayRole);
    model->setData(model->index(0, 0), QColor(Qt::yellow), Qt::ForegroundRole);
    model->setData(
        model->index(0, 0), int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
    // A view does not take ownership of its delegate, so the table is also passed as the parent
    // that deletes it.
    table.setItemDelegate(new Viroz::SimpleStockItemDelegate(&table));
    table.setShowGrid(false);
    table.verticalHeader()->hide();
    table.setColumnWidth(0, 120);
    table.resize(300, 120);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    const QImage image = WidgetTest::grab(table.viewport());
    const QRect cell = table.visualRect(model->index(0, 0));
    // Sampled near the right edge of the 120-pixel column, away from the left-aligned text, so
    // that only background is read.
    QVERIFY(WidgetTest::near(image.pixel(cell.right() - 2, cell.top() + 2), Qt::blue));
    int yellow = 0;
    // Glyph shapes and smooth edges differ between machines, so nearly yellow pixels are counted
    // in the first 70 columns of the cell, and more than 20 are enough.
    for (int x = cell.left(); x < cell.left() + 70; ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            yellow += WidgetTest::near(image.pixel(x, y), Qt::yellow, 60) ? 1 : 0;
    QVERIFY(yellow > 20);
}

void tst_SimpleStockTable::cornerAndHeaderEndInTheTablesGround_data()
{
    QTest::addColumn<bool>("sheetAbove");
    QTest::newRow("alone") << false;
    // As in the main window, whose central widget has a style sheet.
    QTest::newRow("under a style sheet") << true;
}

// The corner over the row numbers takes the table's own rule for it, and the header past its
// last column the table's ground: neither shows the style's light face in a dark page.
void tst_SimpleStockTable::cornerAndHeaderEndInTheTablesGround()
{
    QFETCH(bool, sheetAbove);
    QWidget window;
    if (sheetAbove)
        window.setStyleSheet(QStringLiteral("QLabel{color:#d3d8df;}"));
    auto *table = new SimpleStockTable(&window);
    install(*table, 5, 3);
    for (int column = 0; column < 3; ++column)
        table->setColumnWidth(column, 60);
    // The page and header colours differ, so one pixel is enough to tell which of the two was
    // painted.
    const QColor page(QStringLiteral("#102030"));
    const QColor header(QStringLiteral("#203040"));
    table->horizontalHeader()->setTitle({ "A", "B", "C" });
    table->horizontalHeader()->setBackgroundColor(header);
    table->setStyleSheet(QStringLiteral("QTableView{background-color:#102030;}"
                                        "QTableCornerButton::section{background-color:#102030;"
                                        "border:none;}"));
    table->setGeometry(0, 0, 400, 200);
    window.resize(400, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    const QAbstractButton *corner = table->getCornerButton();
    QVERIFY(corner && corner->isVisible() && corner->width() > 4);
    // The corner's position is relative to the table, and it fits the window image only because
    // the table sits at 0, 0.
    QCOMPARE(image.pixelColor(corner->geometry().center()), page);
    const SimpleStockHeaderView *top = table->horizontalHeader();
    // Three columns of 60 end at 180 in a table of 400. The check makes sure that the point taken
    // 10 pixels past the last column is still inside the header.
    QVERIFY(top->length() + 20 < top->viewport()->width());
    const QPoint past
        = top->viewport()->mapTo(&window, QPoint(top->length() + 10, top->height() / 2));
    QCOMPARE(image.pixelColor(past), page);
    // Leaves one picture for each data row beside the test program, for a look by eye. It is
    // inside QVERIFY, so a directory that cannot be written to fails the test.
    QVERIFY(image.save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/simplestocktable-corner-%1.png").arg(sheetAbove ? 1 : 0)));
}

QTEST_MAIN(tst_SimpleStockTable)
#include "tst_simplestocktable.moc"
