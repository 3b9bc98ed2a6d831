#include "model/modelinternalrdquotesortdesc.h"

#include "domain/secquote.h"
#include "model/displayrules.h"
#include "widgets/listformat.h"

#include <cmath>

namespace Viroz {
namespace ModelInternal {

namespace {

using namespace DisplayRules;

// This row counts a value as missing when its two-decimal text is zero. Only values under a
// hundredth need their text to tell; a push asks this of several figures.
bool readsZero(float value)
{
    if (value == 0 && !std::signbit(value))
        return true;
    if (std::fabs(value) >= 0.01f)
        return false;
    return f2(value) == QLatin1String("0.00");
}

bool readsSignedZero(float value)
{
    if (value == 0)
        return true;
    if (std::fabs(value) >= 0.01f)
        return false;
    const QString text = f2(value);
    return text == QLatin1String("0.00") || text == QLatin1String("-0.00");
}

QString rowDayChangeText(float now, bool nowReadsZero, float base)
{
    // A base that reads zero would divide by zero; the change is unknown, not infinite.
    if (nowReadsZero || readsSignedZero(base))
        return TEXT_MISSING;
    return percentTextZeroFixed((now - base) * 100 / base);
}

QString netMoneyText(const RDQuoteSortDesc &r)
{
    if (!r.flowed())
        return TEXT_MISSING;
    const float inflow = r.mainInflow1 + r.mainInflow2;
    const float outflow = r.mainOutflow1 + r.mainOutflow2;
    return ListFormat::formatNetAmount(double(inflow) - double(outflow));
}

// The figures a pushed snapshot refreshes, as they were before it.
struct QuoteFigures
{
    explicit QuoteFigures(const RDQuoteSortDesc &r)
        : now(r.now)
        , open(r.open)
        , high(r.high)
        , low(r.low)
        , preClose(r.preClose)
        , volume(r.volume)
        , amount(r.amount)
        , circValue(r.circValue)
        , totalValue(r.totalValue)
        , turnoverRate(r.turnoverRate)
        , volumeRatio(r.volumeRatio)
        , speed(r.speed)
        , day5Base(r.day5Base)
        , day10Base(r.day10Base)
        , day20Base(r.day20Base)
    { }
    float now, open, high, low, preClose;
    qint64 volume;
    float amount, circValue, totalValue, turnoverRate, volumeRatio, speed;
    float day5Base, day10Base, day20Base;
};

// The texts of the figures a pushed snapshot refreshes. With before, only the texts whose figures
// changed are made again (a push moves a few figures, and formatting is most of its cost); the
// name text only when named says the name or code changed.
void quoteTexts(RDQuoteSortDesc &r, bool named, const QuoteFigures *before = nullptr)
{
    // NaN never equals itself, so its texts are always made again.
    const auto changed = [before](float QuoteFigures::*field, float value) {
        return !before || !(before->*field == value);
    };
    if (named)
        r.nameCodeText = r.name + QLatin1Char('\n') + r.dtSecCode;

    const float now = r.now;
    const float preClose = r.preClose;
    const bool nowChanged = changed(&QuoteFigures::now, now);
    const bool closeChanged = changed(&QuoteFigures::preClose, preClose);
    if (nowChanged || closeChanged) {
        if (now == 0)
            r.chgText = TEXT_MISSING;
        else if (preClose == 0)
            r.chgText = QStringLiteral("0.00%");
        else
            r.chgText = percentTextZeroFixed((now - preClose) * 100 / preClose);
        // No price yet (nothing has traded): no change either.
        r.chgValueText = now == 0 ? TEXT_MISSING : f2(now - preClose);
    }
    if (nowChanged)
        r.nowText = now == 0 ? TEXT_MISSING : f2(now);
    // The speed and the money flow are of trades: none before the first, not even beside the
    // call auction's indicative price. The opening match's push makes them figures. The turnover
    // is a share of the day's volume, a percentage from the start of the day, 0.00% before any.
    const bool tradedChanged = nowChanged || changed(&QuoteFigures::open, r.open);
    if (tradedChanged || changed(&QuoteFigures::speed, r.speed))
        r.speedText = changePercentText(r.traded(), r.speed * 100);
    if (tradedChanged)
        r.netMoneyText = netMoneyText(r);
    if (changed(&QuoteFigures::turnoverRate, r.turnoverRate))
        r.turnoverText = percentTextZeroFixed(r.turnoverRate * 100);
    if (changed(&QuoteFigures::volumeRatio, r.volumeRatio))
        r.volumeRatioText = readsSignedZero(r.volumeRatio) ? TEXT_MISSING : f2(r.volumeRatio);

    if (closeChanged || changed(&QuoteFigures::open, r.open) || changed(&QuoteFigures::high, r.high)
        || changed(&QuoteFigures::low, r.low)) {
        if (readsZero(r.open))
            r.amplitudeText = TEXT_MISSING;
        else if (preClose == 0)
            r.amplitudeText = QStringLiteral("0.00%");
        else
            r.amplitudeText = percentTextZeroFixed((r.high - r.low) * 100 / preClose);
    }

    const bool nowReadsZero = r.nowText == QLatin1String("0.00") || r.nowText == TEXT_MISSING;
    if (nowChanged || changed(&QuoteFigures::day5Base, r.day5Base))
        r.day5ChgText = rowDayChangeText(now, nowReadsZero, r.day5Base);
    if (nowChanged || changed(&QuoteFigures::day10Base, r.day10Base))
        r.day10ChgText = rowDayChangeText(now, nowReadsZero, r.day10Base);
    if (nowChanged || changed(&QuoteFigures::day20Base, r.day20Base))
        r.day20ChgText = rowDayChangeText(now, nowReadsZero, r.day20Base);

    const bool volumeChanged = !before || before->volume != r.volume;
    const bool amountChanged = changed(&QuoteFigures::amount, r.amount);
    const bool circChanged = changed(&QuoteFigures::circValue, r.circValue);
    if (volumeChanged)
        r.volumeText = r.volume == 0 ? TEXT_MISSING : ListFormat::volumeText(r.volume);
    if (volumeChanged || amountChanged)
        r.amountText = r.volume == 0 ? TEXT_MISSING : DisplayRules::amountText(double(r.amount));
    if (circChanged) {
        r.circValueText
            = readsZero(r.circValue) ? TEXT_MISSING : DisplayRules::amountText(double(r.circValue));
    }
    if (changed(&QuoteFigures::totalValue, r.totalValue))
        r.totalValueText = DisplayRules::amountText(double(r.totalValue));
    if (amountChanged || circChanged) {
        if (readsZero(r.amount) || isMissing(r.circValue))
            r.amountRatioText = TEXT_MISSING;
        else
            r.amountRatioText = percentText(r.amount * 100 / r.circValue);
    }
}

// The texts of the figures only a wire row brings.
void wireTexts(RDQuoteSortDesc &r)
{
    r.netMoneyText = netMoneyText(r);
    r.turnoverZText = ListFormat::turnoverZText(r.turnoverZ);
    r.sealAmountText
        = readsZero(r.sealAmount) ? TEXT_MISSING : DisplayRules::amountText(double(r.sealAmount));
    r.sealVolumeRatioText
        = readsSignedZero(r.sealVolumeRatio) ? TEXT_MISSING : f2(r.sealVolumeRatio);
    const float sealPercent = r.sealRatio * 100;
    r.sealRatioText
        = readsSignedZero(sealPercent) ? TEXT_MISSING : f2(sealPercent) + QLatin1Char('%');
    r.circValueZText
        = readsZero(r.circValueZ) ? TEXT_MISSING : DisplayRules::amountText(double(r.circValueZ));
    r.netVolumeText = r.flowed()
        ? netVolumeText64(r.orderVolume1, r.orderVolume2, r.orderVolume3, r.orderVolume4)
        : TEXT_MISSING;
}

} // namespace

RDQuoteSortDesc &RDQuoteSortDesc::operator=(const Viroz::RDQuoteSortDesc &w)
{
    dtSecCode = w.sDtSecCode;
    name = w.sSecName;
    now = w.fNow;
    open = w.fOpen;
    high = w.fHigh;
    low = w.fLow;
    preClose = w.fPreClose;
    volume = w.lVolumn;
    amount = w.fAmount;
    circValue = w.fLTSZ;
    totalValue = w.fZSZ;
    mainInflow1 = w.fMainBuy1;
    mainOutflow1 = w.fMainSell1;
    mainInflow2 = w.fMainBuy2;
    mainOutflow2 = w.fMainSell2;
    value15 = w.fMidBuy;
    value16 = w.fMidSell;
    value17 = w.fSmallBuy;
    value18 = w.fSmallSell;
    value19 = w.fWeiBi;
    speed = w.fChgSpeed;
    value21 = w.fExtra21;
    value22 = w.fExtra22;
    day5Base = w.fDay5Base;
    day10Base = w.fDay10Base;
    day20Base = w.fDay20Base;
    value26 = w.fExtra26;
    volumeRatio = w.fVolumnRatio;
    extraTexts = w.mExtra28;
    plateInfo = w.stPlateInfo;
    leadCode = w.stLeadCode;
    value31 = w.iTime;
    turnoverRate = w.fHSL;
    value33 = w.fPE;
    value34 = w.iExtra34;
    orderVolume1 = w.lSellVol1;
    orderVolume2 = w.lBuyVol1;
    orderVolume3 = w.lSellVol2;
    orderVolume4 = w.lBuyVol2;
    orderVolume5 = w.lExtra39;
    orderVolume6 = w.lExtra40;
    orderVolume7 = w.lExtra41;
    orderVolume8 = w.lExtra42;
    text43 = w.sExtra43;
    curVolume = w.lCurVolumn;
    value45 = w.iExtra45;
    value46 = w.lInnerVolumn;
    value47 = w.lOuterVolumn;
    flatCount = w.iFlatCount;
    riseCount = w.iRiseCount;
    fallCount = w.iFallCount;
    limitUpCount = w.iLimitUpCount;
    leadCode2 = w.stLeadCode2;
    text53 = w.sExtra53;
    text54 = w.sExtra54;
    text55 = w.sExtra55;
    text56 = w.sExtra56;
    text57 = w.sExtra57;
    value58 = w.fExtra58;
    value59 = w.fExtra59;
    turnoverZ = w.fHSZ;
    circValueZ = w.fLTSZZ;
    value62 = w.lExtra62;
    sealAmount = w.fFDAmount;
    sealVolumeRatio = w.fFCRatio;
    sealRatio = w.fFDRatio;
    value66 = w.fExtra66;
    value67 = w.iExtra67;
    limitUp = w.fLimitUp;
    limitDown = w.fLimitDown;
    value70 = w.fExtra70;
    value71 = w.iExtra71;
    value72 = w.iExtra72;
    value73 = w.iExtra73;
    shortTrendTag = w.stShortTrend;
    longTrendTag = w.stLongTrend;
    signalTag = w.stCPSig;
    _calDisplayData();
    return *this;
}

RDQuoteSortDesc &RDQuoteSortDesc::operator=(const Viroz::SecQuote &q)
{
    // A row whose texts were never made gets them all.
    const bool fresh = nameCodeText.isEmpty();
    // Most pushes carry no name: the row keeps the one it has.
    const bool renamed = !q.sSecName.isEmpty() && name != q.sSecName;
    const bool named = fresh || dtSecCode != q.sDtSecCode || renamed;
    const QuoteFigures before(*this);
    dtSecCode = q.sDtSecCode;
    if (renamed)
        name = q.sSecName;
    now = q.fNow;
    // The open too: a row filled before the first trade must not keep its zero open, and with it
    // an amplitude of "--", for the rest of the day.
    open = q.fOpen;
    preClose = q.fPreClose;
    high = q.fHigh;
    low = q.fLow;
    volume = q.lVolumn;
    amount = q.fAmount;
    circValue = q.fLTSZ;
    totalValue = q.fZSZ;
    turnoverRate = q.fHSL;
    volumeRatio = q.fVolumnRatio;
    const OtherData &o = q.stOtherData;
    speed = o.fChgSpeed;
    value21 = o.fExtra1;
    value22 = o.fExtra2;
    day5Base = o.fDay5Base;
    day10Base = o.fDay10Base;
    day20Base = o.fDay20Base;
    value26 = o.fExtra6;
    // Only the texts of what a snapshot brings change.
    quoteTexts(*this, named, fresh ? nullptr : &before);
    return *this;
}

Viroz::RDQuoteSortDesc RDQuoteSortDesc::toJce() const
{
    Viroz::RDQuoteSortDesc w;
    w.sDtSecCode = dtSecCode;
    w.sSecName = name;
    w.fNow = now;
    w.fOpen = open;
    w.fHigh = high;
    w.fLow = low;
    w.fPreClose = preClose;
    w.lVolumn = volume;
    w.fAmount = amount;
    w.fLTSZ = circValue;
    w.fZSZ = totalValue;
    w.fMainBuy1 = mainInflow1;
    w.fMainSell1 = mainOutflow1;
    w.fMainBuy2 = mainInflow2;
    w.fMainSell2 = mainOutflow2;
    w.fMidBuy = value15;
    w.fMidSell = value16;
    w.fSmallBuy = value17;
    w.fSmallSell = value18;
    w.fWeiBi = value19;
    w.fChgSpeed = speed;
    w.fExtra21 = value21;
    w.fExtra22 = value22;
    w.fDay5Base = day5Base;
    w.fDay10Base = day10Base;
    w.fDay20Base = day20Base;
    w.fExtra26 = value26;
    w.fVolumnRatio = volumeRatio;
    w.mExtra28 = extraTexts;
    w.stPlateInfo = plateInfo;
    w.stLeadCode = leadCode;
    w.iTime = value31;
    w.fHSL = turnoverRate;
    w.fPE = value33;
    w.iExtra34 = value34;
    w.lSellVol1 = orderVolume1;
    w.lBuyVol1 = orderVolume2;
    w.lSellVol2 = orderVolume3;
    w.lBuyVol2 = orderVolume4;
    w.lExtra39 = orderVolume5;
    w.lExtra40 = orderVolume6;
    w.lExtra41 = orderVolume7;
    w.lExtra42 = orderVolume8;
    w.sExtra43 = text43;
    w.lCurVolumn = curVolume;
    w.iExtra45 = value45;
    w.lInnerVolumn = value46;
    w.lOuterVolumn = value47;
    w.iFlatCount = flatCount;
    w.iRiseCount = riseCount;
    w.iFallCount = fallCount;
    w.iLimitUpCount = limitUpCount;
    w.stLeadCode2 = leadCode2;
    w.sExtra53 = text53;
    w.sExtra54 = text54;
    w.sExtra55 = text55;
    w.sExtra56 = text56;
    w.sExtra57 = text57;
    w.fExtra58 = value58;
    w.fExtra59 = value59;
    w.fHSZ = turnoverZ;
    w.fLTSZZ = circValueZ;
    w.lExtra62 = value62;
    w.fFDAmount = sealAmount;
    w.fFCRatio = sealVolumeRatio;
    w.fFDRatio = sealRatio;
    w.fExtra66 = value66;
    w.iExtra67 = value67;
    w.fLimitUp = limitUp;
    w.fLimitDown = limitDown;
    w.fExtra70 = value70;
    w.iExtra71 = value71;
    w.iExtra72 = value72;
    w.iExtra73 = value73;
    w.stShortTrend = shortTrendTag;
    w.stLongTrend = longTrendTag;
    w.stCPSig = signalTag;
    return w;
}

void RDQuoteSortDesc::_calDisplayData()
{
    quoteTexts(*this, true);
    wireTexts(*this);
}

} // namespace ModelInternal
} // namespace Viroz
