/*
 * Defines two request and reply pairs and the wide point record that both replies can carry. Each
 * reply has a selector and two parallel lists, one of CapitalDDZDesc, which comes in through an
 * include, and one of CapitalAllDDZDesc, defined here. The single-series reply holds flat lists,
 * and the recent-days reply nests the same points one level deeper, by day. A consumer reads the
 * selector first, then walks the chosen list from its end if it needs time to run forward.
 */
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
    // Tag 0, and the only field of this record that places the point in time.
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
    // The amounts are 64-bit integers. Subtract a sell from its buy before converting to float,
    // since a float is exact for whole numbers only up to 16,777,216 and a small difference of
    // large amounts would be lost.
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

    template<typename Self = CapitalAllDDZDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // The table has 49 entries with tags 0 to 48. The numbers in the fExtra and lExtra names
        // equal their tags, and the buy/sell pairs fill the space between fExtra16 and lExtra21 as
        // tags 17 to 20. An entry left out or shifted would put a value into the wrong member
        // without a compile error wherever the types agree.
        return std::make_tuple(field(0, &Self::lTime), field(1, &Self::fExtra1),
            field(2, &Self::fExtra2), field(3, &Self::fExtra3), field(4, &Self::fExtra4),
            field(5, &Self::fExtra5), field(6, &Self::fExtra6), field(7, &Self::fExtra7),
            field(8, &Self::fExtra8), field(9, &Self::fExtra9), field(10, &Self::fExtra10),
            field(11, &Self::fExtra11), field(12, &Self::fExtra12), field(13, &Self::fExtra13),
            field(14, &Self::fExtra14), field(15, &Self::fExtra15), field(16, &Self::fExtra16),
            field(17, &Self::lBuy1), field(18, &Self::lSell1), field(19, &Self::lBuy2),
            field(20, &Self::lSell2), field(21, &Self::lExtra21), field(22, &Self::lExtra22),
            field(23, &Self::lExtra23), field(24, &Self::lExtra24), field(25, &Self::lExtra25),
            field(26, &Self::lExtra26), field(27, &Self::lExtra27), field(28, &Self::lExtra28),
            field(29, &Self::lExtra29), field(30, &Self::lExtra30), field(31, &Self::lExtra31),
            field(32, &Self::lExtra32), field(33, &Self::lExtra33), field(34, &Self::lExtra34),
            field(35, &Self::lExtra35), field(36, &Self::lExtra36), field(37, &Self::lExtra37),
            field(38, &Self::lExtra38), field(39, &Self::lExtra39), field(40, &Self::lExtra40),
            field(41, &Self::lExtra41), field(42, &Self::lExtra42), field(43, &Self::lExtra43),
            field(44, &Self::lExtra44), field(45, &Self::lExtra45), field(46, &Self::lExtra46),
            field(47, &Self::lExtra47), field(48, &Self::lExtra48));
    }
};

class CapitalDDZReq : public Quelt::protocol::Request<CapitalDDZReq>
{
public:
    int32_t iExtra1 = 0;
    int32_t iCount = 0;
    QString sDtSecCode;
    // Raw bytes rather than text, so zero bytes inside it are kept. It is empty until the caller
    // fills it.
    std::vector<char> vtGuid;
    int32_t eSeriesType = 0;

    CapitalDDZReq()
        : Request(QStringLiteral("secbaseadapt"), QStringLiteral("getQuoteAdaptCapitalDDZ"))
    { }

    template<typename Self = CapitalDDZReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // Tags start at 1 here, not 0, so the security code has tag 3 although it is the third
        // entry; the recent-days request gives its code tag 0.
        return std::make_tuple(field(1, &Self::iExtra1), field(2, &Self::iCount),
            field(3, &Self::sDtSecCode), field(4, &Self::vtGuid), field(5, &Self::eSeriesType));
    }
};

// Points run from the newest to the oldest in either list; eDescType says which list is used.
class QuoteAdaptCapitalDDZRsp : public Quelt::protocol::Record<QuoteAdaptCapitalDDZRsp>
{
public:
    // Decide by this value which list to read, not by trying one and falling back: an empty list
    // can also mean that there are no points.
    int32_t eDescType = 0;
    // With three points, index 0 is the newest and index 2 the oldest, so a chart drawn from left
    // to right has to go from index 2 down to 0.
    QList<CapitalDDZDesc> vDDZDesc;
    QList<CapitalAllDDZDesc> vAllDDZDesc;

    template<typename Self = QuoteAdaptCapitalDDZRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(
            field(0, &Self::eDescType), field(1, &Self::vDDZDesc), field(2, &Self::vAllDDZDesc));
    }
};

class QuoteAdapt5DayCapitalReq : public Quelt::protocol::Request<QuoteAdapt5DayCapitalReq>
{
public:
    QString sDtSecCode;
    // Starts at 1, while the same-named field of CapitalDDZReq starts at 0, so code that builds
    // both requests should not assume a common default.
    int32_t eSeriesType = 1;

    QuoteAdapt5DayCapitalReq()
        : Request(QStringLiteral("secbaseadapt"), QStringLiteral("getQuoteAdapt5DayCapitalDDZ"))
    { }

    template<typename Self = QuoteAdapt5DayCapitalReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sDtSecCode), field(1, &Self::eSeriesType));
    }
};

// One inner list of minute points per day; days and points newest first.
class QuoteAdapt5DayCapitalRsp : public Quelt::protocol::Record<QuoteAdapt5DayCapitalRsp>
{
public:
    int32_t eDescType = 0;
    // The outer index picks the day and the inner one the minute: [0][0] is the newest minute of
    // the newest day. To get one series in time order, reverse both levels; reversing only the
    // days would leave each day running backwards.
    QList<QList<CapitalDDZDesc>> vDayDDZDesc;
    QList<QList<CapitalAllDDZDesc>> vDayAllDDZDesc;

    template<typename Self = QuoteAdapt5DayCapitalRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::eDescType), field(1, &Self::vDayDDZDesc),
            field(2, &Self::vDayAllDDZDesc));
    }
};

} // namespace Viroz
