#pragma once

#include "domain/kline.h"
#include "model/abstractadapter.h"
#include "model/klinedescmodel.h"

namespace Viroz {

class KlineAdapter : public AbstractAdapter
{
public:
    // Every field of the bar, unchanged.
    KlineDescModel getKlineModel(const KLineDesc &bar) const;
};

} // namespace Viroz
