/*
 * Turns a domain strategy item into the flat record that the cards and the summary read, and works
 * out a pick's change again when a quote arrives.
 */
#include "ui/strategy/stockopdata.h"

#include "domain/secquote.h"
#include "domain/strategylist.h"
#include "model/displayrules.h"

#include <QStringList>

QString StockOpPick::textOf(float ratio)
{
    // The sign comes from the number itself: -0.0312 gives "-3.12%", while 0.0312 gives "3.12%"
    // without a plus.
    const float percent = ratio * 100.0f;
    return QString::number(double(percent), 'f', 2) + QLatin1Char('%');
}

void StockOpPick::applyQuote(const Viroz::SecQuote &quote)
{
    if (Viroz::DisplayRules::isMissing(quote.fPreClose)) {
        ratio = 0;
        ratioText = Viroz::TEXT_MISSING;
        return;
    }
    // A previous close of 10 and a price of 10.5 give 0.05, shown as "5.00%".
    ratio = (quote.fNow - quote.fPreClose) / quote.fPreClose;
    ratioText = textOf(ratio);
}

StockOpData StockOpData::fromItem(const Viroz::StrategySelectItem &item)
{
    StockOpData data;
    data.name = item.sName;
    QStringList labels;
    for (const Viroz::stLabel &label : item.vLabel)
        labels.append(label.sLabel);
    data.labels = labels.join(QLatin1Char('+'));
    data.brief = item.sDesc;
    data.updateDate = item.sUpdateDate;
    data.description = item.sRemark;
    data.note = item.sExtra1;
    data.shown = item.bShow;
    data.strategyId = item.iStrategyId;
    for (const Viroz::stCodeItem &code : item.vCodeItem) {
        StockOpPick pick;
        pick.name = code.sName;
        pick.code = code.sDtSecCode;
        // Taken over unscaled, so it must be a fraction like the one applyQuote computes.
        pick.ratio = code.fChgRatio;
        pick.ratioText = StockOpPick::textOf(code.fChgRatio);
        data.picks.append(pick);
    }
    return data;
}

void StockOpData::registerMetaType()
{
    qRegisterMetaType<StockOpData>("StockOpData");
}
