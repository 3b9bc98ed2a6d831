/*
 * Checks the news, limit-up, margin trading, new-share, circle and usage-log requests. Some cases
 * send a request through its thread to the fixture's server and compare the recorded body byte for
 * byte; others give parsed() a handwritten body to pin how odd values are read. Expected names,
 * industries and boards come from the synthetic market, the same source the server's data is
 * checked against. The later cases cover the thread on which replies are announced, who frees
 * them, and what a failing server leads to.
 */
#include "common/testcase.h"
#include "resttesting.h"

#include "fixtures/marginfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "network/circlerequest.h"
#include "network/heartbeatrequest.h"
#include "network/infobriefrequest.h"
#include "network/margintradingrequest.h"
#include "network/newsrequest.h"
#include "network/restclient.h"
#include "network/rollnewsrequest.h"
#include "network/uplimitrequest.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Viroz;
using RestTesting::Fixture;
using RestTesting::runThread;

namespace {

// The market fixture must know this code, since its name and industry are looked up without a null
// check.
const QString kStock = QStringLiteral("0101600000");

// Takes a reply through its parser without thread or server. The status is set as after a
// successful transfer, and the body has to be stored before parserRespose() can read it.
template<typename Reply>
std::unique_ptr<Reply> parsed(const QByteArray &body)
{
    auto reply = std::make_unique<Reply>();
    reply->setStatus(true);
    reply->setStreams(body);
    reply->parserRespose();
    return reply;
}

} // namespace

class tst_RestInfo : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void newsFromTheSyntheticMarket();
    void newsFieldReadings();
    void rollNewsRefreshAndNextPage();
    void rollNewsReadings();
    void limitUp();
    void marginTrading();
    void ipoBriefs();
    void ipoRowsKeepTheirPlaces();
    void circleAndMarketQuotation();
    void heartbeatLine();
    void repliesAreAnnouncedOnTheStartersThread();
    void endpointFailures_data();
    void endpointFailures();

private:
    QByteArray lastBody(const QString &path) const
    {
        return m_fixture.server->service().lastReceived(path).body;
    }

    Fixture m_fixture;
};

void tst_RestInfo::initTestCase()
{
    QVERIFY(m_fixture.start());
}

// A fault left set by one test would otherwise spoil the next.
void tst_RestInfo::cleanup()
{
    const auto step = endStep();

    m_fixture.server->setFault(HttpServer::Fault::None);
}

void tst_RestInfo::newsFromTheSyntheticMarket()
{
    QueryNewsThread thread;
    thread.relateCode = kStock;
    thread.pageSize = 30;
    thread.pageNo = 1;
    thread.infoType = 2;
    const std::unique_ptr<QueryNewsRsp> reply
        = runThread(&thread, &QueryNewsThread::queryNewsResults);
    QVERIFY(reply && reply->getStatus());
    const RestExchange seen = m_fixture.server->service().lastReceived("/info-news/info/qryNews");
    // Key order is the request's own, not the order in which the members were set above. The stock
    // code stays quoted because of its leading zero.
    QCOMPARE(seen.body,
        QByteArray(R"({"relateCode":"0101600000","pageNo":1,"pageSize":30,"infoType":2})"));
    // News is requested without a token.
    QVERIFY(seen.authorization.isEmpty());
    // The kind of news asked for is passed on to the reply, so a receiver can tell which list it
    // got.
    QCOMPARE(reply->infoType, 2);
    QCOMPARE(reply->pageNo, 1);
    QCOMPARE(reply->newsList.size(), 30);
    const QString name = Fixtures::market().security(kStock)->name;
    QVERIFY(reply->newsList.first().title.startsWith(name));
    QCOMPARE(reply->newsList.first().infoType, 2);
    QCOMPARE(reply->newsList.first().relateCode, kStock);
    QVERIFY(reply->newsList.first().publishTime.contains(QLatin1Char(' ')));
}

// Each member accepts one JSON type, and a value of another type falls back to a default, not to
// an error. The same fields appear twice with their types swapped to show both sides.
void tst_RestInfo::newsFieldReadings()
{
    const auto reply = parsed<QueryNewsRsp>(R"({"code":0,"data":{"total":2,"pageNo":1,"rows":[
        {"newsType":"3","viewNum":12,"isTop":true,"remark":1.5,"isVoteTop":true},
        "text",
        {"newsType":3,"viewNum":"12","isTop":"true","title":7}]}})");
    // Three rows were sent, and the one that is not an object is dropped.
    QCOMPARE(reply->newsList.size(), 2);
    // This member is read from text only: "3" gives 3, while the number 3 in the other row gives
    // 0. viewNum is the reverse.
    QCOMPARE(reply->newsList.at(0).newsType, 3);
    QCOMPARE(reply->newsList.at(0).viewNum, 12);
    QVERIFY(reply->newsList.at(0).isTop);
    // Here a number or a boolean is turned into text, whereas the numeric title in the second row
    // becomes empty.
    QCOMPARE(reply->newsList.at(0).remark, QStringLiteral("1.5"));
    QCOMPARE(reply->newsList.at(0).isVoteTop, QStringLiteral("true"));
    QCOMPARE(reply->newsList.at(1).newsType, 0);
    QCOMPARE(reply->newsList.at(1).viewNum, 0);
    QVERIFY(!reply->newsList.at(1).isTop);
    QVERIFY(reply->newsList.at(1).title.isEmpty());

    // A code of "0" as text is not the number 0, so the data is ignored altogether and the total
    // stays 0 in spite of the 5 sent.
    const auto refused = parsed<QueryNewsRsp>(R"({"code":"0","data":{"total":5,"rows":[{}]}})");
    QVERIFY(refused->newsList.isEmpty());
    QCOMPARE(refused->total, 0);
}

void tst_RestInfo::rollNewsRefreshAndNextPage()
{
    QueryRollNewsThread refresh;
    const std::unique_ptr<QueryRollNewsRsp> first
        = runThread(&refresh, &QueryRollNewsThread::queryRollNewsResults);
    QVERIFY(first && first->getStatus());
    // A refresh sends neither a recommend flag nor a cursor.
    QCOMPARE(lastBody("/info-news/info/qryRollNews"), QByteArray(R"({"pageNo":1,"pageSize":30})"));
    QCOMPARE(first->isNextPage, 0);
    QCOMPARE(first->newsList.size(), 30);
    QCOMPARE(first->newsList.first().stockList.size(), 2);

    QueryRollNewsThread next;
    // The page number is set to 4, but the body below still says 1. The position in the list comes
    // from the cursor alone.
    next.pageNo = 4;
    next.recommend = 1;
    next.cursor = first->newsList.last().publishTime;
    const std::unique_ptr<QueryRollNewsRsp> second
        = runThread(&next, &QueryRollNewsThread::queryRollNewsResults);
    QVERIFY(second && second->getStatus());
    QCOMPARE(lastBody("/info-news/info/qryRollNews"),
        QStringLiteral(R"({"pageNo":1,"pageSize":30,"recommend":1,"publishTime":"%1"})")
            .arg(next.cursor)
            .toUtf8());
    // Tells the receiver to append these rows instead of replacing the list, as opposed to the 0
    // of a refresh.
    QCOMPARE(second->isNextPage, 1);
    QVERIFY(!second->newsList.isEmpty());
    for (const RollNews &news : second->newsList) {
        // Strictly older, so the row that supplied the cursor is not delivered twice.
        QVERIFY(news.publishTime < next.cursor);
        QCOMPARE(news.recommend, 1);
    }
}

void tst_RestInfo::rollNewsReadings()
{
    const auto reply = parsed<QueryRollNewsRsp>(R"({"success":true,"code":0,"data":[
        {"publishTime":"1597300000","recommend":"1","stockList":[{"secuCode":"a"},2,{"secuAbbr":"b"}]},
        7,
        {"publishTime":1597300000},
        {"publishTime":"1597300000000"}]})");
    // The bare 7 is skipped. The same goes for the 2 inside the stock list, which leaves two
    // stocks out of three entries.
    QCOMPARE(reply->newsList.size(), 3);
    QCOMPARE(reply->newsList.at(0).publishTime, qint64(1597300000));
    QCOMPARE(reply->newsList.at(0).stockList.size(), 2);
    // The time is read from text only, so the same instant given as a number becomes 0.
    QCOMPARE(reply->newsList.at(1).publishTime, qint64(0));
    // Written in milliseconds the value no longer fits 32 bits, and it reads as 0 too.
    QCOMPARE(reply->newsList.at(2).publishTime, qint64(0));

    const auto refused = parsed<QueryRollNewsRsp>(R"({"success":false,"code":1,"msg":"忙"})");
    QVERIFY(refused->newsList.isEmpty());
    // On a refusal the server's own message becomes the error text.
    QCOMPARE(refused->getErrorInfo(), QStringLiteral("忙"));
}

void tst_RestInfo::limitUp()
{
    RealTimeUplimitDataThread thread;
    thread.stockCode = kStock;
    const std::unique_ptr<RealTimeUplimitDataRsp> reply
        = runThread(&thread, &RealTimeUplimitDataThread::RealTimeUplimitDataResults);
    QVERIFY(reply && reply->getStatus());
    QCOMPARE(lastBody("/market/stockDraught/getRealTimeLimitData"),
        QByteArray(R"({"stockCode":"0101600000"})"));
    QVERIFY(!reply->tradeDate.isEmpty());
    // value(0) gives an empty string for an empty list, so a missing name fails the comparison
    // instead of asserting.
    QCOMPARE(reply->stockDraughtNameList.value(0), Fixtures::market().security(kStock)->industry);

    const auto names = parsed<RealTimeUplimitDataRsp>(
        R"({"code":"5","data":{"reason":"r","stockDraughtNameList":[3,"概念",null,1.25]}})");
    QCOMPARE(names->codeText, QStringLiteral("5"));
    QCOMPARE(names->reason, QStringLiteral("r"));
    // Numbers become text and null becomes an empty string. Nothing is dropped, so the names keep
    // their positions.
    QCOMPARE(names->stockDraughtNameList, QStringList({ "3", "概念", "", "1.25" }));

    LimitUpAnalysThread analysis;
    const std::unique_ptr<LimitUpAnalyseRsp> envelope
        = runThread(&analysis, &LimitUpAnalysThread::limitUpAnalyseResults);
    QVERIFY(envelope && envelope->getStatus());
    // No body is recorded for this path, whereas the margin overview, which has no fields either,
    // sends an empty object.
    QVERIFY(lastBody("/market/stockDraught").isEmpty());
}

// The rows in these replies are raw pointers. Each reply is told to discard its payload once the
// checks on it are done, and no row may be touched after that.
void tst_RestInfo::marginTrading()
{
    MarginTradingAllThread overview;
    std::unique_ptr<MarginTradingAllRsp> all
        = runThread(&overview, &MarginTradingAllThread::marginTradingAllResults);
    QVERIFY(all && all->getStatus());
    QCOMPARE(lastBody("/info-briefing/MarginFinancing/TrademarketGlance"), QByteArray("{}"));
    QCOMPARE(all->shList.size(), Fixtures::kMarginOverviewDays);
    QCOMPARE(all->lsList.size(), Fixtures::kMarginOverviewDays);
    // Would fail if the two markets' lists were swapped on the way.
    QVERIFY(all->lsList.last()->rzye > all->shList.last()->rzye);
    all->discardPayload();

    TradeMarketTopThread top;
    top.type = 3;
    std::unique_ptr<TradeMarketTopRsp> board
        = runThread(&top, &TradeMarketTopThread::tradeMarketTopResults);
    QVERIFY(board && board->getStatus());
    QCOMPARE(
        lastBody("/info-briefing/MarginFinancing/TrademarketTop"), QByteArray(R"({"type":3})"));
    QVERIFY(!board->topList.isEmpty());
    // qAsConst() keeps the loop from detaching, and so copying, the shared list. Type 3 must
    // return ChiNext stocks only.
    for (const TradeMarketTopItem *item : qAsConst(board->topList))
        QCOMPARE(Fixtures::market().security(item->securitycode)->board, Fixtures::Board::ChiNext);
    board->discardPayload();

    StockKlineThread kline;
    kline.securitycode = kStock;
    kline.start = 0;
    kline.limit = 91;
    std::unique_ptr<StockKlineRsp> daily = runThread(&kline, &StockKlineThread::stockKlineResults);
    QVERIFY(daily && daily->getStatus());
    QCOMPARE(lastBody("/info-briefing/MarginFinancing/StockKLine"),
        QByteArray(R"({"securitycode":"0101600000","start":0,"limit":91})"));
    QCOMPARE(daily->tradingList.size(), 91);
    QCOMPARE(daily->tradingList.first()->securitycode, kStock);
    daily->discardPayload();

    // The bare 3 is skipped. The amount is read from numbers only, so the text "5" gives 0.0 and
    // 2.5 is kept.
    const auto skipped = parsed<TradeMarketTopRsp>(
        R"({"success":true,"code":0,"data":[{"securitycode":"a","rzrqye":"5"},3,{"rzrqye":2.5}]})");
    QCOMPARE(skipped->topList.size(), 2);
    QCOMPARE(skipped->topList.at(0)->rzrqye, 0.0);
    QCOMPARE(skipped->topList.at(1)->rzrqye, 2.5);
    skipped->discardPayload();
    // Even with success set to true, a code sent as text means that the row is not read.
    const auto textCode = parsed<StockTrendRsp>(R"({"success":true,"code":"0","data":[{}]})");
    QVERIFY(textCode->tradingList.isEmpty());
}

void tst_RestInfo::ipoBriefs()
{
    InfoBriefThread thread;
    thread.trademarketType = 2;
    std::unique_ptr<InfoBriefRsp> reply = runThread(&thread, &InfoBriefThread::InfoBriefResults);
    QVERIFY(reply && reply->getStatus());
    // Only trademarketType was set by the test; the other values are the thread's defaults.
    QCOMPARE(lastBody("/info-briefing/NewStockCenter/getData"),
        QByteArray(
            R"({"type":2,"pageNo":1,"pageSize":100,"trademarketType":2,"orderKey":"purchasedate"})"));
    QVERIFY(!reply->rows.isEmpty());
    // The equality holds only while all rows fit on one page of 100.
    QCOMPARE(reply->rows.size(), reply->total);
    for (const InfoBriefModel *row : qAsConst(reply->rows))
        QCOMPARE(Fixtures::market().security(row->securitycode)->board, Fixtures::Board::ChiNext);
    const InfoBriefModel *listed = reply->rows.last();
    QVERIFY(listed->price > 0);
    QVERIFY(listed->licoFpLotnums.size() >= 2);
    // Nineteen characters is a date with time, as in 2020-08-13 00:00:00.
    QCOMPARE(listed->purchasedate.size(), 19);
    reply->discardPayload();
}

// Here an entry that is not an object leaves an empty row instead of vanishing, unlike in the news
// lists. The number of rows therefore still matches the total of 4.
void tst_RestInfo::ipoRowsKeepTheirPlaces()
{
    const auto reply
        = parsed<InfoBriefRsp>(R"({"success":true,"code":0,"data":{"total":4,"pageNo":1,
        "rows":[{"price":12.5},{"price":"12.5","ycjg":10.123456789},
                {"licoFpLotnums":[{"lotnum":"1"},{"lotnum":"2"},"x"]},3]}})");
    QCOMPARE(reply->rows.size(), 4);
    // The price is read from text only, so the number 12.5 gives 0 and the text "12.5" gives 12.5.
    // ycjg in the same row is read from a number.
    QCOMPARE(reply->rows.at(0)->price, 0.0f);
    QCOMPARE(reply->rows.at(1)->price, 12.5f);
    QCOMPARE(reply->rows.at(1)->ycjg, 10.123456789f);
    // The nested list does drop what is not an object: three entries become two.
    QCOMPARE(reply->rows.at(2)->licoFpLotnums.size(), 2);
    QVERIFY(reply->rows.at(3)->securitycode.isEmpty());
    reply->discardPayload();
}

void tst_RestInfo::circleAndMarketQuotation()
{
    GetCircleThread circle;
    circle.circleId = QStringLiteral("50349");
    circle.accessToken = QStringLiteral("no-such-token");
    std::unique_ptr<GetCircleRsp> refused = runThread(&circle, &GetCircleThread::getCircleResults);
    QVERIFY(refused);
    QCOMPARE(refused->getStatus(), false);
    const RestExchange seen
        = m_fixture.server->service().lastReceived("/jlls/circle/getCircleById");
    // The id was set as text but is below a million without a leading zero, so it travels as a
    // bare number.
    QCOMPARE(seen.body, QByteArray(R"({"circleId":50349})"));
    QCOMPARE(seen.authorization, QByteArray("Bearer no-such-token"));

    // The content is itself JSON packed into a string, so it has to be parsed a second time.
    const auto live = parsed<MarketQuotationRsp>(
        R"({"ret":0,"content":"{\"vMarketLive\":[{\"sMessage\":\"a\",\"iTime\":5},7,{\"sMessage\":\"b\",\"stChangeMsg\":{\"vFrontItem\":[{\"sSecName\":\"x\"}]}}]}"})");
    QCOMPARE(live->liveList.size(), 2);
    // The list comes out in reverse: "b" was sent last and stands first. The 7 between the two is
    // dropped.
    QCOMPARE(live->liveList.at(0).sMessage, QStringLiteral("b"));
    QCOMPARE(live->liveList.at(0).stChangeMsg.vFrontItem.value(0).sSecName, QStringLiteral("x"));
    QCOMPARE(live->liveList.at(1).iTime, qint64(5));
    // An inner text that does not parse gives an empty list, even though the outer reply is valid.
    QVERIFY(parsed<MarketQuotationRsp>(R"({"ret":0,"content":"not json"})")->liveList.isEmpty());
}

// The usage line as the log service receives it, from fields gathered on the worker thread.
void tst_RestInfo::heartbeatLine()
{
    HeartbeatFields fields;
    fields.userNumber = QStringLiteral("10001");
    fields.deviceKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    fields.productTag = QStringLiteral("mac_Base");
    fields.versionTag = QStringLiteral("1.0.5");
    fields.openTime = 1597276800;
    fields.beatTime = 1597276830;
    fields.platformTag = QStringLiteral("mac");
    fields.osName = QStringLiteral("Debian GNU/Linux 12");
    fields.kernelVersion = QStringLiteral("6.1.0");
    fields.cpuArchitecture = QStringLiteral("x86_64");
    fields.vendorTag = QStringLiteral("apple");
    fields.memorySize = QStringLiteral("16 GB");
    fields.cpuBrand = QStringLiteral("Fake CPU");
    fields.macAddress = QStringLiteral("AA:BB:CC:DD:EE:FF");
    fields.screenResolution = QStringLiteral("2880 x 1800");
    fields.screenInches = QStringLiteral("15.4");
    fields.hardwareUuid = QStringLiteral("UUID-1");
    fields.serialNumber = QStringLiteral("SERIAL1");
    fields.pixelRatio = QStringLiteral("200%");

    HeartLogThread thread;
    QThread *collectedOn = nullptr;
    // The collector runs on the worker and reads the local fields by reference. They may therefore
    // be changed only while the thread is not running.
    thread.setCollector([&] {
        collectedOn = QThread::currentThread();
        return fields;
    });
    // Nothing receives the reply: the thread frees it itself. (A spy on finished would be
    // written by the thread as it ends while this one reads it.)
    thread.start();
    QVERIFY(QTest::qWaitFor([&thread] { return thread.isFinished(); }, 60000));
    // Inside run(), currentThread() is the thread object itself, so this proves that the gathering
    // did not happen on the caller's thread.
    QCOMPARE(collectedOn, &thread);

    const QJsonDocument body = QJsonDocument::fromJson(lastBody("/burypoint/postBuryPointInfo"));
    const QJsonObject object = body.object();
    // QJsonObject sorts its keys, so this shows which fields exist but not the order in which they
    // were sent.
    QCOMPARE(object.keys(), QStringList({ "line", "logType", "sendTime", "source" }));
    const QString line = object.value("line").toString();
    QCOMPARE(line,
        QStringLiteral(
            "10001|0123456789abcdef0123456789abcdef|mac_Base|1.0.5|1597276800|1597276830|"
            "mac|Debian GNU/Linux 12|6.1.0|x86_64|apple|16 GB|Fake CPU|AA:BB:CC:DD:EE:FF|"
            "2880 x 1800|15.4||UUID-1|SERIAL1|200%|"));
    // Twenty places, each closed by a bar, including the last. Nineteen are filled from the fields
    // above, and the empty one after the screen size must stay or the later values would shift.
    QCOMPARE(line.count(QLatin1Char('|')), 20);
    QCOMPARE(object.value("source").toInt(), 8);
    QCOMPARE(object.value("logType").toInt(), 7);
    QVERIFY(QDateTime::fromString(object.value("sendTime").toString(), "yyyy-MM-dd HH:mm:ss")
                .isValid());
    // The order is visible only in the raw bytes, where the line has to come first.
    QVERIFY(lastBody("/burypoint/postBuryPointInfo").startsWith("{\"line\":"));

    // The same object starts again on the next beat.
    fields.beatTime += 30;
    QSignalSpy results(&thread, &HeartLogThread::heartbeatResults);
    std::unique_ptr<HeartbeatLogRsp> second(
        runThread(&thread, &HeartLogThread::heartbeatResults).release());
    QVERIFY(second && second->getStatus());
    QVERIFY(QJsonDocument::fromJson(lastBody("/burypoint/postBuryPointInfo"))
                .object()
                .value("line")
                .toString()
                .contains("|1597276860|"));
}

// The worker only posts its reply: the signal comes on the thread that started it, where the
// page's receivers live, and a reply nobody can take any more is freed (the leak checker
// watches).
void tst_RestInfo::repliesAreAnnouncedOnTheStartersThread()
{
    const auto newThread = [] {
        auto thread = std::make_unique<QueryNewsThread>();
        thread->relateCode = kStock;
        thread->pageSize = 5;
        thread->pageNo = 1;
        thread->infoType = 2;
        return thread;
    };

    {
        const auto thread = newThread();
        QThread *announcedOn = nullptr;
        std::unique_ptr<QueryNewsRsp> reply;
        QObject receiver;
        // A direct connection runs the lambda on whichever thread emits. The default connection
        // would move it to the receiver's thread and so hide an emission from the worker.
        connect(
            thread.get(), &QueryNewsThread::queryNewsResults, &receiver,
            [&](QueryNewsRsp *rsp) {
                announcedOn = QThread::currentThread();
                reply.reset(rsp);
            },
            Qt::DirectConnection);
        thread->start();
        // Spins the event loop while waiting; without that the posted reply would never be
        // announced.
        QTRY_VERIFY_WITH_TIMEOUT(reply, 60000);
        QCOMPARE(announcedOn, QThread::currentThread());
        QCOMPARE(reply->newsList.size(), 5);
    }

    // The receiver goes after the reply was posted, before it was announced.
    {
        const auto thread = newThread();
        bool called = false;
        auto receiver = std::make_unique<QObject>();
        connect(thread.get(), &QueryNewsThread::queryNewsResults, receiver.get(),
            [&](QueryNewsRsp *rsp) {
                called = true;
                delete rsp;
            });
        thread->start();
        // wait() blocks without handling events, so the reply is now posted but not yet announced.
        // Removing the receiver at this point gives exactly the order to be tested.
        QVERIFY(thread->wait(60000));
        receiver.reset();
        // The announcement happens here. The connection went with its receiver, so the lambda must
        // not run and the reply has to be freed elsewhere.
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    // The thread object goes with its reply still to announce.
    {
        auto thread = newThread();
        QObject receiver;
        connect(thread.get(), &QueryNewsThread::queryNewsResults, &receiver,
            [](QueryNewsRsp *rsp) { delete rsp; });
        thread->start();
        QVERIFY(thread->wait(60000));
        // Destroys the sender while its reply is still waiting. Nothing is left to compare
        // afterwards, so a failure would show as a leak or a crash.
        thread.reset();
        QCoreApplication::processEvents();
    }
}

void tst_RestInfo::endpointFailures_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("errorInfo");
    QTest::addColumn<int>("events");
    QTest::newRow("html body") << int(HttpServer::Fault::HtmlBody)
                               << RestClient::malformedReplyText() << 0;
    QTest::newRow("500") << int(HttpServer::Fault::ServerError) << "服务端错误" << 0;
    // The announcement takes the place of an error text, which stays empty.
    QTest::newRow("forced logout") << int(HttpServer::Fault::ForcedLogout) << QString() << 1;
}

// An endpoint under each server fault hands over an empty, failed reply.
void tst_RestInfo::endpointFailures()
{
    QFETCH(int, fault);
    QFETCH(QString, errorInfo);
    QFETCH(int, events);
    m_fixture.server->setFault(HttpServer::Fault(fault));
    // Created before the first request, so that it sees the announcements of both.
    RestTesting::ForcedLogoutCounter counter;

    QueryNewsThread news;
    news.relateCode = kStock;
    news.pageSize = 30;
    news.infoType = 3;
    const std::unique_ptr<QueryNewsRsp> newsReply
        = runThread(&news, &QueryNewsThread::queryNewsResults);
    QVERIFY(newsReply);
    QCOMPARE(newsReply->getStatus(), false);
    QCOMPARE(newsReply->getErrorInfo(), errorInfo);
    // Still set on failure, because it comes from the request and not from the body.
    QCOMPARE(newsReply->infoType, 3);
    QVERIFY(newsReply->newsList.isEmpty());

    InfoBriefThread brief;
    std::unique_ptr<InfoBriefRsp> briefReply
        = runThread(&brief, &InfoBriefThread::InfoBriefResults);
    QVERIFY(briefReply);
    QCOMPARE(briefReply->getStatus(), false);
    QVERIFY(briefReply->rows.isEmpty());
    // The page number is filled from the reply's data, so it stays 0 although the request asks for
    // page 1.
    QCOMPARE(briefReply->pageNo, 0);

    QCoreApplication::processEvents();
    // Two requests were made, and each one announces separately: a forced logout gives 2, the
    // other faults 0.
    QCOMPARE(counter.count, 2 * events);
}

QTEST_GUILESS_MAIN(tst_RestInfo)
#include "tst_restinfo.moc"
