// Pictures of the intraday chart loaded from the local server at a fixed clock (13:59 of
// 2020-08-13), in both skins, saved beside the test: one day with its call-auction area and
// five days (four history days and today), each with the volume and MACD panes; and charts of a
// plate, an index and a stock before the open, at the sizes of their pages.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "fixtures/syntheticmarket.h"
#include "trendtesting.h"
#include "trendtestowner.h"
#include "ui/charts/trendbottomview.h"
#include "ui/charts/trendview.h"

#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace Viroz;

class tst_TrendScreens : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void screens_data();
    void screens();
    void plateBoxAtTheSmallestWindow();
    void scaleBeforeTheOpen_data();
    void scaleBeforeTheOpen();
    void cleanup();

private:
    QTemporaryDir m_home;
    LocalServer m_server;
    Fixtures::MarketClock m_clock;
};

void tst_TrendScreens::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toUtf8());
    m_clock.minutesElapsed = 150;
    m_server.setFixedClock(m_clock);
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY(connectHubs(m_server));
}

void tst_TrendScreens::cleanup()
{
    m_server.setFixedClock(m_clock);
}

void tst_TrendScreens::cleanupTestCase()
{
    QuoteManager::instance()->release();
    SourceManager::instance()->release();
}

void tst_TrendScreens::screens_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<int>("days");
    QTest::addRow("dark-1day") << 1 << 1;
    QTest::addRow("classic-1day") << 2 << 1;
    QTest::addRow("dark-5days") << 1 << 5;
    QTest::addRow("classic-5days") << 2 << 5;
}

void tst_TrendScreens::screens()
{
    QFETCH(int, skin);
    QFETCH(int, days);
    CacheManager *cache = CacheManager::instance();
    skin == 1 ? cache->setDeepStyle() : cache->setClassicStyle();

    const Fixtures::Security *security = Fixtures::market().stocks().first();
    const SecCodeModel code = codeModelOf(*security);

    TrendView view;
    view.resize(1200, 760);
    TrendTestOwner owner(&view, m_clock);
    view.canZoom = true;
    view.showBottomBar();
    view.setIsFullChart(true);
    view.addDefaultInducatorView(TrendVolume);
    view.setInducatorType(TrendMacd);
    owner.load(code);
    QTRY_VERIFY_WITH_TIMEOUT(owner.minutesLoaded == 1 && owner.quotesLoaded == 1, 60000);
    // The call-auction area is switched on: its ticks are asked for and arrive.
    view.setAutionTickStatus(true);
    QTRY_COMPARE_WITH_TIMEOUT(owner.ticksLoaded, 1, 60000);
    view.setNeedsLayout();

    TrendViewTesting t(&view);
    if (days == 5) {
        // Zooming out to history switches the area off; it returns when back on today.
        QTest::keyClick(&view, Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(owner.historyLoaded, 1, 60000);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(t.hisDataDays(), 4);
        QVERIFY(t.autionWasOpen());
    } else {
        QCOMPARE(t.trendTickCount(), 41);
        QVERIFY(view.showAutionTick());
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A cursor in the afternoon, with its labels and box.
    QHoverEvent hover(QEvent::HoverMove, QPointF(900, 200), QPointF(900, 200));
    QCoreApplication::sendEvent(&view, &hover);

    const QImage image = view.grab().toImage();
    const QString path = QCoreApplication::applicationDirPath()
        + QStringLiteral("/intraday-chart-%1.png").arg(QTest::currentDataTag());
    QVERIFY(image.save(path));
    qInfo().noquote() << "saved" << path;

    // The price line stays inside the price area.
    const TrendPriceScale scale = view.priceScale();
    const float high = t.maxPrice();
    const float low = t.minPrice();
    QVERIFY(scale.toY(high) >= 24 - 0.5);
    QVERIFY(scale.toY(low) <= 24 + scale.areaHeight + 0.5);
}

// A plate's box as the watch-list page holds it at the smallest window: the heading keeps the
// latest price beside the name and code, and the scale's whole-number labels step evenly.
void tst_TrendScreens::plateBoxAtTheSmallestWindow()
{
    CacheManager::instance()->setDeepStyle();
    // The longest name of a plate priced above 1000.
    const Fixtures::Security *plate = nullptr;
    for (const Fixtures::Security *candidate : Fixtures::market().plates()) {
        if (Fixtures::market().day(*candidate, m_clock.date).preClose >= 1000
            && (!plate || candidate->name.size() > plate->name.size()))
            plate = candidate;
    }
    QVERIFY(plate);
    const SecCodeModel code = codeModelOf(*plate);
    // The watch-list page's box, its period box over the heading's right end.
    TrendView view;
    view.resize(317, 295);
    view.setHeaderReservedRight(86);
    // The program's font: its 9 points are 12 pixels on the usual screen.
    QFont font = view.font();
    font.setPixelSize(12);
    view.setFont(font);
    TrendTestOwner owner(&view, m_clock);
    view.addDefaultInducatorView(TrendVolume);
    owner.load(code);
    QTRY_VERIFY_WITH_TIMEOUT(owner.minutesLoaded == 1 && owner.quotesLoaded == 1, 60000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString path
        = QCoreApplication::applicationDirPath() + QStringLiteral("/intraday-plate-box.png");
    QVERIFY(view.grab().save(path));
    qInfo().noquote() << "saved" << path;

    RecordingPaintDevice device(view.size());
    {
        QPainter painter(&device);
        view.render(&painter);
    }
    const TrendPriceScale scale = view.priceScale();
    QStringList heading;
    QList<double> prices;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        if (op.point.y() < 22)
            heading << op.text;
        else if (op.point.x() < 60 && op.point.y() <= scale.top + scale.areaHeight + 5)
            prices << op.text.toDouble();
    }
    // Texts of two scripts are painted in runs: joined, they read as drawn.
    const QString line = heading.join(QString());
    QVERIFY2(line.contains(plate->name) && line.contains(plate->code.mid(4))
            && line.contains(QStringLiteral("最新价:")),
        qPrintable(heading.join(QLatin1Char('|'))));
    // The left labels from the top down, the reference among them: one step apart each.
    std::sort(prices.begin(), prices.end());
    QVERIFY2(prices.size() >= 3, qPrintable(QString::number(prices.size())));
    for (int i = 2; i < prices.size(); ++i)
        QCOMPARE(prices.at(i) - prices.at(i - 1), prices.at(1) - prices.at(0));
}

void tst_TrendScreens::scaleBeforeTheOpen_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("second"); // of the call auction, China time; -1: before it
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("tile"); // a home-page tile: no cursor box, no button strip
    QTest::addColumn<bool>("auction"); // the call-auction area shown
    const QString plate = QStringLiteral("0120885001");
    const QString index = QStringLiteral("0105000001");
    const QString star = QStringLiteral("0107688106");
    const int at0917 = (9 * 60 + 17) * 60;
    const int at0922 = (9 * 60 + 22) * 60;
    // Tags name the pictures: no colons.
    // The detail page's chart at a 1600 × 1000 and a 1024 × 640 window, the home page's index
    // tile at both.
    const QSize page1600(1110, 800);
    const QSize page1024(560, 470);
    const QSize tile1600(505, 270);
    const QSize tile1024(320, 170);
    QTest::newRow("plate 0917 page 1600") << plate << at0917 << page1600 << false << false;
    QTest::newRow("plate 0917 page 1024") << plate << at0917 << page1024 << false << false;
    QTest::newRow("index 0922 tile 1600") << index << at0922 << tile1600 << true << false;
    QTest::newRow("index 0922 tile 1024") << index << at0922 << tile1024 << true << false;
    QTest::newRow("stock 0922 page 1024") << star << at0922 << page1024 << false << false;
    QTest::newRow("stock 0922 page 1024 auction") << star << at0922 << page1024 << false << true;
    QTest::newRow("stock 0917 page 1600 auction") << star << at0917 << page1600 << false << true;
    QTest::newRow("stock 0910 page 1600") << star << -1 << page1600 << false << false;
    QTest::newRow("index 0910 tile 1024") << index << -1 << tile1024 << true << false;
}

// Before the open a chart labels every row of its price scale on both sides (or, in a chart too
// low for them, the top, middle and bottom rows), whether or not a push of the call auction
// has given it a range yet: the same rows before and after the push. Without a range every
// price label reads the reference and every percentage 0.00%.
void tst_TrendScreens::scaleBeforeTheOpen()
{
    QFETCH(QString, code);
    QFETCH(int, second);
    QFETCH(QSize, size);
    QFETCH(bool, tile);
    QFETCH(bool, auction);
    CacheManager::instance()->setDeepStyle();
    Fixtures::MarketClock clock = m_clock;
    clock.minutesElapsed = 0;
    clock.auctionSecond = second;
    m_server.setFixedClock(clock);
    const Fixtures::Security *security = Fixtures::market().security(code);
    QVERIFY(security);
    const SecCodeModel identity = codeModelOf(*security);

    TrendView view;
    view.resize(size);
    // The program's font: its 9 points are 12 pixels on the usual screen.
    QFont font = view.font();
    font.setPixelSize(12);
    view.setFont(font);
    if (tile) {
        view.hideAutionMenu = true;
        view.hideHoverPanel = true;
    } else {
        view.canZoom = true;
        view.setIsFullChart(true);
        view.showBottomBar();
    }
    view.addDefaultInducatorView(TrendVolume);
    TrendTestOwner owner(&view, clock);
    owner.load(identity);
    QTRY_VERIFY_WITH_TIMEOUT(owner.minutesLoaded == 1 && owner.quotesLoaded == 1, 60000);
    if (auction) {
        view.setAutionTickStatus(true);
        QTRY_COMPARE_WITH_TIMEOUT(owner.ticksLoaded, 1, 60000);
        view.setNeedsLayout();
    }
    TrendViewTesting t(&view);
    QVERIFY(t.trendList().size() <= t.trendTickCount());

    struct Scale
    {
        QStringList prices;
        QStringList percents;
        QList<double> rows; // the prices' y, top down
    };
    const auto scaleOf = [&view]() {
        RecordingPaintDevice device(view.size());
        {
            QPainter painter(&device);
            view.render(&painter);
        }
        const TrendPriceScale scale = view.priceScale();
        const double bottom = scale.top + scale.areaHeight;
        Scale drawn;
        for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
            const double y = op.point.y();
            if (y < 22 || y > bottom + 5)
                continue;
            bool number = false;
            op.text.toDouble(&number);
            if (op.point.x() < 60 && number) {
                drawn.prices << op.text;
                drawn.rows << y;
            } else if (op.point.x() > view.width() - 60 && op.text.endsWith(QLatin1Char('%'))) {
                drawn.percents << op.text;
            }
        }
        return drawn;
    };
    // The first paint, as the page shows the chart on loading it, and the next one.
    Scale before = scaleOf();
    const TrendPriceScale scale = view.priceScale();
    const Scale again = scaleOf();
    QCOMPARE(again.prices, before.prices);
    QCOMPARE(again.percents, before.percents);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '-');
    const QString path = QCoreApplication::applicationDirPath()
        + QStringLiteral("/intraday-before-open-%1.png").arg(tag);
    QVERIFY(view.grab().save(path));
    qInfo().noquote() << "saved" << path;

    QVERIFY2(before.prices.size() >= 3, qPrintable(before.prices.join(QLatin1Char('|'))));
    QCOMPARE(before.percents.size(), before.prices.size());
    // From the top row to the bottom one.
    std::sort(before.rows.begin(), before.rows.end());
    QVERIFY2(before.rows.first() < scale.top + scale.areaHeight * 0.25
            && before.rows.last() > scale.top + scale.areaHeight * 0.75,
        qPrintable(QStringLiteral("%1 … %2").arg(before.rows.first()).arg(before.rows.last())));
    const auto distinct = [](const QStringList &texts) {
        return QSet<QString>(texts.begin(), texts.end()).size() == texts.size();
    };
    if (second >= 0) {
        // The call auction's indicative price gives the scale its range, before any push.
        QVERIFY(scale.step > 0);
        QVERIFY2(distinct(before.prices), qPrintable(before.prices.join(QLatin1Char('|'))));
    } else {
        // Before it nothing has a price: every row reads the reference at 0.00%.
        QCOMPARE(scale.step, 0.0);
        const QString reference = before.prices.value(before.prices.size() / 2);
        QCOMPARE(
            before.prices, QStringList(QVector<QString>(before.prices.size(), reference).toList()));
        QCOMPARE(before.percents,
            QStringList(
                QVector<QString>(before.percents.size(), QStringLiteral("0.00%")).toList()));
        // To the decimals shown: none from 1000 up.
        const double unit = t.refPrice() >= 1000 ? 1 : 0.01;
        QVERIFY2(qAbs(reference.toDouble() - double(t.refPrice())) <= unit / 2 + 1e-6,
            qPrintable(reference));
    }

    // A push of the same moment: the same rows are labelled, apart.
    view.quotePushed(owner.snapshot);
    const Scale after = scaleOf();
    QCOMPARE(after.prices.size(), before.prices.size());
    QCOMPARE(after.percents.size(), before.percents.size());
    if (second >= 0)
        QVERIFY2(distinct(after.prices), qPrintable(after.prices.join(QLatin1Char('|'))));
}

QTEST_MAIN(tst_TrendScreens)
#include "tst_trendscreens.moc"
