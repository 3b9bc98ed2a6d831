#include "common/paintregions.h"
#include "common/testcase.h"
#include "widgets/frozentable.h"
#include "widgets/simplestockheadermodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestockmodel.h"
#include "widgettestsupport.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <QtTest>

using Viroz::FrozenTable;

namespace {

class RowsModel : public Viroz::SimpleStockModel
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

// Paints each column in its own colour, so the picture tells which column shows where.
class ColumnPainter : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QColor colorOf(int column) { return QColor::fromHsv((column * 37) % 360, 200, 200); }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        painter->fillRect(option.rect, colorOf(index.column()));
    }
};

struct Fixture
{
    explicit Fixture(int frozen, int columns = 10, int rows = 50)
    {
        model = new RowsModel(rows, &table);
        model->setColumnCount(columns);
        table.setModel(model);
        for (int c = 0; c < columns; ++c)
            table.setColumnWidth(c, 80);
        table.setVerticalSectionHeight(28);
        table.setItemDelegate(new ColumnPainter(&table));
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setSelectionMode(QAbstractItemView::SingleSelection);
        table.setShowGrid(false);
        QStringList titles;
        for (int c = 0; c < columns; ++c)
            titles << QStringLiteral("列%1").arg(c);
        table.setTitle(titles);
        table.frozenColumns(frozen);
        table.resize(500, 400);
        table.show();
    }

    FrozenTable table;
    RowsModel *model = nullptr;
};

// Pixels near colour in the rectangle [x0, x1) × [y0, y1) of the image.
int pixelsNear(const QImage &image, int x0, int x1, int y0, int y1, const QColor &color)
{
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            count += WidgetTest::near(image.pixel(x, y), color, 40) ? 1 : 0;
    }
    return count;
}

} // namespace

class tst_FrozenTable : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void overlayCoversTheFrozenColumns();
    void noFrozenColumns();
    void moreFrozenThanColumns();
    void widthsFollowTheMainTable();
    void verticalScrollingBothWays();
    void staysAlignedWhenScrolling();
    void clicksArriveAtTheMainTable();
    void clickedCellsStandBesideTheOverlay_data();
    void clickedCellsStandBesideTheOverlay();
    void scrollValueBesideFrozen_data();
    void scrollValueBesideFrozen();
    void wholeColumnPosition_data();
    void wholeColumnPosition();
    void wholeColumnStops_data();
    void wholeColumnStops();
    void userScrollingStopsAtWholeColumns();
    void lastViewEndsAtTheLastColumn_data();
    void lastViewEndsAtTheLastColumn();
    void shiftWheelScrollsSideways();
    void frozenColumnsWithRoom_data();
    void frozenColumnsWithRoom();
    void narrowTableFreezesFewerColumns_data();
    void narrowTableFreezesFewerColumns();
    void narrowedTableShowsTheColumnBesideTheOverlayWhole();
    void widthKeepingFrozen();
    void columnsAddedLaterStayOutOfTheOverlay();
    void contextMenuOnEitherTable();
    void rowHeightAfterWiring();
    void changedRowRepaintsThatRowOnly();
    void columnCutAtTheRightEdgeStaysBlank();

private:
    QTemporaryDir m_home;
};

void tst_FrozenTable::initTestCase()
{
    QVERIFY(m_home.isValid());
    WidgetTest::setUpCache(m_home);
}

void tst_FrozenTable::overlayCoversTheFrozenColumns()
{
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    auto *overlay = f.table.frozenView();
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->geometry().x(), f.table.verticalHeader()->width() + f.table.frameWidth());
    QCOMPARE(overlay->geometry().y(), f.table.frameWidth());
    QCOMPARE(overlay->width(), 160);
    QCOMPARE(
        overlay->height(), f.table.viewport()->height() + f.table.horizontalHeader()->height());
    QVERIFY(!overlay->isColumnHidden(1));
    QVERIFY(overlay->isColumnHidden(2));
    QVERIFY(overlay->isColumnHidden(9));
    QCOMPARE(overlay->model(), f.table.model());
    QCOMPARE(overlay->selectionModel(), f.table.selectionModel());
    QCOMPARE(overlay->itemDelegate(), f.table.itemDelegate());
    QCOMPARE(overlay->horizontalHeader()->headerModel(), f.table.horizontalHeader()->headerModel());
    QVERIFY(!overlay->verticalHeader()->isVisible());
    QCOMPARE(overlay->focusPolicy(), Qt::NoFocus);
    QCOMPARE(f.table.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
}

void tst_FrozenTable::noFrozenColumns()
{
    Fixture f(0);
    QCOMPARE(f.table.frozenView()->width(), 0);
    for (int c = 0; c < 10; ++c)
        QVERIFY(f.table.frozenView()->isColumnHidden(c));
}

void tst_FrozenTable::moreFrozenThanColumns()
{
    Fixture f(12, 3);
    for (int c = 0; c < 3; ++c)
        QVERIFY(!f.table.frozenView()->isColumnHidden(c));
    QCOMPARE(f.table.frozenView()->width(), 240);
}

void tst_FrozenTable::widthsFollowTheMainTable()
{
    Fixture f(2);
    f.table.setColumnWidth(1, 120);
    QCOMPARE(f.table.frozenView()->columnWidth(1), 120);
    QCOMPARE(f.table.frozenView()->width(), 200);
    f.table.setColumnWidth(5, 150); // hidden in the overlay: the overlay keeps its width
    QCOMPARE(f.table.frozenView()->width(), 200);
    f.table.frozenView()->setColumnHidden(5, false);
    QCOMPARE(f.table.frozenView()->columnWidth(5), 150);
}

void tst_FrozenTable::verticalScrollingBothWays()
{
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    f.table.verticalScrollBar()->setValue(95);
    QCOMPARE(f.table.frozenView()->verticalScrollBar()->value(), 95);
    f.table.frozenView()->verticalScrollBar()->setValue(40);
    QCOMPARE(f.table.verticalScrollBar()->value(), 40);
}

void tst_FrozenTable::staysAlignedWhenScrolling()
{
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    f.table.verticalScrollBar()->setValue(123);
    f.table.horizontalScrollBar()->setValue(250);
    auto *overlay = f.table.frozenView();
    const QPoint overlayOrigin = overlay->viewport()->mapTo(&f.table, QPoint(0, 0));
    const QPoint mainOrigin = f.table.viewport()->mapTo(&f.table, QPoint(0, 0));
    QCOMPARE(overlayOrigin.y(), mainOrigin.y());
    for (int row : { 4, 5, 10 }) {
        QCOMPARE(overlay->visualRect(f.model->index(row, 0)).top(),
            f.table.visualRect(f.model->index(row, 3)).top());
    }
    // On screen the first two columns stay in place over the scrolled ones.
    const QImage image = WidgetTest::grab(&f.table);
    WidgetTest::savePng(image, QStringLiteral("frozentable_scrolled.png"));
    const int y = mainOrigin.y() + 50;
    const int x0 = overlay->geometry().x();
    QVERIFY(WidgetTest::near(image.pixel(x0 + 40, y), ColumnPainter::colorOf(0)));
    QVERIFY(WidgetTest::near(image.pixel(x0 + 120, y), ColumnPainter::colorOf(1)));
    QVERIFY(WidgetTest::near(image.pixel(x0 + 200, y), ColumnPainter::colorOf(5)));
}

void tst_FrozenTable::clicksArriveAtTheMainTable()
{
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    QSignalSpy clicked(&f.table, &QAbstractItemView::clicked);
    QSignalSpy doubleClicked(&f.table, &QAbstractItemView::doubleClicked);
    QSignalSpy sectionClicked(f.table.horizontalHeader(), &QHeaderView::sectionClicked);
    auto *overlay = f.table.frozenView();
    const QPoint cell = overlay->visualRect(f.model->index(3, 1)).center();
    QTest::mouseClick(overlay->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toModelIndex(), f.model->index(3, 1));
    QCOMPARE(f.table.selectedRow(), 3);
    QVERIFY(f.table.selectionModel()->isRowSelected(3, QModelIndex()));
    QTest::mouseDClick(overlay->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(doubleClicked.count(), 1);

    const int x = overlay->horizontalHeader()->sectionViewportPosition(1) + 10;
    QTest::mouseClick(overlay->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 10));
    QCOMPARE(sectionClicked.count(), 1);
    QCOMPARE(sectionClicked.at(0).at(0).toInt(), 1);
}

void tst_FrozenTable::clickedCellsStandBesideTheOverlay_data()
{
    QTest::addColumn<int>("scrolled"); // the table's horizontal position before the click
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected"); // its position after
    // 500 px wide: the frozen columns take 160, the viewport a little under 500 - its frame.
    QTest::newRow("whole in view") << 0 << 3 << 0;
    QTest::newRow("half out on the right") << 0 << 5 << 80;
    QTest::newRow("half under the overlay") << 50 << 2 << 0;
    QTest::newRow("scrolled, under the overlay") << 250 << 4 << 160;
    QTest::newRow("a frozen column") << 250 << 1 << 250;
}

// A click on a cell (the selection moves the current cell there) brings it whole into view right
// of the frozen columns, moving the table by whole columns: no column stands half under the
// overlay, and a click on a frozen column moves nothing sideways.
void tst_FrozenTable::clickedCellsStandBesideTheOverlay()
{
    QFETCH(int, scrolled);
    QFETCH(int, column);
    QFETCH(int, expected);
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    f.table.horizontalScrollBar()->setValue(scrolled);
    QCOMPARE(f.table.horizontalScrollBar()->value(), scrolled);
    f.table.setCurrentIndex(f.model->index(3, column));
    QCOMPARE(f.table.horizontalScrollBar()->value(), expected);
    if (column >= 2) {
        const QRect cell = f.table.visualRect(f.model->index(3, column));
        QVERIFY2(cell.left() >= 160 && cell.right() < f.table.viewport()->width(),
            qPrintable(QStringLiteral("%1 … %2").arg(cell.left()).arg(cell.right())));
        QCOMPARE((f.table.horizontalScrollBar()->value()) % 80, 0);
    }
}

void tst_FrozenTable::scrollValueBesideFrozen_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("cellLeft");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("expected");
    // Frozen 100 px, viewport 300 px; scrolled columns of 80, 120 and 60 from 100 on.
    QTest::newRow("in view") << 0 << 180 << 120 << 0;
    QTest::newRow("out on the right: one column") << 0 << 300 << 60 << 80;
    QTest::newRow("under the overlay") << 100 << 180 << 120 << 80;
    QTest::newRow("wider than the room") << 0 << 100 << 250 << 0;
}

void tst_FrozenTable::scrollValueBesideFrozen()
{
    QFETCH(int, value);
    QFETCH(int, cellLeft);
    QFETCH(int, cellWidth);
    QTEST(FrozenTable::scrollValueBesideFrozen(
              value, 100, 300, cellLeft, cellWidth, { 100, 180, 300 }),
        "expected");
}

void tst_FrozenTable::wholeColumnPosition_data()
{
    QTest::addColumn<int>("position"); // where the user's move put the slider
    QTest::addColumn<int>("value"); // where the table stood
    QTest::addColumn<int>("expected");
    // Stops at 0, 80, 200 and 260.
    QTest::newRow("a pixel right") << 1 << 0 << 80;
    QTest::newRow("onto a stop") << 200 << 80 << 200;
    QTest::newRow("past the last stop") << 300 << 260 << 300;
    QTest::newRow("a pixel left") << 199 << 200 << 80;
    QTest::newRow("left past the first") << 0 << 80 << 0;
    QTest::newRow("no move") << 150 << 150 << 150;
}

void tst_FrozenTable::wholeColumnPosition()
{
    QFETCH(int, position);
    QFETCH(int, value);
    QTEST(Viroz::RowRepaintTableView::wholeColumnPosition(position, value, { 0, 80, 200, 260 }),
        "expected");
}

void tst_FrozenTable::wholeColumnStops_data()
{
    QTest::addColumn<QVector<int>>("lefts"); // the columns' left edges less the overlay's width
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("the end mid-column")
        << QVector<int> { 0, 80, 160, 240, 320 } << 230 << QVector<int> { 0, 80, 160, 230 };
    QTest::newRow("the end on a column's edge")
        << QVector<int> { 0, 80, 160, 240 } << 160 << QVector<int> { 0, 80, 160 };
    QTest::newRow("under the overlay, hidden, past the end")
        << QVector<int> { -80, 0, 80, 80, 400 } << 100 << QVector<int> { 0, 80, 100 };
    QTest::newRow("nothing scrolls") << QVector<int> { 0, 80 } << 0 << QVector<int> { 0 };
}

// The stops end at the range's end, where the last column's right edge meets the view's: none
// lies past it.
void tst_FrozenTable::wholeColumnStops()
{
    QFETCH(QVector<int>, lefts);
    QFETCH(int, maximum);
    QTEST(Viroz::RowRepaintTableView::wholeColumnStops(lefts, maximum), "expected");
}

namespace {

// Scrolls the table sideways as a wheel turned by one notch does (negative: to the right).
void turnWheel(FrozenTable &table, int notches)
{
    const QPoint at = table.viewport()->rect().center();
    QWheelEvent wheel(at, table.viewport()->mapToGlobal(at), QPoint(), QPoint(120 * notches, 0),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table.viewport(), &wheel);
}

} // namespace

// The wheel and the scroll bar move the table by whole columns beside the frozen ones: a column
// stands at the overlay's edge with its left edge, never half under the overlay, and the end of
// the range shows the last column whole at the view's right edge.
void tst_FrozenTable::userScrollingStopsAtWholeColumns()
{
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    QScrollBar *bar = f.table.horizontalScrollBar();
    QCOMPARE(bar->value(), 0);
    // Each turn brings in one column, the last turn the rest of the last one.
    for (int steps = 0; bar->value() < bar->maximum() && steps < 20; ++steps) {
        const int before = bar->value();
        turnWheel(f.table, -1);
        QCOMPARE(bar->value(), std::min(before + 80, bar->maximum()));
    }
    QCOMPARE(bar->value(), bar->maximum());
    const QRect last = f.table.visualRect(f.model->index(0, 9));
    QCOMPARE(last.right(), f.table.viewport()->width() - 1);
    turnWheel(f.table, -1);
    QCOMPARE(bar->value(), bar->maximum());
    turnWheel(f.table, 1);
    QCOMPARE(bar->value(), (bar->maximum() - 1) / 80 * 80);

    // Dragging the bar's slider: the table follows by whole columns.
    bar->setValue(0);
    bar->setSliderDown(true);
    bar->setSliderPosition(250);
    QCOMPARE(bar->value(), 320);
    bar->setSliderPosition(100);
    QCOMPARE(bar->value(), 80);
    bar->setSliderDown(false);
    // Right of the overlay the picture shows column 3 from its left edge: column 2 stands wholly
    // under the overlay.
    QApplication::processEvents();
    const QImage image = WidgetTest::grab(f.table.viewport());
    const int y = f.table.rowViewportPosition(2) + 10;
    QVERIFY(WidgetTest::near(image.pixel(161, y), ColumnPainter::colorOf(3)));
    QVERIFY(WidgetTest::near(image.pixel(239, y), ColumnPainter::colorOf(3)));
}

// A wheel turned with Shift held moves the table sideways by a column, over the frozen columns
// too, and leaves the rows where they were; without Shift it moves the rows.
void tst_FrozenTable::shiftWheelScrollsSideways()
{
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    QScrollBar *columns = f.table.horizontalScrollBar();
    QScrollBar *rows = f.table.verticalScrollBar();
    const auto turn = [](QWidget *over, int notches, Qt::KeyboardModifiers modifiers) {
        const QPoint at = over->rect().center();
        QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
    };
    for (QWidget *over : { f.table.viewport(), f.table.frozenView()->viewport() }) {
        columns->setValue(0);
        rows->setValue(0);
        turn(over, -1, Qt::ShiftModifier);
        QCOMPARE(columns->value(), 80);
        turn(over, -1, Qt::ShiftModifier);
        QCOMPARE(columns->value(), 160);
        turn(over, 1, Qt::ShiftModifier);
        QCOMPARE(columns->value(), 80);
        QCOMPARE(rows->value(), 0);
        turn(over, -1, Qt::NoModifier);
        QVERIFY(rows->value() > 0);
        QCOMPARE(columns->value(), 80);
        QCOMPARE(f.table.frozenView()->verticalScrollBar()->value(), rows->value());
    }
}

void tst_FrozenTable::lastViewEndsAtTheLastColumn_data()
{
    QTest::addColumn<int>("width"); // the table's
    QTest::addColumn<int>("lastWidth"); // the last column's; the others are 80 wide
    QTest::newRow("500, last 80") << 500 << 80;
    QTest::newRow("500, last 140") << 500 << 140;
    QTest::newRow("420, last 140") << 420 << 140;
    QTest::newRow("333, last 80") << 333 << 80;
    QTest::newRow("700, last 80") << 700 << 80;
}

// Shift and the wheel, as a user scrolls sideways, from the first view to the last: every stop
// paints the column standing cut at the right edge, in the cells and the header, and the last
// stop has the last column's right edge at the view's right edge, with as many columns beside
// the overlay as fit; turned on, the wheel moves it no further.
void tst_FrozenTable::lastViewEndsAtTheLastColumn()
{
    QFETCH(int, width);
    QFETCH(int, lastWidth);
    Fixture f(2);
    f.table.setColumnWidth(9, lastWidth);
    f.table.resize(width, 400);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    QTRY_COMPARE(f.table.frozenColumnsShown(), 2);
    QWidget *area = f.table.viewport();
    QWidget *headerArea = f.table.horizontalHeader()->viewport();
    QScrollBar *bar = f.table.horizontalScrollBar();
    const int overlay = 160;
    const int y = f.table.rowViewportPosition(2) + 10;
    const QColor title(QStringLiteral("#d3d8df"));
    const auto shiftWheel = [&] {
        const QPoint at = area->rect().center();
        QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &wheel);
    };

    QVector<int> seen { bar->value() };
    for (int turns = 0; turns < 20; ++turns) {
        QApplication::processEvents();
        const int right = area->width();
        const int cutColumn = f.table.columnAt(right - 1);
        const int cutLeft = f.table.columnViewportPosition(cutColumn);
        QVERIFY(cutColumn >= 2);
        QCOMPARE(f.table.cutColumnRect(), QRect());
        // The cut column's cells and its title, as far as they are in view.
        const QImage cells = WidgetTest::grab(area);
        QVERIFY2(WidgetTest::near(cells.pixel(right - 2, y), ColumnPainter::colorOf(cutColumn)),
            qPrintable(QStringLiteral("column %1 at %2").arg(cutColumn).arg(bar->value())));
        if (right - cutLeft >= 50) {
            QVERIFY(pixelsNear(WidgetTest::grab(headerArea), cutLeft, right, 0,
                        headerArea->height(), title)
                > 0);
        }
        shiftWheel();
        if (bar->value() == seen.last())
            break;
        QVERIFY(bar->value() > seen.last());
        seen.append(bar->value());
    }
    QVERIFY2(seen.size() > 2, qPrintable(QString::number(seen.size())));
    // The last stop is the range's end, and every stop before it a column's edge at the
    // overlay's.
    QCOMPARE(seen.last(), bar->maximum());
    for (int i = 0; i + 1 < seen.size(); ++i) {
        const int column = f.table.columnAt(overlay + seen.at(i) - bar->value());
        QCOMPARE(f.table.columnViewportPosition(column) + bar->value() - seen.at(i), overlay);
    }
    const QRect last = f.table.visualRect(f.model->index(0, 9));
    QCOMPARE(last.right(), area->width() - 1);
    // Beside the overlay stand all the columns the room holds whole, and part of one more
    // where they leave some over.
    const int room = area->width() - overlay;
    QVERIFY(room >= lastWidth);
    const int whole = 1 + (room - lastWidth) / 80;
    const bool partly = (room - lastWidth) % 80 > 0;
    QCOMPARE(f.table.columnAt(overlay), partly ? 9 - whole : 10 - whole);
    const QImage end = WidgetTest::grab(area);
    for (int column = 9 - whole + 1; column <= 9; ++column) {
        const int x = f.table.columnViewportPosition(column) + 3;
        QVERIFY(WidgetTest::near(end.pixel(x, y), ColumnPainter::colorOf(column)));
    }
}

void tst_FrozenTable::frozenColumnsWithRoom_data()
{
    QTest::addColumn<int>("viewport");
    QTest::addColumn<int>("expected");
    // Two frozen columns of 100, the others 100 and one of 130.
    QTest::newRow("room for both and the widest") << 330 << 2;
    QTest::newRow("a pixel short for both") << 329 << 1;
    QTest::newRow("room for the first") << 230 << 1;
    QTest::newRow("too narrow for any") << 229 << 0;
}

void tst_FrozenTable::frozenColumnsWithRoom()
{
    QFETCH(int, viewport);
    QTEST(FrozenTable::frozenColumnsWithRoom({ 100, 100, 100, 130, 100 }, 2, viewport), "expected");
    // A hidden column takes no room.
    QCOMPARE(FrozenTable::frozenColumnsWithRoom({ 100, 100, 0, 100 }, 2, 300), 2);
}

void tst_FrozenTable::narrowTableFreezesFewerColumns_data()
{
    QTest::addColumn<int>("viewport"); // the table less its frame, row numbers and scroll bar
    QTest::addColumn<int>("frozen");
    QTest::newRow("room for both beside another") << 240 << 2;
    QTest::newRow("room for one beside another") << 239 << 1;
    QTest::newRow("room for one column only") << 150 << 0;
}

// A table too narrow to show a scrolled column beside its frozen ones keeps fewer frozen, so
// that every column can be brought in and read whole; widened again it freezes them all.
void tst_FrozenTable::narrowTableFreezesFewerColumns()
{
    QFETCH(int, viewport);
    QFETCH(int, frozen);
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    const int chrome = f.table.width() - f.table.viewport()->width();
    f.table.resize(chrome + viewport, 400);
    QTRY_COMPARE(f.table.viewport()->width(), viewport);
    QTRY_COMPARE(f.table.frozenColumnsShown(), frozen);
    auto *overlay = f.table.frozenView();
    QCOMPARE(overlay->isVisible(), frozen > 0);
    if (frozen > 0)
        QCOMPARE(overlay->width(), 80 * frozen);
    for (int column = frozen; column < 10; ++column) {
        f.table.setCurrentIndex(f.model->index(3, column));
        const QRect cell = f.table.visualRect(f.model->index(3, column));
        QVERIFY2(cell.left() >= 80 * frozen && cell.right() < f.table.viewport()->width(),
            qPrintable(QStringLiteral("column %1 at %2 … %3 of %4")
                           .arg(column)
                           .arg(cell.left())
                           .arg(cell.right())
                           .arg(f.table.viewport()->width())));
    }
    // The wheel moves it by whole columns, also where nothing stays frozen.
    f.table.horizontalScrollBar()->setValue(0);
    turnWheel(f.table, -1);
    QCOMPARE(f.table.horizontalScrollBar()->value(), 80);
    f.table.resize(500, 400);
    QTRY_COMPARE(f.table.frozenColumnsShown(), 2);
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->width(), 160);
}

// A table scrolled sideways and then narrowed so that it keeps fewer columns frozen shows the
// column beside the overlay whole, not a sliver of it beside the smaller overlay.
void tst_FrozenTable::narrowedTableShowsTheColumnBesideTheOverlayWhole()
{
    Fixture f(2);
    f.table.setColumnWidth(1, 100);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    QScrollBar *bar = f.table.horizontalScrollBar();
    turnWheel(f.table, -1);
    QCOMPARE(bar->value(), 80); // column 3 beside the overlay of columns 0 and 1
    const int chrome = f.table.width() - f.table.viewport()->width();
    f.table.resize(chrome + 239, 400);
    QTRY_COMPARE(f.table.frozenColumnsShown(), 1);
    const int column = f.table.columnAt(80);
    QCOMPARE(f.table.columnViewportPosition(column), 80);
    // Widened again, it freezes both and keeps a column whole beside them.
    f.table.resize(500, 400);
    QTRY_COMPARE(f.table.frozenColumnsShown(), 2);
    QCOMPARE(f.table.columnViewportPosition(f.table.columnAt(180)), 180);
}

// The least width that keeps both columns frozen: the frame, the row numbers and the bar beside
// them and the widest of the others.
void tst_FrozenTable::widthKeepingFrozen()
{
    Fixture f(2);
    f.table.setColumnWidth(5, 130);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    const int need = f.table.widthKeepingFrozen();
    QVERIFY(need > 80 + 80 + 130);
    f.table.resize(need, 400);
    QTRY_COMPARE(f.table.width(), need);
    QTRY_COMPARE(f.table.frozenColumnsShown(), 2);
    f.table.resize(need - 1, 400);
    QTRY_COMPARE(f.table.frozenColumnsShown(), 1);
}

// Columns the model adds after the table froze its first ones (a strategy's own columns) stay
// out of the overlay: a cell of theirs made current does not scroll the overlay sideways, where
// it would show them in place of the frozen names and codes.
void tst_FrozenTable::columnsAddedLaterStayOutOfTheOverlay()
{
    Fixture f(2, 4);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    f.model->setColumnCount(12);
    for (int c = 4; c < 12; ++c)
        f.table.setColumnWidth(c, 80);
    auto *overlay = f.table.frozenView();
    for (int c = 0; c < 12; ++c)
        QCOMPARE(overlay->isColumnHidden(c), c >= 2);
    f.table.setCurrentIndex(f.model->index(3, 10));
    QCOMPARE(overlay->horizontalScrollBar()->value(), 0);
    QCOMPARE(overlay->columnViewportPosition(0), 0);
    QCOMPARE(overlay->columnViewportPosition(1), 80);
}

void tst_FrozenTable::contextMenuOnEitherTable()
{
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    f.table.horizontalScrollBar()->setValue(200);
    f.table.openCustonMenu();
    QSignalSpy requests(&f.table, &Viroz::SimpleStockTable::muneRequest);
    auto *overlay = f.table.frozenView();
    emit overlay->customContextMenuRequested(overlay->visualRect(f.model->index(2, 0)).center());
    emit f.table.customContextMenuRequested(f.table.visualRect(f.model->index(4, 6)).center());
    QCOMPARE(requests.count(), 2);
    QCOMPARE(requests.at(0).at(0).toModelIndex(), f.model->index(2, 0));
    QCOMPARE(requests.at(1).at(0).toModelIndex(), f.model->index(4, 6));
}

void tst_FrozenTable::rowHeightAfterWiring()
{
    Fixture f(2);
    f.table.setVerticalSectionHeight(48);
    f.table.updateGeometry();
    QCOMPARE(f.table.frozenView()->rowHeight(7), f.table.rowHeight(7));
    f.table.setRowHeight(3, 60);
    QCOMPARE(f.table.frozenView()->rowHeight(3), 60);
}

void tst_FrozenTable::changedRowRepaintsThatRowOnly()
{
    Fixture f(2);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    QApplication::processEvents();
    auto *overlay = f.table.frozenView();
    PaintRegions table(f.table.viewport());
    PaintRegions frozen(overlay->viewport());
    const auto rowRect = [](QTableView *view, int row) {
        return QRect(
            0, view->rowViewportPosition(row), view->viewport()->width(), view->rowHeight(row));
    };
    // The overlay's viewport is opaque: the table never paints what lies under it.
    const auto uncovered = [&f, overlay](const QRegion &region) {
        const QPoint at
            = f.table.viewport()->mapFromGlobal(overlay->viewport()->mapToGlobal(QPoint()));
        return region - QRegion(QRect(at, overlay->viewport()->size()));
    };
    QVERIFY(overlay->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));

    // A row announced as one range repaints that row in both tables, the overlay its frozen
    // columns only, the table the rest of it, the column cut at its right edge too; a row off
    // screen repaints nothing.
    f.model->rowChanged(45);
    f.model->rowChanged(3);
    QTRY_VERIFY_WITH_TIMEOUT(table.paints() > 0 && frozen.paints() > 0, 60000);
    QCOMPARE(f.table.cutColumnRect(), QRect());
    QCOMPARE(table.painted(), uncovered(rowRect(&f.table, 3)));
    QCOMPARE(frozen.painted(), QRegion(QRect(0, overlay->rowViewportPosition(3), 160, 28)));
    QCOMPARE(f.table.rowCellsRect(45, 0, 9), QRect());

    // Part of a row scrolled sideways: the cells of columns 8 and 9 only.
    table.clear();
    f.table.horizontalScrollBar()->setValue(f.table.horizontalScrollBar()->maximum());
    QApplication::processEvents();
    table.clear();
    emit f.model->dataChanged(f.model->index(5, 8), f.model->index(5, 9));
    QTRY_VERIFY_WITH_TIMEOUT(table.paints() > 0, 60000);
    const QRect cells = f.table.visualRect(f.model->index(5, 8))
                            .united(f.table.visualRect(f.model->index(5, 9)))
                            .intersected(f.table.viewport()->rect());
    QCOMPARE(table.painted(), uncovered(cells));

    // Several rows, or a change of size hints, repaint the whole viewport as Qt does.
    table.clear();
    emit f.model->dataChanged(f.model->index(2, 0), f.model->index(3, 9));
    QTRY_VERIFY_WITH_TIMEOUT(table.paints() > 0, 60000);
    QCOMPARE(table.painted(), uncovered(f.table.viewport()->rect()));
    table.clear();
    emit f.model->dataChanged(f.model->index(2, 0), f.model->index(2, 9), { Qt::SizeHintRole });
    QTRY_VERIFY_WITH_TIMEOUT(table.paints() > 0, 60000);
    QCOMPARE(table.painted(), uncovered(f.table.viewport()->rect()));
}

// A table scrolling sideways by pixels (no columns frozen) leaves the column standing cut at its
// right edge blank until it is scrolled in whole.
void tst_FrozenTable::columnCutAtTheRightEdgeStaysBlank()
{
    Fixture f(0);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    QApplication::processEvents();
    QWidget *area = f.table.viewport();
    const int width = area->width();
    const QRect cut = f.table.cutColumnRect();
    QVERIFY(!cut.isEmpty());
    const int column = f.table.columnAt(cut.left());
    QCOMPARE(f.table.columnViewportPosition(column), cut.left());
    QVERIFY(cut.left() + f.table.columnWidth(column) > width);
    QCOMPARE(cut, QRect(cut.left(), 0, width - cut.left(), area->height()));

    // The cut column shows the ground only, its neighbour its cells; the header shows no title
    // over the cut column and one over its neighbour.
    const int y = f.table.rowViewportPosition(2) + 10;
    const QImage cells = WidgetTest::grab(area);
    QVERIFY(WidgetTest::near(cells.pixel(cut.left() - 3, y), ColumnPainter::colorOf(column - 1)));
    QCOMPARE(
        pixelsNear(cells, cut.left(), width, 0, area->height(), ColumnPainter::colorOf(column)), 0);
    QWidget *headerArea = f.table.horizontalHeader()->viewport();
    const QImage header = WidgetTest::grab(headerArea);
    const QColor title(QStringLiteral("#d3d8df"));
    QCOMPARE(pixelsNear(header, cut.left(), width, 0, header.height(), title), 0);
    QVERIFY(pixelsNear(header, cut.left() - 80, cut.left(), 0, header.height(), title) > 0);

    // A push to the row repaints its cells left of the cut column.
    QCOMPARE(f.table.rowCellsRect(2, 0, 9).right(), cut.left() - 1);

    // Scrolled wholly into view by pixels, the column is painted afresh, in the header too:
    // the blank strip the scroll moved does not stay. The next column stands cut then.
    PaintRegions painted(area);
    PaintRegions headerPainted(headerArea);
    QScrollBar *bar = f.table.horizontalScrollBar();
    bar->setValue(bar->value() + cut.left() + f.table.columnWidth(column) - width);
    const QRect whole(
        f.table.columnViewportPosition(column), 0, f.table.columnWidth(column), area->height());
    QCOMPARE(whole.right(), width - 1);
    QTRY_VERIFY_WITH_TIMEOUT(painted.painted().contains(whole), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(headerPainted.painted().contains(
                                 QRect(whole.left(), 0, whole.width(), headerArea->height())),
        60000);
    QVERIFY(WidgetTest::near(
        WidgetTest::grab(area).pixel(width - 3, y), ColumnPainter::colorOf(column)));
    QVERIFY(pixelsNear(WidgetTest::grab(headerArea), whole.left(), width, 0, header.height(), title)
        > 0);

    // Back where it was, the strip is blank again, as the blitted cells stood whole.
    painted.clear();
    bar->setValue(0);
    QTRY_VERIFY_WITH_TIMEOUT(painted.painted().contains(f.table.cutColumnRect()), 60000);
    QCOMPARE(f.table.cutColumnRect(), cut);

    // Without a scroll bar to bring it in, the column shows as it stands.
    f.table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.table.cutColumnRect(), QRect());
    QVERIFY(pixelsNear(WidgetTest::grab(area), cut.left(), width, 0, area->height(),
                ColumnPainter::colorOf(f.table.columnAt(width - 1)))
        > 0);

    // A column wider than the whole view stays painted: blank, it would show nothing.
    QVERIFY(!Viroz::RowRepaintTableView::standsCutAtRightEdge(0, 600, 400));
    QVERIFY(!Viroz::RowRepaintTableView::standsCutAtRightEdge(320, 80, 400));
    QVERIFY(Viroz::RowRepaintTableView::standsCutAtRightEdge(320, 81, 400));
}

QTEST_MAIN(tst_FrozenTable)
#include "tst_frozentable.moc"
