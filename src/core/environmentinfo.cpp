/*
 * Caches the device description in front of a platform layer. The getters pair a member of this
 * object with the matching environmentbase getter and hand both to cached(), which asks the layer
 * only while that member is empty.
 */
#include "core/environmentinfo.h"

#include "core/environmentoflinux.h"

#include <QMutexLocker>

namespace Viroz {

environmentinfo *environmentinfo::instance()
{
    static environmentinfo *const info = new environmentinfo(new environmentoflinux);
    return info;
}

environmentinfo::environmentinfo(environmentbase *platform, QObject *parent)
    : QObject(parent)
    , platformInfo(platform)
{ }

environmentinfo::~environmentinfo() = default;

QString environmentinfo::getMac()
{
    return cached(mac, &environmentbase::getMac);
}

QString environmentinfo::getGuid()
{
    return cached(guid, &environmentbase::getGuid);
}

QString environmentinfo::getAppVersion()
{
    return cached(appVersion, &environmentbase::getAppVersion);
}

QString environmentinfo::getVersionType()
{
    return cached(versionType, &environmentbase::getVersionType);
}

QString environmentinfo::getVendor()
{
    return cached(vendor, &environmentbase::getVendor);
}

QString environmentinfo::getOSType()
{
    return cached(osType, &environmentbase::getOSType);
}

QString environmentinfo::getScreenResolution()
{
    return cached(screenResolution, &environmentbase::getScreenResolution);
}

QString environmentinfo::getCHID()
{
    return cached(chid, &environmentbase::getCHID);
}

QString environmentinfo::cached(QString &value, QString (environmentbase::*ask)())
{
    // Held through the platform call too, because the platform getters write their own members and
    // take no lock themselves.
    QMutexLocker locker(&mutex);
    // An empty answer is not kept, so a screen resolution asked for before the GUI exists is asked
    // for again next time.
    if (value.isEmpty())
        value = (platformInfo.get()->*ask)();
    return value;
}

} // namespace Viroz

#include "moc_environmentinfo.cpp"
