#pragma once

#include <QtGlobal>

namespace Viroz {

// One value of the market-width indicator.
class WidthIndicatorValueModel
{
public:
    qint64 key = 0; // the bar's date
    float value = 0;
};

} // namespace Viroz
