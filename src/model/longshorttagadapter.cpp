/*
 * Copies a wire tag's signal, signal value and second extra into the painters' tag model.
 */
#include "model/longshorttagadapter.h"

namespace Viroz {

LongShortTagModel LongShortTagAdapter::getLongShortTagModel(const LongShortTag &tag) const
{
    LongShortTagModel model;
    model.kind = tag.eSignal;
    model.number = tag.iSignalValue;
    model.extra = tag.iExtra2;
    return model;
}

} // namespace Viroz
