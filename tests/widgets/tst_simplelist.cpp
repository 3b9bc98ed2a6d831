/*
 * Checks how list figures turn into text, colour and pixels, and how the list views answer mouse,
 * keys and wheel. Functions ending in _data fill a table of inputs and expected results, and their
 * namesakes run once per row of it. Rows with figures go into a SimpleItemModel, come back as
 * SimpleItemData under Qt::UserRole and are compared, or are drawn by the delegate and judged by
 * pixels. The CacheManager singleton supplies the colours and is shared by the whole run, so
 * initTestCase has to set it up first, and a test that switches the skin has to switch it back.
 */
#include "common/testcase.h"
#include "widgets/listformat.h"
#include "widgets/simpleitemmodel.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocklistitemdelegate.h"
#include "widgets/simplestocklistview.h"
#include "widgets/simplestocklistviewwithoutwheelevent.h"
#include "widgets/widgetskin.h"
#include "widgettestsupport.h"

#include <QAbstractItemModelTester>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

using namespace Viroz;

namespace {

// Turns the colour word of a data row into the colour the cache holds at the moment of the call,
// so a row stays valid whichever skin is active. An unknown word, "" among them, gives a null
// string, which QString's comparison treats as equal to an empty one: cells without a colour are
// checked that way.
QString colorOf(const QString &token)
{
    const CacheManager *cache = CacheManager::instance();
    if (token == QLatin1String("rise"))
        return cache->upColor;
    if (token == QLatin1String("fall"))
        return cache->downColor;
    if (token == QLatin1String("name"))
        return cache->orangeTextColor;
    if (token == QLatin1String("secondary"))
        return cache->plainTextColor;
    // Grey is the one word answered with a fixed colour instead of a member of the cache.
    if (token == QLatin1String("grey"))
        return QStringLiteral("#d3d8df");
    return QString();
}

// Builds a model with one column per field number, titled T0, T1 and so on: { -1, 1, 14 } gives
// three columns, T0 to T2. Without a parent the caller owns the result, and the tests then hold it
// in a unique_ptr; with a view as parent it is deleted along with that view.
SimpleItemModel *modelWith(std::vector<int> fields, QObject *parent = nullptr)
{
    auto *model = new SimpleItemModel(parent);
    model->setColumnCount(int(fields.size()));
    QStringList titles;
    for (std::size_t i = 0; i < fields.size(); ++i)
        titles << QStringLiteral("T%1").arg(i);
    model->setTitleList(titles);
    // The vector is moved from here, so the column count and the titles, which need its size, have
    // to come before.
    model->setFieldList(std::move(fields));
    return model;
}

} // namespace

class tst_SimpleList : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot ahead of the test functions, and a failure here stops them from
    // running. The other slots run in the order of their declaration, while a _data slot is called
    // just before its namesake wherever it is declared.
    void initTestCase();
    void amounts_data();
    void amounts();
    void amountsOrDash_data();
    void amountsOrDash();
    void netAmounts_data();
    void netAmounts();
    void latestPrices_data();
    void latestPrices();
    void cells_data();
    void tradeFiguresWaitForTheOpen_data();
    void tradeFiguresWaitForTheOpen();
    void cells();
    void rowNumbersAndClearing();
    void modelRoles();
    void cellsTakeANewSkinWithoutNewRows();
    void painterShortensAndSplitsLines();
    void painterBottomLine_data();
    void painterBottomLine();
    void pressAndDoubleClick();
    void keysMoveTheRow();
    void wheelIsIgnoredInsideAScrollArea();

private:
    // A member rather than a local of initTestCase, so that the directory exists until the test
    // object is destroyed, which also removes it.
    QTemporaryDir m_home;
};

void tst_SimpleList::initTestCase()
{
    // QVERIFY returns from the function when it fails, so the cache is not set up on a directory
    // that could not be created.
    QVERIFY(m_home.isValid());
    WidgetTest::setUpCache(m_home);
}

// The unit follows the magnitude and the sign is kept: 12345 / 10^4 = 1.2345 gives 1.23万, and
// -12345 gives -1.23万. From there the rows step through 10^8 (亿), 10^11 (千亿) and 10^12 (万亿). Below
// 10^4 the number stands without a unit and is not padded, as in 1234.5, though zero reads 0.00.
void tst_SimpleList::amounts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.00");
    QTest::newRow("small") << 1234.5 << QStringLiteral("1234.5");
    QTest::newRow("wan") << 12345.0 << QStringLiteral("1.23万");
    QTest::newRow("negative wan") << -12345.0 << QStringLiteral("-1.23万");
    QTest::newRow("yi") << 2.5e8 << QStringLiteral("2.50亿");
    QTest::newRow("qianyi") << 3.0e11 << QStringLiteral("3.00千亿");
    QTest::newRow("wanyi") << 1.5e12 << QStringLiteral("1.50万亿");
}

void tst_SimpleList::amounts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ListFormat::formatAmount(value), text);
}

// Differs from formatAmount in two ways: zero is a dash, and 亿 is the largest unit, so 3.0e11 /
// 10^8 reads 3000.00亿 where the other gives 3.00千亿. The rows at -10000 and -1e8 sit exactly on a
// limit and already take the larger unit.
void tst_SimpleList::amountsOrDash_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero is no figure") << 0.0 << QStringLiteral("--");
    QTest::newRow("below wan") << 9999.0 << QStringLiteral("9999");
    QTest::newRow("wan") << 23456.0 << QStringLiteral("2.35万");
    QTest::newRow("negative wan") << -10000.0 << QStringLiteral("-1.00万");
    QTest::newRow("yi") << 1.5e8 << QStringLiteral("1.50亿");
    QTest::newRow("negative yi") << -1e8 << QStringLiteral("-1.00亿");
    QTest::newRow("no qianyi") << 3.0e11 << QStringLiteral("3000.00亿");
    QTest::newRow("small fraction") << 0.5 << QStringLiteral("0.5");
}

void tst_SimpleList::amountsOrDash()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ListFormat::formatAmountOrDash(value), text);
}

// The unit stays even where the figure is small: 9540 / 10^4 = 0.954 reads 0.95万. For -12 the
// quotient is -0.0012, which rounds to zero and has to lose its minus sign.
void tst_SimpleList::netAmounts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // A column of net amounts reads in 万 and 亿 alone: a small one is not taken for 万.
    QTest::newRow("below 万") << 9540.0 << QStringLiteral("0.95万");
    QTest::newRow("negative below 万") << -9540.0 << QStringLiteral("-0.95万");
    QTest::newRow("balanced") << 0.0 << QStringLiteral("0.00万");
    QTest::newRow("a tiny outflow, never -0.00万") << -12.0 << QStringLiteral("0.00万");
    QTest::newRow("万") << 1234567.0 << QStringLiteral("123.46万");
    QTest::newRow("亿") << 123456789.0 << QStringLiteral("1.23亿");
    QTest::newRow("negative 亿") << -1e8 << QStringLiteral("-1.00亿");
}

void tst_SimpleList::netAmounts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ListFormat::formatNetAmount(value), text);
}

void tst_SimpleList::latestPrices_data()
{
    QTest::addColumn<float>("price");
    QTest::addColumn<float>("base");
    QTest::addColumn<QString>("priceText");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("color");
    // Colours are read here and not in the test body. That works because Qt Test calls a _data
    // function after initTestCase, when the cache is already filled.
    const QString grey = WidgetSkin::grey();
    QTest::newRow("rising") << 10.5f << 10.0f << "10.50"
                            << "0.50"
                            << "5.00%" << WidgetSkin::riseColor();
    QTest::newRow("falling") << 9.5f << 10.0f << "9.50"
                             << "-0.50"
                             << "-5.00%" << WidgetSkin::fallColor();
    QTest::newRow("unchanged") << 10.0f << 10.0f << "10.00"
                               << "0.00"
                               << "0.00%" << grey;
    // The difference is -0.0001, which rounds to 0.00 in both texts, yet the colour is that of a
    // fall: it follows the two prices and not the rounded text.
    QTest::newRow("a hair below, no minus zero") << 9.9999f << 10.0f << "10.00"
                                                 << "0.00"
                                                 << "0.00%" << WidgetSkin::fallColor();
    // Nothing has traded yet: not a fall of 100 %.
    QTest::newRow("no trade yet") << 0.0f << 10.0f << "--"
                                  << "--"
                                  << "--" << grey;
    // With a base of 0 the change is the whole price, 10 - 0 = 10.00, and the percentage is given
    // as 0.00% since there is nothing to divide by. The cell of field 14 treats the same case
    // differently and shows a dash.
    QTest::newRow("no previous close") << 10.0f << 0.0f << "10.00"
                                       << "10.00"
                                       << "0.00%" << WidgetSkin::riseColor();
}

// A latest price against its previous close: the rules every list, bar and tile shares.
void tst_SimpleList::latestPrices()
{
    QFETCH(float, price);
    QFETCH(float, base);
    QFETCH(QString, priceText);
    QFETCH(QString, change);
    QFETCH(QString, percent);
    QFETCH(QString, color);
    QCOMPARE(ListFormat::priceOrDash(price), priceText);
    QCOMPARE(ListFormat::changeOrDash(price, base), change);
    QCOMPARE(ListFormat::percentOrDash(price, base), percent);
    QCOMPARE(ListFormat::priceColor(price, base), color);
}

// Each row holds one field number, the figures of one stock and the cell expected from them. The
// expected colour is a word for colorOf, not a colour. The expected align is 2 for codes and
// figures, and 0 for names, dates and fields the model does not know.
void tst_SimpleList::cells_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("secCode");
    QTest::addColumn<float>("preClose");
    QTest::addColumn<float>("price");
    QTest::addColumn<float>("speed");
    QTest::addColumn<double>("flowIn");
    QTest::addColumn<double>("flowOut");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("color");
    QTest::addColumn<int>("align");

    const QString n = QStringLiteral("鹏润银行");
    const QString c = QStringLiteral("0105000001");
    // The ten characters 0105000001 are shown as their last six, 000001. A code shorter than six
    // characters is shown whole, as the next row checks.
    QTest::newRow("code") << 0 << n << c << 0.f << 0.f << 0.f << 0.0 << 0.0 << QString()
                          << QStringLiteral("000001") << "secondary" << 2;
    QTest::newRow("short code") << 0 << n << QStringLiteral("1234") << 0.f << 0.f << 0.f << 0.0
                                << 0.0 << QString() << QStringLiteral("1234") << "secondary" << 2;
    QTest::newRow("name") << 1 << n << c << 0.f << 0.f << 0.f << 0.0 << 0.0 << QString() << n
                          << "name" << 0;
    QTest::newRow("empty name") << 1 << QString() << c << 0.f << 0.f << 0.f << 0.0 << 0.0
                                << QString() << QString() << "" << 0;
    QTest::newRow("price up") << 5 << n << c << 10.f << 10.5f << 0.f << 0.0 << 0.0 << QString()
                              << QStringLiteral("10.50") << "rise" << 2;
    QTest::newRow("change up") << 14 << n << c << 10.f << 10.5f << 0.f << 0.0 << 0.0 << QString()
                               << QStringLiteral("5.00%") << "rise" << 2;
    QTest::newRow("change down") << 14 << n << c << 10.f << 9.f << 0.f << 0.0 << 0.0 << QString()
                                 << QStringLiteral("-10.00%") << "fall" << 2;
    // -0.0001 / 10 is -0.001 %, which is written 0.00% without a minus sign but keeps the colour
    // of a fall.
    QTest::newRow("change a hair down, no minus zero")
        << 14 << n << c << 10.f << 9.9999f << 0.f << 0.0 << 0.0 << QString()
        << QStringLiteral("0.00%") << "fall" << 2;
    QTest::newRow("change without price") << 14 << n << c << 10.f << 0.f << 0.f << 0.0 << 0.0
                                          << QString() << QStringLiteral("--") << "grey" << 2;
    QTest::newRow("change without reference") << 14 << n << c << 0.f << 9.f << 0.f << 0.0 << 0.0
                                              << QString() << QStringLiteral("--") << "grey" << 2;
    // A speed is held as a fraction, so -0.0123 is shown as -1.23%.
    QTest::newRow("speed down") << 9 << n << c << 10.f << 10.f << -0.0123f << 0.0 << 0.0
                                << QString() << QStringLiteral("-1.23%") << "fall" << 2;
    // -0.00001 is -0.001 %. In contrast to the change in field 14, a speed that rounds to zero is
    // grey and not coloured by its sign.
    QTest::newRow("speed a hair down") << 9 << n << c << 10.f << 10.f << -0.00001f << 0.0 << 0.0
                                       << QString() << QStringLiteral("0.00%") << "grey" << 2;
    // The cell shows inflow less outflow in the units of formatNetAmount: 3.0e8 - 1.0e8 = 2.0e8,
    // so 2.00亿. The row below gives 1.0e4 - 3.0e4 = -2.0e4, so -2.00万.
    QTest::newRow("flow in") << 39 << n << c << 10.f << 10.f << 0.f << 3.0e8 << 1.0e8 << QString()
                             << QStringLiteral("2.00亿") << "rise" << 2;
    QTest::newRow("flow out") << 39 << n << c << 10.f << 10.f << 0.f << 1.0e4 << 3.0e4 << QString()
                              << QStringLiteral("-2.00万") << "fall" << 2;
    // Money moved on both sides and cancelled out, which is a figure: 5 - 5 reads 0.00万 and not a
    // dash.
    QTest::newRow("flow even") << 39 << n << c << 10.f << 10.f << 0.f << 5.0 << 5.0 << QString()
                               << QStringLiteral("0.00万") << "grey" << 2;
    // Speeds and money flows are of trades: none before the first, where the price reads "--".
    QTest::newRow("speed without a price") << 9 << n << c << 10.f << 0.f << 0.f << 0.0 << 0.0
                                           << QString() << QStringLiteral("--") << "grey" << 2;
    QTest::newRow("flow without a price") << 39 << n << c << 10.f << 0.f << 0.f << 3.0e8 << 1.0e8
                                          << QString() << QStringLiteral("--") << "grey" << 2;
    // The time of day is dropped, and the first ten characters remain.
    QTest::newRow("date") << 1003 << n << c << 0.f << 0.f << 0.f << 0.0 << 0.0
                          << QStringLiteral("2020-08-13 00:00:00") << QStringLiteral("2020-08-13")
                          << "name" << 0;
    // A field number the model does not know leaves text and colour empty instead of failing. The
    // cell still reports the number, as the last comparison in cells requires.
    QTest::newRow("unknown field")
        << 77 << n << c << 0.f << 0.f << 0.f << 0.0 << 0.0 << QString() << QString() << "" << 0;
}

void tst_SimpleList::cells()
{
    QFETCH(int, field);
    QFETCH(QString, name);
    QFETCH(QString, secCode);
    QFETCH(float, preClose);
    QFETCH(float, price);
    QFETCH(float, speed);
    QFETCH(double, flowIn);
    QFETCH(double, flowOut);
    QFETCH(QString, date);
    QFETCH(QString, text);
    QFETCH(QString, color);
    QFETCH(int, align);

    // A model of a single column, so that the cell under test is at (0, 0) whatever the field
    // number is.
    std::unique_ptr<SimpleItemModel> model(modelWith({ field }));
    // The row is handed to the model as a bare pointer, and no test here deletes one.
    auto *row = new SimpleModel;
    row->name = name;
    row->secCode = secCode;
    row->preClose = preClose;
    row->price = price;
    // Rows with a price have traded (tradeFiguresWaitForTheOpen covers the call auction).
    row->open = price;
    row->speed = speed;
    // Inflow and outflow are each split over two entries, inflow in the first and third, outflow
    // in the second and fourth, so a cell that summed just one pair would show half. For "flow in"
    // the net is 1.5e8 - 0.5e8 + 1.5e8 - 0.5e8 = 2.0e8. Halving a double and adding the halves is
    // exact, so "flow even" really comes to 0.
    row->moneyFlow = { { flowIn / 2, flowOut / 2, flowIn / 2, flowOut / 2 } };
    row->tradeDate = date;
    model->addItem(row);
    const SimpleItemData cell = model->index(0, 0).data(Qt::UserRole).value<SimpleItemData>();
    QCOMPARE(cell.text, text);
    // The word is resolved here, after the cell was written, and both sides therefore use the skin
    // now in the cache.
    QCOMPARE(cell.color, colorOf(color));
    QCOMPARE(cell.align, align);
    QCOMPARE(cell.field, field);
}

// Separates the open from the price, which cells keeps equal. The price is 10.20 against a
// previous close of 10 in each row, so an indicative price still shows and is coloured as a rise
// while the figures that need trades are dashes.
void tst_SimpleList::tradeFiguresWaitForTheOpen_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<float>("open");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("color");
    // The call auction: an indicative price but no trade (no open), so no speed and no money
    // flow yet, not zeros. After the open a zero speed is a figure; money flows with the
    // continuous trades by side, which the opening match is not: until the first, every flow is
    // 0 and none has flowed (a flow of equal sides reads 0.00万, "flow even" in cells).
    QTest::newRow("call auction: speed") << 9 << 0.f << QStringLiteral("--") << "grey";
    QTest::newRow("call auction: money flow") << 39 << 0.f << QStringLiteral("--") << "grey";
    QTest::newRow("call auction: indicative price")
        << 5 << 0.f << QStringLiteral("10.20") << "rise";
    QTest::newRow("opened: zero speed") << 9 << 10.2f << QStringLiteral("0.00%") << "grey";
    QTest::newRow("opened, nothing flowed yet") << 39 << 10.2f << QStringLiteral("--") << "grey";
}

// The money flow of the row is left as SimpleModel creates it, and the row "opened, nothing flowed
// yet" depends on that.
void tst_SimpleList::tradeFiguresWaitForTheOpen()
{
    QFETCH(int, field);
    QFETCH(float, open);
    std::unique_ptr<SimpleItemModel> model(modelWith({ field }));
    auto *row = new SimpleModel;
    row->preClose = 10;
    row->price = 10.2f;
    row->open = open;
    model->addItem(row);
    const SimpleItemData cell = model->index(0, 0).data(Qt::UserRole).value<SimpleItemData>();
    // QTEST compares with the named column of the current data row directly. The colour needs a
    // fetch of its own because its word has to go through colorOf first.
    QTEST(cell.text, "text");
    QFETCH(QString, color);
    QCOMPARE(cell.color, colorOf(color));
}

// Field -1 numbers the rows from one, so row index 2 reads 3. Field 1000 fills a second line as
// well, with the row's code in the DIN font: index (1, 1) belongs to the second row and therefore
// shows 000001.
void tst_SimpleList::rowNumbersAndClearing()
{
    std::unique_ptr<SimpleItemModel> model(modelWith({ -1, 1000 }));
    for (int i = 0; i < 3; ++i) {
        auto *row = new SimpleModel;
        row->name = QStringLiteral("名称%1").arg(i);
        row->code = QStringLiteral("00000%1").arg(i);
        model->addItem(row);
    }
    QCOMPARE(
        model->index(2, 0).data(Qt::UserRole).value<SimpleItemData>().text, QStringLiteral("3"));
    const SimpleItemData twoLines = model->index(1, 1).data(Qt::UserRole).value<SimpleItemData>();
    QCOMPARE(twoLines.subText, QStringLiteral("000001"));
    QCOMPARE(twoLines.subFont, QStringLiteral("DIN"));
    model->clearModel();
    QCOMPARE(model->rowCount(), 0);
    // The first row after clearing reads 1 again, so the numbering does not carry on from the
    // three rows removed.
    model->addItem(new SimpleModel);
    QCOMPARE(
        model->index(0, 0).data(Qt::UserRole).value<SimpleItemData>().text, QStringLiteral("1"));
}

// Headers take their alignment from the field in their column and not from its position: field 1
// is left-aligned, while fields -1, 0 and 1002 are right-aligned. The cells answer nothing for
// Qt::DisplayRole, because their content travels as SimpleItemData under Qt::UserRole and a
// delegate that reads just the display text would draw blanks.
void tst_SimpleList::modelRoles()
{
    std::unique_ptr<SimpleItemModel> model(modelWith({ -1, 1, 0, 1002 }));
    // Attached before the row is added, so the tester also follows the insertion made between
    // beginUpdate and endUpdate, and reports a broken rule as a test failure. It is declared after
    // the model and is thus destroyed before it.
    QAbstractItemModelTester tester(
        model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto *row = new SimpleModel;
    row->name = QStringLiteral("鹏润银行");
    model->beginUpdate();
    model->addItem(row);
    model->endUpdate();
    QCOMPARE(
        model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
    QCOMPARE(
        model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
    QCOMPARE(
        model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
    QCOMPARE(
        model->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
    QCOMPARE(
        model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("T1"));
    // Four columns end at index 3, and a section past them has no title rather than an invented
    // T4.
    QVERIFY(!model->headerData(4, Qt::Horizontal, Qt::DisplayRole).isValid());
    for (int c = 0; c < 4; ++c)
        QVERIFY(!model->index(0, c).data(Qt::DisplayRole).isValid());
    // The background depends on the column too: field 0 reports the cache's background colour,
    // field 1 reports none and leaves it to the view.
    QCOMPARE(model->index(0, 2).data(Qt::BackgroundRole).value<QColor>(),
        QColor(CacheManager::instance()->backgroundColor));
    QVERIFY(!model->index(0, 1).data(Qt::BackgroundRole).isValid());
    QCOMPARE(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
}

// A skin switch writes the rows' cells again from the figures they hold, in the new skin's
// colours, and says so for the whole table.
void tst_SimpleList::cellsTakeANewSkinWithoutNewRows()
{
    CacheManager *cache = CacheManager::instance();
    // Starts from a known skin, since the cache may have been left in another state before this
    // function.
    cache->setDeepStyle();
    // Runs on each way out, including the early return of a failed comparison, so that later tests
    // do not inherit the classic skin.
    const auto restoreSkin = qScopeGuard([cache] { cache->setDeepStyle(); });
    std::unique_ptr<SimpleItemModel> model(modelWith({ -1, 1, 14 }));
    for (const float price : { 10.5f, 9.5f }) {
        auto *row = new SimpleModel;
        row->name = QStringLiteral("鹏润银行");
        row->price = price;
        row->preClose = 10.0f;
        model->addItem(row);
    }
    const auto colour = [&model](int row, int column) {
        return model->index(row, column).data(Qt::UserRole).value<SimpleItemData>().color;
    };
    // A copy of the colour, taken before the switch, because the member of the cache changes with
    // the skin.
    const QString darkFall = cache->downColor;
    QCOMPARE(colour(1, 2), darkFall);

    cache->setClassicStyle();
    // If both skins had the same fall colour, the comparisons below would hold even for cells that
    // were never rewritten.
    QVERIFY(cache->downColor != darkFall);
    // Created after the rows were added and the skin was switched, so it counts what rebuildCells
    // emits and nothing earlier. One signal is expected, from (0, 0) to (1, 2), which covers two
    // rows of three columns.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->rebuildCells();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), model->index(0, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), model->index(1, 2));
    QCOMPARE(colour(0, 2), cache->upColor);
    QCOMPARE(colour(1, 2), cache->downColor);
    QCOMPARE(colour(1, 1), cache->orangeTextColor);
    // The same rows, in their places.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(
        model->index(1, 0).data(Qt::UserRole).value<SimpleItemData>().text, QStringLiteral("2"));
    QCOMPARE(model->index(1, 2).data(Qt::UserRole).value<SimpleItemData>().text,
        QStringLiteral("-5.00%"));
}

// Cells are made by hand and given straight to the delegate, so that its drawing is judged apart
// from SimpleItemModel. An empty subText means one line over the full height; a filled one splits
// the cell into two halves.
void tst_SimpleList::painterShortensAndSplitsLines()
{
    SimpleItemData shortCell;
    shortCell.text = QStringLiteral("鹏润");
    shortCell.color = QStringLiteral("#ffffff");
    SimpleItemData longCell = shortCell;
    longCell.text = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    SimpleItemData fourCharacters = shortCell;
    fourCharacters.text = QStringLiteral("南达科技");
    SimpleItemData twoLines = shortCell;
    twoLines.subText = QStringLiteral("000001");
    twoLines.subColor = QStringLiteral("#00ff00");

    // Paints one cell of the given width, 50 pixels high, on black. The bottom line is switched
    // off so that the image holds nothing but background and text.
    auto paintCell = [](const SimpleItemData &data, int width) {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QVariant::fromValue(data), Qt::UserRole);
        SimpleStockListItemDelegate delegate;
        delegate.showBottomLine = false;
        QImage image(width, 50, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, width, 50);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    };
    // Gives the rightmost column that holds the colour in rows y0 up to but not including y1, or
    // -1 if there is none. The tolerance of 80 also accepts the softened edges of glyphs.
    auto inkRight = [](const QImage &image, const QColor &color, int y0, int y1) {
        int right = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (WidgetTest::near(image.pixel(x, y), color, 80))
                    right = qMax(right, x);
        return right;
    };
    // A long text ends in "…" where its room ends; so does a short name in a narrow column,
    // which is not cut off mid-character.
    QFont font;
    // The expected edge is worked out from this font, so it has to stay the size the delegate
    // draws in, 13 pixels.
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    for (const auto &[cell, width] :
        { std::pair<SimpleItemData, int> { longCell, 160 }, { fourCharacters, 40 } }) {
        const QString elided = metrics.elidedText(
            cell.text, Qt::ElideRight, SimpleStockListItemDelegate::textRoom(width));
        // Makes sure the text really is too long for its room, or the rest would prove nothing.
        // Four full-width characters of 13 pixels need about 52, more than the 40 of the narrow
        // column.
        QVERIFY(elided.endsWith(QChar(0x2026)));
        const QImage shortened = paintCell(cell, width);
        const int right = inkRight(shortened, Qt::white, 0, 50);
        // The text begins 5 pixels in, hence the 5 added to the right edge of the shortened text.
        // Two pixels of difference are allowed for rasterising.
        const int expected = 5 + metrics.boundingRect(elided).right();
        QVERIFY2(qAbs(right - expected) <= 2, qPrintable(QString::number(right)));
        QVERIFY(right < 5 + SimpleStockListItemDelegate::textRoom(width));
    }
    // Two lines: the name in the upper half, the code in the lower half in its own colour.
    const QImage split = paintCell(twoLines, 160);
    QVERIFY(inkRight(split, Qt::white, 0, 25) > 0);
    // The two searches for white skip row 25, and those for green skip rows 24 and 25, so a glyph
    // edge at the middle of the 50 rows does not decide the result.
    QCOMPARE(inkRight(split, Qt::white, 26, 50), -1);
    QVERIFY(inkRight(split, QColor(0, 255, 0), 26, 50) > 0);
    QCOMPARE(inkRight(split, QColor(0, 255, 0), 0, 24), -1);
}

void tst_SimpleList::painterBottomLine_data()
{
    QTest::addColumn<bool>("line");
    QTest::newRow("line") << true;
    QTest::newRow("no line") << false;
}

// Looks at one pixel right under the cell in row 0. Three rows are added so that another row
// follows it, and the stylesheet makes the background black, far enough from #191E25 for a
// tolerance of 2 to tell line from no line.
void tst_SimpleList::painterBottomLine()
{
    QFETCH(bool, line);
    SimpleStockListView view;
    auto *model = modelWith({ 1, 5 }, &view);
    for (int i = 0; i < 3; ++i) {
        auto *row = new SimpleModel;
        row->name = QStringLiteral("名称");
        model->addItem(row);
    }
    auto *delegate = new SimpleStockListItemDelegate(&view);
    delegate->showBottomLine = line;
    view.setItemDelegate(delegate);
    view.setModel(model);
    view.verticalHeader()->setDefaultSectionSize(30);
    view.setStyleSheet(QStringLiteral("QTableView{background-color:#000000;border:none;}"));
    view.resize(300, 200);
    view.show();
    // Geometry and pixels are read below, so the window has to be on screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = WidgetTest::grab(view.viewport());
    // QRect::bottom() is the last pixel row inside the rectangle, so bottom() + 1 is the first one
    // below it.
    const QRect cell = view.visualRect(model->index(0, 1));
    QCOMPARE(WidgetTest::near(image.pixel(cell.center().x(), cell.bottom() + 1),
                 QColor(QStringLiteral("#191E25")), 2),
        line);
}

// A click reports its row even if that row is already selected, so two clicks give two rowChanged
// signals. A double click is announced by rowDoubleClicked with the row number, and the base
// class's doubleClicked stays silent: code that connects to that one hears nothing from this view.
void tst_SimpleList::pressAndDoubleClick()
{
    SimpleStockListView view;
    auto *model = modelWith({ 1, 5 }, &view);
    for (int i = 0; i < 6; ++i)
        model->addItem(new SimpleModel);
    view.setModel(model);
    view.resize(300, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy changed(&view, &SimpleStockListView::rowChanged);
    QSignalSpy doubled(&view, &SimpleStockListView::rowDoubleClicked);
    QSignalSpy baseDoubled(&view, &QAbstractItemView::doubleClicked);
    // Taken after the window is exposed, when the rows have their final places. visualRect gives
    // viewport coordinates, which is why the mouse events go to the viewport and not to the view.
    const QPoint row3 = view.visualRect(model->index(3, 0)).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row3);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, row3); // already selected: again
    QCOMPARE(changed.count(), 2);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, row3);
    // The last signal is read and not the count, which is left open here: a double click contains
    // presses of its own.
    QCOMPARE(changed.last().at(0).toInt(), 3);
    QCOMPARE(doubled.count(), 1);
    QCOMPARE(doubled.at(0).at(0).toInt(), 3);
    QCOMPARE(baseDoubled.count(), 0);
    QCOMPARE(view.pressedRow(), 3);
    // The view's own horizontalHeader() hides the base class's function of that name, and both
    // have to return the same object.
    QCOMPARE(
        static_cast<QHeaderView *>(view.horizontalHeader()), view.QTableView::horizontalHeader());
}

// Rows are moved through keyDown() and keyUp(), which carry the selection along and stop at the
// last row.
void tst_SimpleList::keysMoveTheRow()
{
    SimpleStockListView view;
    auto *model = modelWith({ 1 }, &view);
    for (int i = 0; i < 4; ++i)
        model->addItem(new SimpleModel);
    view.setModel(model);
    view.show();
    QSignalSpy changed(&view, &SimpleStockListView::rowChanged);
    view.setCurrentIndex(model->index(0, 0));
    QTest::keyClick(&view, Qt::Key_Down);
    // Covers setCurrentIndex as well as the key press, since the spy was created before both:
    // neither of them emits rowChanged.
    QCOMPARE(changed.count(), 0);
    view.keyDown();
    view.keyDown();
    view.keyDown(); // past the last row: stays
    QCOMPARE(view.currentIndex().row(), 3);
    view.keyUp();
    QCOMPARE(view.currentIndex().row(), 2);
    QVERIFY(view.selectionModel()->isRowSelected(2, QModelIndex()));
    QCOMPARE(view.boardSet, 1);
}

void tst_SimpleList::wheelIsIgnoredInsideAScrollArea()
{
    QScrollArea area;
    // Nothing here is deleted by hand: the area takes the content widget, the layout gives the
    // view its parent, and the model belongs to the view.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *view = new SimpleStockListViewWithoutWheelEvent;
    view->setMinimumHeight(200);
    auto *model = modelWith({ 1 }, view);
    for (int i = 0; i < 50; ++i)
        model->addItem(new SimpleModel);
    view->setModel(model);
    layout->addWidget(view);
    // Far higher than the 300 pixels of the area, so the area has a range to scroll and a value of
    // 0 at the end means that it did not move.
    content->setMinimumHeight(1000);
    area.setWidget(content);
    area.resize(300, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    const QPoint at = view->viewport()->rect().center();
    // One notch of the wheel, -120 in angle delta, which normally scrolls downwards. It is
    // delivered straight to the viewport, so it does not matter whether that point is in the
    // visible part of the area.
    QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QCOMPARE(area.verticalScrollBar()->value(), 0);
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_SimpleList)
#include "tst_simplelist.moc"
