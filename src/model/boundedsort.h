#pragma once

// The sorts of the local tables. Several comparators of the tables answer true for equal keys
// or are not transitive across all tag kinds, so they are no strict weak orderings and must never
// reach std::sort, whose unguarded loops can then run past the range. These sorts compare only
// elements inside the range, whatever the comparator answers.

#include <iterator>
#include <utility>
#include <vector>

namespace Viroz {

// Quicksort: median of the first, middle and last element, partition loops bounded by the range;
// not stable.
template<typename RandomIt, typename LessThan>
void boundedSort(RandomIt start, RandomIt end, LessThan lessThan)
{
    using std::swap;
    for (;;) {
        const auto span = end - start;
        if (span < 2)
            return;
        RandomIt last = end - 1;
        RandomIt low = start;
        RandomIt high = last - 1;
        RandomIt pivot = start + span / 2;

        if (lessThan(*last, *start))
            swap(*last, *start);
        if (span == 2)
            return;
        if (lessThan(*pivot, *start))
            swap(*pivot, *start);
        if (lessThan(*last, *pivot))
            swap(*last, *pivot);
        if (span == 3)
            return;

        swap(*pivot, *last);
        while (low < high) {
            while (low < high && lessThan(*low, *last))
                ++low;
            while (high > low && lessThan(*last, *high))
                --high;
            if (low < high) {
                swap(*low, *high);
                ++low;
                --high;
            } else {
                break;
            }
        }
        if (lessThan(*low, *last))
            ++low;
        swap(*last, *low);

        // Recurse into the smaller part and loop on the larger, so that the stack stays
        // logarithmic whatever the comparator answers.
        if (low - start < end - (low + 1)) {
            boundedSort(start, low, lessThan);
            start = low + 1;
        } else {
            boundedSort(low + 1, end, lessThan);
            end = low;
        }
    }
}

// Top-down merge sort; equal elements keep their order when lessThan is strict.
template<typename RandomIt, typename LessThan>
void boundedStableSort(RandomIt start, RandomIt end, LessThan lessThan)
{
    using Value = typename std::iterator_traits<RandomIt>::value_type;
    const auto span = end - start;
    if (span < 2)
        return;
    const RandomIt middle = start + span / 2;
    boundedStableSort(start, middle, lessThan);
    boundedStableSort(middle, end, lessThan);

    std::vector<Value> merged;
    merged.reserve(std::size_t(span));
    RandomIt left = start;
    RandomIt right = middle;
    while (left != middle && right != end) {
        if (lessThan(*right, *left))
            merged.push_back(std::move(*right++));
        else
            merged.push_back(std::move(*left++));
    }
    while (left != middle)
        merged.push_back(std::move(*left++));
    while (right != end)
        merged.push_back(std::move(*right++));
    std::move(merged.begin(), merged.end(), start);
}

} // namespace Viroz
