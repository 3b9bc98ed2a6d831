#pragma once

#include "domain/kline.h"
#include "model/abstractadapter.h"
#include "model/qrr5daysmodel.h"

#include <QList>

namespace Viroz {

class QRR5DaysAdapter : public AbstractAdapter
{
public:
    QRR5DaysModel getQRR5DaysModel(const QRRTrend &day) const;
    // One model a day, in order.
    QList<QRR5DaysModel> getQRR5DaysModel(const QList<QRRTrend> &days) const;
};

} // namespace Viroz
