#pragma once

#include "domain/trend.h"
#include "model/abstractadapter.h"
#include "model/trenddescmodel.h"

#include <QString>

namespace Viroz {

class TrendAdapter : public AbstractAdapter
{
public:
    // The minute as sent. The average price of an index (type digits "05" of code) or of any
    // point when flag is 1 falls back to the price when the server sends 0.
    TrendDescModel getTrendModel(const TrendDesc &point, const QString &code, int flag) const;
};

} // namespace Viroz
