/*
 * Drives a kline panel by button clicks and direct calls, then checks that its indicator bit
 * masks, its list of bottom panes, its candle overlays and its button style sheets agree. The
 * tests build their own panels, but they share one test server, whose recorded requests are
 * counted and decoded to see what a click sent. Because requests can arrive late, init() lets the
 * server go quiet and clears its list before a test begins. The skin is also shared, through
 * CacheManager, so tests that switch it put the deep one back. A watchdog thread aborts the run
 * when a test blocks.
 */
#include "boxtesting.h"
#include "common/testcase.h"

#include "domain/bullbeartrend.h"
#include "domain/capitalddz.h"
#include "domain/widthindicator.h"
#include "network/utils.h"
#include "trendtestowner.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klinestyles.h"
#include "ui/charts/klineview.h"

#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace Viroz;

namespace {

// Fails the test run instead of hanging when a path locks the panel mutex twice.
class Watchdog : public QThread
{
public:
    explicit Watchdog(int ms)
        : limit(ms)
    { }
    // Sets the flag before waiting, since run() leaves its loop only on done or at the limit. The
    // thread sleeps in 50 ms steps, so destruction can block for about one step. Without the wait,
    // the QThread would be destroyed while still running, which Qt treats as fatal.
    ~Watchdog() override
    {
        done = true;
        wait();
    }

protected:
    void run() override
    {
        // Counts sleeps rather than reading a clock, so a limit of 20000 means 400 sleeps of 50
        // ms, and on a loaded machine the real time can be longer.
        for (int waited = 0; waited < limit && !done; waited += 50)
            msleep(50);
        // Looks at done again because the loop also ends when the limit is reached; a test that
        // finished during the last sleep must not abort the run. qFatal() ends the whole process,
        // as a blocked test thread could not report a failure itself.
        if (!done)
            qFatal("deadlock: the panel did not return within %d ms", limit);
    }

private:
    int limit;
    // Written by the test thread and read by the watchdog thread without a lock, hence atomic.
    std::atomic<bool> done { false };
};

// The caller owns the panel. It gets a random id as its object name and a fixed size, so that pane
// heights have a real height to be computed from.
std::unique_ptr<KlineView> newPanel()
{
    auto view = std::make_unique<KlineView>();
    view->setObjectName(QString::number(makeRandomViewId()));
    view->resize(1000, 600);
    return view;
}

// Gives the pane types in the order of the bottom view's list, so comparisons with it check the
// position of each pane as well as its presence.
QList<quint32> paneTypes(KlineView *view)
{
    QList<quint32> types;
    for (KlineIndicatorView *pane : view->bottomView->panes)
        types.append(pane->inducatorType);
    return types;
}

} // namespace

// Qt Test calls initTestCase() once, and init() and cleanup() around each test function, or around
// each row where a _data() function supplies rows.
class tst_KlineModes : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stylesCharacterForCharacter();
    void upLimitButtonFollowsTheSkin_data();
    void upLimitButtonFollowsTheSkin();
    void defaults_data();
    void defaults();
    void defaultsTwiceKeepVolInTheModes();
    void fivePaneLimitDropsTheBottomPane();
    void overlaysExcludeEachOther();
    void toggleOffRemovesThePane();
    void keyboardChoice();
    void signalRequestsSeenAtTheServer();
    void requestRecordsCarryTheirValues();
    void reapplyingMasks_data();
    void reapplyingMasks();
    void resetSignalAndClearIndicatorView();
    void modeClicksWithin500msGiveOneRequest();
    void selectedModeButton();
    void widthButtonRefreshSendsForCheckedButtons();

private:
    // Lives for the whole run, so the requests it has seen carry over between tests unless they
    // are cleared.
    BoxTesting::Server server;
    std::unique_ptr<Watchdog> watchdog;
};

void tst_KlineModes::initTestCase()
{
    QVERIFY(server.start());
}

// The watchdog starts last, so the time spent waiting for the server to go quiet does not count
// against its 20 seconds. If startStep() returns false, no watchdog exists, and the reset() in
// cleanup() then acts on an empty pointer, which does nothing.
void tst_KlineModes::init()
{
    if (!startStep())
        return;

    // The previous test's requests in flight must not count in this one.
    server.waitForQuiet();
    server.seen.clear();
    watchdog = std::make_unique<Watchdog>(20000);
    watchdog->start();
}

void tst_KlineModes::cleanup()
{
    // Kept in a local so that it lives until the function returns, after the watchdog has been
    // stopped.
    const auto step = endStep();

    watchdog.reset();
}

// Compares whole strings because the style sheet is also how the other tests read a button's
// state. Small differences count: the checked style ends in "image:none;}" and the unchecked one
// in "image:none}", and the unselected mode style has 36 spaces between its two rules.
void tst_KlineModes::stylesCharacterForCharacter()
{
    CacheManager::instance()->setDeepStyle();
    QCOMPARE(KlineStyles::checkedIndicator(),
        QStringLiteral("QPushButton {border:0.5px solid #123455;background-color: #123455;"
                       "color:white;border-radius:2px;}QPushButton:hover{border:0.5px solid "
                       "#123455;background-color: #123455;color:white;border-radius:2px;}"
                       "QPushButton::menu-indicator{image:none;}"));
    QCOMPARE(KlineStyles::uncheckedIndicator(),
        QStringLiteral("QPushButton {border:0.5px solid #1f1f2a;background-color: #1f1f2a;"
                       "color:white;border-radius:2px;}QPushButton:hover{border:0.5px solid "
                       "#4a515b;background-color: #4a515b;color:white;border-radius:2px;}"
                       "QPushButton::menu-indicator{image:none}"));
    QCOMPARE(KlineStyles::checkedSignal(),
        QStringLiteral("QPushButton {border:0.5px solid #191e25;background-color: #0096ff;"
                       "color:white;border-radius:2px;}QPushButton:hover{border:0.5px solid "
                       "#191e25;background-color: #0096ff;color:white;border-radius:2px;}"
                       "QPushButton::menu-indicator{image:none}"));
    QCOMPARE(KlineStyles::hiddenIndicator(),
        QStringLiteral("QPushButton {background-color: #1f1f2a;color:white;}"
                       "QPushButton:hover{background-color: #123455;color:white;}"));
    QCOMPARE(KlineStyles::selectedMode(),
        QStringLiteral(
            "QPushButton{border-radius:2px;border:none;background-color:#FA2933;color:#fff}"));
    QCOMPARE(KlineStyles::unselectedMode(),
        QStringLiteral("QPushButton{border-radius:2px;border:none;background-color:#1f1f2a;"
                       "color:#fa2933}")
            + QString(36, ' ')
            + QStringLiteral("QPushButton:hover{border-radius:2px;border:none;"
                             "background-color:#da5057;color:#fff}"));
    CacheManager::instance()->setClassicStyle();
    QVERIFY(KlineStyles::checkedIndicator().contains(QStringLiteral("#b00000")));
    QVERIFY(KlineStyles::unselectedMode().contains(QStringLiteral("color:#f0f888}")));
    CacheManager::instance()->setDeepStyle();
}

void tst_KlineModes::upLimitButtonFollowsTheSkin_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

// After a switch to the classic skin the 涨停操盘 button shows its state in that skin's colours,
// as the indicator buttons do.
void tst_KlineModes::upLimitButtonFollowsTheSkin()
{
    QFETCH(bool, on);
    CacheManager::instance()->setDeepStyle();
    KlineView view;
    view.setUplimit(on);
    CacheManager::instance()->setClassicStyle();
    view.reloadStyle();
    // Computed after the switch, because KlineStyles answers for the current skin: the same call
    // gives #123455 in the deep skin and #b00000 in the classic one. A string taken earlier would
    // describe the old skin.
    const QString expected
        = on ? KlineStyles::checkedIndicator() : KlineStyles::uncheckedIndicator();
    QCOMPARE(view.upLimitButton->styleSheet(), expected);
    CacheManager::instance()->setDeepStyle();
    view.reloadStyle();
    QCOMPARE(view.upLimitButton->styleSheet(),
        on ? KlineStyles::checkedIndicator() : KlineStyles::uncheckedIndicator());
}

void tst_KlineModes::defaults_data()
{
    QTest::addColumn<quint32>("defaults");
    QTest::addColumn<QList<quint32>>("masks");
    QTest::addColumn<int>("panes");
    // Masks are listed as normal, Kestrin, Olvaro, Tavisk. The normal mask takes both default
    // bits, 0x80000000 | 0x3, while the three mode masks take only VOL: 0x46800 | 0x1 = 0x46801.
    // MA draws over the candles, so 0x3 gives one pane, not two.
    QTest::newRow("VOL and MA") << 0x3u
                                << QList<quint32> { 0x80000003u, 0x46801u, 0x70801u, 0xf00801u }
                                << 1;
    QTest::newRow("MA only") << 0x2u
                             << QList<quint32> { 0x80000002u, 0x46800u, 0x70800u, 0xf00800u } << 0;
}

void tst_KlineModes::defaults()
{
    QFETCH(quint32, defaults);
    QFETCH(QList<quint32>, masks);
    QFETCH(int, panes);
    auto view = newPanel();
    view->addDefaultInducatorView(defaults);
    QCOMPARE((QList<quint32> {
                 view->normalMask, view->kestrinMask, view->olvaroMask, view->taviskMask }),
        masks);
    QCOMPARE(view->bottomView->panes.size(), panes);
    QVERIFY(view->candleView->maShow);
    QCOMPARE(view->maButton->styleSheet(), KlineStyles::checkedIndicator());
    QCOMPARE(view->volButton->styleSheet(), KlineStyles::checkedIndicator());
}

// The VOL bit has to be set, not toggled: flipping it on each call would give 0x1 after the first
// and 0 after the second.
void tst_KlineModes::defaultsTwiceKeepVolInTheModes()
{
    auto view = newPanel();
    view->addDefaultInducatorView(0x1);
    view->addDefaultInducatorView(0x1);
    QCOMPARE(view->kestrinMask & 0x1, 0x1u);
    QCOMPARE(view->taviskMask & 0x1, 0x1u);
}

void tst_KlineModes::fivePaneLimitDropsTheBottomPane()
{
    auto view = newPanel();
    // Fills the five places: 0x1 + 0x8 + 0x10 + 0x20 + 0x80 = 0xb9, on top of the high bit
    // 0x80000000 that the normal mask carries.
    for (quint32 bit : { 0x1u, 0x8u, 0x10u, 0x20u, 0x80u })
        view->setInducatorType(bit);
    QCOMPARE(view->normalMask, 0x800000b9u);
    QTest::mouseClick(view->dmiButton, Qt::LeftButton);
    // The sixth indicator takes the place of the last pane: 0xb9 loses 0x80 and gains 0x100, which
    // gives 0x139. The dropped indicator's button gets the hidden style, not the unchecked one
    // that a click on its own button leaves.
    QCOMPARE(view->normalMask, 0x80000139u);
    QCOMPARE(paneTypes(view.get()), (QList<quint32> { 0x1, 0x8, 0x10, 0x20, 0x100 }));
    QCOMPARE(view->wrButton->styleSheet(), KlineStyles::hiddenIndicator());
    QCOMPARE(view->dmiButton->styleSheet(), KlineStyles::checkedIndicator());
    QCOMPARE(view->bottomView->panes.at(0)->height(), view->bottomView->height() / 5);
}

void tst_KlineModes::overlaysExcludeEachOther()
{
    auto view = newPanel();
    QTest::mouseClick(view->bollButton, Qt::LeftButton);
    QVERIFY(view->candleView->bollShow);
    QTest::mouseClick(view->maButton, Qt::LeftButton);
    QCOMPARE(view->normalMask & 0x42u, 0x2u);
    QCOMPARE(view->bollButton->styleSheet(), KlineStyles::hiddenIndicator());
    QCOMPARE(view->maButton->styleSheet(), KlineStyles::checkedIndicator());
    QVERIFY(view->candleView->maShow);
    QVERIFY(!view->candleView->bollShow);
    view->_createMasterButtons();
    QTest::mouseClick(view->trendLineButton, Qt::LeftButton);
    QCOMPARE(view->normalMask & 0x842u, 0x800u);
    QCOMPARE(view->trendLineButton->styleSheet(), KlineStyles::checkedSignal());
    QCOMPARE(view->maButton->styleSheet(), KlineStyles::hiddenIndicator());
    QTest::mouseClick(view->trendLineButton, Qt::LeftButton);
    QCOMPARE(view->normalMask & 0x842u, 0u);
    QVERIFY(!view->candleView->redBlueShow);
    QCOMPARE(view->trendLineButton->styleSheet(), KlineStyles::uncheckedIndicator());
}

void tst_KlineModes::toggleOffRemovesThePane()
{
    auto view = newPanel();
    QTest::mouseClick(view->volButton, Qt::LeftButton);
    QTest::mouseClick(view->volButton, Qt::LeftButton);
    // Delivers pending deleteLater() calls at once, without running the rest of the event loop, so
    // the list is checked after any deferred deletion has taken place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(view->bottomView->panes.isEmpty());
    QCOMPARE(view->normalMask, 0x80000000u);
    QCOMPARE(view->volButton->styleSheet(), KlineStyles::uncheckedIndicator());
    // In Kestrin mode only its own mask changes.
    view->setButtonStatus(1);
    QTest::mouseClick(view->volButton, Qt::LeftButton);
    // The click adds VOL to the bits the Kestrin mask already has, 0x46800 | 0x1, and the normal
    // mask keeps its value from before the mode change.
    QCOMPARE(view->kestrinMask, 0x46801u);
    QCOMPARE(view->normalMask, 0x80000000u);
    QCOMPARE(view->getCurrentInducatorMode(), 1);
}

void tst_KlineModes::keyboardChoice()
{
    auto view = newPanel();
    for (quint32 bit : { 0x1u, 0x10u, 0x20u })
        view->setInducatorType(bit);
    // Marks the KDJ pane, 0x10, as the one to be replaced. MACD must then appear at the same
    // index, giving 0x1 + 0x8 + 0x20 = 0x29, and the pane there must keep its object name.
    view->bottomView->panes.at(1)->selected = true;
    const QString name = view->bottomView->panes.at(1)->objectName();
    SecCodeModel macd;
    macd.indicatorBit = 0x8;
    view->setIndexFromKeyBoard(macd);
    QCOMPARE(paneTypes(view.get()), (QList<quint32> { 0x1, 0x8, 0x20 }));
    QCOMPARE(view->normalMask, 0x80000029u);
    QCOMPARE(view->kdjButton->styleSheet(), KlineStyles::hiddenIndicator());
    QCOMPARE(view->macdButton->styleSheet(), KlineStyles::checkedIndicator());
    QCOMPARE(view->bottomView->panes.at(1)->objectName(), name);

    // A shown indicator is never switched off by the keyboard.
    SecCodeModel rsi;
    rsi.indicatorBit = 0x20;
    view->setIndexFromKeyBoard(rsi);
    QCOMPARE(view->normalMask, 0x80000029u);

    // Without a checked pane the choice clicks its button.
    auto plain = newPanel();
    SecCodeModel wr;
    wr.indicatorBit = 0x80;
    plain->setIndexFromKeyBoard(wr);
    QCOMPARE(paneTypes(plain.get()), QList<quint32> { 0x80 });
    QCOMPARE(plain->wrButton->styleSheet(), KlineStyles::checkedIndicator());
}

// Waiting for a count alone would miss a request sent twice, as it returns once the first arrives.
// The exact comparisons therefore follow waitForQuiet(), which gives a surplus request time to
// show up.
void tst_KlineModes::signalRequestsSeenAtTheServer()
{
    auto view = newPanel();
    view->setStockNameAndCode(QStringLiteral("x"), BoxTesting::stockCode(0));
    view->fuquanType = 0;
    view->_createBullBearButtons();
    const quint32 wanted = view->signalPaneMask;
    QTest::mouseClick(view->bullBearWeekButton, Qt::LeftButton);
    // One click flips exactly one bit of the signal mask, whatever its value was before.
    QCOMPARE(view->signalPaneMask, wanted ^ 0x10000u);
    QVERIFY(server.waitForCount(QStringLiteral("getBullBearSimpleSignal"), 1));
    QVERIFY(server.waitForCount(QStringLiteral("getBullBearTrendSecSignal"), 1));
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getBullBearSimpleSignal")), 1);
    QCOMPARE(server.count(QStringLiteral("getBullBearTrendSecSignal")), 1);

    server.seen.clear();
    view->klineType = 5;
    QTest::mouseClick(view->capitalFlowButton, Qt::LeftButton);
    QCOMPARE(view->capitalFlowButton->styleSheet(), KlineStyles::checkedSignal());
    QTest::mouseClick(view->capitalFlowButton, Qt::LeftButton); // off: no request
    QVERIFY(server.waitForCount(QStringLiteral("getQuoteAdaptCapitalDDZ"), 1));
    server.waitForQuiet();
    QCOMPARE(server.count(QStringLiteral("getQuoteAdaptCapitalDDZ")), 1);

    server.seen.clear();
    // Unlike the capital flow button, both calls send a request, the one that switches off
    // included. After the pair the bit 0x1000000 is clear again.
    view->lgtHoadStockClick();
    view->lgtHoadStockClick();
    QVERIFY(server.waitForCount(QStringLiteral("getHSHKPositionKline"), 2));
    QCOMPARE(server.count(QStringLiteral("getHSHKPositionKline")), 2);
    QCOMPARE(view->normalMask & 0x1000000u, 0u);
}

void tst_KlineModes::requestRecordsCarryTheirValues()
{
    auto view = newPanel();
    const QString code = BoxTesting::stockCode(1);
    view->setStockNameAndCode(QStringLiteral("x"), code);
    view->fuquanType = 0;
    view->klineType = 5;
    view->_createBullBearButtons();
    view->_createWidthButtons();
    server.seen.clear();
    server.records.clear();
    view->bullBearWeekClick();
    view->blueMiddleClick();
    view->allMiddleClick();
    // Three calls give two requests: the first switches on with kline type 5, the second switches
    // off and sends nothing, and the third switches on with type 4. The records checked below
    // therefore carry series types 3 and 2, in that order.
    view->capitalFlowClick();
    view->capitalFlowClick();
    view->klineType = 4;
    view->capitalFlowClick();
    // Wait for every request rather than a fixed time: a loaded machine delivers them late.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests(QStringLiteral("getBullBearTrendSecSignal")).size(),
        1, BoxTesting::Server::TIMEOUT);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests(QStringLiteral("getWidthIndicator")).size(), 2,
        BoxTesting::Server::TIMEOUT);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests(QStringLiteral("getQuoteAdaptCapitalDDZ")).size(), 2,
        BoxTesting::Server::TIMEOUT);

    const QList<QByteArray> trend = server.requests(QStringLiteral("getBullBearTrendSecSignal"));
    QCOMPARE(trend.size(), 1);
    const auto sig = decodeRequest<BullBearTrendSigReq>(trend.first());
    QCOMPARE(sig.sDtSecCode, code);
    QCOMPARE(sig.ePeriod, 5);
    QCOMPARE(sig.eAdjustType, 3);
    QCOMPARE(sig.iCount, 500);

    const QList<QByteArray> widths = server.requests(QStringLiteral("getWidthIndicator"));
    QCOMPARE(widths.size(), 2);
    // Records are matched to clicks by arrival order, so the blue request comes first. It carries
    // a fixed code of its own, while the second one carries the panel's stock code; the width type
    // is 17 in both.
    const auto blue = decodeRequest<WidthIndicatorCalcReq>(widths.at(0));
    QCOMPARE(blue.sDtSecCode, QStringLiteral("0105000016"));
    QCOMPARE(blue.eWidthType, 17);
    QCOMPARE(blue.eKLineType, 5);
    QCOMPARE(blue.iCount, 500);
    const auto all = decodeRequest<WidthIndicatorCalcReq>(widths.at(1));
    QCOMPARE(all.sDtSecCode, code);
    QCOMPARE(all.eWidthType, 17);

    const QList<QByteArray> flows = server.requests(QStringLiteral("getQuoteAdaptCapitalDDZ"));
    QCOMPARE(flows.size(), 2);
    QCOMPARE(decodeRequest<CapitalDDZReq>(flows.at(0)).eSeriesType, 3);
    QCOMPARE(decodeRequest<CapitalDDZReq>(flows.at(1)).eSeriesType, 2);
}

void tst_KlineModes::reapplyingMasks_data()
{
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<QList<quint32>>("panes");
    QTest::addColumn<bool>("redBlue");
    QTest::newRow("nothing") << 0u << QList<quint32> {} << false;
    QTest::newRow("MA and BOLL") << 0x42u << QList<quint32> {} << false;
    // The mask 0x3bd sets eight bits: 0x1, 0x4, 0x8, 0x10, 0x20, 0x80, 0x100 and 0x200. Taken from
    // low to high, the first five fill the view and each later one replaces the last pane, so
    // 0x20, 0x80 and 0x100 give way and 0x200 remains.
    QTest::newRow("six pane bits")
        << 0x3bdu << QList<quint32> { 0x1, 0x4, 0x8, 0x10, 0x200 } << false;
    // Exactly five panes: VOL and the four bits of 0xf00000. The remaining bit, 0x800, is the
    // trend line, which takes no pane and sets redBlueShow instead.
    QTest::newRow("Tavisk with VOL")
        << 0xf00801u << QList<quint32> { 0x1, 0x100000, 0x200000, 0x400000, 0x800000 } << true;
}

void tst_KlineModes::reapplyingMasks()
{
    QFETCH(quint32, mask);
    QFETCH(QList<quint32>, panes);
    QFETCH(bool, redBlue);
    auto view = newPanel();
    view->addIndicatorData(mask);
    QCOMPARE(paneTypes(view.get()), panes);
    QCOMPARE(view->candleView->redBlueShow, redBlue);
    // Applying a mask does not exclude overlays as clicking does: with both bits given, both
    // buttons end up checked.
    if (mask == 0x42u) {
        QVERIFY(view->candleView->bollShow);
        QCOMPARE(view->maButton->styleSheet(), KlineStyles::checkedIndicator());
        QCOMPARE(view->bollButton->styleSheet(), KlineStyles::checkedIndicator());
    }
    if (mask == 0)
        QCOMPARE(view->volButton->styleSheet(), KlineStyles::uncheckedIndicator());
}

void tst_KlineModes::resetSignalAndClearIndicatorView()
{
    auto view = newPanel();
    view->addDefaultInducatorView(0x3);
    view->setButtonStatus(1);
    view->getMasterLine(true);
    QCOMPARE(view->modeDataRequested, 1);
    const int panes = view->bottomView->panes.size();
    view->getMasterLine(true); // the same mode again keeps the stack
    QCOMPARE(view->bottomView->panes.size(), panes);
    view->resetSignal();
    QCOMPARE(view->getCurrentInducatorMode(), 0);
    QCOMPARE(view->masterButtonSelect, -1);
    QCOMPARE(view->modeDataRequested, 0);
    // Leaving the mode brings back the panes of the normal mask, here VOL alone, since MA has no
    // pane.
    QCOMPARE(paneTypes(view.get()), QList<quint32> { 0x1 });

    view->setInducatorType(0x8);
    view->setInducatorType(0x40);
    view->clearIndicatorView();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(paneTypes(view.get()), QList<quint32> { 0x1 });
    // 0x49 covers VOL, MACD and BOLL. Only the MACD bit goes, so 0x41 is left: VOL keeps its pane
    // and BOLL stays drawn, although its button takes the unchecked style.
    QCOMPARE(view->normalMask & 0x49u, 0x41u);
    QCOMPARE(view->bollButton->styleSheet(), KlineStyles::uncheckedIndicator());
    QVERIFY(view->candleView->bollShow);
}

void tst_KlineModes::modeClicksWithin500msGiveOneRequest()
{
    auto view = newPanel();
    QSignalSpy spy(view.get(), &KlineView::masterRequest);
    QTest::mouseClick(view->kestrinButton, Qt::LeftButton);
    QVERIFY(view->requestTimer && view->requestTimer->isActive());
    // Part of the 500 ms runs down before the second click, so that its restart shows.
    QTRY_VERIFY_WITH_TIMEOUT(view->requestTimer->remainingTime() <= 400, 60000);
    const int left = view->requestTimer->remainingTime();
    // remainingTime() is -1 for a stopped timer, which also satisfies the wait above. If the timer
    // has already fired, the two clicks can no longer fall into one period, so the test is
    // skipped, not failed.
    if (!view->requestTimer->isActive() || !spy.isEmpty())
        QSKIP("The machine took too long between the two clicks.");
    QTest::mouseClick(view->olvaroButton, Qt::LeftButton);
    QCOMPARE(view->olvaroButton->styleSheet(), KlineStyles::selectedMode());
    QCOMPARE(view->kestrinButton->styleSheet(), KlineStyles::unselectedMode());
    // The second click pushed the one request back instead of sending the first.
    QCOMPARE(spy.count(), 0);
    QVERIFY(view->requestTimer->isActive());
    // Proves a restart: at most 400 ms were left before the click, and a fresh period starts at
    // 500 ms. A timer that merely kept running could only show less.
    QVERIFY(view->requestTimer->remainingTime() > left);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 60000);
    // The one request carries the index of the last button clicked, 1 for Olvaro.
    QCOMPARE(spy.first().first().toInt(), 1);
    // A click on the selected button does nothing: no request is pending after it.
    QTest::mouseClick(view->olvaroButton, Qt::LeftButton);
    QVERIFY(!view->requestTimer->isActive());
    QCOMPARE(spy.count(), 1);
    // Bonds and funds have no modes.
    view->secCodeModel.type = 3;
    QTest::mouseClick(view->kestrinButton, Qt::LeftButton);
    QCOMPARE(view->masterButtonSelect, 1);
}

void tst_KlineModes::selectedModeButton()
{
    auto view = newPanel();
    view->_createMasterButtons();
    // The Tavisk button does not come with the other master buttons; selecting index 2 creates it.
    // An index outside the buttons, such as 5, changes nothing.
    QVERIFY(!view->taviskButton);
    view->setMasterButtonSelect(2);
    QVERIFY(view->taviskButton);
    QCOMPARE(view->taviskButton->styleSheet(), KlineStyles::selectedMode());
    QCOMPARE(view->masterButtonSelect, 2);
    view->setMasterButtonSelect(5);
    QCOMPARE(view->masterButtonSelect, 2);
    // With -1 the button loses its selected style, but masterButtonSelect keeps 2, so the style
    // and the index differ from here on.
    view->setMasterButtonSelect(-1);
    QCOMPARE(view->masterButtonSelect, 2);
    QCOMPARE(view->taviskButton->styleSheet(), KlineStyles::unselectedMode());
    QVERIFY(view->activityButton->isHidden());
    QVERIFY(view->trendLineButton->isHidden());
}

void tst_KlineModes::widthButtonRefreshSendsForCheckedButtons()
{
    auto view = newPanel();
    view->setStockNameAndCode(QStringLiteral("x"), BoxTesting::stockCode(0));
    view->_createWidthButtons();
    // Setting the style sheet is all it takes to make a button count as unchecked, so a change to
    // these strings also changes which requests a refresh sends.
    view->blueShortButton->setStyleSheet(KlineStyles::uncheckedIndicator());
    view->allShortButton->setStyleSheet(KlineStyles::uncheckedIndicator());
    server.seen.clear();
    view->widthButtonRefresh();
    QVERIFY(server.waitForCount(QStringLiteral("getWidthIndicator"), 2));
    // The two unchecked buttons ask nothing.
    server.waitForQuiet();
    // Checked after the quiet period, so that a third request would be noticed. The two panes
    // left, 0x200000 and 0x800000, belong to the buttons that were not touched.
    QCOMPARE(server.count(QStringLiteral("getWidthIndicator")), 2);
    QCOMPARE(paneTypes(view.get()), (QList<quint32> { 0x200000, 0x800000 }));
}

QTEST_MAIN(tst_KlineModes)
#include "tst_klinemodes.moc"
