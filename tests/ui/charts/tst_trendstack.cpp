// The intraday indicator panes and their stack: rows, window, layout, marks, dropping and
// replacing panes; and, against the local server, which indicator requests the chart sends and
// where their replies land.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "domain/capitalddz.h"
#include "domain/kline.h"
#include "fixtures/syntheticmarket.h"
#include "trendtesting.h"
#include "trendtestowner.h"
#include "ui/charts/trendbottomview.h"
#include "ui/charts/trendindicatorview.h"
#include "ui/charts/trendstyles.h"
#include "ui/charts/trendview.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Viroz;
using namespace Viroz::TrendTesting;

// Exercises the indicator panes at three levels: a TrendIndicatorView alone, several of them in a
// TrendBottomView, and a whole TrendView whose buttons and keyboard entries make the panes. On the
// chart, three things have to agree after each change: the panes in the stack, the bits in
// inducatorTypes() and the look of the buttons. The last two tests need m_server, which
// initTestCase starts and connects once for the run. Each test builds its own widgets, so no pane
// or selection carries over from one to the next.
class tst_TrendStack : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void paneRows_data();
    void paneRows();
    void paneWindow();
    void paneWithoutModel();
    void equalHeights();
    void marksAndNames();
    void keyboardReplacement();
    void sixthPaneDropsTheBottomOne();
    void keyboardChoiceOnTheChart();

    void requestGating_data();
    void requestGating();
    void repliesLandInTheirPane();

private:
    SecCodeModel stock() const;

    // A member, so the directory lasts for the whole run; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_home;
    LocalServer m_server;
    Fixtures::MarketClock m_clock;
};

void tst_TrendStack::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The environment is changed before CacheManager is first asked for here, so a path resolved
    // from either variable afterwards lies in the temporary directory.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toUtf8());
    CacheManager::instance()->setDeepStyle();
    // Set before the clock goes to the server. The same clock is later given to TrendTestOwner, so
    // both work from one time of day.
    m_clock.minutesElapsed = 150;
    m_server.setFixedClock(m_clock);
    // The server has to be up before connectHubs. A failure in this function ends the run early,
    // as Qt Test runs no test function after a failed initTestCase.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    QVERIFY(connectHubs(m_server));
}

void tst_TrendStack::cleanupTestCase()
{
    // Both managers are released while m_server still exists, since it goes only with the test
    // object.
    QuoteManager::instance()->release();
    SourceManager::instance()->release();
}

SecCodeModel tst_TrendStack::stock() const
{
    // first() needs a non-empty list, so the fixture market must hold at least one stock.
    const Fixtures::Security *security = Fixtures::market().stocks().first();
    const SecCodeModel code = codeModelOf(*security);
    return code;
}

void tst_TrendStack::paneRows_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");
    // The heights stand on both sides of each change: 79 gives one row and 80 two, 300 still two
    // and 301 three.
    QTest::addRow("79") << 79 << 1;
    QTest::addRow("80") << 80 << 2;
    QTest::addRow("300") << 300 << 2;
    QTest::addRow("301") << 301 << 3;
}

void tst_TrendStack::paneRows()
{
    QFETCH(int, height);
    QFETCH(int, rows);
    TrendIndicatorView pane;
    // The type comes first because it gives the pane its model, which the last check dereferences.
    pane.setInducatorType(TrendMacd);
    pane.resize(400, height);
    // The pane is never shown, so Qt holds its resize event back; this call lays it out at the new
    // height.
    pane.setNeedsLayout();
    QCOMPARE(pane.getNumberOfCounts(), rows);
    QCOMPARE(pane.getModel()->gridCount, rows);
}

void tst_TrendStack::paneWindow()
{
    TrendIndicatorView pane;
    pane.setInducatorType(TrendVolume);
    QCOMPARE(pane.topMargin, 0);
    QList<TrendDescModel> points;
    // The times repeat after 120 points; the checks below depend on the number of points only.
    for (int i = 0; i < 300; ++i)
        points << minute(571 + i % 120, 10.0f);
    pane.setTrendDesc(points, true);
    // With true the window moves to the newest 241 points, a whole day of minutes: 300 − 241 = 59.
    QCOMPARE(pane.startIndex, qint64(59));
    pane.setTrendDesc(points.mid(0, 100), true);
    // 100 points are fewer than a day, so the start stays at 0 instead of going negative.
    QCOMPARE(pane.startIndex, qint64(0));
    pane.startIndex = 7;
    pane.setTrendDesc(points, false);
    // With false the start set by hand survives, where true would have put it back to 59 for the
    // same list.
    QCOMPARE(pane.startIndex, qint64(7));

    // A second type keeps the first model and only changes its bit.
    TrendIndexModel *model = pane.getModel();
    pane.setInducatorType(TrendMacd);
    // Compares addresses: a pointer taken before the change of type must still be the pane's model
    // afterwards.
    QCOMPARE(pane.getModel(), model);
    QCOMPARE(model->inducatorType, int(TrendMacd));
}

void tst_TrendStack::paneWithoutModel()
{
    TrendIndicatorView pane;
    pane.setInducatorType(TrendInducatorType(3)); // in no row of the table
    QVERIFY(!pane.getModel());
    pane.setTotalHisDays(3);
    // Without a model the number of days is not taken over and stays 0.
    QCOMPARE(pane.totalHisDays, 0);
    pane.resize(300, 100);
    pane.setNeedsLayout();
    QCOMPARE(pane.getNumberOfCounts(), 2);
    // 301 pixels already give three rows, so a layout at 400 could not leave the count at 2. The 2
    // read below is therefore left from the layout at height 100.
    pane.drawCount = 0;
    pane.resize(300, 400);
    pane.setNeedsLayout();
    QCOMPARE(pane.getNumberOfCounts(), 2); // layout does nothing without a count
    QCOMPARE(pane.getShowMaxValue(), 0.0);
}

void tst_TrendStack::equalHeights()
{
    TrendBottomView stack;
    stack.resize(300, 100);
    for (TrendInducatorType type : { TrendMacd, TrendKdj, TrendRsi }) {
        // The stack widget is the parent and so deletes its panes; the test frees none of these
        // itself.
        auto *pane = new TrendIndicatorView(&stack);
        pane->setInducatorType(type);
        stack.pushInducator(pane);
    }
    stack.setNeedsLayout(300, 100);
    const QList<TrendIndicatorView *> panes = stack.getPanes();
    // Heights are whole pixels: 100 / 3 = 33, so the panes start at 0, 33 and 66 and one pixel row
    // stays free at the bottom.
    QCOMPARE(panes.at(0)->geometry(), QRect(0, 0, 300, 33));
    QCOMPARE(panes.at(1)->geometry(), QRect(0, 33, 300, 33));
    QCOMPARE(panes.at(2)->geometry(), QRect(0, 66, 300, 33));

    // The volume pane goes on top; popping a type no pane has only lays out again.
    auto *volume = new TrendIndicatorView(&stack);
    // The type is set before the push, because the stack has to know a volume pane when it picks
    // the place.
    volume->setInducatorType(TrendVolume);
    stack.pushInducator(volume);
    QCOMPARE(stack.getPanes().first(), volume);
    stack.popInducator(TrendObv);
    QCOMPARE(stack.getPanes().size(), 4);
    // Four panes share the 100 pixels at 25 each, so the last starts at 3 × 25 = 75.
    QCOMPARE(stack.getPanes().at(3)->geometry(), QRect(0, 75, 300, 25));
}

void tst_TrendStack::marksAndNames()
{
    TrendBottomView stack;
    stack.panesSelectable = true;
    stack.resize(300, 200);
    for (TrendInducatorType type : { TrendMacd, TrendKdj, TrendRsi }) {
        auto *pane = new TrendIndicatorView(&stack);
        pane->setInducatorType(type);
        stack.pushInducator(pane);
    }
    // Names the panes by position. The style sheet expected after the click selects its pane by
    // that object name.
    stack.clearViewState();
    QTest::mouseClick(stack.getPanes().at(1), Qt::LeftButton, {}, QPoint(100, 30));
    QVERIFY(stack.getPanes().at(1)->selected);
    QCOMPARE(
        stack.getPanes().at(1)->styleSheet(), QStringLiteral("#1_view{border:1px solid #0096ff;}"));
    // Only one pane is marked at a time, so marking the third must clear the second.
    QTest::mouseClick(stack.getPanes().at(2), Qt::LeftButton, {}, QPoint(100, 30));
    QVERIFY(!stack.getPanes().at(1)->selected);
    QVERIFY(stack.getPanes().at(2)->selected);

    stack.clearViewState();
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("%1_view").arg(i);
        QCOMPARE(stack.getPanes().at(i)->objectName(), name);
        QCOMPARE(stack.getPanes().at(i)->styleSheet(), "#" + name + "{border:none;}");
        QVERIFY(!stack.getPanes().at(i)->selected);
    }

    // A pane that is not selectable ignores clicks.
    TrendIndicatorView plain;
    QSignalSpy cleared(&plain, &TrendIndicatorView::clearViewState);
    QTest::mouseClick(&plain, Qt::LeftButton);
    QCOMPARE(cleared.size(), 0);
    QVERIFY(!plain.selected);
}

void tst_TrendStack::keyboardReplacement()
{
    TrendBottomView stack;
    stack.resize(300, 200);
    for (TrendInducatorType type : { TrendMacd, TrendKdj, TrendRsi }) {
        auto *pane = new TrendIndicatorView(&stack);
        pane->setInducatorType(type);
        stack.pushInducator(pane);
    }
    stack.clearViewState();
    QList<int> dropped;
    connect(&stack, &TrendBottomView::hideInducatorType, this,
        [&dropped](TrendInducatorType type) { dropped << int(type); });
    // Three panes have the positions 0 to 2, so 3 is out of range: the pane is refused and no type
    // is reported as hidden.
    auto *bad = new TrendIndicatorView(&stack);
    bad->setInducatorType(TrendObv);
    stack.pushInducatorFromKeyBoard(bad, 3);
    QCOMPARE(stack.getPanes().size(), 3);
    QCOMPARE(dropped.size(), 0);
    // The refused pane never entered the list of panes, so it can be deleted here; Qt also takes
    // it off the stack widget's children.
    delete bad;

    auto *pane = new TrendIndicatorView(&stack);
    pane->setInducatorType(TrendObv);
    // Position 1 holds KDJ. The new pane takes over its place and its name and gets the mark, and
    // the signal carries the type that went.
    stack.pushInducatorFromKeyBoard(pane, 1);
    QCOMPARE(stack.getPanes().at(1), pane);
    QCOMPARE(pane->objectName(), QStringLiteral("1_view"));
    QVERIFY(pane->selected);
    QCOMPARE(dropped.size(), 1);
    QCOMPARE(dropped.first(), int(TrendKdj));
    // Adds up the flags, so a mark left on another pane would make this more than 1.
    int selected = 0;
    for (TrendIndicatorView *p : stack.getPanes())
        selected += p->selected;
    QCOMPARE(selected, 1);
}

void tst_TrendStack::sixthPaneDropsTheBottomOne()
{
    TrendView view;
    view.resize(900, 700);
    TrendViewTesting t(&view);
    view.addDefaultInducatorView(TrendInducatorType(3)); // only the volume pane
    QCOMPARE(view.getBottomView()->getPanes().size(), 1);
    // With the volume pane these four make five, the most the stack keeps. Panes are added in
    // click order, which leaves BOLL at the bottom.
    for (QPushButton *button :
        { t.button(TrendMacd), t.button(TrendKdj), t.button(TrendRsi), t.button(TrendBoll) })
        button->click();
    QCOMPARE(view.getBottomView()->getPanes().size(), 5);
    QCOMPARE(t.button(TrendBoll)->styleSheet(), TrendStyles::selectedButton());

    // OBV would be the sixth pane, so BOLL goes to make room, and its bit and its button's look
    // must go with it.
    t.button(TrendObv)->click();
    const QList<TrendIndicatorView *> panes = view.getBottomView()->getPanes();
    QCOMPARE(panes.size(), 5);
    QCOMPARE(panes.last()->getInducatorType(), quint32(TrendObv));
    QVERIFY(!(t.inducatorTypes() & TrendBoll));
    QVERIFY(t.inducatorTypes() & TrendObv);
    QCOMPARE(t.button(TrendBoll)->styleSheet(), TrendStyles::plainButton());
    QCOMPARE(t.button(TrendObv)->styleSheet(), TrendStyles::selectedButton());

    // Clicking a chosen button removes its pane and gives it the plain look.
    t.button(TrendMacd)->click();
    QCOMPARE(view.getBottomView()->getPanes().size(), 4);
    QCOMPARE(t.button(TrendMacd)->styleSheet(), TrendStyles::plainButton());
    // MACD is off and there is room for a fifth pane, yet asking for the default panes again adds
    // nothing.
    view.addDefaultInducatorView(TrendMacd);
    QCOMPARE(view.getBottomView()->getPanes().size(), 4);
}

void tst_TrendStack::keyboardChoiceOnTheChart()
{
    TrendView view;
    view.resize(900, 700);
    view.setIsFullChart(true);
    TrendViewTesting t(&view);
    view.addDefaultInducatorView(TrendVolume);
    t.button(TrendMacd)->click();
    SecCodeModel entry;
    entry.type = 100;

    // No pane selected: the button is clicked; an indicator already on changes nothing.
    entry.indicatorBit = TrendKdj;
    view.setIndexFromKeyBoard(entry);
    QCOMPARE(view.getBottomView()->getPanes().size(), 3);
    // A click on a chosen button removes its pane, so the repeated entry must not reach the
    // button, or the count would fall to 2.
    view.setIndexFromKeyBoard(entry);
    QCOMPARE(view.getBottomView()->getPanes().size(), 3);

    // A selected pane is replaced in place; its button turns plain.
    view.getBottomView()->clearViewState();
    view.getBottomView()->getPanes().at(1)->show();
    // Position 1 is MACD, below the volume pane.
    QTest::mouseClick(view.getBottomView()->getPanes().at(1), Qt::LeftButton, {}, QPoint(100, 30));
    entry.indicatorBit = TrendRsi;
    view.setIndexFromKeyBoard(entry);
    QCOMPARE(view.getBottomView()->getPanes().at(1)->getInducatorType(), quint32(TrendRsi));
    QCOMPARE(t.button(TrendMacd)->styleSheet(), TrendStyles::plainButton());
    QCOMPARE(t.button(TrendRsi)->styleSheet(), TrendStyles::selectedButton());
    QVERIFY(!(t.inducatorTypes() & TrendMacd));
    // Choosing one that is shown changes nothing.
    entry.indicatorBit = TrendKdj;
    view.setIndexFromKeyBoard(entry);
    QCOMPARE(view.getBottomView()->getPanes().size(), 3);
}

void tst_TrendStack::requestGating_data()
{
    // The button is a TrendInducatorType passed as int. The names in requests may stand in any
    // order, since both sides are sorted before they are compared.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shownDays");
    QTest::addColumn<QString>("typeDigits");
    QTest::addColumn<QStringList>("requests");
    const QStringList none;
    QTest::addRow("量比 today") << int(TrendVolumeRatio) << 0 << "01" << none;
    QTest::addRow("量比 history, stock")
        << int(TrendVolumeRatio) << 2 << "01" << QStringList { "getQRR5Days" };
    QTest::addRow("量比 history, STAR")
        << int(TrendVolumeRatio) << 2 << "07" << QStringList { "getQRR5Days" };
    // Differs from the two rows above only in its type digits, which alone keep the request from
    // being sent.
    QTest::addRow("量比 history, fund") << int(TrendVolumeRatio) << 2 << "03" << none;
    QTest::addRow("游资动向 today")
        << int(TrendHotMoney) << 0 << "01" << QStringList { "getQuoteAdaptCapitalDDZ" };
    QTest::addRow("游资动向 history")
        << int(TrendHotMoney) << 2 << "01"
        << QStringList { "getQuoteAdaptCapitalDDZ", "getQuoteAdapt5DayCapitalDDZ" };
}

void tst_TrendStack::requestGating()
{
    QFETCH(int, button);
    QFETCH(int, shownDays);
    QFETCH(QString, typeDigits);
    QFETCH(QStringList, requests);

    TrendView view;
    view.resize(900, 700);
    TrendViewTesting t(&view);
    view.setObjectName(QStringLiteral("4000000001"));
    QString code = stock().dtSecCode;
    // Replaces the third and fourth characters: with 03, 0101600000 becomes 0103600000.
    code.replace(2, 2, typeDigits);
    view.setStockNameAndCode(QStringLiteral("x"), code);
    if (shownDays > 0) {
        // Four days are held, so the two shown stay within them. The number shown is written
        // straight into the chart instead of being reached with the zoom keys.
        view.setTrendHisDesc(day(9.0f) + day(9.5f) + day(9.6f) + day(9.9f));
        t.hisDataDays() = shownDays;
    }
    QStringList seen;
    QStringList codes;
    QElapsedTimer sinceLastRequest;
    sinceLastRequest.start();
    connect(&m_server, &LocalServer::requestHandled, this,
        [&](LocalServer::Connection, const QString &, const QString &function,
            const QByteArray &request) {
            // Restarts on each request, also on those whose names are not recorded below.
            sinceLastRequest.start();
            if (function == QLatin1String("getQRR5Days")) {
                seen << function;
                codes << decodeRequest<QRR5DayReq>(request).sDtSecCode;
            } else if (function == QLatin1String("getQuoteAdaptCapitalDDZ")) {
                seen << function;
                const CapitalDDZReq req = decodeRequest<CapitalDDZReq>(request);
                codes << req.sDtSecCode;
                // A mismatch returns from the lambda only, but Qt Test still counts the running
                // test as failed.
                QCOMPARE(req.iCount, 500);
                QCOMPARE(req.eSeriesType, 1);
            } else if (function == QLatin1String("getQuoteAdapt5DayCapitalDDZ")) {
                seen << function;
                codes << decodeRequest<QuoteAdapt5DayCapitalReq>(request).sDtSecCode;
            }
        });
    t.button(TrendInducatorType(button))->click();
    if (!requests.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), requests.size(), 60000);
    // No request beyond these, nor any when none is due: the wire must fall quiet.
    QVERIFY(QTest::qWaitFor([&] { return sinceLastRequest.elapsed() >= 400; }, 60000));
    // The order of arrival is not checked. Sorting puts getQuoteAdapt5DayCapitalDDZ before
    // getQuoteAdaptCapitalDDZ, as 5 comes before C, so the expected list needs the same sorting.
    seen.sort();
    QStringList expected = requests;
    expected.sort();
    QCOMPARE(seen, expected);
    for (const QString &c : codes)
        QCOMPARE(c, code);
    // The lambda refers to locals of this call, while the server and the test object live on. The
    // next data row makes its own connection.
    disconnect(&m_server, &LocalServer::requestHandled, this, nullptr);
}

void tst_TrendStack::repliesLandInTheirPane()
{
    TrendView view;
    view.resize(900, 700);
    TrendTestOwner owner(&view, m_clock);
    TrendViewTesting t(&view);
    view.addDefaultInducatorView(TrendVolume);
    owner.load(stock());
    // Minutes and quote come in separate replies, and the wait runs the event loop until both have
    // been counted.
    QTRY_VERIFY_WITH_TIMEOUT(owner.minutesLoaded == 1 && owner.quotesLoaded == 1, 60000);

    view.canZoom = true;
    // Shows one day of history and, as none is held yet, makes the chart ask for it; without
    // canZoom the key does nothing.
    QTest::keyClick(&view, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(owner.historyLoaded, 1, 60000);
    QCOMPARE(t.totalHisDays(), 4);
    QCOMPARE(t.hisDataDays(), 1);
    // One date more than the days held: the four history days and today.
    QCOMPARE(view.hisDates.size(), 5);

    // Clicked only now that a history day is shown, because 量比 sends no request for today alone.
    t.button(TrendVolumeRatio)->click();
    t.button(TrendHotMoney)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!t.hisFVolumeList().isEmpty(), 60000);
    // Four days before today; the server's today is dropped.
    QCOMPARE(t.hisFVolumeList().size(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(!t.capitalDDZList().isEmpty(), 60000);
    // Today's figures and those of the history days are asked for separately, so each list has its
    // own wait.
    QTRY_VERIFY_WITH_TIMEOUT(!t.capitalDDZHisList().isEmpty(), 60000);

    TrendIndicatorView *hotMoney = nullptr;
    TrendIndicatorView *ratio = nullptr;
    // Looks the panes up by type, so the test does not depend on their positions in the stack.
    for (TrendIndicatorView *pane : view.getBottomView()->getPanes()) {
        if (pane->getInducatorType() == TrendHotMoney)
            hotMoney = pane;
        if (pane->getInducatorType() == TrendVolumeRatio)
            ratio = pane;
    }
    QVERIFY(hotMoney && ratio);
    // Oldest first, as the chart keeps them.
    QCOMPARE(hotMoney->capitalDDZ.size(), t.capitalDDZList().size());
    // first() and last() need a non-empty list, which the wait for the chart's list and the equal
    // sizes ensure.
    QVERIFY(hotMoney->capitalDDZ.first().lTime <= hotMoney->capitalDDZ.last().lTime);
    QCOMPARE(hotMoney->capitalDDZHis.size(), t.capitalDDZHisList().size());
    QCOMPARE(ratio->hisFVolumes.size(), 4);
    // The replies must also have given the model its value range, beyond being stored in the pane.
    QVERIFY(hotMoney->getModel()->isRangeSet());
}

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(tst_TrendStack)
#include "tst_trendstack.moc"
