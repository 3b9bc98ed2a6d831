#pragma once

#include "domain/hshkholding.h"
#include "domain/secquote.h"

#include <QString>

namespace Viroz {

// One row of the connect holdings ranking, copied field by field from the wire row; the field
// ids of the table are the positions 0 (code) to 22 (circulating value).
class HSHKSortDescModel
{
public:
    static void descToModelAdapter(HSHKSortDesc &wire, HSHKSortDescModel &model);

    // The figures a pushed quote of this row's code brings; the holdings stay as ranked.
    void takeQuote(const SecQuote &quote);

    QString secCode;
    QString secName;
    float quoteChange = 0;
    float now = 0;
    float volRatio = 0;
    float amount = 0;
    float lastOnlyAmount = 0;
    qint64 lastOnlyVol = 0;
    qint64 position = 0;
    float ratioInCA = 0;
    float ratioInALL = 0;
    float lastIncPositionRatio = 0;
    float day5IncPositionRatio = 0;
    float day20IncPositionRatio = 0;
    float day60IncPositionRatio = 0;
    float yearIncPositionRatio = 0;
    float holdStockCZ = 0;
    float totalStockCost = 0;
    float profitLossRatio = 0;
    float peRatio = 0;
    float pbRatio = 0;
    float totalMarketCZ = 0;
    float circulationCZ = 0;
    QString extraText;
};

} // namespace Viroz
