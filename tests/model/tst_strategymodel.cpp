/*
 * Checks how MasterStrategyModel turns per-stock strategy values into display texts, colours and a
 * row order. The tests give the model its column count, bound field ids, field attributes and
 * stock values, then append quote rows and read the outcome through data() or straight from the
 * row list. Rows and values are held apart and meet by stock code, so a row may lack values and
 * values may lack a row. Sorting takes a field id, not a column number. HOME and the colour style
 * are set once, before the first test, and hold for the whole run.
 */
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "model/masterstrategymodel.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace Viroz;

namespace {

// Expected answers for Qt::ForegroundRole under the style that initTestCase() sets; another style
// may need other values.
const QColor grey("#d3d8df");
const QColor rise("#d1252d");
const QColor fall("#2cab6a");

FieldAttr attribute(int id, int precision = 2, const QString &unit = QString(), int colorMode = 0)
{
    FieldAttr a;
    a.iFieldId = id;
    a.iPrecision = precision;
    a.sUnit = unit;
    a.eColorRule = colorMode;
    return a;
}

// Each of these builders sets the type tag together with the one member it stands for. Setting a
// member without its tag would leave the model reading the value as its default type.
StrategyFieldValue real(double value)
{
    StrategyFieldValue v;
    v.eValueType = StrategyFieldValue::RealValue;
    v.dValue = value;
    return v;
}

StrategyFieldValue integer(qint64 value)
{
    StrategyFieldValue v;
    v.eValueType = StrategyFieldValue::IntegerValue;
    v.lValue = value;
    return v;
}

StrategyFieldValue text(const QString &value)
{
    StrategyFieldValue v;
    v.eValueType = StrategyFieldValue::TextValue;
    v.sValue = value;
    return v;
}

StrategyFieldValue signal(int kind, int number)
{
    StrategyFieldValue v;
    v.eValueType = StrategyFieldValue::CustomValue;
    v.stCustomValue.stSigCaopan.eSignal = kind;
    v.stCustomValue.stSigCaopan.iSignalValue = number;
    return v;
}

StraStockData stock(const QString &code, const QList<StrategyFieldValue> &values)
{
    StraStockData s;
    s.sDtSecCode = code;
    s.vFieldValue = values;
    return s;
}

// Fills the wire structure and assigns it to the model's row type, so the tests go through the
// same conversion. The default prices are equal, which makes a row that is neither up nor down.
ModelInternal::RDQuoteSortDesc row(const QString &code, float now = 10, float preClose = 10)
{
    RDQuoteSortDesc wire;
    wire.sDtSecCode = code;
    wire.sSecName = code;
    wire.fNow = now;
    wire.fPreClose = preClose;
    ModelInternal::RDQuoteSortDesc r;
    r = wire;
    return r;
}

// A pool of one strategy column (field) after name and code.
void setUp(MasterStrategyModel &model, const FieldAttr &field, const QList<StraStockData> &stocks)
{
    // Column 2 is the one under test. The field id is given twice: bindFields() ties it to the
    // column, and setExtraFieldData() supplies its precision, unit and colour rule.
    model.setColumnCount(3);
    model.bindFields({ 1002, 1003, field.iFieldId });
    model.setExtraFieldData({ field });
    model.setExtraStockData(stocks);
    for (const StraStockData &s : stocks) {
        ModelInternal::RDQuoteSortDesc r = row(s.sDtSecCode);
        model.appendItem(r);
    }
}

// Reads the row list itself rather than data(), so a sort can be checked even when no column shows
// the code.
QStringList codes(const MasterStrategyModel &model)
{
    QStringList result;
    for (const ModelInternal::RDQuoteSortDesc &r : model.m_stockList)
        result.append(r.dtSecCode);
    return result;
}

} // namespace

// Lets the value travel through QVariant, which addColumn() and QFETCH need. It must stand outside
// any namespace and before the first use; Qt then handles QList<StrategyFieldValue> as well.
Q_DECLARE_METATYPE(StrategyFieldValue)

class tst_StrategyModel : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();

    // QtTest pairs a slot with the one of the same name plus _data, and runs it once for each row
    // added there. Renaming one of the two breaks the pair.
    void strategyTexts_data();
    void strategyTexts();
    void customTexts();
    void colours_data();
    void colours();
    void stockWithoutValues();
    void extraDataAndFind();
    void fixedFieldSort();
    void fixedFieldTiesKeepTheirOrder_data();
    void fixedFieldTiesKeepTheirOrder();
    void strategySort_data();
    void strategySort();
    void strategySortWithGaps();

private:
    // The directory is deleted with this object, so it has to outlive all tests; a local in
    // initTestCase() would be gone before the first one.
    QTemporaryDir m_home;
};

void tst_StrategyModel::initTestCase()
{
    // Comes before the CacheManager instance is asked for, so that whatever looks up HOME from
    // here on finds the temporary directory and not the user's own.
    qputenv("HOME", m_home.path().toUtf8());
    CacheManager::instance()->setDeepStyle();
}

void tst_StrategyModel::strategyTexts_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<StrategyFieldValue>("value");
    QTest::addColumn<QString>("expected");

    // 123456789 / 100000000 = 1.2345..., shown with two decimals. Without a unit the precision
    // plays no part: the next rows ask for 3 or 1 decimals and still get two.
    QTest::newRow("real 亿") << 5 << 2 << "" << real(123456789.0) << "1.23亿";
    QTest::newRow("real 万") << 5 << 3 << "" << real(12345.678) << "1.23万";
    QTest::newRow("real plain") << 5 << 3 << "" << real(1234.5678) << "1234.57";
    QTest::newRow("real negative 万") << 5 << 1 << "" << real(-12345.6) << "-1.23万";
    // With a unit the field's precision counts: 1.5 at precision 3 gives 1.500, then the unit. An
    // absurd precision is capped instead of printing a thousand decimals.
    QTest::newRow("real with unit") << 5 << 3 << "%" << real(1.5) << "1.500%";
    QTest::newRow("absurd precision") << 5 << 1000 << "%" << real(1.5) << "1.5000000000%";
    QTest::newRow("integer never scaled") << 5 << 2 << "" << integer(123456789) << "123456789";
    QTest::newRow("text") << 5 << 2 << "天" << text("三") << "三天";
    // Field 3 holds a ratio and is shown times 100: 0.0523 becomes 5.23, and the integer 7 becomes
    // 700.
    QTest::newRow("field 3 real") << 3 << 2 << "%" << real(0.0523) << "5.23%";
    QTest::newRow("field 3 integer") << 3 << 2 << "" << integer(7) << "700";
    // The largest qint64 times 100 no longer fits a qint64, and a double would lose its last
    // digits, so this row demands the exact product.
    QTest::newRow("field 3 huge integer")
        << 3 << 2 << "" << integer(std::numeric_limits<qint64>::max()) << "922337203685477580700";
    QTest::newRow("field 3 custom") << 3 << 2 << "" << signal(52, 1) << "";
    // The text of a signal is its number, 4, not its kind, 20.
    QTest::newRow("signal number") << 16 << 2 << "" << signal(20, 4) << "4";
}

void tst_StrategyModel::strategyTexts()
{
    QFETCH(int, field);
    QFETCH(int, precision);
    QFETCH(QString, unit);
    QFETCH(StrategyFieldValue, value);
    MasterStrategyModel model;
    // The stock code must match the row that setUp() appends for it, or the cell would have no
    // value to show.
    setUp(model, attribute(field, precision, unit), { stock("A", { value }) });
    QTEST(model.data(model.index(0, 2), Qt::DisplayRole).toString(), "expected");
}

void tst_StrategyModel::customTexts()
{
    MasterStrategyModel model;
    model.setColumnCount(6);
    model.bindFields({ 1002, 1003, 9, 10, 22, 34 });
    model.setExtraFieldData({ attribute(9), attribute(10), attribute(22), attribute(34) });
    // The type tag is left at its default for these values; the field id of the column decides
    // which custom part is read: 9 the reasons, 10 the advice, 22 the signal, 34 the names.
    StrategyFieldValue reasons;
    reasons.stCustomValue.stReason.vReason = { "放量", "突破" };
    StrategyFieldValue advice;
    advice.stCustomValue.stOPAdvise.iStar = 7;
    advice.stCustomValue.stOPAdvise.sAdvise = "持有";
    StrategyFieldValue names;
    BullBearStarInfo a;
    a.sName = "甲";
    BullBearStarInfo b;
    b.sName = "乙";
    names.stCustomValue.stName.vName = { a, b };
    model.setExtraStockData({ stock("A", { reasons, advice, signal(53, 2), names }) });
    ModelInternal::RDQuoteSortDesc r = row("A");
    model.appendItem(r);
    // Checks the model's consistency now and on its later signals, and reports a breach as a test
    // failure. Declared after the model, it is destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.data(model.index(0, 2)).toString(), QString("放量+突破"));
    QCOMPARE(model.data(model.index(0, 3)).toString(), QString("持有"));
    // The star count comes through a role of its own, as text; a column without advice answers an
    // empty string there.
    QCOMPARE(model.data(model.index(0, 3), Qt::UserRole + 3).toString(), QString("7"));
    QCOMPARE(model.data(model.index(0, 0), Qt::UserRole + 3).toString(), QString());
    // For field 22 the display role carries the structure itself instead of a text. The type name
    // is checked too, namespace included, because lookups by name depend on it.
    const QVariant carried = model.data(model.index(0, 4));
    QCOMPARE(carried.userType(), qMetaTypeId<stCustomSigCaopan>());
    QCOMPARE(QMetaType::typeName(carried.userType()), "Viroz::stCustomSigCaopan");
    QCOMPARE(carried.value<stCustomSigCaopan>().eSignal, 53);
    QCOMPARE(model.data(model.index(0, 5)).toString(), QString("甲+乙"));
    // The list passed earlier holds copies, so clearing the local changes nothing until the values
    // are set again. The row is not appended anew: it finds the new values by its code.
    reasons.stCustomValue.stReason.vReason.clear();
    model.setExtraStockData({ stock("A", { reasons, advice, signal(53, 2), names }) });
    QCOMPARE(model.data(model.index(0, 2)).toString(), QString());
}

void tst_StrategyModel::colours_data()
{
    QTest::addColumn<int>("colorMode");
    QTest::addColumn<StrategyFieldValue>("value");
    QTest::addColumn<float>("preClose");
    QTest::addColumn<QColor>("colour");
    // Mode 1 measures against 50, mode 0 against zero and mode 2 against the row's previous close.
    // Equal is grey, above is rise, below is fall.
    QTest::newRow("mode 1 at 50") << 1 << real(50) << 10.0f << grey;
    QTest::newRow("mode 1 above") << 1 << real(50.5) << 10.0f << rise;
    QTest::newRow("mode 1 below") << 1 << integer(49) << 10.0f << fall;
    QTest::newRow("mode 0 negative") << 0 << real(-0.1) << 10.0f << fall;
    // A text has no number to compare, yet mode 2 still places it below the close of 10.
    QTest::newRow("mode 2 text against close") << 2 << text("x") << 10.0f << fall;
    QTest::newRow("mode 2 above close") << 2 << real(10.5) << 10.0f << rise;
    // A pick price equal to the previous close, which comes as a float: unchanged, whichever
    // way the float rounds.
    QTest::newRow("mode 2 at a close of 23.61") << 2 << real(23.61) << 23.61f << grey;
    // As floats, 23.61 becomes about 23.6100006 and 32.05 about 32.0499992. Compared directly with
    // the doubles, the first would look like a fall and this one like a rise.
    QTest::newRow("mode 2 at a close of 32.05") << 2 << real(32.05) << 32.05f << grey;
    // The counterpart of the two rows above: whatever tolerance absorbs the rounding must stay
    // well below one cent.
    QTest::newRow("mode 2 a cent above 32.05") << 2 << real(32.06) << 32.05f << rise;
    QTest::newRow("mode 2 a cent below 23.61") << 2 << real(23.60) << 23.61f << fall;
    QTest::newRow("unknown mode") << 7 << real(99) << 10.0f << grey;
    QTest::newRow("no value") << 0 << StrategyFieldValue() << 10.0f << grey;
}

void tst_StrategyModel::colours()
{
    QFETCH(int, colorMode);
    QFETCH(StrategyFieldValue, value);
    QFETCH(float, preClose);
    MasterStrategyModel model;
    setUp(model, attribute(5, 2, QString(), colorMode), { stock("A", { value }) });
    // setUp() appends its row with a previous close of 10, so the row is replaced in place to
    // bring in the one under test.
    model.m_stockList[0] = row(QStringLiteral("A"), 10, preClose);
    QTEST(model.data(model.index(0, 2), Qt::ForegroundRole).value<QColor>(), "colour");
    // The first column keeps its own colour, whatever the price, the close or the strategy value.
    QCOMPARE(model.data(model.index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor("#f5a623"));
}

void tst_StrategyModel::stockWithoutValues()
{
    MasterStrategyModel model;
    setUp(model, attribute(5), { stock("A", { real(1) }) });
    ModelInternal::RDQuoteSortDesc other = row("B");
    model.appendItem(other);
    // Without an entry for its code, a row answers an empty string as its colour, not a grey
    // QColor and not an invalid variant. The column beyond a stock's list, further down, does
    // answer grey.
    const QVariant colour = model.data(model.index(1, 2), Qt::ForegroundRole);
    QCOMPARE(colour.userType(), int(QMetaType::QString));
    QVERIFY(colour.toString().isEmpty());
    QCOMPARE(model.data(model.index(1, 2)).toString(), QString());
    // A column beyond the stock's list: empty, grey.
    model.setColumnCount(4);
    model.bindField(3, 6);
    QCOMPARE(model.data(model.index(0, 3)).toString(), QString());
    QCOMPARE(model.data(model.index(0, 3), Qt::ForegroundRole).value<QColor>(), grey);
    QVERIFY(!model.data(model.index(2, 0)).isValid());
}

void tst_StrategyModel::extraDataAndFind()
{
    MasterStrategyModel model;
    // B comes twice: the later entry replaces the earlier, so two stocks remain and B holds 3.
    // They come back ordered by code, not in the order given.
    model.setExtraStockData(
        { stock("B", { real(1) }), stock("A", { real(2) }), stock("B", { real(3) }) });
    const QList<StraStockData> stocks = model.getExtraStockData();
    QCOMPARE(stocks.size(), 2);
    QCOMPARE(stocks.at(0).sDtSecCode, QString("A"));
    QCOMPARE(stocks.at(1).vFieldValue.at(0).dValue, 3.0);
    ModelInternal::RDQuoteSortDesc a = row("A");
    model.appendItem(a);
    // The second argument narrows the search: 1 does not match this row, while -1 lets it be found
    // by code alone.
    QCOMPARE(model.findStockByCode("A", 1), -1);
    QCOMPARE(model.findStockByCode("A", -1), 0);
    // clear() drops the rows but keeps the strategy values, so a list can be refilled without
    // setting them again; clearExtra() drops the values.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.getExtraStockData().size(), 2);
    model.clearExtra();
    QVERIFY(model.m_extraStockData.isEmpty());
}

void tst_StrategyModel::fixedFieldSort()
{
    MasterStrategyModel model;
    model.setColumnCount(1);
    model.bindFields({ 1006 });
    for (auto r : { row("UP", 10.15f, 10), row("NONE", 0, 10), row("DOWN", 9.97f, 10) })
        model.appendItem(r);
    // No column is bound to 1004, but the field and order are remembered all the same.
    // Qt::DescendingOrder is 1, which sortOrder() returns as a number.
    model.sort(1004, Qt::DescendingOrder);
    QCOMPARE(model.m_sortField, 1004);
    QCOMPARE(model.sortOrder(), 1);
    model.sort(1012, Qt::AscendingOrder);
    QCOMPARE(codes(model), QStringList({ "UP", "NONE", "DOWN" }));
    QCOMPARE(model.sortOrder(), 0);
    // UP is 0.15 above its close and DOWN 0.03 below. Taken literally, the price 0 of NONE would
    // be 10 below and would sort before DOWN.
    model.sort(1006, Qt::AscendingOrder); // "--" counts as 0
    QCOMPARE(codes(model), QStringList({ "DOWN", "NONE", "UP" }));
    model.sort(1006, Qt::DescendingOrder);
    QCOMPARE(codes(model), QStringList({ "UP", "NONE", "DOWN" }));
    // Sorting without rows must not fail, and still records the field for rows that come later.
    MasterStrategyModel empty;
    empty.sort(1007, Qt::AscendingOrder);
    QCOMPARE(empty.m_sortField, 1007);
}

void tst_StrategyModel::fixedFieldTiesKeepTheirOrder_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("firstIsNaN");

    // Net money and the price answer true for equal keys ascending (a <= b); whether the first
    // row is a number must not decide how ties go.
    for (const int field : { 1005, 1007 }) {
        for (const int order : { 0, 1 }) {
            for (const bool nan : { false, true }) {
                QTest::addRow("%d %s%s", field, order == 0 ? "ascending" : "descending",
                    nan ? ", a first row that is not a number" : "")
                    << field << order << nan;
            }
        }
    }
}

// A comparison with NaN is false both ways, so such a key has no proper place among the others.
// Where R0 ends up is therefore left unchecked; only the order among the numbered keys counts.
void tst_StrategyModel::fixedFieldTiesKeepTheirOrder()
{
    QFETCH(int, field);
    QFETCH(int, order);
    QFETCH(bool, firstIsNaN);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    MasterStrategyModel model;
    model.setColumnCount(1);
    model.bindFields({ field });
    // Keys: the first row's, then 2, 1, 2, 1, 2.
    const QList<float> keys = { firstIsNaN ? nan : 3.0f, 2, 1, 2, 1, 2 };
    for (int i = 0; i < keys.size(); ++i) {
        ModelInternal::RDQuoteSortDesc r = row(QStringLiteral("R%1").arg(i), keys.at(i));
        // The key goes into both the price and the net money, so the same rows serve either field.
        r.mainInflow1 = keys.at(i);
        model.appendItem(r);
    }
    model.sort(field, Qt::SortOrder(order));
    // Rows of one key in their earlier order.
    QStringList twos;
    QStringList ones;
    for (const QString &code : codes(model)) {
        if (code == QLatin1String("R1") || code == QLatin1String("R3")
            || code == QLatin1String("R5"))
            twos << code;
        else if (code == QLatin1String("R2") || code == QLatin1String("R4"))
            ones << code;
    }
    QCOMPARE(twos, QStringList({ "R1", "R3", "R5" }));
    QCOMPARE(ones, QStringList({ "R2", "R4" }));
    const QStringList sorted = codes(model);
    // The ones stand before the twos exactly when the order is ascending. Without this check, a
    // sort that moved nothing would pass as stable.
    QVERIFY((sorted.indexOf("R2") < sorted.indexOf("R1")) == (order == 0));
}

void tst_StrategyModel::strategySort_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QList<StrategyFieldValue>>("values");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");

    const QList<StrategyFieldValue> reals = { real(3), real(1), real(2) };
    QTest::newRow("reals ascending") << 5 << reals << 0 << QStringList({ "S1", "S2", "S0" });
    QTest::newRow("reals descending") << 5 << reals << 1 << QStringList({ "S0", "S2", "S1" });
    const QList<StrategyFieldValue> ties = { real(1), real(1), real(1) };
    // Descending must not be a reversed ascending result: that would turn equal keys round and
    // give S2, S1, S0.
    QTest::newRow("ties descending keep order")
        << 5 << ties << 1 << QStringList({ "S0", "S1", "S2" });
    QTest::newRow("ties ascending keep order")
        << 5 << ties << 0 << QStringList({ "S0", "S1", "S2" });
    const QList<StrategyFieldValue> someTies = { real(2), real(1), real(2), real(1) };
    QTest::newRow("ties among others ascending")
        << 5 << someTies << 0 << QStringList({ "S1", "S3", "S0", "S2" });
    QTest::newRow("ties among others descending")
        << 5 << someTies << 1 << QStringList({ "S0", "S2", "S1", "S3" });
    // Texts are not ordered by content: ascending leaves the rows as they are and descending turns
    // them round. By content, descending would give S2, S0, S1.
    const QList<StrategyFieldValue> texts = { text("b"), text("a"), text("c") };
    QTest::newRow("texts ascending") << 5 << texts << 0 << QStringList({ "S0", "S1", "S2" });
    QTest::newRow("texts descending") << 5 << texts << 1 << QStringList({ "S2", "S1", "S0" });
    // Descending puts kind 52 before 53 and, within 52, the smaller number first: S3 with 2, then
    // S1 with 5. Kind 0 comes last.
    const QList<StrategyFieldValue> signals_
        = { signal(53, 1), signal(52, 5), signal(0, 0), signal(52, 2) };
    QTest::newRow("signals descending")
        << 22 << signals_ << 1 << QStringList({ "S3", "S1", "S0", "S2" });
    // The kinds follow a rank of their own, not their numeric value. Descending gives 4, 6, 40,
    // 41, 5, 7 and finally 0.
    const QList<StrategyFieldValue> longTags = { signal(7, 1), signal(41, 1), signal(0, 0),
        signal(4, 1), signal(5, 1), signal(6, 1), signal(40, 1) };
    QTest::newRow("long tags descending")
        << 17 << longTags << 1 << QStringList({ "S3", "S5", "S6", "S1", "S4", "S0", "S2" });
    // Field 16 ranks its kinds differently from field 17: descending gives 1, 20, 30, 31, then 0.
    const QList<StrategyFieldValue> shortTags
        = { signal(31, 1), signal(0, 0), signal(30, 1), signal(1, 1), signal(20, 1) };
    QTest::newRow("short tags descending")
        << 16 << shortTags << 1 << QStringList({ "S3", "S4", "S2", "S0", "S1" });
}

void tst_StrategyModel::strategySort()
{
    QFETCH(int, field);
    QFETCH(QList<StrategyFieldValue>, values);
    QFETCH(int, order);
    QList<StraStockData> stocks;
    for (int i = 0; i < values.size(); ++i)
        stocks.append(stock(QStringLiteral("S%1").arg(i), { values.at(i) }));
    MasterStrategyModel model;
    setUp(model, attribute(field), stocks);
    model.sort(field, Qt::SortOrder(order));
    QTEST(codes(model), "expected");
    QCOMPARE(model.m_sortField, field);
}

void tst_StrategyModel::strategySortWithGaps()
{
    MasterStrategyModel model;
    setUp(model, attribute(5), { stock("S0", { real(3) }), stock("S1", { real(1) }) });
    ModelInternal::RDQuoteSortDesc noValues = row("NV");
    model.appendItem(noValues);
    // Two kinds of gap: NV has no entry at all, while SHORT has an entry whose value list is
    // empty. Reading its first value unchecked would go out of range.
    model.m_extraStockData.insert("SHORT", {});
    ModelInternal::RDQuoteSortDesc shortList = row("SHORT");
    model.appendItem(shortList);

    // Stocks without a value sort as the smallest; no lookup adds an entry.
    model.sort(5, Qt::DescendingOrder);
    // NV and SHORT both count as smallest, so their order between themselves is left open and just
    // the two rows with values are compared.
    QCOMPARE(codes(model).mid(0, 2), QStringList({ "S0", "S1" }));
    // S0, S1 and SHORT. A lookup through the container's non-const operator[] would insert an
    // entry for NV and make it four.
    QCOMPARE(model.m_extraStockData.size(), 3);
    model.sort(5, Qt::AscendingOrder);
    QCOMPARE(codes(model).mid(2), QStringList({ "S1", "S0" }));

    // A field that no column defines orders nothing, but is remembered.
    const QStringList before = codes(model);
    model.sort(77, Qt::DescendingOrder);
    QCOMPARE(codes(model), before);
    QCOMPARE(model.m_sortField, 77);
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it for the program to link.
QTEST_MAIN(tst_StrategyModel)
#include "tst_strategymodel.moc"
