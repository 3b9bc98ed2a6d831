// The IPO calendar page against the local server's REST side: the requests of a fresh page, of
// the board buttons and header clicks, paging, dropped and failed replies, double clicks, the
// lottery pop-up and the layout.

#include "common/paintregions.h"
#include "common/testcase.h"
#include "discovertesting.h"
#include "painttesting.h"
#include "ui/discover/newstockluckywidget.h"
#include "ui/discover/newstockview.h"
#include "ui/market/itemdata.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

using namespace Viroz;
using namespace Viroz::DiscoverTesting;

namespace {

const QString kPath = QStringLiteral("/info-briefing/NewStockCenter/getData");

InfoBriefModel *share(const QString &code, const QString &listing, int lotteryLines = 0)
{
    auto *row = new InfoBriefModel;
    row->securitycode = code;
    row->securityname = QStringLiteral("新股") + code.right(3);
    row->listingdate = listing;
    for (int i = 0; i < lotteryLines; ++i) {
        SignInModel line;
        line.lastfigure = QStringLiteral("末“四”位数");
        line.lotnum = QStringLiteral("1234,6234");
        row->licoFpLotnums.append(line);
    }
    return row;
}

// A successful reply of one page holding rows.
InfoBriefRsp *reply(int pageNo, const QList<InfoBriefModel *> &rows, int pages = 1)
{
    auto *rsp = new InfoBriefRsp;
    rsp->setStatus(true);
    rsp->pageNo = pageNo;
    rsp->pages = pages;
    rsp->total = rows.size();
    rsp->rows = rows;
    return rsp;
}

// The columns right of the frozen code and name that stand half under them; empty when none
// does.
QString halfUnderFrozen(const StockListView *list)
{
    int frozen = 0;
    for (int column = 0; column < 3; ++column)
        frozen += list->columnWidth(column);
    QString found;
    for (int c = 3; c < list->model()->columnCount(); ++c) {
        const int left = list->columnViewportPosition(c);
        const int right = left + list->columnWidth(c);
        if (left < frozen && right > frozen)
            found += QStringLiteral("column %1 at %2 … %3 under the frozen %4; ")
                         .arg(c)
                         .arg(left)
                         .arg(right)
                         .arg(frozen);
    }
    return found;
}

} // namespace

class tst_NewStockView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_servers.stop(); }
    void init();
    void cleanup();

    void firstRequest();
    void boardButtons_data();
    void boardButtons();
    void starBoardKeepsTheSortColumn();
    void headerClicks_data();
    void headerClicks();
    void pagingAppends();
    void staleReplyDropped();
    void failedReplyChangesNothing();
    void closingFreesTheRepliesWaitingForIt();
    void doubleClicks_data();
    void doubleClicks();
    void lotteryPopUp();
    void stretch_data();
    void stretch();
    void layout();
    void everyColumnReadsWhole();
    void widerAtTheRightEndKeepsColumnsWhole();

private:
    QJsonObject lastBody() const
    {
        return QJsonDocument::fromJson(m_servers.lastRest(kPath).body).object();
    }
    // Waits for a page's requests to be answered and shown.
    static bool settle(const NewStockView &page)
    {
        return settled([&page] { return page.requestsInFlight(); });
    }
    bool settle() const { return settle(*m_page); }
    void openPage();
    QPushButton *board(int index) const { return m_page->boardButtons().at(index); }

    Servers m_servers;
    std::unique_ptr<NewStockView> m_page;
};

void tst_NewStockView::initTestCase()
{
    QVERIFY(m_servers.start());
}

void tst_NewStockView::init()
{
    if (!startStep())
        return;

    serverClock().setChinaTime(15, 30);
    m_servers.rest.server->setFault(HttpServer::Fault::None);
}

void tst_NewStockView::cleanup()
{
    const auto step = endStep();

    if (m_page)
        QVERIFY(settle());
    m_page.reset();
    m_servers.rest.server->setFault(HttpServer::Fault::None);
}

void tst_NewStockView::openPage()
{
    m_page = std::make_unique<NewStockView>();
    m_page->resize(1200, 700);
    const int before = m_servers.restCount(kPath);
    m_page->show();
    QVERIFY(m_servers.waitForRest(kPath, before + 1));
    QVERIFY(settle());
    QCOMPARE(m_page->rows().size(), 100);
}

void tst_NewStockView::firstRequest()
{
    openPage();
    QCOMPARE(m_servers.lastRest(kPath).body,
        QByteArray(
            R"({"type":2,"pageNo":1,"pageSize":100,"trademarketType":0,"orderKey":"purchasedate"})"));
    QCOMPARE(m_page->listView()->pageLimit, 3);
    QCOMPARE(m_page->listView()->storedNewShareRows().size(), 100);
    QCOMPARE(m_page->rows().first()->purchasedate, QStringLiteral("2020-08-17 00:00:00"));
    QCOMPARE(m_page->selectedBoard(), 0);
    // Before any board click the first button is the selected one, also after a style reload.
    m_page->reloadStyle();
    const QString selected = CacheManager::instance()->selectedButtonColor;
    QVERIFY(board(0)->styleSheet().contains(QStringLiteral("background-color: ") + selected));
    QVERIFY(!board(1)->styleSheet().contains(QStringLiteral("background-color: ") + selected));
}

void tst_NewStockView::boardButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("trademarketType");
    QTest::addColumn<QString>("lastTitle");
    QTest::newRow("沪深主板") << 1 << 1 << QStringLiteral("涨停数量");
    QTest::newRow("中小板 is 3") << 2 << 3 << QStringLiteral("涨停数量");
    QTest::newRow("创业板 is 2") << 3 << 2 << QStringLiteral("涨停数量");
    QTest::newRow("科创板") << 4 << 4 << QStringLiteral("上日5日涨幅");
}

void tst_NewStockView::boardButtons()
{
    QFETCH(int, button);
    QFETCH(int, trademarketType);
    openPage();
    const int before = m_servers.restCount(kPath);
    QTest::mouseClick(board(button), Qt::LeftButton);
    QVERIFY(m_servers.waitForRest(kPath, before + 1));
    QVERIFY(settle());
    const QJsonObject body = lastBody();
    QCOMPARE(body.value(QStringLiteral("trademarketType")).toInt(), trademarketType);
    QCOMPARE(body.value(QStringLiteral("pageNo")).toInt(), 1);
    QCOMPARE(body.value(QStringLiteral("orderKey")).toString(), QStringLiteral("purchasedate"));
    QCOMPARE(m_page->selectedBoard(), button);
    QTEST(m_page->listView()->columnTitles().last(), "lastTitle");
    QCOMPARE(m_page->rows().size(), trademarketType == 1 ? 90 : 45);
    const QString selected = CacheManager::instance()->selectedButtonColor;
    for (int i = 0; i < 5; ++i)
        QCOMPARE(board(i)->styleSheet().contains(QStringLiteral("background-color: ") + selected),
            i == button);
}

// A board switch keeps a sort column the new set has, and falls back to 申购日期 otherwise; the
// direction stays, and the column counts as new for the next click.
void tst_NewStockView::starBoardKeepsTheSortColumn()
{
    openPage();
    StockListView *list = m_page->listView();
    int requests = m_servers.restCount(kPath);
    list->clickNewStockSection(8); // 发行价格
    QVERIFY(m_servers.waitForRest(kPath, ++requests));
    QVERIFY(settle());
    QCOMPARE(lastBody().value(QStringLiteral("orderKey")).toString(), QStringLiteral("issueprice"));
    QCOMPARE(lastBody().value(QStringLiteral("type")).toInt(), 2);

    QTest::mouseClick(board(4), Qt::LeftButton);
    QVERIFY(m_servers.waitForRest(kPath, ++requests));
    QVERIFY(settle());
    QCOMPARE(lastBody().value(QStringLiteral("orderKey")).toString(), QStringLiteral("issueprice"));
    QCOMPARE(lastBody().value(QStringLiteral("trademarketType")).toInt(), 4);
    QCOMPARE(list->columnTitles().mid(16),
        QStringList({ "首日开盘涨幅", "首日收盘涨幅", "上日5日涨幅" }));
    QCOMPARE(int(list->fieldIds.size()), 19);

    list->clickNewStockSection(8);
    QVERIFY(m_servers.waitForRest(kPath, ++requests));
    QCOMPARE(lastBody().value(QStringLiteral("type")).toInt(), 2);
    QVERIFY(settle());

    QTest::mouseClick(board(0), Qt::LeftButton);
    QVERIFY(m_servers.waitForRest(kPath, ++requests));
    QVERIFY(settle());
    list->clickNewStockSection(16); // 打新收益（元）
    QVERIFY(m_servers.waitForRest(kPath, ++requests));
    QCOMPARE(lastBody().value(QStringLiteral("orderKey")).toString(), QStringLiteral("profit"));
    QVERIFY(settle());
    QTest::mouseClick(board(4), Qt::LeftButton);
    QVERIFY(m_servers.waitForRest(kPath, ++requests));
    QCOMPARE(
        lastBody().value(QStringLiteral("orderKey")).toString(), QStringLiteral("purchasedate"));
    QCOMPARE(lastBody().value(QStringLiteral("type")).toInt(), 2);
}

void tst_NewStockView::headerClicks_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("orderKey");
    QTest::newRow("申购日期 first turns round") << 11 << true << 1 << "purchasedate";
    QTest::newRow("中签率") << 12 << true << 2 << "lwr";
    QTest::newRow("股票简称") << 2 << true << 2 << "spell";
    QTest::newRow("row number") << 0 << false << 0 << "";
}

void tst_NewStockView::headerClicks()
{
    QFETCH(int, section);
    QFETCH(bool, asks);
    openPage();
    const int before = m_servers.restCount(kPath);
    QTest::mouseClick(m_page->listView()->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(m_page->listView()->horizontalHeader()->sectionViewportPosition(section) + 5, 10));
    if (!asks) {
        QCOMPARE(m_page->requestsInFlight(), 0);
        QCOMPARE(m_servers.restCount(kPath), before);
        return;
    }
    QVERIFY(m_servers.waitForRest(kPath, before + 1));
    QVERIFY(settle());
    QTEST(lastBody().value(QStringLiteral("type")).toInt(), "type");
    QTEST(lastBody().value(QStringLiteral("orderKey")).toString(), "orderKey");
    QCOMPARE(lastBody().value(QStringLiteral("pageNo")).toInt(), 1);
    QCOMPARE(m_page->rows().size(), 100);
}

// Later pages are appended, their ordinals going on; a first page starts over.
void tst_NewStockView::pagingAppends()
{
    openPage();
    StockListView *list = m_page->listView();
    int scrolled = 0;
    for (int page = 2; page <= 3; ++page) {
        const int before = m_servers.restCount(kPath);
        // Scrolling to the last rows held asks for the next page.
        QTRY_VERIFY_WITH_TIMEOUT(list->verticalScrollBar()->maximum() > scrolled, 60000);
        scrolled = list->verticalScrollBar()->maximum();
        list->verticalScrollBar()->setValue(scrolled);
        QVERIFY(m_servers.waitForRest(kPath, before + 1));
        QCOMPARE(lastBody().value(QStringLiteral("pageNo")).toInt(), page);
        QVERIFY(settle());
    }
    QCOMPARE(m_page->rows().size(), 225);
    QCOMPARE(list->storedNewShareRows().size(), 225);
    QCOMPARE(list->cellData(100, 0).text, QStringLiteral("101"));
    QCOMPARE(list->pageLimit, 3);
    QCOMPARE(m_page->pageNo(), 3);

    m_page->hide();
    m_page->show();
    QVERIFY(settle());
    QCOMPARE(m_page->rows().size(), 100);
    QCOMPARE(list->model()->rowCount(), 100);
}

// The reply of a board the user has left comes after the new board's: it is not shown.
void tst_NewStockView::staleReplyDropped()
{
    openPage();
    HeldServer held;
    QVERIFY(held.start());
    {
        InfoHostOverride slow(held.host());
        QTest::mouseClick(board(3), Qt::LeftButton); // 创业板, held back
    }
    QVERIFY(held.waitForRequest());
    QTest::mouseClick(board(4), Qt::LeftButton); // 科创板
    QTRY_COMPARE_WITH_TIMEOUT(m_page->rows().size(), 45, BoxTesting::Server::TIMEOUT);
    held.release(R"({"success":true,"code":0,"data":{"total":1,"pages":1,"pageNo":1,"pageSize":100,
        "rows":[{"securitycode":"0001300999","securityname":"迟到"}]}})");
    QVERIFY(settle());
    QCOMPARE(m_page->rows().size(), 45);
    for (const InfoBriefModel *row : m_page->rows())
        QVERIFY2(row->securitycode.mid(4).startsWith(QLatin1String("688")),
            qPrintable(row->securitycode));
    QCOMPARE(m_page->trademarketType(), 4);
}

void tst_NewStockView::failedReplyChangesNothing()
{
    openPage();
    const QString first = m_page->rows().first()->securitycode;
    m_servers.rest.server->setFault(HttpServer::Fault::ServerError);
    m_page->requestData();
    QVERIFY(settle());
    QCOMPARE(m_page->rows().size(), 100);
    QCOMPARE(m_page->rows().first()->securitycode, first);
    QCOMPARE(m_page->listView()->pageLimit, 3);
    QCOMPARE(m_page->listView()->model()->rowCount(), 100);
}

// Replies that have arrived but wait in the event queue when the page goes are handed to it
// and freed; LeakSanitizer reports them otherwise.
void tst_NewStockView::closingFreesTheRepliesWaitingForIt()
{
    openPage();
    m_page->requestData();
    m_page->requestData();
    // No event is handled here, so the answered replies stay queued to the page.
    QDeadlineTimer deadline(BoxTesting::Server::TIMEOUT);
    while (m_page->requestsInFlight() > 0 && !deadline.hasExpired())
        QThread::msleep(5);
    QCOMPARE(m_page->requestsInFlight(), 0);
    m_page.reset();
}

void tst_NewStockView::doubleClicks_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<bool>("opens");
    QTest::newRow("listed yesterday") << "2020-08-12 00:00:00" << true;
    QTest::newRow("listing today") << "2020-08-13 00:00:00" << false;
    QTest::newRow("listing later") << "2020-08-20 00:00:00" << false;
    QTest::newRow("no listing date") << "" << false;
    QTest::newRow("unreadable date") << "2020/08/01" << false;
}

void tst_NewStockView::doubleClicks()
{
    QFETCH(QString, listing);
    QFETCH(bool, opens);
    NewStockView page;
    page.resize(1200, 700);
    page.queryInfoBriefSuccess(reply(1, { share(QStringLiteral("0001002901"), listing) }));
    QSignalSpy opened(&page, &NewStockView::gotoQuotePanelByStockcode);
    NoticeCatcher notice;
    page.doubleClickedStockList(0);
    QCOMPARE(opened.count(), opens ? 1 : 0);
    if (opens) {
        QCOMPARE(opened.first().first().toString(), QStringLiteral("0001002901"));
        QVERIFY(notice.texts.isEmpty());
    } else {
        QVERIFY(notice.texts.contains(QStringLiteral("未上市新股无法进入个股详情")));
    }
    page.doubleClickedStockList(-1);
    page.doubleClickedStockList(1);
    QCOMPARE(opened.count(), opens ? 1 : 0);
}

// A 中签号 cell of a share with lottery lines opens the pop-up in the middle of the page.
void tst_NewStockView::lotteryPopUp()
{
    NewStockView page;
    page.resize(800, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(settle(page));
    page.queryInfoBriefSuccess(reply(1,
        { share(QStringLiteral("0107688011"), QString(), 3),
            share(QStringLiteral("0107688012"), QString(), 0) }));
    QAbstractItemModel *model = page.listView()->model();
    page.rowSelected(model->index(1, NewStockView::kLotteryColumn));
    page.rowSelected(model->index(0, 12));
    QVERIFY(!page.luckyWidget());
    page.rowSelected(model->index(0, NewStockView::kLotteryColumn));
    NewStockLuckyWidget *lucky = page.luckyWidget();
    QVERIFY(lucky);
    QVERIFY(lucky->isVisible());
    QCOMPARE(lucky->geometry(), QRect(175, 120, 450, 450));
    QCOMPARE(lucky->name(), QStringLiteral("新股011"));
    QCOMPARE(lucky->code(), QStringLiteral("0107688011"));
    QCOMPARE(lucky->lines().size(), 3);
    lucky->closeWidget();
    page.rowSelected(model->index(0, NewStockView::kLotteryColumn));
    QCOMPARE(page.luckyWidget(), lucky);
    QVERIFY(lucky->isVisible());

    // The pop-up keeps its lines when a new first page replaces the rows.
    page.queryInfoBriefSuccess(reply(1, { share(QStringLiteral("0107688013"), QString()) }));
    QCOMPARE(lucky->lines().size(), 3);
    QCOMPARE(lucky->lines().first().lotnum, QStringLiteral("1234,6234"));

    // Opened on a wide page, it follows the page as the window shrinks to its smallest: whole
    // inside it, its close button in view; widening again leaves it where it is.
    page.resize(1552, 950);
    QTRY_COMPARE(page.size(), QSize(1552, 950));
    page.queryInfoBriefSuccess(reply(1, { share(QStringLiteral("0107688011"), QString(), 3) }));
    page.rowSelected(page.listView()->model()->index(0, NewStockView::kLotteryColumn));
    QCOMPARE(lucky->geometry(), QRect(551, 120, 450, 450));
    for (const QSize &size : { QSize(976, 590), QSize(700, 560) }) {
        page.resize(size);
        QTRY_COMPARE(page.size(), size);
        QVERIFY2(page.rect().contains(lucky->geometry()),
            qPrintable(QStringLiteral("%1,%2").arg(lucky->x()).arg(lucky->y())));
        const QRect close(
            lucky->closeButton()->mapTo(&page, QPoint()), lucky->closeButton()->size());
        QVERIFY(page.rect().contains(close));
    }
    const QRect kept = lucky->geometry();
    page.resize(1552, 950);
    QTRY_COMPARE(page.size(), QSize(1552, 950));
    QCOMPARE(lucky->geometry(), kept);
}

void tst_NewStockView::stretch_data()
{
    QTest::addColumn<bool>("star");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("stretched");
    QTest::newRow("18 columns, 1740 px") << false << 1740 << false;
    QTest::newRow("18 columns, 1741 px") << false << 1741 << true;
    QTest::newRow("19 columns, 1840 px") << true << 1840 << false;
    QTest::newRow("19 columns, 1841 px") << true << 1841 << true;
}

void tst_NewStockView::stretch()
{
    QFETCH(bool, star);
    QFETCH(int, width);
    QFETCH(bool, stretched);
    NewStockView page;
    page.resize(width, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(settle(page));
    if (star) {
        QTest::mouseClick(page.boardButtons().at(4), Qt::LeftButton);
        QVERIFY(settle(page));
    }
    QHeaderView *header = page.listView()->horizontalHeader();
    QCOMPARE(page.listView()->model()->columnCount(), star ? 19 : 18);
    QCOMPARE(header->sectionResizeMode(3) == QHeaderView::Stretch, stretched);
    QCOMPARE(header->sectionResizeMode(2), QHeaderView::Fixed);
    // Narrowed again: fixed widths, 申购日期 at its own.
    page.resize(1000, 700);
    QCOMPARE(header->sectionResizeMode(3), QHeaderView::Fixed);
    QCOMPARE(header->sectionSize(11), 100);
    QCOMPARE(header->sectionSize(7), 130);
}

void tst_NewStockView::layout()
{
    NewStockView page;
    page.resize(800, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(settle(page));
    QCOMPARE(page.buttonBar()->geometry(), QRect(0, 875, 800, 25));
    QCOMPARE(page.listView()->geometry(), QRect(0, 0, 800, 875));
    QCOMPARE(page.listView()->rowsPerScreen(), 875 / 26);
    const QList<QPushButton *> buttons = page.boardButtons();
    QCOMPARE(buttons.size(), 5);
    QCOMPARE(buttons.at(3)->geometry(), QRect(243, 3, 80, 18));
    QCOMPARE(buttons.at(3)->objectName(), QStringLiteral("NewStockCYBButton"));
    QCOMPARE(buttons.at(3)->text(), QStringLiteral("创业板"));
}

// At the smallest window's width the columns right of the frozen code and name scroll in whole:
// the column standing cut at the right edge is painted as far as it is in view, and painted
// afresh as the scroll brings it wholly in; at the right end the last column ends at the view's
// right edge, the subscription dates reading month, day and weekday.
void tst_NewStockView::everyColumnReadsWhole()
{
    NewStockView page;
    page.resize(968, 590);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(settle(page));
    StockListView *list = page.listView();
    QVERIFY(list->model()->rowCount() > 0);
    QWidget *area = list->viewport();
    QScrollBar *bar = list->horizontalScrollBar();
    int frozen = 0;
    for (int column = 0; column < 3; ++column)
        frozen += list->columnWidth(column);
    QCOMPARE(list->frozenView()->width(), frozen);

    // The column cut at the right edge, nothing of it left blank, scrolled wholly into view.
    QCOMPARE(list->cutColumnRect(), QRect());
    const int column = list->columnAt(area->width() - 1);
    const QRect cut(list->columnViewportPosition(column), 0,
        area->width() - list->columnViewportPosition(column), area->height());
    QVERIFY(cut.left() > frozen && cut.left() + list->columnWidth(column) > area->width());
    PaintRegions painted(area);
    bar->setValue(bar->value() + cut.left() + list->columnWidth(column) - area->width());
    const QRect whole(
        list->columnViewportPosition(column), 0, list->columnWidth(column), area->height());
    QCOMPARE(whole.right(), area->width() - 1);
    QTRY_VERIFY_WITH_TIMEOUT(painted.painted().contains(whole), 60000);

    // Dragged to the end: the columns beside the frozen ones stand whole, the last one too.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    QCOMPARE(bar->value(), bar->maximum());
    const int last = list->model()->columnCount() - 1;
    QCOMPARE(list->columnViewportPosition(last) + list->columnWidth(last), area->width());
    const int date = 11; // 申购日期
    QVERIFY(list->columnViewportPosition(date) >= frozen);
    const QVector<RecordedOp> texts = PaintTesting::recordTexts(*area);
    const QString shown = list->cellData(0, date).text;
    QVERIFY2(shown.contains(QLatin1Char('-')), qPrintable(shown));
    const RecordedOp text = PaintTesting::findText(texts, shown);
    QVERIFY2(!text.text.isEmpty(), qPrintable(shown));
    QVERIFY(text.point.x() >= list->columnViewportPosition(date));
    const QImage picture = page.grab().toImage();
    QVERIFY(picture.save(QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("newstock-right-end.png"))));
}

// Turned by the wheel to its right end, then made wider (a larger window): every stop on the way
// has a column's left edge at the frozen code and name's right edge, none half under them, and
// the end, before and after the widening, the last column's right edge at the view's.
void tst_NewStockView::widerAtTheRightEndKeepsColumnsWhole()
{
    NewStockView page;
    page.resize(968, 590);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(settle(page));
    StockListView *list = page.listView();
    QWidget *area = list->viewport();
    QScrollBar *bar = list->horizontalScrollBar();
    // The columns' widths of the page, laid out.
    QCoreApplication::processEvents();
    const auto turn = [area](int notches) {
        const QPoint at = area->rect().center();
        QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(120 * notches, 0),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &wheel);
    };
    for (int turns = 0; bar->value() < bar->maximum() && turns < 30; ++turns) {
        QVERIFY2(halfUnderFrozen(list).isEmpty(), qPrintable(halfUnderFrozen(list)));
        turn(-1);
    }
    QCOMPARE(bar->value(), bar->maximum());
    const int last = list->model()->columnCount() - 1;
    QCOMPARE(list->columnViewportPosition(last) + list->columnWidth(last), area->width());

    page.resize(1118, 590);
    QCoreApplication::processEvents();
    QCOMPARE(list->width(), 1118);
    // Still at the end: the last column reads whole, at the right edge.
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(list->columnViewportPosition(last) + list->columnWidth(last), area->width());
    // A turn back: a column's left edge at the frozen columns' right edge.
    turn(1);
    QVERIFY(bar->value() < bar->maximum());
    QVERIFY2(halfUnderFrozen(list).isEmpty(), qPrintable(halfUnderFrozen(list)));
    turn(-1);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(page.grab().save(QDir(QCoreApplication::applicationDirPath())
                                 .filePath(QStringLiteral("newstock-wider-at-right-end.png"))));
}

VIROZ_DISCOVER_TEST_MAIN(tst_NewStockView)
#include "tst_newstockview.moc"
