/*
 * Checks the order given by the sort comparators of several row types, and that boundedStableSort
 * copes with comparators that are not strict orders. Small hand-built rows pin single answers:
 * which key goes first, what equal keys return, and where missing values, NaN and untagged rows
 * land. Random rows full of ties then go through sortsToPermutation, which asks only that no row
 * is lost or doubled. The anonymous-namespace helpers build both kinds of rows. The random
 * generators have fixed seeds, so a failure repeats on the next run, but adding or moving a draw
 * changes the data after it.
 */
#include "common/testcase.h"
#include "model/boundedsort.h"
#include "model/chinesenameorder.h"
#include "model/ggttoptenitem.h"
#include "model/hshksortdescmodelsort.h"
#include "model/rdquotesortfunc.h"
#include "model/sortplatechance.h"
#include "model/sortplatechanceitem.h"
#include "model/sortprosecinfo.h"
#include "model/sortrdquotesortdesc.h"
#include "model/sortrollnews.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Viroz;
using Row = ModelInternal::RDQuoteSortDesc;

namespace {

// Builds a row through the wire record, because assigning that record to a Row is what derives its
// display texts, such as amplitudeText. Open, high and low equal the price, so a row at 10 has an
// amplitude of "0.00%". The code doubles as the name, which lets name tests pass just one string.
Row quoteRow(const QString &code, float now, float preClose = 10)
{
    RDQuoteSortDesc wire;
    wire.sDtSecCode = code;
    wire.sSecName = code;
    wire.fNow = now;
    wire.fPreClose = preClose;
    wire.fOpen = now;
    wire.fHigh = now;
    wire.fLow = now;
    Row row;
    row = wire;
    return row;
}

LongShortTag tag(int kind, int number)
{
    LongShortTag t;
    t.eSignal = kind;
    t.iSignalValue = number;
    return t;
}

// One name stands in the list twice, and there are names starting with "*ST", "ST" and lower-case
// "st", so random rows reach the special-treatment branches as well as ties.
const QStringList NAMES = { "鹏润银行", "卓瑞银行", "*ST澜远", "博岳A", "ST岳林", "泰鑫银行",
    "st小写", "安瑞保险", "鹏润银行" };
// Holds 0 for untagged, the kinds that the order tests below single out, such as 1, 20, 30, 52 and
// 53, and others that fall into the comparators' remaining cases.
const QList<int> KINDS = { 0, 1, 2, 4, 5, 6, 7, 12, 13, 20, 30, 31, 40, 41, 52, 53, 99 };

// Few distinct values, so that most comparisons meet equal keys; now and then not a number.
float tiedFloat(QRandomGenerator &random)
{
    // About one value in fifty is NaN, for which every ordered comparison is false; such a key
    // breaks the transitivity that sorting normally relies on.
    if (random.bounded(50) == 0)
        return std::nanf("");
    // bounded(7) gives 0 to 6, so the result is one of seven values from -1.5 to 1.5 in steps of
    // 0.5.
    return float(random.bounded(7) - 3) / 2;
}

Row randomQuoteRow(QRandomGenerator &random, int i)
{
    RDQuoteSortDesc wire;
    // Pads the number to eight digits after "01", so a draw of 3 gives "0100000003". Only five
    // codes exist, and thousands of rows share them.
    wire.sDtSecCode = QStringLiteral("01%1").arg(random.bounded(5), 8, 10, QLatin1Char('0'));
    wire.sSecName = NAMES.at(random.bounded(NAMES.size()));
    // A third of the rows have no price, which gives them the "--" change; the others lie from 8.5
    // to 11.5 or are NaN.
    wire.fNow = random.bounded(3) == 0 ? 0 : 10 + tiedFloat(random);
    wire.fPreClose = 10;
    // A zero open makes the amplitude "--", so this column also mixes missing and real values.
    wire.fOpen = random.bounded(3) == 0 ? 0 : 10;
    wire.fHigh = 10 + tiedFloat(random);
    wire.fLow = 9;
    wire.lVolumn = random.bounded(3);
    // The loop goes through pointers so that each field gets its own draw. The order of the list
    // decides which draw lands in which field.
    for (float *f : { &wire.fAmount, &wire.fLTSZ, &wire.fZSZ, &wire.fMainBuy1, &wire.fMainSell1,
             &wire.fHSL, &wire.fHSZ, &wire.fLTSZZ, &wire.fFDAmount, &wire.fFCRatio, &wire.fFDRatio,
             &wire.fChgSpeed, &wire.fVolumnRatio, &wire.fDay5Base })
        *f = tiedFloat(random);
    wire.stShortTrend = tag(KINDS.at(random.bounded(KINDS.size())), random.bounded(3));
    wire.stLongTrend = tag(KINDS.at(random.bounded(KINDS.size())), random.bounded(3));
    wire.stCPSig = tag(KINDS.at(random.bounded(KINDS.size())), random.bounded(3));
    wire.iExtra34 = i; // identity, for the permutation check
    Row row;
    row = wire;
    return row;
}

// Serves both plate types because their fields carry the same names. Codes, names, ratios and tags
// come from small sets to force ties, while lVolumn is unique and identifies the row.
template<typename Plate>
Plate randomPlate(QRandomGenerator &random, int i)
{
    Plate plate;
    plate.sDtSecCode = QString::number(random.bounded(4));
    plate.sSecName = NAMES.at(random.bounded(NAMES.size()));
    for (float *f : { &plate.fChgRatio, &plate.fChgStrenth, &plate.fNetVolumn, &plate.fNetMoney,
             &plate.fChgSpeed, &plate.fHSL, &plate.fDay5, &plate.fDay10, &plate.fDay20,
             &plate.fAmount, &plate.fLTSZ, &plate.fZSZ, &plate.fAmountRatio })
        *f = tiedFloat(random);
    plate.iLimitCount = random.bounded(3);
    plate.lVolumn = i; // identity
    plate.stShortTrend = tag(KINDS.at(random.bounded(KINDS.size())), random.bounded(3));
    plate.stLongTrend = tag(KINDS.at(random.bounded(KINDS.size())), random.bounded(3));
    // Only ProPlateChanceItem takes a signal tag here. With if constexpr the branch is dropped for
    // the other type, so that type need not have the member.
    if constexpr (std::is_same_v<Plate, ProPlateChanceItem>)
        plate.stCPSig = tag(KINDS.at(random.bounded(KINDS.size())), random.bounded(3));
    return plate;
}

// Sorting keeps every row exactly once, whatever the comparator answers.
template<typename T, typename Id, typename LessThan>
bool sortsToPermutation(QList<T> rows, Id id, LessThan lessThan)
{
    // The rows come in by value, so each comparator starts from the caller's unsorted order.
    // Comparing the sorted ids catches a row that was overwritten: ids 0, 1, 2 turning into 0, 1,
    // 1 no longer match, although the count is the same.
    QList<qint64> before;
    for (const T &row : rows)
        before.append(id(row));
    boundedStableSort(rows.begin(), rows.end(), lessThan);
    QList<qint64> after;
    for (const T &row : rows)
        after.append(id(row));
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    return before == after;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without the suffix, which then runs once for each table row.
class tst_Comparators : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void chineseNameOrder_data();
    void chineseNameOrder();
    void quoteRowKeys();
    void quoteRowTags();
    void plateTags();
    void signalOrder_data();
    void signalOrder();
    void plainKeys();
    void newestFirst();
    void boundedSortsOrderStrictKeys();
    void boundedSortKeepsItsRoom();
    void randomRowsStayInBounds();
};

void tst_Comparators::chineseNameOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("ascending");
    // In pinyin "peng" comes before "zhuo". By code point the order would be the reverse, since 卓
    // is U+5353 and 鹏 is U+9E4F, so this row fails if names are compared as plain strings.
    QTest::newRow("pinyin") << "鹏润银行"
                            << "卓瑞银行" << true;
    QTest::newRow("pinyin reversed") << "卓瑞银行"
                                     << "鹏润银行" << false;
    // The prefix outweighs the spelling: "*" has a lower code than any Chinese character, yet the
    // name must go behind the ordinary ones.
    QTest::newRow("special treatment last") << "*ST澜远"
                                            << "卓瑞银行" << false;
    QTest::newRow("before special treatment") << "卓瑞银行"
                                              << "*ST澜远" << true;
    QTest::newRow("lower-case st is a name") << "st小写"
                                             << "*ST澜远" << true;
    // Ascending answers true for equal names, so it is not a strict order and does not meet the
    // precondition of std::sort.
    QTest::newRow("equal names") << "博岳A"
                                 << "博岳A" << true;
}

void tst_Comparators::chineseNameOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, ascending);
    QCOMPARE(ChineseNameOrder::ascending(a, b), ascending);
    // Descending is the exact negation of ascending, so for equal names it answers false.
    QCOMPARE(ChineseNameOrder::descending(a, b), !ascending);
    // Both rows have the same price, and quoteRow uses the string as the name, so the quote
    // comparator must agree with the bare name order.
    QCOMPARE(SortRDQuoteSortDesc::_sortByNameAsc(quoteRow(a, 1), quoteRow(b, 1)), ascending);
}

void tst_Comparators::quoteRowKeys()
{
    using S = SortRDQuoteSortDesc;
    const Row up = quoteRow("A", 10.12f); // 1.20%
    const Row none = quoteRow("B", 0); // "--"
    const Row down = quoteRow("C", 9.95f); // -0.50%
    // A row without a price ranks between the falling and the rising one, as a change of zero
    // would. Two such rows are equal in both directions, so this column is strict.
    QVERIFY(S::_sortByChgAsc(none, up));
    QVERIFY(!S::_sortByChgAsc(up, none));
    QVERIFY(S::_sortByChgAsc(down, none));
    QVERIFY(!S::_sortByChgAsc(none, none));
    QVERIFY(!S::_sortByChgDesc(none, none));

    Row flat = quoteRow("D", 10);
    Row noOpen = flat;
    // The open is changed on the wire record and assigned back, so that amplitudeText is derived
    // again from the new value.
    RDQuoteSortDesc wire = noOpen.toJce();
    wire.fOpen = 0;
    noOpen = wire;
    QCOMPARE(noOpen.amplitudeText, QString("--"));
    QCOMPARE(flat.amplitudeText, QString("0.00%"));
    // A missing amplitude ranks below a real one of zero, although neither row has moved.
    QVERIFY(S::_sortByZFAsc(noOpen, flat));
    QVERIFY(!S::_sortByZFDesc(noOpen, flat));
    QVERIFY(S::_sortByZFDesc(flat, flat)); // a negation: true for equal keys

    QVERIFY(S::_sortByNameAsc(up, up));
    QVERIFY(!S::_sortByNameDesc(up, up));

    // The volumes are 16777217 and 16777218; a difference of one must still decide the order at
    // this size.
    Row big = up;
    Row bigger = up;
    big.volume = (qint64(1) << 24) + 1;
    bigger.volume = (qint64(1) << 24) + 2;
    QVERIFY(S::_sortByVolumnAsc(big, bigger));
    QVERIFY(!S::_sortByVolumnAsc(bigger, big));

    // The strategy family's fixed fields: non-strict ascending members.
    QVERIFY(RDQuoteSortFunc::_sortByChgAsc(up, up));
    QVERIFY(!RDQuoteSortFunc::_sortByChgDesc(up, up));
    // Which direction accepts equal keys depends on the column: for the change it is ascending,
    // for the volume it is descending.
    QVERIFY(RDQuoteSortFunc::_sortByVolumnDesc(big, big));
    Row nan = up;
    nan.now = std::nanf("");
    // A comparison with NaN is false, so the true answer for descending is what a negated
    // ascending test gives. Rewriting it as a plain "greater than" would turn this answer to
    // false.
    QVERIFY(RDQuoteSortFunc::_sortByNowDesc(nan, up));
    QVERIFY(!RDQuoteSortFunc::_sortByNowAsc(nan, up));
}

void tst_Comparators::quoteRowTags()
{
    using S = SortRDQuoteSortDesc;
    // Sets the tags directly on the finished row. Price and name stay the same, so nothing but the
    // tags can decide the comparison.
    auto withTags = [](LongShortTag shortTrend, LongShortTag longTrend, LongShortTag signal) {
        Row row = quoteRow("X", 10);
        row.shortTrendTag = shortTrend;
        row.longTrendTag = longTrend;
        row.signalTag = signal;
        return row;
    };
    // Kind 0 stands for no tag. The short and long trend columns differ in where they put such
    // rows when sorting downwards, so each is checked in both directions.
    const Row untagged = withTags(tag(0, 0), tag(0, 0), tag(0, 0));
    const Row shortUp = withTags(tag(1, 2), tag(4, 1), tag(0, 0));
    QVERIFY(S::_sortByShortTrendAsc(untagged, shortUp));
    QVERIFY(S::_sortByShortTrendDesc(untagged, shortUp)); // untagged first both ways
    QVERIFY(S::_sortByLongTrendAsc(untagged, shortUp));
    QVERIFY(!S::_sortByLongTrendDesc(untagged, shortUp)); // untagged last descending
    QVERIFY(S::_sortByLongTrendDesc(shortUp, untagged));

    // Ascending short term: other kinds, 30, 20, 1.
    const Row k31 = withTags(tag(31, 1), tag(0, 0), tag(0, 0));
    const Row k30 = withTags(tag(30, 1), tag(0, 0), tag(0, 0));
    const Row k20 = withTags(tag(20, 1), tag(0, 0), tag(0, 0));
    // Walks the order pair by pair, with 31 standing for the other kinds. The last check swaps a
    // pair to show that the answer depends on the argument order.
    QVERIFY(S::_sortByShortTrendAsc(k31, k30));
    QVERIFY(S::_sortByShortTrendAsc(k30, k20));
    QVERIFY(S::_sortByShortTrendAsc(k20, shortUp));
    QVERIFY(!S::_sortByShortTrendAsc(shortUp, k20));
}

void tst_Comparators::plateTags()
{
    // The long trend's number is fixed at 1, so the long trend cases below test the order of kinds
    // alone.
    auto item = [](int shortKind, int shortNumber, int longKind) {
        ProPlateChanceItem row;
        row.stShortTrend = tag(shortKind, shortNumber);
        row.stLongTrend = tag(longKind, 1);
        return row;
    };
    using I = SortPlateChanceItem;
    QVERIFY(I::_sortByShortTrendAsc(item(20, 5, 0), item(1, 2, 0)));
    QVERIFY(I::_sortByShortTrendAsc(item(31, 1, 0), item(30, 1, 0)));
    // Within kind 30 the larger number goes first when ascending, 9 before 4, while within kind 1
    // the smaller one does, 2 before 5.
    QVERIFY(I::_sortByShortTrendAsc(item(30, 9, 0), item(30, 4, 0)));
    QVERIFY(I::_sortByShortTrendAsc(item(1, 2, 0), item(1, 5, 0)));
    QVERIFY(I::_sortByLongTrendAsc(item(0, 0, 40), item(0, 0, 6)));
    QVERIFY(I::_sortByLongTrendAsc(item(0, 0, 7), item(0, 0, 5)));
    QVERIFY(I::_sortByLongTrendAsc(item(0, 0, 5), item(0, 0, 41)));
    // An untagged plate does not come first when descending, unlike an untagged quote row, for
    // which the short trend comparator answers true both ways.
    QVERIFY(!I::_sortByShortTrendDesc(item(0, 0, 0), item(1, 1, 0))); // a negation

    auto chance = [](int shortKind, int shortNumber) {
        StPlateChance row;
        row.stShortTrend = tag(shortKind, shortNumber);
        return row;
    };
    using C = SortPlateChance;
    // These rows order kind 1 the other way round from the plate items above: 5 comes before 2
    // when ascending. The two comparator families cannot be swapped for each other.
    QVERIFY(C::_sortByShortTrendAsc(chance(1, 5), chance(1, 2)));
    QVERIFY(C::_sortByShortTrendDesc(chance(1, 2), chance(1, 5)));

    StPlateChance a;
    a.sDtSecCode = "X";
    a.sSecName = "银行";
    // Code is strict in both directions, while name ascending is true for a row compared with
    // itself.
    QVERIFY(!C::_sortByCodeAsc(a, a) && !C::_sortByCodeDesc(a, a));
    QVERIFY(C::_sortByNameAsc(a, a));
    // NaN is neither less nor greater than b's value, whatever that is, so both directions answer
    // false and the rows count as equal.
    a.fChgRatio = std::nanf("");
    StPlateChance b;
    QVERIFY(!C::_sortByChgAsc(a, b) && !C::_sortByChgDesc(a, b));
}

void tst_Comparators::signalOrder_data()
{
    QTest::addColumn<int>("kindA");
    QTest::addColumn<int>("numberA");
    QTest::addColumn<int>("kindB");
    QTest::addColumn<int>("numberB");
    // The two expectations are opposites in every row of this table, so a pair of equal signals
    // answers true ascending and false descending.
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<bool>("descending");
    // Ascending: no signal, then sell (53), then buy (52), each by number rising; descending:
    // buy, then sell, each by number falling, no signal last.
    QTest::newRow("no signal, a buy") << 0 << 0 << 52 << 3 << true << false;
    QTest::newRow("a buy, no signal") << 52 << 3 << 0 << 0 << false << true;
    QTest::newRow("neither signalled") << 0 << 0 << 7 << 1 << true << false;
    // Kind 7 is neither 52 nor 53, so its number is ignored and it goes before the sell just as an
    // untagged row would.
    QTest::newRow("another kind counts as none") << 7 << 1 << 53 << 1 << true << false;
    QTest::newRow("a sell, a buy") << 53 << 9 << 52 << 3 << true << false;
    QTest::newRow("a buy, a sell") << 52 << 3 << 53 << 9 << false << true;
    QTest::newRow("buys, the smaller first") << 52 << 3 << 52 << 5 << true << false;
    QTest::newRow("buys, the larger first") << 52 << 5 << 52 << 3 << false << true;
    QTest::newRow("buys of one number") << 52 << 3 << 52 << 3 << true << false;
    QTest::newRow("sells of one number") << 53 << 4 << 53 << 4 << true << false;
    QTest::newRow("sells, the larger first") << 53 << 5 << 53 << 4 << false << true;
}

// The signal order of the quote rows' and the plate opportunities' comparators, the equal
// signals too.
void tst_Comparators::signalOrder()
{
    QFETCH(int, kindA);
    QFETCH(int, numberA);
    QFETCH(int, kindB);
    QFETCH(int, numberB);
    QFETCH(bool, ascending);
    QFETCH(bool, descending);
    Row rowA = quoteRow("A", 10);
    rowA.signalTag = tag(kindA, numberA);
    Row rowB = quoteRow("B", 10);
    rowB.signalTag = tag(kindB, numberB);
    QCOMPARE(SortRDQuoteSortDesc::_sortByCPSigAsc(rowA, rowB), ascending);
    QCOMPARE(SortRDQuoteSortDesc::_sortByCPSigDesc(rowA, rowB), descending);
    // The same table drives the plate items, so the two families have to keep one common signal
    // order; a change to one of them must be made in the other too.
    ProPlateChanceItem plateA;
    plateA.stCPSig = tag(kindA, numberA);
    ProPlateChanceItem plateB;
    plateB.stCPSig = tag(kindB, numberB);
    QCOMPARE(SortPlateChanceItem::_sortByCPSigAsc(plateA, plateB), ascending);
    QCOMPARE(SortPlateChanceItem::_sortByCPSigDesc(plateA, plateB), descending);
}

void tst_Comparators::plainKeys()
{
    GgtTopTenItem sh;
    sh.secCode = "0101600000";
    GgtTopTenItem sz;
    sz.secCode = "0001000001";
    QVERIFY(GgtTopTenItem::sortSecCodeAsc(sz, sh)); // all ten digits
    // The codes differ only in their first four digits, "0101" and "0001". The last six are both
    // 600000, so neither row goes before the other.
    HSHKSortDescModel a;
    a.secCode = "0101600000";
    HSHKSortDescModel b;
    b.secCode = "0001600000";
    QVERIFY(!HSHKSortDescModelSort::sortSecCodeAsc(a, b)); // six digits: equal
    QVERIFY(!HSHKSortDescModelSort::sortSecCodeAsc(b, a));
    a.now = std::nanf("");
    QVERIFY(!HSHKSortDescModelSort::sortNowAsc(a, b) && !HSHKSortDescModelSort::sortNowDesc(a, b));
    // Equal names answer true here as well, so this comparator also needs a sort that tolerates a
    // non-strict order.
    a.secName = b.secName = "岭泉";
    QVERIFY(HSHKSortDescModelSort::sortSecNameAsc(a, b));
}

void tst_Comparators::newestFirst()
{
    // The times lie on both sides of zero: compared as unsigned numbers, -1 would be the largest
    // and would wrongly come first.
    ProSecInfo older;
    older.iUpdateTime = -1;
    ProSecInfo newer;
    newer.iUpdateTime = 0;
    QVERIFY(sort_ProSecInfo::sortByUpdateTime(newer, older));
    QVERIFY(!sort_ProSecInfo::sortByUpdateTime(older, newer));
    QVERIFY(!sort_ProSecInfo::sortByUpdateTime(older, older));
    RollNews today;
    today.publishTime = 1765500000;
    // Keeps its default publish time, which has to rank behind a real one so that undated news
    // ends up at the bottom.
    RollNews unknown; // "publishTime" was not a number
    QVERIFY(Sort_RollNews::_sortByPublishTimeDesc(today, unknown));
    QVERIFY(!Sort_RollNews::_sortByPublishTimeDesc(today, today));

    // Group members follow the same rule: equal times answer false, which keeps the order strict.
    GroupSecInfo member;
    member.iUpdateTime = 5;
    QVERIFY(!sort_GroupSecInfo::sortByUpdateTime(member, member));
}

void tst_Comparators::boundedSortsOrderStrictKeys()
{
    QRandomGenerator random(15);
    // Covers the empty range, a single element, the smallest ranges that need work, odd lengths
    // and a long one. With a hundred possible values, the longest list must contain duplicates.
    for (int size : { 0, 1, 2, 3, 4, 9, 17, 1000 }) {
        QList<int> values;
        for (int i = 0; i < size; ++i)
            values.append(int(random.bounded(100)));
        QList<int> expected = values;
        std::sort(expected.begin(), expected.end());
        QList<int> sorted = values;
        boundedStableSort(sorted.begin(), sorted.end(), std::less<int>());
        QCOMPARE(sorted, expected);
        // Stable: pairs ordered by their first member keep the order of the second, also by a
        // comparator that is true for equal keys (as several column pairs are), and again when
        // sorted a second time.
        for (const bool orEqual : { false, true }) {
            QList<QPair<int, int>> pairs;
            // The key has five values at most, and the second member records the original
            // position, so any swap of equal keys shows up as a falling second member.
            for (int i = 0; i < size; ++i)
                pairs.append(qMakePair(values.at(i) % 5, i));
            const auto lessThan = [orEqual](const QPair<int, int> &a, const QPair<int, int> &b) {
                return a.first < b.first || (orEqual && a.first == b.first);
            };
            // The second pass gets sorted input. With a comparator that is true for equal keys, a
            // sort that trusted each "less" answer could reverse the ties on every pass.
            for (int pass = 0; pass < 2; ++pass) {
                boundedStableSort(pairs.begin(), pairs.end(), lessThan);
                for (int i = 1; i < pairs.size(); ++i) {
                    QVERIFY(pairs.at(i - 1).first <= pairs.at(i).first);
                    if (pairs.at(i - 1).first == pairs.at(i).first)
                        QVERIFY(pairs.at(i - 1).second < pairs.at(i).second);
                }
            }
        }
    }
    // A comparator that is always true must not walk out of the range either.
    QVector<int> all(5000, 1);
    // The comparator claims both that a is before b and that b is before a. Standard sorts have
    // undefined behaviour with that, as their inner loops may count on some comparison being false
    // to stop.
    boundedStableSort(all.begin(), all.end(), [](int, int) { return true; });
    QCOMPARE(all.size(), 5000);
}

// Sorts with the room a table keeps: the same order as a sort with room of its own, the room
// made once for the longest range and holding no element's text afterwards, the rows sorted
// where they are.
void tst_Comparators::boundedSortKeepsItsRoom()
{
    QRandomGenerator random(56);
    std::vector<QString> room;
    const QString *madeRoom = nullptr;
    // The longest range comes first, so the room is made at once and the later sorts of 17, 1000
    // and 300 rows have to reuse it.
    for (int size : { 1000, 17, 1000, 300 }) {
        QVector<QString> rows;
        for (int i = 0; i < size; ++i)
            rows.append(QString::number(random.bounded(500)));
        QVector<QString> expected = rows;
        std::stable_sort(expected.begin(), expected.end());
        // The copy in expected was detached by its own begin() call above, so rows is the sole
        // owner of its data again. Otherwise rows.begin() would copy the elements elsewhere and
        // this address would no longer match.
        const QString *place = rows.constData();
        boundedStableSort(rows.begin(), rows.end(), std::less<QString>(), room);
        QCOMPARE(rows, expected);
        QCOMPARE(rows.constData(), place);
        // The room neither grows nor shrinks: it still has 1000 slots after a sort of 17 rows.
        QCOMPARE(room.size(), size_t(1000));
        // Remembers the buffer's address after the first sort; a later reallocation would show as
        // a different address.
        if (!madeRoom)
            madeRoom = room.data();
        // The cast gives both sides the same type, which QCOMPARE needs to deduce its template
        // argument.
        QCOMPARE(static_cast<const QString *>(room.data()), madeRoom);
        QVERIFY(
            std::all_of(room.begin(), room.end(), [](const QString &s) { return s.isEmpty(); }));
    }
}

void tst_Comparators::randomRowsStayInBounds()
{
    QRandomGenerator random(2026);
    constexpr int ROWS = 5000;

    QList<Row> quotes;
    for (int i = 0; i < ROWS; ++i)
        quotes.append(randomQuoteRow(random, i));
    // value34 is where the wire field iExtra34 arrives in the row, so this reads back the index
    // that randomQuoteRow stored.
    auto quoteId = [](const Row &row) { return qint64(row.value34); };
    using S = SortRDQuoteSortDesc;
    using F = RDQuoteSortFunc;
    using QuoteLess = bool (*)(const Row &, const Row &);
    // Several of these are true for equal keys, and NaN keys make others inconsistent, so no
    // particular order is expected, only that all 5000 rows survive.
    const QList<QuoteLess> quoteComparators = { S::_sortByNameAsc, S::_sortByNameDesc,
        S::_sortByNameAndCodeAsc, S::_sortByNetMoneyAsc, S::_sortByNetMoneyDesc, S::_sortByChgAsc,
        S::_sortByNowDesc, S::_sortByDay5ChgAsc, S::_sortByVolumnAsc, S::_sortByAmountDesc,
        S::_sortByAmountRatioAsc, S::_sortByShortTrendAsc, S::_sortByShortTrendDesc,
        S::_sortByLongTrendAsc, S::_sortByLongTrendDesc, S::_sortByChgSpeedAsc, S::_sortByHSLAsc,
        S::_sortByCPSigAsc, S::_sortByCPSigDesc, S::_sortByChgValueAsc, S::_sortByVolumnRatioDesc,
        S::_sortByZFAsc, S::_sortByZFDesc, S::_sortByFCRatioAsc, S::_sortByFDRatioDesc };
    for (QuoteLess lessThan : quoteComparators)
        QVERIFY(sortsToPermutation(quotes, quoteId, lessThan));
    const QList<QuoteLess> strategyComparators
        = { F::_sortByNameAsc, F::_sortByNameDesc, F::_sortByCodeDesc, F::_sortByNetMoneyAsc,
              F::_sortByNetMoneyDesc, F::_sortByChgAsc, F::_sortByChgDesc, F::_sortByNowAsc,
              F::_sortByNowDesc, F::_sortByDay5ChgDesc, F::_sortByVolumnDesc, F::_sortByAmountDesc,
              F::_sortByLTSZDesc, F::_sortByZSZDesc, F::_sortByAmountRatioDesc };
    for (QuoteLess lessThan : strategyComparators)
        QVERIFY(sortsToPermutation(quotes, quoteId, lessThan));

    QList<ProPlateChanceItem> items;
    QList<StPlateChance> chances;
    for (int i = 0; i < ROWS; ++i) {
        items.append(randomPlate<ProPlateChanceItem>(random, i));
        chances.append(randomPlate<StPlateChance>(random, i));
    }
    auto itemId = [](const ProPlateChanceItem &row) { return row.lVolumn; };
    auto chanceId = [](const StPlateChance &row) { return row.lVolumn; };
    using I = SortPlateChanceItem;
    using C = SortPlateChance;
    // The braced list gives the loop a single element type, so a comparator added here must have
    // the same signature as the others.
    for (auto lessThan : { I::_sortByShortTrendAsc, I::_sortByShortTrendDesc,
             I::_sortByLongTrendAsc, I::_sortByLongTrendDesc, I::_sortByCPSigAsc,
             I::_sortByCPSigDesc, I::_sortByChgAsc, I::_sortByCodeDesc })
        QVERIFY(sortsToPermutation(items, itemId, lessThan));
    for (auto lessThan : { C::_sortByNameAsc, C::_sortByNameDesc, C::_sortByShortTrendAsc,
             C::_sortByShortTrendDesc, C::_sortByLongTrendAsc, C::_sortByLongTrendDesc,
             C::_sortByByChgStrenthDesc, C::_sortNetVolumnAsc })
        QVERIFY(sortsToPermutation(chances, chanceId, lessThan));

    // Name and position are all that is filled in. Eight distinct names over 5000 rows mean
    // hundreds of equal keys each, the case in which a non-strict comparator is most likely to
    // lead a sort astray.
    QList<GgtTopTenItem> deals;
    QList<HSHKSortDescModel> holdings;
    for (int i = 0; i < ROWS; ++i) {
        GgtTopTenItem deal;
        deal.secName = NAMES.at(random.bounded(NAMES.size()));
        deal.position = i;
        deals.append(deal);
        HSHKSortDescModel holding;
        holding.secName = deal.secName;
        holding.position = i;
        holdings.append(holding);
    }
    QVERIFY(sortsToPermutation(
        deals, [](const GgtTopTenItem &r) { return r.position; }, GgtTopTenItem::sortSecNameAsc));
    QVERIFY(sortsToPermutation(
        holdings, [](const HSHKSortDescModel &r) { return r.position; },
        HSHKSortDescModelSort::sortSecNameAsc));
}

// Provides main() with a core application only, so the tests run without a display. The class is
// declared in a source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(tst_Comparators)
#include "tst_comparators.moc"
