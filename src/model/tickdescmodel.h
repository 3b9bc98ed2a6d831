#pragma once

#include <QString>
#include <QtGlobal>

namespace Viroz {

// One row of the tick list.
class TickDescModel
{
public:
    int time = 0; // minutes of the day, or the time as the number HHMMSS (90001 and above)
    float price = 0;
    qint64 volume = 0;
    // The trade's side as the wire gives it: 0 bought, 1 sold (it hit the bids), anything else
    // neither (the call auction's match); read it through TickDescAdapter::sideOf.
    int sellSide = 0;
    int value4 = 0;
    int stamp = 0; // the tick's sixth wire field, or the snapshot time in seconds since the epoch
    QString timeText;
};

} // namespace Viroz
