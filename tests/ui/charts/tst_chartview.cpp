#include "boxtesting.h"
#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "core/constants.h"
#include "domain/hshkholding.h"
#include "fixtures/quotefixtures.h"
#include "model/trendadapter.h"

#include "trendtesting.h"
#include "ui/charts/chartview.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "widgets/customqcombobox.h"

#include <QPainter>
#include <QSignalSpy>

#include <algorithm>

using namespace Viroz;

namespace {

RDQuoteSortDescModel stockRow(int index)
{
    RDQuoteSortDescModel row;
    row.dtSecCode = BoxTesting::stockCode(index);
    row.name = Fixtures::market().stocks().at(index)->name;
    return row;
}

} // namespace

class tst_ChartView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void periods_data();
    void periods();
    void intradayRowAsksForMinutesAndSnapshot_data();
    void intradayRowAsksForMinutesAndSnapshot();
    void comboChoosesThePeriod_data();
    void comboChoosesThePeriod();
    void yearTypeHasNoComboRow();
    void sameCodeIsSkippedUntilCleared();
    void selectingTheRowByCodeAsksNothing();
    void aBoxWithoutASecurityAsksNothing();
    void aDayBoxWithoutASecurityShowsNoFigures();
    void holdingsPaneAsksOnceItsSecurityComes();
    void emptyPortfolioReplyChangesNothing();
    void aRowThatCameWhileHiddenIsChartedOnShow();
    void lateIntradayReplyLeavesTheKlineInFront();
    void minutesOfACodeLeftAreNotShown();
    void pushesGoToTheVisibleChart();
    void doubleClickEmitsGotoQuoteOnce();
    void comboSitsInTheTopRightCorner();
    void savesIntradayAndDayPictures();
    void dayBoxLegendShowsEveryAverage_data();
    void dayBoxLegendShowsEveryAverage();

private:
    BoxTesting::Server server;
};

void tst_ChartView::initTestCase()
{
    QVERIFY(server.start());
}

void tst_ChartView::init()
{
    if (!startStep())
        return;

    // The previous test's requests in flight must not count in this one.
    server.waitForQuiet();
    server.seen.clear();
}

void tst_ChartView::periods_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("period");
    QTest::newRow("intraday") << 0 << QStringLiteral("分时") << -1;
    QTest::newRow("1分") << 1 << QStringLiteral("1分") << 7;
    QTest::newRow("120分") << 6 << QStringLiteral("120分") << 99;
    QTest::newRow("day") << 7 << QStringLiteral("日线") << 4;
    QTest::newRow("month") << 9 << QStringLiteral("月线") << 6;
    QTest::newRow("year") << 10 << QStringLiteral("年线") << 8;
    QTest::newRow("outside") << 11 << QString() << -1;
}

void tst_ChartView::periods()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, period);
    QCOMPARE(ChartView::periodText(type), text);
    QCOMPARE(ChartView::klinePeriod(type), period);
}

void tst_ChartView::intradayRowAsksForMinutesAndSnapshot_data()
{
    QTest::addColumn<bool>("heldElsewhere");
    // The subscription asks for the snapshot its pushes start from: the chart takes it too.
    QTest::newRow("code new to the subscription") << false;
    // Nothing is subscribed anew, so no snapshot comes: the box asks for its own.
    QTest::newRow("code another owner holds") << true;
}

// One snapshot request per box and code, whichever side sends it, and the chart gets it.
void tst_ChartView::intradayRowAsksForMinutesAndSnapshot()
{
    QFETCH(bool, heldElsewhere);
    const QString code = stockRow(1).dtSecCode;
    QObject otherOwner;
    if (heldElsewhere) {
        SubscribeManager::instance()->setCodes(&otherOwner, { code });
        QVERIFY(server.waitForSubscriptions());
        server.waitForQuiet();
        server.seen.clear();
    }
    ChartView box(ChartViewTrend);
    box.resize(600, 400);
    box.show();
    QVERIFY(box.hasTrendView());
    QVERIFY(!box.hasKlineView());
    box.setBaseData(stockRow(1));
    // The K-line chart exists now but stays behind the intraday chart.
    QVERIFY(box.hasKlineView());
    QVERIFY(box.getTrendView()->isVisible());
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), 1));
    QVERIFY(server.waitForCount(QStringLiteral("getQuote"), 1));
    TrendViewTesting chart(box.getTrendView());
    QTRY_COMPARE_WITH_TIMEOUT(chart.baseQuote().dtSecCode, code, BoxTesting::Server::TIMEOUT);
    QVERIFY(chart.baseQuote().pushPreClose > 0);
    // No bars are asked for behind the intraday chart, and the snapshot was asked for once.
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getTrend")), 1);
    QCOMPARE(server.count(QStringLiteral("getQuote")), 1);
    QCOMPARE(SubscribeManager::instance()->codesOf(&box), QStringList { code });
    QCOMPARE(server.count(QStringLiteral("getKLine")), 0);
    QCOMPARE(box.combo()->currentIndex(), 0);
}

void tst_ChartView::comboChoosesThePeriod_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("period");
    QTest::newRow("120分") << 6 << 99;
    QTest::newRow("1分") << 1 << 7;
    QTest::newRow("周线") << 8 << 5;
}

void tst_ChartView::comboChoosesThePeriod()
{
    QFETCH(int, row);
    QFETCH(int, period);
    ChartView box(ChartViewTrend);
    box.resize(600, 400);
    box.show();
    box.setBaseData(stockRow(2));
    box.combo()->setCurrentIndex(row);
    QCOMPARE(int(box.chartViewType()), row);
    QCOMPARE(box.getKlineView()->klineType, period);
    QVERIFY(box.getKlineView()->isVisible());
    QCOMPARE(box.combo()->currentIndex(), row);
    QVERIFY(server.waitForCount(QStringLiteral("getKLine"), 1));
    // One page of bars, no second request.
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getKLine")), 1);
}

void tst_ChartView::yearTypeHasNoComboRow()
{
    ChartView box(ChartViewYear);
    box.resize(600, 400);
    QCOMPARE(box.combo()->currentIndex(), -1);
    QCOMPARE(box.combo()->count(), 10);
    box.setBaseData(stockRow(3));
    QCOMPARE(box.getKlineView()->klineType, 8);
    QCOMPARE(box.combo()->currentIndex(), -1);
    box.combo()->setCurrentIndex(7);
    QCOMPARE(int(box.chartViewType()), 7);
    QCOMPARE(box.getKlineView()->klineType, 4);
}

void tst_ChartView::sameCodeIsSkippedUntilCleared()
{
    ChartView box(ChartViewTrend);
    box.resize(600, 400);
    RDQuoteSortDescModel row = stockRow(4);
    box.setBaseData(row);
    row.now = 99; // new figures, same security
    box.setBaseData(row);
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), 1));
    // The second row of the same security asks nothing.
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getTrend")), 1);
    QVERIFY(box.isSameStock(row));
    // Its figures are shown all the same, over the minutes.
    QTRY_VERIFY_WITH_TIMEOUT(
        !TrendViewTesting(box.getTrendView()).trendList().isEmpty(), BoxTesting::Server::TIMEOUT);
    row.now = 98;
    row.preClose = 97;
    box.setBaseData(row);
    QCOMPARE(box.row().now, 98.0f);
    TrendViewTesting trend(box.getTrendView());
    QCOMPARE(trend.nowPrice(), 98.0f);
    QCOMPARE(trend.refPrice(), 97.0f);
    // A row of the stock without a reference (a stored entry's, whose quote has yet to come) has
    // no figures to show: the chart keeps its own.
    box.setBaseData(stockRow(4));
    QCOMPARE(trend.nowPrice(), 98.0f);
    QCOMPARE(trend.refPrice(), 97.0f);
    QCOMPARE(box.row().now, 98.0f);
    box.clearData();
    QVERIFY(box.code().isEmpty());
    box.setBaseData(row);
    QTRY_COMPARE_WITH_TIMEOUT(
        server.count(QStringLiteral("getTrend")), 2, BoxTesting::Server::TIMEOUT);
}

void tst_ChartView::selectingTheRowByCodeAsksNothing()
{
    ChartView box(ChartViewDay);
    box.resize(600, 400);
    QCOMPARE(box.combo()->currentIndex(), 7);
    box.setBaseData(stockRow(5));
    QCOMPARE(box.combo()->currentIndex(), 7);
    QVERIFY(server.waitForCount(QStringLiteral("getKLine"), 1));
    // One page of day bars, not a second request from re-selecting 日线.
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getKLine")), 1);
}

// A period chosen in a box that holds no security (not given one yet, or cleared) has nothing
// to ask for: no request goes out without a code.
void tst_ChartView::aBoxWithoutASecurityAsksNothing()
{
    const QStringList functions { QStringLiteral("getTrend"), QStringLiteral("getQuote"),
        QStringLiteral("getKLine") };
    const auto asked = [&] {
        int n = 0;
        for (const QString &function : functions)
            n += server.count(function);
        return n;
    };
    ChartView box(ChartViewTrend);
    box.resize(600, 400);
    box.show();
    for (int period : { 7, 2, 0 })
        box.combo()->setCurrentIndex(period);
    server.waitForQuiet();
    QCOMPARE(asked(), 0);

    box.setBaseData(stockRow(7));
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), 1));
    server.waitForQuiet();
    server.seen.clear();
    box.clearData();
    for (int period : { 7, 0 })
        box.combo()->setCurrentIndex(period);
    box.hide();
    box.show();
    server.waitForQuiet();
    QCOMPARE(asked(), 0);
}

// A day box with the connect holdings pane, no security chosen yet (the top-ten deals before the
// day's list): no price levels of 0.00 and no word that the stock is outside the scheme.
void tst_ChartView::aDayBoxWithoutASecurityShowsNoFigures()
{
    ChartView box(ChartViewDay);
    box.getKlineView()->addDefaultInducatorView(0x1000000);
    box.resize(400, 420);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    RecordingPaintDevice device(box.size());
    {
        QPainter painter(&device);
        box.render(&painter);
    }
    for (const RecordedOp &op : device.texts()) {
        QVERIFY2(op.text != QStringLiteral("0.00"), qPrintable(op.text));
        QVERIFY2(!op.text.contains(QStringLiteral("非陆股通")), qPrintable(op.text));
    }
}

// A day box built with the connect holdings pane on (陆股通's top ten and 个股排名 build theirs so)
// holds no security yet: nothing is asked for an empty code, as the box is built or shown; its
// security's holdings are asked for once, as it comes.
void tst_ChartView::holdingsPaneAsksOnceItsSecurityComes()
{
    const QString function = QStringLiteral("getHSHKPositionKline");
    ChartView box(ChartViewDay);
    box.getKlineView()->addDefaultInducatorView(0x1000000);
    box.resize(400, 420);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    server.waitForQuiet();
    QCOMPARE(server.count(function), 0);

    const RDQuoteSortDescModel row = stockRow(3);
    box.setBaseData(row);
    QVERIFY(server.waitForCount(function, 1));
    server.waitForQuiet();
    QCOMPARE(server.count(function), 1);
    HSHKPositionKlineReq asked;
    const QByteArray bytes = server.requests(function).last();
    Quelt::protocol::BaseInputStream is(bytes.constData(), size_t(bytes.size()));
    is.readField(0, asked, true);
    QCOMPARE(asked.sDtSecCode, row.dtSecCode);
}

void tst_ChartView::emptyPortfolioReplyChangesNothing()
{
    ChartView box(ChartViewTrend);
    box.resize(600, 400);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setStockNameAndCode(QStringLiteral("无此股"), QStringLiteral("0199999999"));
    QVERIFY(server.waitForCount(QStringLiteral("getPCQuotePortfiliSort"), 1));
    // The empty reply must not lead to a minutes request.
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getPCQuotePortfiliSort")), 1);
    QVERIFY(box.row().dtSecCode.isEmpty());
    QCOMPARE(server.count(QStringLiteral("getTrend")), 0);

    box.setStockNameAndCode(QStringLiteral("name"), BoxTesting::stockCode(6));
    QTRY_COMPARE_WITH_TIMEOUT(
        box.row().dtSecCode, BoxTesting::stockCode(6), BoxTesting::Server::TIMEOUT);
    QTRY_COMPARE_WITH_TIMEOUT(
        server.count(QStringLiteral("getTrend")), 1, BoxTesting::Server::TIMEOUT);
}

// A box hidden before its row came (a double click charts the row, then opens the detail page):
// it asks for its chart as it is shown again, once.
void tst_ChartView::aRowThatCameWhileHiddenIsChartedOnShow()
{
    ChartView box(ChartViewTrend);
    box.resize(600, 400);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    server.waitForQuiet();
    const int minutes = server.count(QStringLiteral("getTrend"));
    box.setStockNameAndCode(QStringLiteral("name"), BoxTesting::stockCode(6));
    box.hide();
    QTRY_COMPARE_WITH_TIMEOUT(
        box.row().dtSecCode, BoxTesting::stockCode(6), BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getTrend")), minutes);

    box.show();
    QVERIFY(server.waitForCount(QStringLiteral("getTrend"), minutes + 1));
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getTrend")), minutes + 1);
}

void tst_ChartView::lateIntradayReplyLeavesTheKlineInFront()
{
    ChartView box(ChartViewTrend);
    box.resize(600, 400);
    box.show();
    server.server->setReplyDelay(200);
    box.setBaseData(stockRow(7));
    box.combo()->setCurrentIndex(7);
    // The late minutes reach the hidden intraday chart.
    QTRY_VERIFY_WITH_TIMEOUT(
        !TrendViewTesting(box.getTrendView()).trendList().isEmpty(), BoxTesting::Server::TIMEOUT);
    server.server->setReplyDelay(0);
    QCOMPARE(server.count(QStringLiteral("getTrend")), 1);
    QVERIFY(box.getKlineView()->isVisible());
    QCOMPARE(box.combo()->currentIndex(), 7);
}

// The minutes of a code, announced before the box asked for another code and read after: they
// answer the code left, and the intraday chart of the new code shows none of them but waits for
// its own.
void tst_ChartView::minutesOfACodeLeftAreNotShown()
{
    ChartView box(ChartViewTrend);
    box.resize(600, 400);
    box.show();
    const ulong winId = box.objectName().toULong();
    QuoteManager *quotes = QuoteManager::instance();
    QVERIFY(disconnect(quotes, &QuoteManager::onQuoteReceiveData, &box, &ChartView::getQuoteData));
    bool minutesCame = false;
    QObject context;
    connect(quotes, &QuoteManager::onQuoteReceiveData, &context,
        [&](ulong id, const QString &function) {
            minutesCame = minutesCame || (id == winId && function == QLatin1String("getTrend"));
        });
    box.setBaseData(stockRow(3));
    QTRY_VERIFY_WITH_TIMEOUT(minutesCame, BoxTesting::Server::TIMEOUT);
    // The new code's minutes held back, so that the first code's are the ones there to read.
    server.server->setReplyDelay(1000);
    const RDQuoteSortDescModel second = stockRow(4);
    box.setBaseData(second);
    box.getQuoteData(winId, QStringLiteral("getTrend"));
    TrendViewTesting trend(box.getTrendView());
    QCOMPARE(trend.trendList().size(), 0);
    server.server->setReplyDelay(0);
    connect(quotes, &QuoteManager::onQuoteReceiveData, &box, &ChartView::getQuoteData);

    // The new code's own minutes, as the server has them.
    TrendReq request;
    request.sDtSecCode = second.dtSecCode;
    const QList<TrendDescModel> own = TrendAdapter().getTrendModels(
        Fixtures::trendReply(request, BoxTesting::Server::clock()).vTrendDesc, second.dtSecCode);
    QVERIFY(!own.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(trend.trendList().size(), own.size(), BoxTesting::Server::TIMEOUT);
    for (int i = 0; i < own.size(); ++i)
        QCOMPARE(trend.trendList().at(i).price, own.at(i).price);
}

void tst_ChartView::pushesGoToTheVisibleChart()
{
    ChartView box(ChartViewTrend);
    box.resize(600, 400);
    box.show();
    const RDQuoteSortDescModel row = stockRow(8);
    box.setBaseData(row);
    // The minutes and the snapshot arrive before the push, so that neither replaces it later.
    TrendViewTesting trend(box.getTrendView());
    QTRY_VERIFY_WITH_TIMEOUT(
        !trend.trendList().isEmpty() && trend.baseQuote().high > 0, BoxTesting::Server::TIMEOUT);
    SecQuote quote;
    quote.sDtSecCode = row.dtSecCode;
    quote.fNow = 12.5f;
    quote.iTime = int(BoxTesting::Server::clock().unixTime());
    box.quotePushed(quote);
    QCOMPARE(TrendViewTesting(box.getTrendView()).lastQuote().fNow, 12.5f);
    box.combo()->setCurrentIndex(7);
    QTRY_VERIFY_WITH_TIMEOUT(!box.getKlineView()->bars.isEmpty(), BoxTesting::Server::TIMEOUT);
    const KlineDescModel before = box.getKlineView()->bars.last();
    quote.fNow = before.close * 1.01f;
    box.quotePushed(quote);
    QCOMPARE(box.getKlineView()->bars.last().close, quote.fNow);
}

void tst_ChartView::doubleClickEmitsGotoQuoteOnce()
{
    ChartView box(ChartViewTrend);
    box.resize(600, 400);
    box.show();
    const RDQuoteSortDescModel row = stockRow(9);
    box.setBaseData(row);
    QString opened;
    int count = 0;
    connect(&box, &ChartView::gotoQuote, this, [&](RDQuoteSortDescModel *r) {
        opened = r->dtSecCode;
        ++count;
    });
    QTest::mouseDClick(box.getTrendView(), Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(count, 1);
    QCOMPARE(opened, row.dtSecCode);
}

void tst_ChartView::comboSitsInTheTopRightCorner()
{
    ChartView box(ChartViewTrend);
    box.resize(400, 300);
    box.show();
    QCOMPARE(box.combo()->geometry(), QRect(320, 0, 80, 25));
    QCOMPARE(box.getTrendView()->geometry(), QRect(0, 0, 400, 300));
    // The period name reads light on the combo's dark face.
    const QImage face = BoxTesting::grab(box.combo());
    QVERIFY(BoxTesting::hasColour(face, face.rect(), QColor(QStringLiteral("#1C1F28")), 10));
    QVERIFY(BoxTesting::hasColour(face, QRect(0, 0, 60, 25), QColor(COLOR_TEXT), 60));
}

void tst_ChartView::savesIntradayAndDayPictures()
{
    ChartView trend(ChartViewTrend);
    trend.resize(640, 400);
    trend.show();
    trend.setBaseData(stockRow(10));
    ChartView day(ChartViewDay);
    day.resize(640, 400);
    day.show();
    day.getSimpleMasterZZLine(1);
    day.setBaseData(stockRow(10));
    // The pictures wait for the minutes, the bars and the long-bull signals over the bars.
    QTRY_VERIFY_WITH_TIMEOUT(
        !TrendViewTesting(trend.getTrendView()).trendList().isEmpty(), BoxTesting::Server::TIMEOUT);
    KlineView *kline = day.getKlineView();
    QTRY_VERIFY_WITH_TIMEOUT(!kline->bars.isEmpty() && !kline->candleView->trendParams.isEmpty()
            && !kline->candleView->simpleSignals.isEmpty(),
        BoxTesting::Server::TIMEOUT);
    BoxTesting::savePng(&trend, QStringLiteral("chartview_intraday.png"));
    BoxTesting::savePng(&day, QStringLiteral("chartview_day_longbull.png"));
    QVERIFY(day.getKlineView()->isVisible());
}

void tst_ChartView::dayBoxLegendShowsEveryAverage_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    // The watch-list page's box in windows 1024, 1280 and 1600 wide, and a wide box.
    QTest::newRow("317") << 317 << 3;
    QTest::newRow("402") << 402 << 2;
    QTest::newRow("512") << 512 << 2;
    QTest::newRow("900") << 900 << 1;
}

// The day box of an index (four-digit averages): the title and the five averages whole, apart,
// clear of the period box, above the plot; on a second line where the title's has no room. The
// volume pane names its total and both averages, whose lines it draws, the same way.
void tst_ChartView::dayBoxLegendShowsEveryAverage()
{
    QFETCH(int, width);
    QFETCH(int, lines);
    ChartView day(ChartViewDay);
    day.resize(width, 380);
    day.show();
    RDQuoteSortDescModel row;
    row.dtSecCode = QStringLiteral("0105000001");
    row.name = QStringLiteral("上证指数");
    day.setBaseData(row);
    KlineView *kline = day.getKlineView();
    QTRY_VERIFY_WITH_TIMEOUT(kline->bars.size() > 60, BoxTesting::Server::TIMEOUT);
    KlineCandleView *pane = kline->candleView;
    QCOMPARE(pane->legendRows(), lines);
    QCOMPARE(kline->topMargin, pane->topMargin);
    RecordingPaintDevice device(pane->size());
    {
        QPainter painter(&device);
        pane->render(&painter);
    }
    QMap<double, QList<QPair<double, double>>> baselines; // base line → (left, right) of each text
    QStringList averages;
    const QRect combo = day.combo()->geometry();
    // Each text by itself (a text in two fonts in runs): the entries share base lines.
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        const QFontMetricsF metrics(op.itemFont);
        if (op.point.y() + metrics.descent() > pane->topMargin)
            continue;
        const double right = op.point.x() + metrics.horizontalAdvance(op.text);
        // Its ink clear of the period box and within the pane.
        const QRectF ink = metrics.tightBoundingRect(op.text).translated(op.point);
        QVERIFY2(!ink.intersects(QRectF(pane->mapFrom(&day, combo.topLeft()), combo.size()))
                && right <= pane->width(),
            qPrintable(op.text));
        baselines[op.point.y()].append({ op.point.x(), right });
        if (op.text.startsWith(QStringLiteral("MA")))
            averages << op.text.section(QLatin1Char(':'), 0, 0);
    }
    QCOMPARE(averages,
        QStringList({ QStringLiteral("MA5"), QStringLiteral("MA10"), QStringLiteral("MA20"),
            QStringLiteral("MA30"), QStringLiteral("MA60") }));
    QCOMPARE(baselines.size(), lines);
    for (QList<QPair<double, double>> &texts : baselines) {
        std::sort(texts.begin(), texts.end());
        for (int i = 1; i < texts.size(); ++i) {
            // Runs of one text touch; two texts stand a few pixels apart.
            const double gap = texts.at(i).first - texts.at(i - 1).second;
            QVERIFY(qAbs(gap) < 0.5 || gap >= 3);
        }
    }

    // The volume pane: its total and both averages, each whole within the pane, above its plot.
    KlineIndicatorView *volume = kline->bottomView->panes.value(0);
    QVERIFY(volume && volume->inducatorType == 0x1);
    RecordingPaintDevice volumeDevice(volume->size());
    {
        QPainter painter(&volumeDevice);
        volume->render(&painter);
    }
    // Texts of two scripts are painted in runs: joined in their order, they read as drawn.
    QString legend;
    for (const RecordedOp &op : volumeDevice.ops(RecordedOp::Text)) {
        const QFontMetricsF metrics(op.itemFont);
        if (op.point.y() + metrics.descent() > volume->topMargin)
            continue;
        QVERIFY2(op.point.x() + metrics.horizontalAdvance(op.text) <= volume->width(),
            qPrintable(op.text));
        legend += op.text;
    }
    for (const QString &caption : { QStringLiteral("成交量"), QStringLiteral("总量:"),
             QStringLiteral("MA5:"), QStringLiteral("MA10:") })
        QVERIFY2(legend.contains(caption), qPrintable(legend));
    BoxTesting::savePng(&day, QStringLiteral("chartview_day_legend_%1.png").arg(width));
}

QTEST_MAIN(tst_ChartView)
#include "tst_chartview.moc"
