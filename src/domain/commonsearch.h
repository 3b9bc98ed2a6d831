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
    template<typename Self = CommonSearchReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::stUserInfo),
                               field(1, &Self::sKeyWord),
                               field(2, &Self::iSearchType));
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
    template<typename Self = SecResult>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iRet),
                               field(1, &Self::vSecInfo, OmitEmpty));
    }
    // clang-format on
};

class PlateResult : public Quelt::protocol::Record<PlateResult>
{
public:
    int32_t iRet = 0;
    std::vector<PlateInfo> vPlateInfo;

    // clang-format off
    template<typename Self = PlateResult>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iRet),
                               field(1, &Self::vPlateInfo, OmitEmpty));
    }
    // clang-format on
};

class ConceptResult : public Quelt::protocol::Record<ConceptResult>
{
public:
    int32_t iRet = 0;
    std::vector<ConcInfo> vConcInfo;

    // clang-format off
    template<typename Self = ConceptResult>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iRet),
                               field(1, &Self::vConcInfo));
    }
    // clang-format on
};

class CommonSearchRsp : public Quelt::protocol::Record<CommonSearchRsp>
{
public:
    // What a reply without its tag-0 text reads; a reply that carries one overwrites it.
    QString sExtra0 = QStringLiteral("2,1,3");
    SecResult stSecResult;
    PlateResult stPlateResult;
    ConceptResult stConceptResult;

    // The plate and concept results share tag 2: the concept result follows the plate result
    // with a tag gap of 0, and a reader takes the first tag-2 record as the plates and the next
    // one as the concepts. Listing both at tag 2 in order gives exactly that on both sides.
    // clang-format off
    template<typename Self = CommonSearchRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sExtra0),
                               field(1, &Self::stSecResult),
                               field(2, &Self::stPlateResult),
                               field(2, &Self::stConceptResult));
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
