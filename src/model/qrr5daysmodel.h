#pragma once

#include <QList>
#include <QPair>

namespace Viroz {

// One trading day of the five-day volume-ratio history.
class QRR5DaysModel
{
public:
    int day = 0;
    QList<QPair<int, float>> points; // (minute, volume ratio)
};

} // namespace Viroz
