/*
 * Defines the records exchanged when quotes are fetched, each as members plus a fields() table
 * from which the Record base encodes and decodes. A QuoteReq names its remote function in its
 * constructor and carries the codes; the reply, QuoteRsp, holds a vector of SecQuote, and each of
 * those embeds an OtherData. CapitalDDZDesc and QuoteExt stand beside that path. QuoteExt is the
 * exception among them, since its read is written by hand and must be kept in step with its table.
 */
#pragma once

#include "tars/record.h"

namespace Viroz {

// Further figures of a snapshot, nested in SecQuote.
class OtherData : public Quelt::protocol::Record<OtherData>
{
public:
    float fChgSpeed = 0;
    float fExtra1 = 0;
    float fExtra2 = 0;
    // The current price is not in this record: a change against this base takes fNow from the
    // enclosing SecQuote. With fNow 12 and a base of 10 it is 0.2. A base of 0 must not be used as
    // divisor.
    float fDay5Base = 0;
    float fDay10Base = 0;
    float fDay20Base = 0;
    float fExtra6 = 0;
    // An integer, unlike fLTGB in SecQuote, so it stays exact where a float starts to skip whole
    // numbers, above 16,777,216.
    int64_t lZGB = 0;
    int64_t lExtra8 = 0;
    int64_t lExtra9 = 0;
    float fExtra10 = 0;
    float fExtra11 = 0;
    // The matching iRiseCount and iFallCount are in SecQuote, so a total has to join both records:
    // 30 rising, 15 falling and 5 flat make 50.
    int32_t iFlatCount = 0;
    int64_t lExtra13 = 0;
    float fExtra14 = 0;
    QString sExtra15;
    int32_t iLimitUpCount = 0;
    int32_t iExtra17 = 0;
    QString sExtra18;
    int32_t iExtra19 = 0;
    int32_t iExtra20 = 0;
    int32_t iExtra21 = 0;
    int64_t lExtra22 = 0;
    float fHSZ = 0;
    int32_t iExtra24 = 0;
    int32_t iExtra25 = 0;
    float fExtra26 = 0;
    int32_t iExtra27 = 0;

    // Being a template, the body is instantiated only when the codec asks for it, when the class
    // is already complete. Tags start again at 0 because the whole record sits under one tag of
    // SecQuote.
    template<typename Self = OtherData>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::fChgSpeed),
                               field(1, &Self::fExtra1),
                               field(2, &Self::fExtra2),
                               field(3, &Self::fDay5Base),
                               field(4, &Self::fDay10Base),
                               field(5, &Self::fDay20Base),
                               field(6, &Self::fExtra6),
                               field(7, &Self::lZGB),
                               field(8, &Self::lExtra8),
                               field(9, &Self::lExtra9),
                               field(10, &Self::fExtra10),
                               field(11, &Self::fExtra11),
                               field(12, &Self::iFlatCount),
                               field(13, &Self::lExtra13),
                               field(14, &Self::fExtra14),
                               field(15, &Self::sExtra15),
                               field(16, &Self::iLimitUpCount),
                               field(17, &Self::iExtra17),
                               field(18, &Self::sExtra18),
                               field(19, &Self::iExtra19),
                               field(20, &Self::iExtra20),
                               field(21, &Self::iExtra21),
                               field(22, &Self::lExtra22),
                               field(23, &Self::fHSZ),
                               field(24, &Self::iExtra24),
                               field(25, &Self::iExtra25),
                               field(26, &Self::fExtra26),
                               field(27, &Self::iExtra27));
        // clang-format on
    }
};

// The quote snapshot of one security: a getQuote element, a pushed "realtime" quote, or the
// first half of a historical quote. Stock volumes are in lots; iLotSize gives shares per lot.
class SecQuote : public Quelt::protocol::Record<SecQuote>
{
public:
    QString sDtSecCode;
    QString sSecName;
    // SecQuote opens its prices with fPreClose at tag 2 and has fNow at tag 6; RDQuoteSortDesc has
    // the two the other way round. Copying entries between the tables would swap them without a
    // compile error.
    float fPreClose = 0;
    float fOpen = 0;
    float fHigh = 0;
    float fLow = 0;
    float fNow = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    // Lots times iLotSize gives shares: 1,200 lots of 100 are 120,000 shares. The product is
    // computed in 64 bits because this operand is int64_t.
    int64_t lVolumn = 0;
    int64_t lCurVolumn = 0;
    float fAmount = 0;
    int64_t lInnerVolumn = 0;
    int64_t lOuterVolumn = 0;
    float fExtra14 = 0;
    float fExtra15 = 0;
    float fHSL = 0;
    // Prices and volumes of a side are parallel lists, matched by index. Each list has its own tag
    // and nothing here keeps the lengths equal, so bound an index by the shorter one: 5 prices
    // with 4 volumes give 4 usable levels.
    QList<float> vBuyPrice;
    QList<int32_t> vBuyVolumn;
    QList<float> vSellPrice;
    // Elements are 32-bit while the day's totals are 64-bit; add the levels up in an int64_t.
    QList<int32_t> vSellVolumn;
    int16_t iExtra21 = 0;
    int64_t lExtra22 = 0;
    int32_t iExtra23 = 0;
    float fPE = 0;
    int32_t iRiseCount = 0;
    int32_t iFallCount = 0;
    float fLTGB = 0;
    // Not fPreClose, despite the near-identical name: this is tag 28, that one tag 2. Both are
    // floats, so the compiler will not catch a mix-up.
    float fPrevClose = 0;
    int64_t lExtra29 = 0;
    float fAvgPrice = 0;
    float fZSZ = 0;
    float fLTSZ = 0;
    // Starts at 0, which would turn every share count into 0; check it before converting lots.
    int32_t iLotSize = 0;
    float fExtra34 = 0;
    float fExtra35 = 0;
    float fExtra36 = 0;
    int32_t iTime = 0;
    int32_t iExtra38 = 0;
    float fExtra39 = 0;
    // As in the sorted rows, 0 may mean that no limit was delivered, so compare fNow with it only
    // when it is positive.
    float fLimitUp = 0;
    float fLimitDown = 0;
    int64_t lExtra42 = 0;
    float fVolumnRatio = 0;
    // Embedded by value, so its figures can be read without a null test even when the quote
    // brought none; they are then at their defaults.
    OtherData stOtherData;
    float fExtra201 = 0;

    // Tags run from 0 to 43 and then jump to 200 and 201, so a tuple position is not a tag:
    // stOtherData is at index 44 but has tag 200. Look fields up by tag, and keep the entries
    // ascending.
    template<typename Self = SecQuote>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::sDtSecCode),
                               field(1, &Self::sSecName),
                               field(2, &Self::fPreClose),
                               field(3, &Self::fOpen),
                               field(4, &Self::fHigh),
                               field(5, &Self::fLow),
                               field(6, &Self::fNow),
                               field(7, &Self::fExtra7),
                               field(8, &Self::fExtra8),
                               field(9, &Self::lVolumn),
                               field(10, &Self::lCurVolumn),
                               field(11, &Self::fAmount),
                               field(12, &Self::lInnerVolumn),
                               field(13, &Self::lOuterVolumn),
                               field(14, &Self::fExtra14),
                               field(15, &Self::fExtra15),
                               field(16, &Self::fHSL),
                               field(17, &Self::vBuyPrice),
                               field(18, &Self::vBuyVolumn),
                               field(19, &Self::vSellPrice),
                               field(20, &Self::vSellVolumn),
                               field(21, &Self::iExtra21),
                               field(22, &Self::lExtra22),
                               field(23, &Self::iExtra23),
                               field(24, &Self::fPE),
                               field(25, &Self::iRiseCount),
                               field(26, &Self::iFallCount),
                               field(27, &Self::fLTGB),
                               field(28, &Self::fPrevClose),
                               field(29, &Self::lExtra29),
                               field(30, &Self::fAvgPrice),
                               field(31, &Self::fZSZ),
                               field(32, &Self::fLTSZ),
                               field(33, &Self::iLotSize),
                               field(34, &Self::fExtra34),
                               field(35, &Self::fExtra35),
                               field(36, &Self::fExtra36),
                               field(37, &Self::iTime),
                               field(38, &Self::iExtra38),
                               field(39, &Self::fExtra39),
                               field(40, &Self::fLimitUp),
                               field(41, &Self::fLimitDown),
                               field(42, &Self::lExtra42),
                               field(43, &Self::fVolumnRatio),
                               field(200, &Self::stOtherData),
                               field(201, &Self::fExtra201));
        // clang-format on
    }
};

// One big-order capital point of a stock. The first tag is 2.
class CapitalDDZDesc : public Quelt::protocol::Record<CapitalDDZDesc>
{
public:
    // 64-bit, whereas iTime in SecQuote is 32-bit; do not narrow it when the two are brought
    // together.
    int64_t lTime = 0;
    // The four flows bear the same names as in RDQuoteSortDesc but use tags 3 to 6 here, against
    // 11 to 14 there.
    float fMainBuy1 = 0;
    float fMainSell1 = 0;
    float fMainBuy2 = 0;
    float fMainSell2 = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    float fExtra9 = 0;
    float fExtra10 = 0;

    // Each tag is the tuple index plus 2: lTime at index 0 has tag 2, and fExtra10 at index 8 has
    // tag 10. Renumbering from 0 would move every field.
    template<typename Self = CapitalDDZDesc>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(2, &Self::lTime),
                               field(3, &Self::fMainBuy1),
                               field(4, &Self::fMainSell1),
                               field(5, &Self::fMainBuy2),
                               field(6, &Self::fMainSell2),
                               field(7, &Self::fExtra7),
                               field(8, &Self::fExtra8),
                               field(9, &Self::fExtra9),
                               field(10, &Self::fExtra10));
        // clang-format on
    }
};

// The extension half of a historical quote; carried, not interpreted.
class QuoteExt : public Quelt::protocol::Record<QuoteExt>
{
public:
    // A std::map, whose emplace leaves an existing entry alone; QMap::insert would overwrite it,
    // so changing the container means revisiting read.
    std::map<int32_t, QString> mExtra0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;

    // Still needed beside the custom read, because the base works from this table for everything
    // that is not overridden.
    template<typename Self = QuoteExt>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::mExtra0),
                               field(1, &Self::iExtra1),
                               field(2, &Self::iExtra2),
                               field(3, &Self::iExtra3));
        // clang-format on
    }

    // Unusual: a key repeated in the map keeps the first value read, not the last.
    void read(Quelt::protocol::BaseInputStream &is) override;
};

// Snapshots of a list of securities.
class QuoteReq : public Quelt::protocol::Request<QuoteReq>
{
public:
    QList<QString> vSecCode;
    // Marked OmitEmpty in the table, unlike vSecCode.
    std::vector<char> vtExtra1;

    // The base receives the service name first and the function name second. Together they select
    // the remote call, so both must match the server's spelling exactly.
    QuoteReq()
        : Request(QStringLiteral("quote"), QStringLiteral("getQuote"))
    { }

    template<typename Self = QuoteReq>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::vSecCode),
                               field(1, &Self::vtExtra1, OmitEmpty));
        // clang-format on
    }
};

// The reply to QuoteReq. It derives from Record rather than Request, as it has no service or
// function to name.
class QuoteRsp : public Quelt::protocol::Record<QuoteRsp>
{
public:
    // Elements are stored in the vector itself: a reference to a snapshot ends when the vector
    // grows or clear() runs, so copy what must outlive the reply.
    std::vector<SecQuote> vSecQuote;

    template<typename Self = QuoteRsp>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &Self::vSecQuote));
        // clang-format on
    }

    // Destroys the snapshots from the last to the first.
    void clear();
};

} // namespace Viroz
