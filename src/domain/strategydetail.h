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
    template<typename Self = StraPCDetailReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iStrategyId),
                               field(1, &Self::iDate));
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
    template<typename Self = stCustomOPAdvise>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iStar),
                               field(1, &Self::sAdvise));
    }
    // clang-format on
};

class stCustomReason : public Quelt::protocol::Record<stCustomReason>
{
public:
    QList<QString> vReason;

    // clang-format off
    template<typename Self = stCustomReason>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vReason));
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
    template<typename Self = stCustomSigCaopan>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::eSignal),
                               field(1, &Self::iSignalValue));
    }
    // clang-format on
};

class BullBearStarInfo : public Quelt::protocol::Record<BullBearStarInfo>
{
public:
    QString sName;
    QString sExtra;

    // clang-format off
    template<typename Self = BullBearStarInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sName),
                               field(1, &Self::sExtra));
    }
    // clang-format on
};

class stCustomName : public Quelt::protocol::Record<stCustomName>
{
public:
    QList<BullBearStarInfo> vName;

    // clang-format off
    template<typename Self = stCustomName>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vName));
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
    template<typename Self = CustomFieldValue>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::eCustomType),
                               field(1, &Self::vtCustomData));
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
    template<typename Self = StrategyFieldValue>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::eValueType),
                               field(1, &Self::iExtra),
                               field(2, &Self::lValue),
                               field(3, &Self::dValue),
                               field(4, &Self::sValue),
                               field(5, &Self::stCustomValue));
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
    template<typename Self = FieldAttr>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iFieldId),
                               field(1, &Self::sTitle),
                               field(2, &Self::sUnit),
                               field(3, &Self::iPrecision),
                               field(4, &Self::eColorRule),
                               field(5, &Self::iExtra1),
                               field(6, &Self::iExtra2));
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
    template<typename Self = StraStockData>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(1, &Self::sDtSecCode),
                               field(2, &Self::vFieldValue));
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
    template<typename Self = StraPCDetailRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(1, &Self::vStockData),
                               field(2, &Self::vFieldAttr),
                               field(3, &Self::vDate));
    }
    // clang-format on
};

} // namespace Viroz
