#pragma once

// A reply record that exercises every container shape the protocol uses: lists of records,
// lists of lists, maps of text to number and of number to record, nested records, bytes.

#include "tars/recordcodec.h"

namespace FuzzRecords {

struct Point : Quelt::protocol::Record<Point>
{
    int32_t iTime = 0;
    double dPrice = 0;
    int64_t lVolume = 0;
    QString sNote;
    template<typename Self = Point>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::iTime), field(1, &Self::dPrice),
            field(2, &Self::lVolume), field(3, &Self::sNote));
    }
};

struct Series : Quelt::protocol::Record<Series>
{
    QString sCode;
    QList<Point> vPoints;
    std::vector<std::vector<float>> vGrid;
    QMap<QString, double> mExt;
    std::map<int32_t, Point> mByTime;
    Point stLast;
    std::vector<char> vtRaw;
    bool bFlag = false;
    uint32_t iCount = 0;
    template<typename Self = Series>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::sCode), field(1, &Self::vPoints),
            field(2, &Self::vGrid), field(3, &Self::mExt), field(4, &Self::mByTime),
            field(5, &Self::stLast), field(6, &Self::vtRaw), field(7, &Self::bFlag),
            field(20, &Self::iCount, Quelt::protocol::OmitEmpty));
    }
};

struct Reply : Quelt::protocol::Record<Reply>
{
    QList<Series> vSeries;
    QMap<int32_t, QList<Point>> mGroups;
    template<typename Self = Reply>
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Self::vSeries), field(1, &Self::mGroups));
    }
};

} // namespace FuzzRecords
