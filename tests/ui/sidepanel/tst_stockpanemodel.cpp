// The texts of the side panel's quote panes: order book, seal block, 委比, quote grid, index grid
// and trades, computed from quotes built here.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "ui/sidepanel/stockpanemodel.h"

#include <QtTest>

#include <limits>

using namespace Viroz;

// Checks the texts, tones and limit boxes that StockPaneModel computes, without a server or a
// window. stockQuote and sealedQuote supply fixed figures, a test changes the fields it is about,
// and Built hands quote, row and settings to the model and returns the resulting texts. Single
// trade rows bypass Built and go straight to the static tickRow. The expected strings are worked
// out from the fixture numbers, so a change to a figure in stockQuote moves results in several
// tests at once.
Q_DECLARE_METATYPE(Viroz::Tone)

namespace {

// A stock a little above its previous close of 10.00, with a full book.
SecQuote stockQuote()
{
    // The figures agree with one another: 60000 inner and 63456 outer lots make the 123456 of the
    // day, and 10.20 times 1'000'000'000 shares gives the 1.02e10 of fZSZ. Keep them consistent
    // when changing one.
    SecQuote q;
    q.sDtSecCode = QStringLiteral("0101600000");
    q.sSecName = QStringLiteral("瑞博科技");
    q.fOpen = 10.05f;
    q.fHigh = 10.30f;
    q.fLow = 9.95f;
    q.fNow = 10.20f;
    q.lVolumn = 123456;
    q.fAmount = 1.26e8f;
    q.lInnerVolumn = 60000;
    q.lOuterVolumn = 63456;
    q.fHSL = 0.0123f;
    q.fPE = 25.5f;
    // Counted in units of ten thousand shares, unlike lZGB below: 50000 is expected back as 5.00亿,
    // while lZGB holds the plain share count and comes back as 10.00亿.
    q.fLTGB = 50000;
    q.fZSZ = 1.02e10f;
    q.fLTSZ = 5.1e9f;
    // Ten percent either side of the previous close of 10.00 that row() supplies by default.
    q.fLimitUp = 11.0f;
    q.fLimitDown = 9.0f;
    q.fVolumnRatio = 1.5f;
    q.stOtherData.lZGB = 1'000'000'000;
    q.vBuyPrice = { 10.19f, 10.18f, 10.17f, 10.16f, 10.15f };
    // The bids add up to 1500 lots and the asks to 350, the two sums behind the expected ratio and
    // difference in orderBookLevels.
    q.vBuyVolumn = { 100, 200, 300, 400, 500 };
    q.vSellPrice = { 10.20f, 10.21f, 10.22f, 10.23f, 10.24f };
    q.vSellVolumn = { 50, 60, 70, 80, 90 };
    return q;
}

// The same stock sealed at its limit-up: bids at the limit, five empty ask levels.
SecQuote sealedQuote()
{
    SecQuote q = stockQuote();
    // The same literal as fLimitUp, so the two floats are exactly equal. The day's amount and the
    // market values stay those of stockQuote, and the seal percentages are taken against them.
    q.fNow = q.fHigh = 11.0f;
    q.vBuyPrice = { 11.0f, 10.99f, 10.98f, 10.97f, 10.96f };
    // The first bid's 20000 lots are the seal: the expected seal amount counts these and leaves
    // out the 650 lots at the lower bids.
    q.vBuyVolumn = { 20000, 300, 200, 100, 50 };
    // Five zeros rather than an empty list: the levels exist but hold no price, which has to read
    // as five "--" rows when the seal block is not shown.
    q.vSellPrice = { 0, 0, 0, 0, 0 };
    q.vSellVolumn = { 0, 0, 0, 0, 0 };
    return q;
}

// The previous close comes from this row and not from the quote, so passing 0 here is how a test
// takes away the base of the change and percentage figures.
RDQuoteSortDescModel row(float preClose = 10.0f)
{
    RDQuoteSortDescModel r;
    r.dtSecCode = QStringLiteral("0101600000");
    r.name = QStringLiteral("瑞博科技");
    r.preClose = preClose;
    return r;
}

// An aggregate, filled in member order as { quote, row, ticks, model }, so a new member changes
// what the braces in the tests mean. The tests leave ticks empty.
struct Built
{
    SecQuote quote;
    RDQuoteSortDescModel row;
    QList<TickDesc> ticks;
    StockPaneModel model;

    // Returns a reference to texts the model holds, not a copy, so a later build on the same Built
    // may change what an earlier reference shows.
    const StockPaneTexts &build(int kind, bool highlight, int mode = 0, int width = 250)
    {
        StockPaneInput input;
        // The input takes pointers to this object's own members, which is why a test can alter
        // b.quote or b.row and simply build again.
        input.quote = &quote;
        input.row = &row;
        input.ticks = &ticks;
        input.kind = kind;
        input.limitHighlight = highlight;
        input.displayMode = mode;
        // This text and the turnover below are ready-made strings from the caller; the seal block
        // is expected to show them unchanged in its first and last cells.
        input.themeText = QStringLiteral("人工智能");
        input.turnoverText = QStringLiteral("1.23亿");
        input.width = width;
        model.rebuild(input);
        return model.texts();
    }
};

// Turning the levels into a list of strings lets one QCOMPARE check the number of levels and their
// texts together.
QStringList priceTexts(const QVector<BookLevel> &levels)
{
    QStringList texts;
    for (const BookLevel &level : levels)
        texts << level.price.text;
    return texts;
}

} // namespace

class tst_StockPaneModel : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void orderBookLevels_data();
    void orderBookLevels();
    void sealBlockReplacesTheSealedSide_data();
    void sealBlockReplacesTheSealedSide();
    void sealRatiosWithoutDivisors();
    void gridBeforeAndAfterTheOpen();
    void tradesBySide_data();
    void tradesBySide();
    void gridBoxesAtTheLimit();
    void noSnapshotShowsNoFigure_data();
    void noSnapshotShowsNoFigure();
    void headerAndIndexGrid();
    void noTradeYetHasNoPriceAndNoSeal_data();
    void noTradeYetHasNoPriceAndNoSeal();
    void tradeRows_data();
    void tradeRows();
};

void tst_StockPaneModel::initTestCase()
{
    // The cache manager is one shared instance, so the style set here, before the first test,
    // holds for the tests that follow.
    CacheManager::instance()->setDeepStyle();
}

void tst_StockPaneModel::orderBookLevels_data()
{
    QTest::addColumn<QList<float>>("sellPrices");
    QTest::addColumn<QList<int>>("sellVolumes");
    QTest::addColumn<QStringList>("sellTexts");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("difference");
    // Ratio and difference follow from the sums: bids 1500 and asks 350 give 1500 - 350 = 1150,
    // and 1150 / 1850 = 62.16%.
    QTest::addRow("five levels") << QList<float> { 10.2f, 10.21f, 10.22f, 10.23f, 10.24f }
                                 << QList<int> { 50, 60, 70, 80, 90 }
                                 << QStringList { "10.20", "10.21", "10.22", "10.23", "10.24" }
                                 << "62.16%"
                                 << "1150";
    // Asks of 50 + 60 + 70 = 180 lots give 1320 / 1680 = 78.57%.
    QTest::addRow("three levels") << QList<float> { 10.2f, 10.21f, 10.22f }
                                  << QList<int> { 50, 60, 70 }
                                  << QStringList { "10.20", "10.21", "10.22" } << "78.57%"
                                  << "1320";
    // A volume list shorter than its prices is read only as far as it goes.
    QTest::addRow("fewer volumes than prices")
        << QList<float> { 10.2f, 10.21f, 10.22f } << QList<int> { 50 } << QStringList { "10.20" }
        << "93.55%"
        << "1450";
    // The sixth level must count in neither the list nor the sums. With its 100 lots the asks
    // would be 450 and the ratio 1050 / 1950 = 53.85% instead of 62.16%.
    QTest::addRow("more than five levels")
        << QList<float> { 10.2f, 10.21f, 10.22f, 10.23f, 10.24f, 10.25f }
        << QList<int> { 50, 60, 70, 80, 90, 100 }
        << QStringList { "10.20", "10.21", "10.22", "10.23", "10.24" } << "62.16%"
        << "1150";
    // A level with price 0 keeps its row but shows no figure, and adds nothing to the sum: 1450 /
    // 1550 = 93.55%.
    QTest::addRow("a zero price") << QList<float> { 10.2f, 0 } << QList<int> { 50, 0 }
                                  << QStringList { "10.20", "--" } << "93.55%"
                                  << "1450";
    // One empty side still leaves a divisor, the 1500 lots bid, so the ratio is a full 100.00% and
    // not "--".
    QTest::addRow("empty side") << QList<float>() << QList<int>() << QStringList() << "100.00%"
                                << "1500";
}

void tst_StockPaneModel::orderBookLevels()
{
    QFETCH(QList<float>, sellPrices);
    QFETCH(QList<int>, sellVolumes);
    QFETCH(QStringList, sellTexts);
    QFETCH(QString, ratio);
    QFETCH(QString, difference);
    Built b { stockQuote(), row(), {}, {} };
    b.quote.vSellPrice = sellPrices;
    // The list still holds stockQuote's five volumes; without clearing it the row's own volumes
    // would be appended after them.
    b.quote.vSellVolumn.clear();
    for (int v : sellVolumes)
        b.quote.vSellVolumn.append(v);
    const StockPaneTexts &t = b.build(1, true);
    QCOMPARE(priceTexts(t.sell), sellTexts);
    QCOMPARE(priceTexts(t.buy).size(), 5);
    QCOMPARE(t.orderRatio.text, ratio);
    QCOMPARE(t.orderDifference, difference);
    // Bids outweigh asks in each data row, so the tone is the same throughout.
    QCOMPARE(t.orderRatio.tone, Tone::Rise);
    if (!sellTexts.isEmpty() && sellTexts.last() == QLatin1String("--")) {
        QCOMPARE(t.sell.last().price.tone, Tone::Neutral);
        QCOMPARE(t.sell.last().volume, QStringLiteral("--"));
    }
}

void tst_StockPaneModel::sealBlockReplacesTheSealedSide_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("sealed");
    QTest::addColumn<QString>("ratio");
    // The block needs both the flag and a fitting kind: 1 and 7 get it, while kind 3 below does
    // not even with the flag on.
    QTest::addRow("stock, flag on") << 1 << true << true << "100.00%";
    QTest::addRow("STAR stock, flag on") << 7 << true << true << "100.00%";
    // The ratio is 100.00% with or without the block, since the five empty asks add 0 to the 20650
    // lots bid.
    QTest::addRow("stock, flag off") << 1 << false << false << "100.00%";
    QTest::addRow("fund, flag on") << 3 << true << false << "100.00%";
}

void tst_StockPaneModel::sealBlockReplacesTheSealedSide()
{
    QFETCH(int, kind);
    QFETCH(bool, highlight);
    QFETCH(bool, sealed);
    QFETCH(QString, ratio);
    Built b { sealedQuote(), row(), {}, {} };
    const StockPaneTexts &t = b.build(kind, highlight);
    QCOMPARE(t.sealedUp, sealed);
    QCOMPARE(t.sealedDown, false);
    // The header box is signed: 1 at the limit-up, 0 for none and -1 at the limit-down, as the
    // next test shows.
    QCOMPARE(t.headerLimitBox, sealed ? 1 : 0);
    QCOMPARE(t.orderRatio.text, ratio);
    if (sealed) {
        // The ask list is emptied, not just hidden by a flag, so code that walks the levels finds
        // none on the sealed side.
        QVERIFY(t.sell.isEmpty());
        QCOMPARE(t.sealUp[0].text, QStringLiteral("人工智能"));
        QCOMPARE(t.sealUp[0].tone, Tone::Accent);
        // 20,000 hands × 11.00 × 100
        QCOMPARE(t.sealUp[1].text, QStringLiteral("2200.00万"));
        // 22,000,000 / 126,000,000 = 17.46%; the next line divides the same amount by
        // 5,100,000,000.
        QCOMPARE(t.sealUp[2].text, QStringLiteral("17.46%")); // of the day's 1.26e8
        QCOMPARE(t.sealUp[3].text, QStringLiteral("0.43%")); // of the 5.1e9 in circulation
        QCOMPARE(t.sealUp[4].text, QStringLiteral("1.23亿"));
        QCOMPARE(t.sealUp[4].tone, Tone::Rise);
    } else {
        QCOMPARE(priceTexts(t.sell), QStringList({ "--", "--", "--", "--", "--" }));
    }
}

void tst_StockPaneModel::sealRatiosWithoutDivisors()
{
    Built b { sealedQuote(), row(), {}, {} };
    // Both divisors of the seal percentages are taken away; the seal itself stays, as it depends
    // on price and book.
    b.quote.fAmount = 0;
    b.quote.fLTSZ = 0;
    const StockPaneTexts &t = b.build(1, true);
    QCOMPARE(t.sealUp[2].text, QStringLiteral("--"));
    QCOMPARE(t.sealUp[3].text, QStringLiteral("--"));

    // Sealed at limit-down with no offers left at all: no seal amount to read.
    Built down { stockQuote(), row(), {}, {} };
    down.quote.fNow = down.quote.fLow = 9.0f;
    down.quote.vSellPrice.clear();
    down.quote.vSellVolumn.clear();
    const StockPaneTexts &d = down.build(1, true);
    QVERIFY(d.sealedDown);
    QVERIFY(d.buy.isEmpty());
    QCOMPARE(d.sealDown[0].text, QStringLiteral("--"));
    QCOMPARE(d.sealDown[0].tone, Tone::Fall);
    // The quote still carries 1500 lots of bids, yet there is no ratio. Compare the "empty side"
    // row above, where the same book without a seal gives 100.00%: here the side the block
    // replaces does not count.
    QCOMPARE(d.orderRatio.text, QStringLiteral("--"));
    QCOMPARE(d.orderDifference, QStringLiteral("--"));
    QCOMPARE(d.headerLimitBox, -1);
}

void tst_StockPaneModel::gridBeforeAndAfterTheOpen()
{
    Built b { stockQuote(), row(), {}, {} };
    const StockPaneTexts &t = b.build(1, false);
    QCOMPARE(t.left[0].text, QStringLiteral("10.20"));
    QCOMPARE(t.left[0].tone, Tone::Rise);
    QCOMPARE(t.left[1].text, QStringLiteral("0.20"));
    // (10.20 - 10.00) / 10.00 = 2.00%. The range further down is (10.30 - 9.95) / 10.00 = 3.50%,
    // taken against the previous close and not the open.
    QCOMPARE(t.left[2].text, QStringLiteral("2.00%"));
    // 123456 lots are scaled by ten thousand to 12.3456 and rounded to two places.
    QCOMPARE(t.left[3].text, QStringLiteral("12.35万手"));
    QCOMPARE(t.left[4].text, QStringLiteral("1.26亿"));
    QCOMPARE(t.left[5].text, QStringLiteral("3.50%"));
    QCOMPARE(t.left[6].text, QStringLiteral("11.00"));
    QCOMPARE(t.left[6].tone, Tone::Rise);
    QCOMPARE(t.left[9].text, QStringLiteral("10.00亿"));
    QCOMPARE(t.right[3].text, QStringLiteral("1.50"));
    QCOMPARE(t.right[4].text, QStringLiteral("1.23%"));
    QCOMPARE(t.right[5].text, QStringLiteral("25.50"));
    QCOMPARE(t.right[9].text, QStringLiteral("5.00亿"));

    // Before the first trade.
    b.quote.fOpen = 0;
    const StockPaneTexts &before = b.build(1, false);
    for (const PaneText &value :
        { before.left[5], before.right[0], before.right[1], before.right[2], before.right[3] }) {
        QCOMPARE(value.text, QStringLiteral("--"));
        QCOMPARE(value.tone, Tone::Neutral);
    }
    // Turnover and limit prices do not depend on the open, so they keep their figures.
    QCOMPARE(before.right[4].text, QStringLiteral("1.23%"));
    QCOMPARE(before.left[6].text, QStringLiteral("11.00"));
    // The auction's orders are in, nothing has traded: volumes and amounts have no figure yet,
    // as the price has none.
    QCOMPARE(before.left[3].text, QStringLiteral("12.35万手"));
    // The second stage: price, volumes and amount go to 0 as well, while the order book stays
    // filled.
    b.quote.fNow = 0;
    b.quote.lVolumn = b.quote.lInnerVolumn = b.quote.lOuterVolumn = 0;
    b.quote.fAmount = 0;
    const StockPaneTexts &untraded = b.build(1, false);
    QCOMPARE(untraded.left[0].text, QStringLiteral("--"));
    for (const PaneText &value : { untraded.left[3], untraded.left[4], untraded.left[7],
             untraded.right[7], untraded.indexLeft[3], untraded.indexRight[3] }) {
        QCOMPARE(value.text, QStringLiteral("--"));
        QCOMPARE(value.tone, Tone::Neutral);
    }
    // The turnover, a share of the day's volume, is a percentage from the start of the day.
    b.quote.fHSL = 0;
    const StockPaneTexts &unturned = b.build(1, false);
    QCOMPARE(unturned.right[4].text, QStringLiteral("0.00%"));
    QCOMPARE(unturned.right[4].tone, Tone::Neutral);
    QCOMPARE(unturned.indexLeft[2].text, QStringLiteral("0.00%"));
    QCOMPARE(unturned.indexLeft[2].tone, Tone::Accent);
    // The ratio is taken from orders and not from trades, so with the book still filled it has a
    // figure before anything has traded.
    QVERIFY(untraded.orderRatio.text != QStringLiteral("--"));
    // Nor an order yet: no 委比 and no 委差 either.
    b.quote.vBuyPrice.clear();
    b.quote.vBuyVolumn.clear();
    b.quote.vSellPrice.clear();
    b.quote.vSellVolumn.clear();
    const StockPaneTexts &empty = b.build(1, false);
    QCOMPARE(empty.orderRatio.text, QStringLiteral("--"));
    QCOMPARE(empty.orderRatio.tone, Tone::Neutral);
    QCOMPARE(empty.orderDifference, QStringLiteral("--"));

    // A previous close of 0 divides nothing.
    Built noBase { stockQuote(), row(0), {}, {} };
    const StockPaneTexts &n = noBase.build(1, false);
    QCOMPARE(n.percent, QStringLiteral("0.00%"));
    QCOMPARE(n.left[2].text, QStringLiteral("--"));
    QCOMPARE(n.left[5].text, QStringLiteral("--"));
    QCOMPARE(n.indexRight[2].text, QStringLiteral("--"));
    QCOMPARE(n.indexLeft[1].text, QStringLiteral("--"));
}

void tst_StockPaneModel::tradesBySide_data()
{
    QTest::addColumn<float>("open");
    QTest::addColumn<qint64>("outer");
    QTest::addColumn<qint64>("inner");
    QTest::addColumn<QString>("outerText");
    QTest::addColumn<QString>("innerText");
    // The call auction's indicative match and the opening match take no side: no figure yet
    // beside the day's volume, not "0.00手".
    QTest::newRow("the call auction") << 0.f << qint64(0) << qint64(0) << "--"
                                      << "--";
    QTest::newRow("the opening match alone") << 10.05f << qint64(0) << qint64(0) << "--"
                                             << "--";
    // From the first continuous trade each side its lots, none on a side a 0.
    QTest::newRow("the first continuous trade, bought")
        << 10.05f << qint64(12) << qint64(0) << "12手"
        << "0手";
    QTest::newRow("traded on") << 10.05f << qint64(63456) << qint64(60000) << "6.35万手"
                               << "6.00万手";
}

void tst_StockPaneModel::tradesBySide()
{
    QFETCH(float, open);
    QFETCH(qint64, outer);
    QFETCH(qint64, inner);
    Built b { stockQuote(), row(), {}, {} };
    b.quote.fOpen = open;
    // The 58 lots stand for a match that took neither side, so the day's volume is larger than
    // outer plus inner: 70 in the row with 12 bought.
    b.quote.lVolumn = 58 + outer + inner;
    b.quote.lOuterVolumn = outer;
    b.quote.lInnerVolumn = inner;
    const StockPaneTexts &t = b.build(1, false);
    // Outer volume sits in the left column and inner volume in the same row of the right one;
    // QTEST compares each with the named data column.
    QTEST(t.left[7].text, "outerText");
    QTEST(t.right[7].text, "innerText");
    if (outer == 0 && inner == 0) {
        // Beside the matched volume, which is a figure.
        QCOMPARE(t.left[3].text, QStringLiteral("58手"));
        QCOMPARE(t.left[7].tone, Tone::Neutral);
        QCOMPARE(t.right[7].tone, Tone::Neutral);
    }
}

void tst_StockPaneModel::noSnapshotShowsNoFigure_data()
{
    QTest::addColumn<int>("kind");
    QTest::addRow("stock") << 1;
    QTest::addRow("index") << 5;
}

// A page opened while the server is out of reach has the security's row but no snapshot of it:
// its turnover, values, counts and P/E are unknown, not nought.
void tst_StockPaneModel::noSnapshotShowsNoFigure()
{
    QFETCH(int, kind);
    // A default quote has no code, while the row does have a previous close. Even so the cells
    // must show "--", the index grid's previous close among them.
    Built b { SecQuote(), row(3293.35f), {}, {} };
    const StockPaneTexts &t = b.build(kind, false);
    for (const auto *column : { &t.left, &t.right }) {
        for (const PaneText &cell : *column) {
            QCOMPARE(cell.text, QStringLiteral("--"));
            QCOMPARE(cell.tone, Tone::Neutral);
        }
    }
    for (const auto *column : { &t.indexLeft, &t.indexRight }) {
        for (const PaneText &cell : *column)
            QCOMPARE(cell.text, QStringLiteral("--"));
    }
    // Once its snapshot comes, its figures are shown, noughts among them before the open.
    b.quote.sDtSecCode = QStringLiteral("0101600000");
    QCOMPARE(b.build(kind, false).right[4].text, QStringLiteral("0.00%"));
}

void tst_StockPaneModel::gridBoxesAtTheLimit()
{
    Built b { sealedQuote(), row(), {}, {} };
    // Open and high now both stand at the 11.00 limit while the low stays at 9.95, in line with
    // two marked boxes and a third left at 0.
    b.quote.fOpen = 11.0f;
    const StockPaneTexts &t = b.build(1, true);
    QCOMPARE(t.gridBoxes[0].side, 1);
    QCOMPARE(t.gridBoxes[1].side, 1);
    QCOMPARE(t.gridBoxes[2].side, 0);
    QCOMPARE(t.right[0].tone, Tone::Neutral);
    QCOMPARE(t.gridBoxes[0].rect.top(), 355);
    QCOMPARE(t.gridBoxes[1].rect.top(), 375);
    // From 8 px left of the text to 2 px past its right end.
    QCOMPARE(t.gridBoxes[0].rect.right(), 250 + 1);
    QVERIFY(!b.build(1, false).gridBoxes[0].side);
}

void tst_StockPaneModel::headerAndIndexGrid()
{
    Built b { stockQuote(), row(), {}, {} };
    // Entry 8 by itself leaves the name in its plain tone; the highlight appears once entry 9 is
    // set too.
    b.row.extraTexts.insert(8, QStringLiteral("true"));
    QCOMPARE(b.build(1, false).nameTone, Tone::Text);
    b.row.extraTexts.insert(9, QStringLiteral("true"));
    const StockPaneTexts &t = b.build(1, false);
    QCOMPARE(t.nameTone, Tone::Highlight);
    // The four-character prefix of "0101600000" is dropped for display.
    QCOMPARE(t.code, QStringLiteral("600000"));
    QCOMPARE(t.percent, QStringLiteral("2.00%"));
    b.quote.sSecName = QStringLiteral("瑞博");
    QVERIFY(b.build(1, false).stockNameFits);
    b.quote.sSecName = QStringLiteral("很长很长很长很长的股票名称");
    QVERIFY(!b.build(1, false).stockNameFits);

    // Rise and fall counts of 0 are real figures once a snapshot is there, so they read "0" and
    // not "--".
    b.quote.iRiseCount = 0;
    b.quote.iFallCount = 0;
    b.quote.fPE = 1234567;
    const StockPaneTexts &index = b.build(5, false);
    QCOMPARE(index.indexLeft[5].text, QStringLiteral("0"));
    QCOMPARE(index.indexRight[5].text, QStringLiteral("0"));
    QCOMPARE(index.indexRight[6].text, QStringLiteral("123.46万"));
    QCOMPARE(index.indexRight[6].tone, Tone::Pe);
    QCOMPARE(index.indexLeft[1].text, QStringLiteral("10.00"));

    // NaN makes the whole result invalid, unlike a price of 0, which stays valid and shows dashes.
    b.quote.fNow = std::numeric_limits<float>::quiet_NaN();
    QVERIFY(!b.build(1, false).valid);
}

void tst_StockPaneModel::noTradeYetHasNoPriceAndNoSeal_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("highlight");
    QTest::newRow("stock, limits highlighted") << 1 << true;
    QTest::newRow("stock") << 1 << false;
    QTest::newRow("STAR-board stock, limits highlighted") << 7 << true;
    QTest::newRow("index") << 5 << true;
}

// Before the day's first trade the latest price is 0: the previous close stays the reference,
// price, change and percentage read "--", and 0 is no price at the limit-down (not a seal).
void tst_StockPaneModel::noTradeYetHasNoPriceAndNoSeal()
{
    QFETCH(int, kind);
    QFETCH(bool, highlight);
    Built b { stockQuote(), row(), {}, {} };
    // With fNow at 0 a plain "at or below the limit-down" comparison would hold, since 0 < 9.00.
    // The ask at 9.00 set below makes the book look like a seal as well.
    b.quote.fNow = b.quote.fOpen = b.quote.fHigh = b.quote.fLow = b.quote.fAvgPrice = 0;
    b.quote.lVolumn = b.quote.lInnerVolumn = b.quote.lOuterVolumn = 0;
    b.quote.fAmount = 0;
    b.quote.vBuyPrice.clear();
    b.quote.vBuyVolumn.clear();
    // An ask at the limit-down price, as a feed may send one before the open.
    b.quote.vSellPrice = { 9.0f };
    b.quote.vSellVolumn = { 500 };
    const StockPaneTexts &t = b.build(kind, highlight);
    QVERIFY(t.valid);
    for (const QString &text : { t.price.text, t.change.text, t.percent })
        QCOMPARE(text, QStringLiteral("--"));
    QCOMPARE(t.price.tone, Tone::Neutral);
    QCOMPARE(t.change.tone, Tone::Neutral);
    QCOMPARE(t.headerLimitBox, 0);
    QVERIFY(!t.sealedUp);
    QVERIFY(!t.sealedDown);
    // The ask stays listed as an ordinary level, which it would also have to be if the limit
    // highlight were off.
    QCOMPARE(priceTexts(t.sell), QStringList { "9.00" });
    QCOMPARE(t.left[0].text, QStringLiteral("--"));
    QCOMPARE(t.left[1].text, QStringLiteral("--"));
    QCOMPARE(t.left[2].text, QStringLiteral("--"));
    for (const LimitBox &box : t.gridBoxes)
        QCOMPARE(box.side, 0);
    QCOMPARE(t.indexLeft[1].text, QStringLiteral("10.00"));
}

void tst_StockPaneModel::tradeRows_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<float>("price");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<QString>("volumeText");
    // Tone can be a column because of the Q_DECLARE_METATYPE at the top: QTest keeps its data as
    // meta-type values.
    QTest::addColumn<Tone>("volumeTone");
    // Two time encodings are accepted: 570 is 9 × 60 + 30 minutes, whereas 93005 is read digit by
    // digit as hours, minutes and seconds.
    QTest::addRow("minutes since midnight") << 570 << 10.1f << qint64(12) << 0 << 0 << "09:30"
                                            << "12" << Tone::Rise;
    QTest::addRow("HHMMSS") << 93005 << 9.9f << qint64(123456) << 1 << 0 << "09:30:05"
                            << "12.35万" << Tone::Fall;
    // Mode 1 shows money instead of lots: 5 lots × 10.00 × 100 shares = 5000. The price is
    // unchanged, so the fall tone can come from side 1 alone.
    QTest::addRow("three o'clock") << 150000 << 10.0f << qint64(5) << 1 << 1 << "15:00:00"
                                   << "5000" << Tone::Fall;
    // The call auction's match is neither bought nor sold: neither side's colour, whichever way
    // its price went.
    QTest::addRow("neither side, the price up")
        << 92500 << 10.5f << qint64(20) << 2 << 1 << "09:25:00"
        << "2.10万" << Tone::Neutral;
    QTest::addRow("neither side, the price down")
        << 92500 << 9.5f << qint64(20) << 2 << 0 << "09:25:00"
        << "20" << Tone::Neutral;
    QTest::addRow("unchanged price, neither side")
        << 100000 << 10.0f << qint64(0) << 2 << 0 << "10:00:00"
        << "0" << Tone::Neutral;
}

void tst_StockPaneModel::tradeRows()
{
    QFETCH(int, time);
    QFETCH(float, price);
    QFETCH(qint64, volume);
    QFETCH(int, side);
    QFETCH(int, mode);
    QFETCH(QString, timeText);
    QFETCH(QString, volumeText);
    QFETCH(Tone, volumeTone);
    TickDesc tick;
    tick.iTime = time;
    tick.fPrice = price;
    tick.lVolumn = volume;
    tick.eDirection = side;
    // The previous close is fixed at 10.0, so the prices in the data lie above, below and at it
    // while the volume's tone must follow the side.
    const TickRowTexts r = StockPaneModel::tickRow(tick, 10.0f, mode);
    QCOMPARE(r.time, timeText);
    QCOMPARE(r.volume.text, volumeText);
    QCOMPARE(r.volume.tone, volumeTone);
}

// The Q_OBJECT class lives in a .cpp file, so the moc output has to be included here, after the
// class is defined.
QTEST_MAIN(tst_StockPaneModel)
#include "tst_stockpanemodel.moc"
