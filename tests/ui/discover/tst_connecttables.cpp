// The lower half of the connect-flow page: the top-ten tables (sorting, arrows, row heights,
// dates, chart box, layout), the holdings ranking (sorting on the client, the rows in view and
// their subscription, pushed quotes in the trading windows) and the watch-list menu of both.

#include "cache/account.h"
#include "cache/portfoliotransport.h"
#include "common/testcase.h"
#include "discovertesting.h"
#include "domain/accountticket.h"
#include "domain/portfolio.h"
#include "fixtures/connectfixtures.h"
#include "fixtures/quotefixtures.h"
#include "model/ggttoptenmodel.h"
#include "model/stocksrankedmodel.h"
#include "network/subscribemanager.h"
#include "ui/charts/chartview.h"
#include "ui/discover/helpbutton.h"
#include "ui/discover/stockranked.h"
#include "ui/discover/tendealpage.h"
#include "widgets/calendarwidget.h"
#include "widgets/frozentable.h"
#include "widgets/simplestockheadermodel.h"
#include "widgets/simplestockheaderview.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace Viroz;
using namespace Viroz::DiscoverTesting;

namespace {

// The day init() sets the simulated clock to. It is the date the top-ten page shows before its
// first reply, and the push tests change the time of day but stay on this day.
const QDate kToday(2020, 8, 13);
// makePage() gives this number to the host widget as its object name, rankingButtons() expects a
// ranking reply to arrive under it, and cleanup() releases it. It lies above the signed 32-bit
// range but below 4294967296, so it fits an unsigned 32-bit ulong.
const ulong kHostId = 4000000300ul;

// Sell and total follow from the other two amounts, so that net = buy - sell and total = buy +
// sell hold in each row. With buy 3e8 and net 1e8 the sell amount is 2e8 and the total 5e8.
GgtItem deal(const QString &code, const QString &name, float net, float buy, float change)
{
    GgtItem item;
    item.sDtSecCode = code;
    item.sSecName = name;
    item.fJMoney = net;
    item.fBuyMoney = buy;
    item.fSellMoney = buy - net;
    item.fAllMoney = buy + buy - net;
    item.fChgRate = change;
    item.fNowPrice = 10;
    return item;
}

// Key 1 holds the Shanghai rows and key 3 the Shenzhen rows; with a count of 0 the loop does not
// run and the key stays absent. The Shanghai net amounts come unsorted and without ties for up to
// 11 rows: i = 0, 1, 2 give -5e7, -1e7, 3e7, and i = 8 leads ten rows with 5e7. A page that
// skipped sorting would therefore show it.
QMap<int, GgtTopTen> deals(int shanghai, int shenzhen)
{
    QMap<int, GgtTopTen> map;
    for (int i = 0; i < shanghai; ++i)
        map[1].vGgtItem.append(deal(QStringLiteral("01016%1").arg(i, 5, 10, QLatin1Char('0')),
            QStringLiteral("沪%1").arg(i), float((i * 37) % 11 - 5) * 1e7f, float(i + 1) * 1e8f,
            1.5f));
    for (int i = 0; i < shenzhen; ++i)
        map[3].vGgtItem.append(deal(QStringLiteral("01000%1").arg(i, 5, 10, QLatin1Char('0')),
            QStringLiteral("深%1").arg(i), float(i) * 1e6f, float(i + 1) * 1e7f, -0.5f));
    return map;
}

// 7919 and 1000 share no factor, so fewer than 1000 rows have no equal amounts and descending
// order is unambiguous. Rows 0, 1, 2 get 0, 919e5, 838e5, and row 25 leads a reply of 30 or 40
// rows with 975e5. The salt shifts the series: row i gets the amount row i + salt had without it,
// so the same codes come back ranked differently.
QList<HSHKSortDesc> ranking(int count, int salt = 0)
{
    QList<HSHKSortDesc> rows;
    for (int i = 0; i < count; ++i) {
        HSHKSortDesc row;
        row.sDtSecCode = QStringLiteral("0101%1").arg(600000 + i);
        row.sSecName = QStringLiteral("股%1").arg(i);
        row.fLastOnlyAmount = float(((i + salt) * 7919) % 1000) * 1e5f;
        row.fPERatio = float((i * 13) % 50);
        row.fNow = 10;
        rows.append(row);
    }
    return rows;
}

// The codes of count rows in the order the model now shows them, ready to compare with
// SubscribeManager::codesOf(). The range must lie within the rows, since at() does not accept an
// index past the end.
QStringList codes(const StocksRankedModel *model, int from, int count)
{
    QStringList list;
    for (int i = from; i < from + count; ++i)
        list.append(model->rows.at(i).secCode);
    return list;
}

// The pointer to member picks the figure, so one helper serves net buying, buying and the other
// float fields. The values come in the model's present row order, which is what isSorted() judges.
QList<float> column(const GgtTopTenModel *model, float GgtTopTenItem::*field)
{
    QList<float> values;
    for (const GgtTopTenItem &row : model->rows)
        values.append(row.*field);
    return values;
}

// Compares the list with a sorted copy of itself, turned round for descending order. Equal
// neighbours pass in both directions: 3, 3, 1 counts as descending. An empty list or a single
// value passes too, so a row count has to be checked where that matters.
bool isSorted(QList<float> values, bool ascending)
{
    QList<float> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    if (!ascending)
        std::reverse(sorted.begin(), sorted.end());
    return sorted == values;
}

// The P/E of 12.5 is a figure ranking() cannot produce, as its ratios are whole numbers. Finding
// 12.5 in a row therefore proves that the pushed quote was written there.
SecQuote quote(const QString &code, float now, float preClose)
{
    SecQuote q;
    q.sDtSecCode = code;
    q.fNow = now;
    q.fPreClose = preClose;
    q.fPE = 12.5f;
    return q;
}

// Stands in for the portfolio service: no upload or download leaves the process.
class QuietTransport : public PortfolioTransport
{
public:
    void saveMyStock(const ProSecInfoList &, ulong) override { }
    void sendQueryportfolio(const QueryPortfolioReq &, const QString &, ulong) override { }
    SavePortfolioRsp *getSavePortfolioResult(ulong, const QString &) override { return nullptr; }
    // Ownership passes to the caller, and release() leaves reply null. One prepared answer is thus
    // handed out once; a further call returns null until loadWatchList() sets the next one.
    QueryPortfolioRsp *getQueryPortfolioResult(ulong, const QString &) override
    {
        return reply.release();
    }
    // Filled by loadWatchList() just before it makes the cache fetch the result.
    std::unique_ptr<QueryPortfolioRsp> reply;
};

} // namespace

// Each step builds its own page through makePage(), while the cache, the source manager and the
// subscriptions are process-wide and outlive it. What a step changes there has to be put back by
// cleanup() or overwritten by the next step that depends on it, as loadWatchList() does with the
// watch list.
class tst_ConnectTables : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void topTenReply();
    void topTenSort();
    void topTenLayoutAndRows();
    void topTenTitlesStayWhole_data();
    void topTenTitlesStayWhole();
    void topTenColumnsHoldTitlesAndAmounts();
    void sortedTitlesStayInTheirColumns_data();
    void sortedTitlesStayInTheirColumns();
    void headerTakesTheSkinsGround_data();
    void headerTakesTheSkinsGround();
    void topTenDates();
    void rankingButtons();

    void rankingReplies();
    void rankingSort();
    void rowsInView();
    void hiddenRankingHoldsNoCodes();
    void tiedRowsKeepTheirOrder_data();
    void tiedRowsKeepTheirOrder();
    void pushes_data();
    void pushes();
    void pushesShowTheFiguresOfTheirMoment();
    void rankingSetsAndHelp();

    void watchListMenu();
    void watchListLimit();

private:
    void makePage(QSize size = QSize(1198, 395));
    // Opens the ranking and, with rows, hands it a reply of that many rows.
    StockRanked *openRanking(int rows = 0);
    // The watch list of the server: codes and groups (name, id, deleted).
    void loadWatchList(const QStringList &codes, const QList<GroupInfo> &groups);

    // Stands in for the home folder during the run; QTemporaryDir removes it when the test object
    // is destroyed.
    QTemporaryDir m_home;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<QWidget> m_host;
    // A child of m_host, which deletes it. The pointer is valid between makePage() and cleanup().
    TenDealPage *m_page = nullptr;
    // The cache is given the addresses of the transport, the account and the ticket, so these are
    // members of the test object and not locals of initTestCase(): they must outlast each step.
    QuietTransport m_transport;
    Account m_account;
    AccountTicket m_ticket;
};

// The environment is changed before the cache is first asked for here, so that files placed by
// HOME or XDG_CONFIG_HOME land in the temporary folder and not among the user's own. Moving
// instance() above the qputenv() calls would defeat that.
void tst_ConnectTables::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    useSkin(1);
    CacheManager *cache = CacheManager::instance();
    QVERIFY(cache->db);
    CacheManager::setPortfolioTransport(&m_transport);
    // An account and a ticket are set for the whole run, so the watch-list steps work as a
    // signed-in user.
    m_account.iAccountId = 7;
    m_ticket.sTicket = QStringLiteral("ticket");
    cache->account = &m_account;
    cache->accountTicket = &m_ticket;
}

void tst_ConnectTables::init()
{
    // When the step is not to start, no clock is made; cleanup() copes with that, since resetting
    // an empty unique_ptr does nothing.
    if (!startStep())
        return;

    m_clock = std::make_unique<Clock>();
    // Ten in the morning is inside the trading hours, so quotes pushed without a further change of
    // the clock are not turned away for their time.
    m_clock->set(kToday, QTime(10, 0));
}

// The value endStep() returns is kept in a local, so it is destroyed at the closing brace, after
// the widgets, the window id, the clock and the skin have been dealt with.
void tst_ConnectTables::cleanup()
{
    const auto step = endStep();

    // Deletes the page along with its host, which is why m_page is cleared next. The widgets go
    // before the clock, so nothing on the page outlives the time it was built with.
    m_host.reset();
    m_page = nullptr;
    SourceManager::instance()->releaseWindow(kHostId);
    m_clock.reset();
    // The header test may end in skin 2; the next step expects skin 1, which initTestCase() chose.
    useSkin(1);
}

// The host is 4 px larger each way and the page sits at (2, 2), which leaves a 2 px border all
// round: the default page of 1198 x 395 gets a host of 1202 x 399. The object name is set before
// the page is built, so the window id is in place whenever the page reads it.
void tst_ConnectTables::makePage(QSize size)
{
    m_host = std::make_unique<QWidget>();
    m_host->setObjectName(QString::number(kHostId));
    m_host->resize(size.width() + 4, size.height() + 4);
    m_page = new TenDealPage(m_host.get());
    m_page->setGeometry(QRect(QPoint(2, 2), size));
    m_host->show();
    // The steps check isVisible() and laid-out geometry, and both depend on the window really
    // being shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

// Goes through the tab button as a user would, so the click also sends the page's own ranking
// request. With rows = 0 the model stays empty and the test supplies its own reply. The list
// handed over is a local that is gone once this method returns.
StockRanked *tst_ConnectTables::openRanking(int rows)
{
    m_page->rankButton()->click();
    StockRanked *ranked = m_page->stockRanked();
    if (ranked && rows > 0) {
        QList<HSHKSortDesc> reply = ranking(rows);
        ranked->setHSHKSortDesc(&reply);
    }
    return ranked;
}

// Follows the page from its empty state through replies of 10, 3, 0 and again 10 Shanghai rows,
// checking the model, the sort arrow and the chart box, and ends with a double click on a row.
void tst_ConnectTables::topTenReply()
{
    makePage();
    FrozenTable *sh = m_page->shanghaiTable();
    auto *model = qobject_cast<GgtTopTenModel *>(sh->model());
    // Watches the model while it grows, shrinks and empties below, and fails the test when its row
    // signals and its row count disagree.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Before the first reply: headers only, no arrow, today's date.
    QCOMPARE(model->rowCount(), 0);
    for (int section = 0; section < 10; ++section)
        QVERIFY(sh->horizontalHeader()->headerModel()->images(section).isEmpty());
    QCOMPARE(m_page->dateButton()->text(), QStringLiteral("2020-08-13"));

    m_page->setTopTenData(deals(10, 4));
    QCOMPARE(model->rowCount(), 10);
    QVERIFY(isSorted(column(model, &GgtTopTenItem::jMoney), false));
    // Section 5 is net buying, the order a first reply is shown in without a click. Its single
    // image is the down arrow, matching the descending check above.
    QCOMPARE(sh->horizontalHeader()->headerModel()->images(5).size(), 1);
    QCOMPARE(sh->horizontalHeader()->headerModel()->images(5).first(),
        QImage(QStringLiteral(":/window/images/down_triangle.png")));
    // The chart box shows the largest net buy of Shanghai.
    QCOMPARE(m_page->chartView()->code(), model->rows.first().secCode);
    auto *sz = qobject_cast<GgtTopTenModel *>(m_page->shenzhenTable()->model());
    QCOMPARE(sz->rowCount(), 4);
    // Fewer rows, then none: the views follow.
    m_page->setTopTenData(deals(3, 0));
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(sz->rowCount(), 0);
    // Taken before a reply without Shanghai rows, because the chart box then has no first row to
    // show and must keep the stock it had.
    const QString shown = m_page->chartView()->code();
    m_page->setTopTenData(deals(0, 2));
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(m_page->chartView()->code(), shown);

    // A double click asks for the detail page of the full code.
    m_page->setTopTenData(deals(10, 4));
    QSignalSpy detail(m_page, &TenDealPage::gotoQuotePanel);
    // The signal is emitted directly, so no mouse position is involved. Row 2 is not the first
    // row, so the chart check below can tell a chart that followed the click from one still
    // showing the leader.
    emit sh->doubleClicked(model->index(2, 3));
    QCOMPARE(detail.count(), 1);
    QCOMPARE(detail.first().first().toString(), model->rows.at(2).secCode);
    // Ten characters are the four of the market prefix and the six of the stock code. The
    // shortened form a table cell shows would not pass.
    QCOMPARE(detail.first().first().toString().size(), 10);
    QCOMPARE(m_page->chartView()->code(), model->rows.at(2).secCode);
}

void tst_ConnectTables::topTenSort()
{
    makePage();
    m_page->setTopTenData(deals(10, 4));
    FrozenTable *sh = m_page->shanghaiTable();
    SimpleStockHeaderView *header = sh->horizontalHeader();
    auto *model = qobject_cast<GgtTopTenModel *>(sh->model());
    auto *sz = qobject_cast<GgtTopTenModel *>(m_page->shenzhenTable()->model());
    // Saved before the first click, to show later that sorting the Shanghai table leaves its
    // neighbour alone.
    const QList<float> shenzhen = column(sz, &GgtTopTenItem::jMoney);
    const QImage up(QStringLiteral(":/window/images/up_triangle.png"));

    // The table already stands in descending order by this column, so the first click turns it to
    // ascending and the second turns it back.
    emit header->sectionClicked(5);
    QVERIFY(isSorted(column(model, &GgtTopTenItem::jMoney), true));
    QCOMPARE(header->headerModel()->images(5).first(), up);
    emit header->sectionClicked(5);
    QVERIFY(isSorted(column(model, &GgtTopTenItem::jMoney), false));

    // A column not sorted by before starts descending, whatever direction the last one had. Its
    // title moves to an offset of 15 px from the right edge to make room for the arrow.
    emit header->sectionClicked(6);
    QVERIFY(isSorted(column(model, &GgtTopTenItem::buyMoney), false));
    QCOMPARE(header->offset(6), QVector3D(15, 3, SimpleStockHeaderView::OFFSET_RIGHT));
    // Sorting by another column takes the arrow off section 6 and puts one on section 0, so the
    // two never show an arrow together.
    emit header->sectionClicked(0);
    QVERIFY(header->headerModel()->images(6).isEmpty());
    QCOMPARE(header->headerModel()->images(0).size(), 1);
    // Comparing the codes as text gives their numeric order here, because they have the same
    // length and zero-padded numbers.
    QStringList codes;
    for (const GgtTopTenItem &row : model->rows)
        codes.append(row.secCode);
    QStringList descending = codes;
    std::sort(descending.begin(), descending.end(), std::greater<QString>());
    QCOMPARE(codes, descending);
    // The raised offset stays; the left-measured ones never move.
    QCOMPARE(header->offset(6), QVector3D(15, 3, SimpleStockHeaderView::OFFSET_RIGHT));
    QCOMPARE(header->offset(0), QVector3D(8, 3, SimpleStockHeaderView::OFFSET_LEFT));
    QCOMPARE(header->offset(1), QVector3D(8, 3, SimpleStockHeaderView::OFFSET_LEFT));
    // Shenzhen keeps its own order, and each new day comes in the order last chosen.
    QCOMPARE(column(sz, &GgtTopTenItem::jMoney), shenzhen);
    // Eight new rows arrive with net amounts in no order. They must come out by code, 0101600007
    // first; falling back to net buying would put another row on top.
    m_page->setTopTenData(deals(8, 4));
    codes.clear();
    for (const GgtTopTenItem &row : model->rows)
        codes.append(row.secCode);
    descending = codes;
    std::sort(descending.begin(), descending.end(), std::greater<QString>());
    QCOMPARE(codes, descending);
}

// Pins the layout in pixels for one page size, then checks how the row height is shared out. A
// deliberate change of the layout has to be carried into these numbers.
void tst_ConnectTables::topTenLayoutAndRows()
{
    makePage(QSize(1198, 395));
    // The stack leaves 7 px at the left and right (7 + 1184 + 7 = 1198) and 3 px above and below
    // (3 + 389 + 3 = 395). Inside it the Shanghai table ends at 2 + 390 = 392, two pixels before
    // the column rule at 394, and both tables reach the bottom: 61 + 328 = 389.
    QCOMPARE(m_page->stack()->geometry(), QRect(7, 3, 1184, 389));
    QCOMPARE(m_page->titleRule()->geometry(), QRect(2, 30, 781, 1));
    QCOMPARE(m_page->shenzhenTitle()->x(), 398);
    QCOMPARE(m_page->titleColumnRules().at(0)->x(), 2);
    QCOMPARE(m_page->titleColumnRules().at(1)->x(), 394);
    QCOMPARE(m_page->titleColumnRules().at(2)->x(), 783);
    QCOMPARE(m_page->shanghaiTable()->geometry(), QRect(2, 61, 390, 328));
    QCOMPARE(m_page->shenzhenTable()->geometry(), QRect(394, 61, 390, 328));
    QCOMPARE(m_page->chartView()->geometry(), QRect(793, 2, 392, 389));
    QCOMPARE(m_page->dateButton()->x(), 671);

    // Ten rows and 360 px to share: 36 px each, and the next pass agrees.
    const int header = m_page->shanghaiTable()->horizontalHeader()->height();
    // 67 px is what the page is taller than its tables, 395 - 328 above. Adding it back gives a
    // table of 360 + 10 + header: less the header and the 10 px kept free, ten rows share 360 px.
    m_page->resize(1198, 360 + 10 + header + 67);
    QCOMPARE(m_page->shanghaiTable()->height(), 360 + 10 + header);
    m_page->setTopTenData(deals(10, 15));
    // The same reply is applied twice, because the heights set by the first pass must not feed
    // into the sum of the second.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row < 10; ++row)
            QCOMPARE(m_page->shanghaiTable()->rowHeight(row), 36);
        m_page->setTopTenData(deals(10, 15));
    }
    // Fifteen rows do not fit: 28 px and the table scrolls.
    for (int row = 0; row < 15; ++row)
        QCOMPARE(m_page->shenzhenTable()->rowHeight(row), 28);
}

void tst_ConnectTables::topTenTitlesStayWhole_data()
{
    QTest::addColumn<QSize>("size");
    // The page in the smallest window, and in a wide one.
    QTest::newRow("minimum") << QSize(968, 285);
    QTest::newRow("wide") << QSize(1540, 600);
}

// The tabs, the two table titles and the update note show their whole texts, none covering
// another or running into the next column.
void tst_ConnectTables::topTenTitlesStayWhole()
{
    QFETCH(QSize, size);
    makePage(size);
    // The chrome is the width the widget needs beside its text: 4 px for the buttons, none for the
    // labels. Measuring with the widget's own font metrics keeps the check right for whichever
    // font the system supplies.
    const auto whole = [](const QWidget *widget, const QString &text, int chrome) {
        return widget->width() >= widget->fontMetrics().horizontalAdvance(text) + chrome;
    };
    // Used as the failure message, so that a failed check names the widget's place and width
    // beside the width its text needs.
    const auto describe = [](const QWidget *widget, const QString &text) {
        return QStringLiteral("%1 at %2+%3, text %4")
            .arg(text)
            .arg(widget->x())
            .arg(widget->width())
            .arg(widget->fontMetrics().horizontalAdvance(text));
    };
    QPushButton *tenDeal = m_page->tenDealButton();
    QPushButton *rank = m_page->rankButton();
    QVERIFY2(whole(tenDeal, tenDeal->text(), 4), qPrintable(describe(tenDeal, tenDeal->text())));
    QVERIFY2(whole(rank, rank->text(), 4), qPrintable(describe(rank, rank->text())));
    // QRect::right() is the last pixel inside the rectangle, so two widgets that touch still pass:
    // one at x = 0 with width 100 has right() = 99, below a neighbour at 100.
    QVERIFY(tenDeal->geometry().right() < rank->x());
    QVERIFY(rank->geometry().right() < m_page->dateButton()->x());

    const QList<QLabel *> &rules = m_page->titleColumnRules();
    QLabel *shanghai = m_page->shanghaiTitle();
    QLabel *shenzhen = m_page->shenzhenTitle();
    QLabel *note = m_page->updateNote();
    QVERIFY2(
        whole(shanghai, shanghai->text(), 0), qPrintable(describe(shanghai, shanghai->text())));
    QVERIFY2(
        whole(shenzhen, shenzhen->text(), 0), qPrintable(describe(shenzhen, shenzhen->text())));
    QVERIFY(shanghai->geometry().right() < rules.at(1)->x());
    QVERIFY(shenzhen->geometry().right() < rules.at(2)->x());
    // The note stays in sight beside the Shanghai title, or in the tab row where the column is
    // too narrow for both.
    QVERIFY(note->isVisible());
    QVERIFY2(whole(note, note->text(), 0), qPrintable(describe(note, note->text())));
    // The note and the Shanghai title are mapped to page coordinates before they are compared,
    // since geometry() is relative to a widget's parent and need not share an origin. The buttons
    // below are compared by plain geometry(), which rests on the page being their parent.
    const QRect noteRect(note->mapTo(m_page, QPoint()), note->size());
    const QRect shanghaiRect(shanghai->mapTo(m_page, QPoint()), shanghai->size());
    QVERIFY(m_page->rect().contains(noteRect));
    for (const QWidget *other : { static_cast<QWidget *>(tenDeal), static_cast<QWidget *>(rank),
             static_cast<QWidget *>(m_page->dateButton()) }) {
        QVERIFY2(!noteRect.intersects(other->geometry()), qPrintable(describe(note, note->text())));
    }
    QVERIFY2(!noteRect.intersects(shanghaiRect), qPrintable(describe(note, note->text())));
    // The column limit applies when the note shares the title's row. When it has moved up to the
    // tab row, the checks against the buttons above are the ones that count.
    if (note->y() == shanghai->y())
        QVERIFY2(
            note->geometry().right() < rules.at(1)->x(), qPrintable(describe(note, note->text())));
}

// Every column of the top-ten tables shows its whole title, also with a sort arrow, and its
// widest figures: nothing runs past a column's left edge, where the frozen columns would cover
// it.
void tst_ConnectTables::topTenColumnsHoldTitlesAndAmounts()
{
    // One row with very wide figures in each column. 99999900 is shown as 9999.99万, four digits
    // before the point and two after it, and the negative net amount adds a sign. The text checked
    // below confirms that the fixture still yields that width.
    makePage();
    GgtItem widest = deal(QStringLiteral("0101600000"), QStringLiteral("浦发银行"), 0, 0, -10.01f);
    widest.fAllMoney = 99999900.0f;
    widest.fBuyMoney = 99999900.0f;
    widest.fSellMoney = 99999900.0f;
    widest.fJMoney = -99999900.0f;
    widest.fNowPrice = 1999.99f;
    widest.lPosition = 999999000000LL;
    widest.fPositionInARate = 99.99f;
    QMap<int, GgtTopTen> map;
    map[1].vGgtItem.append(widest);
    m_page->setTopTenData(map);
    FrozenTable *table = m_page->shanghaiTable();
    SimpleStockHeaderView *header = table->horizontalHeader();
    auto *model = qobject_cast<GgtTopTenModel *>(table->model());
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("9999.99万"));
    // The room a title needs at its right once it carries the arrow: the image's width plus 7 px.
    // The larger of this and the present offset is used, so the check covers columns that are not
    // sorted at the moment.
    const int arrowRoom = QImage(QStringLiteral(":/window/images/down_triangle.png")).width() + 7;
    const QColor background(CacheManager::instance()->backgroundColor);
    // Starts at 2 because columns 0 and 1 are the frozen ones.
    for (int column = 2; column < model->columnCount(); ++column) {
        const QString title = header->headerModel()->titles().at(column);
        const int width = table->columnWidth(column);
        const int titleWidth = QFontMetrics(QFont()).boundingRect(title).width();
        const int offset = std::max(int(header->offset(column).x()), arrowRoom);
        QVERIFY2(titleWidth + offset <= width, qPrintable(title));

        // Each cell is painted alone into an image exactly its size. Text too wide for the cell
        // and drawn from the right would run out at the left, so the two leftmost pixel columns
        // must keep the background exactly. The first and last pixel rows are left out of the
        // check.
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, width, table->rowHeight(0));
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(background);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            table->itemDelegate()->paint(&painter, option, model->index(0, column));
        }
        for (int y = 1; y < image.height() - 1; ++y) {
            for (int x = 0; x < 2; ++x)
                QVERIFY2(image.pixelColor(x, y) == background,
                    qPrintable(
                        title + QLatin1Char(' ') + model->index(0, column).data().toString()));
        }
    }
}

void tst_ConnectTables::sortedTitlesStayInTheirColumns_data()
{
    QTest::addColumn<bool>("ranking");
    QTest::newRow("top ten") << false;
    QTest::newRow("holdings ranking") << true;
}

// Each title drawn from a column's right edge, the sort arrow beside it, ends short of the
// column's left edge: none reaches into the column before.
void tst_ConnectTables::sortedTitlesStayInTheirColumns()
{
    QFETCH(bool, ranking);
    makePage();
    m_page->setTopTenData(deals(10, 4));
    // The ranking needs rows, or there would be no index to scroll to below.
    FrozenTable *table = ranking ? openRanking(30)->table() : m_page->shanghaiTable();
    SimpleStockHeaderView *header = table->horizontalHeader();
    for (int column = 2; column < header->columnCount(); ++column) {
        const QString title = header->headerModel()->titles().at(column);
        // A click puts one arrow on the column in either case: on a new column it starts a sort,
        // on the one already sorted by it changes the direction.
        emit header->sectionClicked(column);
        QCOMPARE(header->headerModel()->images(column).size(), 1);
        // Brings the column into the viewport and away from its left end where the scroll range
        // allows. The probe below begins 3 px left of the column, which is why left has to be at
        // least 3.
        static_cast<QTableView *>(table)->scrollTo(
            table->model()->index(0, column), QAbstractItemView::PositionAtCenter);
        const QImage image = header->grab().toImage();
        const int left = header->sectionViewportPosition(column);
        QVERIFY(left >= 3);
        const QColor background = header->backgroudColor(column);
        bool lit = false;
        // Examines five pixel columns around the edge, from left - 3 to left + 1. The colour
        // distance is summed over the three channels and has to exceed 90, so a faint line passes:
        // 30 per channel makes 90 and is not lit, 31 makes 93 and is.
        for (int x = left - 3; x <= left + 1; ++x) {
            for (int y = 1; y < header->height() - 1; ++y) {
                const QColor c = image.pixelColor(x, y);
                lit = lit
                    || qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                            + qAbs(c.blue() - background.blue())
                        > 90;
            }
        }
        QVERIFY2(!lit, qPrintable(title));
    }
    // The last header drawn is saved as a picture for looking at; no check compares it.
    QVERIFY(header->grab().save(screensFolder()
        + (ranking ? QStringLiteral("/ranking-header.png")
                   : QStringLiteral("/topten-header.png"))));
}

// Two skins, built or switched, and two tables make eight rows, with names such as "classic,
// switched, ranking". The expected ground depends on the skin alone, so a switched page must end
// up with the same colour as one built in that skin.
void tst_ConnectTables::headerTakesTheSkinsGround_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<bool>("switched"); // built in the other skin, then switched to this one
    QTest::addColumn<bool>("ranking");
    QTest::addColumn<QColor>("ground");
    for (const int skin : { 1, 2 }) {
        for (const bool switched : { false, true }) {
            for (const bool ranking : { false, true }) {
                QTest::addRow("%s, %s, %s", skin == 1 ? "dark" : "classic",
                    switched ? "switched" : "built", ranking ? "ranking" : "top ten")
                    << skin << switched << ranking
                    << QColor(skin == 1 ? QStringLiteral("#080b12") : QStringLiteral("#000000"));
            }
        }
    }
}

// The header of both connect tables stands on the page's ground of the skin in force, in its
// scrolling part and over the frozen columns, whether the page was built in that skin or
// switched to it: the classic skin's header was the dark skin's blue-black.
void tst_ConnectTables::headerTakesTheSkinsGround()
{
    QFETCH(int, skin);
    QFETCH(bool, switched);
    QFETCH(bool, ranking);
    QFETCH(QColor, ground);
    // 3 - skin gives the other of the two skins: 1 becomes 2 and 2 becomes 1.
    useSkin(switched ? 3 - skin : skin);
    makePage();
    m_page->setTopTenData(deals(10, 4));
    FrozenTable *table = ranking ? openRanking(30)->table() : m_page->shanghaiTable();
    QVERIFY(table);
    // The switch comes after the tables exist and hold rows, so reloadStyle() has to reach headers
    // that were already built in the other skin's colours.
    if (switched) {
        useSkin(skin);
        m_page->reloadStyle();
    }
    QCOMPARE(table->frozenColumnsShown(), 2);
    // Reads one pixel 4 px into the section, halfway down the header. Grabbing the header renders
    // it afresh, so the colour is the one in force after a switch.
    const auto groundAt = [](SimpleStockHeaderView *header, int section) {
        const QImage image = header->grab().toImage();
        // Short of the title, which starts 8 pixels into its section, and of the lines at the
        // header's edges.
        return image.pixelColor(header->sectionViewportPosition(section) + 4, header->height() / 2);
    };
    // The frozen columns have a header of their own, laid over the scrolling one. Sections 0 and 1
    // are read from it and section 3 from the scrolling header, since a skin change may reach one
    // and miss the other.
    SimpleStockHeaderView *header = table->horizontalHeader();
    SimpleStockHeaderView *frozen = table->frozenView()->horizontalHeader();
    QCOMPARE(groundAt(header, 3), ground);
    QCOMPARE(groundAt(frozen, 0), ground);
    QCOMPARE(groundAt(frozen, 1), ground);
    QVERIFY(m_host->grab().save(screensFolder()
        + QStringLiteral("/connect-header-%1-%2-%3.png")
              .arg(skin == 1 ? "dark" : "classic", switched ? "switched" : "built",
                  ranking ? "ranking" : "topten")));
}

void tst_ConnectTables::topTenDates()
{
    makePage();
    // The last date of the list becomes the shown, current and latest selectable day. The earliest
    // is three months before it, 12 May for 12 August, and not the first date of the list. An
    // empty list changes nothing.
    m_page->setDateList({ "2020-08-10", "2020-08-11", "2020-08-12" });
    QCOMPARE(m_page->dateButton()->text(), QStringLiteral("2020-08-12"));
    QCOMPARE(m_page->calendar()->currentDate, QDate(2020, 8, 12));
    QCOMPARE(m_page->calendar()->maxDate, QDate(2020, 8, 12));
    QCOMPARE(m_page->calendar()->minDate, QDate(2020, 5, 12));
    m_page->setDateList({});
    QCOMPARE(m_page->dateButton()->text(), QStringLiteral("2020-08-12"));

    QSignalSpy picked(m_page, &TenDealPage::updateTendealPage);
    m_page->dateButton()->click();
    QVERIFY(m_page->calendar()->isVisible());
    // Picking a day has to do three things at once: put it on the button, close the calendar, and
    // ask for that day's data a single time.
    emit m_page->calendar()->clicked(QDate(2020, 8, 11));
    QCOMPARE(m_page->dateButton()->text(), QStringLiteral("2020-08-11"));
    QVERIFY(m_page->calendar()->isHidden());
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.first().first().toDate(), QDate(2020, 8, 11));
}

void tst_ConnectTables::rankingButtons()
{
    makePage();
    WireLog log;
    // Without the ranking nothing is asked for.
    m_page->updateStockRankedTable();
    QVERIFY(log.functions().isEmpty());

    // Opens the calendar first, so that the check below shows that changing to the ranking closes
    // it.
    m_page->dateButton()->click();
    StockRanked *ranked = openRanking();
    QVERIFY(ranked);
    QCOMPARE(m_page->stack()->currentWidget(), ranked);
    QVERIFY(m_page->dateButton()->isHidden());
    QVERIFY(m_page->calendar()->isHidden());
    QCOMPARE(log.functions(), QStringList { "getHSHKSort" });
    // Under the connect-flow page's window id.
    QSignalSpy replies(SourceManager::instance(), &SourceManager::onSourceReceiveData);
    QVERIFY(log.answer(QStringLiteral("getHSHKSort"), HSHKSortRsp()));
    QCOMPARE(replies.first().first().value<ulong>(), kHostId);
    // Fetching the result hands it to the caller, who has to delete it; doing so also leaves
    // nothing waiting under this window id for later steps.
    delete SourceManager::instance()->getHSHKSortResult(kHostId, QStringLiteral("getHSHKSort"));

    log.clear();
    m_page->tenDealButton()->click();
    QVERIFY(log.functions().isEmpty());
    QVERIFY(m_page->dateButton()->isVisible());
    QVERIFY(m_page->calendar()->isHidden());
    QCOMPARE(m_page->currentButton(), m_page->tenDealButton());
    // The second click finds the tab already open and still sends a request, so two are counted.
    // The widget compared below is the first one, reused and not built again.
    m_page->rankButton()->click();
    m_page->rankButton()->click();
    QCOMPARE(log.count(QStringLiteral("getHSHKSort")), 2);
    QCOMPARE(m_page->currentButton(), m_page->rankButton());
    QCOMPARE(m_page->stockRanked(), ranked);
}

void tst_ConnectTables::rankingReplies()
{
    makePage();
    StockRanked *ranked = openRanking();
    StocksRankedModel *model = ranked->model();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The state before a header is clicked: sorted by column 6, with direction 0 meaning
    // descending and 1 ascending, as rankingSort() shows.
    QCOMPARE(ranked->getSortState(), 3);
    QCOMPARE(ranked->getSortColumen(), 6);
    QCOMPARE(ranked->sortDirection(), 0);
    QCOMPARE(ranked->selectedButton()->text(), QStringLiteral("陆股通"));
    QVERIFY(ranked->helpTip()->isHidden());

    QList<HSHKSortDesc> rows = ranking(40);
    ranked->setHSHKSortDesc(&rows);
    QCOMPARE(model->rowCount(), 40);
    for (int i = 1; i < model->rows.size(); ++i)
        QVERIFY(model->rows.at(i - 1).lastOnlyAmount >= model->rows.at(i).lastOnlyAmount);
    QCOMPARE(ranked->chartView()->code(), model->rows.first().secCode);
    // Rows are 28 px high and the integer division drops a partly shown one: a table of 290 px has
    // 10 rows in view and 10 px left over.
    const int inView = ranked->table()->height() / 28;
    QVERIFY(inView > 0);
    const QStringList subscribed = codes(model, 0, inView);
    QCOMPARE(SubscribeManager::instance()->codesOf(ranked), subscribed);

    // Later replies keep the chart box and the subscription.
    QList<HSHKSortDesc> other = ranking(25, 3);
    // These 25 rows rank differently because of the salt, so the unchanged chart code and
    // subscription below cannot come from an equal first row.
    ranked->setHSHKSortDesc(&other);
    QCOMPARE(model->rowCount(), 25);
    QCOMPARE(ranked->chartView()->code(), subscribed.first());
    QCOMPARE(SubscribeManager::instance()->codesOf(ranked), subscribed);
    QList<HSHKSortDesc> none;
    ranked->setHSHKSortDesc(&none);
    QCOMPARE(model->rowCount(), 0);
    ranked->setHSHKSortDesc(&rows);

    QSignalSpy detail(ranked, &StockRanked::gotoQuotePanel);
    emit ranked->table()->doubleClicked(model->index(3, 1));
    QCOMPARE(detail.first().first().toString(), model->rows.at(3).secCode);
    // The column shows the code without its four-character market prefix, 600003 for 0101600003,
    // while the signal above carries the whole code.
    QCOMPARE(model->data(model->index(3, 1)).toString(), model->rows.at(3).secCode.mid(4));
}

void tst_ConnectTables::rankingSort()
{
    makePage();
    StockRanked *ranked = openRanking(30);
    StocksRankedModel *model = ranked->model();
    SimpleStockHeaderView *header = ranked->table()->horizontalHeader();
    // Created after the ranking is open, so the request sent by opening it is not in the log. The
    // log must then stay empty through the header clicks, which proves that the sorting is done on
    // the client.
    WireLog log;

    // Column 6 is the one already sorted by, so the first click turns the direction to 1,
    // ascending.
    emit header->sectionClicked(6);
    QCOMPARE(ranked->sortDirection(), 1);
    for (int i = 1; i < model->rows.size(); ++i)
        QVERIFY(model->rows.at(i - 1).lastOnlyAmount <= model->rows.at(i).lastOnlyAmount);
    QCOMPARE(header->headerModel()->images(6).first(),
        QImage(QStringLiteral(":/window/images/up_triangle.png")));
    emit header->sectionClicked(6);
    QCOMPARE(ranked->sortDirection(), 0);
    // Column 19 is the P/E ratio. As a newly chosen column it starts at direction 0, descending,
    // and takes the arrow from column 6.
    emit header->sectionClicked(19);
    QCOMPARE(ranked->sortColumn(), 19);
    QCOMPARE(ranked->sortDirection(), 0);
    QCOMPARE(ranked->getSortColumen(), 19);
    for (int i = 1; i < model->rows.size(); ++i)
        QVERIFY(model->rows.at(i - 1).peRatio >= model->rows.at(i).peRatio);
    QVERIFY(header->headerModel()->images(6).isEmpty());
    QCOMPARE(header->headerModel()->images(19).first(),
        QImage(QStringLiteral(":/window/images/down_triangle.png")));
    // Equal names need the bounded sort; the order by name holds.
    emit header->sectionClicked(0);
    QVERIFY(log.functions().isEmpty());
    // The next request carries the new sort.
    m_page->updateStockRankedTable();
    // The request names the sort by the server's field number and not by the column index: the
    // click on section 0 is sent as field 1, with direction 0 as shown.
    const auto request = log.last(QStringLiteral("getHSHKSort")).request<HSHKSortReq>();
    QCOMPARE(request.eSortField, 1);
    QCOMPARE(request.eSortDir, 0);
}

// The sections listed are those in which the fixture gives all rows the same value. Adding a
// section here means making its value equal in the rows built below.
void tst_ConnectTables::tiedRowsKeepTheirOrder_data()
{
    QTest::addColumn<bool>("ranking");
    QTest::addColumn<int>("section");
    QTest::newRow("top ten: name") << false << 1;
    QTest::newRow("top ten: price") << false << 3;
    QTest::newRow("top ten: change") << false << 4;
    QTest::newRow("top ten: holding") << false << 8;
    QTest::newRow("ranking: name") << true << 0;
    QTest::newRow("ranking: change") << true << 2;
    QTest::newRow("ranking: price") << true << 3;
    QTest::newRow("ranking: volume ratio") << true << 4;
}

// Rows whose values in the sort column are equal keep their order: a second click on the header
// turns the others round but not them, and a refresh shows them in the server's order.
void tst_ConnectTables::tiedRowsKeepTheirOrder()
{
    QFETCH(bool, ranking);
    QFETCH(int, section);
    makePage();
    // Equal in every column of the table above, but not in the net buying each arrives sorted by.
    QMap<int, GgtTopTen> topTen;
    QList<HSHKSortDesc> rankingRows;
    QStringList serverOrder;
    // The net figures of the top-ten rows run 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 in server order, so by
    // net buying row 7 comes first, then 4 and 1. In the ranking row 25 leads, then 13.
    for (int i = 0; i < (ranking ? 40 : 10); ++i) {
        const QString code = QStringLiteral("0101%1").arg(600000 + i);
        serverOrder << code;
        topTen[1].vGgtItem.append(
            deal(code, QStringLiteral("博岳A"), float((i * 7) % 10) * 1e6f, 1e8f, 2.5f));
        HSHKSortDesc row;
        row.sDtSecCode = code;
        row.sSecName = QStringLiteral("博岳A");
        row.fLastOnlyAmount = float((i * 7919) % 1000) * 1e5f;
        row.fQuoteChange = 0.025f;
        row.fNow = 10;
        row.fVolRatio = 1.5f;
        rankingRows.append(row);
    }
    StockRanked *ranked = ranking ? openRanking(0) : nullptr;
    // Sends the same reply once more. The ranking takes a pointer to a list it may change, so it
    // gets a copy and the fixture keeps the server's order.
    const auto refresh = [&] {
        if (ranked) {
            QList<HSHKSortDesc> reply = rankingRows;
            ranked->setHSHKSortDesc(&reply);
        } else {
            m_page->setTopTenData(topTen);
        }
    };
    const auto shownOrder = [&] {
        QStringList order;
        if (ranked) {
            for (const HSHKSortDescModel &row : ranked->model()->rows)
                order << row.secCode;
        } else {
            const auto *model = qobject_cast<GgtTopTenModel *>(m_page->shanghaiTable()->model());
            for (const GgtTopTenItem &row : model->rows)
                order << row.secCode;
        }
        return order;
    };
    SimpleStockHeaderView *header = ranked ? ranked->table()->horizontalHeader()
                                           : m_page->shanghaiTable()->horizontalHeader();
    refresh();
    const QStringList byNetBuying = shownOrder();
    // Without this difference the checks below would pass whichever order the rows kept.
    QVERIFY(byNetBuying != serverOrder);
    emit header->sectionClicked(section);
    QCOMPARE(shownOrder(), byNetBuying);
    // Reverses the direction. Producing ascending order by turning the whole list round would show
    // the tied rows backwards here and fail.
    emit header->sectionClicked(section);
    QCOMPARE(shownOrder(), byNetBuying);
    refresh();
    QCOMPARE(shownOrder(), serverOrder);
}

void tst_ConnectTables::rowsInView()
{
    // A ranking 338 px high has a table 290 px high: ten whole rows.
    makePage(QSize(1198, 338 + 6));
    StockRanked *ranked = openRanking();
    // The ranking uses 48 px above its table: 338 - 48 = 290. The same 48 px return below, where
    // the table is cut down to 20 px.
    ranked->resize(ranked->width(), 338);
    QCOMPARE(ranked->table()->height(), 290);
    QList<HSHKSortDesc> rows = ranking(60);
    ranked->setHSHKSortDesc(&rows);
    StocksRankedModel *model = ranked->model();
    QCOMPARE(SubscribeManager::instance()->codesOf(ranked), codes(model, 0, 10));
    // The scroll range is worked out when the view lays out its rows, which may come after the
    // reply, so the test waits for it. Sixty rows of 28 px are 1680 px, more than enough to scroll
    // by 300.
    QTRY_VERIFY_WITH_TIMEOUT(ranked->table()->verticalScrollBar()->maximum() >= 300, 60000);
    // 300 / 28 is 10 with 20 px over, so row 10 counts as the first in view and rows 10 to 19 are
    // subscribed. At 27 the division gives 0 and the first ten rows are back.
    ranked->table()->verticalScrollBar()->setValue(300);
    QCOMPARE(ranked->table()->verticalScrollBar()->value(), 300);
    QCOMPARE(SubscribeManager::instance()->codesOf(ranked), codes(model, 10, 10));
    ranked->table()->verticalScrollBar()->setValue(27);
    QCOMPARE(SubscribeManager::instance()->codesOf(ranked), codes(model, 0, 10));
    // Under 28 px no row is in view: nothing is subscribed, no push lands.
    ranked->resize(ranked->width(), 48 + 20);
    // The click sorts again and makes the ranking work out its rows in view for the new height: 20
    // / 28 is 0, so the subscription empties. The first row is read after this, since the sort has
    // changed it.
    emit ranked->table()->horizontalHeader()->sectionClicked(6);
    QVERIFY(SubscribeManager::instance()->codesOf(ranked).isEmpty());
    const float before = model->rows.first().now;
    // Offers a price one higher than the shown one, for a row that exists in the model but is not
    // in view; the price must stay as it was.
    ranked->quotePushed(quote(model->rows.first().secCode, before + 1, before));
    QCOMPARE(model->rows.first().now, before);
}

// Hidden with its page, or behind the top-ten tab, the ranking holds no codes, whatever replies
// and scrolls come meanwhile; shown again, it subscribes the rows in view.
void tst_ConnectTables::hiddenRankingHoldsNoCodes()
{
    makePage();
    StockRanked *ranked = openRanking(40);
    StocksRankedModel *model = ranked->model();
    const int inView = ranked->table()->height() / 28;
    QVERIFY(inView > 0);
    const SubscribeManager *subscribe = SubscribeManager::instance();
    QCOMPARE(subscribe->codesOf(ranked), codes(model, 0, inView));

    // Hides the whole window. The scroll, the reply and the sort that follow each lead to a new
    // subscription while the ranking is visible, so each is tried here in turn.
    m_host->hide();
    QVERIFY(subscribe->codesOf(ranked).isEmpty());
    QVERIFY(ranked->table()->verticalScrollBar()->maximum() >= 28);
    ranked->table()->verticalScrollBar()->setValue(28);
    QList<HSHKSortDesc> rows = ranking(40, 3);
    ranked->setHSHKSortDesc(&rows);
    emit ranked->table()->horizontalHeader()->sectionClicked(6);
    QVERIFY(subscribe->codesOf(ranked).isEmpty());
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // Read from the scroll bar and not assumed to be row 1, so the check holds whether or not the
    // reply and the sort left the scroll position at 28.
    const int first = ranked->table()->verticalScrollBar()->value() / 28;
    QCOMPARE(subscribe->codesOf(ranked), codes(model, first, inView));

    // Here the window stays visible and the ranking alone is hidden, by the stack changing its
    // page; the result has to be the same.
    m_page->tenDealButton()->click();
    QVERIFY(subscribe->codesOf(ranked).isEmpty());
    m_page->rankButton()->click();
    QCOMPARE(subscribe->codesOf(ranked), codes(model, first, inView));
}

// The times sit on both sides of the two closing limits: 11:31 and 15:01 still count, one minute
// later does not, and 12:59 falls in the midday break.
void tst_ConnectTables::pushes_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("applied");
    QTest::addRow("11:31") << QTime(11, 31) << true;
    QTest::addRow("11:32") << QTime(11, 32) << false;
    QTest::addRow("12:59") << QTime(12, 59) << false;
    QTest::addRow("15:01") << QTime(15, 1) << true;
    QTest::addRow("15:02") << QTime(15, 2) << false;
}

void tst_ConnectTables::pushes()
{
    QFETCH(QTime, time);
    QFETCH(bool, applied);
    makePage();
    StockRanked *ranked = openRanking(30);
    StocksRankedModel *model = ranked->model();
    const QString code = model->rows.at(1).secCode;
    const QString other = model->rows.at(2).secCode;
    // Created after the reply is in the model, so that the count covers the pushed quotes alone.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    m_clock->set(kToday, time);
    ranked->quotePushed(quote(code, 10.5f, 10));
    QCOMPARE(model->rows.at(1).now, applied ? 10.5f : 10.f);
    QCOMPARE(model->rows.at(2).secCode, other);
    if (!applied) {
        QCOMPARE(changed.count(), 0);
        return;
    }
    // One row repaints, and the rows keep their order.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    // (10.5 - 10) / 10 = 0.05. The model holds the change as a fraction and the cell shows it as
    // 5.00%.
    QCOMPARE(model->rows.at(1).quoteChange, 0.05f);
    QCOMPARE(model->rows.at(1).peRatio, 12.5f);
    const int changeColumn = 2, priceColumn = 3;
    QCOMPARE(model->data(model->index(1, changeColumn)).toString(), QStringLiteral("5.00%"));
    const QColor rise(CacheManager::instance()->upColor);
    QCOMPARE(model->data(model->index(1, changeColumn), Qt::ForegroundRole).value<QColor>(), rise);
    QCOMPARE(model->data(model->index(1, priceColumn), Qt::ForegroundRole).value<QColor>(), rise);
    // No previous close: no change can be measured.
    ranked->quotePushed(quote(code, 10.5f, 0));
    // NaN marks a change that cannot be worked out, since dividing by a previous close of 0 has no
    // meaning. The cell turns it into "--" in the plain text colour, with neither the rising nor
    // the falling one.
    QVERIFY(std::isnan(model->rows.at(1).quoteChange));
    QCOMPARE(model->data(model->index(1, changeColumn)).toString(), QStringLiteral("--"));
    QCOMPARE(model->data(model->index(1, changeColumn), Qt::ForegroundRole).value<QColor>(),
        QColor(COLOR_TEXT));
    // A code not in view changes nothing.
    ranked->quotePushed(quote(QStringLiteral("0101699999"), 1, 1));
    // Two signals in total: the first quote and the one without a previous close. The code
    // 0101699999 is not among the 30 rows, which end at 0101600029.
    QCOMPARE(changed.count(), 2);
}

// The ranking's market figures of a stock are its snapshot's: a pushed quote of the moment of the
// reply leaves them as they are, P/E and P/B too, and one of a later moment shows what a reply of
// that moment does.
void tst_ConnectTables::pushesShowTheFiguresOfTheirMoment()
{
    makePage();
    StockRanked *ranked = openRanking();
    StocksRankedModel *model = ranked->model();
    // Counts the minutes from 9:30, with 9:30 itself as minute 1: 10:30 is 630 - 570 + 1 = 61. The
    // midday break is not subtracted, so this serves morning times.
    const auto serverAt = [](const QTime &time) {
        Fixtures::MarketClock clock;
        clock.date = 20200813;
        clock.minutesElapsed = (time.hour() * 60 + time.minute()) - (9 * 60 + 30) + 1;
        return clock;
    };
    HSHKSortReq request;
    request.eSortSet = E_HSHK_SORT_ALL;
    QList<HSHKSortDesc> rows = Fixtures::hshkSortReply(request, serverAt(QTime(10, 30))).vSortDesc;
    ranked->setHSHKSortDesc(&rows);
    // Sets the clock to the later of the two moments, which is within trading hours, so the quotes
    // of both moments are let through.
    m_clock->set(kToday, QTime(10, 31));
    const QStringList inView = SubscribeManager::instance()->codesOf(ranked);
    QVERIFY(inView.size() > 3);
    // The first round pushes quotes of the reply's own minute, which must change nothing; the
    // second pushes those of the next minute and compares the rows with a full reply made for it.
    for (const QTime &time : { QTime(10, 30), QTime(10, 31) }) {
        QHash<QString, HSHKSortDesc> replied;
        for (const HSHKSortDesc &row : Fixtures::hshkSortReply(request, serverAt(time)).vSortDesc)
            replied.insert(row.sDtSecCode, row);
        for (const QString &code : inView)
            ranked->quotePushed(Fixtures::realtimeQuote(code, serverAt(time)));
        for (const HSHKSortDescModel &row : model->rows) {
            // Rows out of view got no quote and still hold the figures of 10:30, so they are left
            // out.
            if (!inView.contains(row.secCode))
                continue;
            const HSHKSortDesc &source = replied[row.secCode];
            const QString at = time.toString() + QLatin1Char(' ') + row.secCode;
            QVERIFY2(row.now == source.fNow, qPrintable(at));
            // The test for a ratio above 0 keeps two missing ratios from passing as equal.
            QVERIFY2(row.peRatio == source.fPERatio && row.peRatio > 0, qPrintable(at));
            QVERIFY2(row.pbRatio == source.fPBRatio && row.pbRatio > 0, qPrintable(at));
            QVERIFY2(row.totalMarketCZ == source.fTotalMarketCZ, qPrintable(at));
            QVERIFY2(row.amount == source.fAmount, qPrintable(at));
            QVERIFY2(row.volRatio == source.fVolRatio, qPrintable(at));
        }
    }
}

void tst_ConnectTables::rankingSetsAndHelp()
{
    makePage();
    StockRanked *ranked = openRanking(30);
    WireLog log;
    QList<int> sets;
    connect(ranked, &StockRanked::updateTableData, this,
        [&sets](SEC_HSHK_SORT_SET set) { sets.append(set); });
    // The first button chooses Shanghai. The choice shows in three places: the signal, the
    // selected button and the set number of the request sent.
    ranked->setButtons().at(0)->click();
    QCOMPARE(sets, QList<int> { E_HSHK_SORT_SH });
    QCOMPARE(ranked->selectedButton(), ranked->setButtons().at(0));
    QCOMPARE(log.last(QStringLiteral("getHSHKSort")).request<HSHKSortReq>().eSortSet, 1);
    // The next reply goes to the chart box and is subscribed afresh.
    QList<HSHKSortDesc> shanghai = ranking(30, 5);
    ranked->setHSHKSortDesc(&shanghai);
    QCOMPARE(ranked->chartView()->code(), ranked->model()->rows.first().secCode);
    QCOMPARE(SubscribeManager::instance()->codesOf(ranked).first(),
        ranked->model()->rows.first().secCode);

    // The signal is emitted in place of a mouse move, which would depend on where the pointer is.
    emit ranked->helpButton()->enterWidget(true);
    QVERIFY(ranked->helpTip()->isVisible());
    QCOMPARE(ranked->helpTip()->parentWidget(), m_page);
    emit ranked->helpButton()->enterWidget(false);
    QVERIFY(ranked->helpTip()->isHidden());
}

// Empties the stored watch list, then lets the cache load the given one as a server reply, by the
// same path a real download takes. It can be called several times in one step, and each call
// starts from an empty list.
void tst_ConnectTables::loadWatchList(const QStringList &stockCodes, const QList<GroupInfo> &groups)
{
    CacheManager *cache = CacheManager::instance();
    for (const char *table : { "proSecInfo", "subjectInfo", "groupInfoNew", "groupSecInfoNew",
             "optionalStockVersion", "heldWatchListEdit" })
        QVERIFY(cache->localDatabase.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
    // Makes the cache read the emptied tables, so its copy in memory does not keep entries of an
    // earlier call. This has to come before the version is read below.
    cache->getOptionalStockData();
    m_transport.reply = std::make_unique<QueryPortfolioRsp>();
    ProSecInfoList &list = m_transport.reply->stProSecInfoList;
    // One above the local version, so the reply counts as newer than what the cache holds.
    list.iVersion = cache->localWatchListVersion + 1;
    int time = 1000;
    for (const QString &code : stockCodes) {
        ProSecInfo entry;
        entry.sDtSecCode = code;
        entry.sName = code;
        entry.iCreateTime = 50;
        // The update times fall by one from 1000, so no two entries tie and the order of the codes
        // given is also the order from newest to oldest.
        entry.iUpdateTime = time--;
        list.vProSecInfo.append(entry);
    }
    list.vGroupInfo = groups;
    // Tells the cache that its portfolio query has been answered, and it then fetches
    // m_transport.reply. The posted events are run next, so that work queued by the reply is
    // finished before the size is checked.
    cache->getSourceData(cache->objectName().toULong(), QStringLiteral("queryPortfolio"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(cache->getMyStockInfo().vProSecInfo.size(), stockCodes.size());
}

namespace {

GroupInfo group(const char *name, const char *id, bool deleted)
{
    GroupInfo g;
    g.sGroupName = name;
    g.sGroupId = QLatin1String(id);
    g.bIsDel = deleted;
    return g;
}

// What the context menu showed: the main entry and the group entries, when it is closed.
struct MenuSeen
{
    // Stays empty when no menu opened, which is how watchListMenu() recognises an ignored request.
    QString main;
    // Tells a submenu without entries from no submenu at all; groups is empty in both cases.
    bool hasGroups = false;
    QStringList groups;
};

// Runs the table's menu request and closes the menu it opens.
MenuSeen openMenu(FrozenTable *table, const QModelIndex &index)
{
    MenuSeen seen;
    // The timer is started before the request because the request returns only once the menu is
    // closed; the timer fires inside the menu's own event loop, notes the entries and closes it.
    // If no menu opens, it fires after this function has returned, so it must leave before
    // touching seen.
    QTimer::singleShot(0, [&seen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->menu()) {
                seen.hasGroups = true;
                for (QAction *entry : action->menu()->actions())
                    seen.groups.append(entry->text());
            } else {
                seen.main = action->text();
            }
        }
        menu->close();
    });
    emit table->muneRequest(index);
    return seen;
}

// The text of the notice the next action opens; the notice is closed.
QString noticeOf(const std::function<void()> &action)
{
    // Works as openMenu() does: the timer fires while the modal notice runs its loop inside
    // action(). The text stays empty when no dialog opens or when none of its labels contains the
    // word for the limit, so an empty result means that no limit notice was seen.
    QString text;
    QTimer::singleShot(0, [&text] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("上限")))
                text = label->text();
        }
        dialog->close();
    });
    action();
    return text;
}

} // namespace

void tst_ConnectTables::watchListMenu()
{
    makePage();
    m_page->setTopTenData(deals(3, 0));
    FrozenTable *table = m_page->shanghaiTable();
    auto *model = qobject_cast<GgtTopTenModel *>(table->model());
    const QString code = model->rows.at(0).secCode;
    const QString name = model->rows.at(0).secName;
    CacheManager *cache = CacheManager::instance();

    // Without groups: no submenu. The name reaches the list whole, commas and all.
    model->rows[0].secName = QStringLiteral("名,称");
    loadWatchList({}, {});
    MenuSeen seen = openMenu(table, model->index(0, 4));
    QCOMPARE(seen.main, QStringLiteral("添加自选股"));
    QVERIFY(!seen.hasGroups);
    // The menu object outlives its closing, so an entry can be triggered afterwards without
    // holding the popup open.
    table->m_menu->actions().first()->trigger();
    QVERIFY(cache->isStockIn(code));
    QCOMPARE(cache->getMyStockInfo().vProSecInfo.first().sName, QStringLiteral("名,称"));

    // In the list: the entry removes it; deleted groups are never offered.
    loadWatchList({ code }, { group("长线", "g1", false), group("旧的", "g2", true) });
    seen = openMenu(table, model->index(0, 4));
    QCOMPARE(seen.main, QStringLiteral("删除自选股"));
    QVERIFY(seen.hasGroups);
    QCOMPARE(seen.groups, QStringList { "长线" });
    // The entries of one request replace those of the last.
    const int actions = table->m_menu->findChildren<QAction *>().size();
    seen = openMenu(table, model->index(0, 4));
    QCOMPARE(table->m_menu->actions().size(), 2);
    QCOMPARE(table->m_menu->findChildren<QMenu *>().size(), 1);
    QCOMPARE(table->m_menu->findChildren<QAction *>().size(), actions);
    table->m_menu->actions().first()->trigger();
    QVERIFY(!cache->isStockIn(code));

    // A group entry adds the stock to that group.
    loadWatchList({ code }, { group("长线", "g1", false) });
    openMenu(table, model->index(0, 4));
    // Entry 0 adds or removes the stock and entry 1 carries the submenu of groups.
    QMenu *groups = table->m_menu->actions().at(1)->menu();
    QVERIFY(groups);
    groups->actions().first()->trigger();
    QVERIFY(cache->isExist(QStringLiteral("g1"), code));

    // All deleted: an empty submenu.
    loadWatchList({}, { group("旧的", "g2", true) });
    // The submenu is there because the list has a group, though a deleted one, and it is empty
    // because deleted groups are left out.
    seen = openMenu(table, model->index(0, 4));
    QVERIFY(seen.hasGroups);
    QVERIFY(seen.groups.isEmpty());
    // An invalid index opens nothing.
    seen = openMenu(table, QModelIndex());
    QVERIFY(seen.main.isEmpty());
}

void tst_ConnectTables::watchListLimit()
{
    makePage();
    StockRanked *ranked = openRanking(30);
    StocksRankedModel *model = ranked->model();
    CacheManager *cache = CacheManager::instance();
    // Fills the list to exactly 200 codes, 0001000000 to 0001000199, so that one more is the first
    // to be refused. None of them appears in the ranking, whose codes start with 0101.
    QStringList full;
    for (int i = 0; i < 200; ++i)
        full.append(QStringLiteral("0001%1").arg(i, 6, 10, QLatin1Char('0')));
    GroupInfo longTerm = group("长线", "g1", false);
    loadWatchList(full, { longTerm });

    // The ranking reads the name from its first column and the full code from the row.
    const QString code = model->rows.at(0).secCode;
    // The menu is asked for on column 5, so neither the name nor the code can be taken from the
    // cell under the pointer.
    MenuSeen seen = openMenu(ranked->table(), model->index(0, 5));
    QCOMPARE(seen.main, QStringLiteral("添加自选股"));
    const QString notice = noticeOf([&] { ranked->table()->m_menu->actions().first()->trigger(); });
    QCOMPARE(notice, QStringLiteral("你添加的股票已超过自选股200只上限，请删除部分股票后再添加！"));
    QVERIFY(!cache->isStockIn(code));
    // Removing from a full list needs no room.
    cache->watchList.vProSecInfo.first().sDtSecCode = code;
    QVERIFY(cache->localDatabase.exec(
        QStringLiteral("UPDATE proSecInfo SET stockCode = ? WHERE stockCode = ?"),
        { code, full.first() }));
    seen = openMenu(ranked->table(), model->index(0, 5));
    QCOMPARE(seen.main, QStringLiteral("删除自选股"));
    // An empty text means that no limit notice came up while the entry was removed.
    QVERIFY(noticeOf([&] { ranked->table()->m_menu->actions().first()->trigger(); }).isEmpty());
    QVERIFY(!cache->isStockIn(code));
}

QTEST_MAIN(tst_ConnectTables)
#include "tst_connecttables.moc"
