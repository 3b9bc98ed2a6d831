#pragma once

#include <QVector>

namespace Viroz {

// One K-line bar, the fields of the wire bar in wire order, copied unchanged.
class KlineDescModel
{
public:
    qint64 date = 0; // yyyyMMdd
    qint64 lMinute = 0; // minutes since midnight for minute bars, the date for day bars
    float open = 0;
    float high = 0;
    float low = 0;
    float close = 0;
    qint64 amount = 0; // yuan
    qint64 volume = 0; // shares
    qint64 value8 = 0;
    qint64 value9 = 0;
    float value10 = 0;
    qint64 value11 = 0;
    qint64 value12 = 0;
    float preClose = 0;
    float turnoverRate = 0; // fraction
    qint64 value202 = 0;
    qint64 value203 = 0;
    qint64 value204 = 0;
    float limitUp = 0; // 0 when none
    float value206 = 0;
    float limitDown = 0; // 0 when none
};

} // namespace Viroz
