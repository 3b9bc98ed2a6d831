#pragma once

#include <QHash>
#include <QString>

#include <deque>

namespace Viroz {

// What strangers hold of something bounded (client tokens, scan tokens, the phone numbers asked
// SMS codes for in a day), shared out by holder: the machine user or address of the client
// (ConnectionBudget::holderOf), so that one user's flood only ever takes its own share. Each
// holder's keys are kept in the order they came. One holder keeps at most half of the bound, and
// the peers whose user cannot be told (ConnectionBudget::unknownUser(), who may be anybody) a
// kUnknownUserPart of it, all of them together; beyond its share a holder's newcomer is refused
// rather than somebody else's key dropped. Once the bound is reached, a holder keeping fewer than
// the one keeping the most takes that one's oldest place, never making itself as large as that
// one would be after, so that places do not change hands back and forth. No request looks at
// every key. The keys stand for what the caller keeps, which it drops when told. Not thread-safe.
class HolderShares
{
public:
    static constexpr int kUnknownUserPart = 16;

    explicit HolderShares(size_t bound);

    // The most holder may keep.
    size_t shareOf(const QString &holder) const;
    size_t held() const { return m_held; }
    size_t heldBy(const QString &holder) const;

    // Makes room for one more key of holder: drops its oldest while isLive(key) says they are
    // gone, then, when all places are taken, the oldest of the holder keeping the most, telling
    // drop(holder, key) of that one. False when that leaves holder no room.
    template<typename Live, typename Drop>
    bool makeRoom(const QString &holder, const Live &isLive, const Drop &drop)
    {
        const auto own = m_keys.find(holder);
        size_t held = 0;
        if (own != m_keys.end()) {
            while (!own->empty() && !isLive(own->front())) {
                const QString gone = own->front();
                own->pop_front();
                --m_held;
                drop(holder, gone);
            }
            held = own->size();
            if (held == 0)
                m_keys.erase(own);
        }
        if (held >= shareOf(holder))
            return false;
        if (m_held < m_bound)
            return true;
        const auto largest = largestShare();
        if (largest == m_keys.end() || largest.key() == holder || held + 1 >= largest->size())
            return false;
        const QString taken = largest->front();
        const QString loser = largest.key();
        largest->pop_front();
        --m_held;
        if (largest->empty())
            m_keys.erase(largest);
        drop(loser, taken);
        return true;
    }
    // Keeps key, for which room was made, as holder's newest.
    void push(const QString &holder, const QString &key);
    // Forgets every key, dropping nothing.
    void clear();

private:
    QHash<QString, std::deque<QString>>::iterator largestShare();

    size_t m_bound;
    QHash<QString, std::deque<QString>> m_keys; // by holder, oldest first
    size_t m_held = 0;
};

} // namespace Viroz
