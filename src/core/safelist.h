#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

namespace Viroz {

// A list of owned element pointers guarded by its own mutex; what is still in it when it goes
// away is deleted.
template<typename T>
class SafeList : public QObject
{
public:
    explicit SafeList(QObject *parent = nullptr)
        : QObject(parent)
    { }

    ~SafeList() override
    {
        QMutexLocker locker(&m_mutex);
        qDeleteAll(m_items);
        m_items.clear();
    }

    // Takes ownership of item.
    void append(T *item)
    {
        QMutexLocker locker(&m_mutex);
        m_items.append(item);
    }

    // Hands the first element over to the caller; null when the list is empty.
    T *takeFirst()
    {
        QMutexLocker locker(&m_mutex);
        return m_items.isEmpty() ? nullptr : m_items.takeFirst();
    }

    int size() const
    {
        QMutexLocker locker(&m_mutex);
        return m_items.size();
    }

private:
    mutable QMutex m_mutex;
    QList<T *> m_items;
};

} // namespace Viroz
