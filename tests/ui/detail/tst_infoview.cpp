// The information panel at the foot of the detail page: its tabs by kind, folding, the news and
// report lists against the local server's news, the row painter, the plate tables and their
// menu.

#include "detailtesting.h"

#include "common/recordingpaintdevice.h"
#include "common/testcase.h"
#include "core/marketclock.h"
#include "core/optionalstockevent.h"
#include "localserver/rest/newstexts.h"
#include "model/rdquotedata.h"
#include "network/newsrequest.h"
#include "ui/detail/infodata.h"
#include "ui/detail/infoitemdelegate.h"
#include "ui/detail/infolistview.h"
#include "ui/detail/infoview.h"
#include "widgets/frozentable.h"
#include "widgets/qpushbuttontext.h"
#include "widgets/simplestockheaderview.h"
#include "widgets/simplestocktable.h"

#include <QAction>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>

#include <memory>

using namespace Viroz;
using namespace Viroz::DetailTesting;

namespace {

// Replies come from threads and sockets under sanitizers; on a loaded machine they take seconds.
constexpr int kWait = 60000;

QList<QJsonObject> newsRequests(const HttpServer &server)
{
    QList<QJsonObject> bodies;
    for (const RestExchange &exchange : const_cast<HttpServer &>(server).service().received()) {
        if (exchange.path.startsWith(QLatin1String("/info-news/info/qryNews")))
            bodies.append(QJsonDocument::fromJson(exchange.body).object());
    }
    return bodies;
}

// How often the server was asked for page page of code's items of infoType.
int pageRequests(const HttpServer &server, const QString &code, int infoType, int page)
{
    int n = 0;
    for (const QJsonObject &body : newsRequests(server)) {
        n += body.value(QStringLiteral("relateCode")).toString() == code
                && body.value(QStringLiteral("infoType")).toInt() == infoType
                && body.value(QStringLiteral("pageNo")).toInt() == page
            ? 1
            : 0;
    }
    return n;
}

QStringList tabNames(const InfoView &view)
{
    QStringList names;
    const QList<QPushButton *> buttons = view.tabBar->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button != view.foldButton && button != view.stockListButton)
            names.append(QStringLiteral("%1@%2").arg(button->text()).arg(button->x()));
    }
    names.sort();
    return names;
}

bool highlighted(QPushButton *tab)
{
    return tab->styleSheet().contains(QStringLiteral(";color:")
        + CacheManager::instance()->accentColor + QStringLiteral(";}QPushButton:hover"));
}

// Hands the next context menu to act once it is open; act closes it.
void whenMenuOpens(std::function<void(QMenu *)> act)
{
    QTimer::singleShot(10, [act] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            whenMenuOpens(act);
            return;
        }
        act(menu);
    });
}

// Reads the next modal notice once it is open, then closes it.
void whenNoticeOpens(std::function<void(QWidget *)> read)
{
    QTimer::singleShot(10, [read] {
        QWidget *notice = QApplication::activeModalWidget();
        if (!notice || !notice->isVisible()) {
            whenNoticeOpens(read);
            return;
        }
        read(notice);
        notice->close();
    });
}

} // namespace

class tst_InfoView : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { settleHubs(); }
    void init();
    void cleanup();

    void tabsByKind_data();
    void tabsByKind();
    void fundClosesThePanel();
    void foldAndHighlight();
    void newsAndNotices();
    void lateRepliesAreDropped();
    void replacingARequestNeverWaits();
    void paging();
    void anotherSecurityStartsAtTheFirstPage_data();
    void anotherSecurityStartsAtTheFirstPage();
    void failedPageIsAskedAgain();
    void emptyListNotice_data();
    void emptyListNotice();
    void lateAnswerKeepsTheShownPage();
    void rowPainting_data();
    void rowPainting();
    void reportColumnsApartAtEveryWidth_data();
    void reportColumnsApartAtEveryWidth();
    void plateTablesAndSorts();
    void plateRestore();
    void platePushesAndRefresh();
    void strategyListButton();
    void menus();
    void watchListLimit();

private:
    void show(const Fixtures::Security &security);
    QPushButton *tab(const QString &name) const
    {
        return m_view->tabBar->findChild<QPushButton *>(name);
    }

    Fixture m_fixture;
    std::unique_ptr<QWidget> m_host;
    InfoView *m_view = nullptr;
    int m_height = InfoView::kClosedHeight;
};

void tst_InfoView::initTestCase()
{
    QVERIFY(m_fixture.start());
    CacheManager::instance()->openDatabase();
}

void tst_InfoView::init()
{
    if (!startStep())
        return;

    // The panel asks its host for a height; the host gives it, as the detail page does.
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 260);
    m_view = new InfoView(m_host.get());
    m_view->setGeometry(0, 235, 800, 25);
    connect(m_view, &InfoView::layout, m_host.get(), [this](int width, int height) {
        m_height = height;
        m_view->setGeometry(0, 260 - height, width, height);
    });
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    m_fixture.rest.server->service().clearReceived();
}

void tst_InfoView::cleanup()
{
    const auto step = endStep();

    m_fixture.rest.server->setFault(HttpServer::Fault::None);
    m_host.reset();
    m_view = nullptr;
    m_fixture.tcp.waitForQuiet();
}

void tst_InfoView::show(const Fixtures::Security &security)
{
    const RDQuoteSortDescModel row = rowOf(security);
    m_view->setType(security.type);
    if (security.type == 1 || security.type == 7) {
        m_view->setPlateCode(row.plateInfo.plateText1);
        m_view->setDefaultPlate(row);
    } else {
        m_view->setDefaultPlate(row);
        m_view->setPlateCodeInPlate(row.dtSecCode);
        m_view->setPlateCode(row.dtSecCode);
    }
    m_view->clearData();
}

void tst_InfoView::tabsByKind_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<bool>("foldEnabled");

    QTest::newRow("stock") << 1
                           << QStringList { "个股研报@161", "所属板块@1", "新闻公告@81",
                                  "行业资讯@241" }
                           << true;
    QTest::newRow("STAR stock") << 7
                                << QStringList { "个股研报@161", "所属板块@1", "新闻公告@81",
                                       "行业资讯@241" }
                                << true;
    QTest::newRow("index") << 5 << QStringList { "大盘资讯@0" } << true;
    QTest::newRow("plate") << 20 << QStringList { "板块资讯@0" } << true;
    QTest::newRow("fund") << 3 << QStringList {} << false;
    QTest::newRow("bond keeps the index set") << 2 << QStringList { "大盘资讯@0" } << true;
}

void tst_InfoView::tabsByKind()
{
    QFETCH(int, type);
    QFETCH(QStringList, tabs);
    QFETCH(bool, foldEnabled);

    m_view->setStockListType(InfoViewStockListMaster);
    m_view->setType(5);
    m_view->setType(type);
    QCOMPARE(tabNames(*m_view), tabs);
    QCOMPARE(m_view->foldButton->isEnabled(), foldEnabled);
    // The fold button and the strategy button survive every rebuild.
    QVERIFY(m_view->foldButton);
    QCOMPARE(m_view->foldButton->geometry(), QRect(800 - 26, 5, 17, 17));
    QVERIFY(m_view->stockListButton);
    for (const char *name : { "stockBlongs", "stockNews", "stocksStudy", "industryNews" }) {
        if (QPushButton *button = tab(name))
            QCOMPARE(button->size(), type == 1 || type == 7 ? QSize(80, 24) : QSize(80, 25));
    }
}

void tst_InfoView::fundClosesThePanel()
{
    show(stock(0));
    m_view->showBottomPanel();
    QCOMPARE(m_height, int(InfoView::kOpenHeight));
    m_view->setType(3);
    QCOMPARE(m_height, int(InfoView::kClosedHeight));
    QVERIFY(!m_view->expanded);
    QVERIFY(!m_view->foldButton->isEnabled());
}

void tst_InfoView::foldAndHighlight()
{
    show(stock(0));
    // Closed: nothing lit, though 所属板块 is the tab chosen.
    QVERIFY(!highlighted(tab("stockBlongs")));
    const int plates = m_fixture.tcp.count(QStringLiteral("getStockPlateDetail"));
    m_view->showBottomPanel();
    QVERIFY(m_view->expanded);
    QVERIFY(highlighted(tab("stockBlongs")));
    QVERIFY(m_fixture.tcp.waitForCount(QStringLiteral("getStockPlateDetail"), plates + 1));
    QVERIFY(m_view->plateView && m_view->plateView->isVisible());

    tab("stockNews")->click();
    QCOMPARE(m_view->stockTabIndex, 1);
    QVERIFY(highlighted(tab("stockNews")));
    QVERIFY(!highlighted(tab("stockBlongs")));
    QTRY_VERIFY_WITH_TIMEOUT(m_view->newsList && m_view->newsList->model()->rowCount() > 0, kWait);
    // The news and the notices, each on a thread of its own: the notices' request may come last.
    QTRY_COMPARE_WITH_TIMEOUT(newsRequests(*m_fixture.rest.server).size(), 2, kWait);

    m_view->showBottomPanel();
    for (const char *name : { "stockBlongs", "stockNews", "stocksStudy", "industryNews" })
        QVERIFY(!highlighted(tab(name)));
    QVERIFY(m_view->newsList->model()->rowCount() > 0);

    // Opening again asks the chosen tab again; a repeated plates click asks again too.
    const int newsAsked = newsRequests(*m_fixture.rest.server).size();
    m_view->showBottomPanel();
    QVERIFY(highlighted(tab("stockNews")));
    QTRY_COMPARE_WITH_TIMEOUT(newsRequests(*m_fixture.rest.server).size(), newsAsked + 2, kWait);
    const int again = m_fixture.tcp.count(QStringLiteral("getStockPlateDetail"));
    tab("stockBlongs")->click();
    tab("stockBlongs")->click();
    QVERIFY(m_fixture.tcp.waitForCount(QStringLiteral("getStockPlateDetail"), again + 2));

    // A skin switch lights the same tab in the new colours.
    tab("stockNews")->click();
    CacheManager::instance()->setClassicStyle();
    m_view->reloadStyle();
    QVERIFY(highlighted(tab("stockNews")));
    QVERIFY(!highlighted(tab("stockBlongs")));
    CacheManager::instance()->setDeepStyle();
}

void tst_InfoView::newsAndNotices()
{
    show(stock(1));
    m_view->showBottomPanel();
    tab("stockNews")->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_view->newsList && m_view->noticeList, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->noticeList->model()->rowCount(), 30, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->newsList->model()->rowCount(), 30, kWait);
    const InfoData news
        = m_view->newsList->model()->index(0, 0).data(InfoData::Role).value<InfoData>();
    const InfoData notice
        = m_view->noticeList->model()->index(0, 0).data(InfoData::Role).value<InfoData>();
    QCOMPARE(news.infoType, 1);
    QCOMPARE(notice.infoType, 2);
    QCOMPARE(news.relateCode, stock(1).code);
    QCOMPARE(news.pageNo, 1);
    QVERIFY(!news.publishDate.contains(QLatin1Char(' ')));
    QCOMPARE(m_view->newsList->geometry(), QRect(1, 0, 400, 174));
    QCOMPARE(m_view->noticeList->geometry(), QRect(400, 0, 399, 174));

    // Reports: three columns with source and author.
    tab("stocksStudy")->click();
    QTRY_COMPARE_WITH_TIMEOUT(
        m_view->studyList ? m_view->studyList->model()->rowCount() : 0, 30, kWait);
    const InfoData report
        = m_view->studyList->model()->index(1, 0).data(InfoData::Role).value<InfoData>();
    QCOMPARE(report.infoType, 3);
    QVERIFY(!report.source.isEmpty() && !report.author.isEmpty());

    // The industry tab asks the stock's plate's news and industry reports.
    tab("industryNews")->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->industryReportList && m_view->industryReportList->model()->rowCount() == 30, kWait);
    const QList<QJsonObject> asked = newsRequests(*m_fixture.rest.server);
    QCOMPARE(asked.last().value(QStringLiteral("infoType")).toInt() == 4
            || asked.at(asked.size() - 2).value(QStringLiteral("infoType")).toInt() == 4,
        true);

    // An index: one list of market news at full width.
    show(*Fixtures::market().security(QStringLiteral("0105000001")));
    m_view->getIndexInfoRequest();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->industryNewsList && m_view->industryNewsList->model()->rowCount() > 0, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->industryNewsList->model()
                                  ->index(0, 0)
                                  .data(InfoData::Role)
                                  .value<InfoData>()
                                  .relateCode,
        QStringLiteral("0105000001"), kWait);
    QCOMPARE(m_view->industryNewsList->geometry(), QRect(1, 0, 800, 174));
    QVERIFY(!m_view->industryReportList->isVisible());
}

void tst_InfoView::lateRepliesAreDropped()
{
    show(stock(2));
    m_view->showBottomPanel();
    // The first security's news are slow; the second's come at once, and win.
    m_fixture.rest.server->setSlowReplyMilliseconds(1500);
    m_fixture.rest.server->setFault(HttpServer::Fault::SlowReply);
    const int slowed = m_fixture.rest.server->slowedRequests();
    tab("stockNews")->click();
    QueryNewsThread *slow = m_view->newsThread(InfoView::StockNews);
    QVERIFY(slow);
    QPointer<QueryNewsThread> watch(slow);
    // The slow request must reach the server while the fault holds.
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.rest.server->slowedRequests() > slowed, kWait);
    m_fixture.rest.server->setFault(HttpServer::Fault::None);
    show(stock(3));
    QVERIFY(m_view->newsThread(InfoView::StockNews) != slow);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->newsList && m_view->newsList->model()->rowCount() > 0, kWait);
    // The slow thread has ended and gone; its rows never showed.
    QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), kWait);
    QCoreApplication::processEvents();
    QAbstractItemModel *rows = m_view->newsList->model();
    for (int i = 0; i < rows->rowCount(); ++i)
        QCOMPARE(
            rows->index(i, 0).data(InfoData::Role).value<InfoData>().relateCode, stock(3).code);
}

void tst_InfoView::replacingARequestNeverWaits()
{
    show(stock(2));
    m_view->showBottomPanel();
    tab("stocksStudy")->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_view->studyList, kWait);
    m_fixture.rest.server->setSlowReplyMilliseconds(10000);
    m_fixture.rest.server->setFault(HttpServer::Fault::SlowReply);
    m_view->getInfoRequest(InfoView::StockReports);
    QElapsedTimer clock;
    clock.start();
    m_view->getInfoRequest(InfoView::StockReports);
    m_view->getInfoRequest(InfoView::StockReports);
    QVERIFY(clock.elapsed() < 5000);
    m_fixture.rest.server->setFault(HttpServer::Fault::None);
}

void tst_InfoView::paging()
{
    // The first stock has 105 reports: pages of 30, 60, 90 rows, then a short one of 15.
    show(stock(0));
    m_view->showBottomPanel();
    tab("stocksStudy")->click();
    QTRY_COMPARE_WITH_TIMEOUT(
        m_view->studyList ? m_view->studyList->model()->rowCount() : 0, 30, kWait);
    InfoListView *list = m_view->studyList;
    QList<int> pages;
    QScrollBar *bar = list->verticalScrollBar();
    // Halfway down in one move is not the end: no page yet.
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, kWait);
    bar->setValue(bar->maximum() / 2);
    QCOMPARE(list->getCurrentPage(), 0);
    int end = 0;
    for (int expected : { 60, 90, 105 }) {
        // The bar takes the new rows at the list's next layout, which a loaded machine delays.
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > end, kWait);
        end = bar->maximum();
        bar->setValue(end);
        QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), expected, kWait);
    }
    // A short page ends the paging.
    list->verticalScrollBar()->setValue(0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // No fifth page may be asked for.
    RestTesting::waitForQuiet(*m_fixture.rest.server);
    // Only this stock's: a slowed request of the test before can still be on its way.
    for (const QJsonObject &body : newsRequests(*m_fixture.rest.server)) {
        if (body.value(QStringLiteral("infoType")).toInt() == 3
            && body.value(QStringLiteral("relateCode")).toString() == stock(0).code)
            pages.append(body.value(QStringLiteral("pageNo")).toInt());
    }
    QCOMPARE(pages, (QList<int> { 1, 2, 3, 4 }));
    // Rows keep the page they came with.
    QCOMPARE(list->model()->index(95, 0).data(InfoData::Role).value<InfoData>().pageNo, 4);
    QCOMPARE(list->getCurrentPage(), 3);
}

void tst_InfoView::anotherSecurityStartsAtTheFirstPage_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("listType");

    QTest::newRow("新闻公告") << "stockNews" << int(InfoView::StockNews);
    QTest::newRow("个股研报") << "stocksStudy" << int(InfoView::StockReports);
    QTest::newRow("行业资讯") << "industryNews" << int(InfoView::IndustryNews);
    QTest::newRow("行业研报") << "industryNews" << int(InfoView::IndustryReports);
}

// A list paged to its end (45 items, pages of 30); the next security's list starts again at
// its first item and pages on.
void tst_InfoView::anotherSecurityStartsAtTheFirstPage()
{
    QFETCH(QString, tab);
    QFETCH(int, listType);
    const auto firstTitle = [this, listType] {
        const QAbstractItemModel *rows = m_view->list(listType)->model();
        return rows->index(0, 0).data(InfoData::Role).value<InfoData>().title;
    };
    const auto rowsOf = [this, listType] {
        InfoListView *list = m_view->list(listType);
        return list && list->model() ? list->model()->rowCount() : 0;
    };
    const auto relatedCode = [listType](const Fixtures::Security &security) {
        return listType == InfoView::IndustryNews ? rowOf(security).plateInfo.plateText1
                                                  : security.code;
    };
    // Scrolls to the end once the bar holds the first page, then follows the second page's
    // request to the server and its rows into the list.
    const auto pageToTheEnd = [&](const QString &code) {
        InfoListView *list = m_view->list(listType);
        QScrollBar *bar = list->verticalScrollBar();
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, kWait);
        const HttpServer &server = *m_fixture.rest.server;
        const int infoType = m_view->newsThread(listType)->infoType;
        const int asked = pageRequests(server, code, infoType, 2);
        bar->setValue(bar->maximum());
        QCOMPARE(list->getCurrentPage(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(pageRequests(server, code, infoType, 2), asked + 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(), 45, kWait);
    };

    show(stock(1));
    m_view->showBottomPanel();
    this->tab(tab)->click();
    QTRY_COMPARE_WITH_TIMEOUT(rowsOf(), 30, kWait);
    pageToTheEnd(relatedCode(stock(1)));
    if (QTest::currentTestFailed())
        return;

    // A stock of another plate, so that the industry lists change too.
    int next = 2;
    while (rowOf(stock(next)).plateInfo.plateText1 == rowOf(stock(1)).plateInfo.plateText1)
        ++next;
    const QString related = relatedCode(stock(next));
    show(stock(next));
    // Its first page taken before the list has laid out the rows it dropped, as a quick
    // server's reply can come: the list still opens at its first item.
    QueryNewsThread *asked = m_view->newsThread(listType);
    QVERIFY(asked && asked->wait(kWait));
    QCoreApplication::sendPostedEvents();
    // The newest item of each kind names no price move: its title reads the same at any moment.
    const QString first
        = NewsTexts::title(*Fixtures::market().security(related), asked->infoType, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(rowsOf() == 30 && firstTitle() == first, kWait);
    QCOMPARE(m_view->list(listType)->verticalScrollBar()->value(), 0);
    pageToTheEnd(related);
}

// A page that could not be fetched is no end of the list: scrolling to the end again asks for it
// once more.
void tst_InfoView::failedPageIsAskedAgain()
{
    show(stock(1));
    m_view->showBottomPanel();
    tab("stockNews")->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->newsList && m_view->newsList->model()->rowCount() == 30, kWait);
    InfoListView *list = m_view->newsList;
    QScrollBar *bar = list->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0, kWait);
    const HttpServer &server = *m_fixture.rest.server;
    const int infoType = m_view->newsThread(InfoView::StockNews)->infoType;

    m_fixture.rest.server->setFault(HttpServer::Fault::ServerError);
    bar->setValue(bar->maximum());
    QTRY_COMPARE_WITH_TIMEOUT(pageRequests(server, stock(1).code, infoType, 2), 1, kWait);
    // The failed reply takes the page step back.
    QTRY_COMPARE_WITH_TIMEOUT(list->getCurrentPage(), 0, kWait);
    QCOMPARE(list->model()->rowCount(), 30);

    m_fixture.rest.server->setFault(HttpServer::Fault::None);
    bar->setValue(0);
    bar->setValue(bar->maximum());
    QTRY_COMPARE_WITH_TIMEOUT(pageRequests(server, stock(1).code, infoType, 2), 2, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 45, kWait);
    QCOMPARE(list->getCurrentPage(), 1);
}

void tst_InfoView::emptyListNotice_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("lists side by side") << 800;
    QTest::newRow("lists one above the other") << 600;
}

void tst_InfoView::emptyListNotice()
{
    QFETCH(int, width);
    m_host->resize(width, 260);
    m_view->setGeometry(0, 235, width, 25);
    // The last stock has no news at all.
    const Fixtures::Security &silent = *Fixtures::market().stocks().last();
    show(silent);
    m_view->showBottomPanel();
    tab("stocksStudy")->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->studyEmptyLabel && m_view->studyEmptyLabel->isVisible(), kWait);
    QCOMPARE(m_view->studyEmptyLabel->text(), QStringLiteral("暂无研报数据"));
    QCOMPARE(m_view->studyEmptyLabel->geometry(), QRect(width / 2 - 50, 87 - 15, 100, 30));

    // The next security with reports takes the notice away.
    show(stock(1));
    tab("stocksStudy")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_view->studyEmptyLabel, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(m_view->studyList->model()->rowCount(), 30, kWait);

    // Industry: an empty news list shows its own notice in the middle of where the list stands,
    // the left half, or the upper half where the lists stand one above the other, as it comes
    // and after the next layout.
    show(silent);
    m_view->setPlateCode(silent.code);
    tab("industryNews")->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->industryNewsEmptyLabel && m_view->industryNewsEmptyLabel->isVisible(), kWait);
    QCOMPARE(m_view->industryNewsEmptyLabel->text(), QStringLiteral("暂无新闻数据"));
    const QRect page = m_view->industryNewsView->rect();
    const QRect list = width >= 680 ? QRect(0, 0, page.width() / 2, page.height())
                                    : QRect(0, 0, page.width(), page.height() / 2);
    for (const char *when : { "as it came", "laid out again" }) {
        const QPoint centre = m_view->industryNewsEmptyLabel->geometry().center();
        QVERIFY2(qAbs(centre.x() - list.center().x()) <= 2, when);
        QVERIFY2(qAbs(centre.y() - list.center().y()) <= 2, when);
        m_view->setNeedsLayout(m_view->size());
    }
    QVERIFY(m_host->grab().save(QCoreApplication::applicationDirPath()
        + QStringLiteral("/infoview-industry-news-notice-%1.png").arg(width)));
}

void tst_InfoView::lateAnswerKeepsTheShownPage()
{
    // The reports of a stock without any are slow to come; the user goes on to the industry
    // news meanwhile, and stays there when the reports' empty answer comes.
    const Fixtures::Security &silent = *Fixtures::market().stocks().last();
    show(silent);
    m_view->showBottomPanel();
    const int slowed = m_fixture.rest.server->slowedRequests();
    m_fixture.rest.server->setSlowReplyMilliseconds(1500);
    m_fixture.rest.server->setFault(HttpServer::Fault::SlowReply);
    tab("stocksStudy")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.rest.server->slowedRequests(), slowed + 1, kWait);
    m_fixture.rest.server->setFault(HttpServer::Fault::None);
    const QPointer<QueryNewsThread> reports = m_view->newsThread(InfoView::StockReports);
    QVERIFY(reports);
    m_view->setPlateCode(silent.code);
    tab("industryNews")->click();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->industryNewsEmptyLabel && m_view->industryNewsEmptyLabel->isVisible(), kWait);

    QTRY_VERIFY_WITH_TIMEOUT(!reports || reports->isFinished(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->studyEmptyLabel, kWait);
    QVERIFY(m_view->industryNewsView->isVisible());
    QVERIFY(m_view->industryNewsEmptyLabel->isVisible());
    QVERIFY(!m_view->studyEmptyLabel->isVisible());
}

void tst_InfoView::rowPainting_data()
{
    QTest::addColumn<int>("infoType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<qreal>>("lefts");

    const QString longTitle = QString(50, QChar(0x80A1)); // 股 × 50
    QTest::newRow("news") << 1 << "维罗科技发布公告" << false
                          << QStringList { "【新闻】维罗科技发布公告", "2020-08-13" }
                          << QList<qreal> { 5, 600 + 0 - 85 };
    QTest::newRow("announcement, selected")
        << 2 << "年报" << true << QStringList { "【公告】年报", "2020-08-13" }
        << QList<qreal> { 5, 515 };
    // At 600 the thirds would put the author 40 pixels before the date: the author keeps the
    // room of four characters before it, the source seven before the author.
    QTest::newRow("research report: three columns")
        << 3 << "深度报告" << false
        << QStringList { "深度报告", "维罗证券研究所", "林晓舟", "2020-08-13" }
        << QList<qreal> { 5, 352, 453, 515 };
    QTest::newRow("long report title is cut")
        << 3 << longTitle << false
        << QStringList { longTitle.left(35) + "...", "维罗证券研究所", "林晓舟", "2020-08-13" }
        << QList<qreal> { 5, 352, 453, 515 };
    QTest::newRow("industry report")
        << 4 << "行业周报" << false << QStringList { "【研报】行业周报", "2020-08-13" }
        << QList<qreal> { 5, 515 };
    QTest::newRow("another kind has no mark")
        << 5 << "其他" << false << QStringList { "其他", "2020-08-13" } << QList<qreal> { 5, 515 };
}

void tst_InfoView::rowPainting()
{
    QFETCH(int, infoType);
    QFETCH(QString, title);
    QFETCH(bool, selected);
    QFETCH(QStringList, texts);
    QFETCH(QList<qreal>, lefts);

    InfoData data;
    data.title = title;
    data.infoType = infoType;
    data.publishDate = QStringLiteral("2020-08-13");
    data.source = QStringLiteral("维罗证券研究所");
    data.author = QStringLiteral("林晓舟");
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(data), InfoData::Role);
    model.appendRow(item);

    InfoItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 601, 26); // w = right - left = 600
    if (selected)
        option.state |= QStyle::State_Selected;
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)), QSize(601, 25));
    RecordingPaintDevice device(QSize(700, 40));
    {
        QPainter painter(&device);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    // Runs that continue where the last one ended are one text (a fallback font splits texts).
    QStringList gotTexts;
    QList<qreal> gotLefts;
    QList<qreal> gotRights;
    QString dateFamily;
    qreal end = -1000;
    qreal lowestTop = 0;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        const qreal advance = QFontMetricsF(op.itemFont).horizontalAdvance(op.text);
        if (qAbs(op.point.x() - end) < 1 && !gotTexts.isEmpty()) {
            gotTexts.last() += op.text;
            gotRights.last() = op.point.x() + advance;
        } else {
            gotTexts.append(op.text);
            gotLefts.append(op.point.x());
            gotRights.append(op.point.x() + advance);
        }
        end = op.point.x() + advance;
        lowestTop = qMax(lowestTop, RecordingPaintDevice::textTop(op));
        dateFamily = op.font.family();
    }
    // One line: every text in the row's first line, none running past its column.
    QVERIFY2(lowestTop < 10, qPrintable(QString::number(lowestTop)));
    QCOMPARE(gotTexts.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QString shown = gotTexts.at(i);
        if (shown.endsWith(QChar(0x2026)))
            shown.chop(1);
        QVERIFY2(texts.at(i).startsWith(shown) && !shown.isEmpty(),
            qPrintable(gotTexts.at(i) + QStringLiteral(" for ") + texts.at(i)));
    }
    const QList<qreal> columnEnds
        = infoType == 3 ? QList<qreal> { 342, 443, 505, 610 } : QList<qreal> { 5 + 600 - 110, 610 };
    for (int i = 0; i < gotRights.size(); ++i)
        QVERIFY2(gotRights.at(i) <= columnEnds.at(i) + 1, qPrintable(gotTexts.at(i)));
    for (int i = 0; i < lefts.size(); ++i)
        QVERIFY2(qAbs(gotLefts.at(i) - lefts.at(i)) < 1.0,
            qPrintable(QStringLiteral("%1 at %2").arg(gotTexts.at(i)).arg(gotLefts.at(i))));
    QCOMPARE(dateFamily, QStringLiteral("DIN"));
    const QVector<RecordedOp> fills = device.ops(RecordedOp::Rect);
    QCOMPARE(!fills.isEmpty(), selected);
    if (selected)
        QCOMPARE(fills.first().brush.color().name(), QStringLiteral("#181b1e"));
}

void tst_InfoView::reportColumnsApartAtEveryWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("titleWhole");
    // The list at the smallest window is about 490 pixels wide; the author met the date below
    // about 650.
    QTest::newRow("420") << 420 << false;
    QTest::newRow("490, the smallest window") << 490 << false;
    QTest::newRow("600") << 600 << true;
    QTest::newRow("649") << 649 << true;
    QTest::newRow("760") << 760 << true;
    QTest::newRow("1400, the wide layout's thirds") << 1400 << true;
}

// A research report's title, source, author and date each stay in their own room, a space or
// more apart, at every width of the list: the title gives way first, ending in "…".
void tst_InfoView::reportColumnsApartAtEveryWidth()
{
    QFETCH(int, width);
    QFETCH(bool, titleWhole);
    InfoData data;
    data.title = QStringLiteral("宏鑫能源深度研究报告：产能释放在即，维持买入评级");
    data.infoType = 3;
    data.publishDate = QStringLiteral("2026-12-15");
    data.source = QStringLiteral("维罗证券研究所");
    data.author = QStringLiteral("林晓舟");
    QStandardItemModel model;
    auto *item = new QStandardItem;
    item->setData(QVariant::fromValue(data), InfoData::Role);
    model.appendRow(item);

    InfoItemDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, width + 1, 26);
    RecordingPaintDevice device(QSize(width + 20, 40));
    {
        QPainter painter(&device);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    // Runs that continue where the last one ended are one text.
    struct Run
    {
        QString text;
        qreal left;
        qreal right;
        qreal space;
    };
    QList<Run> runs;
    for (const RecordedOp &op : device.ops(RecordedOp::Text)) {
        const QFontMetricsF metrics(op.itemFont);
        const qreal right = op.point.x() + metrics.horizontalAdvance(op.text);
        if (!runs.isEmpty() && qAbs(op.point.x() - runs.last().right) < 1) {
            runs.last().text += op.text;
            runs.last().right = right;
        } else {
            runs.append(
                { op.text, op.point.x(), right, metrics.horizontalAdvance(QLatin1Char(' ')) });
        }
    }
    QCOMPARE(runs.size(), 4);
    const QStringList whole = { data.title, data.source, data.author, data.publishDate };
    for (int i = 1; i < 4; ++i)
        QCOMPARE(runs.at(i).text, whole.at(i));
    if (titleWhole) {
        QCOMPARE(runs.at(0).text, data.title);
    } else {
        QVERIFY2(runs.at(0).text.endsWith(QChar(0x2026)), qPrintable(runs.at(0).text));
        QVERIFY(data.title.startsWith(runs.at(0).text.chopped(1)));
    }
    for (int i = 1; i < 4; ++i) {
        QVERIFY2(runs.at(i).left >= runs.at(i - 1).right + runs.at(i - 1).space,
            qPrintable(QStringLiteral("%1 ends at %2, %3 starts at %4")
                           .arg(runs.at(i - 1).text)
                           .arg(runs.at(i - 1).right)
                           .arg(runs.at(i).text)
                           .arg(runs.at(i).left)));
    }
    QVERIFY(runs.first().left >= 0);
    QVERIFY(runs.last().right <= width + 10);
    // Where the row is wide the columns keep the thirds they have always had.
    if (width >= 1000) {
        QCOMPARE(runs.at(1).left, width * 3.0 / 5 - 5);
        QCOMPARE(runs.at(2).left, width * 4.0 / 5 - 5);
        QCOMPARE(runs.at(3).left, width - 85.0);
    }
}

void tst_InfoView::plateTablesAndSorts()
{
    show(stock(0));
    // Only the clicks' requests count here: on a loaded machine the test outlasts the refresh
    // period, whose requests platePushesAndRefresh pins.
    const QSignalBlocker noRefresh(m_view->refreshTimer);
    m_view->showBottomPanel();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->plateTable && m_view->plateTable->model()->rowCount() > 0, kWait);
    auto *plates = qobject_cast<RDQuoteData *>(m_view->plateTable->model());
    auto *members = qobject_cast<RDQuoteData *>(m_view->plateStockTable->model());
    QCOMPARE(plates->columnCount(), 4);
    QCOMPARE(members->columnCount(), 25);
    QCOMPARE(m_view->plateStockTable->frozenColumnCount(), 2);
    for (int column = 0; column < 4; ++column)
        QCOMPARE(
            m_view->plateTable->columnWidth(column), (QList<int> { 120, 83, 83, 84 }).at(column));
    QCOMPARE(m_view->plateStockTable->columnWidth(24), 130);
    QCOMPARE(m_view->plateTable->geometry(), QRect(1, 0, 370, 174));
    // The first plate is current and its members came.
    QCOMPARE(m_view->plateTable->currentIndex().row(), 0);
    QCOMPARE(m_view->currentPlateCode, plates->rows.at(0).dtSecCode);
    QTRY_VERIFY_WITH_TIMEOUT(members->rowCount() > 0, kWait);

    struct Click
    {
        bool plateHeader;
        int section;
        int field;
        int ascending;
    };
    // 涨跌幅 and 涨停家数 sort by the same field: one after the other flips the direction.
    const QList<Click> clicks = {
        { true, 1, 14, 1 }, { true, 3, 14, 0 }, { true, 2, 9, 0 }, { true, 2, 9, 1 },
        { false, 3, 5, 0 }, { false, 3, 5, 1 }, { false, 11, 5, 1 }, // 量比: no sort at all
    };
    for (const Click &click : clicks) {
        m_fixture.tcp.waitForQuiet();
        const int platesAsked = m_fixture.tcp.count(QStringLiteral("getStockPlateDetail"));
        const int membersAsked
            = m_fixture.tcp.count(QStringLiteral("getPCQuotePlateStockListSort"));
        SimpleStockTable *table = click.plateHeader
            ? m_view->plateTable
            : static_cast<SimpleStockTable *>(m_view->plateStockTable);
        emit table->horizontalHeader()->sectionClicked(click.section);
        QCOMPARE(
            click.plateHeader ? m_view->plateSortField : m_view->plateStockSortField, click.field);
        QCOMPARE(click.plateHeader ? m_view->plateSortAscending : m_view->plateStockSortAscending,
            click.ascending);
        if (click.section == 11) {
            m_fixture.tcp.waitForQuiet();
            QCOMPARE(
                m_fixture.tcp.count(QStringLiteral("getPCQuotePlateStockListSort")), membersAsked);
            continue;
        }
        if (click.plateHeader) {
            // Asked again; the first plate of the new order becomes current, its members asked.
            QVERIFY(
                m_fixture.tcp.waitForCount(QStringLiteral("getStockPlateDetail"), platesAsked + 1));
            QVERIFY(m_fixture.tcp.waitForCount(
                QStringLiteral("getPCQuotePlateStockListSort"), membersAsked + 1));
            QTRY_COMPARE_WITH_TIMEOUT(
                m_view->currentPlateCode, plates->rows.at(0).dtSecCode, 60000);
            QCOMPARE(m_view->plateTable->currentIndex().row(), 0);
        } else {
            QVERIFY(m_fixture.tcp.waitForCount(
                QStringLiteral("getPCQuotePlateStockListSort"), membersAsked + 1));
        }
    }

    // Without a selected plate the members' header does nothing.
    m_view->plateTable->selectionModel()->clearSelection();
    const int membersAsked = m_fixture.tcp.count(QStringLiteral("getPCQuotePlateStockListSort"));
    emit m_view->plateStockTable->horizontalHeader()->sectionClicked(3);
    m_fixture.tcp.waitForQuiet();
    QCOMPARE(m_fixture.tcp.count(QStringLiteral("getPCQuotePlateStockListSort")), membersAsked);
}

void tst_InfoView::plateRestore()
{
    show(stock(0));
    const QSignalBlocker noRefresh(m_view->refreshTimer);
    const QString memberList = QStringLiteral("getPCQuotePlateStockListSort");
    const int before = m_fixture.tcp.count(memberList);
    m_view->showBottomPanel();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->plateTable && m_view->plateTable->model()->rowCount() > 1, kWait);
    auto *plates = qobject_cast<RDQuoteData *>(m_view->plateTable->model());
    const int last = plates->rowCount() - 1;
    const QString chosen = plates->rows.at(last).dtSecCode;
    // The first plate's members, then the chosen plate's: both asked before anything counts.
    QVERIFY(m_fixture.tcp.waitForCount(memberList, before + 1));
    m_view->plateTable->selectRow(last);
    QCOMPARE(m_view->currentPlateCode, chosen);
    QVERIFY(m_fixture.tcp.waitForCount(memberList, before + 2));
    m_fixture.tcp.waitForQuiet();

    // The same security's plates again: the chosen plate stays, its members are not asked.
    const int membersAsked = m_fixture.tcp.count(QStringLiteral("getPCQuotePlateStockListSort"));
    const int listsAsked = m_fixture.tcp.count(QStringLiteral("getPCQuotePortfiliSort"));
    m_view->setStockCode(m_view->plateCodeInPlate);
    QVERIFY(m_fixture.tcp.waitForCount(QStringLiteral("getPCQuotePortfiliSort"), listsAsked + 1));
    m_fixture.tcp.waitForQuiet();
    QCOMPARE(m_view->currentPlateCode, chosen);
    QCOMPARE(plates->rows.at(m_view->plateTable->currentIndex().row()).dtSecCode, chosen);
    QCOMPARE(m_fixture.tcp.count(QStringLiteral("getPCQuotePlateStockListSort")), membersAsked);

    // Another security starts over, quietly while the panel is closed.
    m_view->showBottomPanel();
    const int platesAsked = m_fixture.tcp.count(QStringLiteral("getStockPlateDetail"));
    show(stock(1));
    QVERIFY(m_view->currentPlateCode.isEmpty());
    m_fixture.tcp.waitForQuiet();
    QCOMPARE(m_fixture.tcp.count(QStringLiteral("getStockPlateDetail")), platesAsked);
}

void tst_InfoView::platePushesAndRefresh()
{
    // The market trades at the server's moment: the timer's ticks ask while it does.
    MarketClock::setSource([this] { return m_fixture.tcp.server->clock().serverTime(); });
    const auto restore = qScopeGuard([] { MarketClock::setSource({}); });
    show(stock(0));
    m_view->showBottomPanel();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->plateTable && m_view->plateTable->model()->rowCount() > 0, kWait);
    auto *plates = qobject_cast<RDQuoteData *>(m_view->plateTable->model());
    SecQuote quote;
    quote.sDtSecCode = plates->rows.at(0).dtSecCode;
    quote.fPreClose = 100;
    quote.fNow = 105;
    m_view->quotePushed(quote);
    QCOMPARE(plates->rows.at(0).now, 105.0f);
    SecQuote stranger;
    stranger.sDtSecCode = QStringLiteral("0199999999");
    m_view->quotePushed(stranger);

    // Every refresh asks the open tables again.
    m_fixture.tcp.waitForQuiet();
    const int lists = m_fixture.tcp.count(QStringLiteral("getPCQuotePortfiliSort"));
    const int members = m_fixture.tcp.count(QStringLiteral("getPCQuotePlateStockListSort"));
    QVERIFY(m_view->refreshTimer->isActive());
    QCOMPARE(m_view->refreshTimer->interval(), 8000);
    m_view->timerFired();
    QVERIFY(m_fixture.tcp.waitForCount(QStringLiteral("getPCQuotePortfiliSort"), lists + 1));
    QVERIFY(
        m_fixture.tcp.waitForCount(QStringLiteral("getPCQuotePlateStockListSort"), members + 1));
    // Closed, it asks nothing.
    m_view->showBottomPanel();
    m_fixture.tcp.waitForQuiet();
    m_view->timerFired();
    m_fixture.tcp.waitForQuiet();
    QCOMPARE(m_fixture.tcp.count(QStringLiteral("getPCQuotePortfiliSort")), lists + 1);

    // Open again with the market closed: the tick after the close asks once more, for the
    // close's figures, and the next ones ask nothing.
    m_view->showBottomPanel();
    m_fixture.tcp.waitForQuiet();
    const int reopened = m_fixture.tcp.count(QStringLiteral("getPCQuotePortfiliSort"));
    Fixtures::MarketClock closed = BoxTesting::Server::clock();
    closed.minutesElapsed = 241;
    closed.wallTime = ChinaTime::toSecsSinceEpoch(QDate(2020, 8, 13), QTime(15, 5));
    m_fixture.tcp.server->setFixedClock(closed);
    const auto reopen
        = qScopeGuard([this] { m_fixture.tcp.server->setFixedClock(BoxTesting::Server::clock()); });
    m_view->timerFired();
    QVERIFY(m_fixture.tcp.waitForCount(QStringLiteral("getPCQuotePortfiliSort"), reopened + 1));
    m_fixture.tcp.waitForQuiet();
    m_view->timerFired();
    m_view->timerFired();
    m_fixture.tcp.waitForQuiet();
    QCOMPARE(m_fixture.tcp.count(QStringLiteral("getPCQuotePortfiliSort")), reopened + 1);
}

void tst_InfoView::strategyListButton()
{
    m_view->setStockListType(InfoViewStockListNone);
    QVERIFY(!m_view->stockListButton);
    show(stock(0));
    m_view->setStockListType(InfoViewStockListMaster);
    QPushButtonText *button = m_view->stockListButton;
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->geometry(), QRect(319, 0, 80, 25));
    QCOMPARE(button->text(), QStringLiteral("操盘选股"));
    QVERIFY(button->styleSheet().contains(QStringLiteral("#FA2933")));
    m_view->setType(5);
    m_view->setStockListType(InfoViewStockListBull);
    QCOMPARE(m_view->stockListButton, button);
    QCOMPARE(button->geometry(), QRect(79, 0, 80, 25));
    QCOMPARE(button->objectName(), QStringLiteral("bullStockList"));
    QSignalSpy master(m_view, &InfoView::masterSignal);
    button->click();
    QCOMPARE(master.count(), 1);
    QCOMPARE(master.at(0).at(0).toString(), QStringLiteral("bullStockList"));
    m_view->setStockListType(InfoViewStockListNone);
    QVERIFY(button->isHidden());
}

void tst_InfoView::menus()
{
    CacheManager *cache = CacheManager::instance();
    ProSecInfoList list;
    GroupInfo kept;
    kept.sGroupName = "长线";
    kept.sGroupId = QStringLiteral("g1");
    GroupInfo gone;
    gone.sGroupName = "已删";
    gone.sGroupId = QStringLiteral("g2");
    gone.bIsDel = true;
    list.vGroupInfo = { kept, gone };
    cache->watchList = list;

    show(stock(0));
    m_view->showBottomPanel();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->plateTable && m_view->plateTable->model()->rowCount() > 0, kWait);
    SimpleStockTable *table = m_view->plateTable;
    for (int i = 0; i < 3; ++i) {
        QStringList seen;
        whenMenuOpens([&seen](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                seen.append(action->text());
                if (QMenu *sub = action->menu()) {
                    for (QAction *group : sub->actions())
                        seen.append(QStringLiteral("> ") + group->text());
                }
            }
            menu->close();
        });
        emit table->muneRequest(table->model()->index(0, 0));
        QCOMPARE(seen, (QStringList { "添加自选股", "添加自选股分组", "> 长线" }));
    }
    QCOMPARE(table->m_menu->actions().size(), 2);
    // The group submenus of earlier builds are gone.
    QCOMPARE(table->m_menu->findChildren<QMenu *>().size(), 1);
    // The entries carry their targets whole.
    const QStringList target = table->m_menu->actions().first()->data().toStringList();
    QCOMPARE(target.size(), 2);
    QCOMPARE(target.first(), qobject_cast<RDQuoteData *>(table->model())->rows.at(0).dtSecCode);
}

void tst_InfoView::watchListLimit()
{
    CacheManager *cache = CacheManager::instance();
    ProSecInfoList full;
    for (int i = 0; i < 200; ++i) {
        ProSecInfo entry;
        entry.sDtSecCode = QStringLiteral("01016%1").arg(i, 5, 10, QLatin1Char('0'));
        full.vProSecInfo.append(entry);
    }
    cache->watchList = full;
    QVERIFY(cache->isBeyondMax(QStringLiteral("自选"), { QStringLiteral("0101699999") }));

    show(stock(0));
    m_view->showBottomPanel();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_view->plateTable && m_view->plateTable->model()->rowCount() > 0, kWait);
    QString notice;
    whenMenuOpens([&notice](QMenu *menu) {
        // Choose the watch-list entry, as a click does: the menu closes, the entry fires and
        // the limit notice follows.
        QAction *entry = menu->actions().first();
        menu->close();
        whenNoticeOpens([&notice](QWidget *popup) {
            for (QLabel *label : popup->findChildren<QLabel *>())
                notice += label->text();
        });
        entry->trigger();
    });
    emit m_view->plateTable->muneRequest(m_view->plateTable->model()->index(0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(notice.contains(QStringLiteral("200只上限")), 60000);
    QCOMPARE(cache->watchList.vProSecInfo.size(), 200);
    cache->watchList = ProSecInfoList();
}

QTEST_MAIN(tst_InfoView)
#include "tst_infoview.moc"
