#pragma once

#include "domain/portfolio.h"

namespace Viroz {

// Newest first: a watch-list entry before another when its update time is later.
class sort_ProSecInfo
{
public:
    static bool sortByUpdateTime(ProSecInfo a, ProSecInfo b)
    {
        return a.iUpdateTime > b.iUpdateTime;
    }
};

// Newest first: a watch-list group member before another when its update time is later.
class sort_GroupSecInfo
{
public:
    static bool sortByUpdateTime(GroupSecInfo a, GroupSecInfo b)
    {
        return a.iUpdateTime > b.iUpdateTime;
    }
};

} // namespace Viroz
