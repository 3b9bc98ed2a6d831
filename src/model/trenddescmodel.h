#pragma once

#include <QtGlobal>

// One intraday point: a one-minute point, whose time is the minute's end as a minute of the day
// (571 for 09:30-09:31, 570 the opening point), or a call-auction tick, whose time is HHMMSS
// (90001 and above).
class TrendDescModel
{
public:
    int time = 0;
    float price = 0;
    float avgPrice = 0;
    qint64 volume = 0; // volume of the minute
    qint64 buyVolume = 0; // a tick's unmatched buy volume; an index's buy counter
    qint64 sellVolume = 0; // a tick's unmatched sell volume; an index's sell counter
    float value6 = 0;
    float amount = 0;
    qint64 totalVolume = 0; // running volume of the day; a tick's matched volume
    qint64 totalAmount = 0; // running amount of the day
    // Not filled by the adapter: the owner stores the previous close of a history point's day.
    float preClose = 0;
};
