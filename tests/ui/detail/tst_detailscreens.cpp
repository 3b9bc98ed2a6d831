// The detail page as a trader sees it, from the local server at its fixed clock: PNGs of the
// main screens in both skins, and a page switched to a skin against one built in it.

#include "common/imagedifference.h"
#include "common/testcase.h"
#include "detailtesting.h"

#include "core/constants.h"
#include "network/newsrequest.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "ui/detail/infoview.h"
#include "ui/detail/quotepanel.h"
#include "widgets/frozentable.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocktable.h"

#include <QAbstractButton>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <functional>
#include <memory>

using namespace Viroz;
using namespace Viroz::DetailTesting;

namespace {

QString screensFolder()
{
    // The build folder: the tests run from <build>/tests/ui/detail.
    QDir build(QCoreApplication::applicationDirPath());
    build.cdUp();
    build.cdUp();
    build.cdUp();
    build.mkpath(QStringLiteral("screens/detail"));
    return build.filePath(QStringLiteral("screens/detail"));
}

// The information panel's news lists come over HTTP on threads of their own: true once every
// list asked for has had its answer taken.
bool newsAnswered(const InfoView *view)
{
    for (int i = 0; i < InfoView::ListTypeCount; ++i) {
        const QueryNewsThread *thread = view->newsThread(i);
        if (thread && !thread->isFinished())
            return false;
    }
    // An answer is posted before its thread ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return true;
}

QList<RDQuoteSortDescModel> marketList()
{
    QList<RDQuoteSortDescModel> rows;
    for (int i = 0; i < 24; ++i)
        rows.append(rowOf(stock(i)));
    return rows;
}

} // namespace

class tst_DetailScreens : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { settleHubs(); }
    void cleanup();
    void screens_data();
    void screens();
    void skinSwitchEqualsBuiltSkin();
    void platesAtEachSize_data();
    void platesAtEachSize();

private:
    std::unique_ptr<QuotePanel> openPage(
        const QList<RDQuoteSortDescModel> &list, int row, const RDQuoteSortDescModel &shown);
    void settle(QuotePanel *page);

    Fixture m_fixture;
};

void tst_DetailScreens::initTestCase()
{
    QVERIFY(m_fixture.start());
    StubWebContent::install();
}

void tst_DetailScreens::cleanup()
{
    const auto step = endStep();

    CacheManager::instance()->setDeepStyle();
    m_fixture.tcp.waitForQuiet();
}

std::unique_ptr<QuotePanel> tst_DetailScreens::openPage(
    const QList<RDQuoteSortDescModel> &list, int row, const RDQuoteSortDescModel &shown)
{
    auto page = std::make_unique<QuotePanel>();
    page->resize(1200, 800);
    page->show();
    page->setStockListData(list, row);
    page->getData(shown.dtSecCode, shown.name);
    page->setStockBaseData(shown);
    page->getInfoRequest();
    return page;
}

void tst_DetailScreens::settle(QuotePanel *page)
{
    m_fixture.tcp.waitForQuiet(400);
    // News replies may ask the quote side for more once they land.
    RestTesting::waitForQuiet(*m_fixture.rest.server, 300);
    m_fixture.tcp.waitForQuiet(300);
    // A reply of the quiet spell may have asked for news of its own.
    QTRY_VERIFY_WITH_TIMEOUT(newsAnswered(page->infoView), 60000);
    page->repaint();
}

void tst_DetailScreens::screens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("steps");

    QTest::newRow("intraday") << "intraday-auction" << stock(0).code << "auction";
    QTest::newRow("day") << "day" << stock(0).code << "tab 1";
    QTest::newRow("day with chips") << "day-chips" << stock(0).code << "chips";
    QTest::newRow("60 minutes") << "minute60" << stock(1).code << "tab 6";
    QTest::newRow("Kestrin") << "kestrin" << stock(0).code << "tab 11";
    QTest::newRow("index news") << "index-news" << QString(SH_INDEX_000001) << "info";
    QTest::newRow("plate") << "plate" << QStringLiteral("0120881001") << "info";
    QTest::newRow("plates tab") << "plates" << stock(0).code << "info stockBlongs";
    QTest::newRow("news tab") << "news" << stock(0).code << "info stockNews";
    QTest::newRow("reports tab") << "reports" << stock(0).code << "info stocksStudy";
    QTest::newRow("collapsed sides") << "collapsed" << stock(2).code << "collapse";
}

void tst_DetailScreens::screens()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QString, steps);

    for (const QString &skin : { QStringLiteral("dark"), QStringLiteral("classic") }) {
        if (skin == QLatin1String("classic"))
            CacheManager::instance()->setClassicStyle();
        else
            CacheManager::instance()->setDeepStyle();
        const QList<RDQuoteSortDescModel> list = marketList();
        auto page = openPage(list, 0, rowOf(code));
        if (steps == QLatin1String("auction")) {
            page->trendView->setAutionTickStatus(true);
            page->refresh();
        } else if (steps.startsWith(QLatin1String("tab"))) {
            page->tabButtons.at(steps.section(QLatin1Char(' '), 1).toInt())->click();
        } else if (steps.startsWith(QLatin1String("info"))) {
            const QString tab = steps.section(QLatin1Char(' '), 1);
            page->infoView->showBottomPanel();
            if (!tab.isEmpty())
                page->infoView->tabBar->findChild<QPushButton *>(tab)->click();
            QTRY_VERIFY_WITH_TIMEOUT(newsAnswered(page->infoView), 60000);
        } else if (steps == QLatin1String("chips")) {
            page->tabButtons.at(QuotePanel::DayTab)->click();
            // The chips are read from the chart's bars: they come first.
            QTRY_VERIFY_WITH_TIMEOUT(!page->klineView->bars.isEmpty(), 60000);
            page->stockBaseView->choumaButton()->click();
            QCOMPARE(page->stockBaseView->tickType(), int(StockBaseTickChouma));
        } else if (steps == QLatin1String("collapse")) {
            page->leftButton->click();
            page->rightButton->click();
        }
        settle(page.get());
        const QString path = screensFolder() + QStringLiteral("/%1-%2.png").arg(name, skin);
        QVERIFY(page->grab().save(path));
        qInfo("%s", qPrintable(path));
    }
}

void tst_DetailScreens::skinSwitchEqualsBuiltSkin()
{
    const QList<RDQuoteSortDescModel> list = marketList();
    const auto prepare = [&](QuotePanel *page) {
        page->tabButtons.at(QuotePanel::DayTab)->click();
        page->infoView->showBottomPanel();
    };
    CacheManager::instance()->setDeepStyle();
    auto switched = openPage(list, 1, list.at(1));
    prepare(switched.get());
    settle(switched.get());
    CacheManager::instance()->setClassicStyle();
    switched->reloadStyle();

    auto built = openPage(list, 1, list.at(1));
    prepare(built.get());
    settle(built.get());
    settle(switched.get());

    QImage a = switched->grab().toImage();
    QImage b = built->grab().toImage();
    // The chart restyles itself (its own reloadStyle); the page's frame, tabs, table, side
    // column and information panel are this page's.
    const QRect chart = switched->klineView->geometry();
    QCOMPARE(built->klineView->geometry(), chart);
    for (QImage *image : { &a, &b }) {
        QPainter painter(image);
        painter.fillRect(chart, Qt::black);
    }
    QCOMPARE(a.size(), b.size());
    const QRect differs = differingArea(a, b);
    if (!differs.isEmpty()) {
        a.save(screensFolder() + QStringLiteral("/skin-switched.png"));
        b.save(screensFolder() + QStringLiteral("/skin-built.png"));
        const QRect around = differs.adjusted(-20, 0, 20, 10);
        a.copy(around).scaled(around.size() * 8).save(screensFolder() + "/skin-switched-zoom.png");
        b.copy(around).scaled(around.size() * 8).save(screensFolder() + "/skin-built-zoom.png");
    }
    QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("differs in ") + areaText(differs)));
}

void tst_DetailScreens::platesAtEachSize_data()
{
    QTest::addColumn<bool>("classic");
    QTest::addColumn<QSize>("size");
    // The page in the main window of 1024 × 640, 1280 × 720 and 1600 × 1000: the window less
    // its navigation bar and its status bar.
    for (const bool classic : { false, true }) {
        for (const QSize &size : { QSize(976, 612), QSize(1232, 692), QSize(1552, 972) }) {
            const QString tag
                = QStringLiteral("%1-%2")
                      .arg(classic ? QStringLiteral("classic") : QStringLiteral("dark"))
                      .arg(size.width() + 48);
            QTest::newRow(qPrintable(tag)) << classic << size;
        }
    }
}

// The plates tab at each window size: the members keep their names and codes in place with
// their changes beside them, every other column can be scrolled in whole beside the names, the
// plate table's columns stand whole, and the members' header corner is the skin's background.
void tst_DetailScreens::platesAtEachSize()
{
    QFETCH(bool, classic);
    QFETCH(QSize, size);
    if (classic)
        CacheManager::instance()->setClassicStyle();
    auto page = openPage(marketList(), 0, rowOf(stock(0)));
    page->resize(size);
    InfoView *info = page->infoView;
    info->showBottomPanel();
    info->tabBar->findChild<QPushButton *>(QStringLiteral("stockBlongs"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(info->plateStockTable && info->plateStockTable->isVisible()
            && info->plateStockTable->model()->rowCount() > 0,
        60000);
    settle(page.get());
    FrozenTable *members = info->plateStockTable;
    const QString path = screensFolder()
        + QStringLiteral("/plates-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(page->grab().save(path));
    qInfo("%s", qPrintable(path));

    // The names and codes stay in place; the change stands whole beside them.
    QTRY_COMPARE_WITH_TIMEOUT(members->frozenColumnsShown(), 2, 60000);
    const int frozen = members->columnWidth(0) + members->columnWidth(1);
    QCOMPARE(members->frozenView()->width(), frozen);
    QVERIFY(members->frozenView()->isVisible());
    const QHeaderView *header = members->horizontalHeader();
    const int viewport = members->viewport()->width();
    QCOMPARE(header->sectionViewportPosition(2), frozen);
    QVERIFY2(frozen + members->columnWidth(2) <= viewport,
        qPrintable(QStringLiteral("涨跌幅 ends at %1 of %2")
                       .arg(frozen + members->columnWidth(2))
                       .arg(viewport)));
    // Any other column scrolled in stands whole beside them.
    for (int column = 3; column < header->count(); ++column) {
        static_cast<QAbstractItemView *>(members)->scrollTo(members->model()->index(0, column));
        const int left = header->sectionViewportPosition(column);
        QVERIFY2(left >= frozen && left + members->columnWidth(column) <= viewport,
            qPrintable(QStringLiteral("column %1 at %2 … %3 of %4")
                           .arg(column)
                           .arg(left)
                           .arg(left + members->columnWidth(column))
                           .arg(viewport)));
    }
    members->horizontalScrollBar()->setValue(0);

    // The plates' names and changes at least, each column whole.
    SimpleStockTable *plates = info->plateTable;
    QVERIFY(!plates->isColumnHidden(0) && !plates->isColumnHidden(1));
    for (int column = 0; column < 4; ++column) {
        if (plates->isColumnHidden(column))
            continue;
        const int right = plates->columnViewportPosition(column) + plates->columnWidth(column);
        QVERIFY2(right <= plates->viewport()->width(), qPrintable(QString::number(column)));
    }
    QVERIFY(plates->geometry().right() < members->geometry().left());

    // The corner over the row numbers is the skin's background, as the numbers' own cells are.
    QAbstractButton *corner = members->getCornerButton();
    QVERIFY(corner && corner->isVisible());
    const QImage picture = members->grab().toImage();
    const QRect inside = QRect(corner->geometry()).adjusted(2, 2, -2, -2);
    const QColor background(CacheManager::instance()->backgroundColor);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            QCOMPARE(picture.pixelColor(x, y), background);
    }
}

QTEST_MAIN(tst_DetailScreens)
#include "tst_detailscreens.moc"
