// The connect-flow page against the local server at a fixed clock: it settles and fills every
// view, asks for a picked day's history and for the ranking only once it is opened, and leaves
// pictures of its screens (top-ten deals and ranking, both skins, before the open and in
// trading) in the build folder.

#include "common/sourcedir.h"
#include "common/testcase.h"
#include "discovertesting.h"
#include "domain/capitalflow.h"
#include "domain/trend.h"
#include "fixtures/connectfixtures.h"
#include "model/ggttoptenmodel.h"
#include "model/stocksrankedmodel.h"
#include "ui/charts/boxtesting.h"
#include "ui/charts/chartview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendtestowner.h"
#include "ui/discover/bxcapitalpage.h"
#include "ui/discover/bxhistorytrendview.h"
#include "ui/discover/bxpreview.h"
#include "ui/discover/bxtrendview.h"
#include "ui/discover/finderpanel.h"
#include "ui/discover/lgtview.h"
#include "ui/discover/northbound.h"
#include "ui/discover/stockranked.h"
#include "ui/discover/tendealpage.h"
#include "widgets/calendarwidget.h"
#include "widgets/frozentable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Viroz;
using namespace Viroz::DiscoverTesting;

namespace {

// 13:29 of the fixtures' trading day, or 09:15 of its call auction.
Fixtures::MarketClock marketClock(bool preOpen)
{
    Fixtures::MarketClock clock;
    if (preOpen) {
        // The day's flow record is out (all zero); nothing has traded.
        clock.minutesElapsed = 1;
        clock.auctionSecond = 9 * 3600 + 15 * 60;
    } else {
        clock.minutesElapsed = 150;
    }
    return clock;
}

} // namespace

class tst_DiscoverScreens : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pageSettles();
    void screens_data();
    void screens();

private:
    // Opens the connect-flow page and waits until every view holds its data.
    void openAndSettle(bool preOpen);

    QTemporaryDir m_home;
    BoxTesting::Server m_server;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<FinderPanel> m_panel;
    LGTView *m_page = nullptr;
};

void tst_DiscoverScreens::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    // The program's fonts and application style sheet, so that the pictures look like it.
    const QString sources = TestPaths::sourcePath(QStringLiteral("src/resources/"));
    const int font = QFontDatabase::addApplicationFont(sources + "fonts/DejaVuSansCondensed.ttf");
    QVERIFY(font >= 0);
    QFont::insertSubstitutions(FONT_FAMILY_DIGITS,
        QFontDatabase::applicationFontFamilies(font) + QStringList { "Noto Sans CJK SC" });
    QApplication::setFont(QFont(FONT_FAMILY_DIGITS));
    QFile css(sources + "qss/mac.css");
    QVERIFY(css.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(css.readAll()));
    QVERIFY(m_server.start());
}

void tst_DiscoverScreens::cleanupTestCase()
{
    SubscribeManager::instance()->release();
    QuoteManager::instance()->release();
    SourceManager::instance()->release();
}

void tst_DiscoverScreens::init()
{
    if (!startStep())
        return;

    m_clock = std::make_unique<Clock>();
}

void tst_DiscoverScreens::cleanup()
{
    const auto step = endStep();

    m_panel.reset();
    m_page = nullptr;
    m_clock.reset();
    useSkin(1);
}

void tst_DiscoverScreens::openAndSettle(bool preOpen)
{
    // An earlier row's replies and requests land before the market moves.
    BoxTesting::settleHubs();
    m_server.waitForQuiet();
    QCoreApplication::processEvents();
    const Fixtures::MarketClock clock = marketClock(preOpen);
    QVERIFY(m_server.moveClock(clock));
    MarketClock::setSource([clock] { return clock.unixTime(); });
    m_panel = std::make_unique<FinderPanel>();
    m_panel->resize(1440, 900);
    m_panel->setSelectedFinderType(1);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    m_page = m_panel->lgtView();
    QVERIFY(m_page);

    BXCapitalPage *strip = m_page->capitalPage();
    TenDealPage *deals = m_page->tenDealPage();
    auto *shanghai = qobject_cast<GgtTopTenModel *>(deals->shanghaiTable()->model());
    auto *shenzhen = qobject_cast<GgtTopTenModel *>(deals->shenzhenTable()->model());
    const int timeout = BoxTesting::Server::TIMEOUT;
    QTRY_COMPARE_WITH_TIMEOUT(m_page->calendar()->currentDate, QDate(2020, 8, 13), timeout);
    QTRY_COMPARE_WITH_TIMEOUT(strip->preview()->capitalValue().iDate, 20200813, timeout);
    QTRY_VERIFY_WITH_TIMEOUT(strip->historyView()->netDays().size() == 30, timeout);
    QTRY_VERIFY_WITH_TIMEOUT(!strip->historyView()->indexPoints().isEmpty(), timeout);
    QTRY_VERIFY_WITH_TIMEOUT(shanghai->rowCount() == 10 && shenzhen->rowCount() == 10, timeout);
    QTRY_VERIFY_WITH_TIMEOUT(deals->chartView()->getKlineView()->barsReady, timeout);
    if (!preOpen) {
        QTRY_VERIFY_WITH_TIMEOUT(!strip->trendView()->flowScale().isEmpty(), timeout);
        QTRY_VERIFY_WITH_TIMEOUT(!strip->trendView()->priceScale().isEmpty(), timeout);
    }
    QVERIFY(m_page->_todayIsWorkDay());
    QVERIFY(strip->todayIsWork());
    m_server.waitForQuiet();
}

void tst_DiscoverScreens::pageSettles()
{
    openAndSettle(false);
    QCOMPARE(m_page->dateStrList().last(), QStringLiteral("2020-08-13"));
    // The intraday chart draws the server's minute flows so far, and the preview's day figures
    // (its net inflows, and the quota left that it writes from them) are their newest point.
    SHZHCapitalFlowTrendReq today;
    const std::vector<SHZHCapitalFlowTrendInfo> curve
        = Fixtures::shzhCapitalFlowTrendReply(today, marketClock(false)).vFlowTrend;
    QCOMPARE(int(curve.size()), marketClock(false).minutesElapsed);
    const Northbound::Scale drawn
        = Northbound::flowScale(QList<SHZHCapitalFlowTrendInfo>(curve.begin(), curve.end()));
    BXCapitalPage *strip = m_page->capitalPage();
    QCOMPARE(strip->trendView()->flowScale().lo, drawn.lo);
    QCOMPARE(strip->trendView()->flowScale().hi, drawn.hi);
    QCOMPARE(strip->preview()->capitalValue().fSHNetInflow, curve.back().fSHNetInflow);
    QCOMPARE(strip->preview()->capitalValue().fSZNetInflow, curve.back().fSZNetInflow);
    // The day's top-ten deals come out in its evening: in the session the day before's show.
    QCOMPARE(m_page->tenDealPage()->dateButton()->text(), QStringLiteral("2020-08-12"));
    // The ranking is asked for only once it is opened.
    QCOMPARE(m_server.count(QStringLiteral("getHSHKSort")), 0);

    // Picking 2020-08-12 asks for that day's history of the index and of the flows.
    const int history = m_server.count(QStringLiteral("getRtMinEx"));
    m_page->calendar()->currentDate = QDate(2020, 8, 12);
    emit m_page->calendar()->clicked(QDate(2020, 8, 12));
    QVERIFY(m_server.waitForCount(QStringLiteral("getSHZHCapitalFlowHis"), 1));
    QVERIFY(m_server.waitForCount(QStringLiteral("getRtMinEx"), history + 1));
    const QList<QByteArray> flows = m_server.requests(QStringLiteral("getSHZHCapitalFlowHis"));
    QCOMPARE(decodeRequest<SHZHCapitalFlowHisReq>(flows.last()).iDate, 20200812);
    const QList<QByteArray> minutes = m_server.requests(QStringLiteral("getRtMinEx"));
    const RtMinReq minute = decodeRequest<RtMinReq>(minutes.last());
    QCOMPARE(minute.sDate, QStringLiteral("20200812"));
    QCOMPARE(minute.iDays, 1);
    QCOMPARE(m_page->capitalPage()->preview()->capitalValue().iDate, 20200812);

    m_page->tenDealPage()->rankButton()->click();
    QVERIFY(m_server.waitForCount(QStringLiteral("getHSHKSort"), 1));
    StockRanked *ranked = m_page->tenDealPage()->stockRanked();
    QTRY_VERIFY_WITH_TIMEOUT(ranked->model()->rowCount() > 0, BoxTesting::Server::TIMEOUT);
    QVERIFY(!SubscribeManager::instance()->codesOf(ranked).isEmpty());
}

void tst_DiscoverScreens::screens_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<bool>("preOpen");
    QTest::addColumn<bool>("ranking");
    for (int skin : { 1, 2 }) {
        for (bool preOpen : { false, true }) {
            for (bool ranking : { false, true }) {
                QTest::addRow("%s-%s-%s", skin == 1 ? "dark" : "classic",
                    preOpen ? "preopen" : "trading", ranking ? "ranking" : "topten")
                    << skin << preOpen << ranking;
            }
        }
    }
}

void tst_DiscoverScreens::screens()
{
    QFETCH(int, skin);
    QFETCH(bool, preOpen);
    QFETCH(bool, ranking);
    useSkin(skin);
    openAndSettle(preOpen);
    if (ranking) {
        m_page->tenDealPage()->rankButton()->click();
        StockRanked *ranked = m_page->tenDealPage()->stockRanked();
        QTRY_VERIFY_WITH_TIMEOUT(ranked->model()->rowCount() > 0, BoxTesting::Server::TIMEOUT);
        QTRY_VERIFY_WITH_TIMEOUT(
            ranked->chartView()->getKlineView()->barsReady, BoxTesting::Server::TIMEOUT);
        m_server.waitForQuiet();
    }
    const QString name = QStringLiteral("lgt-%1-%2-%3.png")
                             .arg(skin == 1 ? "dark" : "classic", preOpen ? "preopen" : "trading",
                                 ranking ? "ranking" : "topten");
    const QString path = QDir(screensFolder()).filePath(name);
    const QImage image = m_panel->grab().toImage();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(path));
    // The preview's state: "待开市" before the open, "交易中" in trading, in orange either way.
    QCOMPARE(
        Northbound::marketStateText(true, m_page->capitalPage()->preview()->serverMinute, 20200813),
        preOpen ? QStringLiteral("待开市") : QStringLiteral("交易中"));
}

QTEST_MAIN(tst_DiscoverScreens)
#include "tst_discoverscreens.moc"
