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
    float fDay5Base = 0;
    float fDay10Base = 0;
    float fDay20Base = 0;
    float fExtra6 = 0;
    int64_t lZGB = 0;
    int64_t lExtra8 = 0;
    int64_t lExtra9 = 0;
    float fExtra10 = 0;
    float fExtra11 = 0;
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

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &OtherData::fChgSpeed),
                               field(1, &OtherData::fExtra1),
                               field(2, &OtherData::fExtra2),
                               field(3, &OtherData::fDay5Base),
                               field(4, &OtherData::fDay10Base),
                               field(5, &OtherData::fDay20Base),
                               field(6, &OtherData::fExtra6),
                               field(7, &OtherData::lZGB),
                               field(8, &OtherData::lExtra8),
                               field(9, &OtherData::lExtra9),
                               field(10, &OtherData::fExtra10),
                               field(11, &OtherData::fExtra11),
                               field(12, &OtherData::iFlatCount),
                               field(13, &OtherData::lExtra13),
                               field(14, &OtherData::fExtra14),
                               field(15, &OtherData::sExtra15),
                               field(16, &OtherData::iLimitUpCount),
                               field(17, &OtherData::iExtra17),
                               field(18, &OtherData::sExtra18),
                               field(19, &OtherData::iExtra19),
                               field(20, &OtherData::iExtra20),
                               field(21, &OtherData::iExtra21),
                               field(22, &OtherData::lExtra22),
                               field(23, &OtherData::fHSZ),
                               field(24, &OtherData::iExtra24),
                               field(25, &OtherData::iExtra25),
                               field(26, &OtherData::fExtra26),
                               field(27, &OtherData::iExtra27));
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
    float fPreClose = 0;
    float fOpen = 0;
    float fHigh = 0;
    float fLow = 0;
    float fNow = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    int64_t lVolumn = 0;
    int64_t lCurVolumn = 0;
    float fAmount = 0;
    int64_t lInnerVolumn = 0;
    int64_t lOuterVolumn = 0;
    float fExtra14 = 0;
    float fExtra15 = 0;
    float fHSL = 0;
    QList<float> vBuyPrice;
    QList<int32_t> vBuyVolumn;
    QList<float> vSellPrice;
    QList<int32_t> vSellVolumn;
    int16_t iExtra21 = 0;
    int64_t lExtra22 = 0;
    int32_t iExtra23 = 0;
    float fPE = 0;
    int32_t iRiseCount = 0;
    int32_t iFallCount = 0;
    float fLTGB = 0;
    float fPrevClose = 0;
    int64_t lExtra29 = 0;
    float fAvgPrice = 0;
    float fZSZ = 0;
    float fLTSZ = 0;
    int32_t iLotSize = 0;
    float fExtra34 = 0;
    float fExtra35 = 0;
    float fExtra36 = 0;
    int32_t iTime = 0;
    int32_t iExtra38 = 0;
    float fExtra39 = 0;
    float fLimitUp = 0;
    float fLimitDown = 0;
    int64_t lExtra42 = 0;
    float fVolumnRatio = 0;
    OtherData stOtherData;
    float fExtra201 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &SecQuote::sDtSecCode),
                               field(1, &SecQuote::sSecName),
                               field(2, &SecQuote::fPreClose),
                               field(3, &SecQuote::fOpen),
                               field(4, &SecQuote::fHigh),
                               field(5, &SecQuote::fLow),
                               field(6, &SecQuote::fNow),
                               field(7, &SecQuote::fExtra7),
                               field(8, &SecQuote::fExtra8),
                               field(9, &SecQuote::lVolumn),
                               field(10, &SecQuote::lCurVolumn),
                               field(11, &SecQuote::fAmount),
                               field(12, &SecQuote::lInnerVolumn),
                               field(13, &SecQuote::lOuterVolumn),
                               field(14, &SecQuote::fExtra14),
                               field(15, &SecQuote::fExtra15),
                               field(16, &SecQuote::fHSL),
                               field(17, &SecQuote::vBuyPrice),
                               field(18, &SecQuote::vBuyVolumn),
                               field(19, &SecQuote::vSellPrice),
                               field(20, &SecQuote::vSellVolumn),
                               field(21, &SecQuote::iExtra21),
                               field(22, &SecQuote::lExtra22),
                               field(23, &SecQuote::iExtra23),
                               field(24, &SecQuote::fPE),
                               field(25, &SecQuote::iRiseCount),
                               field(26, &SecQuote::iFallCount),
                               field(27, &SecQuote::fLTGB),
                               field(28, &SecQuote::fPrevClose),
                               field(29, &SecQuote::lExtra29),
                               field(30, &SecQuote::fAvgPrice),
                               field(31, &SecQuote::fZSZ),
                               field(32, &SecQuote::fLTSZ),
                               field(33, &SecQuote::iLotSize),
                               field(34, &SecQuote::fExtra34),
                               field(35, &SecQuote::fExtra35),
                               field(36, &SecQuote::fExtra36),
                               field(37, &SecQuote::iTime),
                               field(38, &SecQuote::iExtra38),
                               field(39, &SecQuote::fExtra39),
                               field(40, &SecQuote::fLimitUp),
                               field(41, &SecQuote::fLimitDown),
                               field(42, &SecQuote::lExtra42),
                               field(43, &SecQuote::fVolumnRatio),
                               field(200, &SecQuote::stOtherData),
                               field(201, &SecQuote::fExtra201));
        // clang-format on
    }
};

// One big-order capital point of a stock. The first tag is 2.
class CapitalDDZDesc : public Quelt::protocol::Record<CapitalDDZDesc>
{
public:
    int64_t lTime = 0;
    float fMainBuy1 = 0;
    float fMainSell1 = 0;
    float fMainBuy2 = 0;
    float fMainSell2 = 0;
    float fExtra7 = 0;
    float fExtra8 = 0;
    float fExtra9 = 0;
    float fExtra10 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(2, &CapitalDDZDesc::lTime),
                               field(3, &CapitalDDZDesc::fMainBuy1),
                               field(4, &CapitalDDZDesc::fMainSell1),
                               field(5, &CapitalDDZDesc::fMainBuy2),
                               field(6, &CapitalDDZDesc::fMainSell2),
                               field(7, &CapitalDDZDesc::fExtra7),
                               field(8, &CapitalDDZDesc::fExtra8),
                               field(9, &CapitalDDZDesc::fExtra9),
                               field(10, &CapitalDDZDesc::fExtra10));
        // clang-format on
    }
};

// The extension half of a historical quote; carried, not interpreted.
class QuoteExt : public Quelt::protocol::Record<QuoteExt>
{
public:
    std::map<int32_t, QString> mExtra0;
    int32_t iExtra1 = 0;
    int32_t iExtra2 = 0;
    int32_t iExtra3 = 0;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &QuoteExt::mExtra0),
                               field(1, &QuoteExt::iExtra1),
                               field(2, &QuoteExt::iExtra2),
                               field(3, &QuoteExt::iExtra3));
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
    std::vector<char> vtExtra1;

    QuoteReq()
        : Request(QStringLiteral("quote"), QStringLiteral("getQuote"))
    { }

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &QuoteReq::vSecCode),
                               field(1, &QuoteReq::vtExtra1, OmitEmpty));
        // clang-format on
    }
};

class QuoteRsp : public Quelt::protocol::Record<QuoteRsp>
{
public:
    std::vector<SecQuote> vSecQuote;

    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        // clang-format off
        return std::make_tuple(field(0, &QuoteRsp::vSecQuote));
        // clang-format on
    }

    // Destroys the snapshots from the last to the first.
    void clear();
};

} // namespace Viroz
