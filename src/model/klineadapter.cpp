/*
 * Copies a wire bar field by field into the model the charts read, with no conversion or check.
 */
#include "model/klineadapter.h"

namespace Viroz {

KlineDescModel KlineAdapter::getKlineModel(const KLineDesc &bar) const
{
    KlineDescModel model;
    model.date = bar.lDate;
    model.lMinute = bar.lMinute;
    model.open = bar.fOpen;
    model.high = bar.fHigh;
    model.low = bar.fLow;
    model.close = bar.fClose;
    model.amount = bar.lAmount;
    model.volume = bar.lVolumn;
    // The lExtra and fExtra fields and the two day totals go to members named valueN, so a swapped
    // pair would compile unnoticed.
    model.value8 = bar.lExtra8;
    model.value9 = bar.lExtra9;
    model.value10 = bar.fExtra10;
    model.value11 = bar.lDayVolumn;
    model.value12 = bar.lDayAmount;
    model.preClose = bar.fPreClose;
    model.turnoverRate = bar.fHSL;
    model.value202 = bar.lExtra202;
    model.value203 = bar.lExtra203;
    model.value204 = bar.lExtra204;
    model.limitUp = bar.fLimitUp;
    model.value206 = bar.fExtra206;
    model.limitDown = bar.fLimitDown;
    return model;
}

} // namespace Viroz
