/*
 * Keeps two process-wide values behind one mutex, which each getter and setter holds while it
 * copies a value out or in.
 */
#include "domain/clientidentity.h"

#include <QMutex>
#include <QMutexLocker>

namespace Viroz {

namespace {

struct State
{
    QMutex mutex;
    QByteArray guid;
    QString appId;
};

State &state()
{
    // Built on the first call, which C++ makes thread-safe, so other static initializers can use
    // it too.
    static State s;
    return s;
}

} // namespace

QByteArray ClientIdentity::deviceGuid()
{
    QMutexLocker lock(&state().mutex);
    return state().guid;
}

QString ClientIdentity::appId()
{
    QMutexLocker lock(&state().mutex);
    return state().appId;
}

void ClientIdentity::setDeviceGuid(const QByteArray &guid)
{
    QMutexLocker lock(&state().mutex);
    state().guid = guid;
}

void ClientIdentity::setAppId(const QString &appId)
{
    QMutexLocker lock(&state().mutex);
    state().appId = appId;
}

} // namespace Viroz
