/*
 * Carries a request for the plates of several stocks and the nested reply to it. The caller fills
 * vDtSecCode; the reply holds a list of StockPlateDetail, and each of those holds a list of
 * PlateData. Every class lists its members in fields() with a numeric tag.
 */
#pragma once

// The plates each of a list of stocks belongs to.

#include "tars/record.h"

namespace Viroz {

class StockPlateDetailReq : public Quelt::protocol::Request<StockPlateDetailReq>
{
public:
    QList<QString> vDtSecCode;

    // Only the service and function names are set here; vDtSecCode starts empty and is the
    // caller's to fill.
    StockPlateDetailReq()
        : Request(QStringLiteral("statisticsbase"), QStringLiteral("getStockPlateDetail"))
    { }

    // clang-format off
    template<typename Self = StockPlateDetailReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vDtSecCode));
    }
    // clang-format on
};

// One plate of a stock.
class PlateData : public Quelt::protocol::Record<PlateData>
{
public:
    QString sDtSecCode;
    QString sExtra1;
    int32_t iExtra = 0;
    float fExtra = 0;
    QList<QString> vExtra;

    // clang-format off
    template<typename Self = PlateData>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The tag is the first argument, so a new member needs its own entry with an unused
        // number, here 5 or higher.
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::sExtra1),
                               field(2, &Self::iExtra),
                               field(3, &Self::fExtra),
                               field(4, &Self::vExtra));
    }
    // clang-format on
};

// The plates of one stock.
class StockPlateDetail : public Quelt::protocol::Record<StockPlateDetail>
{
public:
    QString sExtra;
    QList<PlateData> vPlateData;

    // clang-format off
    template<typename Self = StockPlateDetail>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra),
                               field(1, &Self::vPlateData));
    }
    // clang-format on
};

// When a reply object is reused, note that clear() empties only the list: with iRet at 3 and two
// details, it leaves iRet at 3 and no details. sExtra also keeps its text.
class StockPlateDetailRsp : public Quelt::protocol::Record<StockPlateDetailRsp>
{
public:
    int32_t iRet = 0;
    QString sExtra;
    QList<StockPlateDetail> vStockPlateDetail;

    // clang-format off
    template<typename Self = StockPlateDetailRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iRet),
                               field(1, &Self::sExtra),
                               field(2, &Self::vStockPlateDetail));
    }
    // clang-format on

    void clear() { vStockPlateDetail.clear(); }
};

} // namespace Viroz
