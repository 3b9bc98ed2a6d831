// Screens of the dragon-tiger, IPO and margin-trading pages from the local server at a fixed
// clock, in both skins, saved into the build folder's screens/discover for people to look at.

#include "common/testcase.h"
#include "discovertesting.h"
#include "ui/discover/hedgingchartview.h"
#include "ui/discover/hedgingview.h"
#include "ui/discover/lhbdepartmentlist.h"
#include "ui/discover/lhbdetailview.h"
#include "ui/discover/lhbview.h"
#include "ui/discover/newstockluckywidget.h"
#include "ui/discover/newstockview.h"

#include <QDir>
#include <QHoverEvent>
#include <QPushButton>

using namespace Viroz;
using namespace Viroz::DiscoverTesting;

namespace {

// Each page is shown at this size first, and margin() comes back to it after trying other window
// sizes, so the pictures of one page can be compared across the two skins.
const QSize kScreen(1400, 820);

// Grabs the page with its child widgets into a PNG and returns the path for the caller to log. A
// later picture of the same name replaces the earlier one, so each name carries the step and the
// skin.
QString save(QWidget &page, const QString &name)
{
    const QString path = screensFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    page.grab().save(path);
    return path;
}

// The page background the discover panel gives its pages.
void stylePage(QWidget &page)
{
    // A plain QWidget subclass paints a style sheet background only with this attribute set. The
    // colour is read at the time of the call, so applySkin() has to run before this.
    page.setAttribute(Qt::WA_StyledBackground);
    page.setStyleSheet(QStringLiteral("background-color:")
        + CacheManager::instance()->backgroundColor + QLatin1Char(';'));
}

} // namespace

// Each test runs once per skin and goes the same way: set the skin, build and show the page, wait
// for its data, drive it, save pictures. The few checks make sure that a picture shows a loaded
// page and not an empty one.
class tst_DiscoverScreens : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_servers.start()); }
    void cleanupTestCase() { m_servers.stop(); }
    void dragonTiger();
    void dragonTiger_data() { screens_data(); }
    void newStocks();
    void newStocks_data() { screens_data(); }
    void margin();
    void margin_data() { screens_data(); }

private:
    static void screens_data();
    // The skin is kept in the shared CacheManager and outlasts the test that set it, so each test
    // calls this before it builds its page.
    static void applySkin(bool classic)
    {
        if (classic)
            CacheManager::instance()->setClassicStyle();
        else
            CacheManager::instance()->setDeepStyle();
    }

    Servers m_servers;
};

// The flag picks the skin, and the text ends the file names, so the two runs do not overwrite each
// other.
void tst_DiscoverScreens::screens_data()
{
    QTest::addColumn<bool>("classic");
    QTest::addColumn<QString>("skin");
    QTest::newRow("dark") << false << "dark";
    QTest::newRow("classic") << true << "classic";
}

void tst_DiscoverScreens::dragonTiger()
{
    QFETCH(bool, classic);
    QFETCH(QString, skin);
    applySkin(classic);
    LHBView page;
    stylePage(page);
    // The detail panel takes its width from the screen: as on a common 1920-pixel one.
    page.detailView()->setFixedWidth(int(0.325 * 1920));
    page.resize(kScreen);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY_WITH_TIMEOUT(!page.rows().isEmpty(), BoxTesting::Server::TIMEOUT);
    page.listView()->selectRow(1);
    QTRY_COMPARE_WITH_TIMEOUT(page.detailView()->stockItem().sDtSecCode,
        page.rows().at(1).sDtSecCode, BoxTesting::Server::TIMEOUT);
    // The matching code shows that the panel has taken up row 1; the quiet half second lets the
    // traffic that follows end before the grab.
    m_servers.tcp.waitForQuiet(500);
    qInfo().noquote() << save(page, QStringLiteral("lhb_") + skin);
    page.showCalender();
    qInfo().noquote() << save(page, QStringLiteral("lhb_calendar_") + skin);
}

void tst_DiscoverScreens::newStocks()
{
    QFETCH(bool, classic);
    QFETCH(QString, skin);
    applySkin(classic);
    NewStockView page;
    stylePage(page);
    page.resize(kScreen);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(settled([&] { return page.requestsInFlight(); }));
    QCOMPARE(page.rows().size(), 100);
    // Finds the first row with at least four lottery lines, so the pop-up has several blocks to
    // show. If there is none the index stays -1, and the check below stops the test before it is
    // used.
    int withLines = -1;
    for (int i = 0; i < page.rows().size() && withLines < 0; ++i) {
        if (page.rows().at(i)->licoFpLotnums.size() >= 4)
            withLines = i;
    }
    QVERIFY(withLines >= 0);
    page.rowSelected(page.listView()->model()->index(withLines, NewStockView::kLotteryColumn));
    QVERIFY(page.luckyWidget() && page.luckyWidget()->isVisible());
    qInfo().noquote() << save(page, QStringLiteral("newstock_popup_") + skin);
    page.luckyWidget()->closeWidget();
    QTest::mouseClick(page.boardButtons().at(4), Qt::LeftButton);
    QVERIFY(settled([&] { return page.requestsInFlight(); }));
    qInfo().noquote() << save(page, QStringLiteral("newstock_star_") + skin);
}

void tst_DiscoverScreens::margin()
{
    QFETCH(bool, classic);
    QFETCH(QString, skin);
    applySkin(classic);
    HedgingView page;
    stylePage(page);
    page.resize(kScreen);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(settled([&] { return page.requestsInFlight(); }));
    HedgingChartView *chart = page.overviewChart(0);
    // The hover is sent straight to the chart, 100 pixels in from its right edge, so the picture
    // does not depend on where the real mouse is.
    QHoverEvent move(QEvent::HoverMove, QPoint(chart->width() - 100, 120), QPoint(-1, -1));
    QCoreApplication::sendEvent(chart, &move);
    qInfo().noquote() << save(page, QStringLiteral("margin_overview_") + skin);
    // The page in the main windows of 1024, 1280 and 1600 pixels' width, less the navigation
    // bar and the status bar.
    const QSize windows[] = { QSize(976, 612), QSize(1232, 692), QSize(1552, 972) };
    const auto atEachWindow = [&](const QString &name) {
        for (const QSize &size : windows) {
            page.resize(size);
            QVERIFY(settled([&] { return page.requestsInFlight(); }));
            // The file name gives the window's width, 48 pixels more than the page's: 976 becomes
            // 1024, 1232 becomes 1280 and 1552 becomes 1600.
            qInfo().noquote() << save(
                page, name + skin + QLatin1Char('_') + QString::number(size.width() + 48));
        }
        page.resize(kScreen);
    };
    atEachWindow(QStringLiteral("margin_overview_"));

    QTest::mouseClick(page.stockButton(), Qt::LeftButton);
    QVERIFY(settled([&] { return page.requestsInFlight(); }));
    QCOMPARE(page.stockChart()->recordCount(), 90);
    QHoverEvent stockMove(QEvent::HoverMove, QPoint(300, 150), QPoint(-1, -1));
    QCoreApplication::sendEvent(page.stockChart(), &stockMove);
    qInfo().noquote() << save(page, QStringLiteral("margin_stock_") + skin);
    atEachWindow(QStringLiteral("margin_stock_"));
}

VIROZ_DISCOVER_TEST_MAIN(tst_DiscoverScreens)
#include "tst_lhbnewstockhedgingscreens.moc"
