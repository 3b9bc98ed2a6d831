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
    int sellSide = 0; // 1: the trade hit the buy side of the book (a sell)
    int value4 = 0;
    int stamp = 0; // the tick's sixth wire field, or the snapshot time in seconds since the epoch
    QString timeText;
};

} // namespace Viroz
