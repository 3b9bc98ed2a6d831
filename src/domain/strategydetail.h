#pragma once

#include "tars/record.h"

namespace Viroz {

// The stocks one strategy selected on one date, with the strategy's extra table columns.
class StraPCDetailReq : public Quelt::protocol::Request<StraPCDetailReq>
{
public:
    int32_t iStrategyId = 0;
    int32_t iDate = 0; // yyyymmdd

    StraPCDetailReq()
        : Request(QStringLiteral("StrategySelect"), QStringLiteral("getStrategyPCDetail"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StraPCDetailReq::iStrategyId),
                               field(1, &StraPCDetailReq::iDate));
    }
    // clang-format on
};

// Operation advice: a rating in half stars and the advice text.
class stCustomOPAdvise : public Quelt::protocol::Record<stCustomOPAdvise>
{
public:
    int32_t iStar = 0;
    QString sAdvise;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &stCustomOPAdvise::iStar),
                               field(1, &stCustomOPAdvise::sAdvise));
    }
    // clang-format on
};

class stCustomReason : public Quelt::protocol::Record<stCustomReason>
{
public:
    QList<QString> vReason;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &stCustomReason::vReason));
    }
    // clang-format on
};

// A signal mark and the number drawn beside it.
class stCustomSigCaopan : public Quelt::protocol::Record<stCustomSigCaopan>
{
public:
    int32_t eSignal = 0;
    int32_t iSignalValue = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &stCustomSigCaopan::eSignal),
                               field(1, &stCustomSigCaopan::iSignalValue));
    }
    // clang-format on
};

class BullBearStarInfo : public Quelt::protocol::Record<BullBearStarInfo>
{
public:
    QString sName;
    QString sExtra;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &BullBearStarInfo::sName),
                               field(1, &BullBearStarInfo::sExtra));
    }
    // clang-format on
};

class stCustomName : public Quelt::protocol::Record<stCustomName>
{
public:
    QList<BullBearStarInfo> vName;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &stCustomName::vName));
    }
    // clang-format on
};

// A tagged variant: eCustomType names which of the four records vtCustomData holds, encoded on
// its own (fields from tag 0, no head, no end marker). Reading decodes the bytes into the
// matching member; writing encodes that member into the bytes.
class CustomFieldValue : public Quelt::protocol::Record<CustomFieldValue>
{
public:
    enum Kind { OPAdvise = 1, Reason = 2, SigCaopan = 3, Name = 4 };

    int32_t eCustomType = 0;
    std::vector<char> vtCustomData;
    stCustomOPAdvise stOPAdvise;
    stCustomReason stReason;
    stCustomSigCaopan stSigCaopan;
    stCustomName stName;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &CustomFieldValue::eCustomType),
                               field(1, &CustomFieldValue::vtCustomData));
    }
    // clang-format on

    // The bytes are derived from the chosen variant, and only kinds above 0 read them.
    void write(Quelt::protocol::BaseOutputStream &os) const override;
    void read(Quelt::protocol::BaseInputStream &is) override;
};

// One value of one extra column; eValueType says which member holds it.
class StrategyFieldValue : public Quelt::protocol::Record<StrategyFieldValue>
{
public:
    enum ValueType { NoValue = 0, RealValue = 1, IntegerValue = 2, TextValue = 3, CustomValue = 4 };

    int32_t eValueType = 0;
    int32_t iExtra = 0;
    int64_t lValue = 0;
    double dValue = 0;
    QString sValue;
    CustomFieldValue stCustomValue;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StrategyFieldValue::eValueType),
                               field(1, &StrategyFieldValue::iExtra),
                               field(2, &StrategyFieldValue::lValue),
                               field(3, &StrategyFieldValue::dValue),
                               field(4, &StrategyFieldValue::sValue),
                               field(5, &StrategyFieldValue::stCustomValue));
    }
    // clang-format on
};

// One extra column of the strategy table.
class FieldAttr : public Quelt::protocol::Record<FieldAttr>
{
public:
    int32_t iFieldId = 0;
    QString sTitle;
    QString sUnit;
    int32_t iPrecision = 0;
    int32_t eColorRule = 0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &FieldAttr::iFieldId),
                               field(1, &FieldAttr::sTitle),
                               field(2, &FieldAttr::sUnit),
                               field(3, &FieldAttr::iPrecision),
                               field(4, &FieldAttr::eColorRule),
                               field(5, &FieldAttr::iExtra1),
                               field(6, &FieldAttr::iExtra2));
    }
    // clang-format on
};

// One selected stock; the value at index i belongs to the column at index i.
class StraStockData : public Quelt::protocol::Record<StraStockData>
{
public:
    QString sDtSecCode;
    QList<StrategyFieldValue> vFieldValue;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(1, &StraStockData::sDtSecCode),
                               field(2, &StraStockData::vFieldValue));
    }
    // clang-format on
};

class StraPCDetailRsp : public Quelt::protocol::Record<StraPCDetailRsp>
{
public:
    QList<StraStockData> vStockData;
    QList<FieldAttr> vFieldAttr;
    QList<int32_t> vDate; // yyyymmdd, latest first

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(1, &StraPCDetailRsp::vStockData),
                               field(2, &StraPCDetailRsp::vFieldAttr),
                               field(3, &StraPCDetailRsp::vDate));
    }
    // clang-format on
};

} // namespace Viroz
