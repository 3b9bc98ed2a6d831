#pragma once

#include <QtGlobal>

namespace Viroz {

// The first thirteen figures of the further data of a quote snapshot.
class OtherDataModel
{
public:
    float speed = 0; // price speed as a fraction
    float value1 = 0;
    float value2 = 0;
    float day5Base = 0; // reference price of the 5-day change
    float day10Base = 0;
    float day20Base = 0;
    float value6 = 0;
    qint64 value7 = 0;
    qint64 value8 = 0;
    qint64 value9 = 0;
    float value10 = 0;
    float value11 = 0;
    int flatCount = 0; // unchanged members
};

} // namespace Viroz
