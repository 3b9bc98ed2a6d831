#include "model/trendadapter.h"

namespace Viroz {

TrendDescModel TrendAdapter::getTrendModel(
    const TrendDesc &point, const QString &code, int flag) const
{
    TrendDescModel model;
    model.time = point.iMinute;
    model.price = point.fNow;
    model.avgPrice = point.fAvgPrice;
    model.volume = point.lVolumn;
    model.buyVolume = point.lOuterVolumn;
    model.sellVolume = point.lInnerVolumn;
    model.value6 = point.fExtra6;
    model.amount = point.fAmount;
    model.totalVolume = point.lDayVolumn;
    model.totalAmount = point.lDayAmount;

    if (!code.isEmpty() && point.fAvgPrice == 0) {
        bool isNumber = false;
        const int type = code.mid(2, 2).toInt(&isNumber);
        if (flag == 1 || (isNumber && type == 5))
            model.avgPrice = point.fNow;
    }
    return model;
}

} // namespace Viroz
