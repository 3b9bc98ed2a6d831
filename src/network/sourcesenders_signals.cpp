// Senders of the strategy and signal services and of the connect-scheme services.

#include "network/sourcemanager.h"

#include "core/deploymentsettings.h"
#include "domain/bullbeartrend.h"
#include "domain/capitalflow.h"
#include "domain/duokong.h"
#include "domain/ggttopten.h"
#include "domain/hshkholding.h"
#include "domain/marketanalysis.h"
#include "domain/platechance.h"
#include "domain/stockpolicy.h"
#include "domain/strategydetail.h"
#include "domain/strategylist.h"
#include "domain/userinfo.h"
#include "domain/widthindicator.h"

#include <QDate>

namespace Viroz {

// --- strategy and signal services ------------------------------------------------------------

void SourceManager::sendBullBearTrendSig(
    const QString &code, int first, int second, int third, int fourth, int fifth, ulong winId)
{
    // The arguments do not follow the field order. Calling with (code, 1, 2, 3, 4, 5) gives
    // ePeriod 1, iExtra1 2, eAdjustType 3, iExtra3 4 and iCount 5. As they are plain ints, the
    // compiler will not notice a mix-up.
    BullBearTrendSigReq req;
    req.sDtSecCode = code;
    req.iExtra1 = second;
    req.iCount = fifth;
    req.iExtra3 = fourth;
    req.eAdjustType = third;
    req.ePeriod = first;
    send(req, winId, QStringLiteral("Marvok"));
}

void SourceManager::sendBullBearTrendSigExt(const QString &code, const QList<int> &list, int first,
    int second, int third, int fourth, ulong winId)
{
    // The second and fourth integers cross over: 1, 2, 3, 4 arrive as iExtra1 1, iExtra4 2,
    // iExtra3 3 and iExtra2 4. Keep this mapping when changing the signature, or existing callers
    // will send exchanged values.
    BullBearTrendSigExtReq req;
    req.sExtra0 = code;
    req.iExtra1 = first;
    req.iExtra2 = fourth;
    req.iExtra3 = third;
    req.iExtra4 = second;
    req.vExtra5 = list;
    send(req, winId, QStringLiteral("MarvokExt"));
}

void SourceManager::sendBullBearTrendList(const QList<int> &signalTypes, int first, int second,
    const BullBearTrendSortAttr &sortAttr, int third, int fourth, int fifth, ulong winId)
{
    // The field numbers run ahead of the parameter names, because the signal types and the sort
    // attribute take places of their own: first goes to iExtra2, third to iExtra5 and fifth to
    // iExtra7. The fourth integer is the date.
    BullBearTrendListReq req;
    req.vSignalType = signalTypes;
    req.iExtra2 = first;
    req.iExtra3 = second;
    req.stSortAttr = sortAttr;
    req.iExtra5 = third;
    req.iDate = fourth;
    req.iExtra7 = fifth;
    send(req, winId, QStringLiteral("Marvok股票池"));
}

void SourceManager::sendBullBearCalendar(
    int first, int second, int third, const QList<int> &list, ulong winId)
{
    // Here the integers keep their order, and the list follows them as the last field.
    BullBearCalendarReq req;
    req.iExtra0 = first;
    req.iExtra1 = second;
    req.iExtra2 = third;
    req.vExtra3 = list;
    send(req, winId, QStringLiteral("Marvok股票池日期"));
}

void SourceManager::sendBullBearBSPoint(
    const QString &code, int first, int second, int third, ulong winId)
{
    // Integers map in order, shifted by one because the code holds place 0.
    BullBearBSPointReq req;
    req.sExtra0 = code;
    req.iExtra1 = first;
    req.iExtra2 = second;
    req.iExtra3 = third;
    send(req, winId, QStringLiteral("三斧信号："));
}

void SourceManager::getBullBearSimpleSignal(const QString &code, int first, int second, ulong winId)
{
    // Takes two integers where sendBullBearBSPoint takes three; the request types are distinct.
    BullBearSimpleSignalReq req;
    req.sDtSecCode = code;
    req.iExtra1 = first;
    req.iExtra2 = second;
    send(req, winId, QStringLiteral("牛熊信号："));
}

void SourceManager::getBullBearPolicyList(int first, int second, int third, int fourth,
    const BullBearSortAttr &sortAttr, int fifth, ulong winId)
{
    // third and fourth are exchanged on the way into the record: 1, 2, 3, 4 become iExtra0 1,
    // iExtra1 2, iExtra3 3 and iExtra2 4. The fifth follows the sort attribute, as iExtra5.
    BullBearPolicyListReq req;
    req.iExtra0 = first;
    req.iExtra1 = second;
    req.iExtra2 = fourth;
    req.iExtra3 = third;
    req.stSortAttr = sortAttr;
    req.iExtra5 = fifth;
    send(req, winId, QStringLiteral("牛熊信号股票池："));
}

void SourceManager::getBullBearMonitorList(
    int first, int second, const BullBearSortAttr &sortAttr, ulong winId)
{
    // The two integers are reversed: a call with (7, 9) sends iExtra0 9 and iExtra1 7.
    BullBearMonitorListReq req;
    req.iExtra0 = second;
    req.iExtra1 = first;
    req.stSortAttr = sortAttr;
    send(req, winId, QStringLiteral("选股监控："));
}

void SourceManager::getBullBearPeriod(
    const QString &code, int period, int first, int second, ulong winId)
{
    // The period is a named argument directly after the code, so the remaining two integers start
    // at iExtra2.
    BullBearPeriodBSReq req;
    req.sExtra0 = code;
    req.ePeriod = period;
    req.iExtra2 = first;
    req.iExtra3 = second;
    send(req, winId, QStringLiteral("BS点查询："));
}

void SourceManager::getBullBearPolicyCalendar(int first, int second, int third, ulong winId)
{
    BullBearPolicyCalendarReq req;
    // The one request in this group of senders that carries an identity. Account id 0 keeps it
    // independent of who is signed in.
    req.stUserInfo = _clientIdentity(0);
    req.iExtra1 = first;
    req.iExtra2 = second;
    req.iExtra3 = third;
    send(req, winId, QStringLiteral("Marvok股池日历"));
}

void SourceManager::getDuoKongBSPoint(
    const QString &code, int first, int second, int third, ulong winId)
{
    // first is the count here, whereas in sendBullBearBSPoint the same position fills iExtra1.
    // Check the order when moving a call from one to the other.
    DuoKongBSPointReq req;
    req.sDtSecCode = code;
    req.iCount = first;
    req.iExtra2 = second;
    req.iExtra3 = third;
    send(req, winId, QStringLiteral("线下Marvok买卖点："));
}

void SourceManager::getDuoKongSecSignal(
    const QString &code, int first, int second, int third, int fourth, int fifth, ulong winId)
{
    // The order differs from sendBullBearTrendSig: the signal kind comes first, the count second,
    // and the K-line type last instead of leading. For (code, 1, 200, 0, 2, 5) the record holds
    // eSigKind 1, iCount 200, iExtra3 0, eAdjust 2 and eKLineType 5.
    DuoKongSigReq req;
    req.sDtSecCode = code;
    req.eSigKind = first;
    req.iCount = second;
    req.iExtra3 = third;
    req.eAdjust = fourth;
    req.eKLineType = fifth;
    send(req, winId, QStringLiteral("线下Marvok："));
}

void SourceManager::getDuoKongList(int first, int second, const DuoKongSortAttr &sortAttr,
    int third, int fourth, int fifth, ulong winId)
{
    // Field numbers are offset from the parameter names: first fills iExtra2, and after the sort
    // attribute third to fifth fill iExtra5 to iExtra7.
    DuoKongListReq req;
    req.iExtra2 = first;
    req.iExtra3 = second;
    req.stSortAttr = sortAttr;
    req.iExtra5 = third;
    req.iExtra6 = fourth;
    req.iExtra7 = fifth;
    // Goes through sendUntraced, so there is no label, unlike with the other senders of this
    // group.
    sendUntraced(req, winId);
}

void SourceManager::getProPlateChance(int count, ulong winId)
{
    // Same single count as getPlateChanceDataEx but another request type, so the two cannot
    // replace each other.
    ProPlateChanceReq req;
    req.iExtra0 = count;
    send(req, winId, QStringLiteral("getProPlateChance："));
}

void SourceManager::getMarketAnalysis(const QString &date, const QList<QString> &codes, ulong winId)
{
    // The date is a string passed on as given; its format is up to the caller.
    MarketAnalysisReq req;
    req.sDate = date;
    req.vSecCode = codes;
    send(req, winId, QStringLiteral("市场分析"));
}

void SourceManager::getMasterMarketAnalysis(const QList<QString> &codes, ulong winId)
{
    // Takes codes alone. Use getMarketAnalysis when the date has to be chosen.
    ProMarketAnaReq req;
    req.vSecCode = codes;
    send(req, winId, QStringLiteral("Marvok大盘分析"));
}

void SourceManager::getPlateChanceDataEx(int count, ulong winId)
{
    PlateChanceReq req;
    req.iExtra0 = count;
    send(req, winId, QStringLiteral("getPlateChanceDataEx"));
}

void SourceManager::getMarketAnalysisOtherEx(
    int first, int second, int third, int fourth, ulong winId)
{
    // The first two integers are the sort field and direction; the other two go on unchanged as
    // iExtra2 and iExtra3.
    MarketAnalysisOtherReqEx req;
    req.eSortField = first;
    req.eSortDir = second;
    req.iExtra2 = third;
    req.iExtra3 = fourth;
    send(req, winId, QStringLiteral("大盘分析获取更多数据"));
}

void SourceManager::getStrategyPCDetail(int strategyId, int date, ulong winId)
{
    // Strategy id and date are both ints, id first; exchanging them compiles.
    StraPCDetailReq req;
    req.iStrategyId = strategyId;
    req.iDate = date;
    send(req, winId, QStringLiteral("精选策略股"));
}

void SourceManager::getStrategySelectList(int first, const QString &text, int second, ulong winId)
{
    StrategySelectReq req;
    req.iType = first;
    // The text argument is the account id. It is the caller's to supply; the signed-in account is
    // not consulted here.
    req.sAccountId = text;
    req.iFlag = second;
    send(req, winId, QStringLiteral("精选策略股获取列表"));
}

void SourceManager::getWidthIndicatorCalc(
    const QString &code, int first, int second, int third, int fourth, ulong winId)
{
    // The K-line type precedes the width type, then come start and count, so (code, 5, 1, 0, 100)
    // asks for K-line type 5, width type 1, start 0 and count 100.
    WidthIndicatorCalcReq req;
    req.sDtSecCode = code;
    req.eKLineType = first;
    req.eWidthType = second;
    req.iStart = third;
    req.iCount = fourth;
    send(req, winId, QStringLiteral("宽度指标: "));
}

// --- connect-scheme services -----------------------------------------------------------------

void SourceManager::sendSHZHCapitalFlowTrend(int date, int second, ulong winId)
{
    // The date is an integer passed on without conversion or check.
    SHZHCapitalFlowTrendReq req;
    req.iDate = date;
    req.iExtra = second;
    send(req, winId, QStringLiteral("沪深股通："));
}

void SourceManager::getSHZHCapitalFlowHis(int date, ulong winId)
{
    SHZHCapitalFlowHisReq req;
    req.iDate = date;
    send(req, winId, QStringLiteral("获取沪深股通资金流历史分时数据, 返回数据: "));
}

void SourceManager::getGgtTopTen(int date, ulong winId)
{
    GgtTopTenReq req;
    req.iDate = date;
    send(req, winId, QStringLiteral("获取陆股通top10, 返回数据: "));
}

void SourceManager::getHSHKCapitalFlowKline(int first, int second, int third, ulong winId)
{
    // The type is the middle argument, between start and count: (0, 2, 60) gives iStart 0, iType 2
    // and iCount 60.
    HSHKCapitalFlowKlineReq req;
    req.iType = second;
    req.iStart = first;
    req.iCount = third;
    send(req, winId, QStringLiteral("获取北向资金数据总览数据, 返回数据: "));
}

void SourceManager::getGgtTradeDate(int first, int second, ulong winId)
{
    // Despite the date in the method's name, the arguments are a start and a count, not two dates.
    GgtTradeDateReq req;
    req.iStart = first;
    req.iCount = second;
    send(req, winId, QStringLiteral("获取港股通交易日请求, 返回数据: "));
}

void SourceManager::getHSHKPositionKline(
    const QString &code, const QDate &date, int count, ulong winId)
{
    // The date is packed into one decimal integer with two digits each for month and day: 5 March
    // 2024 gives 20240000 + 300 + 5 = 20240305. Packed this way, valid dates compare as integers
    // in calendar order.
    HSHKPositionKlineReq req;
    req.sDtSecCode = code;
    // An invalid date gives 0 for year, month and day, so 0 goes out.
    req.iDate = date.year() * 10000 + date.month() * 100 + date.day();
    req.iCount = count;
    send(req, winId, QStringLiteral("陆股通持仓量数据"));
}

void SourceManager::getHSHKSort(const HSHKSortReq &req, ulong winId)
{
    // The caller fills the whole request, so sorting and paging values must be set before this
    // call; nothing is added here but the label.
    send(req, winId, QStringLiteral("行情排序请求"));
}

} // namespace Viroz
