// Senders of the source connection: quotes, lists, security data, the watch list, market
// statistics, limits and the dragon-tiger lists.

#include "cache/account.h"
#include "cache/cachemanager.h"
#include "core/deploymentsettings.h"
#include "core/marketclock.h"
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
#include "network/sourcemanager.h"

#include <QDateTime>
#include <QDebug>

namespace Viroz {

namespace {

// The client-information string of the identity records; the serial is the operator's.
QString clientInformation()
{
    // The serial is read from the settings on each call, so a changed setting shows up in the next
    // identity record. It goes in unescaped between "SN=" and "&VN", so it must not contain '&',
    // which separates the pairs.
    return QStringLiteral("SN=")
        + DeploymentSettings::value(QStringLiteral("identity/clientSerial")).toString()
        + QStringLiteral("&VN=275061417&BN=0&VC=APPLE&MO=iPhone&RL=414_896&CHID=appstore&LCID=0"
                         "&RV=&OS=12.4&DV=V1");
}

// Gives a borrowed pointer to the cache's current account. Null means nobody is signed in, so test
// it before use and fetch it again for each request.
const Account *signedInAccount()
{
    return CacheManager::instance()->account;
}

// Folds "not signed in" into id 0, for requests that go out with or without an account.
// saveMyStock needs to tell the two apart and so tests the pointer itself.
uint32_t signedInAccountId()
{
    const Account *account = signedInAccount();
    return account ? uint32_t(account->iAccountId) : 0;
}

// Copies byte for byte by length: zero bytes inside the GUID are kept and no terminator is added.
// An empty GUID gives an empty vector.
std::vector<char> guidBytes(const QByteArray &guid)
{
    return std::vector<char>(guid.cbegin(), guid.cend());
}

} // namespace

// Builds the identity record that several requests carry. The caller picks the account id: 0 where
// the request is not tied to an account, signedInAccountId() for the dragon-tiger lists, the
// account's own id for a watch-list upload. The GUID is read at call time, so build a new record
// per request instead of keeping one.
UserInfo SourceManager::_clientIdentity(uint32_t accountId) const
{
    UserInfo info;
    info.vtGuid = guidBytes(getGUID());
    info.sClientInfo = clientInformation();
    info.sAppId = packageName;
    info.iAccountId = accountId;
    info.bExtra9 = true;
    return info;
}

// ---- Watch list ----------------------------------------------------------------------------

void SourceManager::sendQueryportfolio(
    const QueryPortfolioReq &req, const QString &token, ulong winId)
{
    // The token travels beside the request as a separate argument; the request itself is passed on
    // as the caller filled it.
    sendWithToken(req, winId, token, QStringLiteral("发送自选股"));
}

void SourceManager::saveMyStock(const ProSecInfoList &list, ulong winId)
{
    // Both pointers are taken before anything is built, because the request needs the account's id
    // and the ticket together. If either is null the method returns without sending, so no reply
    // will follow for this winId.
    const Account *account = signedInAccount();
    const AccountTicket *ticket = CacheManager::instance()->accountTicket;
    // An upload under no account, or without the session's ticket, could only be refused or
    // land on the wrong list.
    if (!account || !ticket) {
        qWarning() << "saveMyStock: no signed-in account, the watch list is not uploaded";
        return;
    }
    SavePortfolioReq req;
    // The account id goes out twice, inside the identity and in the request's own iAccountId. Both
    // come from the same account pointer and have to stay equal.
    req.stUserInfo = _clientIdentity(uint32_t(account->iAccountId));
    req.stProSecInfoList = list;
    req.iAccountId = uint32_t(account->iAccountId);
    // The dereference relies on the null check above; keep that check ahead of it.
    req.stAccountTicket = *ticket;
    send(req, winId, QStringLiteral("保存自选股"));
}

// ---- Quotes, lists and security data ---------------------------------------------------------

void SourceManager::sendQuotePortfili(
    const RDQuoteportfiliReq &req, const QString &token, ulong winId)
{
    sendWithToken(req, winId, token, QStringLiteral("股票查询"));
}

void SourceManager::getRankingList(
    int sortField, int direction, int set, int start, int count, ulong winId)
{
    // The argument order differs from the field order: set comes third but fills eSortSet. All
    // five are ints, so a swapped call still compiles. For example, (2, 1, 0, 30, 15) gives
    // eSortField 2, eSortDir 1, eSortSet 0, iStart 30 and iCount 15.
    RDQuoteSortReq req;
    req.eSortSet = set;
    req.eSortField = sortField;
    req.eSortDir = direction;
    req.iStart = start;
    req.iCount = count;
    send(req, winId, QStringLiteral("沪深板块1："));
}

void SourceManager::getPlateStockList(
    const QString &plateCode, int sortField, int direction, int start, int count, ulong winId)
{
    // Takes the same sorting and paging values as getRankingList, but the plate code replaces the
    // sort set as the choice of securities.
    RDQuotePlateStockListReq req;
    req.sPlateCode = plateCode;
    req.eSortField = sortField;
    req.eSortDir = direction;
    req.iStart = start;
    req.iCount = count;
    send(req, winId, QStringLiteral("沪深板块2："));
}

void SourceManager::sendQuoteIndexStockList(
    const QString &indexCode, int sortField, int direction, int start, int count, ulong winId)
{
    // Same shape as getPlateStockList with an index code. The request type differs, so the two
    // codes are not interchangeable.
    RDQuoteIndexStockListReq req;
    req.sIndexCode = indexCode;
    req.eSortField = sortField;
    req.eSortDir = direction;
    req.iStart = start;
    req.iCount = count;
    send(req, winId, QStringLiteral("板块个股排序："));
}

void SourceManager::sendTradingTime(int now, ulong winId)
{
    // The time comes from the caller; no clock is read here.
    TradingTimeReq req;
    req.iTime = now;
    send(req, winId, QStringLiteral("traing查询"));
}

void SourceManager::getPriceTick(int kind, const QString &code, int first, int second, ulong winId)
{
    // The kind is fixed through the constructor, while the code and the two range values are
    // assigned afterwards.
    PriceTickReq req(kind);
    req.sDtSecCode = code;
    req.iStart = first;
    req.iCount = second;
    send(req, winId, QStringLiteral("获取价位表请求"));
}

void SourceManager::sendHistoryTrend(
    const QString &code, const QString &date, ulong winId, int count)
{
    // count fills iDays and stands after winId in the signature, unlike in the other senders. Both
    // are integers, so exchanging them would convert silently.
    RtMinReq req;
    req.sDtSecCode = code;
    req.iDays = count;
    req.sDate = date;
    req.iExtra3 = 0;
    send(req, winId, QStringLiteral("历史分时查询"));
}

void SourceManager::getSecBaseInfo(const std::vector<QString> &codes, ulong winId)
{
    // Account id 0 is used even when somebody is signed in, so the request does not depend on the
    // sign-in state.
    SecBaseInfoReq req;
    req.stUserInfo = _clientIdentity(0);
    req.vSecCode = codes;
    send(req, winId, QStringLiteral("基本信息："));
}

void SourceManager::sendCommonSearch(const CommonSearchReq &req, ulong winId)
{
    send(req, winId, QStringLiteral("键盘精灵查询"));
}

void SourceManager::getHisChipDisList(const QString &code, int first, int second, ulong winId)
{
    HisChipDistReq req;
    // Sends a default-constructed identity instead of _clientIdentity(), so the GUID, client
    // information and app id are not filled in here.
    req.stUserInfo = UserInfo();
    req.sText1 = code;
    req.iValue2 = first;
    req.iValue3 = second;
    send(req, winId, QStringLiteral("筹码分布："));
}

void SourceManager::sendCodeDivdendInfo(
    unsigned int market, const QString &code, int first, int second, ulong winId)
{
    CodeDividendInfoReq req;
    req.iMarket = market;
    req.sSecCode = code;
    // The casts keep the bit pattern: 20240105 stays as it is, but a negative value wraps, -1
    // becoming 4294967295. Pass non-negative dates.
    req.iStartDate = uint32_t(first);
    req.iEndDate = uint32_t(second);
    send(req, winId, QStringLiteral("除权除息："));
}

void SourceManager::getQRR5Day(const QString &code, ulong winId)
{
    QRR5DayReq req;
    req.sDtSecCode = code;
    send(req, winId, QStringLiteral("5日量比"));
}

void SourceManager::getQuoteAdaptCapitalDDZ(
    int first, int second, const QString &code, int third, ulong winId)
{
    // The integers lie on both sides of the code: first fills iExtra1, second iCount and third
    // eSeriesType. A call with (1, 240, code, 3) therefore asks for a count of 240 in series type
    // 3.
    CapitalDDZReq req;
    req.iExtra1 = first;
    req.iCount = second;
    req.sDtSecCode = code;
    req.vtGuid = guidBytes(getGUID());
    req.eSeriesType = third;
    send(req, winId, QStringLiteral("新游资动向"));
}

void SourceManager::getQuoteAdapt5DayCapitalDDZ(const QString &code, int first, ulong winId)
{
    // Unlike getQuoteAdaptCapitalDDZ, this request gets neither a GUID nor a count; the code and
    // the series type are its whole input.
    QuoteAdapt5DayCapitalReq req;
    req.sDtSecCode = code;
    req.eSeriesType = first;
    send(req, winId, QStringLiteral("新游资动向5日分时"));
}

void SourceManager::getStockPlateDetail(const QList<QString> &codes, ulong winId)
{
    StockPlateDetailReq req;
    req.vDtSecCode = codes;
    send(req, winId, QStringLiteral("获取所属板块"));
}

void SourceManager::sendStoryQuery(const StockQueryReq &req, ulong winId)
{
    // The caller's request goes out unchanged and without a label, which the other send calls here
    // do pass.
    send(req, winId);
}

// ---- Market statistics -----------------------------------------------------------------------

void SourceManager::sendRealmarketzdfb(ulong winId)
{
    RealMarketZDFBReq req;
    // The GUID goes straight into the record; this request carries no UserInfo.
    req.vtGUID = guidBytes(getGUID());
    sendWithToken(req, winId, QString());
}

void SourceManager::getRealMarketQR(ulong winId)
{
    // Uses the same request type as sendRealmarketqr, but with the GUID filled in and a label.
    RealMarketQRReq req;
    req.vtGUID = guidBytes(getGUID());
    send(req, winId, QStringLiteral("赚钱效应："));
}

void SourceManager::sendRealmarketqr(ulong winId)
{
    // Sends the bare record: no GUID is set, and sendUntraced takes no label. Use getRealMarketQR
    // where the GUID has to be present.
    sendUntraced(RealMarketQRReq(), winId);
}

void SourceManager::getQRTrend(int first, int second, int third, const QString &plateCode,
    const UserInfo &identity, ulong winId)
{
    // The identity is the caller's and is passed on as given, while the GUID beside it is read
    // here. The two agree only if the caller built its identity from the same GUID.
    QRTrendReq req;
    req.vtGUID = guidBytes(getGUID());
    req.iExtra1 = first;
    req.iExtra2 = second;
    req.iExtra3 = third;
    req.stUserInfo = identity;
    req.sDtSecCode = plateCode;
    send(req, winId, QStringLiteral("板块赚钱效应："));
}

void SourceManager::sendPlateChangeState(const QString &code, ulong winId)
{
    PlateChangeStatReq req;
    req.sDtSecCode = code;
    send(req, winId, QStringLiteral("指数涨跌分布："));
}

void SourceManager::sendChangeState(
    const UserInfo &identity, int first, int second, bool flag, ulong winId)
{
    // The general form of ChangeStatReq; getMarketQuotation and getMarketKLineQuotation send the
    // same type with fixed values. The casts let a caller pass -1 to get 4294967295, the value
    // getMarketQuotation uses.
    ChangeStatReq req;
    req.stUserInfo = identity;
    req.iExtra1 = uint32_t(first);
    req.iExtra2 = uint32_t(second);
    req.bExtra3 = flag;
    send(req, winId, QStringLiteral("市场涨跌："));
}

void SourceManager::getMarketQuotation(ulong winId)
{
    ChangeStatReq req;
    req.stUserInfo = _clientIdentity(0);
    // The largest 32-bit unsigned value. The u suffix keeps the literal unsigned; it does not fit
    // a signed 32-bit int.
    req.iExtra1 = 4294967295u;
    req.iExtra2 = 1;
    req.bExtra3 = true;
    sendUntraced(req, winId);
}

void SourceManager::getMarketKLineQuotation(ulong winId)
{
    ChangeStatReq req;
    req.stUserInfo = _clientIdentity(0);
    // This pair, 0 and 256, is what sets the request apart from getMarketQuotation; identity, flag
    // and request type are the same.
    req.iExtra1 = 0;
    req.iExtra2 = 256;
    req.bExtra3 = true;
    sendUntraced(req, winId);
}

void SourceManager::sendUnusualRecord(int count, int from, ulong winId)
{
    // Tag 0 keeps the record's 0.
    UnusualRecordSecondReq req;
    req.iCount = count;
    // A start of 0 leaves iTime as the record was constructed. Other values, negative ones
    // included, are passed on without a range check.
    if (from != 0)
        req.iTime = from;
    send(req, winId, QStringLiteral("异动："));
}

// ---- Limits and historical quotes ------------------------------------------------------------

void SourceManager::sendLimitSummary(const QString &code, int first, int second, ulong winId)
{
    // The label is the same text as in sendIndexLimitInfo, so it does not tell the two requests
    // apart.
    LimitSummaryReq req;
    req.sExtra0 = code;
    req.iExtra1 = first;
    req.iExtra2 = second;
    send(req, winId, QStringLiteral("涨跌停："));
}

void SourceManager::sendIndexLimitInfo(int first, bool second, bool third, int fourth, ulong winId)
{
    // The two flags sit between the integers. Since bool and int convert to each other silently, a
    // misplaced argument compiles and merely sends other values.
    IndexLimitInfoReq req;
    req.iExtra0 = first;
    req.bFlag1 = second;
    req.bFlag2 = third;
    req.iExtra3 = fourth;
    send(req, winId, QStringLiteral("涨跌停："));
}

void SourceManager::getHisQuote(int date, const QList<QString> &codes, ulong winId)
{
    // One date applies to the whole code list; different dates need separate calls.
    HisQuoteReq req;
    req.iDate = date;
    req.vSecCode = codes;
    send(req, winId, QStringLiteral("获取历史行情数据"));
}

// ---- Dragon-tiger lists ----------------------------------------------------------------------

void SourceManager::getLHBStockList(const QString &date, ulong winId)
{
    LHBStockListReq req;
    // Signed out, this goes out with account id 0 instead of being dropped as saveMyStock does.
    req.stUserInfo = _clientIdentity(signedInAccountId());
    req.sDate = date;
    send(req, winId, QStringLiteral("龙虎榜："));
}

void SourceManager::getLHBStockDetail(const QString &code, const QString &date, ulong winId)
{
    // Code and date are both strings, so exchanging them compiles. The code comes first in the
    // signature although the date is assigned first.
    LHBStockDetailExtReq req;
    req.stUserInfo = _clientIdentity(signedInAccountId());
    req.sDate = date;
    req.sDtSecCode = code;
    send(req, winId, QStringLiteral("龙虎榜详情："));
}

void SourceManager::getLHBHistoryDate(int first, int second, ulong winId)
{
    // The bounds are years, not full dates, and are sent as given, with no check that the first is
    // not after the second.
    LHBHistoryDateReq req;
    req.iStartYear = first;
    req.iEndYear = second;
    send(req, winId, QStringLiteral("龙虎榜日期："));
}

void SourceManager::getLHBHistoryDate(ulong winId)
{
    // Derives the range from the market clock's current time, then hands the two years to the
    // overload above. Both forms thus share one place that builds and labels the request.
    const LHBHistoryDateReq range = LHBHistoryDateReq::untilYearOf(MarketClock::now());
    getLHBHistoryDate(range.iStartYear, range.iEndYear, winId);
}

} // namespace Viroz
