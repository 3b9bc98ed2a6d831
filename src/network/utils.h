#pragma once

#include <QMutex>
#include <QString>
#include <QtGlobal>

// Request ids: one process-wide counter shared by all four connections, so ids are unique across
// connections. The first id is 1; after INT_MAX the next id is INT_MIN.
class Utils
{
public:
    Utils() = default;

    // The next request id. The request-id lock is held only while the counter moves, so the
    // caller never has to release anything.
    static int generateRequestId();
};

// Holds the request-id lock for its scope and takes one id on construction. A sender that files
// a pending entry under its manager's mutex does so while this object lives, so that ids reach
// the pending maps in the order they were taken (lock order: this lock, then a manager's mutex).
// Taking another id on the same thread while one is held deadlocks.
//
//     {
//         RequestIdLock lock;
//         packet.setRequestId(lock.id());
//         _packageRequests(winId, function, lock.id());
//     } // released here
class RequestIdLock
{
public:
    RequestIdLock();
    ~RequestIdLock() = default;
    Q_DISABLE_COPY(RequestIdLock)

    int id() const { return m_id; }

private:
    QMutexLocker m_locker;
    int m_id;
};

// A random window id in [0, 9,999,999,999]: ten random decimal digits, units first. Requesting
// objects keep it as their object name in decimal.
quint64 makeRandomViewId();
