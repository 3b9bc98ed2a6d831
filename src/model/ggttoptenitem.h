#pragma once

#include "domain/ggttopten.h"

#include <QString>

namespace Viroz {

// One row of a connect top-ten deals table, copied field by field from the wire row.
class GgtTopTenItem
{
public:
    static void getGgtTopTenItem(GgtItem &wire, GgtTopTenItem &item);

    // Less-than functions of the columns. The code pair compares all ten characters as a number;
    // the name pair uses the Chinese name order and is true for equal names, so sort with
    // boundedStableSort. Float pairs are false when either value is not a number.
    static bool sortSecCodeAsc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortSecCodeDesc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortSecNameAsc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortSecNameDesc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortSellMoneyAsc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortSellMoneyDesc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortBuyMoneyAsc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortBuyMoneyDesc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortAllMoneyAsc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortAllMoneyDesc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortJMoneyAsc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortJMoneyDesc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortChgRateAsc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortChgRateDesc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortNowPriceAsc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortNowPriceDesc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortPositionAsc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortPositionDesc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortPositionInARateAsc(const GgtTopTenItem &a, const GgtTopTenItem &b);
    static bool sortPositionInARateDesc(const GgtTopTenItem &a, const GgtTopTenItem &b);

    QString secCode; // ten-character code
    QString secName;
    QString extraText;
    float sellMoney = 0;
    float buyMoney = 0;
    float allMoney = 0;
    float jMoney = 0;
    float nowPrice = 0;
    float chgRate = 0; // percent units: 1.5 is 1.5 %
    int extraValue = 0;
    qint64 position = 0; // shares
    float positionInARate = 0; // fraction
};

} // namespace Viroz
