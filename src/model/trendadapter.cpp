/*
 * Turns trend points into chart models. The list conversion runs each point through the
 * single-point one with flag 0, so both share the average-price fallback, and it tracks the
 * largest volume in the same pass.
 */
#include "model/trendadapter.h"

#include <algorithm>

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

    // With an empty code a zero average stays zero, whatever the flag.
    if (!code.isEmpty() && point.fAvgPrice == 0) {
        bool isNumber = false;
        // The third and fourth characters, so "0105" gives 5; a shorter code yields no number and
        // fails the check.
        const int type = code.mid(2, 2).toInt(&isNumber);
        if (flag == 1 || (isNumber && type == 5))
            model.avgPrice = point.fNow;
    }
    return model;
}

QList<TrendDescModel> TrendAdapter::getTrendModels(
    const QList<TrendDesc> &points, const QString &code, qint64 *maxVolume) const
{
    QList<TrendDescModel> models;
    models.reserve(points.size());
    // Starting from 0 makes an empty list report 0.
    qint64 largest = 0;
    for (const TrendDesc &point : points) {
        models.append(getTrendModel(point, code, 0));
        largest = std::max<qint64>(largest, point.lVolumn);
    }
    if (maxVolume)
        *maxVolume = largest;
    return models;
}

} // namespace Viroz
