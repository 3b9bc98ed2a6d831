/*
 * Turns a received deal row into a table row and supplies the comparisons that order such rows. A
 * row is filled from the wire first; a list of rows is then ordered by handing one of the static
 * comparisons to a sort. The comparisons keep no state and change neither argument. Both
 * directions of a numeric column are strict tests, so equal figures answer false either way and a
 * stable sort leaves them in their earlier order.
 */
#include "model/ggttoptenitem.h"

#include "model/chinesenameorder.h"

namespace Viroz {

// All twelve fields of item are overwritten, so a reused item keeps nothing of its former row.
// Units pass through unchanged: positionInARate stays a fraction, and the table multiplies it by
// 100 for display.
void GgtTopTenItem::getGgtTopTenItem(GgtItem &wire, GgtTopTenItem &item)
{
    item.secCode = wire.sDtSecCode;
    item.secName = wire.sSecName;
    item.extraText = wire.sExtra;
    item.sellMoney = wire.fSellMoney;
    item.buyMoney = wire.fBuyMoney;
    item.allMoney = wire.fAllMoney;
    item.jMoney = wire.fJMoney;
    item.nowPrice = wire.fNowPrice;
    item.chgRate = wire.fChgRate;
    item.extraValue = wire.iExtra;
    item.position = wire.lPosition;
    item.positionInARate = wire.fPositionInARate;
}

namespace {

// Ten digits can exceed 32 bits, hence qint64. "0101600000" reads 101600000, so the first four
// characters weigh more than the last six; a text that is no whole number reads 0.
qint64 codeNumber(const GgtTopTenItem &item)
{
    return item.secCode.toLongLong();
}

} // namespace

bool GgtTopTenItem::sortSecCodeAsc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return codeNumber(a) < codeNumber(b);
}

bool GgtTopTenItem::sortSecCodeDesc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return codeNumber(a) > codeNumber(b);
}

bool GgtTopTenItem::sortSecNameAsc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return ChineseNameOrder::ascending(a.secName, b.secName);
}

bool GgtTopTenItem::sortSecNameDesc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return ChineseNameOrder::descending(a.secName, b.secName);
}

bool GgtTopTenItem::sortSellMoneyAsc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.sellMoney < b.sellMoney;
}

bool GgtTopTenItem::sortSellMoneyDesc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.sellMoney > b.sellMoney;
}

bool GgtTopTenItem::sortBuyMoneyAsc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.buyMoney < b.buyMoney;
}

bool GgtTopTenItem::sortBuyMoneyDesc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.buyMoney > b.buyMoney;
}

bool GgtTopTenItem::sortAllMoneyAsc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.allMoney < b.allMoney;
}

bool GgtTopTenItem::sortAllMoneyDesc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.allMoney > b.allMoney;
}

bool GgtTopTenItem::sortJMoneyAsc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.jMoney < b.jMoney;
}

bool GgtTopTenItem::sortJMoneyDesc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.jMoney > b.jMoney;
}

bool GgtTopTenItem::sortChgRateAsc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.chgRate < b.chgRate;
}

bool GgtTopTenItem::sortChgRateDesc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.chgRate > b.chgRate;
}

bool GgtTopTenItem::sortNowPriceAsc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.nowPrice < b.nowPrice;
}

bool GgtTopTenItem::sortNowPriceDesc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.nowPrice > b.nowPrice;
}

// Compared as integers, so 16777216 and 16777217 stay distinct, which a float could not tell
// apart.
bool GgtTopTenItem::sortPositionAsc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.position < b.position;
}

bool GgtTopTenItem::sortPositionDesc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.position > b.position;
}

bool GgtTopTenItem::sortPositionInARateAsc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.positionInARate < b.positionInARate;
}

bool GgtTopTenItem::sortPositionInARateDesc(const GgtTopTenItem &a, const GgtTopTenItem &b)
{
    return a.positionInARate > b.positionInARate;
}

} // namespace Viroz
