/*
 * Answers each heartbeat question at the moment it is asked, without caching. Values come from
 * files below m_rootPath, from environmentoflinux set on the same root, or from QSysInfo and the
 * primary screen. The root path applies to the first two sources only. Unreadable files give empty
 * strings and a missing screen gives a neutral number, so a beat can still be put together.
 */
#include "linuxheartbeatdevice.h"

#include "core/environmentoflinux.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

#include <cmath>

namespace Viroz {

// The root ends in a slash afterwards, so relative paths are appended without a leading one. An
// empty root becomes "/".
LinuxHeartbeatDevice::LinuxHeartbeatDevice(const QString &rootPath)
    : m_rootPath(rootPath.endsWith(QLatin1Char('/')) ? rootPath : rootPath + QLatin1Char('/'))
{ }

QString LinuxHeartbeatDevice::readFile(const QString &relativePath) const
{
    QFile file(m_rootPath + relativePath);
    // A file that cannot be opened looks the same to callers as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Kernel files are small; the bound keeps a strange one from costing memory.
    return QString::fromUtf8(file.read(64 * 1024));
}

QString LinuxHeartbeatDevice::osName() const
{
    return QSysInfo::prettyProductName();
}

QString LinuxHeartbeatDevice::kernelVersion() const
{
    return QSysInfo::kernelVersion();
}

QString LinuxHeartbeatDevice::cpuArchitecture() const
{
    return QSysInfo::currentCpuArchitecture();
}

QString LinuxHeartbeatDevice::memorySize() const
{
    static const QRegularExpression total(
        QStringLiteral("^MemTotal:\\s+(\\d+)\\s*kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = total.match(readFile(QStringLiteral("proc/meminfo")));
    if (!match.hasMatch())
        return QString();
    // MemTotal counts units of 1024 bytes and leaves out what the kernel reserves, hence the
    // rounding: 16303428 kB is 15.55 and becomes "16 GB". Anything below half a gigabyte is still
    // reported as 1.
    const double gib = match.captured(1).toDouble() / (1024.0 * 1024.0);
    return QString::number(qMax<qint64>(1, qRound64(gib))) + QStringLiteral(" GB");
}

QString LinuxHeartbeatDevice::cpuBrand() const
{
    return environmentoflinux(m_rootPath).cpuBrand();
}

QString LinuxHeartbeatDevice::macAddress() const
{
    return environmentoflinux(m_rootPath).getMac();
}

QString LinuxHeartbeatDevice::screenResolution() const
{
    return environmentoflinux(m_rootPath).getScreenResolution();
}

double LinuxHeartbeatDevice::screenInches() const
{
    // Without a GUI application object there is no screen to ask for, and the cast yields null.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    if (!screen || screen->physicalDotsPerInchX() <= 0 || screen->physicalDotsPerInchY() <= 0)
        return 0;
    // Pixels over dots per inch give inches, and dividing by 0.3937 gives centimetres; the
    // diagonal is turned back into inches below. 1920 x 1080 at 96 dpi is 50.8 by 28.6 cm, about
    // 22.9 inches.
    const double width = screen->geometry().width() / screen->physicalDotsPerInchX() / 0.3937;
    const double height = screen->geometry().height() / screen->physicalDotsPerInchY() / 0.3937;
    return std::sqrt(width * width + height * height) / 2.54;
}

QString LinuxHeartbeatDevice::hardwareUuid() const
{
    QString uuid = readFile(QStringLiteral("sys/class/dmi/id/product_uuid")).trimmed();
    // The kernel usually lets only root read product_uuid, so an ordinary user's session gets the
    // machine-id instead.
    if (uuid.isEmpty())
        uuid = readFile(QStringLiteral("etc/machine-id")).trimmed();
    return uuid;
}

QString LinuxHeartbeatDevice::serialNumber() const
{
    return environmentoflinux(m_rootPath).serialNumber();
}

double LinuxHeartbeatDevice::devicePixelRatio() const
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    // Without a screen the ratio is 1.0, which the collector sends as "100%".
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace Viroz
