/*
 * Checks what the quote, plate, top-ten and ranking table models show and how they keep their
 * rows: cell texts and colours, lookup by code, sorting, and indexes that follow a moved row. A
 * typical case builds a row by hand or from a wire struct, puts it in a model whose columns are
 * bound to numeric field ids, and reads the cells back through data(). Many cases come as a pair:
 * a _data slot lists the inputs and expected values, and the slot of the same name fetches one
 * line of them. The expected colours depend on one process-wide skin, which initTestCase sets
 * before the other cases run.
 */
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "domain/secquote.h"
#include "model/ggttoptenmodel.h"
#include "model/longshorttagmodel.h"
#include "model/marketanalysisothermodel.h"
#include "model/modelinternalrdquotesortdesc.h"
#include "model/rdquotedata.h"
#include "model/rdquoteplatesortmodel.h"
#include "model/stocksrankedmodel.h"
#include "model/tssmodel.h"
#include "model/tsszzmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <type_traits>

using namespace Viroz;

// QTest::addColumn and QFETCH carry values in a QVariant, so SecQuote must be a declared metatype
// before pushedRowTextsMatchAFreshRow_data uses it as a column type. The macro specialises a Qt
// template and therefore has to stand outside any namespace.
Q_DECLARE_METATYPE(Viroz::SecQuote)

namespace {

// These are the exact colours of the deep style. They are compared for equality, so they hold only
// while that skin is set; under the classic one the rise colour, for example, is #ff3232 instead
// of #d1252d.
const QColor grey("#d3d8df");
const QColor rise("#d1252d");
const QColor fall("#2cab6a");
const QColor orange("#f5a623");
const QColor background("#080B12");

// Builds a row for RDQuoteData without going through a wire struct. No change figure is set: the
// tests give only the price and the previous close, and expect 11 against 10 to read 10.00%. A
// price of 0 stands for a stock that has not traded.
RDQuoteSortDescModel quoteRow(const QString &code, float now, float preClose)
{
    RDQuoteSortDescModel row;
    row.dtSecCode = code;
    row.name = "鹏润银行";
    row.now = now;
    row.preClose = preClose;
    row.open = preClose;
    row.high = now;
    row.low = preClose;
    row.volume = 120000;
    row.amount = 1.5e8f;
    row.circValue = 2e10f;
    row.totalValue = 2.2e10f;
    // The latest trade's volume exists only with a price, so the row without one can show "--".
    // The traded value needs the LL suffix and a 64-bit field: five thousand million does not fit
    // in 32 bits.
    row.curVolume = now == 0 ? 0 : 5000000000LL;
    row.limitUpCount = 7;
    row.shortTrendTag.kind = 20;
    row.shortTrendTag.number = 3;
    // Traded on: money has flowed in and out alike.
    row.mainInflow1 = row.mainOutflow1 = 5e6f;
    // Runs last, once the raw figures above are in place, so that whatever it derives comes from
    // the finished row. A test that changes one of those figures afterwards has to consider
    // whether to call it again.
    row.caculate();
    return row;
}

// flowed: traded on, money has flowed in and out alike.
ModelInternal::RDQuoteSortDesc plateRow(
    const QString &code, float now, float preClose, bool flowed = false)
{
    RDQuoteSortDesc wire;
    // The code doubles as the name. That is why the name-and-code cell of row "A" is expected as
    // "A\nA", and why a lookup by the name "Y" finds the row of code "Y".
    wire.sDtSecCode = code;
    wire.sSecName = code;
    wire.fNow = now;
    wire.fOpen = now; // traded, when it has a price
    wire.fPreClose = preClose;
    if (flowed)
        wire.fMainBuy1 = wire.fMainSell1 = 5e6f;
    // Declared first and assigned on the next line, because the conversion from the wire struct is
    // the row's assignment operator. The same operator serves as the push in
    // pushedRowTextsMatchAFreshRow.
    ModelInternal::RDQuoteSortDesc row;
    row = wire;
    return row;
}

QList<int> allQuoteFields()
{
    QList<int> fields;
    // Both ends are included: 1001 to 1034 makes 34 fields, the number the tests pass to
    // setColumnCount. Extending the range means raising that count and the bound of the column
    // loops too.
    for (int field = 1001; field <= 1034; ++field)
        fields.append(field);
    return fields;
}

} // namespace

// Qt Test runs the private slots in the order declared, after initTestCase. A slot ending in _data
// is not a test itself: it runs before its namesake, which then runs once for each line of the
// table. The pairing is by name alone, so both have to be renamed together.
class tst_QuoteTableModels : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    void quoteDataPassesTester();
    void quoteDataFindsRowsByCode();
    void quoteDataReplacedRowsKeepTheirIndexes();
    void quoteDataCells_data();
    void quoteDataCells();
    void quoteDataLimitHighlight_data();
    void quoteDataLimitHighlight();
    void quoteDataFollowsSkin();

    void plateListPassesTester();
    void plateListCells_data();
    void plateListCells();
    void plateListCallAuctionCells_data();
    void plateListCallAuctionCells();
    void plateListFindAndSort();
    void plateListSortKeepsTiesInOrder_data();
    void plateListSortKeepsTiesInOrder();
    void pushedRowTextsMatchAFreshRow_data();
    void pushedRowTextsMatchAFreshRow();
    void codeMapFollowsTheRows();
    void plateListServerSortField_data();
    void plateListServerSortField();

    void plateChanceCells();
    void plateChanceFiguresOfTrades_data();
    void plateChanceFiguresOfTrades();
    void plateChanceDayFigures_data();
    void plateChanceDayFigures();
    void plateChanceNetVolume_data();
    void plateChanceNetVolume();
    void plateChanceSortAndFind();
    void plateChanceSortKeepsTiesInOrder_data();
    void plateChanceSortKeepsTiesInOrder();
    void plateChancePushKeepsTheOrder();

    void marketAnalysisCells();

    void topTenFormatters_data();
    void topTenFormatters();
    void topTenCells();
    void rankingFormatters_data();
    void rankingFormatters();
    void rankingCells_data();
    void rankingCells();
    void rankingCellsBeforeTheAuction();

private:
    // Stands in for the user's home directory during the run. As a member it lives as long as the
    // test object, and QTemporaryDir removes the directory when it is destroyed.
    QTemporaryDir m_home;
};

void tst_QuoteTableModels::initTestCase()
{
    // layoutChanged carries a list of persistent indexes and a hint. QSignalSpy records signal
    // arguments as QVariants, so both types are registered before the first spy is made.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    // Set before this class first asks for the CacheManager instance, so that code which takes the
    // home directory from HOME from here on gets the temporary one and not the user's own.
    qputenv("HOME", m_home.path().toUtf8());
    CacheManager::instance()->setDeepStyle();
}

// Keeps a QAbstractItemModelTester attached while the rows are replaced, mapped, read and cleared.
// In QtTest mode the tester turns a broken model rule, such as a wrong row count or a missing
// signal, into a test failure.
void tst_QuoteTableModels::quoteDataPassesTester()
{
    RDQuoteData model;
    model.setColumnCount(34);
    model.bindFields(allQuoteFields());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // rows is a public list that the test overwrites directly, so the model cannot announce the
    // change by itself. The two layout signals have to enclose the assignment, or views and the
    // attached tester would go on working with the old layout.
    emit model.layoutAboutToBeChanged();
    model.rows = { quoteRow("0101600000", 11, 10), quoteRow("0001000001", 9, 10) };
    emit model.layoutChanged();
    model.saveMapper();
    // The colours are thrown away. The loop only puts the colour question to every one of the 34
    // fields, on a row that has fallen from 10 to 9.
    for (int column = 0; column < 34; ++column)
        model.data(model.index(1, column), Qt::ForegroundRole);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void tst_QuoteTableModels::quoteDataFindsRowsByCode()
{
    RDQuoteData model;
    // Code "A" stands at rows 0 and 2 to show which one the map keeps. saveMapper leaves the later
    // row, 2. The plate list model settles the same case the other way: without a hint its
    // findStockByCode gives the first row of a repeated code.
    model.rows = { quoteRow("A", 1, 1), quoteRow("B", 1, 1), quoteRow("A", 2, 1) };
    QCOMPARE(model.getRowByCode("A"), -1); // before the first map
    model.saveMapper();
    QCOMPARE(model.getRowByCode("A"), 2); // the later row wins
    QCOMPARE(model.getRowByCode("B"), 1);
    // Codes are matched with their case: "b" does not find "B".
    QCOMPARE(model.getRowByCode("b"), -1);
    model.clear();
    QCOMPARE(model.getRowByCode("B"), -1);
}

void tst_QuoteTableModels::quoteDataReplacedRowsKeepTheirIndexes()
{
    RDQuoteData model;
    model.setColumnCount(3);
    model.bindFields({ 1002, 1006, 1007 });
    model.replaceRows({ quoteRow("A", 1, 1), quoteRow("B", 1, 1), quoteRow("C", 1, 1) });
    // No saveMapper call is needed here: replaceRows leaves the code map up to date itself, unlike
    // a direct write to rows as in the test above.
    QCOMPARE(model.getRowByCode("C"), 2);
    // Two indexes with different fates. The one on "C" at row 2, column 1 must move to row 0 and
    // keep its column when the new order is C, D, A. The one on "B" must turn invalid, since no
    // row of that code is left.
    const QPersistentModelIndex c(model.index(2, 1));
    const QPersistentModelIndex b(model.index(1, 0));

    // A new order: the kept indexes follow their codes; a code that left takes its index along.
    model.replaceRows({ quoteRow("C", 1, 1), quoteRow("D", 1, 1), quoteRow("A", 1, 1) });
    QCOMPARE(c.row(), 0);
    QCOMPARE(c.column(), 1);
    QVERIFY(!b.isValid());
    QCOMPARE(model.getRowByCode("A"), 2);
    QCOMPARE(model.getRowByCode("B"), -1);
    // An empty list is a valid replacement: it drops the remaining rows, and the index that had
    // survived the first replacement goes with them.
    model.replaceRows({});
    QVERIFY(!c.isValid());
    QCOMPARE(model.rowCount(), 0);
}

void tst_QuoteTableModels::quoteDataCells_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<float>("now");
    // The expected value is a QVariant and not a string because the fields differ in type: most
    // give text, the limit-up count gives an int, and a field without a value of its own gives an
    // invalid variant.
    QTest::addColumn<QVariant>("display");
    QTest::addColumn<QColor>("foreground");

    QTest::newRow("name") << 1002 << 11.f << QVariant("鹏润银行") << orange;
    QTest::newRow("code") << 1003 << 11.f << QVariant("0101600000") << grey;
    QTest::newRow("rise") << 1006 << 11.f << QVariant("10.00%") << rise;
    // The previous close is 10 in every line of this table. 9.875 is exact in a float, so the fall
    // is 0.125 of 10 and reads -1.25%.
    QTest::newRow("fall") << 1006 << 9.875f << QVariant("-1.25%") << fall;
    QTest::newRow("unchanged") << 1006 << 10.f << QVariant("0.00%") << grey;
    QTest::newRow("no price") << 1006 << 0.f << QVariant("--") << grey;
    // Speeds and money flows are of trades: none before the first, where the price reads "--".
    QTest::newRow("speed without a price") << 1034 << 0.f << QVariant("--") << grey;
    QTest::newRow("main net money without a price") << 1005 << 0.f << QVariant("--") << grey;
    // quoteRow puts 5e6 on both sides, so the net is exactly zero. With a price, that is a
    // measured zero and keeps its unit, "0.00万"; the line above shows the same flows reading "--"
    // without one.
    QTest::newRow("main net money") << 1005 << 11.f << QVariant("0.00万") << grey;
    QTest::newRow("price up") << 1007 << 11.f << QVariant("11.00") << rise;
    QTest::newRow("price flat") << 1007 << 10.f << QVariant("10.00") << grey;
    QTest::newRow("price down") << 1007 << 9.f << QVariant("9.00") << fall;
    QTest::newRow("change value") << 1024 << 9.f << QVariant("-1.00") << fall;
    // 亿 is 10^8 and 万 is 10^4, so quoteRow's figures read as follows: 5000000000 as 50.00亿, a
    // volume of 120000 as 12.00万, and an amount of 1.5e8 as 1.50亿.
    QTest::newRow("current volume") << 1012 << 9.f << QVariant("50.00亿") << grey;
    // Before the first trade no latest trade's volume: "--", as in every list.
    QTest::newRow("current volume without a trade") << 1012 << 0.f << QVariant("--") << grey;
    QTest::newRow("limit-up count") << 1021 << 9.f << QVariant(7) << grey;
    QTest::newRow("volume") << 1011 << 9.f << QVariant("12.00万") << grey;
    QTest::newRow("amount") << 1013 << 9.f << QVariant("1.50亿") << grey;
    QTest::newRow("name and code: base") << 1001 << 9.f << QVariant() << grey;
    QTest::newRow("unserved: base") << 1019 << 9.f << QVariant() << grey;
}

void tst_QuoteTableModels::quoteDataCells()
{
    QFETCH(int, field);
    QFETCH(float, now);
    QFETCH(QVariant, display);
    QFETCH(QColor, foreground);
    RDQuoteData model;
    model.setColumnCount(1);
    model.bindField(0, field);
    model.rows = { quoteRow("0101600000", now, 10) };
    const QModelIndex cell = model.index(0, 0);
    const QVariant value = model.data(cell, Qt::DisplayRole);
    // The type is compared on its own first, because QVariant equality may convert between types
    // such as numbers. Without this line a count that came back as a double could still pass as 7.
    QCOMPARE(value.userType(), display.userType());
    QCOMPARE(value, display);
    QCOMPARE(model.data(cell, Qt::ForegroundRole).value<QColor>(), foreground);
    // Row 1 is one past the single row. The model gives no index for it, and data() answers an
    // invalid index with an invalid variant.
    QVERIFY(!model.data(model.index(1, 0), Qt::DisplayRole).isValid());
}

void tst_QuoteTableModels::quoteDataLimitHighlight_data()
{
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<float>("now");
    QTest::addColumn<float>("limitUp");
    QTest::addColumn<float>("limitDown");
    QTest::addColumn<QColor>("box");
    QTest::addColumn<QColor>("foreground");
    // The previous close in this table is 9.98, so 10% either way gives 10.978 and 8.982, rounded
    // to the limits 10.98 and 8.98. At a limit the box takes the rise or fall colour and the text
    // turns grey to stand out against it; elsewhere the box is the background colour and the text
    // carries the rise or fall.
    QTest::newRow("at limit up") << true << 10.98f << 10.98f << 8.98f << rise << grey;
    QTest::newRow("at limit down") << true << 8.98f << 10.98f << 8.98f << fall << grey;
    // A limit of 0 means that there is none. The price of 20 lies above both zeros and still gets
    // no box.
    QTest::newRow("no limit price") << true << 20.f << 0.f << 0.f << background << rise;
    QTest::newRow("below limit") << true << 10.5f << 10.98f << 8.98f << background << rise;
    QTest::newRow("highlight off") << false << 10.98f << 10.98f << 8.98f << background << rise;
}

void tst_QuoteTableModels::quoteDataLimitHighlight()
{
    QFETCH(bool, highlight);
    QFETCH(float, now);
    QFETCH(float, limitUp);
    QFETCH(float, limitDown);
    RDQuoteData model;
    model.setColumnCount(2);
    model.bindFields({ 1006, 1007 });
    model.highlightLimit = highlight;
    RDQuoteSortDescModel row = quoteRow("0101600000", now, 9.98f);
    // The limits are written after quoteRow has run caculate(), and the box still has to appear.
    // The highlight therefore goes by the limits the row holds when the cell is read.
    row.limitUp = limitUp;
    row.limitDown = limitDown;
    model.rows = { row };
    // Qt::UserRole + 1 is the role under which the change column hands out its box colour, apart
    // from the text colour of Qt::ForegroundRole.
    QTEST(model.data(model.index(0, 0), Qt::UserRole + 1).value<QColor>(), "box");
    QTEST(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), "foreground");
    // The price column has no box in any line of the table, even at a limit: of the two fields
    // bound here, only the change, 1006, answers this role.
    QVERIFY(!model.data(model.index(0, 1), Qt::UserRole + 1).isValid());
}

// Reads one unchanged row under two skins. The colour has to be looked up at each data() call; a
// colour stored with the row would stay that of the skin in which it was built.
void tst_QuoteTableModels::quoteDataFollowsSkin()
{
    RDQuoteData model;
    model.setColumnCount(1);
    model.bindField(0, 1006);
    model.rows = { quoteRow("0101600000", 11, 10) };
    CacheManager::instance()->setClassicStyle();
    const QColor classic = model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>();
    // The deep style is restored before the first comparison. A failing QCOMPARE leaves the
    // function at once, and the classic skin would then stay set and upset the colours expected by
    // the later tests.
    CacheManager::instance()->setDeepStyle();
    QCOMPARE(classic, QColor("#ff3232"));
    QCOMPARE(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), rise);
}

void tst_QuoteTableModels::plateListPassesTester()
{
    RDQuotePlateSortModel model;
    model.setColumnCount(34);
    model.bindFields(allQuoteFields());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ModelInternal::RDQuoteSortDesc a = plateRow("A", 11, 10);
    ModelInternal::RDQuoteSortDesc b = plateRow("B", 9, 10);
    model.appendItem(a);
    // A position before the start is taken as the front: -5 puts "B" at row 0, ahead of "A", with
    // no rejection and no access outside the list.
    model.insertItem(-5, b);
    QCOMPARE(model.rows.at(0).dtSecCode, QString("B"));
    // Sorts by each of the 34 fields in both directions under the tester, including fields that
    // cannot be sorted. Even those are remembered as the sort column, as plateListFindAndSort
    // shows for field 1004.
    for (int column = 0; column < 34; ++column) {
        model.sort(column, Qt::AscendingOrder);
        model.sort(column, Qt::DescendingOrder);
    }
    model.clear();
    // clear() drops the rows but keeps the sort column. The last one sorted was 33, so a list
    // filled again can be sorted as before.
    QCOMPARE(model.sortColumn(), 33);
}

void tst_QuoteTableModels::plateListCells_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<float>("now");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QColor>("foreground");
    QTest::newRow("name") << 1002 << 11.f << "A" << orange;
    QTest::newRow("code") << 1003 << 11.f << "A" << grey;
    // The invalid QColor says that this field gives no text colour at all, which differs from
    // giving grey.
    QTest::newRow("name and code") << 1001 << 11.f << "A\nA" << QColor();
    QTest::newRow("price flat") << 1007 << 10.f << "10.00" << grey;
    QTest::newRow("change down") << 1006 << 9.877f << "-1.23%" << fall;
    QTest::newRow("change flat") << 1006 << 10.f << "0.00%" << grey;
    // The colour of this cell comes from the price and not from its own figure: the net volume is
    // zero, but the price of 11 is above the close of 10, so the zero is shown in the rise colour.
    QTest::newRow("net volume by price") << 1004 << 11.f << "0.00" << rise;
    QTest::newRow("seal amount missing") << 1029 << 11.f << "--" << grey;
    QTest::newRow("turnover") << 1022 << 11.f << "0.00%" << grey;
    // Speeds and money flows are of trades: none before the first, where the price reads "--".
    QTest::newRow("speed without a price") << 1020 << 0.f << "--" << grey;
    QTest::newRow("main net money without a price") << 1005 << 0.f << "--" << grey;
    QTest::newRow("main net money") << 1005 << 11.f << "0.00万" << grey;
}

// The call auction: an indicative price but no trade (no open), so no speed or money flow yet,
// however the row's numbers read; the turnover is a percentage from the start of the day. Money
// flows with the continuous trades by side, which the opening match is not: until the first none
// has flowed, open or not.
void tst_QuoteTableModels::plateListCallAuctionCells_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("display");
    QTest::newRow("speed") << 1020 << false << "--";
    QTest::newRow("main net money") << 1005 << false << "--";
    QTest::newRow("turnover") << 1022 << false << "0.00%";
    QTest::newRow("indicative change") << 1006 << false << "2.00%";
    // The open is set but no buys or sells are, so an open price alone does not bring out the
    // money figures. The turnover, by contrast, reads as a percentage in both states.
    QTest::newRow("opened, nothing flowed: main net money") << 1005 << true << "--";
    QTest::newRow("opened, nothing flowed: net volume") << 1004 << true << "--";
    QTest::newRow("opened: turnover") << 1022 << true << "0.00%";
}

void tst_QuoteTableModels::plateListCallAuctionCells()
{
    QFETCH(int, field);
    QFETCH(bool, opened);
    RDQuoteSortDesc wire;
    wire.sDtSecCode = wire.sSecName = QStringLiteral("A");
    wire.fOpen = opened ? 10.2f : 0.0f;
    wire.fNow = 10.2f;
    wire.fPreClose = 10;
    wire.lVolumn = 500;
    // 0.00004 is 0.004%, which rounds to 0.00%. The figure is small but present, so it must read
    // as a percentage and not as "--".
    wire.fHSL = 0.00004f;
    ModelInternal::RDQuoteSortDesc row;
    row = wire;
    RDQuotePlateSortModel model;
    model.setColumnCount(1);
    model.bindField(0, field);
    model.appendItem(row);
    QTEST(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "display");
}

void tst_QuoteTableModels::plateListCells()
{
    QFETCH(int, field);
    QFETCH(float, now);
    RDQuotePlateSortModel model;
    model.setColumnCount(1);
    model.bindField(0, field);
    // The row is built as flowed, so that a net of zero reads "0.00万". The lines with a price of 0
    // still expect "--": the missing price outweighs the flows the row carries.
    ModelInternal::RDQuoteSortDesc row = plateRow("A", now, 10, true);
    model.appendItem(row);
    QTEST(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "display");
    QTEST(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), "foreground");
    // The row after the last has no index, and nothing to show, whatever the role.
    QVERIFY(!model.index(1, 0).isValid());
    for (int role : { int(Qt::DisplayRole), int(Qt::ForegroundRole), int(Qt::UserRole) })
        QVERIFY(model.data(model.index(1, 0), role).toString().isEmpty());
}

namespace {

// Builds a wire quote with a fixed previous close of 10 and fixed market values. The three base
// prices cover three cases: at a price of 10.5 the 5-day base of 9.5 gives a gain, the 20-day base
// of 11 gives a loss, and the 10-day base of 0 leaves nothing to measure from.
SecQuote snapshot(float now, float open, float high, float low, qint64 volume, float amount)
{
    SecQuote q;
    q.sDtSecCode = QStringLiteral("0101600000");
    q.sSecName = QStringLiteral("维罗");
    q.fPreClose = 10;
    q.fNow = now;
    q.fOpen = open;
    q.fHigh = high;
    q.fLow = low;
    q.lVolumn = volume;
    q.fAmount = amount;
    q.fLTSZ = 5e9f;
    q.fZSZ = 8e9f;
    q.fHSL = 0.012f;
    q.fVolumnRatio = 1.5f;
    q.stOtherData.fChgSpeed = 0.001f;
    q.stOtherData.fDay5Base = 9.5f;
    q.stOtherData.fDay10Base = 0;
    q.stOtherData.fDay20Base = 11;
    return q;
}

// Gathers the display texts that a row keeps beside its figures. A text added to the row has to be
// listed here as well, or the push test will not notice when it goes stale.
QStringList quoteTexts(const ModelInternal::RDQuoteSortDesc &r)
{
    return { r.nameCodeText, r.chgText, r.nowText, r.chgValueText, r.speedText, r.netMoneyText,
        r.turnoverText, r.volumeRatioText, r.amplitudeText, r.day5ChgText, r.day10ChgText,
        r.day20ChgText, r.volumeText, r.amountText, r.circValueText, r.totalValueText,
        r.amountRatioText };
}

} // namespace

void tst_QuoteTableModels::pushedRowTextsMatchAFreshRow_data()
{
    QTest::addColumn<SecQuote>("first");
    QTest::addColumn<SecQuote>("second");
    const SecQuote base = snapshot(10.5f, 10.1f, 10.6f, 9.9f, 120000, 1.3e6f);
    // Only the price differs from the base. Texts built from it, such as the change, have to be
    // made anew, while those of the volume and amount must come out the same as before.
    QTest::newRow("price only") << base << snapshot(10.51f, 10.1f, 10.6f, 9.9f, 120000, 1.3e6f);
    QTest::newRow("new high, volume")
        << base << snapshot(10.7f, 10.1f, 10.7f, 9.9f, 150000, 1.6e6f);
    QTest::newRow("same snapshot") << base << base;
    QTest::newRow("to zero") << base << snapshot(0, 0, 0, 0, 0, 0);
    QTest::newRow("from zero") << snapshot(0, 0, 0, 0, 0, 0) << base;
    // Figures near zero, some negative, that round away at two decimals. A pushed row and a fresh
    // one have to agree on how such a remainder is written, its sign included.
    QTest::newRow("tiny figures") << base << snapshot(0.004f, -0.004f, 0.009f, 0, 1, 0.004f);
    SecQuote renamed = base;
    renamed.sSecName = QStringLiteral("维罗新");
    QTest::newRow("renamed") << base << renamed;
    // The opening match's push changes the open alone: the figures of trades appear with it.
    SecQuote auction = base;
    auction.fOpen = 0;
    QTest::newRow("the open comes") << auction << base;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal even to itself, so a check of old figure against new can never find it
    // unchanged. The pushed row must still end with the texts of a fresh one.
    QTest::newRow("not a number") << base << snapshot(nan, 10.1f, nan, 9.9f, 120000, nan);
}

void tst_QuoteTableModels::pushedRowTextsMatchAFreshRow()
{
    QFETCH(SecQuote, first);
    QFETCH(SecQuote, second);
    // A wire row, then two pushes: its texts are those of a row made from the last push alone.
    ModelInternal::RDQuoteSortDesc pushed = plateRow(first.sDtSecCode, 9, 10);
    // The row already holds the texts of plateRow when `first` arrives, and those of `first` when
    // `second` does. A text that is wrongly kept from an earlier state differs from its
    // counterpart in `fresh`, which has seen `second` alone.
    pushed = first;
    pushed = second;
    ModelInternal::RDQuoteSortDesc fresh;
    fresh = second;
    QCOMPARE(quoteTexts(pushed), quoteTexts(fresh));
}

void tst_QuoteTableModels::plateListFindAndSort()
{
    RDQuotePlateSortModel model;
    model.setColumnCount(3);
    model.bindFields({ 1004, 1006, 1002 });
    for (auto row : { plateRow("X", 10.12f, 10), plateRow("Y", 0, 10), plateRow("Z", 9.95f, 10) })
        model.appendItem(row);

    // The second argument is a hint: the row where the caller last saw the code. A hint at or past
    // the row count gives -1 even though "X" is in the list; 3 is the first such value for three
    // rows. A hint of -1 means none, and the code is looked up over all rows.
    QCOMPARE(model.findStockByCode("X", 5), -1);
    QCOMPARE(model.findStockByCode("X", 3), -1);
    QCOMPARE(model.findStockByCode("Z", -1), 2);
    // Owners change rows inside layout signals.
    emit model.layoutAboutToBeChanged();
    model.rows[1].dtSecCode = "Z";
    emit model.layoutChanged();
    QCOMPARE(model.findStockByCode("Z", 2), 2); // the hint wins over an earlier match
    // Row 0 holds "X", so the hint fails and the search falls back to the first "Z", now at row 1.
    // Together with the line above this fixes the order: the hinted row first, then the first
    // match.
    QCOMPARE(model.findStockByCode("Z", 0), 1);
    emit model.layoutAboutToBeChanged();
    model.rows[1].dtSecCode = "Y";
    emit model.layoutChanged();
    QCOMPARE(model.findStockByName("Y", -1), 1);

    QSignalSpy changed(&model, &QAbstractItemModel::layoutChanged);
    // A column without an order leaves the rows alone and sends no layoutChanged, yet it is
    // remembered together with its direction; the 1 below is the value of Qt::DescendingOrder.
    model.sort(0, Qt::DescendingOrder); // net volume: not sortable
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.sortColumn(), 0);
    QCOMPARE(model.sortOrder(), 1);
    // Column 7 lies outside the three columns. Such a call is ignored altogether, so the
    // remembered column stays 0.
    model.sort(7, Qt::AscendingOrder);
    QCOMPARE(model.sortColumn(), 0);

    // The shown changes are +1.20% for X (10.12 against 10), "--" for Y and -0.50% for Z (9.95).
    // With "--" taken as 0 the ascending order is Z, Y, X, and descending turns it round.
    model.sort(1, Qt::AscendingOrder); // "--" reads as 0
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.rows.at(0).dtSecCode, QString("Z"));
    QCOMPARE(model.rows.at(1).dtSecCode, QString("Y"));
    QCOMPARE(model.rows.at(2).dtSecCode, QString("X"));
    model.sort(1, Qt::DescendingOrder);
    QCOMPARE(model.rows.at(0).dtSecCode, QString("X"));
    QCOMPARE(model.rows.at(2).dtSecCode, QString("Z"));
}

void tst_QuoteTableModels::plateListSortKeepsTiesInOrder_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("shown change") << 1006;
    // These comparators are true for equal keys.
    QTest::newRow("main net money") << 1005;
    QTest::newRow("name") << 1002;
}

// Rows whose sort keys show the same keep the order they came in (the server's, by the exact
// change), however often the table sorts again: a refresh must not shuffle them.
void tst_QuoteTableModels::plateListSortKeepsTiesInOrder()
{
    QFETCH(int, field);
    RDQuotePlateSortModel model;
    model.setColumnCount(3);
    model.bindFields({ 1004, field, 1003 });
    QStringList tied;
    // At i = 23 the price is 99.9154, a change of -0.0846% that still shows as -0.08%, so all 24
    // rows tie on the shown figure while their exact ones differ. The number matters: common
    // library sorts finish short ranges by insertion, and a very short list could keep its ties
    // even under an unstable sort.
    for (int i = 0; i < 24; ++i) {
        const QString code = QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
        // -0.08% shown, from slightly different exact changes.
        auto row = plateRow(code, 100 - 0.08f - i * 0.0002f, 100);
        // plateRow names a row after its code, which would make every name different. One common
        // name is needed for the rows to tie when the name column is sorted.
        row.name = QStringLiteral("鹏润银行");
        model.appendItem(row);
        tied << code;
        // At i = 0, 6, 12 and 18 a row with another change, name and net inflow goes in between
        // the tied ones. The sort then has real moves to make, and the tied rows have to keep
        // their order while others pass through them.
        if (i % 6 == 0) {
            auto other = plateRow(QStringLiteral("U%1").arg(i), 101 + i, 100);
            other.mainInflow1 = 1e6f * float(i + 1);
            model.appendItem(other);
        }
    }
    const auto tiedOrder = [&] {
        QStringList order;
        for (const auto &row : model.rows) {
            if (row.dtSecCode.startsWith(QLatin1Char('T')))
                order << row.dtSecCode;
        }
        return order;
    };
    // Going down, up and down again catches two faults: a sort that makes ascending by reversing
    // the descending list, which would turn the ties round, and an order that drifts a little with
    // each repeated sort.
    for (const Qt::SortOrder order :
        { Qt::DescendingOrder, Qt::AscendingOrder, Qt::DescendingOrder }) {
        model.sort(1, order);
        QCOMPARE(tiedOrder(), tied);
    }
}

// A pushed quote looks its row up in the model's code map: after every reload, sort, insertion
// or clearing, the map must name the row now holding the code, the first one of a repeated code.
void tst_QuoteTableModels::codeMapFollowsTheRows()
{
    RDQuotePlateSortModel model;
    model.setColumnCount(2);
    model.bindFields({ 1003, 1007 });
    // Filled before any signal, as the detail page fills a new list.
    for (const char *code : { "A", "B", "C" })
        model.rows.append(plateRow(code, 10, 10));
    // No signal has been sent and no lookup made so far, so the map has to be built from the rows
    // at this first question. The second lookup covers a code that is in no row.
    QCOMPARE(model.findStockByCode("C", -1), 2);
    QCOMPARE(model.findStockByCode("Q", -1), -1);

    // Replaces the rows the way an owner of the model does, between the two layout signals. The
    // closing signal is what tells the model that its code map no longer fits the rows.
    const auto reload = [&](const QList<std::pair<const char *, float>> &rows) {
        emit model.layoutAboutToBeChanged();
        model.rows.clear();
        for (const auto &[code, now] : rows)
            model.rows.append(plateRow(code, now, 10));
        emit model.layoutChanged();
    };
    // Same size, other order: the old rows of each code would be wrong.
    reload({ { "C", 9 }, { "A", 11 }, { "B", 10 } });
    QCOMPARE(model.findStockByCode("C", -1), 0);
    QCOMPARE(model.findStockByCode("A", -1), 1);
    // Column 1 is the price: A at 11, B at 10 and C at 9 give the order A, B, C. The lookups below
    // therefore fail if the map still holds the places from before the sort.
    model.sort(1, Qt::DescendingOrder);
    QCOMPARE(model.findStockByCode("A", -1), 0);
    QCOMPARE(model.findStockByCode("B", -1), 1);
    QCOMPARE(model.findStockByCode("C", -1), 2);
    auto front = plateRow("D", 10, 10);
    // An insertion at the front shifts every later row by one: "C" goes from 2 to 3, so it is not
    // enough to add the new code to the map.
    model.insertItem(0, front);
    QCOMPARE(model.findStockByCode("D", -1), 0);
    QCOMPARE(model.findStockByCode("C", -1), 3);
    reload({ { "E", 10 }, { "F", 10 }, { "E", 12 }, { "A", 10 } });
    QCOMPARE(model.findStockByCode("E", -1), 0);
    // "E" stands at rows 0 and 2. Row 1 holds "F", so the hint 1 fails and the first "E" is given;
    // the hint 2 names a row that does hold "E" and is kept.
    QCOMPARE(model.findStockByCode("E", 1), 0);
    QCOMPARE(model.findStockByCode("E", 2), 2);
    QCOMPARE(model.findStockByCode("C", -1), -1);
    model.clear();
    QCOMPARE(model.findStockByCode("A", -1), -1);

    // The plate and market-analysis tables keep the same map over their own rows.
    TSSZZModel plates;
    plates.setColumnCount(2);
    StPlateChance plate;
    for (const char *code : { "P1", "P2" }) {
        plate.sDtSecCode = code;
        plates.appendItem(plate);
    }
    plates.sort(0, Qt::AscendingOrder);
    QCOMPARE(plates.findStockByCode("P2", -1), 1);
    emit plates.layoutAboutToBeChanged();
    // The number of rows stays the same, so a map renewed only when the size changes would still
    // place "P2" at row 1. It is the layout signal that must renew it.
    std::swap(plates.rows[0], plates.rows[1]);
    emit plates.layoutChanged();
    QCOMPARE(plates.findStockByCode("P2", -1), 0);

    MarketAnalysisOtherModel analysis;
    analysis.setColumnCount(11);
    MarketAnalysisOtherDescEx row;
    for (const char *code : { "M1", "M2", "M3" }) {
        row.sDtSecCode = code;
        analysis.appendItem(row);
    }
    QCOMPARE(analysis.findStockByCode("M3", -1), 2);
    emit analysis.layoutAboutToBeChanged();
    // Moving row 2 to the front gives M3, M1, M2. Here update() follows the change in place of an
    // emitted layoutChanged, and the map has to be current after it as well.
    analysis.rows.move(2, 0);
    analysis.update();
    QCOMPARE(analysis.findStockByCode("M3", -1), 0);
    QCOMPARE(analysis.findStockByCode("M2", -1), 2);
}

void tst_QuoteTableModels::plateListServerSortField_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("field");
    // By position, the 25 columns of the strategy page's plate stock table.
    const QList<QPair<const char *, int>> columns = { { "名称", 1 }, { "代码", 0 },
        { "涨跌幅", 14 }, { "现价", 5 }, { "短线", 56 }, { "中长线", 57 }, { "涨跌值", 7 },
        { "涨速", 9 }, { "主力净额", 39 }, { "换手率", 36 }, { "换手Z", 48 }, { "量比", 12 },
        { "振幅", 13 }, { "封单额", 44 }, { "封成比", 45 }, { "封单比", 46 }, { "5日涨幅", 16 },
        { "10日涨幅", 17 }, { "20日涨幅", 18 }, { "成交量", 21 }, { "成交额", 22 },
        { "流通市值", 6 }, { "流通市值Z", 47 }, { "总市值", 20 }, { "成交额占流通市值比", 23 } };
    QTest::newRow("no sort column") << -1 << -1;
    for (int column = 0; column < columns.size(); ++column) {
        // The column number goes into the name of each line, so a failure report tells which
        // position of the table is wrong.
        QTest::addRow("%d %s", column, columns.at(column).first)
            << column << columns.at(column).second;
    }
    // A column outside the table falls back to 14, the field that the list above gives for the
    // change column. -1 is the exception: it means that no column is sorted, and it is handed on
    // as -1.
    QTest::newRow("past the table") << 25 << 14;
    QTest::newRow("before the table") << -2 << 14;
}

void tst_QuoteTableModels::plateListServerSortField()
{
    QFETCH(int, column);
    // A model fresh from its constructor will do, with no columns set and no fields bound. The
    // answer depends on the position alone, so moving a column in the strategy page's table also
    // means changing this mapping.
    QTEST(RDQuotePlateSortModel().getQuoteSortField(column), "field");
}

void tst_QuoteTableModels::plateChanceCells()
{
    TSSModel plates;
    TSSZZModel extended;
    const QList<int> fields = { 1001, 1002, 1003, 1004, 1006, 1008, 1011, 1013, 1017, 1023 };
    for (SimpleStockModel *model :
        { static_cast<SimpleStockModel *>(&plates), static_cast<SimpleStockModel *>(&extended) }) {
        model->setColumnCount(fields.size());
        model->bindFields(fields);
    }
    QAbstractItemModelTester tester(
        &plates, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ProPlateChanceItem item;
    item.sDtSecCode = "0120881001";
    item.sSecName = "银行";
    // -0.00001 is -0.001%, too small for two decimals. Printed directly it would come out as
    // "-0.00%"; the end of this test expects it without the sign and in grey.
    item.fChgRatio = -0.00001f;
    item.fDay5 = -0.00001f;
    item.fNetVolumn = -0.001f;
    item.stCPSig.eSignal = 52;
    plates.appendItem(item);
    StPlateChance chance;
    chance.sDtSecCode = "0120881001";
    chance.sSecName = "银行";
    chance.fNetVolumn = 123456;
    // -1 is a fall of 100%, which is what a price of 0 yields against any previous close. As the
    // plate has no volume, the cell has to read "--" and not "-100.00%".
    chance.fChgRatio = -1;
    extended.appendItem(chance);

    auto text = [](QAbstractItemModel &m, int column) {
        return m.data(m.index(0, column), Qt::DisplayRole).toString();
    };
    auto colour = [](QAbstractItemModel &m, int column) {
        return m.data(m.index(0, column), Qt::ForegroundRole).value<QColor>();
    };
    QCOMPARE(text(plates, 0), QString("银行\n0120881001"));
    // Without volume a plate has neither traded nor been matched in the call auction: it has
    // no price, and no change, as the quote rows show none.
    for (QAbstractItemModel *model : { static_cast<QAbstractItemModel *>(&plates),
             static_cast<QAbstractItemModel *>(&extended) }) {
        QCOMPARE(text(*model, 4), QString("--"));
        QCOMPARE(colour(*model, 4), grey);
        QCOMPARE(text(*model, 5), QString("--"));
    }
    // Nor a flow: a big orders' net volume is of trades too.
    QCOMPARE(text(plates, 3), QString("--"));
    QCOMPARE(text(extended, 3), QString("--"));
    // Nor a volume or an amount: "--", as beside them, not 0.00.
    QCOMPARE(text(plates, 6), QString("--"));
    QCOMPARE(text(plates, 7), QString("--"));
    // The trend and signal columns give a LongShortTagModel instead of text. No short trend was
    // set, so its kind is 0; the signal's kind is the eSignal of 52 given above.
    QCOMPARE(plates.data(plates.index(0, 8)).value<LongShortTagModel>().kind, 0);
    QCOMPARE(plates.data(plates.index(0, 9)).value<LongShortTagModel>().kind, 52);
    // Name and code are served only by the extended model, the signal only by the other.
    QVERIFY(!plates.data(plates.index(0, 1)).isValid());
    QCOMPARE(text(extended, 1), QString("银行"));
    QCOMPARE(colour(extended, 1), orange);
    QCOMPARE(colour(extended, 2), grey);
    QVERIFY(!extended.data(extended.index(0, 9)).isValid());
    QVERIFY(!plates.data(plates.index(1, 0)).isValid());

    // Once it trades, a change that rounds to nothing is unchanged, as in the quote rows: never
    // "-0.00%".
    plates.rows[0].lVolumn = 120000;
    extended.rows[0].lVolumn = 120000;
    QCOMPARE(text(plates, 4), QString("0.00%"));
    QCOMPARE(colour(plates, 4), grey);
    QCOMPARE(text(plates, 5), QString("0.00%"));
    QCOMPARE(colour(plates, 5), grey);
    // The net volume of -0.001 rounds to nothing and loses its sign: "0", not "-0". In the other
    // model 123456 over 10^4 is 12.3456 and shows as 12.35万.
    QCOMPARE(text(plates, 3), QString("0"));
    QCOMPARE(text(extended, 3), QString("12.35万"));
}

void tst_QuoteTableModels::plateChanceFiguresOfTrades_data()
{
    QTest::addColumn<bool>("flowed"); // its members' continuous trades have begun
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // In the call auction (and after the opening match, which is neither bought nor sold) a
    // plate has a volume but no flow: the figures of trades read "--", never a measured zero.
    // The turnover is a share of the day's volume: a percentage from the start of the day.
    QTest::newRow("no flow yet: net volume") << false << 1004 << "--";
    QTest::newRow("no flow yet: net money") << false << 1005 << "--";
    QTest::newRow("no flow yet: speed") << false << 1020 << "--";
    QTest::newRow("no flow yet: turnover") << false << 1022 << "0.00%";
    QTest::newRow("no flow yet: change") << false << 1006 << "2.00%";
    QTest::newRow("flowed: net volume") << true << 1004 << "1200";
    QTest::newRow("flowed: net money") << true << 1005 << "150.00万";
    // The test never sets a speed. Its zero reads "0.00%" here only because the plate's net money
    // and net volume show that trading has begun; the same zero reads "--" in the lines without
    // flow.
    QTest::newRow("flowed: speed") << true << 1020 << "0.00%";
    QTest::newRow("flowed: turnover") << true << 1022 << "1.23%";
}

void tst_QuoteTableModels::plateChanceFiguresOfTrades()
{
    QFETCH(bool, flowed);
    QFETCH(int, field);
    TSSModel plates;
    plates.setColumnCount(1);
    plates.bindFields({ field });
    ProPlateChanceItem item;
    item.sDtSecCode = "0120881001";
    item.lVolumn = 500;
    item.fChgRatio = 0.02f;
    // Without flow the turnover is 0.004%, which shows as 0.00%; with flow it is 1.23%. It is set
    // in both states because, unlike the figures below, it is shown in both.
    item.fHSL = flowed ? 0.0123f : 0.00004f;
    if (flowed) {
        item.fNetMoney = 1.5e6f;
        item.fNetVolumn = 1200;
    }
    plates.appendItem(item);
    QTEST(plates.data(plates.index(0, 0), Qt::DisplayRole).toString(), "text");
}

void tst_QuoteTableModels::plateChanceDayFigures_data()
{
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<float>("amount");
    QTest::addColumn<float>("amountRatio");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // Before the call auction nothing has been matched: no day figures, as no price.
    QTest::newRow("before the auction: volume") << qint64(0) << 0.f << 0.f << 1011 << "--";
    QTest::newRow("before the auction: amount") << qint64(0) << 0.f << 0.f << 1013 << "--";
    QTest::newRow("before the auction: amount ratio") << qint64(0) << 0.f << 0.f << 1016 << "--";
    // The auction's indicative matches: a volume is a count of lots, an amount has its unit.
    QTest::newRow("call auction: volume") << qint64(9383) << 9.38e6f << 0.00004f << 1011 << "9383";
    QTest::newRow("call auction: amount")
        << qint64(9383) << 9.38e6f << 0.00004f << 1013 << "938.00万";
    // 2569400 over 10^4 is 256.94万, 1.6e10 over 10^8 is 160.00亿, and the ratio 0.0047 is 0.47%.
    // The auction's 9383 lots are below 10000 and so stay a bare count without decimals.
    QTest::newRow("traded: volume") << qint64(2569400) << 1.6e10f << 0.0047f << 1011 << "256.94万";
    QTest::newRow("traded: amount") << qint64(2569400) << 1.6e10f << 0.0047f << 1013 << "160.00亿";
    QTest::newRow("traded: amount ratio")
        << qint64(2569400) << 1.6e10f << 0.0047f << 1016 << "0.47%";
}

// 板块分析's day figures: "--" until the plate's first indicative match, never "0.00" beside the
// dashes of its other figures; the volume a count.
void tst_QuoteTableModels::plateChanceDayFigures()
{
    QFETCH(qint64, volume);
    QFETCH(float, amount);
    QFETCH(float, amountRatio);
    QFETCH(int, field);
    TSSZZModel plates;
    plates.setColumnCount(1);
    plates.bindFields({ field });
    StPlateChance row;
    row.sDtSecCode = "0120881001";
    row.lVolumn = volume;
    row.fAmount = amount;
    row.fAmountRatio = amountRatio;
    plates.appendItem(row);
    QTEST(plates.data(plates.index(0, 0), Qt::DisplayRole).toString(), "text");
}

void tst_QuoteTableModels::plateChanceNetVolume_data()
{
    QTest::addColumn<float>("netVolume");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // Lots, a count as the volume beside it: no decimals below 万, the sign of the side that
    // leads, a fraction of a lot rounded away.
    QTest::newRow("lots") << 9574.4f << "9574" << rise;
    QTest::newRow("lots sold") << -9574.4f << "-9574" << fall;
    // 9573.5 is exact in a float and rounds up to 9574, the same text that 9574.4 gives by
    // rounding down. The figure is therefore rounded to the nearest lot, not cut off.
    QTest::newRow("half a lot and more") << 9573.5f << "9574" << rise;
    QTest::newRow("under a lot") << 0.4f << "0" << grey;
    QTest::newRow("under a lot sold") << -0.4f << "0" << grey;
    QTest::newRow("万") << 123456.f << "12.35万" << rise;
    QTest::newRow("万 sold") << -123456.f << "-12.35万" << fall;
    QTest::newRow("亿") << 2.5e8f << "2.50亿" << rise;
    QTest::newRow("亿 sold") << -2.5e8f << "-2.50亿" << fall;
    // Whatever the server sends: no figure, not a wrapped count.
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << "--" << grey;
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << "--" << grey;
    // 3e38 is still a finite float, so a check for NaN and infinity alone lets it through. It lies
    // far beyond the 64-bit range of about 9.2e18, where converting it to an integer is undefined
    // in C++.
    QTest::newRow("beyond any count") << 3e38f << "--" << grey;
}

// 板块分析's 大单净量 once the plate's members trade on, in both plate tables.
void tst_QuoteTableModels::plateChanceNetVolume()
{
    QFETCH(float, netVolume);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    TSSModel plates;
    TSSZZModel extended;
    ProPlateChanceItem item;
    item.sDtSecCode = "0120881001";
    item.lVolumn = 2569400;
    // With net money set, the plate counts as traded on whatever its net volume is. The "--" of
    // the last three lines then comes from the figure itself, and 0.4 can read "0" as a measured
    // value.
    item.fNetMoney = 1.5e6f;
    item.fNetVolumn = netVolume;
    StPlateChance chance;
    chance.sDtSecCode = item.sDtSecCode;
    chance.lVolumn = item.lVolumn;
    chance.fNetMoney = item.fNetMoney;
    chance.fNetVolumn = netVolume;
    plates.appendItem(item);
    extended.appendItem(chance);
    for (SimpleStockModel *model :
        { static_cast<SimpleStockModel *>(&plates), static_cast<SimpleStockModel *>(&extended) }) {
        // Columns and fields are set after the rows were appended. The order does not matter to
        // the cells, since the binding is looked up when they are read.
        model->setColumnCount(1);
        model->bindFields({ 1004 });
        QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(), text);
        QCOMPARE(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(), colour);
    }
}

void tst_QuoteTableModels::plateChanceSortAndFind()
{
    TSSModel model;
    model.setColumnCount(19);
    QList<int> fields;
    for (int i = 0; i < 19; ++i)
        fields.append(1007);
    // Column 5 gets the only sortable field among the 19. It also lies beyond the two rows added
    // below, so a sort that checked the column against the row count would refuse it.
    fields[5] = 1021;
    model.bindFields(fields);
    // Before any sort the direction is already descending (1) and the column is -1, meaning none.
    QCOMPARE(model.sortOrder(), 1);
    QCOMPARE(model.sortColumn(), -1);
    ProPlateChanceItem a;
    a.sDtSecCode = "A";
    a.iLimitCount = 5;
    ProPlateChanceItem b;
    b.sDtSecCode = "B";
    b.iLimitCount = 2;
    model.appendItem(a);
    model.appendItem(b);

    QCOMPARE(model.findStockByCode("A", 5), -1);
    QCOMPARE(model.findStockByCode("A", -1), 0);

    QSignalSpy changed(&model, &QAbstractItemModel::layoutChanged);
    model.sort(0, Qt::AscendingOrder); // 1007 has no comparators
    QCOMPARE(changed.count(), 0);
    // The refused sort is still remembered as the sort column, as in the plate stock list.
    QCOMPARE(model.sortColumn(), 0);
    model.sort(5, Qt::AscendingOrder); // the bound is the column count, not the row count
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.rows.at(0).sDtSecCode, QString("B"));
    // Column 19 is the first one past the end, so the call is ignored and column 5 stays the sort
    // column.
    model.sort(19, Qt::DescendingOrder);
    QCOMPARE(model.sortColumn(), 5);
}

void tst_QuoteTableModels::plateChanceSortKeepsTiesInOrder_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<int>("field");
    QTest::newRow("limit-up count") << false << 1021;
    // The tag and name comparators are true for equal keys; most plates carry no tag.
    QTest::newRow("short trend") << false << 1017;
    QTest::newRow("long trend") << false << 1018;
    QTest::newRow("signal") << false << 1023;
    QTest::newRow("extended: limit-up count") << true << 1021;
    QTest::newRow("extended: short trend") << true << 1017;
    QTest::newRow("extended: long trend") << true << 1018;
    QTest::newRow("extended: name") << true << 1002;
}

// Plates of equal keys keep the server's order, whichever way the column is sorted and however
// often: the list sorts again at every refresh and on every click of the header.
void tst_QuoteTableModels::plateChanceSortKeepsTiesInOrder()
{
    QFETCH(bool, extended);
    QFETCH(int, field);
    // A generic lambda, so that the same steps run over both models and their row types. The row
    // is taken by value and reused as a template: each pass changes its code and appends it. It
    // returns the list of tied codes as filled in, followed by the one seen after each sort.
    const auto tiedOrders = [field](auto &model, auto row) {
        model.setColumnCount(2);
        model.bindFields({ 1001, field });
        QStringList tied;
        for (int i = 0; i < 24; ++i) {
            row.sDtSecCode = QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
            row.sSecName = QStringLiteral("银行");
            row.iLimitCount = 2;
            model.appendItem(row);
            tied << row.sDtSecCode;
            // The four rows at i = 0, 6, 12 and 18 differ from the tied ones in every field that
            // the table above sorts by. Their limit counts, for instance, are 3, 9, 15 and 21
            // against 2, so they have to move past rows that must not change places.
            if (i % 6 == 0) {
                auto other = row;
                other.sDtSecCode = QStringLiteral("U%1").arg(i);
                other.sSecName = QStringLiteral("证券%1").arg(i);
                other.iLimitCount = 3 + i;
                other.stShortTrend.eSignal = 20;
                other.stShortTrend.iSignalValue = i;
                other.stLongTrend.eSignal = 4;
                other.stLongTrend.iSignalValue = i;
                // The condition is settled at compile time. For StPlateChance the branch is
                // dropped when the lambda is instantiated, so that type need not have a stCPSig; a
                // plain if would have to compile for both.
                if constexpr (std::is_same_v<decltype(row), ProPlateChanceItem>) {
                    other.stCPSig.eSignal = 52;
                    other.stCPSig.iSignalValue = i;
                }
                model.appendItem(other);
            }
        }
        QList<QStringList> orders { tied };
        for (const Qt::SortOrder order :
            { Qt::DescendingOrder, Qt::AscendingOrder, Qt::DescendingOrder }) {
            model.sort(1, order);
            QStringList now;
            for (const auto &plate : model.rows) {
                if (plate.sDtSecCode.startsWith(QLatin1Char('T')))
                    now << plate.sDtSecCode;
            }
            orders << now;
        }
        return orders;
    };
    TSSModel plates;
    TSSZZModel extendedPlates;
    const QList<QStringList> orders = extended ? tiedOrders(extendedPlates, StPlateChance())
                                               : tiedOrders(plates, ProPlateChanceItem());
    // The comparison is made out here because QCOMPARE by default returns from the enclosing
    // function without a value when it fails, which a lambda returning the orders cannot do. Entry
    // 0 is the order of filling, so the loop starts at 1.
    for (int sort = 1; sort < orders.size(); ++sort)
        QCOMPARE(orders.at(sort), orders.first());
}

// A push that carries a plate past its neighbours under the sorted column moves its row there,
// and what followed the row (a selection, a view) follows it; equal keys stay where they are, and
// an unsorted table keeps its rows.
void tst_QuoteTableModels::plateChancePushKeepsTheOrder()
{
    TSSZZModel model;
    model.setColumnCount(2);
    model.bindFields({ 1002, 1006 });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto codes = [&] {
        QStringList out;
        for (const StPlateChance &row : model.rows)
            out << row.sDtSecCode;
        return out;
    };
    for (const auto &[code, change] : { std::pair("A", 0.05f), std::pair("B", 0.03f),
             std::pair("C", 0.03f), std::pair("D", 0.01f), std::pair("E", -0.02f) }) {
        StPlateChance row;
        row.sDtSecCode = QString::fromLatin1(code);
        row.fChgRatio = change;
        model.appendItem(row);
    }
    // 0.06 would put "E" first in a descending list, but no column has been sorted yet, so
    // keepSorted leaves the row at 4. The value is put back before the real sort.
    model.rows[4].fChgRatio = 0.06f;
    QCOMPARE(model.keepSorted(4), 4); // no sort column yet
    model.rows[4].fChgRatio = -0.02f;
    model.sort(1, Qt::DescendingOrder);
    QCOMPARE(codes(), QStringList({ "A", "B", "C", "D", "E" }));

    // Follows the row of "D" through the moves below: from 3 to 1 as its own change rises, then to
    // 0 when "A" leaves the front. A selection in a view depends on the same kind of index.
    const QPersistentModelIndex followed = model.index(3, 0);
    // The new figure is written first and keepSorted is called with the row's present place; it
    // returns the place where the row ends up. 0.04 falls between A's 0.05 and B's 0.03, so the
    // row goes from 3 to 1.
    model.rows[3].fChgRatio = 0.04f;
    QCOMPARE(model.keepSorted(3), 1);
    QCOMPARE(codes(), QStringList({ "A", "D", "B", "C", "E" }));
    QCOMPARE(followed.row(), 1);
    model.rows[1].fChgRatio = 0.03f; // ties B and C: it stays
    QCOMPARE(model.keepSorted(1), 1);
    // The opposite direction: A's -0.05 is now below E's -0.02, so the row goes from the front to
    // the last place, 4, and each of the others moves up by one.
    model.rows[0].fChgRatio = -0.05f;
    QCOMPARE(model.keepSorted(0), 4);
    QCOMPARE(codes(), QStringList({ "D", "B", "C", "E", "A" }));
    QCOMPARE(followed.row(), 0);
}

void tst_QuoteTableModels::marketAnalysisCells()
{
    MarketAnalysisOtherModel model;
    // This table has a fixed layout: its 11 columns go by position and no fields are bound, so the
    // column numbers below are the places in the table themselves.
    model.setColumnCount(11);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    MarketAnalysisOtherDescEx row;
    row.sSecName = "泰鑫银行";
    row.sDtSecCode = "0101600000";
    row.fNow = 8.5f;
    row.fChgRatio = -0.00001f;
    row.iVolumn = 123456789;
    row.stShortTrend.eSignal = 1;
    row.stShortTrend.iSignalValue = 4;
    model.appendItem(row);
    auto cell = [&](int column, int role) { return model.data(model.index(0, column), role); };
    // A change that rounds to nothing is unchanged: never "-0.00%".
    QCOMPARE(cell(3, Qt::DisplayRole).toString(), QString("0.00%"));
    QCOMPARE(cell(3, Qt::ForegroundRole).value<QColor>(), grey);
    QCOMPARE(cell(2, Qt::ForegroundRole).value<QColor>(), grey);
    // The price stays 8.5, but column 2 turns to the fall colour with the new change: price and
    // change share one colour, which comes from the change.
    model.rows[0].fChgRatio = -0.0123f;
    QCOMPARE(cell(3, Qt::DisplayRole).toString(), QString("-1.23%"));
    QCOMPARE(cell(2, Qt::ForegroundRole).value<QColor>(), fall);
    // The volume, a count of hands beside an amount in yuan: named, and whole below 1万.
    QCOMPARE(cell(9, Qt::DisplayRole).toString(), QString("1.23亿手"));
    model.rows[0].iVolumn = 3969;
    QCOMPARE(cell(9, Qt::DisplayRole).toString(), QString("3969手"));
    model.rows[0].iVolumn = 147500;
    QCOMPARE(cell(9, Qt::DisplayRole).toString(), QString("14.75万手"));
    // No amount was set, but the row has a price and a volume, so the zero counts as a figure and
    // reads "0.00". Further down, with price and volume gone, the same cell reads "--".
    QCOMPARE(cell(10, Qt::DisplayRole).toString(), QString("0.00"));
    QCOMPARE(cell(10, Qt::ForegroundRole).value<QColor>(), grey);
    QCOMPARE(cell(0, Qt::ForegroundRole).value<QColor>(), orange);
    // The trend cell hands out the whole LongShortTag under the display role. Such a type has no
    // conversion to text, so toString() is empty, and a plain delegate would draw nothing.
    QCOMPARE(cell(4, Qt::DisplayRole).value<LongShortTag>().iSignalValue, 4);
    QVERIFY(cell(4, Qt::DisplayRole).toString().isEmpty());
    QVERIFY(!cell(4, Qt::ForegroundRole).isValid());
    model.rows[0].fChgRatio = 0;
    QCOMPARE(cell(3, Qt::ForegroundRole).value<QColor>(), grey);
    // Before the day's call auction there is no price: "--", not the previous close.
    model.rows[0].fNow = 0;
    // The ratio is -1 because a price of 0 measured against any previous close is a fall of 100%.
    // The missing price has to win over it, in the text as well as in the colour.
    model.rows[0].fChgRatio = -1;
    model.rows[0].iVolumn = 0;
    model.rows[0].fAmount = 0;
    for (const int column : { 2, 3, 6, 9, 10 }) {
        QCOMPARE(cell(column, Qt::DisplayRole).toString(), QString("--"));
        QCOMPARE(cell(column, Qt::ForegroundRole).value<QColor>(), grey);
    }
    QVERIFY(!cell(11, Qt::DisplayRole).isValid());
    QVERIFY(!model.data(model.index(1, 0), Qt::DisplayRole).isValid());
}

void tst_QuoteTableModels::topTenFormatters_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The bound for 万 is exclusive: exactly 10000 is still written out. The next line is just
    // above it even as a float, since floats near 10000 are about 0.00098 apart and 10000.001 is
    // stored as 10000.0009765625.
    QTest::newRow("float 10000") << "float" << 10000. << "10000.00";
    QTest::newRow("float just above") << "float" << 10000.001 << "1.00万";
    QTest::newRow("float 9999万") << "float" << 99990000. << "9999.00万";
    QTest::newRow("float 亿") << "float" << 100000000. << "1.00亿";
    // Floats of this size are 8 apart, so 99999999 is stored as 100000000 and reads 1.00亿. The
    // integer formatter keeps the exact value, stays below the bound of 亿 and gives 10000.00万 for
    // the same number.
    QTest::newRow("float 99999999 rounds to 亿") << "float" << 99999999. << "1.00亿";
    QTest::newRow("float negative 万") << "float" << -25000. << "-2.50万";
    QTest::newRow("float zero") << "float" << 0. << "0.00";
    QTest::newRow("float tiny negative") << "float" << -0.004 << "-0.00";
    QTest::newRow("int zero") << "int" << 0. << "0";
    QTest::newRow("int 10000") << "int" << 10000. << "10000.00";
    QTest::newRow("int 10001") << "int" << 10001. << "1.00万";
    QTest::newRow("int 99999999") << "int" << 99999999. << "10000.00万";
    // Unlike the bound for 万, this one is inclusive: exactly 10^8 already reads 1.00亿, while
    // exactly 10000 is still written out in full.
    QTest::newRow("int 亿") << "int" << 100000000. << "1.00亿";
    QTest::newRow("int negative 亿") << "int" << -123456789. << "-1.23亿";
    // The number in the kind is the factor given to floatToStr_. The change is already a
    // percentage, so 1.5 times 1 is "1.50 %"; the holding ratio is a fraction, so 0.05 times 100
    // is "5.00 %".
    QTest::newRow("change") << "percent1" << 1.5 << "1.50 %";
    QTest::newRow("holding ratio") << "percent100" << 0.05 << "5.00 %";
}

void tst_QuoteTableModels::topTenFormatters()
{
    QFETCH(QString, kind);
    QFETCH(double, value);
    const GgtTopTenModel model;
    QString text;
    if (kind == "float")
        text = model.floatToManay(float(value));
    else if (kind == "int")
        text = model.intToManay(qint64(value));
    else
        text = model.floatToStr_(float(value), kind == "percent1" ? 1 : 100);
    QTEST(text, "text");
    // The smallest 64-bit integer has no positive counterpart, so taking its absolute value in the
    // same type would overflow. Only the unit is checked, to show that the value still lands in
    // the 亿 range.
    QCOMPARE(model.intToManay(std::numeric_limits<long long>::min()).right(1), QString("亿"));
}

void tst_QuoteTableModels::topTenCells()
{
    GgtTopTenModel model;
    model.setColumnCount(12);
    // Fields 1 to 12 go to columns 0 to 11, so a column number below is always one less than its
    // field id.
    model.bindFields({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    GgtItem wire;
    wire.sDtSecCode = "0101600519";
    wire.sSecName = "岭泉酒业";
    // The rate on the wire is already a percentage: -1.5 shows as "-1.50 %". The ratios of the
    // quote and ranking rows are fractions instead, where -0.0123 shows as -1.23%.
    wire.fChgRate = -1.5f;
    wire.fNowPrice = 1700;
    emit model.layoutAboutToBeChanged();
    GgtTopTenItem item;
    // Turns the wire record into the row that the model holds. The conversion and the append stand
    // between the layout signals because rows is changed directly here too.
    GgtTopTenItem::getGgtTopTenItem(wire, item);
    model.rows.append(item);
    emit model.layoutChanged();
    auto colour = [&](int column) {
        return model.data(model.index(0, column), Qt::ForegroundRole).value<QColor>();
    };
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("0101600519"));
    QCOMPARE(colour(1), orange);
    QCOMPARE(colour(3), fall); // sell amount, zero included
    QCOMPARE(colour(4), rise);
    QCOMPARE(colour(6), grey); // net amount exactly zero
    QCOMPARE(colour(7), fall); // the price takes the change's colour
    QCOMPARE(model.data(model.index(0, 8)).toString(), QString("-1.50 %"));
    // Column 9 is bound to field 10, which has no value to show. It still answers the colour role
    // with grey.
    QVERIFY(!model.data(model.index(0, 9)).isValid());
    QCOMPARE(colour(9), grey);
    QVERIFY(!model.data(model.index(1, 0)).isValid());
}

void tst_QuoteTableModels::rankingFormatters_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Here a zero means a missing figure and reads "--", for integers as well. The top-ten model's
    // functions of the same names write "0.00" and "0", so the two sets cannot be exchanged.
    QTest::newRow("float zero") << "float" << 0. << "--";
    // Missing is decided by a small bound and not by equality with zero: 0.0000005 still counts as
    // missing, while 0.00001 is a figure and reads "0.00".
    QTest::newRow("float below the missing bound") << "float" << 0.0000005 << "--";
    QTest::newRow("float small") << "float" << 0.00001 << "0.00";
    QTest::newRow("float 10000") << "float" << 10000. << "10000.00";
    QTest::newRow("float 亿") << "float" << 123456789. << "1.23亿";
    QTest::newRow("float negative 万") << "float" << -25000. << "-2.50万";
    QTest::newRow("int zero") << "int" << 0. << "--";
    QTest::newRow("int 10001") << "int" << 10001. << "1.00万";
    QTest::newRow("int 99999999") << "int" << 99999999. << "10000.00万";
    QTest::newRow("int negative") << "int" << -5. << "-5.00";
    QTest::newRow("ratio") << "percent" << 0.0512 << "5.12 %";
    // Only positive infinity, as when a holding grows from nothing, gets the sign "∞". Negative
    // infinity goes through the ordinary number formatting and reads "-inf %".
    QTest::newRow("infinite ratio")
        << "percent" << double(std::numeric_limits<float>::infinity()) << "∞";
    QTest::newRow("negative infinite ratio")
        << "percent" << -double(std::numeric_limits<float>::infinity()) << "-inf %";
    QTest::newRow("zero ratio") << "percent" << 0. << "0.00 %";
}

void tst_QuoteTableModels::rankingFormatters()
{
    QFETCH(QString, kind);
    QFETCH(double, value);
    const StocksRankedModel model;
    QString text;
    if (kind == "float")
        text = model.floatToManay(float(value));
    else if (kind == "int")
        text = model.intToManay(qint64(value));
    else
        text = model.floatToStr_(float(value), 100);
    QTEST(text, "text");
}

namespace {

// A ranking model over one row with a figure in every field, each column bound to the field of
// its number; column 23 to a field past the table.
void fillRankingModel(StocksRankedModel &model)
{
    model.setColumnCount(24);
    QList<int> fields;
    for (int i = 0; i < 23; ++i)
        fields.append(i);
    // Field 99 lies past the fields of the table. Its cell is expected to be an invalid variant
    // with the default grey, not a text.
    fields.append(99);
    model.bindFields(fields);
    HSHKSortDesc wire;
    wire.sDtSecCode = "0101600519";
    wire.sSecName = "岭泉酒业";
    wire.fQuoteChange = -0.0123f;
    wire.fNow = 9.8f;
    wire.fVolRatio = 1.5f;
    wire.fAmount = 2.5e8f;
    wire.fLastOnlyAmount = -1.5e8f;
    wire.lLastOnlyVol = 12345;
    wire.lPosition = 123456789;
    wire.fRatioInCA = -0.5f;
    wire.fRatioInALL = 0.0512f;
    // A ratio of zero, an infinite ratio and a market value of zero are set on purpose among
    // ordinary figures. They give "0.00 %", "∞" and "--", so zero is missing for an amount but not
    // for a ratio.
    wire.fLastIncPositionRatio = 0;
    wire.f5DayIncPositionRatio = 0.02f;
    wire.f20DayIncPositionRatio = -0.01f;
    wire.f60DayIncPositionRatio = std::numeric_limits<float>::infinity();
    wire.fYearIncPositionRatio = 0.1f;
    wire.fHoldStockCZ = 3e6f;
    wire.fTotalStockCost = 12.5f;
    wire.fProfitLossRatio = 0.25f;
    wire.fPERatio = 15.25f;
    wire.fPBRatio = 2.5f;
    wire.fTotalMarketCZ = 1.2e11f;
    wire.fCirculationCZ = 0;
    emit model.layoutAboutToBeChanged();
    HSHKSortDescModel row;
    // The adapter fills the model's row from the wire record, and the row has to be complete
    // before it is appended. The signals around it announce the direct change of rows.
    HSHKSortDescModel::descToModelAdapter(wire, row);
    model.rows.append(row);
    emit model.layoutChanged();
}

} // namespace

void tst_QuoteTableModels::rankingCells_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QColor>("colour");
    const auto row = [](int column, const QVariant &text, const QColor &colour) {
        QTest::addRow("%d", column) << column << text << colour;
    };
    // The code is shown without the first four characters of the wire code: 0101600519 becomes
    // 600519.
    row(0, "600519", grey);
    row(1, "岭泉酒业", orange);
    row(2, "-1.23%", fall);
    row(3, "9.80", fall); // the price takes the change's colour
    row(4, "1.50", grey);
    row(5, "2.50亿", grey);
    row(6, "-1.50亿", fall); // by the sign of its own text
    // 12345 over 10^4 is 1.2345 and reads 1.23万. In the same way 3e6 reads 300.00万 in column 16
    // and 1.2e11 over 10^8 reads 1200.00亿 in column 21.
    row(7, "1.23万", grey);
    row(8, "1.23亿", grey);
    row(9, "-50.00 %", grey); // never signed
    row(10, "5.12%", grey);
    row(11, "0.00 %", grey);
    row(12, "2.00 %", rise);
    row(13, "-1.00 %", fall);
    row(14, "∞", rise);
    row(15, "10.00 %", rise);
    row(16, "300.00万", grey);
    row(17, "12.50", grey);
    row(18, "25.00 %", grey);
    row(19, "15.25", grey);
    row(20, "2.50", grey);
    row(21, "1200.00亿", grey);
    row(22, "--", grey);
    row(23, QVariant(), grey); // the base's value: none stored
}

// Every field's text and colour: the holdings' ratios end in " %", the change and the share of
// all shares in "%".
void tst_QuoteTableModels::rankingCells()
{
    QFETCH(int, column);
    StocksRankedModel model;
    // Attached while the model is still empty, so that the tester also watches the column set-up
    // and the signals that fillRankingModel sends.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fillRankingModel(model);
    QTEST(model.data(model.index(0, column)), "text");
    QTEST(model.data(model.index(0, column), Qt::ForegroundRole).value<QColor>(), "colour");
}

void tst_QuoteTableModels::rankingCellsBeforeTheAuction()
{
    StocksRankedModel model;
    fillRankingModel(model);
    auto text = [&](int column) { return model.data(model.index(0, column)).toString(); };
    auto colour = [&](int column) {
        return model.data(model.index(0, column), Qt::ForegroundRole).value<QColor>();
    };
    // A missing net buying reads "--" and, by its text's sign, in the rise colour.
    model.rows[0].lastOnlyAmount = 0;
    QCOMPARE(text(6), QString("--"));
    QCOMPARE(colour(6), rise);
    model.rows[0].lastOnlyAmount = 2500;
    QCOMPARE(text(6), QString("2500.00"));
    QCOMPARE(colour(6), rise);
    // Before the day's call auction a stock has no price, and so no change and no volume ratio,
    // whatever a snapshot without a price would make of them.
    SecQuote unpriced;
    // The quote has a previous close of 9.9 and is given no price. Computing a change from these
    // would give -100%, so takeQuote has to leave the row in a state in which price, change and
    // volume ratio all read "--", in place of the 9.80 and -1.23% it held before.
    unpriced.sDtSecCode = "0101600519";
    unpriced.fPreClose = 9.9f;
    model.rows[0].takeQuote(unpriced);
    for (const int column : { 2, 3, 4 }) {
        QCOMPARE(text(column), QString("--"));
        QCOMPARE(colour(column), grey);
    }
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

// Supplies main() with the application object and runs the class. The moc file is included by hand
// because the Q_OBJECT class is declared in a .cpp file, and it has to come after the class, whose
// definition it needs.
QTEST_MAIN(tst_QuoteTableModels)
#include "tst_quotetablemodels.moc"
