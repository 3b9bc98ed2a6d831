/*
 * Defines a query that carries a list of texts to the "stockcloudparam" service and the reply that
 * returns sets of three numbers with a number and a text beside them. In each class fields() pairs
 * tag numbers with members, and the matching source file builds the codecs from those lists. The
 * tag identifies a value on the wire, so a member may be renamed freely but not renumbered.
 */
#pragma once

#include "tars/record.h"

namespace Viroz {

// The MACD cloud-parameter query. Unlike most records, these mark their fields as required.
class StockQueryReq : public Quelt::protocol::Request<StockQueryReq>
{
public:
    std::vector<QString> vText;

    StockQueryReq()
        : Request(QStringLiteral("stockcloudparam"), QStringLiteral("stockCloudParamMACDQuery"))
    { }

    // clang-format off
    template<typename Self = StockQueryReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vText, Required));
    }
    // clang-format on
};

class StockCloudParamMACD : public Quelt::protocol::Record<StockCloudParamMACD>
{
public:
    double dParam1 = 0;
    double dParam2 = 0;
    double dParam3 = 0;

    // clang-format off
    template<typename Self = StockCloudParamMACD>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Tags start at 1 here, and none of the three is marked Required.
        return std::make_tuple(field(1, &Self::dParam1),
                               field(2, &Self::dParam2),
                               field(3, &Self::dParam3));
    }
    // clang-format on
};

class StockCloudParamMACDRsp : public Quelt::protocol::Record<StockCloudParamMACDRsp>
{
public:
    std::vector<StockCloudParamMACD> vParam;
    int32_t iValue2 = 0;
    QString sText3;

    // clang-format off
    template<typename Self = StockCloudParamMACDRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Tag 1 is left out, so iValue2 must stay at tag 2 and not move up behind the list.
        return std::make_tuple(field(0, &Self::vParam, Required),
                               field(2, &Self::iValue2, Required),
                               field(3, &Self::sText3, Required));
    }
    // clang-format on
};

} // namespace Viroz
