// The stock detail page opening a security against the local server in process: what it asks
// for the chart shown, and a Tavisk mode kept across a list only from index to listed index.

#include "quotepaneltesting.h"

#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineview.h"
#include "ui/charts/trendview.h"

#include <algorithm>

using namespace Viroz;
using namespace Viroz::DetailTesting;

class tst_QuotePanelOpening : public QObject, public PageTests
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startServer()); }
    void cleanupTestCase() { settleHubs(); }
    void init() { QVERIFY(showPage()); }
    void cleanup() { dropPage(); }

    void openingAskesForTheVisibleChart_data();
    void openingAskesForTheVisibleChart();
    void taviskSurvivesOnlyOnIndexList_data();
    void taviskSurvivesOnlyOnIndexList();
};

void tst_QuotePanelOpening::openingAskesForTheVisibleChart_data()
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

void tst_QuotePanelOpening::openingAskesForTheVisibleChart()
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
        QTRY_VERIFY2_WITH_TIMEOUT(askedForShown(function) > 0, qPrintable(function), 30000);
    m_fixture.tcp.waitForQuiet();
    for (const QString &function : notAsked)
        QVERIFY2(askedForShown(function) == 0, qPrintable(function));
}

void tst_QuotePanelOpening::taviskSurvivesOnlyOnIndexList_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("kept");

    QTest::newRow("another listed index") << SZ_INDEX_399001 << true;
    QTest::newRow("an index outside the list") << SZ_INDEX_399300 << false;
    QTest::newRow("a stock") << stock(0).code << false;
}

void tst_QuotePanelOpening::taviskSurvivesOnlyOnIndexList()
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

QTEST_MAIN(tst_QuotePanelOpening)
#include "tst_quotepanelopening.moc"
