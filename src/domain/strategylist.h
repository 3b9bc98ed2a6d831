/*
 * Carries the request for an account's strategy list and its reply. The reply holds
 * StrategySelectItem records, and each of these holds its own lists of stocks and labels. Every
 * class maps its members to numeric tags in fields(). Unlike a running index, the number in an
 * Extra name is not the tag here, so fields() is the place to look it up.
 */
#pragma once

#include "tars/record.h"

namespace Viroz {

// The strategies offered to the signed-in account.
class StrategySelectReq : public Quelt::protocol::Request<StrategySelectReq>
{
public:
    int32_t iType = 0;
    // Text, not a number, so a numeric id has to be converted first, for example with
    // QString::number().
    QString sAccountId; // decimal account id
    int32_t iFlag = 0;

    StrategySelectReq()
        : Request(QStringLiteral("StrategySelect"), QStringLiteral("getStrategySelectList"))
    { }

    // clang-format off
    template<typename Self = StrategySelectReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iType),
                               field(1, &Self::sAccountId),
                               field(2, &Self::iFlag));
    }
    // clang-format on
};

// A stock shown on a strategy card.
class stCodeItem : public Quelt::protocol::Record<stCodeItem>
{
public:
    QString sName;
    QString sDtSecCode;
    // Multiply by 100 for a percentage: 0.05 means 5 %.
    float fChgRatio = 0; // fraction

    // clang-format off
    template<typename Self = stCodeItem>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sName),
                               field(1, &Self::sDtSecCode),
                               field(2, &Self::fChgRatio));
    }
    // clang-format on
};

class stLabel : public Quelt::protocol::Record<stLabel>
{
public:
    QString sLabel;
    QString sExtra;

    // clang-format off
    template<typename Self = stLabel>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sLabel),
                               field(1, &Self::sExtra));
    }
    // clang-format on
};

// One strategy, shown as one card when bShow is set.
class StrategySelectItem : public Quelt::protocol::Record<StrategySelectItem>
{
public:
    QString sName;
    int32_t iStrategyId = 0;
    QString sDesc;
    QString sExtra1;
    // With fixed-width digits, text order is also date order: "20240131" sorts before "20240201".
    QString sUpdateDate; // "yyyyMMdd"
    QString sExtra2;
    // Starts as false, so an item whose flag is not set does not count as shown.
    bool bShow = false;
    int32_t iExtra = 0;
    QString sRemark;
    QString sExtra3;
    QList<stCodeItem> vCodeItem;
    QList<stLabel> vLabel;

    // clang-format off
    template<typename Self = StrategySelectItem>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The Extra names and tags differ: sExtra1 is 3, sExtra2 is 5, iExtra is 7 and sExtra3 is
        // 9.
        return std::make_tuple(field(0, &Self::sName),
                               field(1, &Self::iStrategyId),
                               field(2, &Self::sDesc),
                               field(3, &Self::sExtra1),
                               field(4, &Self::sUpdateDate),
                               field(5, &Self::sExtra2),
                               field(6, &Self::bShow),
                               field(7, &Self::iExtra),
                               field(8, &Self::sRemark),
                               field(9, &Self::sExtra3),
                               field(10, &Self::vCodeItem),
                               field(11, &Self::vLabel));
    }
    // clang-format on
};

class StrategySelectRsp : public Quelt::protocol::Record<StrategySelectRsp>
{
public:
    QList<StrategySelectItem> vStrategy;

    // clang-format off
    template<typename Self = StrategySelectRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The only field has tag 10, not 0; renumbering it would make it a different field.
        return std::make_tuple(field(10, &Self::vStrategy));
    }
    // clang-format on
};

} // namespace Viroz
