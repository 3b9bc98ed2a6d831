#include "model/rdquotesortdescmodel.h"

#include "model/displayrules.h"
#include "widgets/listformat.h"

#include <algorithm>
#include <iterator>

namespace Viroz {

namespace {

using namespace DisplayRules;

QString sortDescDayChangeText(float now, float base)
{
    // A missing reference price would divide by zero; such a change is unknown, not infinite.
    if (isMissing(now) || isMissing(base))
        return TEXT_MISSING;
    return percentTextZeroFixed((now - base) * 100 / base);
}

QString missingIfZero(const QString &text, const QString &zero)
{
    if (text == zero || text == QLatin1Char('-') + zero)
        return TEXT_MISSING;
    return text;
}

} // namespace

bool RDQuoteSortDescModel::traded() const
{
    return !isMissing(now) && !isMissing(open);
}

bool RDQuoteSortDescModel::flowed() const
{
    if (!traded())
        return false;
    for (const float amount : { mainInflow1, mainOutflow1, mainInflow2, mainOutflow2, mediumInflow,
             mediumOutflow, smallInflow, smallOutflow }) {
        if (amount != 0)
            return true;
    }
    return false;
}

std::optional<double> RDQuoteSortDescModel::rankedFigure(int sortField) const
{
    const bool priced = !isMissing(now);
    switch (sortField) {
    case 14:
        if (!priced || isMissing(preClose))
            return std::nullopt;
        return (double(now) - preClose) / preClose;
    case 9:
        return traded() ? std::optional<double>(speed) : std::nullopt;
    case 39:
        if (!flowed())
            return std::nullopt;
        return (double(mainInflow1) + mainInflow2) - (double(mainOutflow1) + mainOutflow2);
    case 15:
        // The book's: from the call auction's first indicative match on.
        return priced ? std::optional<double>(value19) : std::nullopt;
    case 13:
        // Of trades, as its cell: none in the call auction.
        if (!traded() || isMissing(preClose))
            return std::nullopt;
        return (double(high) - low) / preClose;
    case 12:
        return volume != 0 ? std::optional<double>(volumeRatio) : std::nullopt;
    case 22:
        return volume != 0 ? std::optional<double>(amount) : std::nullopt;
    default:
        return std::nullopt;
    }
}

bool somethingToRank(const QList<RDQuoteSortDescModel> &rows, int sortField)
{
    // Figures all 0 (no speed yet after the opening match) order nothing either; equal ones that
    // are not (stocks sealed at a limit, each with the whole book on one side) stand at the top
    // of the ranking indeed.
    return std::any_of(rows.cbegin(), rows.cend(), [sortField](const RDQuoteSortDescModel &row) {
        const std::optional<double> figure = row.rankedFigure(sortField);
        return figure && *figure != 0;
    });
}

bool orderToShow(const QList<RDQuoteSortDescModel> &rows, int sortField)
{
    // The fields rankedFigure knows.
    static constexpr int kRankedFields[] = { 14, 9, 39, 15, 13, 12, 22 };
    const bool ranked = std::find(std::cbegin(kRankedFields), std::cend(kRankedFields), sortField)
        != std::cend(kRankedFields);
    return !ranked || somethingToRank(rows, sortField);
}

void RDQuoteSortDescModel::caculate()
{
    const bool priced = !isMissing(now);
    if (!priced)
        chgText = TEXT_MISSING;
    else if (isMissing(preClose))
        chgText = QStringLiteral("0.00%");
    else
        chgText = percentTextZeroFixed((now - preClose) * 100 / preClose);

    // No price yet: neither a price nor a change to show.
    nowText = priced ? f2(now) : TEXT_MISSING;
    chgValueText = priced ? f2(now - preClose) : TEXT_MISSING;

    // A speed and a money flow are of trades: the call auction's indicative price has none. The
    // turnovers are shares of the day's volume, from the start of the day.
    const bool hasTrades = traded();
    speedText = changePercentText(hasTrades, speed * 100);

    const float inflow = mainInflow1 + mainInflow2;
    const float outflow = mainOutflow1 + mainOutflow2;
    netMoneyText
        = flowed() ? ListFormat::formatNetAmount(double(inflow) - double(outflow)) : TEXT_MISSING;

    turnoverText = percentTextZeroFixed(turnoverRate * 100);
    turnoverZText = ListFormat::turnoverZText(turnoverZ);
    volumeRatioText = missingIfZero(f2(volumeRatio), QStringLiteral("0.00"));

    if (isMissing(open))
        amplitudeText = TEXT_MISSING;
    else if (isMissing(preClose))
        amplitudeText = QStringLiteral("0.00%");
    else
        amplitudeText = percentTextZeroFixed((high - low) * 100 / preClose);

    sealAmountText
        = isMissing(sealAmount) ? TEXT_MISSING : DisplayRules::amountText(double(sealAmount));
    sealVolumeRatioText = missingIfZero(f2(sealVolumeRatio), QStringLiteral("0.00"));
    const QString seal = f2(sealRatio * 100);
    sealRatioText = missingIfZero(seal, QStringLiteral("0.00"));
    if (sealRatioText != TEXT_MISSING)
        sealRatioText += QLatin1Char('%');

    day5ChgText = sortDescDayChangeText(now, day5Base);
    day10ChgText = sortDescDayChangeText(now, day10Base);
    day20ChgText = sortDescDayChangeText(now, day20Base);

    // A count of lots: without decimals, as every list writes it.
    volumeText = volume == 0 ? TEXT_MISSING : ListFormat::volumeText(volume);
    amountText = volume == 0 ? TEXT_MISSING : DisplayRules::amountText(double(amount));
    circValueText
        = isMissing(circValue) ? TEXT_MISSING : DisplayRules::amountText(double(circValue));
    circValueZText
        = isMissing(circValueZ) ? TEXT_MISSING : DisplayRules::amountText(double(circValueZ));
    totalValueText = DisplayRules::amountText(double(totalValue));
    if (isMissing(amount) || isMissing(circValue))
        amountRatioText = TEXT_MISSING;
    else
        amountRatioText = percentText(amount * 100 / circValue);

    netVolumeText = flowed()
        ? netVolumeText64(orderVolume1, orderVolume2, orderVolume3, orderVolume4)
        : TEXT_MISSING;
}

} // namespace Viroz
