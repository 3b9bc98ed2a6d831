#pragma once

// The plates each of a list of stocks belongs to.

#include "tars/record.h"

namespace Viroz {

class StockPlateDetailReq : public Quelt::protocol::Request<StockPlateDetailReq>
{
public:
    QList<QString> vDtSecCode;

    StockPlateDetailReq()
        : Request(QStringLiteral("statisticsbase"), QStringLiteral("getStockPlateDetail"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StockPlateDetailReq::vDtSecCode));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &PlateData::sDtSecCode),
                               field(1, &PlateData::sExtra1),
                               field(2, &PlateData::iExtra),
                               field(3, &PlateData::fExtra),
                               field(4, &PlateData::vExtra));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StockPlateDetail::sExtra),
                               field(1, &StockPlateDetail::vPlateData));
    }
    // clang-format on
};

class StockPlateDetailRsp : public Quelt::protocol::Record<StockPlateDetailRsp>
{
public:
    int32_t iRet = 0;
    QString sExtra;
    QList<StockPlateDetail> vStockPlateDetail;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &StockPlateDetailRsp::iRet),
                               field(1, &StockPlateDetailRsp::sExtra),
                               field(2, &StockPlateDetailRsp::vStockPlateDetail));
    }
    // clang-format on

    void clear() { vStockPlateDetail.clear(); }
};

} // namespace Viroz
