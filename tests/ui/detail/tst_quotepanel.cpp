// The stock detail page against the local server in process: its frame, the chart tabs and
// their requests, list switching, keys and pushes.

#include "detailtesting.h"

#include "core/constants.h"
#include "core/uplimitevent.h"
#include "model/rdquoteplatesortmodel.h"
#include "network/subscribemanager.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "ui/detail/quotepanel.h"
#include "widgets/customscrollarea.h"
#include "widgets/hoverbutton.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestocktable.h"

#include "localserver/restservice.h"
#include <QSignalSpy>
#include <QWheelEvent>

#include <memory>

using namespace Viroz;
using namespace Viroz::DetailTesting;

namespace {

enum Kind { Stock, Fund, Index };

QString codeOf(Kind kind)
{
    switch (kind) {
    case Fund:
        return QStringLiteral("0103510050"); // not in the market: shown as a fund by its type
    case Index:
        return SH_INDEX_000001;
    default:
        return stock(0).code;
    }
}

RDQuoteSortDescModel anyRow(const QString &code)
{
    if (const Fixtures::Security *security = Fixtures::market().security(code))
        return rowOf(*security);
    RDQuoteSortDescModel row;
    row.dtSecCode = code;
    row.name = QStringLiteral("维罗基金");
    return row;
}

// Paints of a widget's viewport, by region.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QRegion region;
};

} // namespace

class tst_QuotePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { settleHubs(); }
    void init();
    void cleanup();

    void frame();
    void tabStates_data();
    void tabStates();
    void selectKlineType_data();
    void selectKlineType();
    void historyDays_data();
    void historyDays();
    void openingAskesForTheVisibleChart_data();
    void openingAskesForTheVisibleChart();
    void rowPause();
    void rowSwitchingByTab_data();
    void rowSwitchingByTab();
    void taviskSurvivesOnlyOnIndexList_data();
    void taviskSurvivesOnlyOnIndexList();
    void wheel_data();
    void wheel();
    void keys_data();
    void keys();
    void tickWindow();
    void watchListKeys();
    void indexNewsAskedOnce();
    void keyboardIndicator();
    void pushes_data();
    void pushes();
    void pushRepaintsOneRow();
    void subscriptionsAreThePagesOwn();
    void snapshotsFromTheServerReachTheTable();
    void sidePanelEvents();

private:
    void open(Kind kind, const QStringList &list = {}, int row = 0);
    void click(int tab);
    int requests(const QString &function) const { return m_fixture.tcp.count(function); }

    Fixture m_fixture;
    std::unique_ptr<QuotePanel> m_page;
};

void tst_QuotePanel::initTestCase()
{
    QVERIFY(m_fixture.start());
    StubWebContent::install();
}

void tst_QuotePanel::init()
{
    m_page = std::make_unique<QuotePanel>();
    m_page->resize(1200, 800);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void tst_QuotePanel::cleanup()
{
    m_page.reset();
    m_fixture.tcp.waitForQuiet();
}

void tst_QuotePanel::open(Kind kind, const QStringList &list, int row)
{
    const QString code = list.isEmpty() ? codeOf(kind) : list.at(row);
    if (!list.isEmpty())
        m_page->setStockListData(rowsOf(list), row);
    const RDQuoteSortDescModel shown = anyRow(code);
    m_page->getData(shown.dtSecCode, shown.name);
    m_page->setStockBaseData(shown);
    m_page->getInfoRequest();
}

void tst_QuotePanel::click(int tab)
{
    m_page->tabButtons.at(tab)->click();
}

void tst_QuotePanel::frame()
{
    QCOMPARE(m_page->leftTable->geometry(), QRect(0, 0, 225, 800));
    QCOMPARE(m_page->topBar->geometry(), QRect(230, 0, 720, 25));
    QCOMPARE(m_page->trendView->geometry(), QRect(231, 30, 709, 740));
    QCOMPARE(m_page->klineView->geometry(), m_page->trendView->geometry());
    QCOMPARE(m_page->stockBaseView->geometry(), QRect(955, 0, 245, 800));
    QCOMPARE(m_page->infoView->geometry(), QRect(231, 775, 719, 25));
    QCOMPARE(m_page->rightButton->geometry(), QRect(693, 3, 26, 19));
    QCOMPARE(m_page->masterButton->geometry(), QRect(623, 3, 70, 20));
    QCOMPARE(m_page->tabScrollArea->geometry(), QRect(30, 0, 650, 25));
    QCOMPARE(m_page->tabButtons.size(), 12);
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(m_page->tabButtons.at(i)->geometry(), QRect(4 + 49 * i, 3, 45, 19));
        QCOMPARE(m_page->tabButtons.at(i)->parentWidget(), m_page->tabContainer);
    }

    open(Stock);
    m_page->infoView->showBottomPanel();
    QCOMPARE(m_page->trendView->height(), 565);
    QCOMPARE(m_page->infoView->geometry(), QRect(231, 600, 719, 200));
    m_page->infoView->showBottomPanel();
    QCOMPARE(m_page->trendView->height(), 740);

    // The stock's K-line chart makes room for the price adjustment.
    click(QuotePanel::DayTab);
    QVERIFY(m_page->fuquanButton && m_page->fuquanButton->isVisible());
    QCOMPARE(m_page->fuquanButton->geometry(), QRect(623, 3, 70, 19));
    QCOMPARE(m_page->masterButton->geometry(), QRect(553, 3, 70, 20));
    QCOMPARE(m_page->tabScrollArea->width(), 580);
    click(QuotePanel::TrendTab);
    QVERIFY(m_page->fuquanButton->isHidden());
    QCOMPARE(m_page->masterButton->x(), 623);

    // Collapsing keeps the hidden side's rectangle.
    m_page->leftButton->click();
    QVERIFY(m_page->leftTable->isHidden());
    QCOMPARE(m_page->leftTable->geometry(), QRect(0, 0, 225, 800));
    QCOMPARE(m_page->topBar->geometry(), QRect(0, 0, 950, 25));
    QCOMPARE(m_page->trendView->geometry(), QRect(1, 30, 939, 740));
    m_page->leftButton->click();
    QCOMPARE(m_page->topBar->geometry(), QRect(230, 0, 720, 25));
    m_page->rightButton->click();
    QVERIFY(m_page->stockBaseView->isHidden());
    QCOMPARE(m_page->topBar->geometry(), QRect(230, 0, 970, 25));
    QCOMPARE(m_page->trendView->geometry(), QRect(231, 30, 959, 740));
    QCOMPARE(m_page->infoView->width(), 969);

    // The strategy button's first placement, then where the user drags it.
    m_page->rightButton->click();
    click(QuotePanel::MasterTab);
    QVERIFY(m_page->masterPageButton);
    QCOMPARE(m_page->masterPageButton->geometry(), QRect(1000, 700, 180, 70));
    m_page->masterPageButton->move(40, 40);
    m_page->resize(1210, 800);
    QTRY_COMPARE(m_page->width(), 1210);
    QCOMPARE(m_page->masterPageButton->pos(), QPoint(40, 40));
}

void tst_QuotePanel::tabStates_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("startTab");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("kline");
    QTest::addColumn<int>("highlighted"); // the tab that wears the selected style
    QTest::addColumn<bool>("adjustment");
    QTest::addColumn<QString>("request"); // asked for by the action; "-" for nothing new

    QTest::newRow("day of a stock")
        << int(Stock) << 0 << "tab 1" << 1 << true << 1 << true << "getKLine";
    QTest::newRow("the same period again asks nothing")
        << int(Stock) << 6 << "tab 6" << 6 << true << 6 << true << "-";
    QTest::newRow("intraday again reloads")
        << int(Stock) << 0 << "tab 0" << 0 << false << 0 << false << "getTrend";
    QTest::newRow("intraday after Marvok")
        << int(Stock) << 11 << "tab 0" << 0 << false << 0 << false << "getTrend";
    QTest::newRow("Marvok of a stock: Kestrin")
        << int(Stock) << 0 << "tab 11" << 11 << true << 11 << true << "getDuoKongSecSignal";
    QTest::newRow("Olvaro of a stock")
        << int(Stock) << 1 << "mode 1" << 11 << true << 11 << true << "getBullBearSimpleSignal";
    QTest::newRow("Marvok of a fund stays")
        << int(Fund) << 0 << "tab 11" << 0 << false << 0 << false << "-";
    QTest::newRow("Olvaro of a fund keeps the tab lit")
        << int(Fund) << 1 << "mode 1" << 1 << true << 1 << false << "-";
    QTest::newRow("Tavisk of a stock keeps the tab lit")
        << int(Stock) << 3 << "mode 2" << 3 << true << 3 << true << "-";
    QTest::newRow("Tavisk of an index")
        << int(Index) << 1 << "mode 2" << 11 << true << 11 << false << "getKLine";
    QTest::newRow("120 minutes") << int(Stock) << 1 << "tab 7" << 7 << true << 7 << true
                                 << "getKLine";
}

void tst_QuotePanel::tabStates()
{
    QFETCH(int, kind);
    QFETCH(int, startTab);
    QFETCH(QString, action);
    QFETCH(int, tab);
    QFETCH(bool, kline);
    QFETCH(int, highlighted);
    QFETCH(bool, adjustment);
    QFETCH(QString, request);

    open(Kind(kind));
    if (startTab != 0)
        click(startTab);
    // The chart's own follow-up requests (indicator bars) trail the first reply; the 8 s
    // intraday refresh would count as a chart request on a slow machine.
    const bool none = request == QLatin1String("-");
    m_fixture.tcp.waitForQuiet(none ? 1500 : 800);
    m_page->refreshTimer->stop();
    const auto charts = [this] {
        return requests(QStringLiteral("getKLine")) + requests(QStringLiteral("getTrend"));
    };
    const int before = none ? charts() : requests(request);

    const int number = action.section(QLatin1Char(' '), 1).toInt();
    if (action.startsWith(QLatin1String("tab")))
        click(number);
    else
        m_page->clickMasterRecevied(number);

    QCOMPARE(m_page->tabIndex, tab);
    QCOMPARE(m_page->klineView->isVisible(), kline);
    QCOMPARE(m_page->trendView->isVisible(), !kline);
    for (int i = 0; i < m_page->tabButtons.size(); ++i) {
        const QString sheet = m_page->tabButtons.at(i)->styleSheet();
        const CacheManager *skin = CacheManager::instance();
        const bool lit = i == QuotePanel::MasterTab
            ? sheet.startsWith(QStringLiteral("QPushButton {border:0.5px solid ")
                + skin->chartLineColor + QStringLiteral(";background-color: ") + skin->upColor)
            : sheet.contains(skin->selectedButtonColor);
        QCOMPARE(lit, i == highlighted);
    }
    QCOMPARE(m_page->fuquanButton && m_page->fuquanButton->isVisible(), adjustment);
    if (none) {
        m_fixture.tcp.waitForQuiet();
        QCOMPARE(charts(), before);
    } else {
        QVERIFY(m_fixture.tcp.waitForCount(request, before + 1));
    }
    if (tab == QuotePanel::MasterTab && m_page->klineView->getCurrentInducatorMode() == 1) {
        QVERIFY(m_page->masterPageButton && m_page->masterPageButton->isVisible());
        QVERIFY(m_page->infoView->stockListButton);
        QCOMPARE(
            m_page->infoView->stockListButton->objectName(), QStringLiteral("masterStockList"));
    }
}

void tst_QuotePanel::selectKlineType_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("tab");

    QTest::newRow("5 minutes") << 0 << 3;
    QTest::newRow("15 minutes") << 1 << 4;
    QTest::newRow("30 minutes") << 2 << 5;
    QTest::newRow("60 minutes") << 3 << 6;
    QTest::newRow("day") << 4 << 1;
    QTest::newRow("week") << 5 << 8;
    QTest::newRow("month") << 6 << 9;
    QTest::newRow("1 minute") << 7 << 2;
    QTest::newRow("year") << 8 << 10;
    QTest::newRow("120 minutes") << 99 << 7;
    QTest::newRow("no such period") << 42 << 0;
}

void tst_QuotePanel::selectKlineType()
{
    QFETCH(int, period);
    QFETCH(int, tab);

    open(Stock);
    m_page->selectKlineType(period);
    QCOMPARE(m_page->tabIndex, tab);
    if (tab != 0)
        QCOMPARE(m_page->klineView->klineType, period);
}

void tst_QuotePanel::historyDays_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QList<float>>("closes"); // the previous close each point carries

    QTest::newRow("three days") << 3 << QStringList { "20200811", "20200812", "20200813" }
                                << QList<float> { 12, 12, 11, 11 };
    QTest::newRow("today alone") << 1 << QStringList { "20200813" } << QList<float> {};
    QTest::newRow("no day") << 0 << QStringList {} << QList<float> {};
}

void tst_QuotePanel::historyDays()
{
    QFETCH(int, days);
    QFETCH(QStringList, dates);
    QFETCH(QList<float>, closes);

    // Newest first, as the server sends them: each day two points at its own prices.
    QList<RtMinDesc> reply;
    for (int i = 0; i < days; ++i) {
        RtMinDesc day;
        day.sDate = QString::number(20200813 - i);
        day.fPreClose = float(10 + i);
        for (int minute : { 571, 572 }) {
            TrendDesc point;
            point.iMinute = minute;
            point.fNow = float(100 + i);
            day.vTrendDesc.append(point);
        }
        reply.append(day);
    }
    QList<TrendDescModel> points;
    QList<QString> gotDates;
    QuotePanel::historyOf(reply, &points, &gotDates);
    QCOMPARE(gotDates, dates);
    QCOMPARE(points.size(), closes.size());
    for (int i = 0; i < points.size(); ++i) {
        QCOMPARE(points.at(i).preClose, closes.at(i));
        // Never today's points (price 100).
        QVERIFY(points.at(i).price > 100);
    }
}

void tst_QuotePanel::openingAskesForTheVisibleChart_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("notAsked");

    QTest::newRow("stock, intraday with auction")
        << int(Stock) << 0 << QStringList { "getTrend", "getCallAutionTick", "getQuote" }
        << QStringList { "getKLine" };
    QTest::newRow("index, intraday") << int(Index) << 0 << QStringList { "getTrend", "getQuote" }
                                     << QStringList { "getCallAutionTick", "getKLine" };
    QTest::newRow("stock, day") << int(Stock) << 1 << QStringList { "getKLine", "getQuote" }
                                << QStringList { "getTrend" };
    QTest::newRow("fund on Marvok: bars, no signals")
        << int(Fund) << 11 << QStringList { "getKLine", "getQuote" }
        << QStringList { "getDuoKongSecSignal", "getBullBearSimpleSignal", "getTrend" };
}

void tst_QuotePanel::openingAskesForTheVisibleChart()
{
    QFETCH(int, kind);
    QFETCH(int, tab);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, notAsked);

    // Another security first, on the tab wanted: its auction must not decide the new one's.
    open(kind == Stock ? Index : Stock);
    m_page->trendView->setAutionTickStatus(true);
    if (tab != 0)
        click(tab);
    // The signals of an analysis mode follow the bars' reply.
    m_fixture.tcp.waitForQuiet(800);
    QHash<QString, int> before;
    for (const QString &function : asked + notAsked)
        before.insert(function, requests(function));

    open(Kind(kind));
    for (const QString &function : asked)
        QVERIFY2(
            m_fixture.tcp.waitForCount(function, before.value(function) + 1), qPrintable(function));
    m_fixture.tcp.waitForQuiet();
    for (const QString &function : notAsked)
        QVERIFY2(requests(function) == before.value(function), qPrintable(function));
}

void tst_QuotePanel::rowPause()
{
    const QStringList codes
        = { stock(0).code, stock(1).code, stock(2).code, stock(3).code, stock(4).code };
    open(Stock, codes, 2);
    QCOMPARE(m_page->leftTable->currentIndex().row(), 2);
    m_fixture.tcp.waitForQuiet(400);
    const int quotes = requests(QStringLiteral("getQuote"));
    QCOMPARE(m_page->currentCode, codes.at(2));

    // Three moves within the pause load only the last row, once.
    m_page->leftTable->selectRow(3);
    m_page->leftTable->selectRow(4);
    m_page->leftTable->selectRow(1);
    QVERIFY(m_page->requestTimer && m_page->requestTimer->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(m_page->currentCode, codes.at(1), 30000);
    m_fixture.tcp.waitForQuiet(500);
    QCOMPARE(requests(QStringLiteral("getQuote")), quotes + 1);
    QCOMPARE(SubscribeManager::instance()->codesOf(m_page.get()), codes);
}

void tst_QuotePanel::rowSwitchingByTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("chips");

    QTest::newRow("intraday") << 0 << "getTrend" << false;
    QTest::newRow("60 minutes") << 6 << "getKLine" << true;
}

void tst_QuotePanel::rowSwitchingByTab()
{
    QFETCH(int, tab);
    QFETCH(QString, asked);
    QFETCH(bool, chips);

    const QStringList codes = { stock(0).code, stock(1).code };
    open(Stock, codes, 0);
    if (tab != 0)
        click(tab);
    m_fixture.tcp.waitForQuiet();
    const int before = requests(asked);
    m_page->leftTable->selectRow(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->currentCode, codes.at(1), 30000);
    QVERIFY(m_fixture.tcp.waitForCount(asked, before + 1));
    QCOMPARE(m_page->stockBaseView->chipsVisible, chips);
    if (tab == 6) {
        // A bar request of the set-up may still arrive late on a loaded machine; the switch's
        // own request, for the new row, comes last.
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture.tcp.requests(QStringLiteral("getKLine"))
                                     .last()
                                     .contains(codes.at(1).toLatin1()),
            30000);
    }
}

void tst_QuotePanel::taviskSurvivesOnlyOnIndexList_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("kept");

    QTest::newRow("another listed index") << SZ_INDEX_399001 << true;
    QTest::newRow("an index outside the list") << SZ_INDEX_399300 << false;
    QTest::newRow("a stock") << stock(0).code << false;
}

void tst_QuotePanel::taviskSurvivesOnlyOnIndexList()
{
    QFETCH(QString, next);
    QFETCH(bool, kept);

    const QStringList codes = { SH_INDEX_000001, next };
    RDQuoteSortDescModel first = anyRow(SH_INDEX_000001);
    m_page->setStockListData({ first, anyRow(next) }, 0);
    m_page->getData(first.dtSecCode, first.name);
    m_page->setStockBaseData(first);
    click(QuotePanel::DayTab);
    m_page->clickMasterRecevied(2);
    QCOMPARE(m_page->tabIndex, QuotePanel::MasterTab);
    QCOMPARE(m_page->klineView->getCurrentInducatorMode(), 3);

    // The set-up's own requests all in before the switch: a long quiet.
    m_fixture.tcp.waitForQuiet(1000);
    const int before = requests(QStringLiteral("getKLine"));
    m_page->selectStock(anyRow(next));
    QCOMPARE(m_page->currentCode, next);
    QCOMPARE(m_page->tabIndex, kept ? int(QuotePanel::MasterTab) : int(QuotePanel::DayTab));
    QCOMPARE(m_page->klineView->getCurrentInducatorMode() == 3, kept);
    QCOMPARE(m_page->klineView->candleView->getShowWidthSignal(), kept);
    // Every bar request of the switch, the day tab's included, is for the new security.
    const auto askedForNext = [&] {
        const QList<QByteArray> asked
            = m_fixture.tcp.requests(QStringLiteral("getKLine")).mid(before);
        return std::any_of(asked.cbegin(), asked.cend(),
            [&](const QByteArray &request) { return request.contains(next.toLatin1()); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(askedForNext(), 30000);
    m_fixture.tcp.waitForQuiet();
    QList<QByteArray> bars = m_fixture.tcp.requests(QStringLiteral("getKLine")).mid(before);
    // On a loaded machine a request of the set-up can still be on its way after the quiet spell:
    // the switch's own requests start with the first for the new security.
    while (!bars.isEmpty() && !bars.first().contains(next.toLatin1()))
        bars.removeFirst();
    QVERIFY(!bars.isEmpty());
    for (const QByteArray &request : bars) {
        QVERIFY(request.contains(next.toLatin1()));
        QVERIFY(!request.contains(QByteArray("0105000001")));
    }
}

void tst_QuotePanel::wheel_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("row");

    QTest::newRow("first row, up") << 0 << 120 << 0 << 0;
    QTest::newRow("middle, up") << 2 << 120 << 0 << 1;
    QTest::newRow("middle, down") << 2 << -120 << 0 << 3;
    QTest::newRow("last row, down") << 4 << -120 << 0 << 4;
    QTest::newRow("none, down") << -1 << -120 << 0 << 0;
    QTest::newRow("control held") << 2 << -120 << int(Qt::ControlModifier) << 2;
}

void tst_QuotePanel::wheel()
{
    QFETCH(int, selected);
    QFETCH(int, delta);
    QFETCH(int, modifiers);
    QFETCH(int, row);

    QList<RDQuoteSortDescModel> rows;
    for (int i = 0; i < 5; ++i)
        rows.append(rowOf(stock(i)));
    m_page->setStockListData(rows, 0);
    if (selected < 0)
        m_page->leftTable->selectionModel()->clear();
    else
        m_page->leftTable->selectRow(selected);
    CacheManager::instance()->keyModifiers = modifiers;
    QWheelEvent event(QPointF(50, 50), QPointF(m_page->trendView->mapToGlobal(QPoint(50, 50))),
        QPoint(), QPoint(0, delta), Qt::NoButton, Qt::KeyboardModifiers(modifiers),
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_page->trendView, &event);
    CacheManager::instance()->keyModifiers = 0;
    QCOMPARE(m_page->leftTable->currentIndex().row(), row);
}

void tst_QuotePanel::keys_data()
{
    QTest::addColumn<int>("startTab");
    QTest::addColumn<int>("mode"); // analysis mode entered first, -1 for none
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("tabs"); // the tab after each key

    QTest::newRow("F5 from 30 minutes, then back to day")
        << 5 << -1 << QList<int> { Qt::Key_F5, Qt::Key_F5 } << QList<int> { 0, 1 };
    QTest::newRow("F5 from Olvaro and back")
        << 1 << 1 << QList<int> { Qt::Key_F5, Qt::Key_F5 } << QList<int> { 0, 11 };
    QTest::newRow("F8 from the year to Marvok to intraday")
        << 10 << -1 << QList<int> { Qt::Key_F8, Qt::Key_F8 } << QList<int> { 11, 0 };
    QTest::newRow("Return toggles once")
        << 0 << -1 << QList<int> { Qt::Key_Return } << QList<int> { 1 };
    QTest::newRow("Enter toggles once")
        << 1 << -1 << QList<int> { Qt::Key_Enter } << QList<int> { 0 };
}

void tst_QuotePanel::keys()
{
    QFETCH(int, startTab);
    QFETCH(int, mode);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, tabs);

    open(Stock);
    if (startTab != 0)
        click(startTab);
    if (mode >= 0)
        m_page->clickMasterRecevied(mode);
    // The chart has the focus, as after a click on it.
    QWidget *chart = m_page->klineView->isVisible() ? static_cast<QWidget *>(m_page->klineView)
                                                    : m_page->trendView;
    chart->setFocus();
    for (int i = 0; i < keys.size(); ++i) {
        QKeyEvent event(QEvent::KeyPress, keys.at(i), Qt::NoModifier);
        m_page->keyPressed(&event);
        QCOMPARE(m_page->tabIndex, tabs.at(i));
    }
    if (mode == 1)
        QCOMPARE(m_page->klineView->getCurrentInducatorMode(), 2);

    // Return in the focused chart itself toggles once too.
    const int before = m_page->tabIndex;
    QWidget *focused = m_page->klineView->isVisible() ? static_cast<QWidget *>(m_page->klineView)
                                                      : m_page->trendView;
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(m_page->tabIndex == 0, before != 0);
}

void tst_QuotePanel::tickWindow()
{
    QStringList opened; // the code of each tick window's snapshot
    connect(m_page->stockBaseView, &DetailSidePanel::showTickViewRequested, m_page.get(),
        [&opened](const SecQuote &quote) { opened.append(quote.sDtSecCode); });
    open(Stock);
    // F1 before the snapshot opens nothing; the snapshot opens the window once.
    m_page->keyboardReceived(QStringLiteral("Key_F1"));
    QCOMPARE(opened.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 30000);
    QCOMPARE(opened.at(0), stock(0).code);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    m_page->keyPressed(&f1);
    QCOMPARE(opened.size(), 2);
    m_page->keyboardReceived(QStringLiteral("key_f1"));
    QCOMPARE(opened.size(), 2);

    // Another security waits for its own snapshot.
    m_fixture.tcp.waitForQuiet();
    const RDQuoteSortDescModel next = rowOf(stock(1));
    m_page->getData(next.dtSecCode, next.name);
    m_page->setStockBaseData(next);
    m_page->keyboardReceived(QStringLiteral("Key_F1"));
    QCOMPARE(opened.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 3, 30000);
    QCOMPARE(opened.at(2), stock(1).code);
}

void tst_QuotePanel::watchListKeys()
{
    open(Stock);
    for (int key : { Qt::Key_Insert, Qt::Key_Delete }) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        m_page->keyPressed(&event);
    }
    QCOMPARE(m_page->stockBaseView->watchListChanges, (QList<bool> { false, true }));
}

void tst_QuotePanel::indexNewsAskedOnce()
{
    open(Stock);
    m_page->infoView->showBottomPanel();
    m_fixture.rest.server->service().clearReceived();
    open(Index);
    const auto asked = [this] {
        int n = 0;
        for (const RestExchange &exchange : m_fixture.rest.server->service().received()) {
            n += exchange.path.startsWith(QLatin1String("/info-news/info/qryNews"))
                    && exchange.body.contains(SH_INDEX_000001.toLatin1())
                ? 1
                : 0;
        }
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(asked() >= 1, 30000);
    // Nothing to wait for when a second request is not to come: give it the time it would take.
    QTest::qWait(300);
    QCOMPARE(asked(), 1);
}

void tst_QuotePanel::keyboardIndicator()
{
    open(Stock);
    SecCodeModel kline(QStringLiteral("MACD"), 100, QString(), QString(), 4, QString(), 8);
    m_page->setIndexFromKeyBoard(kline);
    QCOMPARE(m_page->tabIndex, int(QuotePanel::DayTab));
    SecCodeModel intraday(QStringLiteral("KDJFS"), 100, QString(), QString(), 7, QString(), 4);
    m_page->setIndexFromKeyBoard(intraday);
    QCOMPARE(m_page->tabIndex, int(QuotePanel::TrendTab));
}

void tst_QuotePanel::pushes_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<float>("change");
    QTest::addColumn<QString>("flash"); // empty: no flash
    QTest::addColumn<bool>("updated");

    QTest::newRow("10:00, up 0.02") << QTime(10, 0) << 0.02f << "#31191d" << true;
    QTest::newRow("10:00, down 0.02") << QTime(10, 0) << -0.02f << "#122a1e" << true;
    QTest::newRow("10:00, up 0.005: no flash") << QTime(10, 0) << 0.005f << "" << true;
    QTest::newRow("09:30 is inside") << QTime(9, 30) << 0.02f << "#31191d" << true;
    QTest::newRow("15:31 leaves the table") << QTime(15, 31) << 0.02f << "" << false;
    QTest::newRow("09:29 leaves the table") << QTime(9, 29) << 0.02f << "" << false;
}

void tst_QuotePanel::pushes()
{
    QFETCH(QTime, time);
    QFETCH(float, change);
    QFETCH(QString, flash);
    QFETCH(bool, updated);

    const QStringList codes = { stock(0).code, stock(1).code };
    open(Stock, codes, 0);
    auto *model = qobject_cast<RDQuotePlateSortModel *>(m_page->leftTable->model());
    QVERIFY(model);
    const int pushesBefore = m_page->stockBaseView->pushCount;
    const float was = model->rows.at(0).now;

    SecQuote quote;
    quote.sDtSecCode = codes.at(0);
    quote.sSecName = stock(0).name;
    quote.fPreClose = model->rows.at(0).preClose;
    quote.fNow = was + change;
    quote.iTime = int(chinaSeconds(time));
    m_page->quotePushed(quote);

    bool flashing = false;
    const QColor colour = model->flushIndex(model->index(0, 2), &flashing);
    QCOMPARE(flashing, !flash.isEmpty());
    if (flashing)
        QCOMPARE(colour.name(), flash);
    QCOMPARE(qFuzzyCompare(model->rows.at(0).now, was + change), updated);
    // The side panel follows the shown security whatever the hour.
    QCOMPARE(m_page->stockBaseView->pushCount, pushesBefore + 1);

    // Another listed code changes its row only.
    SecQuote other = quote;
    other.sDtSecCode = codes.at(1);
    other.iTime = int(chinaSeconds(QTime(10, 0)));
    other.fNow = model->rows.at(1).now + 0.5f;
    m_page->quotePushed(other);
    QVERIFY(qFuzzyCompare(model->rows.at(1).now, other.fNow));
    QCOMPARE(m_page->stockBaseView->pushCount, pushesBefore + 1);
}

void tst_QuotePanel::pushRepaintsOneRow()
{
    QList<RDQuoteSortDescModel> rows;
    for (int i = 0; i < 10; ++i)
        rows.append(rowOf(stock(i)));
    m_page->setStockListData(rows, 0);
    QWidget *viewport = m_page->leftTable->viewport();
    QTest::qWait(50);
    PaintLog log(viewport);
    SecQuote quote;
    quote.sDtSecCode = rows.at(3).dtSecCode;
    quote.fPreClose = rows.at(3).preClose;
    quote.fNow = rows.at(3).now + 0.002f;
    quote.iTime = int(chinaSeconds(QTime(10, 0)));
    m_page->quotePushed(quote);
    QTRY_VERIFY(!log.region.isEmpty());
    const QRect row
        = m_page->leftTable->visualRect(m_page->leftTable->model()->index(3, 0))
              .united(m_page->leftTable->visualRect(m_page->leftTable->model()->index(3, 2)));
    QVERIFY2(row.contains(log.region.boundingRect()),
        qPrintable(QStringLiteral("repainted %1")
                       .arg(QString::number(log.region.boundingRect().height()))));
}

void tst_QuotePanel::subscriptionsAreThePagesOwn()
{
    const QStringList codes = { stock(0).code, stock(1).code, stock(2).code };
    open(Stock, codes, 0);
    QVERIFY(QTest::qWaitFor([] { return SubscribeManager::instance()->isConnected(); }, 10000));
    const QStringList held = SubscribeManager::instance()->codesOf(m_page.get());
    QCOMPARE(held, codes);
    QVERIFY(SubscribeManager::instance()->subscribedCodes().contains(codes.at(2)));

    // A security from outside the list is held as well.
    const RDQuoteSortDescModel outside = rowOf(stock(7));
    m_page->getData(outside.dtSecCode, outside.name);
    m_page->setStockBaseData(outside);
    QCOMPARE(SubscribeManager::instance()->codesOf(m_page.get()),
        codes + QStringList { outside.dtSecCode });
    m_page.reset();
    QVERIFY(!SubscribeManager::instance()->subscribedCodes().contains(outside.dtSecCode));
}

void tst_QuotePanel::snapshotsFromTheServerReachTheTable()
{
    // A new subscription brings the codes' snapshots as pushes, at the clock's 11:30.
    QList<RDQuoteSortDescModel> rows = rowsOf({ stock(5).code, stock(6).code });
    for (RDQuoteSortDescModel &row : rows) {
        row.now = 0;
        row.caculate();
    }
    QObject context;
    connect(SubscribeManager::instance(), &SubscribeManager::pushedArrived, &context,
        [this](const SecQuote &quote) { m_page->quotePushed(quote); });
    m_page->setStockListData(rows, 0);
    m_page->getData(rows.at(0).dtSecCode, rows.at(0).name);
    m_page->setStockBaseData(rows.at(0));
    auto *model = qobject_cast<RDQuotePlateSortModel *>(m_page->leftTable->model());
    QTRY_VERIFY_WITH_TIMEOUT(model->rows.at(0).now > 0 && model->rows.at(1).now > 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_page->stockBaseView->pushCount > 0, 30000);
}

void tst_QuotePanel::sidePanelEvents()
{
    open(Stock);
    int seen = 0;
    // The side panel hears its own events as well.
    struct Counter : QObject
    {
        int *seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Type(Event::UplimitChanged))
                ++*seen;
            return false;
        }
    } counter;
    counter.seen = &seen;
    // After the page's filter: the filter installed last runs first.
    m_page->stockBaseView->removeEventFilter(m_page.get());
    m_page->stockBaseView->installEventFilter(&counter);
    m_page->stockBaseView->installEventFilter(m_page.get());

    UplimitEvent list;
    list.settingType = 2;
    list.enabled = true;
    QCoreApplication::sendEvent(m_page->stockBaseView, &list);
    QVERIFY(!m_page->klineView->candleView->showUplimit);

    UplimitEvent panel;
    panel.settingType = 3;
    panel.enabled = true;
    QCoreApplication::sendEvent(m_page->stockBaseView, &panel);
    QVERIFY(m_page->klineView->candleView->showUplimit);
    panel.enabled = false;
    QCoreApplication::sendEvent(m_page->stockBaseView, &panel);
    QVERIFY(!m_page->klineView->candleView->showUplimit);
    QCOMPARE(seen, 3);
}

QTEST_MAIN(tst_QuotePanel)
#include "tst_quotepanel.moc"
