// The stock detail page's chart tabs and analysis modes against the local server in process:
// what each tab shows and asks for, the K-line periods the main window selects, the earlier days
// of the intraday chart and a Tavisk mode kept across a list.

#include "common/testcase.h"
#include "quotepaneltesting.h"

#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"
#include "widgets/hoverbutton.h"
#include "widgets/qpushbuttontext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>

#include <algorithm>

using namespace Viroz;
using namespace Viroz::DetailTesting;

class tst_QuotePanelTabs : public Viroz::Test::TestCase, public PageTests
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startServer()); }
    void cleanupTestCase() { settleHubs(); }
    void init()
    {
        if (!startStep())
            return;

        if (needsPage())
            QVERIFY(showPage());
    }
    void cleanup()
    {
        const auto step = endStep();

        if (needsPage())
            dropPage();
    }

    void tabStates_data();
    void tabStates();
    void selectKlineType_data();
    void selectKlineType();
    void historyDays_data();
    void historyDays();
    void openingAskesForTheVisibleChart_data();
    void openingAskesForTheVisibleChart();
    void taviskSurvivesOnlyOnIndexList_data();
    void taviskSurvivesOnlyOnIndexList();
    void adjustmentChoicesOpenInView_data();
    void adjustmentChoicesOpenInView();

private:
    // The earlier days come from a reply alone: a page and its round trips per row would only
    // cost time.
    static bool needsPage() { return qstrcmp(QTest::currentTestFunction(), "historyDays") != 0; }
};

void tst_QuotePanelTabs::tabStates_data()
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

void tst_QuotePanelTabs::tabStates()
{
    QFETCH(int, kind);
    QFETCH(int, startTab);
    QFETCH(QString, action);
    QFETCH(int, tab);
    QFETCH(bool, kline);
    QFETCH(int, highlighted);
    QFETCH(bool, adjustment);
    QFETCH(QString, request);

    // Chart requests for the security shown: a slow server may still be answering the last
    // test's security when this one starts.
    const QByteArray code = codeOf(Kind(kind)).toLatin1();
    const auto chartsOf = [this, &code](const char *function) {
        const QList<QByteArray> records = m_fixture.tcp.requests(QLatin1String(function));
        return int(std::count_if(records.cbegin(), records.cend(),
            [&code](const QByteArray &record) { return record.contains(code); }));
    };
    const auto charts = [&chartsOf] { return chartsOf("getKLine") + chartsOf("getTrend"); };
    const int opened = charts();

    // The page's 8 s refresh is not what this test is about: on a slow machine it would fire
    // inside the test and count as a chart request of the action.
    m_page->refreshTimer->stop();
    open(Kind(kind));
    if (startTab != 0)
        click(startTab);
    // The set-up's own chart requests in first (the intraday chart's, and the start tab's bars),
    // so that the quiet spell after them is not one in which the server was still busy.
    QTRY_VERIFY_WITH_TIMEOUT(
        charts() >= opened + (startTab != 0 ? 2 : 1), BoxTesting::Server::TIMEOUT);
    // The chart's own follow-up requests (indicator bars) trail the first reply.
    const bool none = request == QLatin1String("-");
    m_fixture.tcp.waitForQuiet(none ? 3000 : 800);
    m_page->refreshTimer->stop();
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
        QVERIFY2(charts() == before,
            qPrintable(QStringLiteral("%1 chart requests before, getKLine %2 and getTrend %3 now")
                           .arg(before)
                           .arg(chartsOf("getKLine"))
                           .arg(chartsOf("getTrend"))));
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

void tst_QuotePanelTabs::selectKlineType_data()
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

void tst_QuotePanelTabs::selectKlineType()
{
    QFETCH(int, period);
    QFETCH(int, tab);

    // A stock no later case opens: the bars these pages ask for, and what their replies ask for
    // next, may reach the server after the page has gone, on a loaded machine after the next
    // case's quiet spell, and must not be taken for that case's page asking.
    open(Stock, { stock(1).code });
    m_page->selectKlineType(period);
    QCOMPARE(m_page->tabIndex, tab);
    if (tab != 0)
        QCOMPARE(m_page->klineView->klineType, period);
}

void tst_QuotePanelTabs::historyDays_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QList<float>>("closes"); // the previous close each point carries

    QTest::newRow("three days") << 3 << QStringList { "20200811", "20200812", "20200813" }
                                << QList<float> { 12, 12, 11, 11 };
    QTest::newRow("today alone") << 1 << QStringList { "20200813" } << QList<float> {};
    QTest::newRow("no day") << 0 << QStringList {} << QList<float> {};
}

void tst_QuotePanelTabs::historyDays()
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

void tst_QuotePanelTabs::openingAskesForTheVisibleChart_data()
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

void tst_QuotePanelTabs::openingAskesForTheVisibleChart()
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
    // On a loaded machine a request of the set-up can still come after the quiet spell: it
    // names the security shown before, so only those naming the new one count.
    const QByteArray shown = codeOf(Kind(kind)).toLatin1();
    const auto askedForShown = [&](const QString &function) {
        const QList<QByteArray> sent = m_fixture.tcp.requests(function).mid(before.value(function));
        return int(std::count_if(sent.cbegin(), sent.cend(),
            [&](const QByteArray &request) { return request.contains(shown); }));
    };
    for (const QString &function : asked)
        QTRY_VERIFY2_WITH_TIMEOUT(askedForShown(function) > 0, qPrintable(function), 60000);
    m_fixture.tcp.waitForQuiet();
    for (const QString &function : notAsked)
        QVERIFY2(askedForShown(function) == 0, qPrintable(function));
}

void tst_QuotePanelTabs::taviskSurvivesOnlyOnIndexList_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("kept");

    QTest::newRow("another listed index") << SZ_INDEX_399001 << true;
    QTest::newRow("an index outside the list") << SZ_INDEX_399300 << false;
    QTest::newRow("a stock") << stock(0).code << false;
}

void tst_QuotePanelTabs::taviskSurvivesOnlyOnIndexList()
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
    QTRY_VERIFY_WITH_TIMEOUT(askedForNext(), 60000);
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

void tst_QuotePanelTabs::adjustmentChoicesOpenInView_data()
{
    QTest::addColumn<int>("chosen");
    QTest::newRow("不复权") << 0;
    QTest::newRow("前复权") << 1;
    QTest::newRow("后复权") << 2;
}

// With the window at the top of the screen, the 复权 button's drop-down shows its three choices
// whole on the screen, the one in force current, whichever it is.
void tst_QuotePanelTabs::adjustmentChoicesOpenInView()
{
    QFETCH(int, chosen);
    const QRect screen = m_page->screen()->availableGeometry();
    m_page->setGeometry(screen.left(), screen.top(), std::min(screen.width(), m_page->width()),
        std::min(screen.height(), m_page->height()));
    open(Stock);
    click(QuotePanel::DayTab);
    QPushButton *button = m_page->fuquanButton;
    QVERIFY(button && button->isVisible());
    button->click();
    QComboBox *combo = m_page->fuquanCombo;
    QVERIFY(combo);
    QTRY_VERIFY(combo->view()->isVisible());
    combo->setCurrentIndex(chosen);
    combo->hidePopup();
    QTRY_VERIFY(!combo->view()->isVisible());
    QCOMPARE(button->text(), combo->itemText(chosen));

    button->click();
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->currentIndex().row(), chosen);
    QWidget *area = list->viewport();
    // The list drops from the button (Qt lays it on the button's last line), not over it: the
    // choice in force is marked in the list, not laid on the button.
    const QRect popup(list->window()->geometry());
    const QRect face(button->mapToGlobal(QPoint()), button->size());
    QVERIFY2(screen.contains(face),
        qPrintable(QStringLiteral("button at %1,%2").arg(face.x()).arg(face.y())));
    QVERIFY2(
        (popup.top() >= face.bottom() || popup.bottom() <= face.top()) && screen.contains(popup),
        qPrintable(QStringLiteral("list at %1,%2 %3x%4, button at %5,%6 %7x%8")
                       .arg(popup.x())
                       .arg(popup.y())
                       .arg(popup.width())
                       .arg(popup.height())
                       .arg(face.x())
                       .arg(face.y())
                       .arg(face.width())
                       .arg(face.height())));
    for (int row = 0; row < combo->count(); ++row) {
        const QRect item = list->visualRect(combo->model()->index(row, 0));
        const QRect onScreen(area->mapToGlobal(item.topLeft()), item.size());
        QVERIFY2(item.top() >= 0 && item.bottom() < area->height() && onScreen.top() >= screen.top()
                && onScreen.bottom() <= screen.bottom(),
            qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7, on the screen at %8,%9")
                           .arg(combo->itemText(row))
                           .arg(item.x())
                           .arg(item.y())
                           .arg(item.width())
                           .arg(item.height())
                           .arg(area->width())
                           .arg(area->height())
                           .arg(onScreen.x())
                           .arg(onScreen.y())));
    }
    combo->hidePopup();
}

QTEST_MAIN(tst_QuotePanelTabs)
#include "tst_quotepaneltabs.moc"
