#include "boxtesting.h"
#include "common/testcase.h"

#include "core/chinatime.h"
#include "core/constants.h"
#include "fixtures/marketanalysisfixtures.h"
#include "network/utils.h"
#include "tars/mapprotolite.h"
#include "ui/charts/indexanalystview.h"
#include "ui/charts/indexbutton.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klineview.h"
#include "widgets/customqcombobox.h"
#include "widgets/qpushbuttontext.h"

#include <QSignalSpy>

#include <algorithm>

using namespace Viroz;

namespace {

// What the local server answers the box.
MarketAnalysisDesc expectedItem(const QString &code)
{
    MarketAnalysisReq request;
    request.sDate = ChinaTime::currentDate().toString(QStringLiteral("yyyyMMdd"));
    request.vSecCode = IndexAnalystView::indexCodes();
    const MarketAnalysisRsp reply
        = Fixtures::marketAnalysisReply(request, BoxTesting::Server::clock());
    for (const MarketAnalysisDesc &item : reply.vMarketAnalysisDesc) {
        if (item.sDtSecCode == code)
            return item;
    }
    return MarketAnalysisDesc();
}

bool hasPane(KlineView *view, quint32 type)
{
    for (KlineIndicatorView *pane : view->bottomView->panes) {
        if (pane->inducatorType == type)
            return true;
    }
    return false;
}

// The bars of the pane of that type, -1 without such a pane.
int paneBars(KlineView *view, quint32 type)
{
    for (KlineIndicatorView *pane : view->bottomView->panes) {
        if (pane->inducatorType == type)
            return int(pane->bars().size());
    }
    return -1;
}

} // namespace

class tst_IndexAnalyst : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void adviceTable_data();
    void adviceTable();
    void trendTable_data();
    void trendTable();
    void firstReplyFillsButtonsAndLoadsTheKline();
    void textsFollowTheClickedIndex();
    void clickOnTheSelectedButtonOnlyRestyles();
    void pushRefillsItsButton();
    void pushOfOtherCodesIsIgnored();
    void textsFollowTheButtonsCodeInAnyOrder();
    void replyWithoutAPriceShowsNone();
    void monthComboRemovesTheWeekPane();
    void paintsTitleAndPanels();
    void masterVerdictTakesItsColour();

private:
    BoxTesting::Server server;
    std::unique_ptr<IndexAnalystView> box;
};

void tst_IndexAnalyst::initTestCase()
{
    QVERIFY(server.start());
}

void tst_IndexAnalyst::init()
{
    if (!startStep())
        return;

    // The look-up tables are static: a box and its server round trip per row would only cost time.
    const QLatin1String function(QTest::currentTestFunction());
    if (function == QLatin1String("adviceTable") || function == QLatin1String("trendTable"))
        return;
    // The last test's requests must not stand in for this box's own below.
    server.waitForQuiet();
    server.seen.clear();
    box = std::make_unique<IndexAnalystView>();
    box->resize(900, 560);
    // The strategy page shows the box on its dark page background.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor(CacheManager::instance()->backgroundColor));
    box->setPalette(palette);
    box->setAutoFillBackground(true);
    box->show();
    box->requestMarketAnalysis();
    QTRY_VERIFY_WITH_TIMEOUT(!box->indexButton(1)->price().isEmpty(), BoxTesting::Server::TIMEOUT);
    // The K-line requests that the first reply sets off must not count in the test: one for the
    // index, one more once its trend-line signals are in. Under load the second can come after a
    // quiet spell, so wait for it by name before waiting for quiet.
    QVERIFY(server.waitForCount(QStringLiteral("getKLine"), 2));
    server.waitForQuiet();
    server.seen.clear();
}

void tst_IndexAnalyst::cleanup()
{
    const auto step = endStep();

    box.reset();
}

void tst_IndexAnalyst::adviceTable_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("up");
    QTest::newRow("0") << 0 << QStringLiteral("买入") << true;
    QTest::newRow("2") << 2 << QStringLiteral("加仓持有") << true;
    QTest::newRow("3") << 3 << QStringLiteral("持有") << true;
    QTest::newRow("4") << 4 << QStringLiteral("减仓") << false;
    QTest::newRow("6") << 6 << QStringLiteral("继续空仓") << false;
    QTest::newRow("7") << 7 << QString() << false;
    QTest::newRow("-1") << -1 << QString() << false;
}

void tst_IndexAnalyst::adviceTable()
{
    QFETCH(int, operation);
    QFETCH(QString, text);
    QFETCH(bool, up);
    const auto advice = IndexAnalystView::adviceOf(operation);
    QCOMPARE(advice.first, text);
    const CacheManager *cache = CacheManager::instance();
    const QString colour = text.isEmpty() ? QStringLiteral("#d3d8df")
        : up                              ? cache->upColor
                                          : cache->downColor;
    QCOMPARE(advice.second, colour);
}

void tst_IndexAnalyst::trendTable_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::newRow("0") << 0 << QStringLiteral("多转空") << QStringLiteral("#2cab6a");
    QTest::newRow("1") << 1 << QStringLiteral("空转多") << QStringLiteral("#d1252d");
    QTest::newRow("2") << 2 << QStringLiteral("持续多") << QStringLiteral("#d1252d");
    QTest::newRow("3") << 3 << QStringLiteral("持续空") << QStringLiteral("#2cab6a");
    QTest::newRow("4") << 4 << QString() << QStringLiteral("#d3d8df");
}

void tst_IndexAnalyst::trendTable()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QCOMPARE(IndexAnalystView::trendOf(state), qMakePair(text, colour));
}

void tst_IndexAnalyst::firstReplyFillsButtonsAndLoadsTheKline()
{
    for (int n = 1; n <= 3; ++n) {
        const MarketAnalysisDesc item = expectedItem(IndexAnalystView::indexCodes().at(n - 1));
        IndexButton *button = box->indexButton(n);
        QCOMPARE(button->price(), QString::number(item.fNow, 'f', 2));
        QCOMPARE(button->change(), QString::number(item.fChgValue, 'f', 2));
        QCOMPARE(button->percent(), QString::number(item.fChgRatio * 100, 'f', 2) + '%');
    }
    const MarketAnalysisDesc first = expectedItem(SH_INDEX_000001);
    QCOMPARE(box->adviceText(), IndexAnalystView::adviceOf(first.eOperation).first);
    QCOMPARE(box->dayText(), IndexAnalystView::trendOf(first.eDayTrend).first);
    QCOMPARE(box->weekText(), IndexAnalystView::trendOf(first.eWeekTrend).first);
    QCOMPARE(box->monthText(), IndexAnalystView::trendOf(first.eMonthTrend).first);
    QCOMPARE(box->trendLineType(), 0x10000u);
    QCOMPARE(box->klineView()->secCode, SH_INDEX_000001);

    // A later reply refreshes the texts and the buttons, which a box hidden for a while has let
    // fall behind (here: a stale push); the K-line is not asked for again. A loaded machine can
    // still be finishing the first reply's bar requests: count from a long quiet spell.
    server.waitForQuiet(1000);
    server.seen.clear();
    SecQuote stale;
    stale.sDtSecCode = SH_INDEX_000001;
    stale.fNow = first.fNow - first.fChgValue - 10;
    box->quotePushed(stale);
    QVERIFY(box->indexButton(1)->price() != QString::number(first.fNow, 'f', 2));
    QSignalSpy replies(SourceManager::instance(), &SourceManager::onSourceReceiveData);
    box->requestMarketAnalysis();
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(replies.cbegin(), replies.cend(),
                                 [](const QList<QVariant> &reply) {
                                     return reply.at(1).toString()
                                         == QLatin1String("getMarketAnalysis");
                                 }),
        BoxTesting::Server::TIMEOUT);
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getMarketAnalysis")), 1);
    QCOMPARE(server.count(QStringLiteral("getKLine")), 0);
    QCOMPARE(box->indexButton(1)->price(), QString::number(first.fNow, 'f', 2));
    QCOMPARE(box->indexButton(1)->percent(), QString::number(first.fChgRatio * 100, 'f', 2) + '%');
}

void tst_IndexAnalyst::textsFollowTheClickedIndex()
{
    QTest::mouseClick(box->indexButton(2), Qt::LeftButton);
    QCOMPARE(box->selectedIndex(), 1);
    const MarketAnalysisDesc second = expectedItem(SZ_INDEX_399001);
    QCOMPARE(box->adviceText(), IndexAnalystView::adviceOf(second.eOperation).first);
    QCOMPARE(box->monthText(), IndexAnalystView::trendOf(second.eMonthTrend).first);
    QCOMPARE(box->klineView()->secCode, SZ_INDEX_399001);
    QVERIFY(box->indexButton(2)->styleSheet().contains(QStringLiteral("#181b1e")));
    QCOMPARE(box->indexButton(1)->styleSheet(),
        QStringLiteral("border:none;background-color:transparent;border-radius: 2px;"));
    // The click's bars, then the bars its trend-line signals ask for: a request of the chain
    // still on its way at the end would count in the next test.
    QVERIFY(server.waitForCount(QStringLiteral("getKLine"), 2));
}

void tst_IndexAnalyst::clickOnTheSelectedButtonOnlyRestyles()
{
    server.waitForQuiet(1000);
    server.seen.clear();
    const QString advice = box->adviceText();
    QTest::mouseClick(box->indexButton(1), Qt::LeftButton);
    QCOMPARE(box->selectedIndex(), 0);
    QCOMPARE(box->adviceText(), advice);
    QCOMPARE(box->indexButton(3)->styleSheet(),
        QStringLiteral("border:none;background-color:transparent;border-radius: 2px;"));
    // Nothing to wait for: give a stray bar request the time to show.
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getKLine")), 0);
}

void tst_IndexAnalyst::pushRefillsItsButton()
{
    const MarketAnalysisDesc item = expectedItem(SH_INDEX_000001);
    const float preClose = item.fNow - item.fChgValue;
    SecQuote quote;
    quote.sDtSecCode = SH_INDEX_000001;
    quote.fNow = preClose - 10;
    box->quotePushed(quote);
    IndexButton *button = box->indexButton(1);
    QCOMPARE(button->price(), QString::number(double(preClose - 10), 'f', 2));
    QCOMPARE(button->change(), QStringLiteral("-10.00"));
    QCOMPARE(button->percent(), QString::number(double(-10 / preClose * 100), 'f', 2) + '%');
    QCOMPARE(button->color(), CacheManager::instance()->downColor);
    // The stored item is not changed: a rise back over the previous close reads from it again.
    quote.fNow = preClose + 5;
    box->quotePushed(quote);
    QCOMPARE(button->change(), QStringLiteral("5.00"));
    QCOMPARE(button->color(), CacheManager::instance()->upColor);
}

void tst_IndexAnalyst::pushOfOtherCodesIsIgnored()
{
    const QString before = box->indexButton(1)->price();
    SecQuote quote;
    quote.sDtSecCode = BoxTesting::stockCode(0);
    quote.fNow = 1;
    box->quotePushed(quote);
    QCOMPARE(box->indexButton(1)->price(), before);
}

// A reply in another order than asked for: the first button still shows 上证指数's advice, and a
// zero previous close gives an unchanged percentage instead of nan%.
void tst_IndexAnalyst::textsFollowTheButtonsCodeInAnyOrder()
{
    server.server->setReplyDelay(3000);
    IndexAnalystView fresh;
    const int requestId = Utils::generateRequestId() + 1;
    fresh.requestMarketAnalysis();
    MarketAnalysisRsp rsp;
    auto item = [](const QString &code, float now, float change, int operation, int day) {
        MarketAnalysisDesc d;
        d.sDtSecCode = code;
        d.fNow = now;
        d.fChgValue = change;
        d.fChgRatio = 0.01f;
        d.eOperation = operation;
        d.eDayTrend = day;
        return d;
    };
    rsp.vMarketAnalysisDesc = { item(SZ_INDEX_399001, 9000, 90, 0, 1),
        item(SH_INDEX_000001, 10, 10, 5, 3), item(SZ_INDEX_399006, 2000, -20, 4, 0) };
    tars::MapProtoLite reply;
    reply.setServantName(QStringLiteral("MarketAnalysisServer"));
    reply.setFuncName(QStringLiteral("getMarketAnalysis"));
    reply.setRequestId(requestId);
    reply.write(QStringLiteral("rsp"), rsp);
    tars::MapProtoLite received;
    received.decode(reply.encode(), int(tars::kFrameHeaderLength));
    SourceManager::instance()->onSourceReciveData(&received);
    QTRY_COMPARE_WITH_TIMEOUT(
        fresh.adviceText(), QStringLiteral("空仓"), BoxTesting::Server::TIMEOUT);
    QCOMPARE(fresh.dayText(), QStringLiteral("持续空"));
    QCOMPARE(fresh.indexButton(2)->price(), QStringLiteral("9000.00"));
    QCOMPARE(fresh.klineView()->secCode, SH_INDEX_000001);

    SecQuote quote;
    quote.sDtSecCode = SH_INDEX_000001;
    quote.fNow = 12;
    fresh.quotePushed(quote);
    QCOMPARE(fresh.indexButton(1)->percent(), QStringLiteral("0.00%"));
    QCOMPARE(fresh.indexButton(1)->color(), QStringLiteral("#d3d8df"));
    server.server->setReplyDelay(0);
}

// Before the day's call auction an index has no price: its button shows none, not the previous
// close unchanged, and the first push with a price reads against that push's previous close.
void tst_IndexAnalyst::replyWithoutAPriceShowsNone()
{
    server.server->setReplyDelay(3000);
    IndexAnalystView fresh;
    const int requestId = Utils::generateRequestId() + 1;
    fresh.requestMarketAnalysis();
    MarketAnalysisRsp rsp;
    for (const QString &code : IndexAnalystView::indexCodes()) {
        MarketAnalysisDesc d;
        d.sDtSecCode = code;
        rsp.vMarketAnalysisDesc.append(d);
    }
    tars::MapProtoLite reply;
    reply.setServantName(QStringLiteral("MarketAnalysisServer"));
    reply.setFuncName(QStringLiteral("getMarketAnalysis"));
    reply.setRequestId(requestId);
    reply.write(QStringLiteral("rsp"), rsp);
    tars::MapProtoLite received;
    received.decode(reply.encode(), int(tars::kFrameHeaderLength));
    SourceManager::instance()->onSourceReciveData(&received);
    QTRY_VERIFY_WITH_TIMEOUT(!fresh.adviceText().isEmpty(), BoxTesting::Server::TIMEOUT);
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(fresh.indexButton(n)->price(), QStringLiteral("--"));
        QCOMPARE(fresh.indexButton(n)->change(), QStringLiteral("--"));
        QCOMPARE(fresh.indexButton(n)->percent(), QStringLiteral("--"));
        QCOMPARE(fresh.indexButton(n)->color(), QStringLiteral("#d3d8df"));
    }

    SecQuote quote;
    quote.sDtSecCode = SH_INDEX_000001;
    quote.fPreClose = 3000;
    quote.fNow = 3030;
    fresh.quotePushed(quote);
    QCOMPARE(fresh.indexButton(1)->price(), QStringLiteral("3030.00"));
    QCOMPARE(fresh.indexButton(1)->change(), QStringLiteral("30.00"));
    QCOMPARE(fresh.indexButton(1)->percent(), QStringLiteral("1.00%"));
    server.server->setReplyDelay(0);
}

void tst_IndexAnalyst::monthComboRemovesTheWeekPane()
{
    QTRY_VERIFY_WITH_TIMEOUT(hasPane(box->klineView(), 0x10000), BoxTesting::Server::TIMEOUT);
    box->trendCombo()->setCurrentIndex(1);
    QCOMPARE(box->trendLineType(), 0x20000u);
    QVERIFY(!hasPane(box->klineView(), 0x10000));
    QTRY_VERIFY_WITH_TIMEOUT(hasPane(box->klineView(), 0x20000), BoxTesting::Server::TIMEOUT);
}

void tst_IndexAnalyst::paintsTitleAndPanels()
{
    // The picture waits for the bars, the week pane's bars and the long-bull signals.
    KlineView *kline = box->klineView();
    QTRY_VERIFY_WITH_TIMEOUT(paneBars(kline, 0x10000) > 0, BoxTesting::Server::TIMEOUT);
    QTRY_VERIFY_WITH_TIMEOUT(!kline->bars.isEmpty() && !kline->candleView->trendParams.isEmpty(),
        BoxTesting::Server::TIMEOUT);
    const QImage image = BoxTesting::grab(box.get());
    image.save(QCoreApplication::applicationDirPath() + QStringLiteral("/indexanalyst.png"));
    QVERIFY(BoxTesting::hasColour(image, QRect(5, 2, 60, 18), QColor("#f5a623")));
    QCOMPARE(image.pixelColor(75, 30), QColor("#181B1E"));
    QCOMPARE(image.pixelColor(box->width() - 20, 30), QColor("#181B1E"));
    QVERIFY(BoxTesting::hasColour(image, QRect(1, 55, 150, 35), QColor(box->adviceColor())));
    QCOMPARE(box->indexButton(1)->geometry(), QRect(10, 101, 130, 80));
    QCOMPARE(box->indexButton(3)->geometry(), QRect(10, 273, 130, 80));
    QCOMPARE(box->klineView()->geometry(), QRect(QPoint(150, 103), QPoint(896, 555)));
}

// The strategy variant shows the server's trend verdict of each index: rising or strengthening
// in the rise colour, falling or weakening in the fall colour.
void tst_IndexAnalyst::masterVerdictTakesItsColour()
{
    IndexAnalystView master;
    master.resize(900, 560);
    master.show();
    master.requestMasterMarketAnalysis();
    const CacheManager *cache = CacheManager::instance();
    for (int n = 1; n <= 3; ++n) {
        if (n > 1)
            QTest::mouseClick(master.indexButton(n), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!master.adviceText().isEmpty(), BoxTesting::Server::TIMEOUT);
        const QString verdict = master.adviceText();
        const bool rising
            = verdict == QStringLiteral("趋势上升") || verdict == QStringLiteral("趋势转强");
        const bool falling
            = verdict == QStringLiteral("趋势下跌") || verdict == QStringLiteral("趋势转弱");
        QVERIFY2(rising || falling, qPrintable(verdict));
        QCOMPARE(master.adviceColor(), rising ? cache->upColor : cache->downColor);
    }
}

QTEST_MAIN(tst_IndexAnalyst)
#include "tst_indexanalyst.moc"
