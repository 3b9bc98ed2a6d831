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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Point::iTime), field(1, &Point::dPrice),
            field(2, &Point::lVolume), field(3, &Point::sNote));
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
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Series::sCode), field(1, &Series::vPoints),
            field(2, &Series::vGrid), field(3, &Series::mExt), field(4, &Series::mByTime),
            field(5, &Series::stLast), field(6, &Series::vtRaw), field(7, &Series::bFlag),
            field(20, &Series::iCount, Quelt::protocol::OmitEmpty));
    }
};

struct Reply : Quelt::protocol::Record<Reply>
{
    QList<Series> vSeries;
    QMap<int32_t, QList<Point>> mGroups;
    static constexpr auto fields()
    {
        using namespace Quelt::protocol;
        return std::make_tuple(field(0, &Reply::vSeries), field(1, &Reply::mGroups));
    }
};

} // namespace FuzzRecords
