/*
 * Exercises SimpleStockModel on its own: column bindings, field look-ups, the per-cell store,
 * index bounds, cell flashes and headers. SimpleStockModel alone has no rows, so tests that need
 * cells use a small subclass with a row count. Flash tests call onFlush() themselves as the clock,
 * which keeps the tick count exact and needs no waiting. A signal spy counts dataChanged where the
 * number of repaints matters, and QAbstractItemModelTester checks the model contract where rows go
 * or a view is attached.
 */
#include "common/testcase.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestockmodel.h"
#include "widgets/simplestocktable.h"
#include "widgettestsupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using Viroz::SimpleStockModel;

namespace {

// A model with rows, as the pages' subclasses have them.
class RowsModel : public SimpleStockModel
{
public:
    explicit RowsModel(int rows, QObject *parent = nullptr)
        : SimpleStockModel(parent)
        , m_rows(rows)
    { }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A valid parent is a cell, and cells of a flat table have no rows below them. Returning
        // m_rows here would make every cell look like the root of another table.
        return parent.isValid() ? 0 : m_rows;
    }
    // Count must be from 1 to m_rows. With 5 rows and a count of 2, rows 3 to 4 are announced as
    // removed and 3 rows remain.
    void removeLastRows(int count)
    {
        // The range is worked out from the old row count, and Qt expects this call before the
        // count changes, so that persistent indexes and attached views can prepare.
        beginRemoveRows(QModelIndex(), m_rows - count, m_rows - 1);
        m_rows -= count;
        endRemoveRows();
    }

private:
    int m_rows;
};

} // namespace

// Qt Test calls initTestCase() once before the tests. A slot ending in _data fills the table for
// the test of the same name, which then runs once for each row and reads it with QFETCH.
class tst_SimpleStockModel : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newModel();
    void columnsAndBindings();
    void sortFields_data();
    void sortFields();
    void fieldMapper_data();
    void fieldMapper();
    void cellStore();
    void indexOutsideTheTable_data();
    void indexOutsideTheTable();
    void flashCountsDownAndStops();
    void flashesOfDifferentLengths();
    void flashRestartAndInvalidCells();
    void flashOfARemovedRow();
    void rowHeader();
    void columnHeaderComesFromTheTable();
    void modelTester();

private:
    // A member, not a local, so that the directory handed to the cache set-up stays on disk until
    // the test object is destroyed.
    QTemporaryDir m_home;
};

void tst_SimpleStockModel::initTestCase()
{
    // QVERIFY returns on failure, so the cache is not set up in a directory that could not be
    // created, and Qt Test then skips the tests.
    QVERIFY(m_home.isValid());
    WidgetTest::setUpCache(m_home);
}

void tst_SimpleStockModel::newModel()
{
    SimpleStockModel model;
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.rowCount(), 0);
    // With no columns at all, the look-ups answer -1 for "no field" and do not read past an empty
    // list.
    QCOMPARE(model.getColumnField(0), -1);
    QCOMPARE(model.getDescSortField(0), -1);
    QCOMPARE(model.border(), 1);
    QCOMPARE(model.sortColumn(), -1);
    QCOMPARE(model.sortOrder(), 0);
    QVERIFY(!model.isFlushTimerActive());
}

void tst_SimpleStockModel::columnsAndBindings()
{
    SimpleStockModel model;
    model.setColumnCount(3);
    model.bindField(1, 1007);
    model.bindField(7, 1002); // outside the list: ignored
    // Setting the same count again must keep the bindings: column 1 still answers 1007 below.
    model.setColumnCount(3);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.getColumnField(1), 1007);
    QCOMPARE(model.getColumnField(-1), -1);
    QCOMPARE(model.getColumnField(7), -1);

    // Two fields for three columns: binding starts at column 0, the column count stays 3, and
    // column 2, which got no field, answers -1.
    model.bindFields({ 1002, 1003 });
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.getColumnField(0), 1002);
    QCOMPARE(model.getColumnField(2), -1);
}

void tst_SimpleStockModel::sortFields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("sortField");
    QTest::newRow("name") << 1002 << 1;
    QTest::newRow("code") << 1003 << 0;
    // The answer -1 also occurs inside the range of known fields, so it does not only mean that
    // the field is out of range.
    QTest::newRow("current volume") << 1012 << -1;
    QTest::newRow("turnover") << 1022 << 36;
    QTest::newRow("speed") << 1034 << 9;
    QTest::newRow("past the table") << 1035 << -1;
    QTest::newRow("before the table") << 1001 << -1;
    QTest::newRow("unbound") << -1 << -1;
}

void tst_SimpleStockModel::sortFields()
{
    QFETCH(int, field);
    QFETCH(int, sortField);
    SimpleStockModel model;
    model.setColumnCount(2);
    // The look-up goes by column, not by field, so the field is bound to column 1 of two; columns
    // 2 and -1 then check both sides of the list.
    model.bindField(1, field);
    QCOMPARE(model.getDescSortField(1), sortField);
    QCOMPARE(model.getDescSortField(2), -1);
    QCOMPARE(model.getDescSortField(-1), -1);
}

void tst_SimpleStockModel::fieldMapper_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("serverField");
    QTest::addColumn<bool>("same");
    QTest::newRow("price") << 1007 << 2 << true;
    QTest::newRow("price, reversed") << 2 << 1007 << true;
    QTest::newRow("price against change") << 1007 << 3 << false;
    QTest::newRow("unknown field") << 999 << 1002 << false;
    // Two failed look-ups must not count as equal: if both gave the same default value, 999 and
    // 998 would seem to match.
    QTest::newRow("neither known") << 999 << 998 << false;
    QTest::newRow("signal") << 1023 << 22 << true;
}

void tst_SimpleStockModel::fieldMapper()
{
    QFETCH(int, field);
    QFETCH(int, serverField);
    QFETCH(bool, same);
    SimpleStockModel model;
    QCOMPARE(model.serverFieldMapper(field, serverField), same);
    // Look-ups add nothing: every seeded pair still answers, an unseeded one still does not.
    QVERIFY(model.serverFieldMapper(0, 1002));
    QVERIFY(!model.serverFieldMapper(999, 999));
}

void tst_SimpleStockModel::cellStore()
{
    RowsModel model(3);
    model.setColumnCount(2);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex cell = model.index(1, 1);
    QVERIFY(model.setData(cell, QStringLiteral("12.34"), Qt::DisplayRole));
    QVERIFY(model.setData(cell, QColor(Qt::red), Qt::ForegroundRole));
    // Each setData() call announces itself once, for one cell: top left and bottom right are the
    // same index. The role list is empty, which in Qt means that any role may have changed.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), cell);
    QCOMPARE(changed.at(0).at(1).toModelIndex(), cell);
    QVERIFY(changed.at(0).at(2).value<QVector<int>>().isEmpty());
    QCOMPARE(model.data(cell).toString(), QStringLiteral("12.34"));
    QCOMPARE(model.itemData(cell).value(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!model.data(model.index(0, 0)).isValid());

    QVERIFY(!model.setData(QModelIndex(), 1));
    QVERIFY(model.itemData(QModelIndex()).isEmpty());

    // An empty map clears the cell and returns true, but sends no dataChanged: the count stays at
    // 2, so a view is not told by this call.
    QVERIFY(model.setItemData(cell, {}));
    QCOMPARE(changed.count(), 2);
    QVERIFY(!model.data(cell).isValid());
    QVERIFY(!model.setHeaderData(0, Qt::Horizontal, QStringLiteral("x")));

    // A reset keeps the store.
    model.setData(cell, 5, Qt::DisplayRole);
    QSignalSpy aboutToReset(&model, &SimpleStockModel::onModelAboutToBeReset);
    QSignalSpy reset(&model, &SimpleStockModel::onModelReset);
    // The begin and end calls must stay paired; each sends one of the model's own signals, checked
    // here by one spy apiece.
    model.beginResetModel();
    model.endResetModel();
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.data(cell).toInt(), 5);
}

void tst_SimpleStockModel::indexOutsideTheTable_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("valid");
    // Three columns throughout.
    QTest::newRow("first cell") << 3 << 0 << 0 << true;
    QTest::newRow("last cell") << 3 << 2 << 2 << true;
    QTest::newRow("row past the end") << 3 << 3 << 0 << false;
    QTest::newRow("row far past the end") << 3 << 1000 << 1 << false;
    QTest::newRow("column past the end") << 3 << 1 << 3 << false;
    QTest::newRow("negative row") << 3 << -1 << 0 << false;
    QTest::newRow("row header column") << 3 << 1 << -1 << false;
    // With no rows even cell (0, 0) is outside, so columns alone do not make an index valid.
    QTest::newRow("empty table") << 0 << 0 << 0 << false;
}

void tst_SimpleStockModel::indexOutsideTheTable()
{
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, valid);
    RowsModel model(rows);
    model.setColumnCount(3);
    const QModelIndex index = model.index(row, column);
    QCOMPARE(index.isValid(), valid);
    if (valid) {
        QCOMPARE(index.row(), row);
        QCOMPARE(index.column(), column);
        QCOMPARE(index.model(), &model);
        // A table's cells have no children.
        QVERIFY(!model.index(0, 0, index).isValid());
    } else {
        QCOMPARE(index, QModelIndex());
        // Writing through an invalid index must be refused, or data would be stored for a cell
        // that does not exist.
        QVERIFY(!model.setData(index, QStringLiteral("x")));
    }
}

// A flash of 1000 lasts ten calls of onFlush(), so each call takes off 100. The loop never returns
// to the event loop, so the timer cannot add ticks of its own.
void tst_SimpleStockModel::flashCountsDownAndStops()
{
    RowsModel model(5);
    model.setColumnCount(4);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setFlush(0, 2, Qt::red, 1000);
    QVERIFY(model.isFlushTimerActive());
    for (int tick = 1; tick <= 10; ++tick) {
        bool flashing = false;
        QCOMPARE(model.flushIndex(model.index(0, 2), &flashing), QColor(Qt::red));
        QVERIFY(flashing);
        model.onFlush();
        // One repaint per tick, the tenth included: that last one is what lets a view clear the
        // colour.
        QCOMPARE(changed.count(), tick);
        QCOMPARE(changed.last().at(0).toModelIndex(), model.index(0, 2));
    }
    // Starts as true, so the check below passes only if flushIndex() really writes false.
    bool flashing = true;
    QVERIFY(!model.flushIndex(model.index(0, 2), &flashing).isValid());
    QVERIFY(!flashing);
    QVERIFY(!model.isFlushTimerActive());
}

void tst_SimpleStockModel::flashesOfDifferentLengths()
{
    RowsModel model(5);
    model.setColumnCount(4);
    model.setFlush(0, 0, Qt::red, 100);
    model.setFlush(1, 0, Qt::green, 300);
    // Runs out on the same tick as row 1, so one pass has to end two flashes without skipping the
    // second.
    model.setFlush(2, 0, Qt::blue, 300);
    bool flashing = false;
    model.onFlush();
    model.flushIndex(model.index(0, 0), &flashing);
    QVERIFY(!flashing);
    model.flushIndex(model.index(1, 0), &flashing);
    QVERIFY(flashing);
    model.onFlush();
    model.flushIndex(model.index(2, 0), &flashing);
    QVERIFY(flashing);
    model.onFlush();
    model.flushIndex(model.index(1, 0), &flashing);
    QVERIFY(!flashing);
    model.flushIndex(model.index(2, 0), &flashing);
    QVERIFY(!flashing);
    QVERIFY(!model.isFlushTimerActive());

    // The timer runs by itself too.
    model.setFlush(3, 1, Qt::red, 200);
    // Here the event loop runs and the timer ticks without help. The wait ends as soon as the
    // timer stops; 60000 ms is only the limit for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!model.isFlushTimerActive(), 60000);
}

void tst_SimpleStockModel::flashRestartAndInvalidCells()
{
    RowsModel model(5);
    model.setColumnCount(4);
    // A negative row or column is ignored and must not start the timer for a flash that no cell
    // can show.
    model.setFlush(-1, 2, Qt::red, 1000);
    model.setFlush(1, -2, Qt::red, 1000);
    QVERIFY(!model.isFlushTimerActive());

    model.setFlush(1, 2, Qt::red, 200);
    model.onFlush();
    // One tick has left 100 of the 200. The restart sets 300, so after two more ticks 100 is left
    // and the cell is still green; with the old time it would already be over.
    model.setFlush(1, 2, Qt::green, 300); // replaces colour and time
    model.onFlush();
    model.onFlush();
    bool flashing = false;
    QCOMPARE(model.flushIndex(model.index(1, 2), &flashing), QColor(Qt::green));
    QVERIFY(flashing);
    model.onFlush();
    model.flushIndex(model.index(1, 2), &flashing);
    QVERIFY(!flashing);

    // An index of another model is not this model's cell.
    RowsModel other(5);
    model.setFlush(0, 0, Qt::red, 1000);
    model.flushIndex(other.index(0, 0), &flashing);
    QVERIFY(!flashing);
}

void tst_SimpleStockModel::flashOfARemovedRow()
{
    RowsModel model(5);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setColumnCount(2);
    model.setFlush(4, 1, Qt::red, 1000);
    model.setFlush(0, 1, Qt::green, 1000);
    model.removeLastRows(2);
    // Created after the removal, so that it counts only the repaints caused by ticks.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.onFlush();
    // Only the remaining row repaints; the removed one stops flashing for good.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0, 1));
    // With the tick above this makes eleven, one more than the 1000 of row 0 needs. The timer can
    // stop only if the removed row's flash is gone too.
    for (int tick = 0; tick < 10; ++tick)
        model.onFlush();
    QVERIFY(!model.isFlushTimerActive());
}

void tst_SimpleStockModel::rowHeader()
{
    RowsModel model(1234);
    // Row numbers are shown from 1, so section 4 reads 5.
    QCOMPARE(model.headerData(4, Qt::Vertical, Qt::DisplayRole).toInt(), 5);
    QCOMPARE(model.headerData(4, Qt::Vertical, Qt::TextAlignmentRole).toInt(), 132);
    QCOMPARE(model.headerData(4, Qt::Vertical, Qt::ForegroundRole).value<QColor>(),
        QColor(QStringLiteral("#d3d8df")));
    QCOMPARE(model.headerData(4, Qt::Vertical, Qt::FontRole).value<QFont>().pointSize(), 13);
    const QSize hint = model.headerData(0, Qt::Vertical, Qt::SizeHintRole).toSize();
    QCOMPARE(hint.height(), 28);
    // Text width depends on the fonts of the machine, so only a lower bound is checked, while the
    // height is exact.
    QVERIFY(hint.width() >= 40);
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DecorationRole).isValid());
}

void tst_SimpleStockModel::columnHeaderComesFromTheTable()
{
    SimpleStockModel orphan;
    QVERIFY(!orphan.headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());

    Viroz::SimpleStockTable table;
    // The table is the parent and so deletes the model; the model above, with no table, has no
    // column title to give.
    auto *model = new RowsModel(2, &table);
    model->setColumnCount(2);
    table.setModel(model);
    table.setTitle({ QStringLiteral("名称"), QStringLiteral("现价") });
    table.horizontalHeader()->setFontColor(Qt::yellow);
    QCOMPARE(
        model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("现价"));
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
        QColor(Qt::yellow));
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignLeft | Qt::AlignVCenter));
}

void tst_SimpleStockModel::modelTester()
{
    Viroz::SimpleStockTable table;
    auto *model = new RowsModel(20, &table);
    // Attached before the columns are set, so that it watches those changes as well. This test
    // compares nothing itself: a broken model rule is reported as a failure by the tester.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->setColumnCount(5);
    model->bindFields({ 1002, 1003, 1007, 1006, 1011 });
    table.setModel(model);
    model->setData(model->index(3, 2), QStringLiteral("10.00"));
    // A flash of 200 is used up by the two ticks below, so the tester sees both a running flash
    // and its end.
    model->setFlush(3, 2, Qt::red, 200);
    model->onFlush();
    model->onFlush();
    model->update();
    model->beginResetModel();
    model->endResetModel();
}

// Supplies main() with the application object that widgets and fonts need. The moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_SimpleStockModel)
#include "tst_simplestockmodel.moc"
