#include "model/qrr5daysadapter.h"

namespace Viroz {

QRR5DaysModel QRR5DaysAdapter::getQRR5DaysModel(const QRRTrend &day) const
{
    QRR5DaysModel model;
    model.day = day.iDate;
    model.points.reserve(day.vQRRDesc.size());
    for (const QRRDesc &point : day.vQRRDesc)
        model.points.append(qMakePair(point.iMinute, point.fValue));
    return model;
}

QList<QRR5DaysModel> QRR5DaysAdapter::getQRR5DaysModel(const QList<QRRTrend> &days) const
{
    QList<QRR5DaysModel> models;
    models.reserve(days.size());
    for (const QRRTrend &day : days)
        models.append(getQRR5DaysModel(day));
    return models;
}

} // namespace Viroz
