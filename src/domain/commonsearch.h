#pragma once

// The server-side code search.

#include "domain/secinfo.h"
#include "domain/userinfo.h"
#include "tars/record.h"

namespace Viroz {

class CommonSearchReq : public Quelt::protocol::Request<CommonSearchReq>
{
public:
    UserInfo stUserInfo;
    std::string sKeyWord; // UTF-8
    int32_t iSearchType = 2;

    CommonSearchReq()
        : Request(QStringLiteral("search"), QStringLiteral("doCommonSearch"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &CommonSearchReq::stUserInfo),
                               field(1, &CommonSearchReq::sKeyWord),
                               field(2, &CommonSearchReq::iSearchType));
    }
    // clang-format on
};

// Securities found; a non-zero iRet makes the whole reply invalid.
class SecResult : public Quelt::protocol::Record<SecResult>
{
public:
    int32_t iRet = 0;
    QList<SecInfo> vSecInfo;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &SecResult::iRet),
                               field(1, &SecResult::vSecInfo, OmitEmpty));
    }
    // clang-format on
};

class PlateResult : public Quelt::protocol::Record<PlateResult>
{
public:
    int32_t iRet = 0;
    std::vector<PlateInfo> vPlateInfo;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &PlateResult::iRet),
                               field(1, &PlateResult::vPlateInfo, OmitEmpty));
    }
    // clang-format on
};

class ConceptResult : public Quelt::protocol::Record<ConceptResult>
{
public:
    int32_t iRet = 0;
    std::vector<ConcInfo> vConcInfo;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &ConceptResult::iRet),
                               field(1, &ConceptResult::vConcInfo));
    }
    // clang-format on
};

class CommonSearchRsp : public Quelt::protocol::Record<CommonSearchRsp>
{
public:
    QString sExtra0;
    SecResult stSecResult;
    PlateResult stPlateResult;
    ConceptResult stConceptResult;

    // The plate and concept results share tag 2: the concept result follows the plate result
    // with a tag gap of 0, and a reader takes the first tag-2 record as the plates and the next
    // one as the concepts. Listing both at tag 2 in order gives exactly that on both sides.
    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &CommonSearchRsp::sExtra0),
                               field(1, &CommonSearchRsp::stSecResult),
                               field(2, &CommonSearchRsp::stPlateResult),
                               field(2, &CommonSearchRsp::stConceptResult));
    }
    // clang-format on

    void clear()
    {
        stSecResult.vSecInfo.clear();
        stPlateResult.vPlateInfo.clear();
        stConceptResult.vConcInfo.clear();
    }
};

} // namespace Viroz
