// A skin switch leaves the home page and the watch-list page looking exactly as the same page
// built in the new skin: both drawn from the local server at a fixed clock and compared pixel by
// pixel, in both directions of the switch. On a difference the two pictures and an enlarged cut
// of the differing area go to screens/home/ beside the test.

#include "app/appresources.h"
#include "cache/cachemanager.h"
#include "common/imagedifference.h"
#include "common/testcase.h"
#include "fixtures/syntheticmarket.h"
#include "hometesting.h"
#include "model/rdquotedata.h"
#include "ui/charts/chartview.h"
#include "ui/home/homepanel.h"
#include "ui/home/mystockspanel.h"
#include "ui/home/mystocksview.h"
#include "ui/home/portletcontainer.h"
#include "ui/home/rollnewsview.h"
#include "ui/market/stocklistview.h"
#include "widgets/simplestocklistview.h"
#include "widgets/widgettestsupport.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

#include <memory>

using namespace Viroz;
using HomeTesting::rowsOf;
using HomeTesting::stock;
using HomeTesting::TIMEOUT;
using HomeTesting::useSkin;

namespace {

ProSecInfoList watchList()
{
    ProSecInfoList list;
    for (int i = 0; i < 12; ++i)
        list.vProSecInfo.append(HomeTesting::entry(stock(3 * i), stock(3 * i), 1600001000 - i));
    return list;
}

// A page as the main window holds it, on the skin's background, its watch list asked for.
template<typename Page>
std::unique_ptr<Page> makePage(const QSize &size)
{
    auto page = std::make_unique<Page>();
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(
        QStringLiteral("background-color:") + CacheManager::instance()->backgroundColor);
    HomeTesting::sendPortfolioRequests(page->myStocksView());
    page->myStocksView()->initSelfStock();
    page->resize(size);
    page->show();
    return page;
}

// Waits until every part of the page holds its data.
bool filled(HomePanel *home)
{
    const auto ready = [home] {
        return home->portlet(PortletPlate)->plateListView->storedRows().size() > 0
            && rowsOf(home->portlet(PortletIndex1List)->leftList()) > 0
            && rowsOf(home->portlet(PortletIndex1List)->rightList()) > 0
            && rowsOf(home->portlet(PortletIndex2List)->leftList()) > 0
            && rowsOf(home->portlet(PortletIndex2List)->rightList()) > 0
            && rowsOf(home->portlet(PortletInfoList)->rollNewsView) > 0
            && home->myStocksView()->quoteModel()->rows.size() == 12
            && !home->portlet(PortletOther)->getStockCode().isEmpty();
    };
    return QTest::qWaitForWindowExposed(home) && QTest::qWaitFor(ready, TIMEOUT);
}

bool filled(MyStocksPanel *page)
{
    const auto ready = [page] {
        return page->myStocksView()->quoteModel()->rows.size() == 12
            && !page->trendBox()->code().isEmpty() && !page->klineBox()->code().isEmpty();
    };
    return QTest::qWaitForWindowExposed(page) && QTest::qWaitFor(ready, TIMEOUT);
}

QString screensFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("screens/home"));
    return dir.filePath(QStringLiteral("screens/home"));
}

} // namespace

class tst_HomeSkinSwitch : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void switchedEqualsBuilt_data();
    void switchedEqualsBuilt();

private:
    template<typename Page>
    void compare(int from, int to, const QSize &size, const QString &name);

    HomeTesting::Session m_session;
};

void tst_HomeSkinSwitch::initTestCase()
{
    // The program's own style sheet, as the running program has it.
    AppResources::init();
    qApp->setStyleSheet(AppResources::styleSheet(QStringLiteral(":/qss/mac.css")));
    QVERIFY(m_session.start(watchList()));
}

void tst_HomeSkinSwitch::cleanupTestCase()
{
    useSkin(1);
    m_session.stop();
}

void tst_HomeSkinSwitch::switchedEqualsBuilt_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("home");
    QTest::newRow("home page, dark to classic") << 1 << 2 << true;
    QTest::newRow("home page, classic to dark") << 2 << 1 << true;
    QTest::newRow("watch-list page, dark to classic") << 1 << 2 << false;
    QTest::newRow("watch-list page, classic to dark") << 2 << 1 << false;
}

void tst_HomeSkinSwitch::switchedEqualsBuilt()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, home);
    const QString name
        = QStringLiteral("%1-skin%2to%3").arg(home ? "home" : "watchlist").arg(from).arg(to);
    if (home)
        compare<HomePanel>(from, to, QSize(1440, 860), name);
    else
        compare<MyStocksPanel>(from, to, QSize(1200, 800), name);
}

template<typename Page>
void tst_HomeSkinSwitch::compare(int from, int to, const QSize &size, const QString &name)
{
    useSkin(from);
    auto switched = makePage<Page>(size);
    QVERIFY(filled(switched.get()));
    m_session.waitForQuiet(800);
    useSkin(to);
    // What the main window does on a skin switch.
    switched->setStyleSheet(
        QStringLiteral("background-color:") + CacheManager::instance()->backgroundColor);
    switched->reloadStyle();
    // As it shows, before the figures asked for again come: the rows it holds are in the new
    // skin already.
    const QImage atOnce = WidgetTest::grab(switched.get());

    auto built = makePage<Page>(size);
    QVERIFY(filled(built.get()));
    m_session.waitForQuiet(800);
    QCoreApplication::processEvents();

    const QImage b = WidgetTest::grab(built.get());
    for (const QImage &a : { atOnce, WidgetTest::grab(switched.get()) }) {
        QCOMPARE(a.size(), b.size());
        const QRect differs = differingArea(a, b);
        if (!differs.isEmpty()) {
            const QString base = screensFolder() + QLatin1Char('/') + name;
            a.save(base + QStringLiteral("-switched.png"));
            b.save(base + QStringLiteral("-built.png"));
            const QRect around = differs.adjusted(-10, -10, 10, 10).intersected(a.rect());
            const QSize zoom = around.size() * (around.width() > 200 ? 2 : 8);
            a.copy(around).scaled(zoom).save(base + QStringLiteral("-switched-zoom.png"));
            b.copy(around).scaled(zoom).save(base + QStringLiteral("-built-zoom.png"));
            markedDifferences(b, a).save(base + QStringLiteral("-differences.png"));
        }
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("differs in ") + areaText(differs)));
    }
}

QTEST_MAIN(tst_HomeSkinSwitch)
#include "tst_homeskinswitch.moc"
