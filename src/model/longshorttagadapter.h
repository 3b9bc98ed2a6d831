#pragma once

#include "domain/longshorttag.h"
#include "model/abstractadapter.h"
#include "model/longshorttagmodel.h"

namespace Viroz {

class LongShortTagAdapter : public AbstractAdapter
{
public:
    // The three fields of the wire tag, in order.
    LongShortTagModel getLongShortTagModel(const LongShortTag &tag) const;
};

} // namespace Viroz
