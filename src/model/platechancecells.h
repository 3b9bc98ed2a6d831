#pragma once

// The cells and sort keys shared by the two plate-opportunity models, whose rows differ only in
// their wire record: the extended record serves name and code columns, the other the signal.

#include "cache/cachemanager.h"
#include "domain/platechance.h"
#include "model/displayrules.h"
#include "model/longshorttagadapter.h"
#include "model/sortplatechance.h"
#include "model/sortplatechanceitem.h"
#include "model/stockfield.h"
#include "widgets/listformat.h"

#include <QColor>
#include <QVariant>

#include <cmath>
#include <type_traits>

namespace Viroz {
namespace PlateChanceCells {

template<typename Row>
constexpr bool isExtended = std::is_same_v<Row, StPlateChance>;

// amountToStr of the value printed with three decimals.
inline QString amountText3(double value)
{
    QString text = QString::number(value, 'f', 3);
    QString number;
    QString unit;
    amountToStr(text, number, unit);
    return number + unit;
}

// The big orders' net volume, in lots: a count, as the volume beside it, with the sign of the
// side that leads; a fraction of a lot rounds away. A figure that no count holds is none.
inline QString netVolumeText(float netVolume)
{
    const double lots = std::round(double(netVolume));
    if (!(std::fabs(lots) < 9.2e18))
        return TEXT_MISSING;
    return ListFormat::volumeText(qint64(lots));
}

// A plate without volume has neither traded nor been matched in the call auction: it has no price
// yet, and its changes, speed and money flow read "--", as a quote row's do.
template<typename Row>
bool priced(const Row &row)
{
    return row.lVolumn != 0;
}

// Whether the plate's members have traded on: its net money and net volume are their continuous
// trades by side, which the call auction's match is not. The records carry no open, so the first
// flow is where the figures of trades (flows, speed, turnover) begin; before it they read "--",
// as a quote row's do before its first trade, never a measured zero.
template<typename Row>
bool flowed(const Row &row)
{
    return priced(row) && (row.fNetMoney != 0 || row.fNetVolumn != 0);
}

inline QVariant tag(const LongShortTag &tag)
{
    return QVariant::fromValue(LongShortTagAdapter().getLongShortTagModel(tag));
}

// The display value of field for the row; an invalid value for a field the row does not serve.
template<typename Row>
QVariant text(const Row &row, int field)
{
    using namespace DisplayRules;
    switch (field) {
    case StockFieldNameAndCode:
        return QString(row.sSecName + QLatin1Char('\n') + row.sDtSecCode);
    case StockFieldName:
        if constexpr (isExtended<Row>)
            return row.sSecName;
        break;
    case StockFieldCode:
        if constexpr (isExtended<Row>)
            return row.sDtSecCode;
        break;
    case StockFieldNetVolume:
        return flowed(row) ? netVolumeText(row.fNetVolumn) : TEXT_MISSING;
    case StockFieldNetMoney:
        return flowed(row) ? ListFormat::formatNetAmount(row.fNetMoney) : TEXT_MISSING;
    case StockFieldChange:
        return changePercentText(priced(row), row.fChgRatio * 100);
    case StockFieldDay5Change:
        return changePercentText(priced(row), row.fDay5 * 100);
    case StockFieldDay10Change:
        return changePercentText(priced(row), row.fDay10 * 100);
    case StockFieldDay20Change:
        return changePercentText(priced(row), row.fDay20 * 100);
    // The day's volume and amount: none before the call auction's first indicative match. A
    // volume is a count of lots, without decimals.
    case StockFieldVolume:
        return priced(row) ? ListFormat::volumeText(row.lVolumn) : TEXT_MISSING;
    case StockFieldAmount:
        return priced(row) ? amountText3(row.fAmount) : TEXT_MISSING;
    case StockFieldCircValue:
        return amountText3(row.fLTSZ);
    case StockFieldTotalValue:
        return amountText3(row.fZSZ);
    case StockFieldAmountRatio:
        return priced(row) ? percentText(row.fAmountRatio * 100) : TEXT_MISSING;
    case StockFieldShortTrend:
        return tag(row.stShortTrend);
    case StockFieldLongTrend:
        return tag(row.stLongTrend);
    case StockFieldChangeStrength:
        return f2(row.fChgStrenth);
    case StockFieldSpeed:
        return changePercentText(flowed(row), row.fChgSpeed * 100);
    case StockFieldLimitUpCount:
        return QString::number(row.iLimitCount);
    case StockFieldTurnover:
        // A share of the day's volume: a percentage from the start of the day, as a quote
        // row's turnover.
        return percentTextZeroFixed(row.fHSL * 100);
    case StockFieldSignal:
        if constexpr (!isExtended<Row>)
            return tag(row.stCPSig);
        break;
    default:
        break;
    }
    return QVariant();
}

// The text colour of field whose display text is text; an invalid colour when the base answers.
template<typename Row>
QColor color(int field, const QString &text, bool *served)
{
    *served = true;
    switch (field) {
    case StockFieldCode:
        if constexpr (isExtended<Row>)
            return QColor(COLOR_TEXT);
        break;
    case StockFieldVolume:
    case StockFieldAmount:
    case StockFieldCircValue:
    case StockFieldTotalValue:
    case StockFieldAmountRatio:
    case StockFieldChangeStrength:
    case StockFieldLimitUpCount:
    case StockFieldTurnover:
    case StockFieldTurnoverZ:
    case StockFieldVolumeRatio:
    case StockFieldAmplitude:
    case StockFieldCircValueZ:
        return QColor(COLOR_TEXT);
    case StockFieldNetVolume:
    case StockFieldNetMoney:
    case StockFieldChange:
    case StockFieldDay5Change:
    case StockFieldDay10Change:
    case StockFieldDay20Change:
    case StockFieldSpeed:
    case StockFieldChangeValue:
        return QColor(DisplayRules::textSignColor(text));
    case StockFieldName:
        if constexpr (isExtended<Row>)
            return QColor(CacheManager::instance()->orangeTextColor);
        break;
    default:
        break;
    }
    *served = false;
    return QColor();
}

template<typename Row>
using LessThan = bool (*)(const Row &, const Row &);

// The comparator pair of field; false when the column cannot be sorted.
template<typename Row>
bool comparators(int field, LessThan<Row> *ascending, LessThan<Row> *descending)
{
    using S = std::conditional_t<isExtended<Row>, SortPlateChance, SortPlateChanceItem>;
    auto set = [&](LessThan<Row> a, LessThan<Row> d) {
        *ascending = a;
        *descending = d;
        return true;
    };
    switch (field) {
    case StockFieldNameAndCode:
        return set(S::_sortByCodeAsc, S::_sortByCodeDesc);
    case StockFieldName:
        if constexpr (isExtended<Row>)
            return set(S::_sortByNameAsc, S::_sortByNameDesc);
        return false;
    case StockFieldCode:
        if constexpr (isExtended<Row>)
            return set(S::_sortByCodeAsc, S::_sortByCodeDesc);
        return false;
    case StockFieldNetVolume:
        return set(S::_sortNetVolumnAsc, S::_sortByNetVolumnDesc);
    case StockFieldNetMoney:
        return set(S::_sortByNetMoneyAsc, S::_sortByNetMoneyDesc);
    case StockFieldChange:
        return set(S::_sortByChgAsc, S::_sortByChgDesc);
    case StockFieldDay5Change:
        return set(S::_sortByDay5Asc, S::_sortByDay5Desc);
    case StockFieldDay10Change:
        return set(S::_sortByDay10Asc, S::_sortByDay10Desc);
    case StockFieldDay20Change:
        return set(S::_sortByDay20Asc, S::_sortByDay20Desc);
    case StockFieldVolume:
        return set(S::_sortByVolAsc, S::_sortByVolDesc);
    case StockFieldAmount:
        return set(S::_sortByAmountAsc, S::_sortByAmountDesc);
    case StockFieldCircValue:
        return set(S::_sortByLTSZAsc, S::_sortByLTSZDesc);
    case StockFieldTotalValue:
        return set(S::_sortByZSZAsc, S::_sortByZSZDesc);
    case StockFieldAmountRatio:
        return set(S::_sortByAmountRatioAsc, S::_sortByAmountRatioDesc);
    case StockFieldShortTrend:
        return set(S::_sortByShortTrendAsc, S::_sortByShortTrendDesc);
    case StockFieldLongTrend:
        return set(S::_sortByLongTrendAsc, S::_sortByLongTrendDesc);
    case StockFieldChangeStrength:
        return set(S::_sortByChgStrenthAsc, S::_sortByByChgStrenthDesc);
    case StockFieldSpeed:
        return set(S::_sortByChgRatioAsc, S::_sortByChgRatioDesc);
    case StockFieldLimitUpCount:
        return set(S::_sortByLimitCountAsc, S::_sortByLimitCountDesc);
    case StockFieldTurnover:
        return set(S::_sortByHSLAsc, S::_sortByHSLDesc);
    case StockFieldSignal:
        if constexpr (!isExtended<Row>)
            return set(S::_sortByCPSigAsc, S::_sortByCPSigDesc);
        return false;
    default:
        return false;
    }
}

} // namespace PlateChanceCells
} // namespace Viroz
