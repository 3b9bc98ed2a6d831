/*
 * Copies an indicator value into a new model, with its date as the key.
 */
#include "model/widthindicatoradapter.h"

namespace Viroz {

WidthIndicatorValueModel WidthIndicatorAdapter::getWidthIndicatorValueModel(
    const WidthIndicatorVlaue &value) const
{
    WidthIndicatorValueModel model;
    model.key = value.lDate;
    model.value = value.fValue;
    return model;
}

} // namespace Viroz
