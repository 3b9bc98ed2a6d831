#pragma once

// The four calls of the sorted-quote service. Each answers with one page of rows sorted by the
// server. eSortField is a sort-field number (-1: no sort), eSortDir 0 descending, 1 ascending;
// iStart is the 0-based first row wanted and iCount the number of rows.

#include "domain/quotesortdesc.h"
#include "tars/record.h"

namespace Viroz {

// The ranking of a board set.
class RDQuoteSortReq : public Quelt::protocol::Request<RDQuoteSortReq>
{
public:
    int32_t eSortSet = 0;
    int32_t eSortField = 0;
    int32_t eSortDir = 0;
    int32_t iStart = 0;
    int32_t iCount = 0;
    std::vector<int32_t> vExtra5;

    // The function name, under which the replies come back too.
    static inline const QString kFunction = QStringLiteral("getPCQuoteSort");

    RDQuoteSortReq()
        : Request(QStringLiteral("QuotePCSort"), kFunction)
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &RDQuoteSortReq::eSortSet),
                               field(1, &RDQuoteSortReq::eSortField),
                               field(2, &RDQuoteSortReq::eSortDir),
                               field(3, &RDQuoteSortReq::iStart),
                               field(4, &RDQuoteSortReq::iCount),
                               field(5, &RDQuoteSortReq::vExtra5));
    }
    // clang-format on
};

// The member stocks of one plate.
class RDQuotePlateStockListReq : public Quelt::protocol::Request<RDQuotePlateStockListReq>
{
public:
    QString sPlateCode;
    int32_t eSortField = -1;
    int32_t eSortDir = 0;
    int32_t iStart = 0;
    int32_t iCount = 0;
    std::vector<int32_t> vExtra5;

    RDQuotePlateStockListReq()
        : Request(QStringLiteral("QuotePCSort"), QStringLiteral("getPCQuotePlateStockListSort"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &RDQuotePlateStockListReq::sPlateCode),
                               field(1, &RDQuotePlateStockListReq::eSortField),
                               field(2, &RDQuotePlateStockListReq::eSortDir),
                               field(3, &RDQuotePlateStockListReq::iStart),
                               field(4, &RDQuotePlateStockListReq::iCount),
                               field(5, &RDQuotePlateStockListReq::vExtra5));
    }
    // clang-format on
};

// The constituent stocks of one index.
class RDQuoteIndexStockListReq : public Quelt::protocol::Request<RDQuoteIndexStockListReq>
{
public:
    QString sIndexCode;
    int32_t eSortField = 0;
    int32_t eSortDir = 0;
    int32_t iStart = 0;
    int32_t iCount = 0;

    RDQuoteIndexStockListReq()
        : Request(QStringLiteral("QuotePCSort"), QStringLiteral("getPCQuoteIndexStockListSort"))
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &RDQuoteIndexStockListReq::sIndexCode),
                               field(1, &RDQuoteIndexStockListReq::eSortField),
                               field(2, &RDQuoteIndexStockListReq::eSortDir),
                               field(3, &RDQuoteIndexStockListReq::iStart),
                               field(4, &RDQuoteIndexStockListReq::iCount));
    }
    // clang-format on
};

// The rows of a given list of codes.
class RDQuoteportfiliReq : public Quelt::protocol::Request<RDQuoteportfiliReq>
{
public:
    QList<QString> vSecCode;
    int32_t eSortField = -1;
    int32_t eSortDir = 0;
    int32_t iExtra3 = 0;
    int32_t iExtra4 = 0;
    QList<int32_t> vExtra5;

    // The function name, under which the replies come back too.
    static inline const QString kFunction = QStringLiteral("getPCQuotePortfiliSort");

    RDQuoteportfiliReq()
        : Request(QStringLiteral("QuotePCSort"), kFunction)
    { }

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &RDQuoteportfiliReq::vSecCode),
                               field(1, &RDQuoteportfiliReq::eSortField),
                               field(2, &RDQuoteportfiliReq::eSortDir),
                               field(3, &RDQuoteportfiliReq::iExtra3),
                               field(4, &RDQuoteportfiliReq::iExtra4),
                               field(5, &RDQuoteportfiliReq::vExtra5));
    }
    // clang-format on
};

// The replies share one form: the rows in the server's order and the number of rows that the
// request matches in all.
template<typename Derived>
class RDQuoteSortPage : public Quelt::protocol::Record<Derived>
{
public:
    QVector<RDQuoteSortDesc> vRDQuoteSortDesc;
    int32_t iTotal = 0;

    // clang-format off
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &RDQuoteSortPage::vRDQuoteSortDesc),
                               field(1, &RDQuoteSortPage::iTotal));
    }
    // clang-format on
};

class RDQuoteSortRsp : public RDQuoteSortPage<RDQuoteSortRsp>
{
public:
    void clear() { vRDQuoteSortDesc.clear(); }
};

class RDQuotePlateStockListRsp : public RDQuoteSortPage<RDQuotePlateStockListRsp>
{
public:
    void clear() { vRDQuoteSortDesc.clear(); }
};

class RDQuoteIndexStockListRsp : public RDQuoteSortPage<RDQuoteIndexStockListRsp>
{
};

class RDQuoteportfiliRsp : public RDQuoteSortPage<RDQuoteportfiliRsp>
{
public:
    void clear() { vRDQuoteSortDesc.clear(); }
};

} // namespace Viroz
