// The senders of quotes, lists, security data, the watch list, market statistics, limits and
// dragon-tiger lists: what each one puts on the wire, and typed replies from the local server.

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "common/testcase.h"
#include "core/deploymentsettings.h"
#include "domain/accountticket.h"
#include "domain/baseinfo.h"
#include "domain/capitalddz.h"
#include "domain/chipdist.h"
#include "domain/commonsearch.h"
#include "domain/earneffect.h"
#include "domain/kline.h"
#include "domain/lhb.h"
#include "domain/macdcloudparam.h"
#include "domain/marketbreadth.h"
#include "domain/portfolio.h"
#include "domain/quotesort.h"
#include "domain/stocklimit.h"
#include "domain/stockplate.h"
#include "domain/tick.h"
#include "domain/trend.h"
#include "domain/unusualrecord.h"
#include "domain/userinfo.h"
#include "fixtures/quotesortfixtures.h"
#include "fixtures/syntheticmarket.h"
#include "localserver/store/serverdata.h"
#include "localserver/wire/localserver.h"
#include "network/sourcemanager.h"
#include "tars/mapprotolite.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace Viroz;

namespace {

// The last six characters are the part a user would type: the search test compares them with the
// keyword 600, and watchList() takes its names from the last two.
const QString kStock = QStringLiteral("0101600000");
const QString kIndex = QStringLiteral("0105000001");
const QString kPlate = QStringLiteral("0120000001");
// The signed-in account, the identities in the requests and the session registered with the local
// server all use this number and have to agree.
const int kAccountId = 20190815;

// The client description that the manager is expected to put into its identities, spelled out here
// so that a change on the sending side shows up as a mismatch. Only the serial comes from the
// settings. The fixed text has 90 characters, so the length of 102 that initTestCase() checks
// leaves 12 for the serial.
QString clientInformation()
{
    return QStringLiteral("SN=")
        + DeploymentSettings::value(QStringLiteral("identity/clientSerial")).toString()
        + QStringLiteral("&VN=275061417&BN=0&VC=APPLE&MO=iPhone&RL=414_896&CHID=appstore"
                         "&LCID=0&RV=&OS=12.4&DV=V1");
}

// The identity the manager builds itself; account 0 for the form without account.
UserInfo builtIdentity(uint32_t accountId)
{
    // Assembled from the manager's public values and not through UserInfo::getUserInfo(), so that
    // the expected record does not come from the code that fills the sent one.
    const SourceManager *manager = SourceManager::instance();
    UserInfo info;
    const QByteArray guid = manager->getGUID();
    info.vtGuid.assign(guid.cbegin(), guid.cend());
    info.sClientInfo = clientInformation();
    info.sAppId = manager->packageName;
    info.iAccountId = accountId;
    info.bExtra9 = true;
    return info;
}

// For requests that carry the bare GUID instead of a whole identity.
std::vector<char> guidBytes()
{
    const QByteArray guid = SourceManager::instance()->getGUID();
    return std::vector<char>(guid.cbegin(), guid.cend());
}

AccountTicket sessionTicket()
{
    AccountTicket ticket;
    // Contains a zero byte and one above 127, so code that treated the ticket as a C string or as
    // ASCII text would lose or alter part of it.
    ticket.vtTicket = { 't', '\0', char(0xFE) };
    ticket.sTicket = QStringLiteral("ticket-of-the-session");
    return ticket;
}

// Builds the same list from the same codes each time. The name is a fixed character followed by
// the last two digits, so 0101600004 is named 名04; the create time is constant. That lets a list
// downloaded from the server be compared entry by entry with the one uploaded.
ProSecInfoList watchList(const QStringList &codes, int version)
{
    ProSecInfoList list;
    for (const QString &code : codes) {
        ProSecInfo entry;
        entry.sDtSecCode = code;
        entry.sName = QStringLiteral("名") + code.right(2);
        entry.iCreateTime = 1600000000;
        list.vProSecInfo.append(entry);
    }
    list.iVersion = version;
    return list;
}

template<class R>
QByteArray encoded(const R &record)
{
    // Used only for the text of a failed check, where the hex bytes of both records show which
    // field differs.
    Quelt::protocol::BaseOutputStream os;
    record.write(os);
    return QByteArray(os.buffer()->data(), int(os.buffer()->size())).toHex(' ');
}

using Sender = std::function<void(SourceManager *, ulong winId)>;
// Empty when the packet's "req" decodes to the expected record, else what differs.
using RequestCheck = std::function<QString(const tars::MapProtoLite &)>;
// Takes the reply with the getter: true when it gives a record. With a fake reply id, first hands
// the manager an empty reply under that request id, as the connection would.
using ReplyCheck = std::function<bool(
    SourceManager *, ulong winId, const QString &function, std::optional<int> fakeReplyId)>;

// The returned check holds its own copy of the expected record. senderCases() depends on that: it
// changes several of its request variables after a row has been made and uses them again for the
// next row.
template<class Req>
RequestCheck expect(const Req &expected)
{
    return [expected](const tars::MapProtoLite &packet) {
        Req actual;
        packet.read(QStringLiteral("req"), actual);
        if (actual == expected)
            return QString();
        return QStringLiteral("req\n  sent     %1\n  expected %2")
            .arg(QString::fromLatin1(encoded(actual)), QString::fromLatin1(encoded(expected)));
    };
}

// Rsp is deduced from the getter, so the empty reply delivered below is of the class this getter
// returns.
template<class Rsp>
ReplyCheck replyVia(Rsp *(SourceManager::*getter)(ulong, const QString &))
{
    return [getter](SourceManager *manager, ulong winId, const QString &function,
               std::optional<int> fakeReplyId) {
        // Without an id nothing is delivered and the getter reads what the local server has
        // already sent. sendersWriteTheirRequests() passes the id, everySenderIsAnswered() does
        // not.
        if (fakeReplyId) {
            tars::MapProtoLite reply;
            reply.setServantName(QStringLiteral("any"));
            reply.setFuncName(function);
            reply.setRequestId(*fakeReplyId);
            reply.write(QStringLiteral("rsp"), Rsp());
            tars::MapProtoLite received;
            received.decode(reply.encode(), int(tars::kFrameHeaderLength));
            manager->onSourceReciveData(&received);
        }
        // The temporary unique_ptr takes over the fetched record and frees it at the end of the
        // statement; only whether there was one is returned.
        return std::unique_ptr<Rsp>((manager->*getter)(winId, function)) != nullptr;
    };
}

// One call of one sender together with all that it must produce: the frame's addressing, context
// and request, the debug line, and the getter for its reply. Some senders have several rows, with
// arguments that lead to different requests.
struct SenderCase
{
    const char *name;
    Sender send;
    QString servant;
    // Also the name under which the reply is announced and fetched.
    QString function;
    std::optional<QString> token; // the context "GUID"/"TOKEN" is sent only with a token
    std::optional<QString> trace; // the label of the debug line; none when not traced
    RequestCheck request;
    ReplyCheck reply;
    // For cases where comparing decoded values is not enough. The default lets the other rows
    // leave it out.
    QByteArray wireBytes = QByteArray(); // must appear in the frame as they are
};

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList s_debugLines;
QtMessageHandler s_previousHandler = nullptr;

// Debug lines are collected and not printed. Other messages go on to the handler that was active
// before, so Qt Test still sees warnings and failures.
void collectDebugLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg)
        s_debugLines.append(message);
    else if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// Records the manager's notifications.
class Listener : public QObject
{
public:
    // The connections use this as context and end with the listener, so each test counts from
    // zero.
    explicit Listener(SourceManager *manager)
    {
        connect(manager, &SourceManager::onSourceReceiveData, this,
            [this](ulong winId, const QString &function) {
                replies.append({ winId, function });
            });
        connect(manager, &SourceManager::sourceConnected, this, [this] { ++connects; });
    }
    // Lets a test wait for particular replies, since those to requests sent together may arrive in
    // another order.
    bool has(ulong winId, const QString &function) const
    {
        return replies.contains({ winId, function });
    }

    QList<QPair<ulong, QString>> replies;
    int connects = 0;
};

} // namespace

// Lets QVariant hold a SenderCase, which addColumn() and QFETCH require. The macro has to stand at
// global scope, so the unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(SenderCase)

namespace {

// Every sender, with what it must send. Built after initTestCase: the identities read the
// manager and the deployment settings.
QList<SenderCase> senderCases()
{
    using M = SourceManager;
    const QString portfo = QStringLiteral("portfo");
    const QString sort = QStringLiteral("QuotePCSort");
    const QString quote = QStringLiteral("quote");
    const QString calc = QStringLiteral("quotecalc");
    const QString statinfo = QStringLiteral("statinfo");
    const QString limit = QStringLiteral("stocklimit");
    const QString charts = QStringLiteral("stockcharts");
    // An empty token is still a token: these rows expect GUID and TOKEN in the context, the latter
    // empty. Rows with std::nullopt expect no context at all. The trace column works alike, with
    // an empty label meaning a line without label and std::nullopt meaning no line.
    const QString noToken;
    // The identity a caller hands to a sender, in contrast to builtIdentity(), which describes the
    // one the manager makes itself.
    const UserInfo callerIdentity = UserInfo::getUserInfo(kAccountId);
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    QList<SenderCase> rows;

    // Watch list.
    QueryPortfolioReq query;
    query.stUserInfo = callerIdentity;
    query.iVersion = 7;
    query.iAccountId = kAccountId;
    query.stAccountTicket = sessionTicket();
    // The request is captured by value because the sender runs long after this function has
    // returned. The token is passed beside the request and has to turn up in the packet's context,
    // not in the record.
    rows.append({ "sendQueryportfolio",
        [query](M *m, ulong w) { m->sendQueryportfolio(query, QStringLiteral("tok-1"), w); },
        portfo, s("queryPortfolio"), s("tok-1"), s("发送自选股"), expect(query),
        replyVia(&M::getQueryPortfolioResult) });

    const ProSecInfoList list = watchList({ kStock, QStringLiteral("0002000001") }, 5);
    SavePortfolioReq save;
    // saveMyStock() is given only the list. Identity, account number and ticket have to come from
    // the account and ticket that initTestCase() puts into the CacheManager.
    save.stUserInfo = builtIdentity(kAccountId);
    save.stProSecInfoList = list;
    save.iAccountId = kAccountId;
    save.stAccountTicket = sessionTicket();
    rows.append({ "saveMyStock", [list](M *m, ulong w) { m->saveMyStock(list, w); }, portfo,
        s("savePortfolio"), std::nullopt, s("保存自选股"), expect(save),
        replyVia(&M::getSavePortfolioResult) });
    // Clearing the list must not suppress the upload: a frame with an empty list is still
    // expected.
    save.stProSecInfoList = ProSecInfoList();
    rows.append({ "saveMyStock, empty list",
        [](M *m, ulong w) { m->saveMyStock(ProSecInfoList(), w); }, portfo, s("savePortfolio"),
        std::nullopt, s("保存自选股"), expect(save), replyVia(&M::getSavePortfolioResult) });

    // Quotes, lists and security data.
    RDQuoteportfiliReq portfili;
    portfili.vSecCode = { kStock, kIndex };
    portfili.eSortField = 14;
    portfili.eSortDir = 1;
    rows.append({ "sendQuotePortfili",
        [portfili](M *m, ulong w) { m->sendQuotePortfili(portfili, QString(), w); }, sort,
        s("getPCQuotePortfiliSort"), noToken, s("股票查询"), expect(portfili),
        replyVia(&M::getQuoteportfiliResult) });

    // The arguments in the call below are sort field, direction, set, start and count: 14, 1, 101,
    // 3 and 5. As all five differ, a sender that mixed up two of them would fail the comparison.
    // Most rows that follow choose their numbers in the same way.
    RDQuoteSortReq ranking;
    ranking.eSortSet = 101;
    ranking.eSortField = 14;
    ranking.eSortDir = 1;
    ranking.iStart = 3;
    ranking.iCount = 5;
    rows.append({ "getRankingList", [](M *m, ulong w) { m->getRankingList(14, 1, 101, 3, 5, w); },
        sort, s("getPCQuoteSort"), std::nullopt, s("沪深板块1："), expect(ranking),
        replyVia(&M::getQuoteSort) });

    // The same field and direction as above, now with a plate code in place of the set, and with
    // start 2 and count 100.
    RDQuotePlateStockListReq plateList;
    plateList.sPlateCode = kPlate;
    plateList.eSortField = 14;
    plateList.eSortDir = 1;
    plateList.iStart = 2;
    plateList.iCount = 100;
    rows.append({ "getPlateStockList",
        [](M *m, ulong w) { m->getPlateStockList(kPlate, 14, 1, 2, 100, w); }, sort,
        s("getPCQuotePlateStockListSort"), std::nullopt, s("沪深板块2："), expect(plateList),
        replyVia(&M::getQuotePlateStockListResult) });

    RDQuoteIndexStockListReq indexList;
    indexList.sIndexCode = kIndex;
    indexList.eSortField = 5;
    indexList.eSortDir = 1;
    indexList.iStart = 4;
    indexList.iCount = 6;
    rows.append({ "sendQuoteIndexStockList",
        [](M *m, ulong w) { m->sendQuoteIndexStockList(kIndex, 5, 1, 4, 6, w); }, sort,
        s("getPCQuoteIndexStockListSort"), std::nullopt, s("板块个股排序："), expect(indexList),
        replyVia(&M::getQuoteIndexStockListResult) });

    TradingTimeReq tradingTime;
    tradingTime.iTime = 1700000000;
    rows.append({ "sendTradingTime", [](M *m, ulong w) { m->sendTradingTime(1700000000, w); },
        quote, s("getTradingTime"), std::nullopt, s("traing查询"), expect(tradingTime),
        replyVia(&M::getTradingTime) });

    // Kind 1 goes out as getPriceTick, while 0 and 2 both go out as getLevel2PriceTick. The kind
    // is also handed to the request's constructor, so the expected record is built with the same
    // one.
    for (const int kind : { 1, 0, 2 }) {
        PriceTickReq priceTick(kind);
        priceTick.sDtSecCode = kStock;
        priceTick.iStart = 3;
        priceTick.iCount = 10000;
        rows.append({ kind == 1 ? "getPriceTick, kind 1" : "getPriceTick, level 2",
            [kind](M *m, ulong w) { m->getPriceTick(kind, kStock, 3, 10000, w); }, quote,
            kind == 1 ? s("getPriceTick") : s("getLevel2PriceTick"), std::nullopt,
            s("获取价位表请求"), expect(priceTick), replyVia(&M::getPriceTickResult) });
    }

    // The sender takes the window id before the number of days, so the 5 at the end of the call is
    // iDays.
    RtMinReq rtMin;
    rtMin.sDtSecCode = kStock;
    rtMin.iDays = 5;
    rtMin.sDate = QStringLiteral("20240105");
    rows.append({ "sendHistoryTrend",
        [](M *m, ulong w) { m->sendHistoryTrend(kStock, QStringLiteral("20240105"), w, 5); },
        s("kline"), s("getRtMinEx"), std::nullopt, s("历史分时查询"), expect(rtMin),
        replyVia(&M::getHistoryTrendResult) });

    SecBaseInfoReq baseInfo;
    // Account 0: this request carries the identity without account although an account is signed
    // in.
    baseInfo.stUserInfo = builtIdentity(0);
    baseInfo.vSecCode = { kStock, kIndex };
    rows.append({ "getSecBaseInfo",
        [](M *m, ulong w) {
            m->getSecBaseInfo({ kStock, kIndex }, w);
        },
        s("base"), s("getSecBaseInfo"), std::nullopt, s("基本信息："), expect(baseInfo),
        replyVia(&M::getSecBaseInfoResult) });
    // With no codes the request still goes out, holding an empty list.
    baseInfo.vSecCode.clear();
    rows.append({ "getSecBaseInfo, no codes", [](M *m, ulong w) { m->getSecBaseInfo({}, w); },
        s("base"), s("getSecBaseInfo"), std::nullopt, s("基本信息："), expect(baseInfo),
        replyVia(&M::getSecBaseInfoResult) });

    CommonSearchReq search;
    search.stUserInfo = callerIdentity;
    search.sKeyWord = "600";
    rows.append({ "sendCommonSearch", [search](M *m, ulong w) { m->sendCommonSearch(search, w); },
        s("search"), s("doCommonSearch"), std::nullopt, s("键盘精灵查询"), expect(search),
        replyVia(&M::getSearchResult) });

    HisChipDistReq chips;
    chips.sText1 = kStock;
    chips.iValue2 = 7;
    chips.iValue3 = 9;
    rows.append({ "getHisChipDisList", [](M *m, ulong w) { m->getHisChipDisList(kStock, 7, 9, w); },
        s("chipDist"), s("getHisChipDistSimple"), std::nullopt, s("筹码分布："), expect(chips),
        replyVia(&M::getHisChipDistRsp) });

    CodeDividendInfoReq dividend;
    dividend.iMarket = 257;
    dividend.sSecCode = QStringLiteral("600000");
    // A start date of 0 has to be sent as it is, not replaced by some default.
    dividend.iStartDate = 0;
    dividend.iEndDate = 20240105;
    rows.append({ "sendCodeDivdendInfo",
        [](M *m, ulong w) {
            m->sendCodeDivdendInfo(257, QStringLiteral("600000"), 0, 20240105, w);
        },
        s("DividendInfo"), s("getCodeDividendInfo"), std::nullopt, s("除权除息："),
        expect(dividend), replyVia(&M::getCodeDividendInfoResult) });

    QRR5DayReq qrr;
    qrr.sDtSecCode = kStock;
    rows.append({ "getQRR5Day", [](M *m, ulong w) { m->getQRR5Day(kStock, w); }, s("quantdata"),
        s("getQRR5Days"), std::nullopt, s("5日量比"), expect(qrr), replyVia(&M::getQRR5DayRsp) });

    CapitalDDZReq ddz;
    ddz.iExtra1 = 7;
    ddz.iCount = 500;
    ddz.sDtSecCode = kStock;
    // The caller does not pass the GUID; the sender has to add it.
    ddz.vtGuid = guidBytes();
    ddz.eSeriesType = 3;
    rows.append({ "getQuoteAdaptCapitalDDZ",
        [](M *m, ulong w) { m->getQuoteAdaptCapitalDDZ(7, 500, kStock, 3, w); }, s("secbaseadapt"),
        s("getQuoteAdaptCapitalDDZ"), std::nullopt, s("新游资动向"), expect(ddz),
        replyVia(&M::getQuoteAdaptCapitalDDZResult) });

    QuoteAdapt5DayCapitalReq fiveDay;
    fiveDay.sDtSecCode = kStock;
    fiveDay.eSeriesType = 2;
    rows.append({ "getQuoteAdapt5DayCapitalDDZ",
        [](M *m, ulong w) { m->getQuoteAdapt5DayCapitalDDZ(kStock, 2, w); }, s("secbaseadapt"),
        s("getQuoteAdapt5DayCapitalDDZ"), std::nullopt, s("新游资动向5日分时"), expect(fiveDay),
        replyVia(&M::getQuoteAdapt5DayCapitalDDZResult) });

    StockPlateDetailReq plates;
    plates.vDtSecCode = { kStock, QStringLiteral("0002000001") };
    // The init-capture copies just the codes, so the lambda does not refer to the local request
    // after this function has returned.
    rows.append({ "getStockPlateDetail",
        [codes = plates.vDtSecCode](M *m, ulong w) { m->getStockPlateDetail(codes, w); },
        s("statisticsbase"), s("getStockPlateDetail"), std::nullopt, s("获取所属板块"),
        expect(plates), replyVia(&M::getStockPlateDetailResult) });

    // The expected debug line has no label and therefore begins with the function name.
    StockQueryReq story;
    story.vText = { kStock, QStringLiteral("macd") };
    rows.append({ "sendStoryQuery", [story](M *m, ulong w) { m->sendStoryQuery(story, w); },
        s("stockcloudparam"), s("stockCloudParamMACDQuery"), std::nullopt, QString(), expect(story),
        replyVia(&M::getStockCloudParamMACDRspResult) });

    // Market statistics.
    RealMarketZDFBReq zdfb;
    // Only the GUID is filled in, and by the sender itself. It is the one thing this request needs
    // beyond its defaults.
    zdfb.vtGUID = guidBytes();
    rows.append({ "sendRealmarketzdfb", [](M *m, ulong w) { m->sendRealmarketzdfb(w); }, calc,
        s("getRealMarketZDFBRsp"), noToken, QString(), expect(zdfb),
        replyVia(&M::getRealMarketZDFBRspResult) });

    RealMarketQRReq qr;
    qr.vtGUID = guidBytes();
    rows.append({ "getRealMarketQR", [](M *m, ulong w) { m->getRealMarketQR(w); }, calc,
        s("getRealMarketQRDes"), std::nullopt, s("赚钱效应："), expect(qr),
        replyVia(&M::getRealMarketQRResult) });
    // Same function and same reply as getRealMarketQR above, but the request stays at its
    // defaults, without a GUID, and no debug line is written.
    rows.append({ "sendRealmarketqr", [](M *m, ulong w) { m->sendRealmarketqr(w); }, calc,
        s("getRealMarketQRDes"), std::nullopt, std::nullopt, expect(RealMarketQRReq()),
        replyVia(&M::getRealMarketQRResult) });

    QRTrendReq qrTrend;
    qrTrend.vtGUID = guidBytes();
    qrTrend.iExtra1 = 1;
    qrTrend.iExtra2 = 2;
    qrTrend.iExtra3 = 10;
    // The identity comes from the caller here, while the GUID beside it is filled in by the
    // sender.
    qrTrend.stUserInfo = callerIdentity;
    qrTrend.sDtSecCode = kPlate;
    rows.append({ "getQRTrend",
        [callerIdentity](M *m, ulong w) { m->getQRTrend(1, 2, 10, kPlate, callerIdentity, w); },
        calc, s("getTrendMarketQRDes"), std::nullopt, s("板块赚钱效应："), expect(qrTrend),
        replyVia(&M::getQRTrendResult) });

    PlateChangeStatReq plateChange;
    plateChange.sDtSecCode = kIndex;
    rows.append({ "sendPlateChangeState", [](M *m, ulong w) { m->sendPlateChangeState(kIndex, w); },
        calc, s("getPlateIndexChangeStat"), std::nullopt, s("指数涨跌分布："), expect(plateChange),
        replyVia(&M::getPlateChangeResult) });

    ChangeStatReq change;
    change.stUserInfo = callerIdentity;
    change.iExtra1 = 3;
    change.iExtra2 = 500;
    change.bExtra3 = true;
    rows.append({ "sendChangeState",
        [callerIdentity](M *m, ulong w) { m->sendChangeState(callerIdentity, 3, 500, true, w); },
        statinfo, s("getChangeStatDesc"), std::nullopt, s("市场涨跌："), expect(change),
        replyVia(&M::getChangeStateResult) });

    // From here on the request describes getMarketQuotation, which takes nothing but the window:
    // identity and both numbers are the sender's own. bExtra3 keeps the true set above.
    change.stUserInfo = builtIdentity(0);
    // Doubling this gives 8589934590, which needs 33 bits and so five varint bytes of 7 bits each.
    // The lowest group, 7e, becomes fe with the continuation bit, three full groups follow as ff,
    // and the remaining 31 ends the number as 1f. A signed -1 would fold to 1 and take a single
    // byte, so looking for these bytes in the frame tells the two apart.
    change.iExtra1 = 4294967295u;
    change.iExtra2 = 1;
    // Tag 1 travels unsigned: the varint of 2 x 4294967295, not the one of -1.
    rows.append({ "getMarketQuotation", [](M *m, ulong w) { m->getMarketQuotation(w); }, statinfo,
        s("getChangeStatDesc"), std::nullopt, std::nullopt, expect(change),
        replyVia(&M::getChangeStateResult), QByteArray::fromHex("13feffffff1f") });
    // Same function, other constants: 0 and 256 are what make this the K-line form of the request.
    change.iExtra1 = 0;
    change.iExtra2 = 256;
    rows.append({ "getMarketKLineQuotation", [](M *m, ulong w) { m->getMarketKLineQuotation(w); },
        statinfo, s("getChangeStatDesc"), std::nullopt, std::nullopt, expect(change),
        replyVia(&M::getChangeStateResult) });

    UnusualRecordSecondReq unusual;
    unusual.iCount = 200;
    // The call below passes 0 as the time, meaning the newest records, and the sender has to turn
    // it into 150000. The row after it passes 93512, which has to be sent unchanged.
    unusual.iTime = 150000;
    rows.append(
        { "sendUnusualRecord, newest", [](M *m, ulong w) { m->sendUnusualRecord(200, 0, w); },
            statinfo, s("getUnusualRecordSecond"), std::nullopt, s("异动："), expect(unusual),
            replyVia(&M::getUnusualRecordSecondRsp) });
    unusual.iTime = 93512;
    rows.append(
        { "sendUnusualRecord, older", [](M *m, ulong w) { m->sendUnusualRecord(200, 93512, w); },
            statinfo, s("getUnusualRecordSecond"), std::nullopt, s("异动："), expect(unusual),
            replyVia(&M::getUnusualRecordSecondRsp) });

    // Limits and historical quotes.
    LimitSummaryReq summary;
    summary.sExtra0 = kIndex;
    summary.iExtra1 = 3;
    summary.iExtra2 = 4;
    rows.append({ "sendLimitSummary", [](M *m, ulong w) { m->sendLimitSummary(kIndex, 3, 4, w); },
        limit, s("getLimitSummary"), std::nullopt, s("涨跌停："), expect(summary),
        replyVia(&M::getLimitSummaryResult) });

    IndexLimitInfoReq indexLimit;
    indexLimit.iExtra0 = 2;
    // The two flags differ, so a sender that exchanged them would be caught.
    indexLimit.bFlag1 = false;
    indexLimit.bFlag2 = true;
    indexLimit.iExtra3 = 7;
    rows.append(
        { "sendIndexLimitInfo", [](M *m, ulong w) { m->sendIndexLimitInfo(2, false, true, 7, w); },
            limit, s("getIndexLimitInfo"), std::nullopt, s("涨跌停："), expect(indexLimit),
            replyVia(&M::getIndexLimitInfoResult) });

    HisQuoteReq hisQuote;
    hisQuote.iDate = 20240105;
    hisQuote.vSecCode = { kStock, QStringLiteral("0002000001") };
    // The caller's order is date, codes, window; the codes are copied into the lambda.
    rows.append({ "getHisQuote",
        [codes = hisQuote.vSecCode](M *m, ulong w) { m->getHisQuote(20240105, codes, w); }, limit,
        s("getHisQuote"), std::nullopt, s("获取历史行情数据"), expect(hisQuote),
        replyVia(&M::getHisQuoteResult) });

    // Dragon-tiger lists.
    LHBStockListReq lhbList;
    // These lists carry the signed-in account. What is sent when nobody is signed in is checked in
    // watchListUploadNeedsASignedInAccount().
    lhbList.stUserInfo = builtIdentity(kAccountId);
    lhbList.sDate = QStringLiteral("2024-01-05");
    rows.append({ "getLHBStockList",
        [](M *m, ulong w) { m->getLHBStockList(QStringLiteral("2024-01-05"), w); }, charts,
        s("getLHBStockListExt"), std::nullopt, s("龙虎榜："), expect(lhbList),
        replyVia(&M::getLHBStockListResult) });

    LHBStockDetailExtReq lhbDetail;
    lhbDetail.stUserInfo = builtIdentity(kAccountId);
    lhbDetail.sDate = QStringLiteral("2024-01-05");
    lhbDetail.sDtSecCode = kStock;
    // The code comes before the date in this call, while getLHBStockList takes the date alone.
    rows.append({ "getLHBStockDetail",
        [](M *m, ulong w) { m->getLHBStockDetail(kStock, QStringLiteral("2024-01-05"), w); },
        charts, s("getLHBStockDetailExt"), std::nullopt, s("龙虎榜详情："), expect(lhbDetail),
        replyVia(&M::getLHBStockDetailResult) });

    LHBHistoryDateReq lhbDates;
    lhbDates.iStartYear = 1990;
    lhbDates.iEndYear = 2020;
    rows.append({ "getLHBHistoryDate", [](M *m, ulong w) { m->getLHBHistoryDate(1990, 2020, w); },
        charts, s("getLHBHistoryDateList"), std::nullopt, s("龙虎榜日期："), expect(lhbDates),
        replyVia(&M::getLHBHistoryDateResult) });
    // The overload without years works out its own range. The expected one is computed from the
    // UTC clock while this table is being built.
    rows.append(
        { "getLHBHistoryDate, up to this year", [](M *m, ulong w) { m->getLHBHistoryDate(w); },
            charts, s("getLHBHistoryDateList"), std::nullopt, s("龙虎榜日期："),
            expect(LHBHistoryDateReq::untilYearOf(QDateTime::currentDateTimeUtc())),
            replyVia(&M::getLHBHistoryDateResult) });
    return rows;
}

} // namespace

class tst_SourceSendersA : public Viroz::Test::TestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sendersWriteTheirRequests_data();
    void sendersWriteTheirRequests();
    void watchListUploadNeedsASignedInAccount();

    void repliesFromTheLocalServer();
    void everySenderIsAnswered();

private:
    // Starts the given server and connects the manager to it. Its checks return only from this
    // helper, so callers have to ask currentTestFailed() before going on.
    void connectTo(LocalServer &server);

    QTemporaryDir m_home;
    // The CacheManager holds plain pointers to this account and to the ticket below. They are
    // owned here and have to stay alive until cleanupTestCase() has cleared those pointers.
    std::unique_ptr<Account> m_account;
    std::unique_ptr<AccountTicket> m_ticket;
};

void tst_SourceSendersA::initTestCase()
{
    // The trace lines are what is checked here.
    QLoggingCategory::setFilterRules(QStringLiteral("viroz.trace.debug=true"));
    QVERIFY(m_home.isValid());
    // Home and the XDG directories point into the temporary directory before the manager or the
    // cache is first asked for, so that settings and data of the user running the test are neither
    // read nor changed.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toUtf8());

    m_account = std::make_unique<Account>();
    m_account->iAccountId = kAccountId;
    m_ticket = std::make_unique<AccountTicket>(sessionTicket());
    CacheManager *cache = CacheManager::instance();
    // Signs the test account in. Without both pointers saveMyStock() sends nothing.
    cache->account = m_account.get();
    cache->accountTicket = m_ticket.get();

    QCOMPARE(SourceManager::instance()->getGUID().size(), 16);
    // A wrong length points to the settings or the fixed text before the many comparisons that
    // contain this string start to fail.
    QCOMPARE(clientInformation().size(), 102);
}

void tst_SourceSendersA::cleanupTestCase()
{
    SourceManager::instance()->release();
    CacheManager *cache = CacheManager::instance();
    // The cache must not keep pointers to objects that are destroyed together with this test
    // object.
    cache->account = nullptr;
    cache->accountTicket = nullptr;
}

// The table is built when Qt Test asks for the rows, which is after initTestCase(), and not during
// static initialization.
void tst_SourceSendersA::sendersWriteTheirRequests_data()
{
    QTest::addColumn<SenderCase>("row");
    for (const SenderCase &row : senderCases())
        QTest::newRow(row.name) << row;
}

void tst_SourceSendersA::sendersWriteTheirRequests()
{
    QFETCH(SenderCase, row);
    SourceManager *manager = SourceManager::instance();
    // Above 2147483647, the largest signed 32-bit value, so a window id squeezed through an int on
    // its way would no longer match.
    const ulong winId = 4000000001ul;

    // No connection is made in this test; the frame is taken from the signal that would pass it to
    // one.
    QSignalSpy frames(manager, &SourceManager::sendSourceMessage);
    s_debugLines.clear();
    // The collecting handler is installed only around the call, so the list holds what this sender
    // wrote and nothing from the checks.
    s_previousHandler = qInstallMessageHandler(collectDebugLines);
    row.send(manager, winId);
    qInstallMessageHandler(s_previousHandler);

    // Exactly one frame per call; the checks below look at that one.
    QCOMPARE(frames.count(), 1);
    const QByteArray frame = frames.at(0).at(0).toByteArray();
    tars::MapProtoLite packet;
    packet.decode(frame, int(tars::kFrameHeaderLength));
    QCOMPARE(packet.getServantName(), row.servant);
    QCOMPARE(packet.getFuncName(), row.function);

    // The whole map is compared, so an entry that should not be there fails the row just like a
    // missing one.
    QMap<QString, QString> context;
    if (row.token) {
        context.insert(QStringLiteral("GUID"), DeploymentSettings::appGuid());
        context.insert(QStringLiteral("TOKEN"), *row.token);
    }
    QCOMPARE(packet.packet().mContext, context);

    const QString mismatch = row.request(packet);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    if (!row.wireBytes.isEmpty())
        QVERIFY2(frame.contains(row.wireBytes), frame.toHex(' ').constData());

    // The expected line consists of the label, the function name, " send len: " and the size of
    // the frame with its header. For getLimitSummary it starts with 涨跌停：getLimitSummary send len:
    // and ends with the number of bytes.
    QStringList trace;
    if (row.trace)
        trace << *row.trace + row.function + QStringLiteral(" send len: ")
                + QString::number(frame.size());
    QCOMPARE(s_debugLines, trace);

    // Filed under the caller's window: the reply is announced to it and its getter takes it.
    Listener listener(manager);
    // The id comes from the frame just sent. The request under it was filed by the sender itself,
    // so this also shows that it was given the right window and function.
    QVERIFY(row.reply(manager, winId, row.function, packet.getRequestId()));
    QCOMPARE(listener.replies, (QList<QPair<ulong, QString>> { { winId, row.function } }));
}

void tst_SourceSendersA::watchListUploadNeedsASignedInAccount()
{
    SourceManager *manager = SourceManager::instance();
    CacheManager *cache = CacheManager::instance();
    QSignalSpy frames(manager, &SourceManager::sendSourceMessage);

    // Only the ticket is missing in the first call and only the account in the second, so each is
    // shown to be enough to stop the upload.
    cache->accountTicket = nullptr;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^saveMyStock: ")));
    manager->saveMyStock(watchList({ kStock }, 1), 11);
    cache->accountTicket = m_ticket.get();

    cache->account = nullptr;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^saveMyStock: ")));
    manager->saveMyStock(watchList({ kStock }, 1), 11);
    // The dragon-tiger lists go out with the identity without account instead.
    manager->getLHBStockList(QStringLiteral("2024-01-05"), 11);
    // Restored before the first check, because a failing check leaves the function at once and
    // would pass the signed-out state on to the tests that follow.
    cache->account = m_account.get();

    // Three calls, one frame: neither upload was sent, and the next lines show that the frame
    // belongs to the list request.
    QCOMPARE(frames.count(), 1);
    tars::MapProtoLite packet;
    packet.decode(frames.at(0).at(0).toByteArray(), int(tars::kFrameHeaderLength));
    QCOMPARE(packet.getFuncName(), QStringLiteral("getLHBStockListExt"));
    LHBStockListReq sent;
    packet.read(QStringLiteral("req"), sent);
    QVERIFY(sent.stUserInfo == builtIdentity(0));
    // This request gets no answer, so it is dropped here and does not stay pending in the shared
    // manager.
    manager->releaseWindow(11);
}

void tst_SourceSendersA::connectTo(LocalServer &server)
{
    // The server works from this one market time, so prices do not move between two replies. The
    // tests compare rows that come from separate requests and depend on that.
    Fixtures::MarketClock clock;
    clock.minutesElapsed = 120;
    server.setFixedClock(clock);
    // The session whose ticket the senders carry.
    server.data()->addSession(
        kAccountId, sessionTicket(), QDateTime::currentSecsSinceEpoch() + 24 * 3600);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Read after start(), once the server is listening, and captured by value, since this local is
    // gone when the manager asks for the endpoint again.
    const quint16 port = server.port(LocalServer::Connection::Source);

    SourceManager *manager = SourceManager::instance();
    manager->setEndpointProvider(
        [port] { return AnsycSocket::Endpoint(QStringLiteral("127.0.0.1"), port); });
    // Connected before start(), so that the signal cannot come too early to be counted.
    Listener listener(manager);
    manager->start();
    QTRY_VERIFY_WITH_TIMEOUT(listener.connects > 0, 60000);
}

void tst_SourceSendersA::repliesFromTheLocalServer()
{
    LocalServer server;
    connectTo(server);
    // A failed check inside connectTo() returned from that function only. Going on without a
    // connection would mean waiting a full minute for replies that cannot come.
    if (QTest::currentTestFailed())
        return;
    SourceManager *manager = SourceManager::instance();
    Listener listener(manager);

    // One window for each request. The three rankings share a function name, so under a single
    // window each would replace the one before it, and only the last would be answered.
    const ulong whole = 501;
    const ulong page = 502;
    const ulong rising = 503;
    const ulong search = 504;
    const ulong saved = 505;
    const QString sortFunction = QStringLiteral("getPCQuoteSort");

    // All A-shares by change, descending; a page of the same; the first rows ascending.
    const int changeField = 14;
    // Direction 0 is descending and 1 ascending. A count of 0 asks for the whole list, as the
    // check of iTotal against the number of rows confirms below.
    manager->getRankingList(changeField, 0, 1, 0, 0, whole);
    manager->getRankingList(changeField, 0, 1, 10, 20, page);
    manager->getRankingList(changeField, 1, 1, 0, 5, rising);

    CommonSearchReq searchReq;
    searchReq.stUserInfo = UserInfo::getUserInfo(kAccountId);
    searchReq.sKeyWord = "600";
    manager->sendCommonSearch(searchReq, search);

    // Uploaded with version 0; the version to expect on download is the one in the server's reply.
    const ProSecInfoList uploaded
        = watchList({ kStock, QStringLiteral("0101600004"), QStringLiteral("0002000001") }, 0);
    manager->saveMyStock(uploaded, saved);

    QTRY_VERIFY_WITH_TIMEOUT(listener.has(whole, sortFunction) && listener.has(page, sortFunction)
            && listener.has(rising, sortFunction)
            && listener.has(search, QStringLiteral("doCommonSearch"))
            && listener.has(saved, QStringLiteral("savePortfolio")),
        60000);

    const std::unique_ptr<RDQuoteSortRsp> all(manager->getQuoteSort(whole, sortFunction));
    const std::unique_ptr<RDQuoteSortRsp> part(manager->getQuoteSort(page, sortFunction));
    const std::unique_ptr<RDQuoteSortRsp> up(manager->getQuoteSort(rising, sortFunction));
    // An announcement may come without a record, so the pointers are checked before they are used.
    QVERIFY(all && part && up);
    // The page covers rows 10 to 29 of the whole list, so the comparison below needs at least 30
    // rows.
    QVERIFY(all->vRDQuoteSortDesc.size() > 30);
    QCOMPARE(all->iTotal, all->vRDQuoteSortDesc.size());
    // A page reports the size of the full list as its total, not its own 20 rows.
    QCOMPARE(part->iTotal, all->iTotal);
    for (int i = 1; i < all->vRDQuoteSortDesc.size(); ++i)
        QVERIFY(Fixtures::sortValue(all->vRDQuoteSortDesc.at(i - 1), changeField)
            >= Fixtures::sortValue(all->vRDQuoteSortDesc.at(i), changeField));
    QCOMPARE(part->vRDQuoteSortDesc.size(), 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(
            part->vRDQuoteSortDesc.at(i).sDtSecCode, all->vRDQuoteSortDesc.at(10 + i).sDtSecCode);
    QCOMPARE(up->vRDQuoteSortDesc.size(), 5);
    // The lowest value comes first in ascending order and last in descending order, so both
    // replies have to name the same stock there.
    QCOMPARE(up->vRDQuoteSortDesc.first().sDtSecCode, all->vRDQuoteSortDesc.last().sDtSecCode);
    for (int i = 1; i < 5; ++i)
        QVERIFY(Fixtures::sortValue(up->vRDQuoteSortDesc.at(i - 1), changeField)
            <= Fixtures::sortValue(up->vRDQuoteSortDesc.at(i), changeField));

    const std::unique_ptr<CommonSearchRsp> found(
        manager->getSearchResult(search, QStringLiteral("doCommonSearch")));
    QVERIFY(found);
    QVERIFY(!found->stSecResult.vSecInfo.isEmpty());
    for (const SecInfo &info : qAsConst(found->stSecResult.vSecInfo))
        QVERIFY2(
            info.sDtSecCode.right(6).startsWith(QLatin1String("600")), qPrintable(info.sDtSecCode));

    const std::unique_ptr<SavePortfolioRsp> stored(
        manager->getSavePortfolioResult(saved, QStringLiteral("savePortfolio")));
    QVERIFY(stored);
    QVERIFY(stored->iVersion > 0);

    // The list comes back whole, at the version the upload got.
    QueryPortfolioReq query;
    query.stUserInfo = UserInfo::getUserInfo(kAccountId);
    query.iAccountId = kAccountId;
    query.stAccountTicket = sessionTicket();
    // The window that uploaded is used again. This does not disturb anything, because requests are
    // filed by window and function together and queryPortfolio is another function.
    manager->sendQueryportfolio(query, QString(), saved);
    QTRY_VERIFY_WITH_TIMEOUT(listener.has(saved, QStringLiteral("queryPortfolio")), 60000);
    const std::unique_ptr<QueryPortfolioRsp> downloaded(
        manager->getQueryPortfolioResult(saved, QStringLiteral("queryPortfolio")));
    QVERIFY(downloaded);
    // Ties the two replies together: the download has to be the state that this upload created,
    // not an earlier one.
    QCOMPARE(downloaded->stProSecInfoList.iVersion, stored->iVersion);
    QCOMPARE(downloaded->stProSecInfoList.vProSecInfo, uploaded.vProSecInfo);

    // Ends the connection while the local server still exists; the server is destroyed when the
    // function returns.
    manager->release();
}

// Each request decodes on the server side and its reply into the getter's record.
void tst_SourceSendersA::everySenderIsAnswered()
{
    LocalServer server;
    connectTo(server);
    if (QTest::currentTestFailed())
        return;
    SourceManager *manager = SourceManager::instance();
    Listener listener(manager);

    const QList<SenderCase> rows = senderCases();
    // Row i uses window 700 + i. Several rows share a function name, such as the three that send
    // getChangeStatDesc, and would otherwise replace each other's pending request.
    const ulong firstWinId = 700;
    for (int i = 0; i < rows.size(); ++i)
        rows.at(i).send(manager, firstWinId + ulong(i));
    // True once each row's own window has been told of a reply to its function, in whatever order
    // the replies come.
    const auto answered = [&] {
        for (int i = 0; i < rows.size(); ++i)
            if (!listener.has(firstWinId + ulong(i), rows.at(i).function))
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(answered(), 60000);
    // The empty last argument means that no reply is made up: the getter has to find the server's.
    // Waiting for the announcements is not enough, since a reply that cannot be decoded is
    // announced too and then gives no record.
    for (int i = 0; i < rows.size(); ++i)
        QVERIFY2(rows.at(i).reply(manager, firstWinId + ulong(i), rows.at(i).function, {}),
            rows.at(i).name);

    manager->release();
}

// A QCoreApplication is enough here, as the tests need an event loop and sockets but no windows;
// the window ids are plain numbers.
QTEST_GUILESS_MAIN(tst_SourceSendersA)

#include "tst_sourcesenders_a.moc"
