// Pictures of the intraday chart loaded from the local server at a fixed clock (13:59 of
// 2020-08-13), in both skins, saved beside the test: one day with its call-auction area and
// five days (four history days and today), each with the volume and MACD panes.

#include "cache/cachemanager.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "fixtures/syntheticmarket.h"
#include "trendtesting.h"
#include "trendtestowner.h"
#include "ui/charts/trendbottomview.h"
#include "ui/charts/trendview.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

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
    SecCodeModel code;
    code.dtSecCode = security->code;
    code.market = security->market;
    code.type = security->type;
    code.displayName = security->name;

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
    SecCodeModel code;
    code.dtSecCode = plate->code;
    code.market = plate->market;
    code.type = plate->type;
    code.displayName = plate->name;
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

QTEST_MAIN(tst_TrendScreens)
#include "tst_trendscreens.moc"
