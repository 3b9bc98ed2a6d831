#pragma once

// The bars a K-line pane or model reads. A chart's panes and their models read the chart's one
// list in place, so a pushed bar is written once and no list is copied; a copy held anywhere else
// would make the chart's next write copy every bar. Given any other list (a week or month pane, a
// pane or model on its own), the reader keeps that list itself.

#include "model/klinedescmodel.h"

namespace Viroz {

// Replaces the last bar of a list that holds one. Removing and appending rather than assigning
// through last() or replace(), which g++ 12 takes for a write into the empty list's shared header.
Q_NEVER_INLINE inline void replaceLastBar(QVector<KlineDescModel> &bars, const KlineDescModel &bar)
{
    bars.removeLast();
    bars.append(bar);
}

class KlineBarSource
{
public:
    KlineBarSource() = default;
    KlineBarSource(const KlineBarSource &other) { *this = other; }
    KlineBarSource &operator=(const KlineBarSource &other)
    {
        if (this == &other)
            return *this;
        m_owner = other.m_owner;
        m_own = other.m_own;
        m_read = other.m_read == &other.m_own ? &m_own : other.m_read;
        return *this;
    }

    const QVector<KlineDescModel> &list() const { return *m_read; }
    const QVector<KlineDescModel> *owner() const { return m_owner; }

    // The list read in place whenever it is the one handed over; it outlives this reader.
    void setOwner(const QVector<KlineDescModel> *owner)
    {
        if (m_read == m_owner && m_owner != owner)
            m_read = &m_own;
        m_owner = owner;
    }
    void assign(const QVector<KlineDescModel> &bars)
    {
        if (&bars == m_read)
            return;
        if (m_owner && &bars == m_owner) {
            m_own.clear();
            m_read = m_owner;
            return;
        }
        m_own = bars;
        m_read = &m_own;
    }
    // The list to write a bar into: a reader of the owner's list takes a copy of its own first.
    QVector<KlineDescModel> &writable()
    {
        if (m_read != &m_own) {
            m_own = *m_read;
            m_read = &m_own;
        }
        return m_own;
    }
    void clear()
    {
        m_own.clear();
        m_read = &m_own;
    }

private:
    const QVector<KlineDescModel> *m_owner = nullptr;
    QVector<KlineDescModel> m_own;
    const QVector<KlineDescModel> *m_read = &m_own;
};

} // namespace Viroz
