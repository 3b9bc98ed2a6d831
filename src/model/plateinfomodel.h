#pragma once

#include <QString>

namespace Viroz {

// The plate record of a quote row, carried unchanged.
class PlateInfoModel
{
public:
    QString plateText1; // plate code
    QString plateText2;
};

} // namespace Viroz
