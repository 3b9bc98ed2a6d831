#include "common/testcase.h"
#include "core/environmentoflinux.h"
#include "domain/baseinfo.h"
#include "domain/bullbeartrend.h"
#include "domain/capitalddz.h"
#include "domain/capitalflow.h"
#include "domain/chipdist.h"
#include "domain/clientidentity.h"
#include "domain/commonsearch.h"
#include "domain/duokong.h"
#include "domain/earneffect.h"
#include "domain/ggttopten.h"
#include "domain/hshkholding.h"
#include "domain/kline.h"
#include "domain/lhb.h"
#include "domain/macdcloudparam.h"
#include "domain/marketanalysis.h"
#include "domain/marketbreadth.h"
#include "domain/platechance.h"
#include "domain/portfolio.h"
#include "domain/quotesort.h"
#include "domain/stocklimit.h"
#include "domain/stockplate.h"
#include "domain/stockpolicy.h"
#include "domain/strategydetail.h"
#include "domain/strategylist.h"
#include "domain/tick.h"
#include "domain/trend.h"
#include "domain/unusualrecord.h"
#include "domain/userinfo.h"
#include "domain/widthindicator.h"
#include "localserver/wire/localserver.h"
#include "network/sourcemanager.h"
#include "tars/mapprotolite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace Viroz;

namespace {

// Function name that a ranking request travels under. Together with the window id it forms the key
// by which getQuoteSort() finds a reply.
const QString kSort = QStringLiteral("getPCQuoteSort");
const QString kTradingTime = QStringLiteral("getTradingTime");

// Reads the id the manager gave a frame it sent, so that a test can answer exactly that request.
// The header length tells decode() where the packet begins behind the frame header.
int requestIdOf(const QByteArray &frame)
{
    tars::MapProtoLite packet;
    packet.decode(frame, int(tars::kFrameHeaderLength));
    return packet.getRequestId();
}

// Hands the manager a reply as the connection would.
template<class Value>
void deliver(const QString &function, int requestId, const Value &rsp)
{
    // Value need not be a record: the tests for undecodable replies pass an int32_t to put a
    // number under "rsp".
    tars::MapProtoLite reply;
    // Replies are matched without regard to the servant name; the tests expect packets from "any"
    // to reach their windows.
    reply.setServantName(QStringLiteral("any"));
    reply.setFuncName(function);
    reply.setRequestId(requestId);
    reply.write(QStringLiteral("rsp"), rsp);
    // Encoding and decoding again gives the manager a packet read from bytes, like one off the
    // wire. The packet is a local, so the manager has to take what it needs before the call
    // returns. Callers rely on that too, as they check the listener straight after deliver().
    tars::MapProtoLite received;
    received.decode(reply.encode(), int(tars::kFrameHeaderLength));
    SourceManager::instance()->onSourceReciveData(&received);
}

// The total serves as a mark: a test that delivers sortReply(1) and sortReply(2) can tell from
// iTotal which of them it was handed.
RDQuoteSortRsp sortReply(int total)
{
    RDQuoteSortRsp rsp;
    rsp.iTotal = total;
    return rsp;
}

// One row of the reply table: files a request of function, delivers an empty reply of the
// getter's class and checks that the getter hands it over.
struct TableRow
{
    // Also printed when the row fails, so that the failing function can be told from the others.
    QString function;
    std::function<bool(ulong winId, int requestId)> roundTrip;
};

// Rsp is deduced from the getter's return type, so a row names only the function and the getter,
// and the reply delivered is of the class that this getter returns.
template<class Rsp>
TableRow row(const char *function, Rsp *(SourceManager::*getter)(ulong, const QString &))
{
    const QString name = QString::fromLatin1(function);
    return { name, [name, getter](ulong winId, int requestId) {
                SourceManager *manager = SourceManager::instance();
                // Files the request under an id of the test's choosing without sending a frame, so
                // no connection and no request record are needed.
                manager->_packageRequests(winId, name, requestId);
                deliver(name, requestId, Rsp());
                // The getter returns a raw pointer that the caller owns; the unique_ptr frees the
                // record once it has been checked.
                const std::unique_ptr<Rsp> record((manager->*getter)(winId, name));
                return record != nullptr;
            } };
}

// Records the manager's notifications on the test thread, whichever thread emits them.
class Listener : public QObject
{
public:
    explicit Listener(SourceManager *manager)
    {
        // Passing this as the context object makes Qt queue the call to the listener's thread when
        // the signal comes from another one. Such calls arrive only while the event loop runs,
        // which is why the tests with a connection wait with the QTRY macros. The connection also
        // ends with the listener, so a short-lived one on the stack leaves nothing behind.
        connect(manager, &SourceManager::onSourceReceiveData, this,
            [this](ulong winId, const QString &function) {
                replies.append({ winId, function });
            });
        connect(manager, &SourceManager::sourceConnected, this, [this] { ++connects; });
        connect(manager, &SourceManager::sourceDisconnected, this, [this] { ++disconnects; });
    }

    // Window id and function name of each announcement, in order of arrival. An announcement does
    // not prove that there is a record to fetch.
    QList<QPair<ulong, QString>> replies;
    int connects = 0;
    int disconnects = 0;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the test of the same name. The tests use window ids of their own, which
// keeps their requests apart in the shared manager.
class tst_SourceManager : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this after each test function, and after each row of a data-driven one.
    void cleanup();

    void identityIsFilled();
    void guidIsNobodyElsesWhereItsSourceIsShared_data();
    void guidIsNobodyElsesWhereItsSourceIsShared();
    void newerRequestReplacesOlder();
    void staleReplyTakenLateKeepsTheNewerRequest();
    void replyOfAnotherClassGivesNull();
    void everyFunctionHasItsGetter();
    void undecodableReplyHandsOverNothing();
    void releaseWindowForgetsItsReplies();
    void keptReplyIsDecodedOver();

    void repliesReachTheirWindows();
    void reconnectsAfterServerRestart();
    void survivesBrokenFrames_data();
    void survivesBrokenFrames();
    void heartbeatsFlow();

private:
    void startConnected();
    // Sends a ranking request from winId until its reply comes back, within timeoutMs.
    bool roundTrip(ulong winId, int timeoutMs);

    std::unique_ptr<LocalServer> server;
    // The singleton, not owned here; set in initTestCase() before the first test uses it.
    SourceManager *manager = nullptr;
};

void tst_SourceManager::initTestCase()
{
    server = std::make_unique<LocalServer>();
    QVERIFY2(server->start(), qPrintable(server->errorString()));
    // The port is asked for only after start() has succeeded. The endpoint provider below captures
    // it by value, so each reconnect goes to this same port, and a restarted server has to listen
    // there again.
    const quint16 port = server->port(LocalServer::Connection::Source);

    manager = SourceManager::instance();
    manager->setEndpointProvider(
        [port] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port); });
    // Both intervals bear on how long the tests take: one test waits for a new connection after a
    // restart, another for three heartbeats.
    manager->setReconnectInterval(100);
    manager->setHeartbeatInterval(100);
}

void tst_SourceManager::cleanupTestCase()
{
    // The manager lets go of its connection while the server still exists; only then is the server
    // destroyed.
    manager->release();
    server.reset();
}

void tst_SourceManager::cleanup()
{
    // Kept in a local so that it lives until release() below has finished.
    const auto step = endStep();

    // Frees unfetched replies and ends the connection, so that the next test starts from an empty
    // manager.
    manager->release();
}

void tst_SourceManager::startConnected()
{
    // Listening begins before start(), so the signal for the new connection cannot be missed.
    Listener listener(manager);
    manager->start();
    QTRY_VERIFY_WITH_TIMEOUT(listener.connects > 0, 60000);
    QVERIFY(manager->isConnected());
}

// Gives true only when a reply for winId was announced and its record could be fetched. The time
// is checked before each attempt and an attempt waits at most 500 ms, so 60000 ms allows about 120
// attempts when nothing comes back, and the last one may run slightly past the limit.
bool tst_SourceManager::roundTrip(ulong winId, int timeoutMs)
{
    Listener listener(manager);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < timeoutMs) {
        // A lost request is simply replaced by the next one under the same key.
        manager->send(RDQuoteSortReq(), winId);
        (void)QTest::qWaitFor([&listener] { return !listener.replies.isEmpty(); }, 500);
        // The first announcement for this window decides the result: if it comes without a record,
        // the answer is false and no further request is sent.
        for (const auto &reply : qAsConst(listener.replies)) {
            if (reply.first == winId) {
                const std::unique_ptr<RDQuoteSortRsp> rsp(manager->getQuoteSort(winId, kSort));
                return rsp != nullptr;
            }
        }
        // Announcements for other windows are discarded; left in the list, they would end the next
        // wait at once.
        listener.replies.clear();
    }
    return false;
}

void tst_SourceManager::identityIsFilled()
{
    // An MD5 digest is 16 bytes long, and the GUID is the raw digest rather than its hex text.
    QCOMPARE(manager->getGUID().size(), 16);
    // Two calls have to agree, since the GUID identifies this user across requests.
    QCOMPARE(manager->getGUID(), manager->getGUID());
    QVERIFY(!manager->packageName.isEmpty());
    QCOMPARE(manager->platform, QStringLiteral("PCMac"));

    const UserInfo info = UserInfo::getUserInfo(42);
    // The identity holds the GUID as a vector of char, so the byte array is copied into that type
    // to compare the two byte by byte.
    const QByteArray guid = manager->getGUID();
    QCOMPARE(info.vtGuid, std::vector<char>(guid.cbegin(), guid.cend()));
    QCOMPARE(info.sAppId, manager->packageName);
    QCOMPARE(info.iAccountId, 42u);
}

void tst_SourceManager::guidIsNobodyElsesWhereItsSourceIsShared_data()
{
    // The modes are octal permission bits. 0644 lets everybody read the file, 0640 the owner and
    // the group, 0600 the owner alone; shared is true as soon as somebody besides the owner can
    // read it.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("shared");
    QTest::newRow("machine id readable by all") << QStringLiteral("etc/machine-id") << 0644 << true;
    QTest::newRow("serial readable by its group")
        << QStringLiteral("sys/class/dmi/id/product_serial") << 0640 << true;
    QTest::newRow("serial readable by this user alone")
        << QStringLiteral("sys/class/dmi/id/product_serial") << 0600 << false;
}

// The GUID is the digest of the digest of the machine's serial number; where another user can
// read that number too, the user's own random value goes in with it, so that the GUID stays the
// same for this user and nobody else can work it out.
void tst_SourceManager::guidIsNobodyElsesWhereItsSourceIsShared()
{
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(bool, shared);
    // Stands in for the file system root, so that the machine's identity comes from the file
    // written below and not from the computer running the test.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString serial = QStringLiteral("4c1f9a0e3d2b4f6a8e7c5d3b1a092f8e");
    const QString path = root.filePath(file);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile source(path);
    QVERIFY(source.open(QIODevice::WriteOnly));
    // The file ends in a newline, while serialNumber() is expected to give the text without it.
    source.write(serial.toUtf8() + '\n');
    // Closing flushes the text to disk before the file is read through another handle.
    source.close();
    // Sets the mode explicitly, because the permissions a new file gets depend on the umask of the
    // process.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    const environmentoflinux machine(root.path());
    QCOMPARE(machine.serialNumber(), serial);
    QCOMPARE(machine.serialNumberIsShared(), shared);
    // What anybody who knows the serial can work out: the MD5 digest as 32 hex characters, and the
    // raw 16-byte MD5 digest of those characters.
    const QByteArray computable = QCryptographicHash::hash(
        QCryptographicHash::hash(serial.toUtf8(), QCryptographicHash::Md5).toHex(),
        QCryptographicHash::Md5);
    const QByteArray mine = SourceManager::deviceGuid(machine, "one user's own value");
    QCOMPARE(mine.size(), 16);
    QCOMPARE(SourceManager::deviceGuid(machine, "one user's own value"), mine);
    // For mode 0600 shared is false, so the GUID has to equal the plain digest, and the next check
    // finds that another user's value changes nothing. For 0644 and 0640 both comparisons have to
    // come out false.
    QCOMPARE(mine == computable, !shared);
    QCOMPARE(SourceManager::deviceGuid(machine, "another user's value") == mine, !shared);
}

void tst_SourceManager::newerRequestReplacesOlder()
{
    // The manager emits each outgoing frame through this signal even when it is not connected, so
    // the spy sees what would be sent.
    QSignalSpy frames(manager, &SourceManager::sendSourceMessage);
    Listener listener(manager);

    manager->send(RDQuoteSortReq(), 7, QStringLiteral("first "));
    manager->send(RDQuoteSortReq(), 7, QStringLiteral("second "));
    manager->send(RDQuoteSortReq(), 8);
    QCOMPARE(frames.count(), 3);
    // The first index picks the emission, the second the signal's argument, which is the frame.
    const int first = requestIdOf(frames.at(0).at(0).toByteArray());
    const int second = requestIdOf(frames.at(1).at(0).toByteArray());
    const int other = requestIdOf(frames.at(2).at(0).toByteArray());
    QVERIFY(first != second && second != other);

    // The superseded request's reply finds nobody waiting.
    deliver(kSort, first, sortReply(1));
    // The id of a replaced request leads to no window, so there is not even an announcement.
    QCOMPARE(listener.replies.count(), 0);

    deliver(kSort, second, sortReply(2));
    QCOMPARE(listener.replies, (QList<QPair<ulong, QString>> { { 7ul, kSort } }));

    // Window 8's request is its own: nothing stored for it yet.
    QVERIFY(!std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(8, kSort)));

    // Handed over once.
    std::unique_ptr<RDQuoteSortRsp> rsp(manager->getQuoteSort(7, kSort));
    QVERIFY(rsp);
    // A total of 2 shows that this is the reply to the second request; the first was answered with
    // 1.
    QCOMPARE(rsp->iTotal, 2);
    QVERIFY(!std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(7, kSort)));

    // The fetch ended the request: a late duplicate is dropped.
    deliver(kSort, second, sortReply(3));
    QCOMPARE(listener.replies.count(), 1);
}

void tst_SourceManager::staleReplyTakenLateKeepsTheNewerRequest()
{
    QSignalSpy frames(manager, &SourceManager::sendSourceMessage);
    // The first reply is in before the window asks again, but the window takes it only after:
    // it answers what the window no longer asks, and is not handed over.
    manager->send(RDQuoteSortReq(), 9);
    // This reply is stored under window 9 and left there, unfetched, while the window asks again.
    deliver(kSort, requestIdOf(frames.at(0).at(0).toByteArray()), sortReply(1));
    manager->send(RDQuoteSortReq(), 9);
    QVERIFY(!std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(9, kSort)));
    // The failed fetch must not end the pending request. If it did, the second reply would find
    // nobody waiting and the window would never get its data.
    QVERIFY(manager->awaitsReply(9, kSort));

    // The newer request's reply still reaches the window.
    deliver(kSort, requestIdOf(frames.at(1).at(0).toByteArray()), sortReply(2));
    const std::unique_ptr<RDQuoteSortRsp> fresh(manager->getQuoteSort(9, kSort));
    QVERIFY(fresh);
    QCOMPARE(fresh->iTotal, 2);
}

void tst_SourceManager::replyOfAnotherClassGivesNull()
{
    QSignalSpy frames(manager, &SourceManager::sendSourceMessage);
    Listener listener(manager);
    const QString function = QStringLiteral("getIndexLimitInfo");
    manager->send(IndexLimitInfoReq(), 11);
    QCOMPARE(frames.count(), 1);
    const int id = requestIdOf(frames.at(0).at(0).toByteArray());

    // Function and id match the pending request, so the reply is stored as an IndexLimitInfoRsp.
    // The mismatch appears only when a getter for another class asks for it.
    deliver(function, id, IndexLimitInfoRsp());
    QCOMPARE(listener.replies.count(), 1);
    QVERIFY(!std::unique_ptr<LimitSummaryRsp>(manager->getLimitSummaryResult(11, function)));
    // The record of the wrong class is gone, not kept for a second try.
    QVERIFY(!std::unique_ptr<IndexLimitInfoRsp>(manager->getIndexLimitInfoResult(11, function)));

    // A function name other than the pending one is announced but not stored.
    manager->_packageRequests(12, kSort, -50);
    deliver(QStringLiteral("heartbeat"), -50, IndexLimitInfoRsp());
    QCOMPARE(listener.replies.count(), 2);
    QCOMPARE(listener.replies.at(1), qMakePair(12ul, QStringLiteral("heartbeat")));
    QVERIFY(!std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(12, kSort)));
}

void tst_SourceManager::everyFunctionHasItsGetter()
{
    using M = SourceManager;
    // Pairs function names with getters. Two getters appear twice, since their functions share a
    // reply class: getSHZHCapitalFlowResult serves the trend and the history, getPriceTickResult
    // both price tick functions. A getter added to the manager needs a row here to be covered.
    const QList<TableRow> rows = {
        row("getRealMarketZDFBRsp", &M::getRealMarketZDFBRspResult),
        row("stockCloudParamMACDQuery", &M::getStockCloudParamMACDRspResult),
        row("queryPortfolio", &M::getQueryPortfolioResult),
        row("getPCQuotePortfiliSort", &M::getQuoteportfiliResult),
        row("doCommonSearch", &M::getSearchResult),
        row("getTradingTime", &M::getTradingTime),
        row("getRtMinEx", &M::getHistoryTrendResult),
        row("getRealMarketQRDes", &M::getRealMarketQRResult),
        row("getChangeStatDesc", &M::getChangeStateResult),
        row("getPCQuoteSort", &M::getQuoteSort),
        row("savePortfolio", &M::getSavePortfolioResult),
        row("getSecBaseInfo", &M::getSecBaseInfoResult),
        row("getPCQuotePlateStockListSort", &M::getQuotePlateStockListResult),
        row("getBullBearTrendSecSignal", &M::getBullBearTrendSignalResult),
        row("getBullBearTrendList", &M::getBullBearTrendListResult),
        row("getBullBearCalendar", &M::getBullBearCalendarResult),
        row("getHisChipDistSimple", &M::getHisChipDistRsp),
        row("getLHBStockListExt", &M::getLHBStockListResult),
        row("getLHBStockDetailExt", &M::getLHBStockDetailResult),
        row("getLHBHistoryDateList", &M::getLHBHistoryDateResult),
        row("getBullBearSimpleSignal", &M::getBullBearSimpleSignalResult),
        row("getBullBearPolicyList", &M::getBullBearPolicyListResult),
        row("getBullBearMonitorList", &M::getBullBearMonitorListResult),
        row("getBullBearPeriodBS", &M::getBullBearPeriodBSResult),
        row("getBullBearTrendSecSignalExt", &M::getBullBearTrendSignalExtResult),
        row("getTrendMarketQRDes", &M::getQRTrendResult),
        row("getPlateIndexChangeStat", &M::getPlateChangeResult),
        row("getIndexLimitInfo", &M::getIndexLimitInfoResult),
        row("getLimitSummary", &M::getLimitSummaryResult),
        row("getPCQuoteIndexStockListSort", &M::getQuoteIndexStockListResult),
        row("getSHZHCapitalFlowTrend", &M::getSHZHCapitalFlowResult),
        row("getCodeDividendInfo", &M::getCodeDividendInfoResult),
        row("getBullBearBSPoint", &M::getBullBearBSPointResult),
        row("getUnusualRecordSecond", &M::getUnusualRecordSecondRsp),
        row("getDuoKongBSPoint", &M::getDuoKongBSPointResult),
        row("getDuoKongSecSignal", &M::getDuoKongSigResult),
        row("getDuoKongList", &M::getDuoKongListResult),
        row("getProPlateChance", &M::getProPlateChanceResult),
        row("getMarketAnalysis", &M::getMarketAnalysisResult),
        row("getStrategyPCDetail", &M::getStrategyPcDetailResult),
        row("getStrategySelectList", &M::getStrategySelectListResult),
        row("getProMarketAnalysis", &M::getMasterMarketAnasisResult),
        row("getBullBearPolicyCalendar", &M::getBullBearPolicyCalendarResult),
        row("getMarketAnalysisOtherEx", &M::getMarketAnalysisOtherExResult),
        row("getPlateChanceDataEx", &M::getPlateChanceDataExResult),
        row("getHisQuote", &M::getHisQuoteResult),
        row("getStockPlateDetail", &M::getStockPlateDetailResult),
        row("getQuoteAdaptCapitalDDZ", &M::getQuoteAdaptCapitalDDZResult),
        row("getGgtTopTen", &M::getGgtTopTenResult),
        row("getSHZHCapitalFlowHis", &M::getSHZHCapitalFlowResult),
        row("getHSHKCapitalFlowKline", &M::getHSHKCapitalFlowKlineResult),
        row("getGgtTradeDate", &M::getGgtTradeDateResult),
        row("getWidthIndicator", &M::getWidthIndicatorCalcResult),
        row("getQuoteAdapt5DayCapitalDDZ", &M::getQuoteAdapt5DayCapitalDDZResult),
        row("getHSHKSort", &M::getHSHKSortResult),
        row("getPriceTick", &M::getPriceTickResult),
        row("getLevel2PriceTick", &M::getPriceTickResult),
        row("getHSHKPositionKline", &M::getHSHKPositionKlineResult),
        row("getQRR5Days", &M::getQRR5DayRsp),
    };
    // Decremented before use, so the first row gets -1001, the next -1002 and so on. All rows use
    // window 21 and are kept apart by function name and id.
    int requestId = -1000;
    for (const TableRow &r : rows)
        QVERIFY2(r.roundTrip(21, --requestId), qPrintable(r.function));
}

void tst_SourceManager::undecodableReplyHandsOverNothing()
{
    Listener listener(manager);
    manager->_packageRequests(31, kSort, -60);
    // A good reply is stored first and left unfetched, to show below that the failed one does not
    // leave it to be read.
    deliver(kSort, -60, sortReply(5));
    QCOMPARE(listener.replies.count(), 1);

    // "rsp" holding a number where a record belongs: logged, and announced with nothing to
    // fetch, so that the window learns of the failure instead of waiting or reading the older
    // record.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("dropped an undecodable getPCQuoteSort reply")));
    // The warning registered above has to appear during this test; Qt Test reports a failure when
    // an expected message never comes.
    deliver(kSort, -60, int32_t(5));
    QCOMPARE(listener.replies.count(), 2);
    QVERIFY(!std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(31, kSort)));
}

void tst_SourceManager::releaseWindowForgetsItsReplies()
{
    Listener listener(manager);
    // Window 41 ends up with one stored reply and one request still waiting, so that
    // releaseWindow() is tested on both. Window 141 is the control.
    manager->_packageRequests(41, kSort, -70);
    manager->_packageRequests(41, kTradingTime, -71);
    manager->_packageRequests(141, kSort, -72);
    deliver(kSort, -70, sortReply(1));
    deliver(kSort, -72, sortReply(2));
    QCOMPARE(listener.replies.count(), 2);

    manager->releaseWindow(41);
    QVERIFY(!std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(41, kSort)));
    // The waiting request went with its window, so this reply is dropped and the count stays at 2.
    deliver(kTradingTime, -71, TradingTimeRsp());
    QCOMPARE(listener.replies.count(), 2);
    // A window whose id ends in the same digits keeps its reply.
    QVERIFY(std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(141, kSort)));

    // release() frees every unfetched reply too.
    manager->_packageRequests(42, kSort, -73);
    deliver(kSort, -73, sortReply(3));
    manager->release();
    QVERIFY(!std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(42, kSort)));
}

void tst_SourceManager::keptReplyIsDecodedOver()
{
    // Builds a reply with one row per name. Code and price follow from the number of rows already
    // there: the first row gets SZ001 and 10.5, the second SZ002 and 11.5, the third SZ003 and
    // 12.5.
    const auto rowsOf = [](std::initializer_list<const char *> names) {
        RDQuoteSortRsp rsp;
        for (const char *name : names) {
            RDQuoteSortDesc row;
            row.sDtSecCode = QStringLiteral("SZ00%1").arg(rsp.vRDQuoteSortDesc.size() + 1);
            row.sSecName = QString::fromUtf8(name);
            row.fNow = 10.5f + float(rsp.vRDQuoteSortDesc.size());
            rsp.vRDQuoteSortDesc.append(row);
        }
        rsp.iTotal = int32_t(rsp.vRDQuoteSortDesc.size());
        return rsp;
    };
    const RDQuoteSortRsp first = rowsOf({ "星河科技", "远山药业", "青木电子" });
    manager->_packageRequests(51, kSort, -80);
    deliver(kSort, -80, first);
    std::unique_ptr<RDQuoteSortRsp> kept(manager->getQuoteSort(51, kSort));
    QVERIFY(kept && *kept == first);
    // What a list's model copies out of the rows before the reply goes back.
    const QStringList model
        = { kept->vRDQuoteSortDesc.at(0).sSecName, kept->vRDQuoteSortDesc.at(1).sSecName };
    // Gives the fetched record back, ownership included, so that the next ranking reply for window
    // 51 can be decoded into it instead of into a new one.
    manager->keepQuoteSort(51, std::move(kept));

    // The next reply has a row fewer and a renamed second row: the window gets exactly that,
    // the model keeps what it copied, and the unchanged name is still the model's own text.
    const RDQuoteSortRsp second = rowsOf({ "星河科技", "远山制药" });
    manager->_packageRequests(51, kSort, -81);
    deliver(kSort, -81, second);
    std::unique_ptr<RDQuoteSortRsp> next(manager->getQuoteSort(51, kSort));
    QVERIFY(next && *next == second);
    // QString shares its text until one side changes, so overwriting the row leaves the copy in
    // the model as it was.
    QCOMPARE(model, QStringList({ QStringLiteral("星河科技"), QStringLiteral("远山药业") }));
    // Compares addresses, not characters. They are equal only if decoding left an unchanged string
    // alone; assigning a newly decoded equal text would give the row a buffer of its own.
    QCOMPARE(next->vRDQuoteSortDesc.at(0).sSecName.constData(), model.at(0).constData());

    // A reply that fails to decode takes the kept one with it: the window learns of the failure,
    // and the reply after it decodes afresh.
    manager->keepQuoteSort(51, std::move(next));
    manager->_packageRequests(51, kSort, -82);
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("dropped an undecodable getPCQuoteSort reply")));
    deliver(kSort, -82, int32_t(5));
    QVERIFY(!std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(51, kSort)));
    // With the kept record gone, this reply has to produce a complete record by itself: all three
    // rows, although the record given back last had two.
    manager->_packageRequests(51, kSort, -83);
    deliver(kSort, -83, first);
    const std::unique_ptr<RDQuoteSortRsp> afresh(manager->getQuoteSort(51, kSort));
    QVERIFY(afresh && *afresh == first);
}

void tst_SourceManager::repliesReachTheirWindows()
{
    startConnected();
    Listener listener(manager);
    TradingTimeReq tradingTime;
    tradingTime.iTime = 1700000000;
    manager->send(RDQuoteSortReq(), 101, QStringLiteral("ranking "));
    manager->send(tradingTime, 202);
    QTRY_COMPARE_WITH_TIMEOUT(listener.replies.count(), 2, 60000);

    // The two replies may arrive in either order, so they are compared as a set.
    const QSet<QPair<ulong, QString>> seen(listener.replies.cbegin(), listener.replies.cend());
    QCOMPARE(seen, (QSet<QPair<ulong, QString>> { { 101ul, kSort }, { 202ul, kTradingTime } }));

    // Each window is first asked for the other one's function. Both fetches have to fail without
    // disturbing the replies that are fetched next.
    QVERIFY(!std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(202, kSort)));
    QVERIFY(!std::unique_ptr<TradingTimeRsp>(manager->getTradingTime(101, kTradingTime)));
    QVERIFY(std::unique_ptr<RDQuoteSortRsp>(manager->getQuoteSort(101, kSort)));
    QVERIFY(std::unique_ptr<TradingTimeRsp>(manager->getTradingTime(202, kTradingTime)));
}

void tst_SourceManager::reconnectsAfterServerRestart()
{
    startConnected();
    // Created after the first connection is up, so its counters hold only what the restart causes:
    // one disconnect and one connect.
    Listener listener(manager);

    server->stop();
    QTRY_COMPARE_WITH_TIMEOUT(listener.disconnects, 1, 60000);
    QVERIFY(!manager->isConnected());

    QVERIFY2(server->restart(), qPrintable(server->errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(listener.connects, 1, 60000);
    QVERIFY(roundTrip(301, 60000));
    // Still one: the new connection was not lost again during the round trip.
    QCOMPARE(listener.disconnects, 1);
}

void tst_SourceManager::survivesBrokenFrames_data()
{
    // Only the oversized row expects a disconnect. After the malformed frame the test just demands
    // that requests are answered again.
    QTest::addColumn<bool>("oversized");
    QTest::newRow("malformed frame") << false;
    QTest::newRow("oversized length") << true;
}

void tst_SourceManager::survivesBrokenFrames()
{
    QFETCH(bool, oversized);
    startConnected();
    Listener listener(manager);
    if (oversized) {
        server->sendOversizedLength(LocalServer::Connection::Source);
        // No frame boundary can be found after it: the connection is dropped and made again.
        QTRY_COMPARE_WITH_TIMEOUT(listener.disconnects, 1, 60000);
    } else {
        server->sendMalformedFrame(LocalServer::Connection::Source);
    }
    QVERIFY(roundTrip(401, 60000));
    QVERIFY(manager->isConnected());
}

void tst_SourceManager::heartbeatsFlow()
{
    // The spy is in place before the connection is made, so the first heartbeats are counted too.
    QSignalSpy handled(server.get(), &LocalServer::requestHandled);
    Listener listener(manager);
    startConnected();
    // Counts anew on each call, as the spy keeps filling while the event loop runs. The signal's
    // third argument is the function name, and each comparison adds 1 or 0 to n.
    const auto heartbeats = [&handled] {
        int n = 0;
        for (const QList<QVariant> &args : qAsConst(handled))
            n += args.at(2).toString() == QLatin1String("heartbeat");
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(heartbeats() >= 3, 60000);
    // Their replies find no pending request and are not announced.
    QCOMPARE(listener.replies.count(), 0);
}

// Runs the tests under a QCoreApplication: signals, timers and sockets work, and no display is
// needed.
QTEST_GUILESS_MAIN(tst_SourceManager)

#include "tst_sourcemanager.moc"
