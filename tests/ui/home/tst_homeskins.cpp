// The home page and the watch-list page under the program's own style sheet, in both skins,
// against the local server at a fixed clock: an empty watch list keeps the table's background
// under its frozen columns and leaves the linked chart an empty frame, the ranking combo boxes
// are readable, the ranking headers keep the skin's background past their last column and the
// pages follow the main window's page events.

#include "app/appresources.h"
#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "core/event.h"
#include "domain/quotesort.h"
#include "hometesting.h"
#include "model/rdquotedata.h"
#include "ui/charts/trendview.h"
#include "ui/home/homepanel.h"
#include "ui/home/homestyles.h"
#include "ui/home/mystockspanel.h"
#include "ui/home/mystocksview.h"
#include "ui/home/portletcontainer.h"
#include "widgets/frozentable.h"
#include "widgets/simplestocklistview.h"
#include "widgets/widgettestsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

using namespace Viroz;
using HomeTesting::TIMEOUT;
using HomeTesting::useSkin;

namespace {

// A page as the main window holds it: on the skin's background, watch-list requests sent; made
// in the window's page stack when one is given.
template<typename Page>
std::unique_ptr<Page> makePage(const QSize &size, QStackedWidget *stack = nullptr)
{
    auto page = std::make_unique<Page>(stack);
    if (stack) {
        stack->addWidget(page.get());
        stack->setCurrentWidget(page.get());
    }
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(
        QStringLiteral("background-color:") + CacheManager::instance()->backgroundColor);
    MyStocksView *view = page->myStocksView();
    HomeTesting::sendPortfolioRequests(view);
    view->initSelfStock();
    page->resize(size);
    page->show();
    return page;
}

QString save(const QImage &image, const QString &name)
{
    QDir(QCoreApplication::applicationDirPath()).mkpath(QStringLiteral("screens/home"));
    return WidgetTest::savePng(image, QStringLiteral("screens/home/") + name);
}

// The points of the frozen columns' and of the scrolling part's empty body, in page pixels.
QList<QPoint> bodyPoints(QWidget *page, FrozenTable *table)
{
    QWidget *frozen = table->frozenView()->viewport();
    QWidget *scrolling = table->viewport();
    QList<QPoint> points;
    for (QWidget *body : { frozen, scrolling }) {
        const QRect r = body->rect();
        for (const QPoint &p :
            { QPoint(r.width() / 4, 8), r.center(), QPoint(r.width() * 3 / 4, r.height() - 8) })
            points.append(body->mapTo(page, p));
    }
    return points;
}

} // namespace

class tst_HomeSkins : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void emptyWatchList_data();
    void emptyWatchList();
    void rankingCombos_data();
    void rankingCombos();
    void rankingHeaderEnds_data();
    void rankingHeaderEnds();
    void pageEvents_data();
    void pageEvents();

private:
    HomeTesting::Session m_session;
};

void tst_HomeSkins::initTestCase()
{
    AppResources::init();
    qApp->setStyleSheet(AppResources::styleSheet(QStringLiteral(":/qss/mac.css")));
    QVERIFY(!qApp->styleSheet().isEmpty());
    QVERIFY(m_session.start());
}

void tst_HomeSkins::cleanupTestCase()
{
    m_session.stop();
}

void tst_HomeSkins::emptyWatchList_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<bool>("home");
    QTest::newRow("dark, home page") << 1 << true;
    QTest::newRow("dark, watch-list page") << 1 << false;
    QTest::newRow("classic, home page") << 2 << true;
    QTest::newRow("classic, watch-list page") << 2 << false;
}

void tst_HomeSkins::emptyWatchList()
{
    QFETCH(int, skin);
    QFETCH(bool, home);
    useSkin(skin);
    const QColor background(CacheManager::instance()->backgroundColor);

    // The main window makes its pages when they are first asked for, in a stack on screen.
    QWidget window;
    window.setObjectName(QStringLiteral("mainCentral"));
    window.setAttribute(Qt::WA_StyledBackground);
    window.setStyleSheet(QStringLiteral("#mainCentral{background-color:%1;}"
                                        "#pageStack>QWidget{background-color:%1;}")
                             .arg(background.name()));
    QStackedWidget stack(&window);
    stack.setObjectName(QStringLiteral("pageStack"));
    stack.addWidget(new QWidget);
    stack.resize(home ? QSize(1024, 640) : QSize(1200, 800));
    window.resize(stack.size());
    window.show();
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(53, 61, 71));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::unique_ptr<QWidget> page;
    MyStocksView *view = nullptr;
    if (home) {
        auto homePage = makePage<HomePanel>(stack.size(), &stack);
        view = homePage->myStocksView();
        page = std::move(homePage);
    } else {
        auto listPage = makePage<MyStocksPanel>(stack.size(), &stack);
        view = listPage->myStocksView();
        page = std::move(listPage);
    }
    QTRY_VERIFY_WITH_TIMEOUT(page->isVisible(), TIMEOUT);
    m_session.waitForQuiet(500);
    QCOMPARE(view->quoteModel()->rowCount(), 0);
    QCoreApplication::processEvents();

    const QImage image = WidgetTest::grab(page.get());
    const QString name = QStringLiteral("empty-%1-skin%2.png")
                             .arg(home ? QStringLiteral("home") : QStringLiteral("watchlist"))
                             .arg(skin);
    qInfo() << save(image, name);
    for (const QPoint &p : bodyPoints(page.get(), view->table())) {
        if (!WidgetTest::near(image.pixel(p), background, 2))
            QFAIL(qPrintable(QStringLiteral("%1,%2 is %3, the table's background is %4")
                                 .arg(p.x())
                                 .arg(p.y())
                                 .arg(QColor(image.pixel(p)).name(), background.name())));
    }

    // The linked window has no security to chart: its frame stands without scale figures and
    // without a latest price.
    if (home) {
        auto *homePage = static_cast<HomePanel *>(page.get());
        QVERIFY(homePage->portlet(PortletOther)->getStockCode().isEmpty());
        TrendView *chart = homePage->portlet(PortletOther)->trendView;
        QVERIFY(chart);
        RecordingPaintDevice device(chart->size());
        {
            QPainter painter(&device);
            chart->render(&painter);
        }
        QVERIFY(!device.ops().isEmpty());
        for (const RecordedOp &op : device.texts()) {
            bool number = false;
            op.text.trimmed().remove(QLatin1Char('%')).toDouble(&number);
            QVERIFY2(!number && !op.text.contains(QStringLiteral("最新价")), qPrintable(op.text));
        }
    }
}

void tst_HomeSkins::rankingCombos_data()
{
    QTest::addColumn<int>("skin");
    QTest::newRow("dark") << 1;
    QTest::newRow("classic") << 2;
}

// The entry's text stands out from the box's face: its lightest pixels are near the skin's
// text colour.
void tst_HomeSkins::rankingCombos()
{
    QFETCH(int, skin);
    useSkin(skin);
    const QColor text(CacheManager::instance()->plainTextColor);
    PortletContainer tile;
    tile.setTrendPanelType(PortletIndex1List);
    tile.resize(420, 210);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    for (QComboBox *combo : { tile.leftCombo(), tile.rightCombo() }) {
        QVERIFY(combo);
        const QImage image = WidgetTest::grab(combo);
        qInfo() << save(image, QStringLiteral("combo-%1-skin%2.png").arg(combo->x()).arg(skin));
        const QColor face(image.pixel(image.width() - 40, 2));
        int written = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width() / 2; ++x)
                written += WidgetTest::near(image.pixel(x, y), text, 40) ? 1 : 0;
        }
        QVERIFY2(written > 20, qPrintable(face.name()));
        // The drop-down arrow shows at the right end: pixels there that are not the face's.
        int arrow = 0;
        for (int y = 2; y < image.height() - 2; ++y) {
            for (int x = image.width() - 16; x < image.width() - 2; ++x)
                arrow += WidgetTest::near(image.pixel(x, y), face, 60) ? 0 : 1;
        }
        QVERIFY2(arrow > 6, qPrintable(QString::number(arrow)));
    }
}

void tst_HomeSkins::rankingHeaderEnds_data()
{
    rankingCombos_data();
}

// Columns that end short of a ranking list leave the header's end bare: it takes the skin's
// background, also after a switch of skins.
void tst_HomeSkins::rankingHeaderEnds()
{
    QFETCH(int, skin);
    QStandardItemModel model(3, 3);
    SimpleStockListView list;
    list.setModel(&model);
    list.resize(300, 120);
    useSkin(3 - skin);
    list.setStyleSheet(HomeStyles::rankingTable());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    useSkin(skin);
    list.setStyleSheet(HomeStyles::rankingTable());
    for (int column = 0; column < model.columnCount(); ++column)
        list.setColumnWidth(column, 60);
    QHeaderView *header = list.QTableView::horizontalHeader();
    QVERIFY(header->isVisible());
    QVERIFY(header->length() < header->width() - 20);
    const QImage image = WidgetTest::grab(header);
    const QRgb end = image.pixel(image.width() - 10, image.height() / 2);
    QVERIFY2(WidgetTest::near(end, QColor(CacheManager::instance()->backgroundColor)),
        qPrintable(QColor(end).name()));
}

void tst_HomeSkins::pageEvents_data()
{
    QTest::addColumn<bool>("home");
    QTest::addColumn<int>("passedUpTo");
    QTest::newRow("home page") << true << 1000;
    QTest::newRow("watch-list page") << false << 256;
}

void tst_HomeSkins::pageEvents()
{
    QFETCH(bool, home);
    QFETCH(int, passedUpTo);
    useSkin(1);
    std::unique_ptr<QWidget> page;
    MyStocksView *view = nullptr;
    if (home) {
        auto homePage = std::make_unique<HomePanel>();
        view = homePage->myStocksView();
        page = std::move(homePage);
    } else {
        auto listPage = std::make_unique<MyStocksPanel>();
        view = listPage->myStocksView();
        page = std::move(listPage);
    }
    QObject *filter = page.get();
    const auto filtered = [&](int type) {
        QEvent event { QEvent::Type(type) };
        return filter->eventFilter(page.get(), &event);
    };
    QVERIFY(filtered(Event::PageDidShow));
    QVERIFY(view->refreshTimer()->isActive());
    QCOMPARE(view->refreshTimer()->interval(), MyStocksView::kRefreshMs);
    QVERIFY(filtered(Event::PageWillHide));
    QVERIFY(!view->refreshTimer()->isActive());
    // Above the page's bound every type ends here; at or below it the page passes it on.
    QVERIFY(filtered(passedUpTo + 1));
    QVERIFY(!filtered(passedUpTo));
    QVERIFY(!view->refreshTimer()->isActive());
    // Another object's events are not the page's.
    QEvent shown { QEvent::Type(Event::PageDidShow) };
    QVERIFY(!filter->eventFilter(view, &shown));
    QVERIFY(!view->refreshTimer()->isActive());
}

QTEST_MAIN(tst_HomeSkins)
#include "tst_homeskins.moc"
