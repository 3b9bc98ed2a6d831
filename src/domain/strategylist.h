#pragma once

#include "tars/record.h"

namespace Viroz {

// The strategies offered to the signed-in account.
class StrategySelectReq : public Quelt::protocol::Request<StrategySelectReq>
{
public:
    int32_t iType = 0;
    QString sAccountId; // decimal account id
    int32_t iFlag = 0;

    StrategySelectReq()
        : Request(QStringLiteral("StrategySelect"), QStringLiteral("getStrategySelectList"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StrategySelectReq::iType),
                               field(1, &StrategySelectReq::sAccountId),
                               field(2, &StrategySelectReq::iFlag));
    }
    // clang-format on
};

// A stock shown on a strategy card.
class stCodeItem : public Quelt::protocol::Record<stCodeItem>
{
public:
    QString sName;
    QString sDtSecCode;
    float fChgRatio = 0; // fraction

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &stCodeItem::sName),
                               field(1, &stCodeItem::sDtSecCode),
                               field(2, &stCodeItem::fChgRatio));
    }
    // clang-format on
};

class stLabel : public Quelt::protocol::Record<stLabel>
{
public:
    QString sLabel;
    QString sExtra;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &stLabel::sLabel),
                               field(1, &stLabel::sExtra));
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
    QString sUpdateDate; // "yyyyMMdd"
    QString sExtra2;
    bool bShow = false;
    int32_t iExtra = 0;
    QString sRemark;
    QString sExtra3;
    QList<stCodeItem> vCodeItem;
    QList<stLabel> vLabel;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StrategySelectItem::sName),
                               field(1, &StrategySelectItem::iStrategyId),
                               field(2, &StrategySelectItem::sDesc),
                               field(3, &StrategySelectItem::sExtra1),
                               field(4, &StrategySelectItem::sUpdateDate),
                               field(5, &StrategySelectItem::sExtra2),
                               field(6, &StrategySelectItem::bShow),
                               field(7, &StrategySelectItem::iExtra),
                               field(8, &StrategySelectItem::sRemark),
                               field(9, &StrategySelectItem::sExtra3),
                               field(10, &StrategySelectItem::vCodeItem),
                               field(11, &StrategySelectItem::vLabel));
    }
    // clang-format on
};

class StrategySelectRsp : public Quelt::protocol::Record<StrategySelectRsp>
{
public:
    QList<StrategySelectItem> vStrategy;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(10, &StrategySelectRsp::vStrategy));
    }
    // clang-format on
};

} // namespace Viroz
