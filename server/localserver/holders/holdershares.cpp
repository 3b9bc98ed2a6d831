/*
 * Counts and stores keys by holder. push() checks no limit, so a makeRoom() that returned true for
 * the same holder must come first.
 */
#include "localserver/holders/holdershares.h"

#include "localserver/holders/connectionbudget.h"

#include <algorithm>

namespace Viroz {

HolderShares::HolderShares(size_t bound)
    : m_bound(std::max<size_t>(1, bound))
{ }

size_t HolderShares::shareOf(const QString &holder) const
{
    // With a bound of 100, a known holder may keep 50 keys, the unknown one 6.
    return std::max<size_t>(
        1, m_bound / (holder == ConnectionBudget::unknownUser() ? kUnknownUserPart : 2));
}

size_t HolderShares::heldBy(const QString &holder) const
{
    const auto found = m_keys.constFind(holder);
    return found == m_keys.constEnd() ? 0 : found->size();
}

void HolderShares::push(const QString &holder, const QString &key)
{
    m_keys[holder].push_back(key);
    ++m_held;
}

void HolderShares::clear()
{
    m_keys.clear();
    m_held = 0;
}

QHash<QString, std::deque<QString>>::iterator HolderShares::largestShare()
{
    auto largest = m_keys.end();
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
        // Of equal shares the first met stays; end() comes back only when no holder is left.
        if (largest == m_keys.end() || it->size() > largest->size())
            largest = it;
    }
    return largest;
}

} // namespace Viroz
