/*
 * Joins the device's identity values into one key=value text, raw or encoded.
 */
#include "network/devicestring.h"

#include "core/environmentinfo.h"

#include <QUrl>

namespace Viroz {

QString deviceString()
{
    environmentinfo *info = environmentinfo::instance();
    return QStringLiteral("VC=") + info->getVendor() + QStringLiteral("&MO=")
        + info->getVersionType() + QStringLiteral("&RL=") + info->getScreenResolution()
        + QStringLiteral("&CHID=") + info->getCHID() + QStringLiteral("&OS=") + info->getOSType()
        + QStringLiteral("&APPVN=") + info->getAppVersion() + QStringLiteral("&GUID=")
        + info->getGuid();
}

QString encodedDeviceString()
{
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing. It also covers
    // the separators, which keeps the whole text one value.
    return QString::fromLatin1(QUrl::toPercentEncoding(deviceString()));
}

} // namespace Viroz
