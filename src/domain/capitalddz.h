#pragma once

// Records of the hot-money calls of the quote adaptation service "secbaseadapt": the hot-money
// buying and selling of one security per minute or per bar, and the minutes of recent days.

#include "domain/secquote.h"
#include "tars/record.h"

namespace Viroz {

// One point of the full hot-money breakdown. The panes read only the time and the two buy/sell
// pairs; the rest is carried for the server.
class CapitalAllDDZDesc : public Quelt::protocol::Record<CapitalAllDDZDesc>
{
public:
    int64_t lTime = 0;
    float fExtra1 = 0;
    float fExtra2 = 0;
    float fExtra3 = 0;
    float fExtra4 = 0;
    float fExtra5 = 0;
    float fExtra6 = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    float fExtra9 = 0;
    float fExtra10 = 0;
    float fExtra11 = 0;
    float fExtra12 = 0;
    float fExtra13 = 0;
    float fExtra14 = 0;
    float fExtra15 = 0;
    float fExtra16 = 0;
    int64_t lBuy1 = 0;
    int64_t lSell1 = 0;
    int64_t lBuy2 = 0;
    int64_t lSell2 = 0;
    int64_t lExtra21 = 0;
    int64_t lExtra22 = 0;
    int64_t lExtra23 = 0;
    int64_t lExtra24 = 0;
    int64_t lExtra25 = 0;
    int64_t lExtra26 = 0;
    int64_t lExtra27 = 0;
    int64_t lExtra28 = 0;
    int64_t lExtra29 = 0;
    int64_t lExtra30 = 0;
    int64_t lExtra31 = 0;
    int64_t lExtra32 = 0;
    int64_t lExtra33 = 0;
    int64_t lExtra34 = 0;
    int64_t lExtra35 = 0;
    int64_t lExtra36 = 0;
    int64_t lExtra37 = 0;
    int64_t lExtra38 = 0;
    int64_t lExtra39 = 0;
    int64_t lExtra40 = 0;
    int64_t lExtra41 = 0;
    int64_t lExtra42 = 0;
    int64_t lExtra43 = 0;
    int64_t lExtra44 = 0;
    int64_t lExtra45 = 0;
    int64_t lExtra46 = 0;
    int64_t lExtra47 = 0;
    int64_t lExtra48 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &CapitalAllDDZDesc::lTime),
            field(1, &CapitalAllDDZDesc::fExtra1), field(2, &CapitalAllDDZDesc::fExtra2),
            field(3, &CapitalAllDDZDesc::fExtra3), field(4, &CapitalAllDDZDesc::fExtra4),
            field(5, &CapitalAllDDZDesc::fExtra5), field(6, &CapitalAllDDZDesc::fExtra6),
            field(7, &CapitalAllDDZDesc::fExtra7), field(8, &CapitalAllDDZDesc::fExtra8),
            field(9, &CapitalAllDDZDesc::fExtra9), field(10, &CapitalAllDDZDesc::fExtra10),
            field(11, &CapitalAllDDZDesc::fExtra11), field(12, &CapitalAllDDZDesc::fExtra12),
            field(13, &CapitalAllDDZDesc::fExtra13), field(14, &CapitalAllDDZDesc::fExtra14),
            field(15, &CapitalAllDDZDesc::fExtra15), field(16, &CapitalAllDDZDesc::fExtra16),
            field(17, &CapitalAllDDZDesc::lBuy1), field(18, &CapitalAllDDZDesc::lSell1),
            field(19, &CapitalAllDDZDesc::lBuy2), field(20, &CapitalAllDDZDesc::lSell2),
            field(21, &CapitalAllDDZDesc::lExtra21), field(22, &CapitalAllDDZDesc::lExtra22),
            field(23, &CapitalAllDDZDesc::lExtra23), field(24, &CapitalAllDDZDesc::lExtra24),
            field(25, &CapitalAllDDZDesc::lExtra25), field(26, &CapitalAllDDZDesc::lExtra26),
            field(27, &CapitalAllDDZDesc::lExtra27), field(28, &CapitalAllDDZDesc::lExtra28),
            field(29, &CapitalAllDDZDesc::lExtra29), field(30, &CapitalAllDDZDesc::lExtra30),
            field(31, &CapitalAllDDZDesc::lExtra31), field(32, &CapitalAllDDZDesc::lExtra32),
            field(33, &CapitalAllDDZDesc::lExtra33), field(34, &CapitalAllDDZDesc::lExtra34),
            field(35, &CapitalAllDDZDesc::lExtra35), field(36, &CapitalAllDDZDesc::lExtra36),
            field(37, &CapitalAllDDZDesc::lExtra37), field(38, &CapitalAllDDZDesc::lExtra38),
            field(39, &CapitalAllDDZDesc::lExtra39), field(40, &CapitalAllDDZDesc::lExtra40),
            field(41, &CapitalAllDDZDesc::lExtra41), field(42, &CapitalAllDDZDesc::lExtra42),
            field(43, &CapitalAllDDZDesc::lExtra43), field(44, &CapitalAllDDZDesc::lExtra44),
            field(45, &CapitalAllDDZDesc::lExtra45), field(46, &CapitalAllDDZDesc::lExtra46),
            field(47, &CapitalAllDDZDesc::lExtra47), field(48, &CapitalAllDDZDesc::lExtra48));
    }
};

class CapitalDDZReq : public Quelt::protocol::Request<CapitalDDZReq>
{
public:
    int32_t iExtra1 = 0;
    int32_t iCount = 0;
    QString sDtSecCode;
    std::vector<char> vtGuid;
    int32_t eSeriesType = 0;

    CapitalDDZReq()
        : Request(QStringLiteral("secbaseadapt"), QStringLiteral("getQuoteAdaptCapitalDDZ"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(1, &CapitalDDZReq::iExtra1), field(2, &CapitalDDZReq::iCount),
            field(3, &CapitalDDZReq::sDtSecCode), field(4, &CapitalDDZReq::vtGuid),
            field(5, &CapitalDDZReq::eSeriesType));
    }
};

// Points run from the newest to the oldest in either list; eDescType says which list is used.
class QuoteAdaptCapitalDDZRsp : public Quelt::protocol::Record<QuoteAdaptCapitalDDZRsp>
{
public:
    int32_t eDescType = 0;
    QList<CapitalDDZDesc> vDDZDesc;
    QList<CapitalAllDDZDesc> vAllDDZDesc;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &QuoteAdaptCapitalDDZRsp::eDescType),
            field(1, &QuoteAdaptCapitalDDZRsp::vDDZDesc),
            field(2, &QuoteAdaptCapitalDDZRsp::vAllDDZDesc));
    }
};

class QuoteAdapt5DayCapitalReq : public Quelt::protocol::Request<QuoteAdapt5DayCapitalReq>
{
public:
    QString sDtSecCode;
    int32_t eSeriesType = 1;

    QuoteAdapt5DayCapitalReq()
        : Request(QStringLiteral("secbaseadapt"), QStringLiteral("getQuoteAdapt5DayCapitalDDZ"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &QuoteAdapt5DayCapitalReq::sDtSecCode),
            field(1, &QuoteAdapt5DayCapitalReq::eSeriesType));
    }
};

// One inner list of minute points per day; days and points newest first.
class QuoteAdapt5DayCapitalRsp : public Quelt::protocol::Record<QuoteAdapt5DayCapitalRsp>
{
public:
    int32_t eDescType = 0;
    QList<QList<CapitalDDZDesc>> vDayDDZDesc;
    QList<QList<CapitalAllDDZDesc>> vDayAllDDZDesc;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &QuoteAdapt5DayCapitalRsp::eDescType),
            field(1, &QuoteAdapt5DayCapitalRsp::vDayDDZDesc),
            field(2, &QuoteAdapt5DayCapitalRsp::vDayAllDDZDesc));
    }
};

} // namespace Viroz
