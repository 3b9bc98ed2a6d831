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
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    int32_t iExtra4 = 0;
    int32_t iExtra5 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &LimitOverView::iExtra0), field(1, &LimitOverView::iExtra1),
            field(2, &LimitOverView::iExtra2), field(3, &LimitOverView::iExtra3),
            field(4, &LimitOverView::iExtra4), field(5, &LimitOverView::iExtra5));
    }
};

// Figures about the next day of the limit-up stocks.
class UpLimitNextShow : public Quelt::protocol::Record<UpLimitNextShow>
{
public:
    float fExtra0 = 0;
    float fExtra1 = 0;
    float fExtra2 = 0;
    int32_t iExtra3 = 0;
    int32_t iExtra4 = 0;
    int32_t iExtra5 = 0;
    int32_t iExtra6 = 0;
    int32_t iExtra7 = 0;
    int32_t iExtra8 = 0;
    int32_t iExtra9 = 0;
    int32_t iExtra10 = 0;
    int32_t iExtra11 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &UpLimitNextShow::fExtra0),
            field(1, &UpLimitNextShow::fExtra1), field(2, &UpLimitNextShow::fExtra2),
            field(3, &UpLimitNextShow::iExtra3), field(4, &UpLimitNextShow::iExtra4),
            field(5, &UpLimitNextShow::iExtra5), field(6, &UpLimitNextShow::iExtra6),
            field(7, &UpLimitNextShow::iExtra7), field(8, &UpLimitNextShow::iExtra8),
            field(9, &UpLimitNextShow::iExtra9), field(10, &UpLimitNextShow::iExtra10),
            field(11, &UpLimitNextShow::iExtra11));
    }
};

// The limit figures of one index.
class IndexLimitInfo : public Quelt::protocol::Record<IndexLimitInfo>
{
public:
    int32_t iExtra0 = 0;
    LimitOverView stLimitOverView;
    UpLimitNextShow stUpLimitNextShow;
    QString sExtra3;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &IndexLimitInfo::iExtra0),
            field(1, &IndexLimitInfo::stLimitOverView),
            field(2, &IndexLimitInfo::stUpLimitNextShow), field(3, &IndexLimitInfo::sExtra3));
    }
};

class IndexLimitInfoReq : public Quelt::protocol::Request<IndexLimitInfoReq>
{
public:
    int32_t iExtra0 = 0;
    bool bFlag1 = true;
    bool bFlag2 = true;
    int32_t iExtra3 = 0;

    IndexLimitInfoReq()
        : Request(QStringLiteral("stocklimit"), QStringLiteral("getIndexLimitInfo"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &IndexLimitInfoReq::iExtra0),
            field(1, &IndexLimitInfoReq::bFlag1), field(2, &IndexLimitInfoReq::bFlag2),
            field(3, &IndexLimitInfoReq::iExtra3));
    }
};

class IndexLimitInfoRsp : public Quelt::protocol::Record<IndexLimitInfoRsp>
{
public:
    int32_t iExtra0 = 0;
    QString sExtra1;
    std::vector<IndexLimitInfo> vIndexLimitInfo;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &IndexLimitInfoRsp::iExtra0),
            field(1, &IndexLimitInfoRsp::sExtra1), field(2, &IndexLimitInfoRsp::vIndexLimitInfo));
    }
};

class LimitSummary : public Quelt::protocol::Record<LimitSummary>
{
public:
    int32_t iExtra0 = 0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;
    QString sExtra4;
    int32_t iExtra5 = 0;
    double dExtra6 = 0;
    double dExtra7 = 0;
    double dExtra8 = 0;
    QString sExtra9;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &LimitSummary::iExtra0), field(1, &LimitSummary::iExtra1),
            field(2, &LimitSummary::iExtra2), field(3, &LimitSummary::iExtra3),
            field(4, &LimitSummary::sExtra4), field(5, &LimitSummary::iExtra5),
            field(6, &LimitSummary::dExtra6), field(7, &LimitSummary::dExtra7),
            field(8, &LimitSummary::dExtra8), field(9, &LimitSummary::sExtra9));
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

    LimitSummaryReq()
        : Request(QStringLiteral("stocklimit"), QStringLiteral("getLimitSummary"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &LimitSummaryReq::sExtra0),
            field(1, &LimitSummaryReq::iExtra1), field(2, &LimitSummaryReq::iExtra2));
    }
};

class LimitSummaryRsp : public Quelt::protocol::Record<LimitSummaryRsp>
{
public:
    int32_t iExtra0 = 0;
    QString sExtra1;
    QString sExtra2;
    LimitSummary stLimitSummary;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &LimitSummaryRsp::iExtra0),
            field(1, &LimitSummaryRsp::sExtra1), field(2, &LimitSummaryRsp::sExtra2),
            field(3, &LimitSummaryRsp::stLimitSummary));
    }
};
} // namespace Viroz
