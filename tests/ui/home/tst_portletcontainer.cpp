// The home tiles against the local server: each kind's first requests and window ids, the
// re-request after resizes, the rankings and their selection, the news and unusual-movement
// lists with their paging, and the title buttons in both skins.

#include "common/runaside.h"
#include "common/testcase.h"
#include "core/constants.h"
#include "domain/quotesort.h"
#include "domain/secquote.h"
#include "domain/trend.h"
#include "domain/unusualrecord.h"
#include "fixtures/quotesortfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "hometesting.h"
#include "localserver/httpserver/httpserver.h"
#include "localserver/wire/localserver.h"
#include "ui/charts/boxtesting.h"
#include "ui/charts/trendview.h"
#include "ui/home/homepanel.h"
#include "ui/home/homestyles.h"
#include "ui/home/portletcontainer.h"
#include "ui/home/rollnewsitemdelegate.h"
#include "ui/home/rollnewsview.h"
#include "ui/home/transcationview.h"
#include "ui/market/itemdata.h"
#include "ui/market/stocklistview.h"
#include "widgets/simplemodel.h"
#include "widgets/simplestocklistview.h"
#include "widgets/widgettestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>
#include <utility>

using namespace Viroz;
using HomeTesting::TIMEOUT;

namespace {

const QString kPortfolioSort = QStringLiteral("getPCQuotePortfiliSort");
const QString kQuoteSort = QStringLiteral("getPCQuoteSort");
const QString kUnusual = QStringLiteral("getUnusualRecordSecond");
const QString kNewsPath = QStringLiteral("/info-news/info/qryRollNews");

ulong idOf(const QObject *object)
{
    return object->objectName().toULong();
}

QString sortRequest(const RDQuoteSortReq &r)
{
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(r.eSortField)
        .arg(r.eSortDir)
        .arg(r.eSortSet)
        .arg(r.iStart)
        .arg(r.iCount);
}

QJsonObject body(const RestExchange &exchange)
{
    return QJsonDocument::fromJson(exchange.body).object();
}

} // namespace

class tst_PortletContainer : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void indexBars_data();
    void indexBars();
    void homeAsksOncePerIndexChart();
    void hiddenHomeAsksForTheLinkedRowWhenShown_data();
    void hiddenHomeAsksForTheLinkedRowWhenShown();
    void skinSwitchRestylesTheTilesWithoutAsking_data();
    void skinSwitchRestylesTheTilesWithoutAsking();
    void rankingsWaitForTheLastResize_data();
    void rankingsWaitForTheLastResize();
    void aTileHiddenBeforeItsRankingsAreDueAsksNone();
    void rankingsAtTheDaysStart_data();
    void rankingsAtTheDaysStart();
    void rankingSelection();
    void rankingSelectionFollowsTheStock_data();
    void rankingSelectionFollowsTheStock();
    void plateTable();
    void plateTableShowsAnOrderOnceItHasOne_data();
    void plateTableShowsAnOrderOnceItHasOne();
    void plateSelectionFollowsThePlate();
    void linkedWindowChartsPlateRows();
    void newsTile();
    void unusualTile();

private:
    // Stands the server's market at a moment (China time) of the fixtures' day until the guard
    // returned goes.
    auto standAt(QTime time)
    {
        m_session.fixture.tcp.setFixedClock(LocalServer::clockAt(
            QDateTime(QDate::fromString(
                          QString::number(HomeTesting::clock().date), QStringLiteral("yyyyMMdd")),
                time, Qt::OffsetFromUTC, 8 * 3600)));
        return qScopeGuard([this] { m_session.fixture.tcp.setFixedClock(HomeTesting::clock()); });
    }
    std::unique_ptr<PortletContainer> makeTile(PortletPanelType kind, const QSize &size);
    std::unique_ptr<PortletContainer> makeRankingTile();

    HomeTesting::Session m_session;
};

void tst_PortletContainer::initTestCase()
{
    QVERIFY(m_session.start());
}

void tst_PortletContainer::cleanupTestCase()
{
    m_session.stop();
}

void tst_PortletContainer::init()
{
    if (!startStep())
        return;

    m_session.waitForQuiet();
    m_session.clearLog();
    m_session.fixture.http->service().clearReceived();
}

std::unique_ptr<PortletContainer> tst_PortletContainer::makeTile(
    PortletPanelType kind, const QSize &size)
{
    auto tile = std::make_unique<PortletContainer>();
    tile->setTrendPanelType(kind);
    tile->resize(size);
    tile->show();
    return tile;
}

// A tile of two rankings once both hold their first rows (seven on the left): the replies that
// brought them have been taken, so that none of them is counted with what a test asks for next.
std::unique_ptr<PortletContainer> tst_PortletContainer::makeRankingTile()
{
    auto tile = makeTile(PortletIndex1List, QSize(601, 231));
    const auto rows = [](const QAbstractItemView *list) {
        return list->model() ? list->model()->rowCount() : 0;
    };
    if (!QTest::qWaitFor(
            [&] { return rows(tile->leftList()) == 7 && rows(tile->rightList()) > 0; }, TIMEOUT))
        return nullptr;
    return tile;
}

void tst_PortletContainer::indexBars_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("skin");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("Shanghai, dark") << 1 << 1 << QStringLiteral("0105000001")
                                    << QStringList { "上证指数", "上证50", "沪深300", "中证500" };
    QTest::newRow("Shenzhen, classic") << 2 << 2 << QStringLiteral("0005399001")
                                       << QStringList { "深证成指", "创业板指", "中小板指" };
}

void tst_PortletContainer::indexBars()
{
    QFETCH(int, kind);
    QFETCH(int, skin);
    QFETCH(QString, code);
    QFETCH(QStringList, buttons);
    CacheManager *cache = CacheManager::instance();
    if (skin == 2)
        cache->setClassicStyle();
    else
        cache->setDeepStyle();
    const auto tile = makeTile(PortletPanelType(kind), QSize(333, 207));
    QVERIFY(QTest::qWaitForWindowExposed(tile.get()));
    QCOMPARE(tile->getStockCode(), code);

    QStringList texts;
    for (int i = 0; i < tile->titleButtons().size(); ++i) {
        const QPushButton *button = tile->titleButtons().at(i);
        texts.append(button->text());
        QCOMPARE(button->geometry(), QRect(4 + 68 * i, 3, 64, 18));
        QCOMPARE(button->styleSheet(),
            i == 0 ? HomeStyles::selectedButton() : HomeStyles::normalButton());
    }
    QCOMPARE(texts, buttons);

    // One quote-row request for the index under the tile's id, then its minutes and snapshot.
    QVERIFY(m_session.waitForCount(QStringLiteral("getTrend"), 1));
    QVERIFY(m_session.waitForCount(QStringLiteral("getQuote"), 1));
    const QList<RDQuoteportfiliReq> rows = m_session.requests<RDQuoteportfiliReq>(kPortfolioSort);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().vSecCode, QList<QString> { code });
    QCOMPARE(rows.first().eSortField, -1);
    QCOMPARE(m_session.replyWindows(kPortfolioSort), QList<ulong> { idOf(tile.get()) });
    QCOMPARE(m_session.requests<TrendReq>(QStringLiteral("getTrend")).last().sDtSecCode, code);
    QTRY_VERIFY_WITH_TIMEOUT(tile->trendView->getMaxVolumn() > 0, TIMEOUT);

    // The selected button carries the skin's selected colour.
    const QImage image = WidgetTest::grab(tile->indexBar);
    QVERIFY(WidgetTest::near(image.pixel(36, 5), QColor(cache->selectedButtonColor)));
    QVERIFY(!WidgetTest::near(image.pixel(104, 5), QColor(cache->selectedButtonColor)));
    WidgetTest::savePng(image, QStringLiteral("tile-title-kind%1-skin%2.png").arg(kind).arg(skin));

    // Another index: its code is asked for, and the clicked button is the selected one.
    m_session.clearLog();
    tile->titleButtons().at(1)->click();
    QVERIFY(m_session.waitForCount(kPortfolioSort, 1));
    QCOMPARE(tile->getStockCode(), tile->titleButtons().at(1)->objectName());
    QCOMPARE(tile->titleButtons().at(1)->styleSheet(), HomeStyles::selectedButton());
    QCOMPARE(tile->titleButtons().at(0)->styleSheet(), HomeStyles::normalButton());
    cache->setDeepStyle();
}

// The home page's two index charts: the first show asks for each chart's row and minutes once,
// and a show after the page was hidden once more.
void tst_PortletContainer::homeAsksOncePerIndexChart()
{
    const QStringList indices { SH_INDEX_000001, SZ_INDEX_399001 };
    const auto asked = [this, &indices] {
        QList<int> counts { 0, 0, 0, 0 };
        for (const RDQuoteportfiliReq &request :
            m_session.requests<RDQuoteportfiliReq>(kPortfolioSort)) {
            for (int i = 0; i < indices.size(); ++i)
                counts[2 * i] += request.vSecCode == QList<QString> { indices.at(i) };
        }
        for (const TrendReq &request : m_session.requests<TrendReq>(QStringLiteral("getTrend"))) {
            const int i = int(indices.indexOf(request.sDtSecCode));
            if (i >= 0)
                ++counts[2 * i + 1];
        }
        return counts;
    };
    HomePanel home;
    home.resize(1440, 860);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    QTRY_VERIFY_WITH_TIMEOUT(!asked().contains(0), TIMEOUT);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(), (QList<int> { 1, 1, 1, 1 }));

    // Shown again, the charts ask again once each, and the plate and ranking tiles at once.
    home.timer()->stop();
    m_session.waitForQuiet(800);
    const int rankings = m_session.count(kQuoteSort);
    home.hide();
    home.show();
    home.timer()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!asked().contains(1), TIMEOUT);
    QVERIFY(m_session.waitForCount(kQuoteSort, rankings + 5));
    m_session.waitForQuiet(800);
    QCOMPARE(asked(), (QList<int> { 2, 2, 2, 2 }));
    QCOMPARE(m_session.count(kQuoteSort), rankings + 5);
}

void tst_PortletContainer::hiddenHomeAsksForTheLinkedRowWhenShown_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("hidden after being shown") << true;
    QTest::newRow("not shown yet") << false;
}

// A row picked for the linked window while the home page is hidden is charted from what it
// carries; its minutes and figures are asked for once the page is shown, and once.
void tst_PortletContainer::hiddenHomeAsksForTheLinkedRowWhenShown()
{
    QFETCH(bool, shownBefore);
    const QString code = HomeTesting::stock(2);
    const auto asked = [&] {
        int trends = 0;
        for (const TrendReq &request : m_session.requests<TrendReq>(QStringLiteral("getTrend")))
            trends += request.sDtSecCode == code;
        int figures = 0;
        for (const RDQuoteportfiliReq &request :
            m_session.requests<RDQuoteportfiliReq>(kPortfolioSort))
            figures += request.vSecCode.contains(code);
        // The snapshot, the window's own or the one its subscription brings.
        int snapshots = 0;
        for (const QuoteReq &request : m_session.requests<QuoteReq>(QStringLiteral("getQuote")))
            snapshots += request.vSecCode.contains(code);
        return QList<int> { trends, figures, snapshots };
    };
    HomePanel home;
    home.resize(1440, 860);
    if (shownBefore) {
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        home.hide();
    }
    home.timer()->stop();
    m_session.waitForQuiet(800);
    m_session.clearLog();

    RDQuoteSortDescModel row;
    row.dtSecCode = code;
    row.name = Fixtures::market().security(code)->name;
    home.getStockFromRow(row);
    m_session.waitForQuiet(800);
    QCOMPARE(home.portlet(PortletOther)->getStockCode(), code);
    QCOMPARE(asked(), (QList<int> { 0, 0, 0 }));

    home.show();
    home.timer()->stop();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    QTRY_COMPARE_WITH_TIMEOUT(asked().first(), 1, TIMEOUT);
    m_session.waitForQuiet(800);
    QCOMPARE(asked(), (QList<int> { 1, 1, 1 }));
}

void tst_PortletContainer::skinSwitchRestylesTheTilesWithoutAsking_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("page shown") << true;
    QTest::newRow("page hidden") << false;
}

// The plate and ranking tiles write the rows they hold again in the new skin's colours: a skin
// switch asks for nothing, whether the page is in sight or not.
void tst_PortletContainer::skinSwitchRestylesTheTilesWithoutAsking()
{
    QFETCH(bool, shown);
    const auto restore = qScopeGuard([] { HomeTesting::useSkin(1); });
    HomeTesting::useSkin(1);
    HomePanel home;
    home.resize(1440, 860);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    const auto rows = [&home](PortletPanelType kind) {
        const PortletContainer *tile = home.portlet(kind);
        return QList<int> { HomeTesting::rowsOf(tile->leftList()),
            HomeTesting::rowsOf(tile->rightList()) };
    };
    QTRY_VERIFY_WITH_TIMEOUT(home.portlet(PortletPlate)->plateListView->storedRows().size() > 0
            && !rows(PortletIndex1List).contains(0) && !rows(PortletIndex2List).contains(0),
        TIMEOUT);
    home.timer()->stop();
    if (!shown)
        home.hide();
    m_session.waitForQuiet(800);
    m_session.clearLog();
    const int plates = int(home.portlet(PortletPlate)->plateListView->storedRows().size());
    const QList<int> rankings = rows(PortletIndex1List) + rows(PortletIndex2List);

    HomeTesting::useSkin(2);
    home.reloadStyle();
    m_session.waitForQuiet(800);
    QCOMPARE(m_session.count(kQuoteSort), 0);
    QCOMPARE(int(home.portlet(PortletPlate)->plateListView->storedRows().size()), plates);
    QCOMPARE(rows(PortletIndex1List) + rows(PortletIndex2List), rankings);
}

void tst_PortletContainer::rankingsWaitForTheLastResize_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("requests");

    // Lists of H − 24 pixels ask for (H − 24 − 25) / 26 rows.
    QTest::newRow("gains and speeds") << 5 << 124 << QStringList { "14,0,1,0,2", "9,0,1,0,2" };
    QTest::newRow("capital flows") << 6 << 231 << QStringList { "39,0,1,0,7", "39,1,1,0,7" };
    QTest::newRow("no room for a row") << 5 << 74 << QStringList();
}

void tst_PortletContainer::rankingsWaitForTheLastResize()
{
    QFETCH(int, kind);
    QFETCH(int, height);
    QFETCH(QStringList, requests);
    auto tile = std::make_unique<PortletContainer>();
    tile->setTrendPanelType(PortletPanelType(kind));
    m_session.waitForQuiet();
    QCOMPARE(m_session.count(kQuoteSort), 0);

    // Three resizes 100 ms apart, as a window being dragged: one pair, after the last.
    for (int width : { 400, 500, 601 }) {
        tile->resize(width, height);
        tile->show();
        QVERIFY(tile->rankingTimer() && tile->rankingTimer()->isActive());
        // Part of the delay runs down before the next resize.
        QTRY_VERIFY_WITH_TIMEOUT(
            tile->rankingTimer()->remainingTime() <= PortletContainer::kRankingRequestDelayMs - 100,
            TIMEOUT);
    }
    QCOMPARE(m_session.count(kQuoteSort), 0);
    if (!requests.isEmpty())
        QVERIFY(m_session.waitForCount(kQuoteSort, requests.size()));
    m_session.waitForQuiet(PortletContainer::kRankingRequestDelayMs + 300);
    QStringList sent;
    for (const RDQuoteSortReq &request : m_session.requests<RDQuoteSortReq>(kQuoteSort))
        sent.append(sortRequest(request));
    QCOMPARE(sent, requests);
    if (requests.isEmpty())
        return;

    // Each reply goes to its own list.
    QTRY_COMPARE_WITH_TIMEOUT(m_session.replyWindows(kQuoteSort).size(), 2, TIMEOUT);
    const QList<ulong> windows = m_session.replyWindows(kQuoteSort);
    QCOMPARE(QSet<ulong>(windows.begin(), windows.end()),
        (QSet<ulong> { idOf(tile->leftList()), idOf(tile->rightList()) }));

    // 601 pixels: 300-pixel tables, the right one at x 300, columns by kind; the right combo box
    // follows the middle, the left one stays.
    QCOMPARE(tile->leftList()->geometry(), QRect(0, 24, 300, height - 24));
    QCOMPARE(tile->rightList()->geometry(), QRect(300, 24, 300, height - 24));
    const QList<int> widths = kind == 5 ? QList<int> { 114, 84, 99 } : QList<int> { 99, 84, 114 };
    QTRY_COMPARE_WITH_TIMEOUT(
        tile->rightList()->model() ? tile->rightList()->model()->rowCount() : 0,
        (height - 24 - 25) / 26, TIMEOUT);
    for (int column = 0; column < 3; ++column)
        QCOMPARE(tile->rightList()->columnWidth(column), widths.at(column));
    QCOMPARE(tile->rightCombo()->geometry(), QRect(300 + (kind == 5 ? 3 : 4), 3, 170, 20));
    QCOMPARE(tile->leftCombo()->geometry(), QRect(4, kind == 5 ? 2 : 3, 170, 20));
}

// The home page left before its ranking tiles' first request is due (laid out, then another page
// shown within the delay): the tiles ask nothing while hidden, the page asking for what it shows
// as it is shown again.
void tst_PortletContainer::aTileHiddenBeforeItsRankingsAreDueAsksNone()
{
    auto tile = std::make_unique<PortletContainer>();
    tile->setTrendPanelType(PortletIndex1List);
    m_session.waitForQuiet();
    QCOMPARE(m_session.count(kQuoteSort), 0);
    tile->resize(601, 124);
    tile->show();
    QVERIFY(tile->rankingTimer() && tile->rankingTimer()->isActive());
    tile->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!tile->rankingTimer()->isActive(), TIMEOUT);
    m_session.waitForQuiet(300);
    QCOMPARE(m_session.count(kQuoteSort), 0);
}

void tst_PortletContainer::rankingsAtTheDaysStart_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("field");
    QTest::addColumn<QTime>("time"); // China time
    QTest::addColumn<bool>("ranked"); // whether the tile has anything to rank yet
    // Before the call auction no price: the change ranks nothing either.
    QTest::newRow("changes at 09:05") << 5 << 14 << QTime(9, 5) << false;
    QTest::newRow("changes at 09:20") << 5 << 14 << QTime(9, 20) << true;
    QTest::newRow("speeds at 09:20") << 5 << 9 << QTime(9, 20) << false;
    // The match alone moves no price: every speed is 0, and there is nothing to rank yet.
    QTest::newRow("speeds at 09:26") << 5 << 9 << QTime(9, 26) << false;
    QTest::newRow("speeds at 09:40") << 5 << 9 << QTime(9, 40) << true;
    QTest::newRow("capital flows at 09:20") << 6 << 39 << QTime(9, 20) << false;
    // The opening match is neither bought nor sold: money flows with the continuous trades.
    QTest::newRow("capital flows at 09:26") << 6 << 39 << QTime(9, 26) << false;
    QTest::newRow("capital flows at 09:30:20") << 6 << 39 << QTime(9, 30, 20) << true;
}

// Changes come with the call auction's indicative prices, speeds with the trades and money flows
// with the continuous trades: until a row has its figure there is nothing to rank, and the tile
// lists nothing rather than the same codes in the same order in both its lists, as the market
// centre's ranking blocks do. Once ranked, the figures are figures, never "--".
void tst_PortletContainer::rankingsAtTheDaysStart()
{
    QFETCH(int, kind);
    QFETCH(int, field);
    QFETCH(QTime, time);
    QFETCH(bool, ranked);
    const auto restore = standAt(time);
    auto tile = makeTile(PortletPanelType(kind), QSize(601, 231));
    // Each list gets its model with its first ranking.
    QTRY_VERIFY_WITH_TIMEOUT(tile->leftList()->model() && tile->rightList()->model(), TIMEOUT);
    m_session.waitForQuiet();
    // The tile of changes and speeds ranks the change on the left, the speed on the right.
    const QList<const QAbstractItemView *> ranking = kind == 6
        ? QList<const QAbstractItemView *> { tile->leftList(), tile->rightList() }
        : field == 14 ? QList<const QAbstractItemView *> { tile->leftList() }
                      : QList<const QAbstractItemView *> { tile->rightList() };
    for (const QAbstractItemView *list : ranking) {
        const QAbstractItemModel *model = list->model();
        QCOMPARE(model->rowCount() > 0, ranked);
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const auto cell
                    = model->index(row, column).data(Qt::UserRole).value<SimpleItemData>();
                if (cell.field == field)
                    QVERIFY2(cell.text != QLatin1String("--"), qPrintable(cell.text));
            }
        }
    }
}

void tst_PortletContainer::rankingSelection()
{
    const auto tile = makeRankingTile();
    QVERIFY2(tile, "the rankings did not come");
    QStringList reported;
    connect(tile.get(), &PortletContainer::stockRowSelected, this,
        [&](const RDQuoteSortDescModel &row) { reported.append(row.dtSecCode); });

    tile->leftList()->selectRow(2);
    QCOMPARE(reported, QStringList { tile->leftStockList.at(2).dtSecCode });
    QCOMPARE(tile->leftSelectedRow, 2);

    // A refresh re-selects row 2 without reporting it again.
    m_session.clearLog();
    tile->timerFired();
    QVERIFY(m_session.waitForCount(kQuoteSort, 2));
    QTRY_COMPARE_WITH_TIMEOUT(m_session.replyWindows(kQuoteSort).size(), 2, TIMEOUT);
    m_session.waitForQuiet();
    QCOMPARE(tile->leftList()->currentIndex().row(), 2);
    QCOMPARE(reported.size(), 1);

    // Another board forgets the row: the new board's list selects nothing of its own accord.
    m_session.clearLog();
    tile->leftCombo()->setCurrentIndex(1);
    QVERIFY(m_session.waitForCount(kQuoteSort, 1));
    QCOMPARE(sortRequest(m_session.requests<RDQuoteSortReq>(kQuoteSort).first()),
        QStringLiteral("14,0,2,0,7"));
    QCOMPARE(tile->leftSelectedRow, -1);
    QTRY_COMPARE_WITH_TIMEOUT(m_session.replyWindows(kQuoteSort).size(), 1, TIMEOUT);
    m_session.waitForQuiet();
    QVERIFY(!tile->leftList()->selectionModel()->hasSelection());
    QCOMPARE(reported.size(), 1);

    // A double click opens the whole list at the row.
    QList<int> opened;
    connect(tile.get(),
        QOverload<QList<RDQuoteSortDescModel>, int>::of(&PortletContainer::stockRowDoubleClicked),
        this,
        [&](const QList<RDQuoteSortDescModel> &rows, int row) { opened << rows.size() << row; });
    emit tile->rightList()->rowDoubleClicked(1);
    QCOMPARE(opened, (QList<int> { tile->rightStockList.size(), 1 }));
    emit tile->rightList()->rowDoubleClicked(99);
    QCOMPARE(opened.size(), 2);
}

void tst_PortletContainer::rankingSelectionFollowsTheStock_data()
{
    QTest::addColumn<bool>("staysRanked");
    QTest::newRow("moved within the ranking") << true;
    QTest::newRow("left the ranking") << false;
}

// The third stock of the gain ranking is chosen; by the next refresh the ranking has moved it.
// The highlight stays with it, or goes when it has left the seven, and a click on the row that
// now stands third shows that row.
void tst_PortletContainer::rankingSelectionFollowsTheStock()
{
    QFETCH(bool, staysRanked);
    const auto tile = makeRankingTile();
    QVERIFY2(tile, "the rankings did not come");
    QStringList reported;
    connect(tile.get(), &PortletContainer::stockRowSelected, this,
        [&](const RDQuoteSortDescModel &row) { reported.append(row.dtSecCode); });
    tile->leftList()->selectRow(2);
    const QString chosen = tile->leftStockList.at(2).dtSecCode;
    QCOMPARE(reported, QStringList { chosen });

    // A whole-market sort for each minute: searched aside, while the connections go on.
    const auto [later, at] = Testing::runAside([chosen, staysRanked] {
        RDQuoteSortReq gains;
        gains.eSortField = 14;
        gains.eSortSet = 1;
        gains.iCount = 7;
        Fixtures::MarketClock minute = HomeTesting::clock();
        minute.minutesElapsed = 0;
        int row = 2;
        while (minute.minutesElapsed < 240) {
            if (++minute.minutesElapsed == HomeTesting::clock().minutesElapsed)
                continue;
            row = -1;
            const RDQuoteSortRsp reply = Fixtures::quoteSortReply(gains, minute);
            for (int i = 0; i < int(reply.vRDQuoteSortDesc.size()); ++i) {
                if (reply.vRDQuoteSortDesc.at(i).sDtSecCode == chosen)
                    row = i;
            }
            if (staysRanked ? row >= 0 && row != 2 : row < 0)
                break;
        }
        return std::pair(minute, row);
    });
    QVERIFY2(staysRanked ? at >= 0 && at != 2 : at < 0, "no minute moves the stock so");
    m_session.fixture.tcp.setFixedClock(later);
    m_session.clearLog();
    tile->timerFired();
    QVERIFY(m_session.waitForCount(kQuoteSort, 2));
    QTRY_COMPARE_WITH_TIMEOUT(m_session.replyWindows(kQuoteSort).size(), 2, TIMEOUT);
    m_session.waitForQuiet();
    QCoreApplication::processEvents();
    m_session.fixture.tcp.setFixedClock(HomeTesting::clock());

    QCOMPARE(tile->leftList()->currentIndex().row(), at);
    QCOMPARE(tile->leftList()->selectionModel()->hasSelection(), staysRanked);
    QCOMPARE(reported.size(), 1);
    const QString third = tile->leftStockList.at(2).dtSecCode;
    QVERIFY(third != chosen);
    tile->leftList()->selectRow(2);
    QCOMPARE(reported, (QStringList { chosen, third }));
}

void tst_PortletContainer::plateTable()
{
    const auto tile = makeTile(PortletPlate, QSize(601, 414));
    StockListView *table = tile->plateListView;
    QVERIFY(table);
    QCOMPARE(table->geometry(), QRect(0, 24, 601, 390));
    const auto sent = [this] {
        QStringList list;
        for (const RDQuoteSortReq &request : m_session.requests<RDQuoteSortReq>(kQuoteSort))
            list.append(sortRequest(request));
        return list;
    };

    // The first page of the concept plates, under the table's own id.
    QVERIFY(m_session.waitForCount(kQuoteSort, 1));
    QCOMPARE(sent(), QStringList { "14,0,102,0,100" });
    QTRY_VERIFY_WITH_TIMEOUT(!table->storedRows().isEmpty(), TIMEOUT);
    QCOMPARE(m_session.replyWindows(kQuoteSort), QList<ulong> { idOf(table) });
    const int concepts = table->storedRows().size();
    QCOMPARE(table->itemModel()->rowCount(), concepts);
    QCOMPARE(tile->leftStockList.size(), concepts);
    QCOMPARE(table->pageLimit, 1);
    QCOMPARE(table->columnWidth(8), 110);
    QCOMPARE(table->columnWidth(20), 130);
    for (const RDQuoteSortDescModel &row : table->storedRows())
        QVERIFY2(row.dtSecCode.startsWith(QLatin1String("0120885")), qPrintable(row.dtSecCode));

    // Every selection is reported, and a double click opens the whole list at the row.
    QStringList reported;
    connect(tile.get(), &PortletContainer::stockRowSelected, this,
        [&](const RDQuoteSortDescModel &row) { reported.append(row.dtSecCode); });
    table->selectRow(1);
    table->selectRow(0);
    QCOMPARE(reported,
        (QStringList { tile->leftStockList.at(1).dtSecCode, tile->leftStockList.at(0).dtSecCode }));
    QList<int> opened;
    connect(tile.get(),
        QOverload<QList<RDQuoteSortDescModel>, int>::of(&PortletContainer::stockRowDoubleClicked),
        this,
        [&](const QList<RDQuoteSortDescModel> &rows, int row) { opened << rows.size() << row; });
    emit table->rowDoubleClicked(2);
    QCOMPARE(opened, (QList<int> { concepts, 2 }));

    // Another plate set keeps the header's sort and starts at its first row.
    table->clickSection(3);
    QVERIFY(m_session.waitForCount(kQuoteSort, 2));
    QCOMPARE(sent().last(), QStringLiteral("14,1,102,0,100"));
    m_session.waitForQuiet();
    m_session.clearLog();
    QPushButton *industry = tile->findChild<QPushButton *>(QStringLiteral("industryBtn"));
    QVERIFY(industry);
    industry->click();
    QVERIFY(m_session.waitForCount(kQuoteSort, 1));
    QCOMPARE(sent(), QStringList { "14,1,101,0,100" });
    QTRY_VERIFY_WITH_TIMEOUT(!table->storedRows().isEmpty()
            && table->storedRows().first().dtSecCode.startsWith(QLatin1String("0120881")),
        TIMEOUT);

    // Paging appends the next page after the rows shown instead of loading the first again.
    m_session.waitForQuiet();
    m_session.clearLog();
    table->pageSize = 2;
    industry->click();
    QVERIFY(m_session.waitForCount(kQuoteSort, 1));
    QTRY_COMPARE_WITH_TIMEOUT(table->storedRows().size(), 2, TIMEOUT);
    const QList<RDQuoteSortDescModel> firstPage = table->storedRows();
    table->startOffset = 2;
    emit table->reload();
    QVERIFY(m_session.waitForCount(kQuoteSort, 2));
    QCOMPARE(sent(), (QStringList { "14,1,101,0,2", "14,1,101,2,2" }));
    QTRY_COMPARE_WITH_TIMEOUT(table->storedRows().size(), 4, TIMEOUT);
    QCOMPARE(table->itemModel()->rowCount(), 4);
    QCOMPARE(tile->leftStockList.size(), 4);
    QCOMPARE(table->storedRows().mid(0, 2).first().dtSecCode, firstPage.first().dtSecCode);
    QVERIFY(table->storedRows().at(2).dtSecCode != firstPage.first().dtSecCode);

    // The periodic refresh asks for every row loaded so far and keeps them.
    m_session.waitForQuiet();
    m_session.clearLog();
    tile->timerFired();
    QVERIFY(m_session.waitForCount(kQuoteSort, 1));
    QCOMPARE(sent(), QStringList { "14,1,101,0,4" });
    m_session.waitForQuiet();
    QTRY_COMPARE_WITH_TIMEOUT(m_session.replyWindows(kQuoteSort).size(), 1, TIMEOUT);
    QCOMPARE(table->storedRows().size(), 4);
    QCOMPARE(table->itemModel()->rowCount(), 4);
}

// The fourth plate is chosen; by the next refresh the market has moved it to another row. The
// highlight and Return stay with the plate, and the move reports nothing to the linked window.
void tst_PortletContainer::plateTableShowsAnOrderOnceItHasOne_data()
{
    QTest::addColumn<QTime>("time"); // China time
    QTest::addColumn<bool>("priced");
    QTest::addColumn<bool>("ordered");
    QTest::newRow("09:05, before the call auction") << QTime(9, 5) << false << false;
    QTest::newRow("09:20, the call auction") << QTime(9, 20) << true << false;
    QTest::newRow("09:26, the match stands") << QTime(9, 26) << true << true;
}

// Before the call auction no plate has a price: the plates come in the codes' order, listed to
// be chosen still, under no arrow. In the auction each stands at its previous close, its members'
// level until their opening matches, in no order yet; the match's prices bring the order and the
// arrow.
void tst_PortletContainer::plateTableShowsAnOrderOnceItHasOne()
{
    QFETCH(QTime, time);
    QFETCH(bool, priced);
    QFETCH(bool, ordered);
    const auto restore = standAt(time);
    const auto tile = makeTile(PortletPlate, QSize(601, 414));
    StockListView *table = tile->plateListView;
    QTRY_VERIFY_WITH_TIMEOUT(!table->storedRows().isEmpty(), TIMEOUT);
    m_session.waitForQuiet();
    QCOMPARE(table->sortField, 14);
    QCOMPARE(table->sortArrowShown(), ordered);
    QCOMPARE(table->cellData(0, 3).text == QLatin1String("--"), !priced);
}

void tst_PortletContainer::plateSelectionFollowsThePlate()
{
    const auto tile = makeTile(PortletPlate, QSize(601, 414));
    StockListView *table = tile->plateListView;
    QTRY_VERIFY_WITH_TIMEOUT(table->storedRows().size() > 4, TIMEOUT);
    m_session.waitForQuiet();
    QStringList reported;
    connect(tile.get(), &PortletContainer::stockRowSelected, this,
        [&](const RDQuoteSortDescModel &row) { reported.append(row.dtSecCode); });
    table->selectRow(3);
    const QString chosen = tile->leftStockList.at(3).dtSecCode;
    QCOMPARE(reported, QStringList { chosen });

    RDQuoteSortReq plates;
    plates.eSortField = 14;
    plates.eSortSet = table->boardSet;
    plates.iCount = 100;
    const auto [later, at] = Testing::runAside([plates, chosen] {
        Fixtures::MarketClock minute = HomeTesting::clock();
        int row = 3;
        while (row == 3 && minute.minutesElapsed < 240) {
            ++minute.minutesElapsed;
            const RDQuoteSortRsp reply = Fixtures::quoteSortReply(plates, minute);
            for (int i = 0; i < int(reply.vRDQuoteSortDesc.size()); ++i) {
                if (reply.vRDQuoteSortDesc.at(i).sDtSecCode == chosen)
                    row = i;
            }
        }
        return std::pair(minute, row);
    });
    QVERIFY2(at >= 0 && at != 3, "no minute moves the plate");
    m_session.fixture.tcp.setFixedClock(later);
    m_session.clearLog();
    tile->timerFired();
    QVERIFY(m_session.waitForCount(kQuoteSort, 1));
    QTRY_COMPARE_WITH_TIMEOUT(tile->leftStockList.value(at).dtSecCode, chosen, TIMEOUT);
    m_session.waitForQuiet();
    QCoreApplication::processEvents();
    m_session.fixture.tcp.setFixedClock(HomeTesting::clock());

    QCOMPARE(table->currentIndex().row(), at);
    QCOMPARE(reported, QStringList { chosen });
    QString opened;
    connect(tile.get(),
        QOverload<QList<RDQuoteSortDescModel>, int>::of(&PortletContainer::stockRowDoubleClicked),
        this, [&](const QList<RDQuoteSortDescModel> &rows, int row) {
            opened = rows.value(row).dtSecCode;
        });
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(opened, chosen);
}

void tst_PortletContainer::linkedWindowChartsPlateRows()
{
    // A plate row handed to the linked window: the plate's own minutes and snapshot.
    const auto tile = makeTile(PortletOther, QSize(333, 207));
    tile->refreshTrendData(); // nothing shown yet: nothing asked
    m_session.waitForQuiet();
    QCOMPARE(m_session.count(QStringLiteral("getTrend")), 0);
    QCOMPARE(m_session.count(kPortfolioSort), 0);

    RDQuoteSortDescModel plate;
    plate.dtSecCode = QStringLiteral("0120885001");
    plate.name = QStringLiteral("人工智能");
    tile->setStockInfo(plate);
    QVERIFY(m_session.waitForCount(QStringLiteral("getTrend"), 1));
    QVERIFY(m_session.waitForCount(QStringLiteral("getQuote"), 1));
    QTRY_VERIFY_WITH_TIMEOUT(tile->trendView->getMaxVolumn() > 0, TIMEOUT);
    QCOMPARE(tile->getStockCode(), plate.dtSecCode);

    // Pushed quotes of other codes leave the chart alone.
    SecQuote other;
    other.sDtSecCode = QStringLiteral("0105000001");
    other.fNow = 1;
    tile->quotePushed(other);
    QCOMPARE(tile->getStockCode(), plate.dtSecCode);
}

void tst_PortletContainer::newsTile()
{
    RestService &service = m_session.fixture.http->service();
    const auto tile = makeTile(PortletInfoList, QSize(333, 400));
    QCOMPARE(tile->infoType, 1);
    QVERIFY(tile->titleButtons().at(2)->isHidden());
    QCOMPARE(tile->titleButtons().at(2)->text(), QStringLiteral("短线精灵"));
    QTRY_COMPARE_WITH_TIMEOUT(
        tile->rollNewsView->news().size(), PortletContainer::kNewsPageSize, TIMEOUT);
    const QJsonObject first = body(service.lastReceived(kNewsPath));
    QCOMPARE(first.value(QStringLiteral("pageNo")).toInt(), 1);
    QCOMPARE(first.value(QStringLiteral("pageSize")).toInt(), 30);
    QVERIFY(!first.contains(QStringLiteral("recommend")));
    QVERIFY(!first.contains(QStringLiteral("publishTime")));
    QVERIFY(!tile->replaceRollNews);
    // The thread lets go once it has finished, after its result.
    QTRY_VERIFY_WITH_TIMEOUT(!tile->rollNewsThread, TIMEOUT);

    // Only important news: the next result replaces the list.
    tile->importantCheckBox()->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(!tile->rollNewsThread && !tile->replaceRollNews, TIMEOUT);
    QCOMPARE(body(service.lastReceived(kNewsPath)).value(QStringLiteral("recommend")).toInt(), 1);
    for (const RollNews &item : tile->rollNewsView->news())
        QCOMPARE(item.recommend, 1);

    // A failed call changes nothing: the list stays, and so does a pending replacement.
    const QList<RollNews> shown = tile->rollNewsView->news();
    tile->replaceRollNews = true;
    m_session.fixture.http->setFault(HttpServer::Fault::ServerError);
    tile->timerFired();
    QTRY_VERIFY_WITH_TIMEOUT(!tile->rollNewsThread, TIMEOUT);
    m_session.fixture.http->setFault(HttpServer::Fault::None);
    QCOMPARE(tile->rollNewsView->news().size(), shown.size());
    QVERIFY(tile->replaceRollNews);

    // The bottom of the list asks for the page before its last item.
    tile->rollNewsView->verticalScrollBar()->setValue(
        tile->rollNewsView->verticalScrollBar()->maximum());
    QTRY_VERIFY_WITH_TIMEOUT(
        !tile->rollNewsNextThread && tile->rollNewsView->news().size() > shown.size(), TIMEOUT);
    QCOMPARE(body(service.lastReceived(kNewsPath))
                 .value(QStringLiteral("publishTime"))
                 .toVariant()
                 .toLongLong(),
        shown.last().publishTime);

    // A press opens an item; a press on a stock's name selects it through the tile.
    QSignalSpy codes(tile.get(), &PortletContainer::receiveCode);
    const QRect row = tile->rollNewsView->visualRect(tile->rollNewsView->model()->index(0, 0));
    QTest::mouseClick(
        tile->rollNewsView->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(30, 30));
    QVERIFY(tile->rollNewsView->isExpanded(0));
    const RollNewsItemDelegate::Layout parts
        = RollNewsItemDelegate::layout({ tile->rollNewsView->news().first(), true },
            tile->rollNewsView->visualRect(tile->rollNewsView->model()->index(0, 0)));
    QTest::mouseClick(
        tile->rollNewsView->viewport(), Qt::LeftButton, {}, parts.stockBoxes.first().center());
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.at(0).at(0).toString(),
        tile->rollNewsView->news().first().stockList.first().secuCode);
}

void tst_PortletContainer::unusualTile()
{
    const auto tile = makeTile(PortletInfoList, QSize(333, 400));
    QTRY_VERIFY_WITH_TIMEOUT(!tile->rollNewsThread, TIMEOUT);
    m_session.clearLog();
    tile->titleButtons().at(1)->click();
    QCOMPARE(tile->infoType, 2);
    QCOMPARE(tile->noticeLabel()->text(), QStringLiteral("盘中行情异动提醒"));
    QVERIFY(tile->importantCheckBox()->isHidden());
    QCOMPARE(tile->infoStack->currentWidget(), tile->transcationView);
    QTRY_COMPARE_WITH_TIMEOUT(
        tile->transcationView->records().size(), PortletContainer::kUnusualPageSize, TIMEOUT);
    // The server reports a request after it has sent the reply: the records may come first.
    QVERIFY(m_session.waitForCount(kUnusual, 1));
    const UnusualRecordSecondReq newest
        = m_session.requests<UnusualRecordSecondReq>(kUnusual).first();
    QCOMPARE(newest.iCount, 200);
    QCOMPARE(newest.iTime, 150000); // no cursor: the newest records
    // The list's codes are its own subscription while it is shown.
    QCOMPARE(SubscribeManager::instance()->codesOf(tile->transcationView),
        tile->transcationView->shownCodes());
    tile->setPanelVisibileState(false);
    QVERIFY(SubscribeManager::instance()->codesOf(tile->transcationView).isEmpty());
    tile->setPanelVisibileState(true);

    // The bottom asks once for the records before the oldest shown, which are appended.
    const int oldest = tile->transcationView->getLastModel();
    QScrollBar *bar = tile->transcationScrollBar;
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, TIMEOUT);
    bar->setValue(bar->maximum());
    QCOMPARE(tile->unusualPageLoading, 1);
    bar->setValue(0);
    bar->setValue(bar->maximum());
    QVERIFY(m_session.waitForCount(kUnusual, 2));
    m_session.waitForQuiet();
    QCOMPARE(m_session.count(kUnusual), 2);
    QCOMPARE(m_session.requests<UnusualRecordSecondReq>(kUnusual).last().iTime, oldest);
    QTRY_COMPARE_WITH_TIMEOUT(tile->unusualPageLoading, 0, TIMEOUT);
    QVERIFY(tile->transcationView->records().size() > PortletContainer::kUnusualPageSize);
    QVERIFY(tile->transcationView->getLastModel() < oldest);

    // A newest page that shares nothing with the shown list (here the morning of the day
    // before: a new day's list) replaces it.
    Fixtures::MarketClock dayBefore = HomeTesting::clock();
    dayBefore.date = Fixtures::SyntheticMarket::previousTradingDay(dayBefore.date);
    dayBefore.minutesElapsed = 30;
    m_session.fixture.tcp.setFixedClock(dayBefore);
    tile->timerFired();
    QVERIFY(m_session.waitForCount(kUnusual, 3));
    const auto onlyTheMorning = [&] {
        for (const UnusualRecord &record : tile->transcationView->records()) {
            if (record.iTime >= 100100)
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(onlyTheMorning(), TIMEOUT);
    m_session.fixture.tcp.setFixedClock(HomeTesting::clock());

    // A press on a record's name selects its stock.
    QSignalSpy codes(tile.get(), &PortletContainer::receiveCode);
    const QRect row
        = tile->transcationView->visualRect(tile->transcationView->model()->index(0, 0));
    QTest::mouseClick(
        tile->transcationView->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(70, 10));
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.at(0).at(0).toString(), tile->transcationView->records().first().sDtSecCode);
}

QTEST_MAIN(tst_PortletContainer)
#include "tst_portletcontainer.moc"
