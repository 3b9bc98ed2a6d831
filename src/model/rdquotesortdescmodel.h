#pragma once

#include "model/longshorttagmodel.h"
#include "model/plateinfomodel.h"
#include "model/rdquoteleadcodemodel.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace Viroz {

// The display record of one security in a quote list: the numbers of the wire row unchanged and
// the 22 display strings that caculate() derives from them. Every producer writes the numbers and
// then calls caculate(), so the strings always agree with the numbers and nothing formats while
// painting.
class RDQuoteSortDescModel
{
public:
    // Recomputes the 22 display strings from the current numbers; changes nothing else.
    void caculate();
    // Whether the day's first trade has happened (a price and an open). Before it, in the call
    // auction, the price is only indicative and the figures of trades (speed, money flow) do
    // not exist yet: they read "--", never a measured zero.
    bool traded() const;
    // Whether money has flowed: flows are of the continuous trades by their side, which the call
    // auction's match is not. Until the first of them every flow amount is 0 and the flows (the
    // main net amount and the big orders' net volume) read "--", as before the first trade.
    bool flowed() const;
    // The figure a ranking by sort field 14 (change %), 9 (speed), 39 (main net amount), 15
    // (order imbalance), 13 (amplitude), 12 (volume ratio) or 22 (amount) orders the row by;
    // nothing while the row has none (no price, no trade, no flow, no volume: each as its cell
    // reads "--"), or for another field.
    std::optional<double> rankedFigure(int sortField) const;

    QString dtSecCode; // ten-character security code, key of the row
    QString name;
    float now = 0;
    float open = 0; // 0 before the first trade of the day
    float high = 0;
    float low = 0;
    float preClose = 0;
    qint64 volume = 0;
    float amount = 0;
    float circValue = 0;
    float totalValue = 0;
    // Capital flow in yuan by order size: super-large (1), large (2), medium and small.
    float mainInflow1 = 0;
    float mainOutflow1 = 0;
    float mainInflow2 = 0;
    float mainOutflow2 = 0;
    float mediumInflow = 0;
    float mediumOutflow = 0;
    float smallInflow = 0;
    float smallOutflow = 0;
    float value19 = 0; // order ratio (委比), a fraction
    float speed = 0; // fraction: 0.01 is 1 %
    float value21 = 0;
    float value22 = 0;
    float day5Base = 0;
    float day10Base = 0;
    float day20Base = 0;
    float value26 = 0;
    float volumeRatio = 0;
    QMap<int, QString> extraTexts;
    PlateInfoModel plateInfo;
    RDQuoteLeadCodeModel leadCode;
    int quoteTime = 0; // seconds since the epoch
    float turnoverRate = 0; // fraction
    float value33 = 0;
    int value34 = 0; // status flag; the ranking rows show "--" for speed and change while set
    qint64 orderVolume1 = 0;
    qint64 orderVolume2 = 0;
    qint64 orderVolume3 = 0;
    qint64 orderVolume4 = 0;
    qint64 orderVolume5 = 0;
    qint64 orderVolume6 = 0;
    qint64 orderVolume7 = 0;
    qint64 orderVolume8 = 0;
    QString text43;
    qint64 curVolume = 0; // volume of the latest trade
    int value45 = 0;
    qint64 value46 = 0;
    qint64 value47 = 0;
    int flatCount = 0;
    int riseCount = 0;
    int fallCount = 0;
    int limitUpCount = 0;
    RDQuoteLeadCodeModel leadCode2;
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
    float sealVolumeRatio = 0; // plain ratio
    float sealRatio = 0; // fraction
    float value66 = 0;
    int value67 = 0;
    float limitUp = 0; // 0 when none
    float limitDown = 0; // 0 when none
    float value70 = 0;
    int value71 = 0;
    int value72 = 0;
    int value73 = 0;
    LongShortTagModel shortTrendTag;
    LongShortTagModel longTrendTag;
    LongShortTagModel signalTag;

    // Written only by caculate().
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
};

// Whether a ranking of rows by sort field (as rankedFigure) has anything to order: whether a row
// has a figure other than 0. Until one does (before the trades or the indicative matches a figure
// is of), the server's order is no ranking, only the codes' order, and a rising and a falling
// list would show the same rows in the same order. Every ranking list, on the home page, the
// market centre and the side panel, lists rows only once this holds.
bool somethingToRank(const QList<RDQuoteSortDescModel> &rows, int sortField);
// Whether a list of rows sorted by sortField shows its order (the sort arrow): where the field is
// one that rankedFigure orders by, once somethingToRank holds; any other field, always. Before
// the open a list sorted by change is in the codes' order, with "--" in the sorted column.
bool orderToShow(const QList<RDQuoteSortDescModel> &rows, int sortField);

} // namespace Viroz
