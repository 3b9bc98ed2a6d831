// The margin-trading page against the local server: the overview's requests and its chain of
// top lists, check boxes, double clicks, the security panel, the code search and the tip of a
// security without margin figures.

#include "common/testcase.h"
#include "discovertesting.h"
#include "domain/commonsearch.h"
#include "fixtures/ipofixtures.h"
#include "painttesting.h"
#include "ui/charts/hoverpanel.h"
#include "ui/discover/hedgingchartview.h"
#include "ui/discover/hedgingview.h"
#include "widgets/inputcontrol.h"
#include "widgets/keyboarditemdelegate.h"
#include "widgets/searchlist.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocklistview.h"
#include "widgets/tiplabel.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

using namespace Viroz;
using namespace Viroz::DiscoverTesting;

namespace {

// The local servers run for the whole class and keep counting, so the tests take a count for a
// path before they act and compare against that count plus the requests expected.
const QString kGlance = QStringLiteral("/info-briefing/MarginFinancing/TrademarketGlance");
const QString kTop = QStringLiteral("/info-briefing/MarginFinancing/TrademarketTop");
const QString kTrend = QStringLiteral("/info-briefing/MarginFinancing/StockTrend");
const QString kKline = QStringLiteral("/info-briefing/MarginFinancing/StockKLine");
const QString kSearch = QStringLiteral("doCommonSearch");

// Builds a reply whose items carry a security code and nothing else; without codes the list is
// empty. The status is independent of the list, so a failed reply can still hold rows.
TradeMarketTopRsp *topReply(bool status, const QStringList &codes = {})
{
    auto *rsp = new TradeMarketTopRsp;
    rsp->setStatus(status);
    for (const QString &code : codes) {
        auto *item = new TradeMarketTopItem;
        item->securitycode = code;
        rsp->topList.append(item);
    }
    return rsp;
}

// A new share of the IPO calendar: a security with no margin figures.
QString newShareCode()
{
    // Takes the code of the calendar's first row. Qt's JSON lookups give an undefined value for a
    // missing key or index, so an empty calendar would yield an empty string here, not a crash.
    return Fixtures::ipoCalendar(Fixtures::IpoQuery(), closedClock())
        .value(QStringLiteral("rows"))
        .toArray()
        .at(0)
        .toObject()
        .value(QStringLiteral("securitycode"))
        .toString();
}

} // namespace

class tst_HedgingView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_servers.stop(); }
    void cleanup();

    void overviewAndChain();
    void chainRunsOncePerVisit();
    void checkBoxes_data();
    void checkBoxes();
    void doubleClickedTopRows();
    void overviewLayout();
    void legendsInOneSizeAndClearOfTheSearch();
    void dateLabelIsPlainText();
    void securityPanel();
    void codeSearchChoice();
    void focusOutClearsTheSearch();
    void searchOffersWhatMarginTradingCovers_data();
    void searchOffersWhatMarginTradingCovers();
    void securityWithoutMarginFigures();
    void lateSecurityReplyDropped();

private:
    // Waits on the page's own count of open requests. Callers wrap it in QVERIFY, since a wait
    // that ran out is told only by the result.
    bool settle() const
    {
        return settled([this] { return m_page->requestsInFlight(); });
    }
    void openPage();
    void openSecurityPanel();

    // Declared before the page, so that if a page is still there at the end, it is destroyed while
    // the servers object still exists.
    Servers m_servers;
    std::unique_ptr<HedgingView> m_page;
};

void tst_HedgingView::initTestCase()
{
    QVERIFY(m_servers.start());
}

void tst_HedgingView::cleanup()
{
    // Kept in a named variable so that it lives until the function returns, on the early return of
    // a failed QVERIFY as well.
    const auto step = endStep();

    // The page's open requests are finished before the page goes. If this fails, QVERIFY returns
    // and the page stays until the next openPage() replaces it.
    if (m_page)
        QVERIFY(settle());
    m_page.reset();
    // Traffic still running on the TCP side would otherwise be counted in the next test, whose
    // baselines are read from the same server.
    m_servers.tcp.waitForQuiet();
}

// A failing check in here returns from this helper only; the test that called it carries on with
// its next line.
void tst_HedgingView::openPage()
{
    m_page = std::make_unique<HedgingView>();
    // The geometry checks in overviewLayout() are worked out from this 1200 by 700.
    m_page->resize(1200, 700);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // The ChiNext list is the last of the chain, so its ten rows show that the two requests before
    // it were answered as well. The wait after it covers what does not belong to the chain, such
    // as the balances.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_page->topList(HedgingView::ChiNextBoard).size(), 10, BoxTesting::Server::TIMEOUT);
    QVERIFY(settle());
}

void tst_HedgingView::openSecurityPanel()
{
    openPage();
    const int trends = m_servers.restCount(kTrend);
    QTest::mouseClick(m_page->stockButton(), Qt::LeftButton);
    // The click's request must have been seen before settling: with nothing sent yet, the page's
    // count of open requests could still be zero and settle() would pass too early.
    QVERIFY(m_servers.waitForRest(kTrend, trends + 1));
    QVERIFY(settle());
}

// The overview asks for the balances and for the top lists one after the other, 1 → 2 → 3,
// each list going to the table of the type asked for.
void tst_HedgingView::overviewAndChain()
{
    // Both baselines are read before the page exists, because it sends its first requests without
    // any action by the test.
    const int tops = m_servers.restCount(kTop);
    const int glances = m_servers.restCount(kGlance);
    openPage();
    QCOMPARE(m_servers.restCount(kGlance), glances + 1);
    QCOMPARE(m_servers.lastRest(kGlance).body, QByteArray("{}"));
    // mid(tops) skips the bodies logged by earlier tests. Comparing the whole rest checks the
    // order and also that no fourth request followed.
    QCOMPARE(m_servers.restBodies(kTop).mid(tops),
        QList<QByteArray>({ R"({"type":1})", R"({"type":2})", R"({"type":3})" }));
    QCOMPARE(m_page->getCurrentSelectedPanelIndex(), 0);
    QCOMPARE(m_page->dateLabel()->text(), QStringLiteral("日期：2020-08-12"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m_page->overviewChart(i)->recordCount(), 90);
        // 14 is 2 + 4 + 8, one bit for each of the three checked boxes. The bit 1 is missing on a
        // page whose boxes have not been touched; checkBoxes() shows it joining after the first
        // change.
        QCOMPARE(m_page->overviewChart(i)->drawType(), 14);
    }
    QCOMPARE(m_page->overviewChart(0)->title(), QStringLiteral("沪深两市"));
    QCOMPARE(m_page->overviewChart(2)->title(), QStringLiteral("深市"));
    for (QCheckBox *box : m_page->overviewCheckBoxes()) {
        QVERIFY(box->isVisible());
        QVERIFY(box->isChecked());
    }
    // Indexed by board in the order of the chain: the main boards of Shanghai and Shenzhen share
    // the first list, so it accepts two prefixes.
    const QStringList prefixes[] = { { "60", "000" }, { "002" }, { "300" } };
    const QString titles[] = { QStringLiteral("沪深主板融资融券余额前十"),
        QStringLiteral("中小板融资融券余额前十"), QStringLiteral("创业板融资券余额前十") };
    for (int board = 0; board < HedgingView::kBoards; ++board) {
        const QList<TradeMarketTopItem> &list = m_page->topList(board);
        QCOMPARE(list.size(), 10);
        for (const TradeMarketTopItem &item : list) {
            // The first four digits of the ten stand before the exchange's own code: 0101600000
            // gives 600000, which starts with 60.
            const QString code = item.securitycode.mid(4);
            QVERIFY2(std::any_of(prefixes[board].begin(), prefixes[board].end(),
                         [&](const QString &p) { return code.startsWith(p); }),
                qPrintable(code));
        }
        QCOMPARE(m_page->topTable(board)->model()->rowCount(), 10);
        const QList<QLabel *> labels = m_page->topTitleBar(board)->findChildren<QLabel *>();
        // The title is looked up as the bar's sole label, so a second label in the bar would fail
        // here before first() could pick the wrong one.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), titles[board]);
    }
}

// An empty list ends the chain only at its end; a failed one ends it at once; a new visit's
// chain leaves the old one's replies unused.
void tst_HedgingView::chainRunsOncePerVisit()
{
    openPage();
    int tops = m_servers.restCount(kTop);
    // The reply is handed to the page directly with the type it answers. Type 3 is the chain's
    // end, so no request follows, and the empty list replaces the ten rows shown.
    m_page->tradeMarketTop(topReply(true), 3);
    QCOMPARE(m_page->requestsInFlight(), 0);
    QCOMPARE(m_page->topList(HedgingView::ChiNextBoard).size(), 0);
    QCOMPARE(m_page->topTable(HedgingView::ChiNextBoard)->model()->rowCount(), 0);

    // A failed reply is not read even though it holds a code: the main boards keep their ten rows,
    // and type 2 is not asked for.
    m_page->tradeMarketTop(topReply(false, { QStringLiteral("0101600000") }), 1);
    QCOMPARE(m_page->requestsInFlight(), 0);
    QCOMPARE(m_page->topList(HedgingView::MainBoards).size(), 10);

    // An SME list that happens to hold a Shanghai code is still the SME list.
    m_page->tradeMarketTop(topReply(true, { QStringLiteral("0101600000") }), 2);
    QCOMPARE(m_page->topList(HedgingView::SmeBoard).size(), 1);
    QVERIFY(m_servers.waitForRest(kTop, tops + 1));
    // The next request follows from the type handed over with the reply, 2 → 3; judged by its
    // Shanghai code, the list would have been taken for type 1.
    QCOMPARE(m_servers.lastRest(kTop).body, QByteArray(R"({"type":3})"));
    QVERIFY(settle());
    // Counted again after settling, so that a request sent late, after the expected one, would
    // show as tops + 2.
    QCOMPARE(m_servers.restCount(kTop), tops + 1);
    QCOMPARE(m_page->topList(HedgingView::ChiNextBoard).size(), 10);

    tops = m_servers.restCount(kTop);
    m_page->totalClicked();
    QVERIFY(settle());
    // A new visit to the overview runs the whole chain again, one request for each of the three
    // types.
    QCOMPARE(m_servers.restCount(kTop), tops + 3);
}

void tst_HedgingView::checkBoxes_data()
{
    QTest::addColumn<QList<int>>("unchecked");
    QTest::addColumn<int>("drawType");
    // With all boxes checked the value is 1 + 2 + 4 + 8 = 15. Unchecking box 1 takes 4 away and
    // leaves 11; unchecking boxes 0 and 1 takes 2 + 4 away and leaves 9; with none checked the 1
    // remains.
    QTest::newRow("all") << QList<int>() << 15;
    QTest::newRow("without 融资余额") << QList<int> { 1 } << 11;
    QTest::newRow("only 融券余额") << QList<int> { 0, 1 } << 9;
    QTest::newRow("none") << QList<int> { 0, 1, 2 } << 1;
}

void tst_HedgingView::checkBoxes()
{
    QFETCH(QList<int>, unchecked);
    QFETCH(int, drawType);
    openPage();
    const QList<QCheckBox *> boxes = m_page->overviewCheckBoxes();
    // A change of state redraws all three charts together.
    boxes.at(0)->setChecked(false);
    // Off and on again leaves the box as it was but makes a change of state happen. Without it the
    // row that unchecks nothing would still read the untouched page's 14, not 15.
    boxes.at(0)->setChecked(true);
    for (int index : unchecked)
        boxes.at(index)->setChecked(false);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_page->overviewChart(i)->drawType(), drawType);
    const int rows = m_page->overviewChart(0)->hoverPanel()->titleList.size();
    // The hover panel has one title for each box still checked: with boxes 0 and 1 unchecked, 3 −
    // 2 = 1.
    QCOMPARE(rows, 3 - unchecked.size());
}

void tst_HedgingView::doubleClickedTopRows()
{
    // This page has no top lists yet, and nothing here waits for a reply, so even row 0 has no
    // security behind it and must not open one.
    HedgingView fresh;
    QSignalSpy early(&fresh, &HedgingView::gotoQuotePanelByStockcode);
    emit fresh.topTable(HedgingView::MainBoards)->rowDoubleClicked(0);
    QCOMPARE(early.count(), 0);

    openPage();
    QSignalSpy opened(m_page.get(), &HedgingView::gotoQuotePanelByStockcode);
    // The tables' signals are emitted directly, which allows rows that a mouse could not hit. With
    // ten rows the valid ones are 0 to 9, so −1 and 10 are ignored and the other two arrive in
    // their order.
    emit m_page->topTable(HedgingView::SmeBoard)->rowDoubleClicked(3);
    emit m_page->topTable(HedgingView::MainBoards)->rowDoubleClicked(-1);
    emit m_page->topTable(HedgingView::ChiNextBoard)->rowDoubleClicked(10);
    emit m_page->topTable(HedgingView::ChiNextBoard)->rowDoubleClicked(9);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(
        opened.at(0).first().toString(), m_page->topList(HedgingView::SmeBoard).at(3).securitycode);
    QCOMPARE(opened.at(1).first().toString(),
        m_page->topList(HedgingView::ChiNextBoard).at(9).securitycode);
    // The signal carries the full ten-digit code, not the six digits used in titles.
    QCOMPARE(opened.at(0).first().toString().size(), 10);
}

// Three charts of (W − 20) / 3 over (H − 30) / 2, their title bars and tables below them.
void tst_HedgingView::overviewLayout()
{
    openPage();
    // Integer division: 1180 / 3 gives 393 and 670 / 2 gives 335. The columns start at 5, 403 and
    // 801, and the last ends at 1194, the lost remainder adding to the right margin.
    const int a = (1200 - 20) / 3;
    const int f = (700 - 30) / 2;
    for (int i = 0; i < 3; ++i) {
        const int x = 5 + i * (a + 5);
        // With f = 335 the chart is 333 high, the title bar runs from 337 to 362, and the table
        // starts right there with a height of 310.
        QCOMPARE(m_page->overviewChart(i)->geometry(), QRect(x, 0, a, f - 2));
        QCOMPARE(m_page->topTitleBar(i)->geometry(), QRect(x, f + 2, a, 25));
        QCOMPARE(m_page->topTable(i)->geometry(), QRect(x, f + 27, a, f - 25));
    }
    // The two buttons meet at 600, the middle of the page, and the date label ends at its right
    // edge, 1080 + 120 = 1200. Another page width moves all three.
    QCOMPARE(m_page->totalButton()->geometry(), QRect(500, 2, 100, 20));
    QCOMPARE(m_page->stockButton()->geometry(), QRect(600, 2, 100, 20));
    QCOMPARE(m_page->dateLabel()->geometry(), QRect(1080, 0, 120, 25));
    QCOMPARE(m_page->overviewCheckBoxes().at(2)->geometry(), QRect(200, 0, 90, 25));
    // The columns fill the view's inner width (the table's less its frame and the scroll bar
    // its rows need), the balance column taking the division's rest.
    for (int i = 0; i < 3; ++i) {
        SimpleStockListView *table = m_page->topTable(i);
        QCOMPARE(table->columnWidth(0), 40);
        // Waited for, because the column widths below mean something only once the header matches
        // the viewport.
        QTRY_COMPARE_WITH_TIMEOUT(
            table->horizontalHeader()->length(), table->viewport()->width(), 60000);
        // For example, a viewport of 375 gives (375 − 40) / 3 = 111 for columns 1 and 2; 40 + 111
        // + 111 leaves 113 for the balance column, so no pixel is left over.
        QCOMPARE(table->columnWidth(1), (table->viewport()->width() - 40) / 3);
        QCOMPARE(table->columnWidth(2), table->columnWidth(1));
        QVERIFY(!table->horizontalScrollBar()->isVisible());
    }
}

// The three overview charts name their lines in one size whatever their titles' widths, at the
// page's width at the smallest window; the security chart names its two lines before the code
// search that stands over its title row.
void tst_HedgingView::legendsInOneSizeAndClearOfTheSearch()
{
    openSecurityPanel();
    // The page is resized while the security panel is the current one, so the overview is checked
    // at a size it received while not selected.
    m_page->resize(976, 590);
    QTest::mouseClick(m_page->totalButton(), Qt::LeftButton);
    QTRY_VERIFY(m_page->overviewChart(0)->isVisible());
    QSet<QString> sizes;
    for (int i = 0; i < 3; ++i) {
        HedgingChartView *chart = m_page->overviewChart(i);
        int names = 0;
        for (const RecordedOp &op : PaintTesting::recordTexts(*chart)) {
            // Keeps the texts of the chart's top strip and drops those at its left. The count of
            // three below fails if another text falls into this area or a name leaves it.
            if (op.point.y() > 35 || op.point.x() < 60)
                continue;
            ++names;
            // Qt reports −1 for whichever of point size and pixel size a font was not set with, so
            // both go into the key to tell any two sizes apart.
            sizes << QString::number(op.font.pointSizeF()) + QLatin1Char('/')
                    + QString::number(op.font.pixelSize());
        }
        QCOMPARE(names, 3);
    }
    QCOMPARE(sizes.size(), 1);

    QTest::mouseClick(m_page->stockButton(), Qt::LeftButton);
    HedgingChartView *chart = m_page->stockChart();
    // The legend is read only once the chart has records, since the click may bring new replies
    // that are still on their way.
    QTRY_VERIFY_WITH_TIMEOUT(chart->isVisible() && chart->recordCount() > 0, 60000);
    // In the chart's coordinates, through the page that holds both.
    const QRect search(
        chart->mapFrom(m_page.get(), m_page->searchBox()->mapTo(m_page.get(), QPoint())),
        m_page->searchBox()->size());
    QStringList legend;
    for (const RecordedOp &op : PaintTesting::recordTexts(*chart)) {
        // The left limit is wider than for the overview charts: the comparison below allows
        // exactly the two names, so the security's title has to fall outside it.
        if (op.point.y() > 35 || op.point.x() < 160)
            continue;
        legend << op.text;
        QVERIFY2(op.point.x() < search.left(), qPrintable(op.text));
    }
    QCOMPARE(legend, (QStringList { "融资融券余额", "收盘价" }));
    QVERIFY(chart->legendFont().family() == CacheManager::instance()->textFont.family());
}

void tst_HedgingView::dateLabelIsPlainText()
{
    openPage();
    auto *rsp = new MarginTradingAllRsp;
    rsp->setStatus(true);
    auto *day = new MarginTrading;
    // The label keeps what stands before the space, dropping the time, and shows the tags as
    // characters; as rich text they would vanish and make the date bold.
    day->tradedate = QStringLiteral("<b>2020-08-12</b> 00:00:00");
    rsp->shList.append(day);
    m_page->marginTrading(rsp);
    QCOMPARE(m_page->dateLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(m_page->dateLabel()->text(), QStringLiteral("日期：<b>2020-08-12</b>"));
}

// The security panel starts with 0101600000: its series in the chart, its figures in the table.
void tst_HedgingView::securityPanel()
{
    openSecurityPanel();
    QCOMPARE(m_page->getCurrentSelectedPanelIndex(), 1);
    QCOMPARE(m_servers.lastRest(kTrend).body, QByteArray(R"({"securitycode":"0101600000"})"));
    // One more day is asked for than the chart holds: the table lists all 91 rows, the chart 90
    // records.
    QCOMPARE(m_servers.lastRest(kKline).body,
        QByteArray(R"({"securitycode":"0101600000","start":0,"limit":91})"));
    const QString name = Fixtures::market().security(QStringLiteral("0101600000"))->name;
    QCOMPARE(m_page->stockChart()->title(), name + QStringLiteral("(600000)"));
    QCOMPARE(m_page->stockChart()->recordCount(), 90);
    // 48 is 16 + 32, a bit for each of the security's two boxes. Unchecking the second takes 32
    // away and, as on the overview, the first change adds 1: 16 + 1 = 17.
    QCOMPARE(m_page->stockChart()->drawType(), 48);
    QCOMPARE(m_page->figuresTable()->model()->rowCount(), 91);
    QVERIFY(m_page->stockChart()->isVisible());
    QVERIFY(m_page->tipLabel()->isHidden());
    for (QCheckBox *box : m_page->overviewCheckBoxes())
        QVERIFY(box->isHidden());
    for (QCheckBox *box : m_page->stockCheckBoxes())
        QVERIFY(box->isVisible());
    m_page->stockCheckBoxes().at(1)->setChecked(false);
    QCOMPARE(m_page->stockChart()->drawType(), 17);
    // The overview charts are not touched by the security's boxes.
    QCOMPARE(m_page->overviewChart(0)->drawType(), 14);
}

// Typing asks the search at once under the page's id; Down, Up and Return pick a row, which
// reloads both of the security's requests.
void tst_HedgingView::codeSearchChoice()
{
    openSecurityPanel();
    const int searches = m_servers.tcp.count(kSearch);
    QTest::keyClicks(m_page->searchBox(), QStringLiteral("00"));
    QVERIFY(m_page->searchList()->isVisible());
    // Each of the two characters sends its own request, hence + 2; the last one carries the whole
    // text typed so far.
    QVERIFY(m_servers.tcp.waitForCount(kSearch, searches + 2));
    const auto request = decodeRequest<CommonSearchReq>(m_servers.tcp.requests(kSearch).last());
    QCOMPARE(QString::fromStdString(request.sKeyWord), QStringLiteral("00"));
    // More than two rows are needed for the keys below: from row 0, Down and Down lead to row 2,
    // and Up leads back to row 1.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_page->searchList()->model() && m_page->searchList()->model()->rowCount() > 2,
        BoxTesting::Server::TIMEOUT);
    QCOMPARE(m_page->searchList()->currentIndex().row(), 0);
    QTest::keyClick(m_page->searchBox(), Qt::Key_Down);
    QTest::keyClick(m_page->searchBox(), Qt::Key_Down);
    QTest::keyClick(m_page->searchBox(), Qt::Key_Up);
    QCOMPARE(m_page->searchList()->currentIndex().row(), 1);
    // Read before Return is pressed, because the choice clears the search and hides the list.
    const auto chosen
        = m_page->searchList()->model()->index(1, 0).data(Qt::UserRole + 1).value<SecCodeModel>();

    const int trends = m_servers.restCount(kTrend);
    const int klines = m_servers.restCount(kKline);
    QTest::keyClick(m_page->searchBox(), Qt::Key_Return);
    QCOMPARE(m_page->currentCode(), chosen.dtSecCode);
    QCOMPARE(m_page->currentName(), chosen.displayName);
    QVERIFY(m_page->searchBox()->text().isEmpty());
    QVERIFY(m_page->searchList()->isHidden());
    QVERIFY(m_servers.waitForRest(kTrend, trends + 1));
    QVERIFY(m_servers.waitForRest(kKline, klines + 1));
    QVERIFY(m_servers.lastRest(kTrend).body.contains(chosen.dtSecCode.toLatin1()));
    QVERIFY(m_servers.lastRest(kKline).body.contains(chosen.dtSecCode.toLatin1()));
    QVERIFY(settle());
    // The title ends with the short code in brackets, while the requests carried the full one.
    QVERIFY(m_page->stockChart()->title().endsWith(chosen.code + QLatin1Char(')')));
}

void tst_HedgingView::focusOutClearsTheSearch()
{
    openSecurityPanel();
    QTest::keyClicks(m_page->searchBox(), QStringLiteral("6"));
    QVERIFY(m_page->searchList()->isVisible());
    // The signal is emitted by hand, so the test does not depend on the window system moving the
    // focus.
    emit m_page->searchBox()->focusOut();
    QVERIFY(m_page->searchBox()->text().isEmpty());
    QVERIFY(m_page->searchList()->isHidden());
}

void tst_HedgingView::searchOffersWhatMarginTradingCovers_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("offered");
    // The leading four digits alone do not decide: 0101600016 is offered and 0101900901 is not,
    // and likewise 0001300001 against 0001200011.
    QTest::newRow("Shanghai main board") << QStringLiteral("0101600016") << true;
    QTest::newRow("STAR board") << QStringLiteral("0107688001") << true;
    QTest::newRow("Shenzhen main board") << QStringLiteral("0001000001") << true;
    QTest::newRow("ChiNext") << QStringLiteral("0001300001") << true;
    QTest::newRow("Shanghai B share") << QStringLiteral("0101900901") << false;
    QTest::newRow("Shenzhen B share") << QStringLiteral("0001200011") << false;
    QTest::newRow("index") << QStringLiteral("0105000001") << false;
    QTest::newRow("plate") << QStringLiteral("0120881001") << false;
    QTest::newRow("fund") << QStringLiteral("0103510050") << false;
}

// The code search finds every kind of security; the margin page offers the A shares among
// them, which margin trading covers, each row still carrying its own hit.
void tst_HedgingView::searchOffersWhatMarginTradingCovers()
{
    QFETCH(QString, code);
    QFETCH(bool, offered);
    openSecurityPanel();
    QTest::keyClicks(m_page->searchBox(), QStringLiteral("x"));
    SecInfo found;
    found.sDtSecCode = code;
    found.sName = QStringLiteral("找到的");
    SecInfo stock;
    stock.sDtSecCode = QStringLiteral("0101600000");
    stock.sName = QStringLiteral("一只股票");
    // The hits are handed over directly and checked without waiting in between, so the server's
    // answer to the typed text does not replace them. The known stock comes second, so a hit left
    // out before it shifts its row.
    m_page->setSecInfoList({ found, stock });
    QStringList rows;
    QAbstractItemModel *model = m_page->searchList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->index(row, 0).data(Qt::UserRole + 1).value<SecCodeModel>().dtSecCode);
    const QStringList expected
        = offered ? QStringList { code, stock.sDtSecCode } : QStringList { stock.sDtSecCode };
    QCOMPARE(rows, expected);
    // The last row is the stock in both cases, row 1 or row 0. Were the row used as an index into
    // the hits received, row 0 would choose the hit that was left out.
    m_page->searchSelectStock(rows.size() - 1);
    QCOMPARE(m_page->currentCode(), stock.sDtSecCode);
    QCOMPARE(m_page->currentName(), stock.sName);
    QVERIFY(settle());
}

// Both replies empty: the tip in the middle, the name and code at the top left. Only the
// figures empty: the chart stays and no tip shows.
void tst_HedgingView::securityWithoutMarginFigures()
{
    openSecurityPanel();
    // A successful reply without rows hides the table; the chart stays because its own series,
    // loaded with the panel, is still there.
    auto *kline = new StockKlineRsp;
    kline->setStatus(true);
    m_page->stockKlineMarginTrading(kline);
    QVERIFY(m_page->figuresTable()->isHidden());
    QVERIFY(m_page->stockChart()->isVisible());
    QVERIFY(m_page->tipLabel()->isHidden());

    QTest::keyClicks(m_page->searchBox(), QStringLiteral("x"));
    SecInfo hit;
    hit.sDtSecCode = newShareCode();
    hit.sName = QStringLiteral("新股");
    SecInfo noCode;
    noCode.sDtSecCode = QStringLiteral("123");
    noCode.sName = QStringLiteral("无代码");
    // The hit with the short code comes first, so the row left over has index 0 while its hit was
    // second in the list.
    m_page->setSecInfoList({ noCode, hit });
    QCOMPARE(m_page->searchList()->model()->rowCount(), 1);
    // The row carries its own hit, whatever hits without a full code were left out before it.
    m_page->searchSelectStock(0);
    QCOMPARE(m_page->currentCode(), hit.sDtSecCode);
    QVERIFY(settle());
    QVERIFY(m_page->stockChart()->isHidden());
    QVERIFY(m_page->figuresTable()->isHidden());
    QVERIFY(m_page->tipLabel()->isVisible());
    QCOMPARE(m_page->tipLabel()->tip(), QStringLiteral("该股暂无融资融券数据"));
    // Centred, and wide enough for its text: no text at either edge.
    const QWidget *panel = m_page->stockPanel();
    const QRect tip = m_page->tipLabel()->geometry();
    QVERIFY(tip.width() >= 160 && tip.height() == 40);
    // One pixel of difference is allowed, since integer centres of odd and even widths can differ
    // by that much.
    QVERIFY(qAbs(tip.center().x() - panel->width() / 2) <= 1);
    QVERIFY(qAbs(tip.center().y() - panel->height() / 2) <= 1);
    const QImage text = m_page->tipLabel()->grab().toImage();
    const QColor background = text.pixelColor(0, 0);
    // Tells whether a column of the grabbed image holds any pixel unlike the top left corner,
    // which is taken as the background.
    const auto drawnIn = [&](int x) {
        for (int y = 0; y < text.height(); ++y) {
            if (text.pixelColor(x, y) != background)
                return true;
        }
        return false;
    };
    int drawn = 0;
    for (int x = 0; x < text.width(); ++x)
        drawn += drawnIn(x) ? 1 : 0;
    // Guards the edge checks below, which a blank label would pass as well. Text cut off by a
    // label too narrow would reach the outer two columns.
    QVERIFY(drawn > 100);
    QVERIFY(!drawnIn(0) && !drawnIn(1));
    QVERIFY(!drawnIn(text.width() - 1) && !drawnIn(text.width() - 2));
    QVERIFY(m_page->nameButton()->isVisible());
    QCOMPARE(m_page->nameButton()->text(),
        QStringLiteral("新股(") + hit.sDtSecCode.mid(4) + QLatin1Char(')'));
    QCOMPARE(m_page->nameButton()->geometry(), QRect(10, 5, 150, 25));
}

// A security left before its replies came: they are not shown over the one chosen after it.
void tst_HedgingView::lateSecurityReplyDropped()
{
    openSecurityPanel();
    HeldServer held;
    QVERIFY(held.start());
    {
        // The override covers this one load; the next one is made after the scope ends and goes to
        // the usual server, which answers at once.
        InfoHostOverride slow(held.host());
        m_page->loadStockMargin(QStringLiteral("0101600003"));
    }
    // The first request must have reached the held server before the second security is chosen, or
    // there would be no late reply to drop.
    QVERIFY(held.waitForRequest());
    m_page->loadStockMargin(QStringLiteral("0101600000"));
    const QString name = Fixtures::market().security(QStringLiteral("0101600000"))->name;
    QTRY_COMPARE_WITH_TIMEOUT(m_page->stockChart()->title(), name + QStringLiteral("(600000)"),
        BoxTesting::Server::TIMEOUT);
    // Well formed and successful, so it can be refused only for belonging to another security.
    // Drawn by mistake, it would change the title and leave one record in place of 90.
    held.release(R"({"success":true,"code":0,"data":[{"securitycode":"0101600003",
        "securityname":"迟到","rzrqye":1,"qfqgj":1,"tradedate":"2020-08-12"}]})");
    QVERIFY(settle());
    QCOMPARE(m_page->stockChart()->title(), name + QStringLiteral("(600000)"));
    QCOMPARE(m_page->stockChart()->recordCount(), 90);
}

// The class with Q_OBJECT is defined in this source file, not in a header, so the moc output has
// to be included after it.
VIROZ_DISCOVER_TEST_MAIN(tst_HedgingView)
#include "tst_hedgingview.moc"
