// The discover panel: its four buttons, pages built on first use and opened again on every
// click, the dragon-tiger calendar hidden on the way, pushes and detail-page requests passed on.

#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "discovertesting.h"
#include "network/subscribemanager.h"
#include "ui/discover/discoverstyles.h"
#include "ui/discover/finderpanel.h"
#include "ui/discover/hedgingview.h"
#include "ui/discover/lgtview.h"
#include "ui/discover/lhbview.h"
#include "ui/discover/newstockview.h"
#include "ui/discover/tendealpage.h"
#include "widgets/calendarwidget.h"
#include "widgets/qpushbuttontext.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Viroz;
using namespace Viroz::DiscoverTesting;

namespace {

const QString kNewStock = QStringLiteral("/info-briefing/NewStockCenter/getData");
const QString kGlance = QStringLiteral("/info-briefing/MarginFinancing/TrademarketGlance");
const QString kTop = QStringLiteral("/info-briefing/MarginFinancing/TrademarketTop");

// A panel that lets its pages' replies in flight arrive before it goes, so that none is left
// queued to a page that is gone.
class SettledPanel : public FinderPanel
{
public:
    using FinderPanel::FinderPanel;
    ~SettledPanel() override
    {
        settled([this] {
            return (newStockView() ? newStockView()->requestsInFlight() : 0)
                + (hedgingView() ? hedgingView()->requestsInFlight() : 0);
        });
    }
};

} // namespace

class tst_FinderPanel : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void freshPanel();
    void selectConnectFlows();
    void openingAgain();
    void dragonTigerCalendar();
    void pushesAndDetailPage();
    void skinAndLayout();

private:
    QTemporaryDir m_home;
    Clock m_clock;
    Servers m_servers;
};

void tst_FinderPanel::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    useSkin(1);
    m_clock.set(QDate(2020, 8, 13), QTime(10, 0));
    QVERIFY(m_servers.start());
}

void tst_FinderPanel::cleanup()
{
    const auto step = endStep();

    useSkin(1);
}

void tst_FinderPanel::freshPanel()
{
    QWidget window;
    window.resize(1200, 800);
    const int newStockRequests = m_servers.restCount(kNewStock);
    SettledPanel panel(&window);
    QCOMPARE(panel.getCurrentSelectedIndex(), 0);
    QVERIFY(panel.newStockView());
    // The calendar asks for its first page as it shows, once.
    QCOMPARE(m_servers.restCount(kNewStock), newStockRequests);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(m_servers.waitForRest(kNewStock, newStockRequests + 1));
    QVERIFY(settled([&] { return panel.newStockView()->requestsInFlight(); }));
    QCOMPARE(m_servers.restCount(kNewStock), newStockRequests + 1);
    QCOMPARE(panel.stack()->currentWidget(), panel.newStockView());
    QVERIFY(!panel.lgtView());
    QVERIFY(!panel.lhbView());
    QVERIFY(!panel.hedgingView());
    QCOMPARE(panel.buttonBar()->geometry(), QRect(0, 0, 1200 - 60, 25));

    const QList<QPushButton *> buttons = panel.buttons();
    QCOMPARE(buttons.size(), 4);
    const QStringList texts { "新股日历", "陆股通", "龙虎榜", "融资融券" };
    const QList<QRect> geometries { QRect(4, 3, 80, 18), QRect(88, 3, 80, 18),
        QRect(172, 3, 60, 18), QRect(236, 3, 80, 18) };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(buttons.at(i)->text(), texts.at(i));
        QCOMPARE(buttons.at(i)->objectName(), QString::number(i));
        QCOMPARE(buttons.at(i)->geometry(), geometries.at(i));
        QCOMPARE(bool(qobject_cast<QPushButtonText *>(buttons.at(i))), i != 1);
        QCOMPARE(buttons.at(i)->styleSheet(), DiscoverStyles::tabButton(i == 0));
    }
    QVERIFY(buttons.at(0)->styleSheet().endsWith(QStringLiteral("image:none;}")));
    QVERIFY(buttons.at(1)->styleSheet().endsWith(QStringLiteral("image:none}")));

    // A parent that has not been laid out yet still leaves room for the four buttons.
    SettledPanel early;
    QVERIFY(early.buttonBar()->width() >= 316);
}

void tst_FinderPanel::selectConnectFlows()
{
    SettledPanel panel;
    panel.setSelectedFinderType(7);
    QCOMPARE(panel.getCurrentSelectedIndex(), 0);
    QVERIFY(!panel.lgtView());

    panel.setSelectedFinderType(1);
    QVERIFY(panel.lgtView());
    QCOMPARE(panel.stack()->currentWidget(), panel.lgtView());
    QCOMPARE(panel.getCurrentSelectedIndex(), 1);
    const QList<QPushButton *> buttons = panel.buttons();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(buttons.at(i)->styleSheet(), DiscoverStyles::tabButton(i == 1));
    QVERIFY(panel.lgtView()->testAttribute(Qt::WA_StyledBackground));
    QCOMPARE(panel.lgtView()->styleSheet(),
        QStringLiteral("background-color:") + CacheManager::instance()->backgroundColor + ';');
    SourceManager::instance()->releaseWindow(panel.lgtView()->windowId());
    QuoteManager::instance()->releaseWindow(panel.lgtView()->windowId());
}

void tst_FinderPanel::openingAgain()
{
    SettledPanel panel;
    panel.resize(1200, 800);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(settled([&] { return panel.newStockView()->requestsInFlight(); }));
    // The first opening asks for the markets' figures once and for each top list once.
    const int glancesBefore = m_servers.restCount(kGlance);
    const int topsBefore = m_servers.restCount(kTop);
    panel.setSelectedFinderType(3);
    QVERIFY(m_servers.waitForRest(kTop, topsBefore + HedgingView::kBoards));
    QVERIFY(settled([&] { return panel.hedgingView()->requestsInFlight(); }));
    QCOMPARE(m_servers.restCount(kGlance), glancesBefore + 1);
    QCOMPARE(m_servers.restCount(kTop), topsBefore + HedgingView::kBoards);
    const int glances = m_servers.restCount(kGlance);
    const QByteArray firstTop = m_servers.restBodies(kTop).constFirst();
    const int tops = m_servers.restCount(kTop);
    panel.setSelectedFinderType(3);
    QVERIFY(settled([&] { return panel.hedgingView()->requestsInFlight(); }));
    // Every opening asks for the markets' figures and the first top list again.
    QCOMPARE(m_servers.restCount(kGlance), glances + 1);
    QVERIFY(m_servers.restCount(kTop) > tops);
    QCOMPARE(m_servers.restBodies(kTop).at(tops), firstTop);
    const int dates = m_servers.tcp.count(QStringLiteral("getLHBHistoryDateList"));
    panel.setSelectedFinderType(2);
    panel.setSelectedFinderType(2);
    QVERIFY(m_servers.tcp.waitForCount(QStringLiteral("getLHBHistoryDateList"), dates + 1));
    m_servers.tcp.waitForQuiet();
    // The day list is asked for once, when the page is shown.
    QCOMPARE(m_servers.tcp.count(QStringLiteral("getLHBHistoryDateList")), dates + 1);
    // The calendar asks for its first page once a click, whether the click brings it into view
    // or finds it there.
    for (int click = 0; click < 2; ++click) {
        const int newStocks = m_servers.restCount(kNewStock);
        panel.buttons().at(0)->click();
        QVERIFY(m_servers.waitForRest(kNewStock, newStocks + 1));
        QVERIFY(settled([&] { return panel.newStockView()->requestsInFlight(); }));
        QCOMPARE(m_servers.restCount(kNewStock), newStocks + 1);
        QCOMPARE(panel.getCurrentSelectedIndex(), 0);
    }
}

void tst_FinderPanel::dragonTigerCalendar()
{
    SettledPanel panel;
    panel.resize(800, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Without the dragon-tiger page nothing is touched.
    panel.hideLHBControl();
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(500, 300));
    panel.setSelectedFinderType(2);
    // The click that creates the page hides the calendar before the page exists.
    LHBView *lhb = panel.lhbView();
    QVERIFY(lhb->calendar()->isHidden());
    lhb->showCalender();
    QVERIFY(lhb->calendar()->isVisible());
    QTest::mousePress(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(500, 300));
    QVERIFY(lhb->calendar()->isHidden());
    lhb->showCalender();
    panel.buttons().at(3)->click();
    QVERIFY(lhb->calendar()->isHidden());
    panel.setSelectedFinderType(2);
    lhb->showCalender();
    panel.hideLHBControl();
    QVERIFY(lhb->calendar()->isHidden());
}

void tst_FinderPanel::pushesAndDetailPage()
{
    SettledPanel panel;
    SecQuote quote;
    quote.sDtSecCode = QStringLiteral("0101600000");
    // Before the connect-flow page exists the quote is dropped.
    SubscribeManager::instance()->deliver({ quote }, true);
    QSignalSpy detail(&panel, &FinderPanel::gotoQuotePanelByStockcode);
    emit panel.newStockView()->gotoQuotePanelByStockcode(QStringLiteral("0001000001"));
    panel.setSelectedFinderType(1);
    SubscribeManager::instance()->deliver({ quote }, true);
    emit panel.lgtView()->tenDealPage()->gotoQuotePanel(QStringLiteral("0101600000"));
    QCOMPARE(detail.count(), 2);
    QCOMPARE(detail.at(0).first().toString(), QStringLiteral("0001000001"));
    QCOMPARE(detail.at(1).first().toString(), QStringLiteral("0101600000"));
    SourceManager::instance()->releaseWindow(panel.lgtView()->windowId());
    QuoteManager::instance()->releaseWindow(panel.lgtView()->windowId());
}

void tst_FinderPanel::skinAndLayout()
{
    SettledPanel panel;
    panel.resize(1000, 700);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.setSelectedFinderType(2);
    QCOMPARE(panel.stack()->geometry(), QRect(0, 25, 1000, 670));
    // The pages fill the stack.
    QCOMPARE(panel.lhbView()->geometry().topLeft(), QPoint(0, 0));

    // A skin switch restyles every tab at once, those of the connect page included, each as
    // selected or not.
    panel.setSelectedFinderType(1);
    const QString before = panel.buttons().at(0)->styleSheet();
    useSkin(2);
    panel.reloadStyle();
    QVERIFY(panel.buttons().at(0)->styleSheet() != before);
    for (int i = 0; i < panel.buttons().size(); ++i)
        QCOMPARE(panel.buttons().at(i)->styleSheet(),
            DiscoverStyles::tabButton(i == panel.getCurrentSelectedIndex()));
    int pageTabs = 0;
    for (QPushButton *button : panel.lgtView()->findChildren<QPushButton *>()) {
        const QVariant selected = button->property("discoverTabSelected");
        if (!selected.isValid())
            continue;
        ++pageTabs;
        QCOMPARE(button->styleSheet(), DiscoverStyles::tabButton(selected.toBool()));
    }
    QVERIFY(pageTabs >= 2);
}

QTEST_MAIN(tst_FinderPanel)
#include "tst_finderpanel.moc"
