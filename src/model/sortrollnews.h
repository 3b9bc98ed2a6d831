#pragma once

#include "network/rollnewsrequest.h"

namespace Viroz {

// Newest first: a news item before another when it was published later. Equal times compare
// false both ways.
class Sort_RollNews
{
public:
    static bool _sortByPublishTimeDesc(const RollNews &a, const RollNews &b)
    {
        return a.publishTime > b.publishTime;
    }
};

} // namespace Viroz
