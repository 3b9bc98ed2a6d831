#pragma once

#include "domain/trend.h"
#include "model/abstractadapter.h"
#include "model/trenddescmodel.h"

#include <QList>
#include <QString>

namespace Viroz {

class TrendAdapter : public AbstractAdapter
{
public:
    // The minute as sent. The average price of an index (type digits "05" of code) or of any
    // point when flag is 1 falls back to the price when the server sends 0.
    TrendDescModel getTrendModel(const TrendDesc &point, const QString &code, int flag) const;
    // A day's minutes in time order (flag 0), and in maxVolume (when given) the largest minute
    // volume among them, for the chart's volume scale.
    QList<TrendDescModel> getTrendModels(
        const QList<TrendDesc> &points, const QString &code, qint64 *maxVolume = nullptr) const;
};

} // namespace Viroz
