#pragma once

// The sort of the local tables. Several comparators of the tables answer true for equal keys
// or are not transitive across all tag kinds, so they are no strict weak orderings and must never
// reach std::sort, whose unguarded loops can then run past the range. This sort compares only
// elements inside the range, whatever the comparator answers.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace Viroz {

namespace BoundedSortDetail {

// Runs of this many elements are sorted by insertion before the merges.
constexpr std::ptrdiff_t kRun = 8;

// An element moves left only past elements it sorts before, and never past start.
template<typename RandomIt, typename Before>
void insertionSort(RandomIt start, RandomIt end, Before &before)
{
    using Value = typename std::iterator_traits<RandomIt>::value_type;
    if (end - start < 2)
        return;
    for (RandomIt i = start + 1; i != end; ++i) {
        if (!before(*i, *(i - 1)))
            continue;
        Value moving = std::move(*i);
        RandomIt j = i;
        do {
            *j = std::move(*(j - 1));
            --j;
        } while (j != start && before(moving, *(j - 1)));
        *j = std::move(moving);
    }
}

// Merges each pair of neighbouring sorted runs of width elements of the size elements at from
// into the same places at to.
template<typename From, typename To, typename Before>
void mergePass(From from, To to, std::ptrdiff_t size, std::ptrdiff_t width, Before &before)
{
    for (std::ptrdiff_t low = 0; low < size; low += 2 * width) {
        From left = from + low;
        const From leftEnd = from + std::min(size, low + width);
        From right = leftEnd;
        const From rightEnd = from + std::min(size, low + 2 * width);
        To out = to + low;
        // Runs already in order, as rows sorted again mostly are, need no comparisons.
        if (right != rightEnd && before(*right, *(right - 1))) {
            while (left != leftEnd && right != rightEnd) {
                if (before(*right, *left))
                    *out++ = std::move(*right++);
                else
                    *out++ = std::move(*left++);
            }
        }
        out = std::move(left, leftEnd, out);
        std::move(right, rightEnd, out);
    }
}

// Stable merge sort by before, which must be false for equal elements. The merge passes take
// turns writing into buffer and back into the range; buffer grows to the range's size once and
// is kept by the caller for the next sort, so that a sort allocates nothing of its own.
template<typename RandomIt, typename Before, typename Value>
void stableSort(RandomIt start, RandomIt end, Before before, std::vector<Value> &buffer)
{
    const std::ptrdiff_t size = end - start;
    for (std::ptrdiff_t low = 0; low < size; low += kRun)
        insertionSort(start + low, start + std::min(size, low + kRun), before);
    if (size <= kRun)
        return;
    if (std::ptrdiff_t(buffer.size()) < size)
        buffer.resize(std::size_t(size));
    bool inBuffer = false;
    for (std::ptrdiff_t width = kRun; width < size; width *= 2) {
        if (inBuffer)
            mergePass(buffer.begin(), start, size, width, before);
        else
            mergePass(start, buffer.begin(), size, width, before);
        inBuffer = !inBuffer;
    }
    if (inBuffer)
        std::move(buffer.begin(), buffer.begin() + size, start);
}

} // namespace BoundedSortDetail

// Merge sort, stable: a later element goes before an earlier one only when it sorts strictly
// before it, so rows of equal keys keep their order, and sorting sorted rows again moves none of
// them. Strictly before means before and not after: several column pairs are true for equal
// keys (a <= b), some only for some values (NaN <= NaN is false), so the comparator is asked both
// ways whatever it is; a strict one answers the second question false anyway.
//
// buffer is the merge passes' room, kept by the caller between sorts (a table keeps one for its
// rows): it grows to the longest range sorted and holds only moved-from elements in between.
template<typename RandomIt, typename LessThan>
void boundedStableSort(RandomIt start, RandomIt end, LessThan lessThan,
    std::vector<typename std::iterator_traits<RandomIt>::value_type> &buffer)
{
    if (end - start < 2)
        return;
    using Value = typename std::iterator_traits<RandomIt>::value_type;
    BoundedSortDetail::stableSort(
        start, end,
        [&lessThan](const Value &a, const Value &b) { return lessThan(a, b) && !lessThan(b, a); },
        buffer);
}

// The same with room of its own for the one sort.
template<typename RandomIt, typename LessThan>
void boundedStableSort(RandomIt start, RandomIt end, LessThan lessThan)
{
    std::vector<typename std::iterator_traits<RandomIt>::value_type> buffer;
    boundedStableSort(start, end, lessThan, buffer);
}

} // namespace Viroz
