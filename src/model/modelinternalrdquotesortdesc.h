#pragma once

#include "domain/longshorttag.h"
#include "domain/quotesortdesc.h"
#include "domain/secinfo.h"

#include <QMap>
#include <QString>

namespace Viroz {

class SecQuote;

namespace ModelInternal {

// The row of the plate stock-list and strategy-pool models: the wire quote row field by field
// with the 23 display texts the tables show and several comparators sort by. Filled from a wire
// row, refreshed from a pushed snapshot, turned back into a wire row; both assignments recompute
// the texts.
class RDQuoteSortDesc
{
public:
    RDQuoteSortDesc &operator=(const Viroz::RDQuoteSortDesc &wire);
    // Refreshes the price, volume and value figures from a pushed snapshot; the capital flow,
    // order volumes, seal figures, limit prices and tags stay as the last wire row gave them.
    RDQuoteSortDesc &operator=(const Viroz::SecQuote &quote);
    Viroz::RDQuoteSortDesc toJce() const;
    // Whether the day's first trade has happened (a price and an open): before it the price is
    // the call auction's indicative one, and the figures of trades read "--".
    bool traded() const { return now != 0 && open != 0; }
    // Whether money has flowed: flows are of the continuous trades by their side, which the call
    // auction's match is not; until the first of them every flow amount is 0 and reads "--".
    bool flowed() const
    {
        return traded()
            && (mainInflow1 != 0 || mainOutflow1 != 0 || mainInflow2 != 0 || mainOutflow2 != 0
                || value15 != 0 || value16 != 0 || value17 != 0 || value18 != 0);
    }
    // The main inflows less the main outflows, summed in the order the wire's comparators use.
    float netMoney() const { return ((mainInflow1 + mainInflow2) - mainOutflow2) - mainOutflow1; }

    QString dtSecCode;
    QString name;
    float now = 0;
    float open = 0;
    float high = 0;
    float low = 0;
    float preClose = 0;
    qint64 volume = 0;
    float amount = 0;
    float circValue = 0;
    float totalValue = 0;
    float mainInflow1 = 0;
    float mainOutflow1 = 0;
    float mainInflow2 = 0;
    float mainOutflow2 = 0;
    float value15 = 0;
    float value16 = 0;
    float value17 = 0;
    float value18 = 0;
    float value19 = 0;
    float speed = 0; // fraction
    float value21 = 0;
    float value22 = 0;
    float day5Base = 0;
    float day10Base = 0;
    float day20Base = 0;
    float value26 = 0;
    float volumeRatio = 0;
    QMap<int, QString> extraTexts;
    PlateInfo plateInfo;
    RDQuoteLeadCode leadCode;
    int value31 = 0;
    float turnoverRate = 0; // fraction
    float value33 = 0;
    int value34 = 0;
    qint64 orderVolume1 = 0;
    qint64 orderVolume2 = 0;
    qint64 orderVolume3 = 0;
    qint64 orderVolume4 = 0;
    qint64 orderVolume5 = 0;
    qint64 orderVolume6 = 0;
    qint64 orderVolume7 = 0;
    qint64 orderVolume8 = 0;
    QString text43;
    qint64 curVolume = 0;
    int value45 = 0;
    qint64 value46 = 0;
    qint64 value47 = 0;
    int flatCount = 0;
    int riseCount = 0;
    int fallCount = 0;
    int limitUpCount = 0;
    RDQuoteLeadCode leadCode2;
    QString text53;
    QString text54;
    QString text55;
    QString text56;
    QString text57;
    float value58 = 0;
    float value59 = 0;
    float turnoverZ = 0; // fraction
    float circValueZ = 0;
    qint64 value62 = 0;
    float sealAmount = 0;
    float sealVolumeRatio = 0;
    float sealRatio = 0; // fraction
    float value66 = 0;
    int value67 = 0;
    // Carried so that a row handed on (toJce) keeps its limit prices.
    float limitUp = 0;
    float limitDown = 0;
    float value70 = 0;
    int value71 = 0;
    int value72 = 0;
    int value73 = 0;
    LongShortTag signalTag;
    LongShortTag shortTrendTag;
    LongShortTag longTrendTag;

    // Written only by the assignments.
    QString nameCodeText;
    QString chgText;
    QString nowText;
    QString chgValueText;
    QString speedText;
    QString netMoneyText;
    QString turnoverText;
    QString turnoverZText;
    QString volumeRatioText;
    QString amplitudeText;
    QString sealAmountText;
    QString sealVolumeRatioText;
    QString sealRatioText;
    QString day5ChgText;
    QString day10ChgText;
    QString day20ChgText;
    QString volumeText;
    QString amountText;
    QString circValueText;
    QString circValueZText;
    QString totalValueText;
    QString amountRatioText;
    QString netVolumeText;

private:
    void _calDisplayData();
};

} // namespace ModelInternal
} // namespace Viroz
