/*
 * Defines two request and reply pairs and the records nested in their replies. IndexLimitInfoRsp
 * brings a vector of IndexLimitInfo, each embedding a LimitOverView and an UpLimitNextShow, while
 * LimitSummaryRsp brings a single LimitSummary. Each request hands its service and function names
 * to the Request base, and the codec handles all of these types through their fields() tables.
 */
#pragma once

// Records of the limit service "stocklimit": limit-up and limit-down figures per index and a
// summary. The client carries them without reading their fields.

#include "tars/record.h"

#include <vector>

namespace Viroz {

// Six integers of an index's limit overview.
class LimitOverView : public Quelt::protocol::Record<LimitOverView>
{
public:
    // All six members share one type, so exchanging two tags would compile and only show up as
    // wrong figures.
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    int32_t iExtra4 = 0;
    int32_t iExtra5 = 0;

    template<typename Self = LimitOverView>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The number in each Extra name equals its tag; keep it so, as it is the only guide to
        // which entry belongs to which member.
        return std::make_tuple(field(0, &Self::iExtra0), field(1, &Self::iExtra1),
            field(2, &Self::iExtra2), field(3, &Self::iExtra3), field(4, &Self::iExtra4),
            field(5, &Self::iExtra5));
    }
};

// Figures about the next day of the limit-up stocks.
class UpLimitNextShow : public Quelt::protocol::Record<UpLimitNextShow>
{
public:
    float fExtra0 = 0;
    float fExtra1 = 0;
    float fExtra2 = 0;
    // The type changes here: tags 0 to 2 are floats, tags 3 to 11 are integers. The codec for a
    // field follows from its member's type, so a retyped member also changes the encoding.
    int32_t iExtra3 = 0;
    int32_t iExtra4 = 0;
    int32_t iExtra5 = 0;
    int32_t iExtra6 = 0;
    int32_t iExtra7 = 0;
    int32_t iExtra8 = 0;
    int32_t iExtra9 = 0;
    int32_t iExtra10 = 0;
    int32_t iExtra11 = 0;

    template<typename Self = UpLimitNextShow>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::fExtra0), field(1, &Self::fExtra1),
            field(2, &Self::fExtra2), field(3, &Self::iExtra3), field(4, &Self::iExtra4),
            field(5, &Self::iExtra5), field(6, &Self::iExtra6), field(7, &Self::iExtra7),
            field(8, &Self::iExtra8), field(9, &Self::iExtra9), field(10, &Self::iExtra10),
            field(11, &Self::iExtra11));
    }
};

// The limit figures of one index.
class IndexLimitInfo : public Quelt::protocol::Record<IndexLimitInfo>
{
public:
    int32_t iExtra0 = 0;
    // Both nested records are held by value and exist even when nothing was decoded into them,
    // with every number at 0. Their own tags start again at 0 under tags 1 and 2 of this record.
    LimitOverView stLimitOverView;
    UpLimitNextShow stUpLimitNextShow;
    QString sExtra3;

    template<typename Self = IndexLimitInfo>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0), field(1, &Self::stLimitOverView),
            field(2, &Self::stUpLimitNextShow), field(3, &Self::sExtra3));
    }
};

// Asks for the figures that come back in an IndexLimitInfoRsp.
class IndexLimitInfoReq : public Quelt::protocol::Request<IndexLimitInfoReq>
{
public:
    int32_t iExtra0 = 0;
    // Both flags start as true, unlike the zeros around them, so a request sent without touching
    // them has them set. A caller that wants either one off must clear it explicitly.
    bool bFlag1 = true;
    bool bFlag2 = true;
    int32_t iExtra3 = 0;

    // Default construction is enough to address the call; the members can be filled in afterwards.
    IndexLimitInfoReq()
        : Request(QStringLiteral("stocklimit"), QStringLiteral("getIndexLimitInfo"))
    { }

    template<typename Self = IndexLimitInfoReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0), field(1, &Self::bFlag1),
            field(2, &Self::bFlag2), field(3, &Self::iExtra3));
    }
};

// The reply to IndexLimitInfoReq. An integer and a text precede the list, which may be empty, so
// check its size before taking a first element.
class IndexLimitInfoRsp : public Quelt::protocol::Record<IndexLimitInfoRsp>
{
public:
    int32_t iExtra0 = 0;
    QString sExtra1;
    std::vector<IndexLimitInfo> vIndexLimitInfo;

    template<typename Self = IndexLimitInfoRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::iExtra0), field(1, &Self::sExtra1), field(2, &Self::vIndexLimitInfo));
    }
};

// The single record inside a LimitSummaryRsp. It mixes integers, texts and doubles, so most
// misplaced tags would pair a value with a member of another type.
class LimitSummary : public Quelt::protocol::Record<LimitSummary>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    QString sExtra4;
    int32_t iExtra5 = 0;
    // Doubles, where the other limit records use float: whole numbers stay exact up to
    // 9,007,199,254,740,992. Storing these in a float would lose digits.
    double dExtra6 = 0;
    double dExtra7 = 0;
    double dExtra8 = 0;
    QString sExtra9;

    template<typename Self = LimitSummary>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0), field(1, &Self::iExtra1),
            field(2, &Self::iExtra2), field(3, &Self::iExtra3), field(4, &Self::sExtra4),
            field(5, &Self::iExtra5), field(6, &Self::dExtra6), field(7, &Self::dExtra7),
            field(8, &Self::dExtra8), field(9, &Self::sExtra9));
    }
};

// Travels under a function of its own, so that its reply decodes as a LimitSummaryRsp
// rather than as the index limit reply.
class LimitSummaryReq : public Quelt::protocol::Request<LimitSummaryReq>
{
public:
    QString sExtra0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;

    // Shares its service name with IndexLimitInfoReq; only the function name separates the two
    // calls, so it must stay distinct.
    LimitSummaryReq()
        : Request(QStringLiteral("stocklimit"), QStringLiteral("getLimitSummary"))
    { }

    template<typename Self = LimitSummaryReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::sExtra0), field(1, &Self::iExtra1), field(2, &Self::iExtra2));
    }
};

// The layout differs from IndexLimitInfoRsp from tag 2 on: there tag 2 is the list, here it is a
// second text and the payload follows at tag 3. Bytes of one reply therefore cannot be decoded as
// the other.
class LimitSummaryRsp : public Quelt::protocol::Record<LimitSummaryRsp>
{
public:
    int32_t iExtra0 = 0;
    QString sExtra1;
    QString sExtra2;
    // One record held by value, not a list, so a reply without a summary cannot be told from one
    // full of zeros and empty texts by this member alone.
    LimitSummary stLimitSummary;

    template<typename Self = LimitSummaryRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iExtra0), field(1, &Self::sExtra1),
            field(2, &Self::sExtra2), field(3, &Self::stLimitSummary));
    }
};
} // namespace Viroz
