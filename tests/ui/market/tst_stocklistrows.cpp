// The row writers of the quote table: each column's text, colour and box by field id, ranking
// rows, new-share and dragon-tiger rows, the date helpers and the limit highlighting.

#include "common/testcase.h"
#include "markettesting.h"

#include "core/chinatime.h"
#include "core/constants.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <functional>

using namespace Viroz;
using MarketTest::Table;

namespace {

using RowChange = std::function<void(RDQuoteSortDescModel &)>;

// Turns the colour words of the data tables into the strings the cells carry. The words are
// resolved while a case runs, from the cache that initTestCase() has set up, so the data rows hold
// no colour values of their own.
QString colourOf(const QString &key)
{
    const CacheManager *cache = CacheManager::instance();
    if (key == QLatin1String("rise"))
        return cache->upColor;
    if (key == QLatin1String("fall"))
        return cache->downColor;
    if (key == QLatin1String("highlight"))
        return cache->orangeTextColor;
    // "small" and "large" serve the current-volume cases of field 1001, where the count of lots
    // picks the colour instead of the direction of the price.
    if (key == QLatin1String("small"))
        return cache->fallCandleColor;
    if (key == QLatin1String("large"))
        return cache->magentaTextColor;
    if (key == QLatin1String("grey"))
        return COLOR_TEXT;
    // An unknown word gives a null string, and the data rows rely on it: "" as a colour expects a
    // cell without one, and "none" as a box expects a background that is switched on but has no
    // colour.
    return QString();
}

} // namespace

// The data tables store lambdas in a RowChange column, and QTest keeps its columns by meta type,
// so the type has to be declared before addColumn and QFETCH use it. The macro specialises a Qt
// template and must therefore stand outside the unnamed namespace.
Q_DECLARE_METATYPE(RowChange)

class tst_StockListRows : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the test functions; if it fails, they are not run.
    void initTestCase();

    // Qt Test pairs a function with its rows by name: X_data() fills the table, then X() runs once
    // for each row of it. Renaming one without the other leaves the test without its data.
    void quoteCells_data();
    void quoteCells();
    void turnoverZReadsAsTheWatchListReadsIt_data();
    void turnoverZReadsAsTheWatchListReadsIt();
    void missingCodeOrNameLeavesOnlyThoseCells();
    void limitHighlightFollowsTheSwitch();
    void rankingCells_data();
    void rankingCells();
    void lightFillAndSingleCells();
    void aListWrittenOverAnotherLeavesNothingOfIt();
    void aRedrawMovesNoColumn();
    void newShareCells();
    void estimateMarkGoesWithItsRow();
    void dragonTigerCells_data();
    void dragonTigerCells();
    void dates_data();
    void dates();
    void newShareAndDragonTigerScreens();

private:
    // A member and not a local of initTestCase(), because a QTemporaryDir deletes its directory
    // when it is destroyed and the tests run after that function has returned.
    QTemporaryDir home;
};

void tst_StockListRows::initTestCase()
{
    // Checked before the path is handed on: a temporary directory that could not be created ends
    // the whole run here instead of failing later in unrelated cells.
    QVERIFY(home.isValid());
    MarketTest::setUpCache(home);
}

// Each row names a change to make to stockRow(0), the limit switch, the field to read, and the
// text, colour word and box word expected there. An empty box word means no background at all. The
// unchanged row trades at 10.50, up 5.00%, which the cases with `none` build on.
void tst_StockListRows::quoteCells_data()
{
    QTest::addColumn<RowChange>("change");
    QTest::addColumn<bool>("limits");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("box");

    const RowChange none = [](RDQuoteSortDescModel &) {};
    // Field -1 is the row-number column and counts from 1, so the first row added reads "1".
    QTest::newRow("row number") << none << false << -1 << "1"
                                << "grey"
                                << "";
    QTest::newRow("code") << none << false << 0 << "600000"
                          << "grey"
                          << "";
    QTest::newRow("name") << none << false << 1 << "瑞博科技0"
                          << "highlight"
                          << "";
    QTest::newRow("price") << none << false << 5 << "10.50"
                           << "rise"
                           << "";
    QTest::newRow("change percent") << none << false << 14 << "5.00%"
                                    << "rise"
                                    << "";
    // The colour follows the rounded figure and not the raw one: 9.9996 against a close of 10 is
    // -0.004%, which rounds to zero, so the cell drops the minus sign and turns grey. The ranking
    // rows treat the same price differently, see rankingCells_data().
    QTest::newRow("tiny fall is no fall")
        << RowChange([](RDQuoteSortDescModel &r) { r.now = 9.9996f; }) << false << 14 << "0.00%"
        << "grey"
        << "";
    // The same rule for the change in price: 9.996 - 10 is -0.004, which reads "0.00" at two
    // decimals, unsigned and grey.
    QTest::newRow("tiny fall in the change")
        << RowChange([](RDQuoteSortDescModel &r) { r.now = 9.996f; }) << false << 7 << "0.00"
        << "grey"
        << "";
    // A price of 0 means there is none yet. Without this case the cell could show a fall of 100%.
    QTest::newRow("no price") << RowChange([](RDQuoteSortDescModel &r) { r.now = 0; }) << false
                              << 14 << "--"
                              << "grey"
                              << "";
    // The previous close is the divisor of the percentage, so a 0 there has to give the
    // placeholder and not the result of a division by zero.
    QTest::newRow("no previous close")
        << RowChange([](RDQuoteSortDescModel &r) { r.preClose = 0; }) << false << 14 << "--"
        << "grey"
        << "";
    // 11 is the limit-up price of the row. With the switch on, the box takes the rise colour and
    // the text turns to the plain one; the next case, with the switch off, has the rise colour in
    // the text and no box.
    const RowChange atLimitUp = [](RDQuoteSortDescModel &r) { r.now = 11; };
    QTest::newRow("limit-up boxed") << atLimitUp << true << 14 << "10.00%"
                                    << "grey"
                                    << "rise";
    QTest::newRow("limit-up without highlighting") << atLimitUp << false << 14 << "10.00%"
                                                   << "rise"
                                                   << "";
    // The fall side mirrors the rise: 9 against 10 is -10.00%, boxed in the fall colour with plain
    // text.
    QTest::newRow("limit-down boxed")
        << RowChange([](RDQuoteSortDescModel &r) { r.now = 9; }) << true << 14 << "-10.00%"
        << "grey"
        << "fall";
    // The price equals the limit, yet with no open the row gets neither a box nor the rise colour
    // while the switch is on.
    QTest::newRow("not opened: grey, no box") << RowChange([](RDQuoteSortDescModel &r) {
        r.now = 11;
        r.open = 0;
    }) << true << 14 << "10.00%"
                                              << "grey"
                                              << "";
    // With a limit of 0 the price of 11 matches nothing, so the text keeps the rise colour. The
    // box word "none" still expects the background flag to be set, with an empty colour: that is
    // how a row away from its limits looks while the switch is on.
    QTest::newRow("no limit price never boxes") << RowChange([](RDQuoteSortDescModel &r) {
        r.now = 11;
        r.limitUp = 0;
    }) << true << 14 << "10.00%"
                                                << "rise"
                                                << "none";
    // Large figures are scaled to 亿 (1e8) or 万 (1e4) with two decimals, so 50.00亿 is 5e9.
    QTest::newRow("circulating value") << none << false << 6 << "50.00亿"
                                       << "highlight"
                                       << "";
    QTest::newRow("no circulating value")
        << RowChange([](RDQuoteSortDescModel &r) { r.circValue = 0; }) << false << 6 << "--"
        << "grey"
        << "";
    // Rates are held as fractions and multiplied by 100 for display: 0.0123 reads "1.23%".
    QTest::newRow("speed") << RowChange([](RDQuoteSortDescModel &r) { r.speed = 0.0123f; }) << false
                           << 9 << "1.23%"
                           << "rise"
                           << "";
    // -0.00001 is -0.001%, which rounds to zero and so loses both its sign and the fall colour.
    QTest::newRow("tiny negative speed")
        << RowChange([](RDQuoteSortDescModel &r) { r.speed = -0.00001f; }) << false << 9 << "0.00%"
        << "grey"
        << "";
    // Speeds and money flows are of trades: none before the first, where the price reads "--".
    QTest::newRow("no price: speed") << RowChange([](RDQuoteSortDescModel &r) {
        r.now = 0;
        r.speed = 0.0123f;
    }) << false << 9 << "--"
                                     << "grey"
                                     << "";
    // An inflow of 1e8 is set on purpose: the missing price has to win over a figure that would
    // otherwise be shown.
    QTest::newRow("no price: main net money") << RowChange([](RDQuoteSortDescModel &r) {
        r.now = 0;
        r.mainInflow1 = 1.0e8f;
    }) << false << 39 << "--"
                                              << "grey"
                                              << "";
    // The call auction: an indicative price and the volume it would match, but no trade (no
    // open) and so no figure of trades yet, however the row's numbers read.
    const RowChange auction = [](RDQuoteSortDescModel &r) {
        r.open = 0;
        r.speed = 0;
        // 0.00004 is 0.004%, which the turnover column (36) shows as "0.00%" and not as the
        // placeholder, while 0.0001 in the next line is just enough for the free-float column (48)
        // to read "0.01%".
        r.turnoverRate = 0.00004f;
        r.turnoverZ = 0.0001f;
    };
    QTest::newRow("call auction: speed") << auction << false << 9 << "--"
                                         << "grey"
                                         << "";
    QTest::newRow("call auction: main net money") << auction << false << 39 << "--"
                                                  << "grey"
                                                  << "";
    // The turnover counts from the start of the day, the auction's matching volume with it.
    QTest::newRow("call auction: turnover") << auction << false << 36 << "0.00%"
                                            << "highlight"
                                            << "";
    QTest::newRow("call auction: free-float turnover") << auction << false << 48 << "0.01%"
                                                       << "highlight"
                                                       << "";
    QTest::newRow("call auction: indicative price") << auction << false << 5 << "10.50"
                                                    << "rise"
                                                    << "";
    // The counterpart of the auction case: the speed is 0 in both, but here the row has an open,
    // so the zero is a real figure and is shown.
    QTest::newRow("opened: zero speed")
        << RowChange([](RDQuoteSortDescModel &r) { r.speed = 0; }) << false << 9 << "0.00%"
        << "grey"
        << "";
    // Money flows with the continuous trades by side, which the opening match is not: until the
    // first, every flow is 0 and none has flowed ("balanced flows" read 0.00万).
    QTest::newRow("opened, nothing flowed yet: main net money") << none << false << 39 << "--"
                                                                << "grey"
                                                                << "";
    // A volume ratio of 0 stands for no figure, so it reads "--" and not "0.00".
    QTest::newRow("no volume ratio")
        << RowChange([](RDQuoteSortDescModel &r) { r.volumeRatio = 0; }) << false << 12 << "--"
        << "grey"
        << "";
    QTest::newRow("amplitude") << none << false << 13 << "7.00%"
                               << "highlight"
                               << "";
    // The row's other prices are unchanged here; the missing open alone takes the amplitude away.
    QTest::newRow("amplitude before the open")
        << RowChange([](RDQuoteSortDescModel &r) { r.open = 0; }) << false << 13 << "--"
        << "grey"
        << "";
    QTest::newRow("order ratio") << RowChange([](RDQuoteSortDescModel &r) { r.value19 = 0.25f; })
                                 << false << 15 << "25.00%"
                                 << "highlight"
                                 << "";
    // The change is taken from the base to the current price: 10.50 / 10 - 1 is 5.00%. In the
    // twenty-day case below, 10.50 / 11 - 1 is -4.545%, shown as "-4.55%".
    QTest::newRow("five-day change")
        << RowChange([](RDQuoteSortDescModel &r) { r.day5Base = 10; }) << false << 16 << "5.00%"
        << "rise"
        << "";
    // stockRow(0) has no five-day base, and a missing base must give the placeholder, as it is the
    // divisor.
    QTest::newRow("five-day change without a base") << none << false << 16 << "--"
                                                    << "grey"
                                                    << "";
    QTest::newRow("twenty-day fall")
        << RowChange([](RDQuoteSortDescModel &r) { r.day20Base = 11; }) << false << 18 << "-4.55%"
        << "fall"
        << "";
    // This case and the next one pin the boundary: 499 lots still take the "small" colour, and 500
    // is the first count to take the "large" one.
    QTest::newRow("volume 499 lots small")
        << RowChange([](RDQuoteSortDescModel &r) { r.curVolume = 499; }) << false << 1001 << "499"
        << "small"
        << "";
    QTest::newRow("volume 500 lots large")
        << RowChange([](RDQuoteSortDescModel &r) { r.curVolume = 500; }) << false << 1001 << "500"
        << "large"
        << "";
    QTest::newRow("no current volume") << none << false << 1001 << "--"
                                       << "grey"
                                       << "";
    // The net figure is both inflows less both outflows: 1.5e8 - 2.0e8 is -5e7, or -5000.00万.
    // Leaving out either pair would change the number.
    QTest::newRow("main outflow") << RowChange([](RDQuoteSortDescModel &r) {
        r.mainInflow1 = 1.0e8f;
        r.mainInflow2 = 0.5e8f;
        r.mainOutflow1 = 1.2e8f;
        r.mainOutflow2 = 0.8e8f;
    }) << false << 39 << "-5000.00万"
                                  << "fall"
                                  << "";
    // Money came in and the same amount went out, so the net of 0 is a result and is printed. It
    // differs from the row where all four flows are 0, which reads "--".
    QTest::newRow("balanced flows") << RowChange([](RDQuoteSortDescModel &r) {
        r.mainInflow1 = 1e6f;
        r.mainOutflow2 = 1e6f;
    }) << false << 39 << "0.00万"
                                    << "grey"
                                    << "";
    // Amounts below 1万 keep that unit: 9540 is 0.954万, cut to two decimals as "0.95万".
    QTest::newRow("small inflow") << RowChange([](RDQuoteSortDescModel &r) {
        r.mainInflow1 = 9540;
        r.mainOutflow1 = 0;
        r.mainInflow2 = 0;
        r.mainOutflow2 = 0;
    }) << false << 39 << "0.95万"
                                  << "rise"
                                  << "";
    // The day's amount over the circulating value: 1.3e8 / 5e9 is 2.60%.
    QTest::newRow("amount to circulating value") << none << false << 23 << "2.60%"
                                                 << "highlight"
                                                 << "";
    // The placeholder keeps the highlight colour in this column, while the circulating-value
    // column turns grey for the same row.
    QTest::newRow("amount without circulating value")
        << RowChange([](RDQuoteSortDescModel &r) { r.circValue = 0; }) << false << 23 << "--"
        << "highlight"
        << "";
    // The order in the text is rising, flat, falling, so the flat count stands in the middle.
    QTest::newRow("distribution") << RowChange([](RDQuoteSortDescModel &r) {
        r.riseCount = 3;
        r.flatCount = 1;
        r.fallCount = 2;
    }) << false << 25 << "3:1:2"
                                  << "grey"
                                  << "";
    // A negative seal amount is shown by its size, without the sign and in the rise colour: -2e7
    // reads "2000.00万". The seal ratio below goes the same way.
    QTest::newRow("seal amount") << RowChange([](RDQuoteSortDescModel &r) { r.sealAmount = -2e7f; })
                                 << false << 44 << "2000.00万"
                                 << "rise"
                                 << "";
    QTest::newRow("no seal") << none << false << 44 << "--"
                             << "grey"
                             << "";
    QTest::newRow("seal ratio") << RowChange([](RDQuoteSortDescModel &r) { r.sealRatio = -0.05f; })
                                << false << 46 << "5.00%"
                                << "rise"
                                << "";
    QTest::newRow("turnover") << none << false << 36 << "1.23%"
                              << "highlight"
                              << "";
    QTest::newRow("limit-up count")
        << RowChange([](RDQuoteSortDescModel &r) { r.limitUpCount = 4; }) << false << 49 << "4"
        << "grey"
        << "";
    QTest::newRow("volume") << none << false << 21 << "12.35万"
                            << "highlight"
                            << "";
    // Field 1000 puts name and code in one cell, split by a line break.
    QTest::newRow("name and code") << none << false << 1000 << "瑞博科技0\n600000"
                                   << "grey"
                                   << "";
    // Without a name the whole cell stays empty, the code included, and carries no colour either.
    QTest::newRow("name and code without a name")
        << RowChange([](RDQuoteSortDescModel &r) { r.name.clear(); }) << false << 1000 << ""
        << ""
        << "";
}

// Writes one changed row through addItem() and checks a single cell of it: text, text colour, box
// and alignment.
void tst_StockListRows::quoteCells()
{
    QFETCH(RowChange, change);
    QFETCH(bool, limits);
    QFETCH(int, field);
    QFETCH(QString, box);
    // One table serves all the cases, so it needs a column for each field id the data rows name; a
    // case for a new field has to add its id here as well.
    Table table(false,
        { -1, 0, 1, 5, 14, 7, 6, 9, 12, 13, 15, 16, 18, 1001, 39, 23, 25, 44, 46, 36, 48, 49, 21,
            1000 });
    // The switch is set before the row is added, so this covers the colours addItem() itself
    // chooses. limitHighlightFollowsTheSwitch() covers a change of the switch over rows already
    // there.
    table.view.openUplimit(limits);
    RDQuoteSortDescModel row = MarketTest::stockRow(0);
    change(row);
    table.view.addItem(row);
    const ItemData data = table.cell(0, field);
    QCOMPARE(data.fieldId, field);
    QTEST(data.text, "text");
    QFETCH(QString, colour);
    QCOMPARE(data.color, colourOf(colour));
    // The flag and the colour are checked apart, since a background may be on with an empty
    // colour: "none" is not an empty word, so it expects the flag, and then colourOf() gives the
    // empty string for the colour.
    QCOMPARE(data.hasBackground, !box.isEmpty());
    if (!box.isEmpty())
        QCOMPARE(data.backgroundColor, colourOf(box));
    // Row number, code and the joined name-and-code cell expect 1, the name 0 and the other
    // columns 2. Field 14, for example, falls through both conditions to 2.
    QCOMPARE(data.align, field == -1 || field == 0 || field == 1000 ? 1 : field == 1 ? 0 : 2);
}

void tst_StockListRows::turnoverZReadsAsTheWatchListReadsIt_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<bool>("auction");
    QTest::addColumn<QString>("text");
    // The cases run with and without an open to show that it makes no difference here: only the
    // size of the rate decides. 0.00004 is 0.004% and reads "--" either way, unlike the plain
    // turnover column, which prints "0.00%".
    QTest::newRow("call auction, nothing matched") << 0.0f << true << "--";
    QTest::newRow("call auction, below 0.005 %") << 0.00004f << true << "--";
    QTest::newRow("call auction, 0.01 %") << 0.0001f << true << "0.01%";
    QTest::newRow("call auction, 0.12 %") << 0.0012f << true << "0.12%";
    QTest::newRow("traded, below 0.005 %") << 0.00004f << false << "--";
    QTest::newRow("traded, 0.12 %") << 0.0012f << false << "0.12%";
    QTest::newRow("a tiny negative figure") << -0.00001f << false << "--";
}

// 换手Z counts from the start of the day, in the call auction too: the market list's cell reads
// as the row's own text, which the watch list and the detail page's plate members show.
void tst_StockListRows::turnoverZReadsAsTheWatchListReadsIt()
{
    QFETCH(float, rate);
    QFETCH(bool, auction);
    Table table(false, { 0, 48 });
    RDQuoteSortDescModel row = MarketTest::stockRow(0);
    if (auction)
        row.open = 0;
    row.turnoverZ = rate;
    // Called once open and turnoverZ hold the values of the case and before turnoverZText is read,
    // since that text is compared with the cell below.
    row.caculate();
    table.view.addItem(row);
    const ItemData cell = table.cell(0, 48);
    QTEST(cell.text, "text");
    QCOMPARE(row.turnoverZText, cell.text);
    // The colour is tied to the text the cell really shows, so a placeholder in the highlight
    // colour fails even where the text is right.
    QCOMPARE(cell.color, colourOf(cell.text == QLatin1String("--") ? "grey" : "highlight"));
}

// A row that lacks its code and name still has to show its number and its price, and still counts
// as a stored row.
void tst_StockListRows::missingCodeOrNameLeavesOnlyThoseCells()
{
    Table table(false, { -1, 0, 1, 5 });
    RDQuoteSortDescModel row = MarketTest::stockRow(0);
    // The first four characters of dtSecCode come before the code proper, so a string of just
    // those four leaves no code to show.
    row.dtSecCode = QStringLiteral("0101");
    row.name.clear();
    table.view.addItem(row);
    // cellItem() takes a column position while Table::cell() takes a field id. Here position 0 is
    // the row number, 1 the code, 2 the name and 3 the price, which is field 5.
    QVERIFY(table.view.cellItem(0, 0));
    QVERIFY(!table.view.cellItem(0, 1));
    QVERIFY(!table.view.cellItem(0, 2));
    QCOMPARE(table.cell(0, 5).text, QStringLiteral("10.50"));
    QCOMPARE(table.view.cellItem(0, 0)->data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(table.view.cellItem(0, 3)->data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter));
    QCOMPARE(table.view.storedRows().size(), 1);
}

// Rows already written are restyled when the switch changes, in both directions, without being
// added again.
void tst_StockListRows::limitHighlightFollowsTheSwitch()
{
    Table table;
    RDQuoteSortDescModel up = MarketTest::stockRow(0);
    up.now = 11;
    RDQuoteSortDescModel down = MarketTest::stockRow(1);
    down.now = 9;
    table.view.addItem(up);
    table.view.addItem(down);
    table.view.addItem(MarketTest::stockRow(2));
    QVERIFY(!table.cell(0, 14).hasBackground);

    table.view.openUplimit(true);
    QCOMPARE(table.cell(0, 14).backgroundColor, CacheManager::instance()->upColor);
    QCOMPARE(table.cell(0, 14).color, COLOR_TEXT);
    QCOMPARE(table.cell(1, 14).backgroundColor, CacheManager::instance()->downColor);
    // The third row is at neither limit. It gets the background flag all the same, but with an
    // empty colour.
    QVERIFY(table.cell(2, 14).hasBackground);
    QVERIFY(table.cell(2, 14).backgroundColor.isEmpty());

    table.view.openUplimit(false);
    // Switching off has to undo both halves of the highlight: the box goes, and the text returns
    // from plain to the rise or fall colour.
    QVERIFY(!table.cell(0, 14).hasBackground);
    QCOMPARE(table.cell(0, 14).color, CacheManager::instance()->upColor);
    QCOMPARE(table.cell(1, 14).color, CacheManager::instance()->downColor);
}

// These rows go through addRankingItem(), whose rules differ from those of addItem() in places, so
// cases that look alike in quoteCells_data() may expect other results here.
void tst_StockListRows::rankingCells_data()
{
    QTest::addColumn<RowChange>("change");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");

    const RowChange none = [](RDQuoteSortDescModel &) {};
    QTest::newRow("price") << none << 5 << "10.50"
                           << "rise";
    // The same price as in quoteCells_data(): -0.004% still rounds to zero, but a ranking row
    // keeps the minus sign and the fall colour.
    QTest::newRow("tiny fall keeps its sign")
        << RowChange([](RDQuoteSortDescModel &r) { r.now = 9.9996f; }) << 14 << "-0.00%"
        << "fall";
    QTest::newRow("speed") << RowChange([](RDQuoteSortDescModel &r) { r.speed = -0.02f; }) << 9
                           << "-2.00%"
                           << "fall";
    // A value34 of 1 replaces the speed and the change with the placeholder, even though the row
    // has a price and a speed of 0.02.
    QTest::newRow("halted speed") << RowChange([](RDQuoteSortDescModel &r) {
        r.speed = 0.02f;
        r.value34 = 1;
    }) << 9 << "--"
                                  << "grey";
    QTest::newRow("call auction: speed") << RowChange([](RDQuoteSortDescModel &r) {
        r.open = 0;
        r.speed = 0;
    }) << 9 << "--"
                                         << "grey";
    QTest::newRow("opened: zero speed")
        << RowChange([](RDQuoteSortDescModel &r) { r.speed = 0; }) << 9 << "0.00%"
        << "grey";
    QTest::newRow("halted change")
        << RowChange([](RDQuoteSortDescModel &r) { r.value34 = 1; }) << 14 << "--"
        << "grey";
    QTest::newRow("amount") << none << 22 << "1.30亿"
                            << "highlight";
    QTest::newRow("volume ratio") << none << 12 << "1.20"
                                  << "highlight";
}

void tst_StockListRows::rankingCells()
{
    QFETCH(RowChange, change);
    QFETCH(int, field);
    // Code, name and price are there in every case, with the tested field after them; in the price
    // case field 5 is therefore listed twice.
    Table table(false, { 0, 1, 5, field });
    RDQuoteSortDescModel row = MarketTest::stockRow(0);
    change(row);
    table.view.addRankingItem(row);
    const ItemData data = table.cell(0, field);
    QTEST(data.text, "text");
    QFETCH(QString, colour);
    QCOMPARE(data.color, colourOf(colour));
    // Ranking rows centre their cells alike: the tested field and the name both have 1 here, where
    // addItem() gives 2 to figures and 0 to the name.
    QCOMPARE(data.align, 1);
    QVERIFY(!data.hasBackground);
    QCOMPARE(table.cell(0, 1).align, 1);
    QCOMPARE(table.cell(0, 1).fontFamily, FONT_FAMILY_REGULAR);
}

// Covers the ways of filling cells without a full row: addItem() with a row index, addValue() for
// one cell, and setDataSource() for the start of a long list.
void tst_StockListRows::lightFillAndSingleCells()
{
    Table table(false, { -1, 0, 1, 5 });
    // Given a row index, addItem() writes just the number, code and name of that row. The price at
    // position 3 stays without an item, and nothing goes into the stored rows, so such a row is
    // not yet a loaded one for code that reads storedRows().
    table.view.addItem(MarketTest::stockRow(4), 2);
    QCOMPARE(table.cell(2, -1).text, QStringLiteral("3"));
    QCOMPARE(table.cell(2, 0).text, QStringLiteral("600004"));
    QCOMPARE(table.cell(2, 1).text, QStringLiteral("瑞博科技4"));
    QVERIFY(!table.view.cellItem(2, 3));
    QCOMPARE(table.view.storedRows().size(), 0);

    table.view.addValue(1, 3, QStringLiteral("买入"), QStringLiteral("#ff0000"));
    const ItemData single = table.view.cellData(1, 3);
    QCOMPARE(single.text, QStringLiteral("买入"));
    QCOMPARE(single.color, QStringLiteral("#ff0000"));
    // 4 is the value of Qt::AlignHCenter.
    QCOMPARE(table.view.cellItem(1, 3)->data(Qt::TextAlignmentRole).toInt(), 4);

    // The data source fills the basic cells of the first screen only.
    table.view.setShowCount(2 * 26);
    QList<RDQuoteSortDescModel> list;
    for (int i = 0; i < 5; ++i)
        list << MarketTest::stockRow(10 + i);
    // Removes the rows written above, so that the row count and the empty third row come from
    // setDataSource() alone.
    table.view.clear();
    table.view.setDataSource(list);
    QCOMPARE(table.view.itemModel()->rowCount(), 5);
    QCOMPARE(table.view.loadedRowCount(), 5);
    QCOMPARE(table.cell(1, 0).text, QStringLiteral("600011"));
    QVERIFY(!table.view.cellItem(2, 1));
}

// The rows a page reads and the rows it shows are one list: a shorter list written over a longer
// one leaves none of the longer one's rows below it, and a row without a code or name of its own
// leaves none of the other's in its cells.
void tst_StockListRows::aListWrittenOverAnotherLeavesNothingOfIt()
{
    MarketTest::Table table;
    table.fill(5);
    // clearData() empties the stored list but leaves the table's rows in place, so the next rows
    // are written over the old cells from row 0 on.
    table.view.clearData();
    for (int n : { 3, 4 })
        table.view.addItem(MarketTest::stockRow(n));
    // Five rows were there and two have been written, so rows 2 to 4 are left over from the first
    // list. They have to go before draw(), or the model would show more rows than are stored.
    table.view.removeRowsPastStored();
    table.view.draw();
    QCOMPARE(table.view.storedRows().size(), 2);
    QCOMPARE(table.view.itemModel()->rowCount(), 2);
    QCOMPARE(table.view.loadedRowCount(), 2);
    // mid(4) drops the leading characters of dtSecCode, leaving the code as the cell shows it:
    // "600003" for stockRow(3).
    QCOMPARE(table.cell(0, 0).text, MarketTest::stockRow(3).dtSecCode.mid(4));
    QCOMPARE(table.cell(1, 0).text, MarketTest::stockRow(4).dtSecCode.mid(4));

    // Row 0 now holds the code and name of stockRow(3). Unlike in
    // missingCodeOrNameLeavesOnlyThoseCells(), where the table was new, merely skipping the two
    // cells would leave that stock's identity beside another one's price.
    RDQuoteSortDescModel nameless = MarketTest::stockRow(7);
    nameless.dtSecCode = QStringLiteral("0101");
    nameless.name.clear();
    table.view.clearData();
    table.view.addItem(nameless);
    QCOMPARE(table.cell(0, 0).text, QString());
    QCOMPARE(table.cell(0, 1).text, QString());
    QCOMPARE(table.cell(0, 5).text, QStringLiteral("10.50"));
}

// A list drawn again over the same rows gives each column the width it has: a column resized,
// even to be put back at once, repaints the list from it to the right edge.
void tst_StockListRows::aRedrawMovesNoColumn()
{
    MarketTest::Table table;
    // Both widths are fixed before the first fill, so that drawing has to respect them. Column 2
    // is checked in the frozen view too, which has a header of its own that must agree with the
    // main one.
    table.view.fixColumnWidth(2, 90);
    table.view.fixColumnWidth(10, 110);
    table.fill(5);
    QCOMPARE(table.view.columnWidth(2), 90);
    QCOMPARE(table.view.frozenView()->columnWidth(2), 90);
    QCOMPARE(table.view.columnWidth(10), 110);
    QCOMPARE(table.view.columnWidth(1), 75);
    QCOMPARE(table.view.columnWidth(5), 80);
    // The spies are made after the first fill, so any resizing done while the table was set up is
    // not counted. Checking the signal and not the final width is what catches a column that is
    // changed and put back.
    QSignalSpy resized(table.view.horizontalHeader(), &QHeaderView::sectionResized);
    QSignalSpy frozenResized(
        table.view.frozenView()->horizontalHeader(), &QHeaderView::sectionResized);
    table.view.clearData();
    table.fill(5);
    QCOMPARE(resized.count(), 0);
    QCOMPARE(frozenResized.count(), 0);
}

// Two shares differ only in dates, price, profit and winning rate: one open for subscription
// today, the other already listed. Most checks compare how the same field reads in the two rows.
void tst_StockListRows::newShareCells()
{
    const std::vector<int> fields = { -1, 0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17 };
    Table table(true, fields);
    InfoBriefModel today;
    today.securitycode = QStringLiteral("0001301100");
    today.securityname = QStringLiteral("新华科技");
    today.subcode = QStringLiteral("301100");
    today.shareissued = 2500.5;
    // No issue price yet, so the price column falls back to the estimate in ycjg and reads
    // "23.50".
    today.issueprice = 0;
    today.ycjg = 23.5f;
    today.peissuea = 22.9;
    // All dates are offsets from the current date in China, so "today" and "tomorrow" hold on
    // whichever day the test runs.
    const QDate now = ChinaTime::currentDate();
    today.purchasedate = now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:30:00");
    today.lwrandate = now.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    today.openGain = 44.12;
    table.view.addNewStockItem(today);

    InfoBriefModel listed = today;
    listed.purchasedate = now.addDays(-9).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    listed.lwrandate = now.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    // A fixed date in the past makes the expected "08-03" independent of the current day.
    listed.listingdate = QStringLiteral("2020-08-03 00:00:00");
    listed.issueprice = 23.5;
    listed.profit = 1234.5;
    listed.lwr = 0.0312;
    table.view.addNewStockItem(listed);

    const QString rise = CacheManager::instance()->upColor;
    QCOMPARE(table.cell(0, 0).text, QStringLiteral("301100"));
    // A subscription open today has its cells in the rise colour; the second row, nine days old,
    // has the plain one. The time of 10:30 on the first row does not matter for that.
    QCOMPARE(table.cell(0, 2).color, rise);
    QCOMPARE(table.cell(1, 2).color, COLOR_TEXT);
    QCOMPARE(table.cell(0, 3).text, QStringLiteral("2500.5"));
    QCOMPARE(table.cell(0, 7).text, QStringLiteral("23.50"));
    // industrypegg is not set on either share, and an absent ratio reads as the placeholder.
    QCOMPARE(table.cell(0, 9).text, QStringLiteral("--"));
    QCOMPARE(table.cell(0, 11).text, QStringLiteral("--"));
    QCOMPARE(table.cell(0, 11).color, COLOR_TEXT);
    // The winning rate is printed as it is held, to two decimals and without scaling: 0.0312 gives
    // "0.03", not 3.12.
    QCOMPARE(table.cell(1, 11).text, QStringLiteral("0.03"));
    // While the draw lies ahead the cell shows its date in blue. For the second share the draw is
    // today, and the cell offers "查看" instead.
    QCOMPARE(table.cell(0, 12).text, now.addDays(1).toString(QStringLiteral("MM-dd")));
    QCOMPARE(table.cell(0, 12).color, QStringLiteral("#3b98db"));
    QCOMPARE(table.cell(1, 12).text, QStringLiteral("查看"));
    QCOMPARE(table.cell(0, 14).text, QStringLiteral("--"));
    QCOMPARE(table.cell(1, 14).text, QStringLiteral("08-03"));
    // The count of limit-up days depends on the listing: a share not listed yet has no count and
    // reads "--", while a listed one with none reads "0".
    QCOMPARE(table.cell(0, 16).text, QStringLiteral("--"));
    QCOMPARE(table.cell(1, 16).text, QStringLiteral("0"));
    QCOMPARE(table.cell(1, 16).color, COLOR_TEXT);
    QCOMPARE(table.cell(1, 15).text, QStringLiteral("1234.5"));
    // openGain is already in percent, so it gets the sign without being multiplied by 100.
    QCOMPARE(table.cell(0, 17).text, QStringLiteral("44.12%"));
    QCOMPARE(table.cell(0, 1).fontFamily, FONT_FAMILY_REGULAR);
    // These are positions again, not field ids: with -1, 0 and 1 in front, position 2 is the name,
    // aligned left, and position 3 is the subscription code, centred.
    QCOMPARE(table.view.cellItem(0, 2)->data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
    QCOMPARE(table.view.cellItem(0, 3)->data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter));
    QCOMPARE(table.view.storedNewShareRows().size(), 2);
    // The sort keys are looked up by field id, and 19 has one although this table shows no such
    // column.
    QCOMPARE(table.view.newShareOrderKeys().value(10), QStringLiteral("purchasedate"));
    QCOMPARE(table.view.newShareOrderKeys().value(19), QStringLiteral("gain"));
}

void tst_StockListRows::estimateMarkGoesWithItsRow()
{
    Table table(false, { -1, 0, 1, 7 });
    InfoBriefModel estimated;
    estimated.securitycode = QStringLiteral("0001301100");
    estimated.ycjg = 23.5f;
    table.view.addNewStockItem(estimated);
    QCOMPARE(table.cell(0, 7).text, QStringLiteral("23.50"));
    // Position 3 is the price column, field 7. The estimate and a real price give the same text,
    // so the icon is the only thing that tells them apart.
    QVERIFY(!table.view.cellItem(0, 3)->data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!table.view.estimateMark().pixmap(14, 14).isNull());

    // Written over by a row with a known price, the cell loses the mark.
    InfoBriefModel known = estimated;
    known.issueprice = 23.5;
    // Only the stored list is emptied, so the second share lands on the very cell that carries the
    // mark.
    table.view.clearData();
    table.view.addNewStockItem(known);
    QCOMPARE(table.cell(0, 7).text, QStringLiteral("23.50"));
    // isValid() asks for more than isNull() on the icon would: a null QIcon stored under the role
    // would still be a valid variant, so the role itself has to be cleared.
    QVERIFY(!table.view.cellItem(0, 3)->data(Qt::DecorationRole).isValid());
}

void tst_StockListRows::dragonTigerCells_data()
{
    QTest::addColumn<double>("change");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("changeText");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("kindText");

    QTest::newRow("rise, one day") << 0.1002 << 1 << "10.02%"
                                   << "rise"
                                   << "";
    // Only kind 3 has a label of its own here, "三日"; kinds 1 and 2 leave the cell empty.
    QTest::newRow("fall, three days") << -0.05 << 3 << "-5.00%"
                                      << "fall"
                                      << "三日";
    QTest::newRow("unchanged") << 0.0 << 2 << "0.00%"
                               << "grey"
                               << "";
}

void tst_StockListRows::dragonTigerCells()
{
    QFETCH(double, change);
    QFETCH(int, kind);
    Table table(false, { -1, 0, 1, 2, 3, 4, 5, 6, 7 });
    LHBStockListItem item;
    item.sDtSecCode = QStringLiteral("0101600519");
    item.sSecName = QStringLiteral("瑞博科技");
    item.eReasonType = kind;
    item.fNow = 12.3f;
    item.dZhangdiefu = change;
    item.dAmount = 1.5e8;
    item.dNetBuyAmount = -23456;
    item.dNetBuyRatio = 0.0123;
    table.view.addLHBItem(item);
    // The same item goes in twice to show that rows are appended and not merged by code: the
    // second one gets number 2, and both are stored.
    table.view.addLHBItem(item);
    QTEST(table.cell(0, 3).text, "changeText");
    QFETCH(QString, colour);
    QCOMPARE(table.cell(0, 3).color, colourOf(colour));
    // The price in field 4 borrows its colour from the change of the day, while the net purchase
    // in field 6 below is coloured by its own sign.
    QCOMPARE(table.cell(0, 4).color, colourOf(colour));
    QTEST(table.cell(0, 2).text, "kindText");
    QCOMPARE(table.cell(0, 0).text, QStringLiteral("600519"));
    QCOMPARE(table.cell(0, 5).text, QStringLiteral("1.50亿"));
    // -23456 is -2.3456万, rounded to "-2.35万".
    QCOMPARE(table.cell(0, 6).text, QStringLiteral("-2.35万"));
    QCOMPARE(table.cell(0, 6).color, CacheManager::instance()->downColor);
    QCOMPARE(table.cell(0, 7).text, QStringLiteral("1.23%"));
    QCOMPARE(table.cell(1, -1).text, QStringLiteral("2"));
    QCOMPARE(table.view.storedDragonTigerRows().size(), 2);
}

// One date string goes through all four helpers, so each row lists its month and day, the same
// with the weekday, whether it is today, and the text of the winning-numbers cell.
void tst_StockListRows::dates_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("monthDay");
    QTest::addColumn<QString>("withWeekday");
    QTest::addColumn<bool>("today");
    QTest::addColumn<QString>("winningNumbers");

    const QDate now = ChinaTime::currentDate();
    // The explicit return types give a plain QString even where Qt's string builder makes + yield
    // an expression object.
    const auto text = [](const QDate &d, const char *time) -> QString {
        return d.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time);
    };
    const QString weekdays = QStringLiteral("一二三四五六日");
    const auto week = [&](const QDate &d) -> QString {
        // dayOfWeek() counts from 1 for Monday to 7 for Sunday, and the string starts with Monday,
        // hence the - 1: Sunday picks index 6, "日".
        return d.toString(QStringLiteral("MM-dd")) + QStringLiteral("周")
            + weekdays.at(d.dayOfWeek() - 1);
    };
    QTest::newRow("a Monday") << "2020-08-03 00:00:00"
                              << "08-03"
                              << "08-03周一" << false << "查看";
    // The last second of the day still counts as today, so the comparison has to go by date and
    // not by time. The winning numbers are on offer from the day of the draw on; only a later date
    // is shown as such.
    QTest::newRow("today late") << text(now, "23:59:59") << now.toString(QStringLiteral("MM-dd"))
                                << week(now) << true << "查看";
    QTest::newRow("tomorrow") << text(now.addDays(1), "00:00:00")
                              << now.addDays(1).toString(QStringLiteral("MM-dd"))
                              << week(now.addDays(1)) << false
                              << now.addDays(1).toString(QStringLiteral("MM-dd"));
    QTest::newRow("yesterday") << text(now.addDays(-1), "12:00:00")
                               << now.addDays(-1).toString(QStringLiteral("MM-dd"))
                               << week(now.addDays(-1)) << false << "查看";
    // An empty string stays empty in both date texts, while one that cannot be read gives "00-00"
    // in the cases below. The winning-numbers text is "查看" for both.
    QTest::newRow("empty") << ""
                           << ""
                           << "" << false << "查看";
    QTest::newRow("malformed") << "2020/08/03"
                               << "00-00"
                               << "00-00" << false << "查看";
    // The time takes part in the parsing: hour 24 is out of range, so the whole string is refused
    // even though its date is fine.
    QTest::newRow("time out of range") << "2020-08-03 24:00:00"
                                       << "00-00"
                                       << "00-00" << false << "查看";
    QTest::newRow("ISO separator") << "2020-08-03T00:00:00"
                                   << "00-00"
                                   << "00-00" << false << "查看";
}

void tst_StockListRows::dates()
{
    QFETCH(QString, date);
    QTEST(StockListView::getMonthAndDay(date), "monthDay");
    QTEST(StockListView::getMonthAndDayAndWeek(date), "withWeekday");
    QTEST(StockListView::isPurchaseDateToday(date), "today");
    QTEST(StockListView::getLWRDateInfo(date), "winningNumbers");
}

// Whether any pixel of the rectangle has the colour (text is antialiased: its core is exact).
static bool hasInk(const QImage &image, const QRect &rect, const QColor &colour)
{
    // Clipping to the image keeps pixelColor() within its bounds when a cell is partly outside the
    // grab. A rectangle wholly outside becomes empty, the loops do not run, and the answer is
    // false.
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// Draws both kinds of table in a real window and looks for colours in the pixels, which shows that
// the colours held in the cell data reach the screen. The images are also saved for viewing.
void tst_StockListRows::newShareAndDragonTigerScreens()
{
    const std::vector<int> ipoFields
        = { -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    const QStringList ipoTitles = { QString(), QStringLiteral("股票代码"),
        QStringLiteral("股票简称"), QStringLiteral("申购代码"), QStringLiteral("发行总数（万股）"),
        QStringLiteral("网上发行（万股）"), QStringLiteral("申购上限（万股）"),
        QStringLiteral("顶格申购需配市值（万元）"), QStringLiteral("发行价格"),
        QStringLiteral("发行市盈率"), QStringLiteral("行业市盈率"), QStringLiteral("申购日期"),
        QStringLiteral("中签率（%）"), QStringLiteral("中签号"), QStringLiteral("中签缴款日"),
        QStringLiteral("上市日期"), QStringLiteral("打新收益（元）"), QStringLiteral("涨停数量") };
    Table ipo(true, ipoFields, ipoTitles);
    // The sort field is set before the header is initialised; 10 is the subscription date.
    ipo.header->sortField = 10;
    ipo.view.initNewstockHeader();
    const QDate now = ChinaTime::currentDate();
    const auto day = [&now](int offset) {
        return now.addDays(offset).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    };
    // Each share is three days older than the one before. Share 0 is open today, has no issue
    // price and its draw is tomorrow; share 2 has no industry ratio; share 3 was subscribed nine
    // days ago and listed yesterday, so it alone has a profit and limit-up days.
    for (int i = 0; i < 4; ++i) {
        InfoBriefModel share;
        share.securitycode = QStringLiteral("0001%1").arg(301100 + i);
        share.securityname = QStringLiteral("新华科技%1").arg(i);
        share.subcode = QStringLiteral("%1").arg(301100 + i);
        share.shareissued = 2500.5 + i * 100;
        share.shareissueon = 712.25;
        share.applyont = 0.7;
        share.needmvalue = 7;
        share.issueprice = i == 0 ? 0 : 18.6 + i;
        share.ycjg = 23.5f;
        share.peissuea = 22.9;
        share.industrypegg = i == 2 ? 0 : 31.4;
        share.purchasedate = day(-3 * i);
        share.lwrandate = day(1 - 3 * i);
        share.payday = day(1 - 3 * i);
        share.listingdate = i == 3 ? day(-1) : QString();
        share.lwr = i == 0 ? 0 : 0.0312;
        share.profit = i == 3 ? 3120 : 0;
        share.connecteddays = i == 3 ? 2 : 0;
        ipo.view.addNewStockItem(share);
    }
    // Returns a null image when the window does not appear, and the caller checks for it: QVERIFY
    // returns without a value, so it cannot be used in a lambda that returns a QImage.
    const auto screenOf = [](Table &table, int width, const QString &name) {
        table.view.draw();
        table.view.resize(width, 26 * 5 + 40);
        table.view.show();
        if (!QTest::qWaitForWindowExposed(&table.view))
            return QImage();
        const QImage screen = table.view.grab().toImage();
        MarketTest::savePng(screen, name);
        return screen;
    };
    const QImage ipoScreen = screenOf(ipo, 1500, QStringLiteral("ipo-rows.png"));
    QVERIFY(!ipoScreen.isNull());
    // Today's subscription draws its cells in the rise colour, an older one in plain text.
    const QPoint viewportAt = ipo.view.viewport()->mapTo(&ipo.view, QPoint());
    const auto cellRect = [&](QTableView &view, int row, int column) {
        return view.visualRect(view.model()->index(row, column)).translated(viewportAt);
    };
    const QColor rise(CacheManager::instance()->upColor);
    // Position 4 is field 3, the total issue, because the row number takes position 0. In the same
    // way position 13 below is field 12, the date of tomorrow's draw in blue.
    QVERIFY(hasInk(ipoScreen, cellRect(ipo.view, 0, 4), rise));
    QVERIFY(!hasInk(ipoScreen, cellRect(ipo.view, 1, 4), rise));
    QVERIFY(hasInk(ipoScreen, cellRect(ipo.view, 0, 13), QColor(QStringLiteral("#3b98db"))));

    Table dragonTiger(false, { -1, 0, 1, 2, 3, 4, 5, 6, 7 },
        { QString(), QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("类型"),
            QStringLiteral("涨跌幅"), QStringLiteral("现价"), QStringLiteral("成交额"),
            QStringLiteral("净买入额"), QStringLiteral("净买入额占成交比") });
    dragonTiger.header->sortField = 3;
    dragonTiger.view.setSort(1);
    // Two rises and two falls, so that both colours appear. Price, net purchase and ratio follow
    // from the change: row 3 sells 2.1e7 net out of an amount of 6e8, which gives "-2100.00万" and
    // -3.50%.
    const double changes[] = { 0.1002, 0.0561, -0.0312, -0.1 };
    for (int i = 0; i < 4; ++i) {
        LHBStockListItem item;
        item.sDtSecCode = QStringLiteral("0101%1").arg(600510 + i);
        item.sSecName = QStringLiteral("瑞博科技%1").arg(i);
        item.eReasonType = i == 2 ? 3 : 1;
        item.fNow = float(12.3 * (1 + changes[i]));
        item.dZhangdiefu = changes[i];
        item.dAmount = 1.5e8 * (i + 1);
        item.dNetBuyAmount = changes[i] > 0 ? 3.2e7 : -2.1e7;
        item.dNetBuyRatio = item.dNetBuyAmount / item.dAmount;
        dragonTiger.view.addLHBItem(item);
    }
    const QImage lhbScreen = screenOf(dragonTiger, 800, QStringLiteral("dragon-tiger-rows.png"));
    QVERIFY(!lhbScreen.isNull());
    const QColor fall(CacheManager::instance()->downColor);
    QVERIFY(hasInk(lhbScreen, cellRect(dragonTiger.view, 0, 4), rise));
    QVERIFY(hasInk(lhbScreen, cellRect(dragonTiger.view, 3, 4), fall));
    // Position 7 is field 6, the net purchase, which is negative in row 3.
    QVERIFY(hasInk(lhbScreen, cellRect(dragonTiger.view, 3, 7), fall));
    // "-2100.00万" is a little wider than the padding leaves but not cut: all of it shows, its
    // minus sign included, so the ink starts a text's width left of the padded right edge.
    const QRect netSale = cellRect(dragonTiger.view, 3, 7);
    // Measured with the table's own font on the view's device, so the expected width follows the
    // fonts of the machine the test runs on.
    const double textWidth = QFontMetricsF(quoteTableFont(), &dragonTiger.view)
                                 .horizontalAdvance(QStringLiteral("-2100.00万"));
    // The right edge doubles as "nothing found yet". The scan goes column by column from the left
    // and stops at the first one with ink. If there is none, leftmost stays at the right edge and
    // the check below fails.
    int leftmost = netSale.right();
    for (int x = netSale.left(); x <= netSale.right() && leftmost == netSale.right(); ++x)
        if (hasInk(lhbScreen, QRect(x, netSale.top(), 1, netSale.height()), fall))
            leftmost = x;
    // 6 is the padding on the right and 3 the slack allowed for the first glyph. With a right edge
    // of 600 and a text 70 wide, ink has to start at 527 or further left; a text cut or elided on
    // the left would start later.
    QVERIFY2(leftmost <= netSale.right() - 6 - textWidth + 3,
        qPrintable(QStringLiteral("ink from %1 in %2..%3, text %4 wide")
                       .arg(leftmost)
                       .arg(netSale.left())
                       .arg(netSale.right())
                       .arg(textWidth)));
}

// Supplies main() with the application object the widgets need. The moc output is included after
// it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_StockListRows)
#include "tst_stocklistrows.moc"
