/*
 * Declares the conversion from a WidthIndicatorVlaue to a model, returned by value.
 */
#pragma once

#include "domain/widthindicator.h"
#include "model/abstractadapter.h"
#include "model/widthindicatorvaluemodel.h"

namespace Viroz {

class WidthIndicatorAdapter : public AbstractAdapter
{
public:
    WidthIndicatorValueModel getWidthIndicatorValueModel(const WidthIndicatorVlaue &value) const;
};

} // namespace Viroz
