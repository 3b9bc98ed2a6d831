#pragma once

#include <QMetaType>

namespace Viroz {

// A trend or signal tag of a quote row, as the painters draw it: kind picks the icon, number is
// written beside it.
class LongShortTagModel
{
public:
    int kind = 0;
    int number = 0;
    int extra = 0;
};

} // namespace Viroz

Q_DECLARE_METATYPE(Viroz::LongShortTagModel)
