#pragma once

#include "network/ansycsocket.h"
#include "network/keptreplies.h"
#include "network/replytable.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QTimer;

// Sender arguments of the strategy, signal and connect-scheme services.
class QDate;
class DuoKongSortAttr;
namespace Viroz {
class BullBearSortAttr;
class BullBearTrendSortAttr;
class HSHKSortReq;
} // namespace Viroz

namespace Quelt::protocol {
class Message;
}

namespace tars {
class MapProtoLite;
}

namespace Viroz {

class SourceThread;
class environmentoflinux;

// Requests of the quote, list, watch-list, statistics, limit and dragon-tiger senders.
class CommonSearchReq;
class ProSecInfoList;
class QueryPortfolioReq;
class RDQuoteportfiliReq;
class StockQueryReq;
class UserInfo;
// End of the quote, list, watch-list, statistics, limit and dragon-tiger requests.

class BullBearBSPointRsp;
class BullBearCalendarRsp;
class BullBearMonitorListRsp;
class BullBearPeriodBSRsp;
class BullBearPolicyCalendarRsp;
class BullBearPolicyListRsp;
class BullBearSimpleSignalRsp;
class BullBearTrendListRsp;
class BullBearTrendSigExtRsp;
class BullBearTrendSigRsp;
class ChangeStatRsp;
class CodeDividendInfoRsp;
class CommonSearchRsp;
class DuoKongBSPointRsp;
class DuoKongListRsp;
class DuoKongSigRsp;
class GgtTopTenRsp;
class GgtTradeDateRsp;
class HSHKCapitalFlowKlineRsp;
class HSHKPositionKlineRsp;
class HSHKSortRsp;
class HisChipDistRsp;
class HisQuoteRsp;
class IndexLimitInfoRsp;
class LHBHistoryDateRsp;
class LHBStockDetailExtRsp;
class LHBStockListRsp;
class LimitSummaryRsp;
class MarketAnalysisOtherRspEx;
class MarketAnalysisRsp;
class PlateChanceRsp;
class PlateChangeStatRsp;
class PriceTickRsp;
class ProMarketAnaRsp;
class ProPlateChanceRsp;
class QRR5DayRsp;
class QRTrendRsp;
class QueryPortfolioRsp;
class QuoteAdapt5DayCapitalRsp;
class QuoteAdaptCapitalDDZRsp;
class RDQuoteIndexStockListRsp;
class RDQuotePlateStockListRsp;
class RDQuoteSortRsp;
class RDQuoteportfiliRsp;
class RealMarketQRRsp;
class RealMarketZDFBRsp;
class RtMinRsp;
class SHZHCapitalFlowTrendRsp;
class SavePortfolioRsp;
class SecBaseInfoRsp;
class StockCloudParamMACDRsp;
class StockPlateDetailRsp;
class StraPCDetailRsp;
class StrategySelectRsp;
class TradingTimeRsp;
class UnusualRecordSecondRsp;
class WidthIndicatorCalcRsp;

// The request hub of the source connection. Requests are filed under the function name and the
// asking window's id; a newer request of the same function and window replaces the older, whose
// reply is then dropped. A reply is decoded on the connection thread, kept under its key and
// announced with onSourceReceiveData(winId, function); the window with that id takes it with the
// getter of the function. Getters hand a record over once: the caller owns and deletes it.
//
// GUI thread: start, release, tryToConnect, the senders and the getters. The connection thread
// runs the socket, the heartbeat and the reply dispatch. Lock order: the request-id lock, then
// the reply table's.
class SourceManager : public QObject
{
    Q_OBJECT

public:
    // With the connection's reply timeout, a stalled server shows as down within 20 s.
    static constexpr int kHeartbeatInterval = 10000;

    static SourceManager *instance();

    // Creates the connection thread and socket and lets the socket connect.
    void start();
    // Stops the connection (waiting for its thread) and forgets every pending request and every
    // reply not yet fetched. start() may follow.
    void release();
    // Asks the socket to connect now, unless it is connected; returns at once.
    void tryToConnect();
    bool isConnected() const;
    // The connection was up and has dropped: requests made now go nowhere, and those wanted
    // still are asked for again once it is back (its connected signal).
    bool isLost() const;
    // The 16-byte device GUID, worked out at the first call (and handed to ClientIdentity).
    QByteArray getGUID() const;
    // The device GUID of machine: the MD5 digest of the lower-case hexadecimal MD5 digest of its
    // serial number. Where the serial number can be read by other users as well, userKey (the
    // user's own random value) goes into the inner digest after it, so that nobody else can
    // work the GUID out.
    static QByteArray deviceGuid(const environmentoflinux &machine, const QByteArray &userKey);

    // Forgets the pending requests and unfetched replies of one window, for a window that goes
    // away. Any thread.
    void releaseWindow(ulong winId);
    // Whether a request of the window for function awaits its reply. Any thread.
    bool awaitsReply(ulong winId, const QString &function) const;

    // Test and deployment hooks; they take effect at the next start() (the heartbeat interval
    // at the next connect).
    void setEndpointProvider(AnsycSocket::EndpointProvider provider);
    void setReconnectInterval(int msec);
    void setHeartbeatInterval(int msec);

    // Packages req (servant and function from the record, a new request id, its pending entry
    // under winId) and hands the frame to the connection. The debug line reads traceLabel, the
    // function name, " send len: " and the frame size.
    template<class Req>
    void send(const Req &req, ulong winId, const QString &traceLabel = QString())
    {
        packageRequest(req, req.servantName(), req.funcName(), winId, nullptr, &traceLabel);
    }
    // The same without a debug line.
    template<class Req>
    void sendUntraced(const Req &req, ulong winId)
    {
        packageRequest(req, req.servantName(), req.funcName(), winId, nullptr, nullptr);
    }
    // The same with the packet context "GUID" (the application GUID) and "TOKEN" (token, which
    // may be empty).
    template<class Req>
    void sendWithToken(
        const Req &req, ulong winId, const QString &token, const QString &traceLabel = QString())
    {
        packageRequest(req, req.servantName(), req.funcName(), winId, &token, &traceLabel);
    }

    // Files requestId under (function, winId), replacing an older request of that key.
    void _packageRequests(ulong winId, const QString &function, int requestId);
    // Sends one keep-alive packet; its reply is dropped, but a connection that hears nothing
    // after it is closed and made again (AnsycSocket::sendHeartbeat).
    void heartBeat();

    // --- Senders: strategy and signal services -------------------------------------------------
    // Several of them write their ints to the request's tags in another order than they take
    // them; that order is part of the wire contract.
    void sendBullBearTrendSig(
        const QString &code, int first, int second, int third, int fourth, int fifth, ulong winId);
    void sendBullBearTrendSigExt(const QString &code, const QList<int> &list, int first, int second,
        int third, int fourth, ulong winId);
    void sendBullBearTrendList(const QList<int> &signalTypes, int first, int second,
        const BullBearTrendSortAttr &sortAttr, int third, int fourth, int fifth, ulong winId);
    void sendBullBearCalendar(
        int first, int second, int third, const QList<int> &list, ulong winId);
    void sendBullBearBSPoint(const QString &code, int first, int second, int third, ulong winId);
    void getBullBearSimpleSignal(const QString &code, int first, int second, ulong winId);
    void getBullBearPolicyList(int first, int second, int third, int fourth,
        const BullBearSortAttr &sortAttr, int fifth, ulong winId);
    void getBullBearMonitorList(
        int first, int second, const BullBearSortAttr &sortAttr, ulong winId);
    void getBullBearPeriod(const QString &code, int period, int first, int second, ulong winId);
    void getBullBearPolicyCalendar(int first, int second, int third, ulong winId);
    void getDuoKongBSPoint(const QString &code, int first, int second, int third, ulong winId);
    void getDuoKongSecSignal(
        const QString &code, int first, int second, int third, int fourth, int fifth, ulong winId);
    void getDuoKongList(int first, int second, const DuoKongSortAttr &sortAttr, int third,
        int fourth, int fifth, ulong winId);
    void getProPlateChance(int count, ulong winId);
    void getMarketAnalysis(const QString &date, const QList<QString> &codes, ulong winId);
    void getMasterMarketAnalysis(const QList<QString> &codes, ulong winId);
    void getPlateChanceDataEx(int count, ulong winId);
    void getMarketAnalysisOtherEx(int first, int second, int third, int fourth, ulong winId);
    void getStrategyPCDetail(int strategyId, int date, ulong winId);
    void getStrategySelectList(int first, const QString &text, int second, ulong winId);
    void getWidthIndicatorCalc(
        const QString &code, int first, int second, int third, int fourth, ulong winId);

    // --- Senders: connect-scheme services (dates as yyyymmdd) ----------------------------------
    // sendSHZHCapitalFlowTrend and getSHZHCapitalFlowHis share the reply getter
    // getSHZHCapitalFlowResult; the function name tells their replies apart.
    void sendSHZHCapitalFlowTrend(int date, int second, ulong winId);
    void getSHZHCapitalFlowHis(int date, ulong winId);
    void getGgtTopTen(int date, ulong winId);
    void getHSHKCapitalFlowKline(int first, int second, int third, ulong winId);
    void getGgtTradeDate(int first, int second, ulong winId);
    void getHSHKPositionKline(const QString &code, const QDate &date, int count, ulong winId);
    void getHSHKSort(const HSHKSortReq &req, ulong winId);
    // --- End of the strategy, signal and connect-scheme senders --------------------------------

    // ---- Senders: quotes, lists, security data, watch list, market statistics, limits and
    // dragon-tiger lists (sourcesenders_quotes.cpp). Each files its request under
    // (function, winId); the reply comes through onSourceReceiveData and the getter named. ----

    // Watch list on the server. saveMyStock uploads the list as given under the signed-in
    // account and its session ticket; without both it sends nothing.
    void sendQueryportfolio(const QueryPortfolioReq &req, const QString &token, ulong winId);
    void saveMyStock(const ProSecInfoList &list, ulong winId);

    // Quotes, lists and security data.
    void sendQuotePortfili(const RDQuoteportfiliReq &req, const QString &token, ulong winId);
    void getRankingList(int sortField, int direction, int set, int start, int count, ulong winId);
    void getPlateStockList(
        const QString &plateCode, int sortField, int direction, int start, int count, ulong winId);
    void sendQuoteIndexStockList(
        const QString &indexCode, int sortField, int direction, int start, int count, ulong winId);
    void sendTradingTime(int now, ulong winId);
    // kind 1 asks for "getPriceTick", any other value for "getLevel2PriceTick".
    void getPriceTick(int kind, const QString &code, int first, int second, ulong winId);
    // The window id comes third here.
    void sendHistoryTrend(const QString &code, const QString &date, ulong winId, int count);
    void getSecBaseInfo(const std::vector<QString> &codes, ulong winId);
    void sendCommonSearch(const CommonSearchReq &req, ulong winId);
    void getHisChipDisList(const QString &code, int first, int second, ulong winId);
    void sendCodeDivdendInfo(
        unsigned int market, const QString &code, int first, int second, ulong winId);
    void getQRR5Day(const QString &code, ulong winId);
    void getQuoteAdaptCapitalDDZ(
        int first, int second, const QString &code, int third, ulong winId);
    void getQuoteAdapt5DayCapitalDDZ(const QString &code, int first, ulong winId);
    void getStockPlateDetail(const QList<QString> &codes, ulong winId);
    void sendStoryQuery(const StockQueryReq &req, ulong winId);

    // Market statistics.
    void sendRealmarketzdfb(ulong winId);
    void getRealMarketQR(ulong winId); // with the device GUID
    void sendRealmarketqr(ulong winId); // without it
    void getQRTrend(int first, int second, int third, const QString &plateCode,
        const UserInfo &identity, ulong winId);
    void sendPlateChangeState(const QString &code, ulong winId);
    void sendChangeState(const UserInfo &identity, int first, int second, bool flag, ulong winId);
    void getMarketQuotation(ulong winId);
    void getMarketKLineQuotation(ulong winId);
    // from 0 asks for the newest records.
    void sendUnusualRecord(int count, int from, ulong winId);

    // Limit-up/limit-down and historical quotes.
    void sendLimitSummary(const QString &code, int first, int second, ulong winId);
    void sendIndexLimitInfo(int first, bool second, bool third, int fourth, ulong winId);
    void getHisQuote(int date, const QList<QString> &codes, ulong winId);

    // Dragon-tiger lists. Dates are "yyyy-MM-dd".
    void getLHBStockList(const QString &date, ulong winId);
    void getLHBStockDetail(const QString &code, const QString &date, ulong winId);
    void getLHBHistoryDate(int first, int second, ulong winId);
    // Every year of the lists up to the current year in China time.
    void getLHBHistoryDate(ulong winId);

    // ---- End of the quote, list, watch-list, statistics, limit and dragon-tiger senders. ----

    // Reply getters: the record stored for (winId, function), or null when there is none or it
    // is of another class. Each call also ends the pending request of that key.
    RealMarketZDFBRsp *getRealMarketZDFBRspResult(ulong winId, const QString &function);
    StockCloudParamMACDRsp *getStockCloudParamMACDRspResult(ulong winId, const QString &function);
    QueryPortfolioRsp *getQueryPortfolioResult(ulong winId, const QString &function);
    RDQuoteportfiliRsp *getQuoteportfiliResult(ulong winId, const QString &function);
    CommonSearchRsp *getSearchResult(ulong winId, const QString &function);
    TradingTimeRsp *getTradingTime(ulong winId, const QString &function);
    RtMinRsp *getHistoryTrendResult(ulong winId, const QString &function);
    RealMarketQRRsp *getRealMarketQRResult(ulong winId, const QString &function);
    ChangeStatRsp *getChangeStateResult(ulong winId, const QString &function);
    RDQuoteSortRsp *getQuoteSort(ulong winId, const QString &function);
    // Hands a sorted-list reply back once its rows were taken: the window's next one is decoded
    // over it (see readReplyOver) instead of into a new record. Any thread.
    void keepQuoteSort(ulong winId, std::unique_ptr<RDQuoteSortRsp> reply);
    SavePortfolioRsp *getSavePortfolioResult(ulong winId, const QString &function);
    SecBaseInfoRsp *getSecBaseInfoResult(ulong winId, const QString &function);
    RDQuotePlateStockListRsp *getQuotePlateStockListResult(ulong winId, const QString &function);
    BullBearTrendSigRsp *getBullBearTrendSignalResult(ulong winId, const QString &function);
    BullBearTrendListRsp *getBullBearTrendListResult(ulong winId, const QString &function);
    BullBearCalendarRsp *getBullBearCalendarResult(ulong winId, const QString &function);
    HisChipDistRsp *getHisChipDistRsp(ulong winId, const QString &function);
    LHBStockListRsp *getLHBStockListResult(ulong winId, const QString &function);
    LHBStockDetailExtRsp *getLHBStockDetailResult(ulong winId, const QString &function);
    LHBHistoryDateRsp *getLHBHistoryDateResult(ulong winId, const QString &function);
    BullBearSimpleSignalRsp *getBullBearSimpleSignalResult(ulong winId, const QString &function);
    BullBearPolicyListRsp *getBullBearPolicyListResult(ulong winId, const QString &function);
    BullBearMonitorListRsp *getBullBearMonitorListResult(ulong winId, const QString &function);
    BullBearPeriodBSRsp *getBullBearPeriodBSResult(ulong winId, const QString &function);
    BullBearTrendSigExtRsp *getBullBearTrendSignalExtResult(ulong winId, const QString &function);
    QRTrendRsp *getQRTrendResult(ulong winId, const QString &function);
    PlateChangeStatRsp *getPlateChangeResult(ulong winId, const QString &function);
    IndexLimitInfoRsp *getIndexLimitInfoResult(ulong winId, const QString &function);
    LimitSummaryRsp *getLimitSummaryResult(ulong winId, const QString &function);
    RDQuoteIndexStockListRsp *getQuoteIndexStockListResult(ulong winId, const QString &function);
    SHZHCapitalFlowTrendRsp *getSHZHCapitalFlowResult(ulong winId, const QString &function);
    CodeDividendInfoRsp *getCodeDividendInfoResult(ulong winId, const QString &function);
    BullBearBSPointRsp *getBullBearBSPointResult(ulong winId, const QString &function);
    UnusualRecordSecondRsp *getUnusualRecordSecondRsp(ulong winId, const QString &function);
    DuoKongBSPointRsp *getDuoKongBSPointResult(ulong winId, const QString &function);
    DuoKongSigRsp *getDuoKongSigResult(ulong winId, const QString &function);
    DuoKongListRsp *getDuoKongListResult(ulong winId, const QString &function);
    ProPlateChanceRsp *getProPlateChanceResult(ulong winId, const QString &function);
    MarketAnalysisRsp *getMarketAnalysisResult(ulong winId, const QString &function);
    StraPCDetailRsp *getStrategyPcDetailResult(ulong winId, const QString &function);
    StrategySelectRsp *getStrategySelectListResult(ulong winId, const QString &function);
    ProMarketAnaRsp *getMasterMarketAnasisResult(ulong winId, const QString &function);
    BullBearPolicyCalendarRsp *getBullBearPolicyCalendarResult(
        ulong winId, const QString &function);
    MarketAnalysisOtherRspEx *getMarketAnalysisOtherExResult(ulong winId, const QString &function);
    PlateChanceRsp *getPlateChanceDataExResult(ulong winId, const QString &function);
    HisQuoteRsp *getHisQuoteResult(ulong winId, const QString &function);
    StockPlateDetailRsp *getStockPlateDetailResult(ulong winId, const QString &function);
    QuoteAdaptCapitalDDZRsp *getQuoteAdaptCapitalDDZResult(ulong winId, const QString &function);
    GgtTopTenRsp *getGgtTopTenResult(ulong winId, const QString &function);
    HSHKCapitalFlowKlineRsp *getHSHKCapitalFlowKlineResult(ulong winId, const QString &function);
    GgtTradeDateRsp *getGgtTradeDateResult(ulong winId, const QString &function);
    WidthIndicatorCalcRsp *getWidthIndicatorCalcResult(ulong winId, const QString &function);
    QuoteAdapt5DayCapitalRsp *getQuoteAdapt5DayCapitalDDZResult(
        ulong winId, const QString &function);
    HSHKSortRsp *getHSHKSortResult(ulong winId, const QString &function);
    PriceTickRsp *getPriceTickResult(ulong winId, const QString &function);
    HSHKPositionKlineRsp *getHSHKPositionKlineResult(ulong winId, const QString &function);
    QRR5DayRsp *getQRR5DayRsp(ulong winId, const QString &function);

    // Set once by the constructor.
    const QString packageName;
    const QString platform;

signals:
    // A reply for winId's request of function arrived (also when nothing could be stored).
    void onSourceReceiveData(ulong winId, QString function);
    void sourceConnected();
    void sendSourceMessage(const QByteArray &frame);
    void sendSourceHeartbeat(const QByteArray &frame);
    void startToWork();
    void sourceDisconnected();

public slots:
    void processHeartbeat();
    void onSourceSocketConnected();
    void onSourceSocketDisconnected();
    void destroyThread();
    // One reply frame; runs on the connection thread. Nothing a server sends escapes it.
    void onSourceReciveData(tars::MapProtoLite *proto);

private:
    // The client identity the hub builds itself for several requests: device GUID, the fixed
    // client-information text, package id and the flag at tag 9; accountId 0 leaves the
    // account out.
    UserInfo _clientIdentity(uint32_t accountId) const;
    SourceManager();
    ~SourceManager() override;
    Q_DISABLE_COPY(SourceManager)

    void packageRequest(const Quelt::protocol::Message &record, const QString &servant,
        const QString &function, ulong winId, const QString *token, const QString *traceLabel);
    template<class Rsp>
    Rsp *takeResult(ulong winId, const QString &function);
    void stopHeartbeat();

    mutable std::once_flag guidOnce;
    mutable QByteArray guid; // 16 raw bytes, once getGUID() has worked it out

    AnsycSocket *socket = nullptr;
    SourceThread *sourceThread = nullptr;
    QTimer *heartbeatTimer = nullptr; // connection thread only
    ReplyTable replies;
    KeptReplies keptReplies;

    AnsycSocket::EndpointProvider endpointProvider;
    int reconnectInterval = AnsycSocket::kDefaultReconnectInterval;
    std::atomic_int heartbeatInterval { kHeartbeatInterval };
};

} // namespace Viroz
