// The chart screens a trader reads, loaded from the local server at a fixed clock: every scale
// label, title and legend stays whole inside the widget that paints it, clear of its child
// panes and of its neighbours on the line. Each screen is saved beside the test.

#include "boxtesting.h"
#include "common/testcase.h"
#include "labeltesting.h"
#include "trendtesting.h"

#include "core/constants.h"
#include "fixtures/quotesortfixtures.h"
#include "network/utils.h"
#include "ui/charts/chartview.h"
#include "ui/charts/indexanalystview.h"
#include "ui/charts/indexbar.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/multistocksview.h"
#include "ui/charts/trendbottomview.h"
#include "ui/charts/trendindicatorview.h"
#include "ui/charts/trendview.h"
#include "widgets/customqcombobox.h"

#include <QComboBox>
#include <QHoverEvent>
#include <QSignalSpy>

#include <memory>

using namespace Viroz;

namespace {

RDQuoteSortDescModel rowOf(const QString &code)
{
    RDQuoteSortDescModel row;
    row.dtSecCode = code;
    if (const Fixtures::Security *security = Fixtures::market().security(code))
        row.name = security->name;
    return row;
}

QList<RDQuoteSortDescModel> stockRows(int count)
{
    QList<RDQuoteSortDescModel> rows;
    for (int i = 0; i < count; ++i)
        rows.append(rowOf(Fixtures::market().stocks().at(i)->code));
    return rows;
}

// The widgets of a K-line chart that paint texts: the candle pane and each indicator pane.
QList<QWidget *> klineWidgets(KlineView *view)
{
    QList<QWidget *> widgets { view->candleView };
    for (KlineIndicatorView *pane : view->bottomView->panes)
        widgets << pane;
    return widgets;
}

// The same of an intraday chart: the chart itself (header, scales, times) and its panes.
QList<QWidget *> trendWidgets(TrendView *view)
{
    QList<QWidget *> widgets { view };
    for (TrendIndicatorView *pane : view->getBottomView()->getPanes())
        widgets << pane;
    return widgets;
}

QStringList problemsOf(const QList<QWidget *> &widgets)
{
    QStringList problems;
    for (QWidget *widget : widgets) {
        if (widget->isVisible())
            problems += LabelTesting::textProblems(widget);
    }
    return problems;
}

} // namespace

class tst_ChartLabels : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void indexDayChart();
    void grids_data();
    void grids();
    void chartBox_data();
    void chartBox();
    void indexBarAndItsPopUp_data();
    void indexBarAndItsPopUp();
    void analysisBox();

private:
    void check(const QList<QWidget *> &widgets, QWidget *shown, const QString &picture);
    void checkRoomAbovePanes(TrendView *chart);

    BoxTesting::Server m_server;
};

void tst_ChartLabels::initTestCase()
{
    QVERIFY(m_server.start());
}

void tst_ChartLabels::cleanup()
{
    const auto step = endStep();

    m_server.waitForQuiet();
}

void tst_ChartLabels::check(const QList<QWidget *> &widgets, QWidget *shown, const QString &picture)
{
    qInfo().noquote() << "saved" << BoxTesting::savePng(shown, picture);
    const QStringList problems = problemsOf(widgets);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The price labels over the pane stack and the panes' own labels below them: their lines (ascent
// and descent, as the fonts measure them) half a line apart wherever they share columns.
void tst_ChartLabels::checkRoomAbovePanes(TrendView *chart)
{
    const double room = QFontMetricsF(chart->font()).height() / 2;
    const QVector<LabelTesting::PlacedText> prices = LabelTesting::placedTexts(chart);
    for (TrendIndicatorView *pane : chart->getBottomView()->getPanes()) {
        const QPointF offset = pane->mapTo(chart, QPoint(0, 0));
        for (const LabelTesting::PlacedText &below : LabelTesting::placedTexts(pane)) {
            const QRectF lower = below.box.translated(offset);
            for (const LabelTesting::PlacedText &above : prices) {
                const QRectF &upper = above.box;
                if (upper.bottom() > offset.y() || upper.right() <= lower.left()
                    || lower.right() <= upper.left())
                    continue;
                QVERIFY2(lower.top() - upper.bottom() >= room,
                    qPrintable(QStringLiteral("\"%1\" on \"%2\" (%3 px apart)")
                                   .arg(above.text, below.text)
                                   .arg(lower.top() - upper.bottom())));
            }
        }
    }
}

// Index levels of five digits and more on the candle and indicator scales, at full size.
void tst_ChartLabels::indexDayChart()
{
    KlineView view;
    view.setObjectName(QString::number(makeRandomViewId()));
    view.resize(1000, 640);
    view.setKlineBaseData(rowOf(SZ_INDEX_399001));
    view.setInducatorType(0x1);
    view.setInducatorType(0x8);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy received(&view, &KlineView::klineDataReceived);
    view.getData(SZ_INDEX_399001, 0, E_KLT_DAY);
    QVERIFY(received.wait(BoxTesting::Server::TIMEOUT));
    view.setNeedsLayout(false);
    check(klineWidgets(&view), &view, QStringLiteral("labels-index-day.png"));
}

void tst_ChartLabels::grids_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<bool>("intraday");
    QTest::newRow("nine-day") << int(MultiStocks9) << false;
    QTest::newRow("nine-intraday") << int(MultiStocks9) << true;
    QTest::newRow("four-intraday") << int(MultiStocks4) << true;
    QTest::newRow("sixteen-day") << int(MultiStocks16) << false;
}

// Narrow cells: every title, legend and scale label still whole, or left out whole.
void tst_ChartLabels::grids()
{
    QFETCH(int, cells);
    QFETCH(bool, intraday);
    QWidget window;
    window.resize(1200, 800);
    auto *grid = new MultiStocksView(0, &window);
    grid->setGeometry(0, 0, 1200, 800);
    window.show();
    grid->setMultiStockViewType(MultiStocksType(cells));
    grid->setMyStockList(stockRows(cells));
    grid->setAttribute(Qt::WA_StyledBackground);
    grid->setStyleSheet(
        QStringLiteral("background-color: ") + CacheManager::instance()->backgroundColor);
    grid->setStockCodeList(0);
    QList<QWidget *> widgets;
    if (intraday) {
        for (TrendView *cell : grid->trendCells()) {
            QTRY_VERIFY_WITH_TIMEOUT(
                !TrendViewTesting(cell).trendList().isEmpty(), BoxTesting::Server::TIMEOUT);
            widgets += trendWidgets(cell);
        }
    } else {
        grid->periodCombo()->setCurrentIndex(1);
        for (KlineView *cell : grid->klineCells()) {
            QTRY_VERIFY_WITH_TIMEOUT(!cell->bars.isEmpty(), BoxTesting::Server::TIMEOUT);
            widgets += klineWidgets(cell);
        }
    }
    m_server.waitForQuiet();
    check(widgets, grid, QStringLiteral("labels-grid-%1.png").arg(QTest::currentDataTag()));
}

// The chart box of a list page and the two of the market centre's hot-spot column, intraday and
// K-line: the header (name, code, latest price and average) or the title and MA legend on one
// line before the period combo, the scale labels clear of the pane below.
void tst_ChartLabels::chartBox_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("code");
    const QString stock = BoxTesting::stockCode(1);
    const QString plate = Fixtures::syntheticPlates().first().code;
    QTest::newRow("list-page") << QSize(640, 400) << int(ChartViewTrend) << stock;
    QTest::newRow("list-page-day") << QSize(640, 400) << int(ChartViewDay) << stock;
    QTest::newRow("list-page-week") << QSize(500, 400) << int(ChartViewWeek) << stock;
    QTest::newRow("hot-spot") << QSize(313, 332) << int(ChartViewTrend) << stock;
    QTest::newRow("hot-spot-day") << QSize(313, 332) << int(ChartViewDay) << stock;
    // The main window at its smallest size: the column's plate and member charts.
    QTest::newRow("hot-spot-plate-small") << QSize(301, 260) << int(ChartViewTrend) << plate;
    QTest::newRow("hot-spot-member-small") << QSize(300, 260) << int(ChartViewTrend) << stock;
}

void tst_ChartLabels::chartBox()
{
    QFETCH(QSize, size);
    QFETCH(int, type);
    QFETCH(QString, code);
    ChartView box { ChartViewType(type) };
    box.resize(size);
    box.show();
    box.setBaseData(rowOf(code));
    QList<QWidget *> widgets;
    QWidget *chart = nullptr;
    if (type == ChartViewTrend) {
        TrendView *trend = box.getTrendView();
        QTRY_VERIFY_WITH_TIMEOUT(
            !TrendViewTesting(trend).trendList().isEmpty(), BoxTesting::Server::TIMEOUT);
        widgets = trendWidgets(trend);
        chart = trend;
    } else {
        KlineView *kline = box.getKlineView();
        QTRY_VERIFY_WITH_TIMEOUT(!kline->bars.isEmpty(), BoxTesting::Server::TIMEOUT);
        QVERIFY(kline->candleView->maShow);
        widgets = klineWidgets(kline);
        chart = kline->candleView;
    }
    m_server.waitForQuiet();
    check(widgets, &box, QStringLiteral("labels-box-%1.png").arg(QTest::currentDataTag()));
    if (type == ChartViewTrend)
        checkRoomAbovePanes(static_cast<TrendView *>(chart));
    // The period combo stands over the chart: no text of the chart under it.
    const QRect combo = box.combo()->geometry();
    for (const LabelTesting::PlacedText &text : LabelTesting::placedTexts(chart))
        QVERIFY2(!QRectF(combo).intersects(text.ink.adjusted(1, 1, -1, -1)),
            qPrintable(text.text + QStringLiteral(" under the combo")));
}

void tst_ChartLabels::indexBarAndItsPopUp_data()
{
    QTest::addColumn<int>("width");
    // The bar at the main window's smallest width, with the main window's network icon, clock
    // and search box on its right end, and at a wide one.
    QTest::newRow("1024") << 1024;
    QTest::newRow("1600") << 1600;
}

void tst_ChartLabels::indexBarAndItsPopUp()
{
    QFETCH(int, width);
    const int reserved = 8 + 200 + 10 + 64 + 10 + 16 + 8;
    QWidget window;
    window.resize(width, 640);
    auto *bar = new IndexBar(&window);
    bar->setGeometry(0, 640 - 26, width, 26);
    bar->setReservedRight(reserved);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE_WITH_TIMEOUT(bar->quotes().size(), 3, BoxTesting::Server::TIMEOUT);
    // Every figure in order, left of the main window's widgets (whole and apart: textProblems).
    int previousLeft = -1;
    int reached = 0;
    for (int cell = 0; cell < 3; ++cell) {
        QVERIFY(!bar->textRect(cell, 0).isEmpty());
        QVERIFY(!bar->textRect(cell, 1).isEmpty());
        for (int column = 0; column < 5; ++column) {
            const QRect rect = bar->textRect(cell, column);
            if (rect.isEmpty())
                continue;
            QVERIFY(rect.left() > previousLeft);
            previousLeft = rect.left();
            reached = rect.left() + rect.width();
        }
    }
    QVERIFY2(reached <= width - reserved, qPrintable(QString::number(reached)));
    const QStringList problems = LabelTesting::textProblems(bar);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // The cells open where their label is.
    QCOMPARE(bar->hoverCell(bar->textRect(1, 0).center().x()), 1);
    QCOMPARE(bar->hoverCell(bar->textRect(2, 1).center().x()), 2);

    QHoverEvent enter(
        QEvent::HoverEnter, bar->textRect(1, 1).center(), bar->textRect(1, 1).center());
    QCoreApplication::sendEvent(bar, &enter);
    TrendView *popUp = bar->popup();
    QVERIFY(popUp->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(
        !TrendViewTesting(popUp).trendList().isEmpty(), BoxTesting::Server::TIMEOUT);
    m_server.waitForQuiet();
    check(trendWidgets(popUp), &window, QStringLiteral("labels-index-bar-%1.png").arg(width));
}

// The market-analysis box: index levels on the week trend-line pane, and its combo's entries.
void tst_ChartLabels::analysisBox()
{
    IndexAnalystView box;
    box.resize(900, 560);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The first reply sets off the index's bars, then its trend-line signals' bars.
    box.requestMarketAnalysis();
    QVERIFY(m_server.waitForCount(QStringLiteral("getKLine"), 2));
    KlineView *kline = box.klineView();
    QTRY_VERIFY_WITH_TIMEOUT(!kline->bars.isEmpty(), BoxTesting::Server::TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(box.trendCombo() != nullptr, BoxTesting::Server::TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(kline->bottomView->panes.size() > 0, BoxTesting::Server::TIMEOUT);
    m_server.waitForQuiet();
    QComboBox *combo = box.trendCombo();
    for (int i = 0; i < combo->count(); ++i)
        QVERIFY(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + 20 <= combo->width());
    check(klineWidgets(kline), &box, QStringLiteral("labels-analysis-box.png"));
}

QTEST_MAIN(tst_ChartLabels)
#include "tst_chartlabels.moc"
