/*
 * Reads device values from files under a root folder, from the network interfaces and from Qt's
 * application objects. The GUID is the digest of the chosen hardware address or, failing that, of
 * the serial number. serialSource() is the one place that picks the serial file, so serialNumber()
 * and serialNumberIsShared() judge by the same rule. Both the root and the interface list can be
 * replaced through the constructor.
 */
#include "core/environmentoflinux.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace Viroz {

namespace {

// Lines longer than this are not identifiers.
constexpr qint64 kMaxLineLength = 1024;

bool isPlaceholder(const QString &value)
{
    static const QStringList placeholders = {
        QStringLiteral("none"),
        QStringLiteral("n/a"),
        QStringLiteral("not specified"),
        QStringLiteral("not applicable"),
        QStringLiteral("not available"),
        QStringLiteral("default string"),
        QStringLiteral("to be filled by o.e.m."),
        QStringLiteral("system serial number"),
        QStringLiteral("uninitialized"),
        QStringLiteral("0123456789"),
    };
    // All zeros or all Fs, with or without UUID dashes.
    static const QRegularExpression blank(QStringLiteral("^(?:[0\\-]+|[fF\\-]+)$"));
    // The value is lowered before the lookup, so a new list entry must be written in lower case.
    // The pattern takes "0000-0000" and "FFFF" but not a mix such as "0F0F".
    return value.isEmpty() || placeholders.contains(value.toLower())
        || blank.match(value).hasMatch();
}

} // namespace

environmentoflinux::environmentoflinux(const QString &rootPath, InterfaceSource interfaces)
    : m_rootPath(rootPath)
    , m_interfaces(std::move(interfaces))
{ }

QString environmentoflinux::getGuid()
{
    QString source = chooseHardwareAddress(networkInterfaces());
    if (source.isEmpty())
        source = serialNumber();
    guid = md5Hex(source);
    return guid;
}

QString environmentoflinux::getAppVersion()
{
    return QCoreApplication::applicationVersion();
}

QString environmentoflinux::getScreenResolution()
{
    screenResolution.clear();
    // primaryScreen() needs a GUI application, so a plain QCoreApplication, or none at all, leaves
    // the text empty.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // size() is in logical pixels: 1280 x 720 at a ratio of 1.5 gives 1920 x 1080.
            const QSize size = screen->size() * screen->devicePixelRatio();
            if (!size.isEmpty())
                screenResolution = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        }
    }
    return screenResolution;
}

QString environmentoflinux::serialSource(QString *value) const
{
    // Tried in this order. The paths carry no leading slash because QDir::filePath() returns an
    // absolute path unchanged, which would bypass the root.
    static const char *const sources[] = {
        "sys/class/dmi/id/product_serial",
        "sys/class/dmi/id/product_uuid",
        "etc/machine-id",
    };
    for (const char *source : sources) {
        const QString line = readFirstLine(QLatin1String(source));
        if (!isPlaceholder(line)) {
            *value = line;
            return QLatin1String(source);
        }
    }
    value->clear();
    return QString();
}

QString environmentoflinux::serialNumber() const
{
    QString value;
    serialSource(&value);
    return value;
}

bool environmentoflinux::serialNumberIsShared() const
{
    QString value;
    const QString source = serialSource(&value);
    if (source.isEmpty())
        return false;
    struct stat status
    {
    };
    // A file that cannot be examined counts as shared, the cautious answer.
    if (::stat(QFile::encodeName(QDir(m_rootPath).filePath(source)).constData(), &status) != 0)
        return true;
    // Readable by its owner alone, and that owner is this user (as the firmware's serial is to
    // root); anything else may be read by another user as well.
    return status.st_uid != ::geteuid() || (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

QString environmentoflinux::cpuBrand() const
{
    QFile file(QDir(m_rootPath).filePath(QStringLiteral("proc/cpuinfo")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(kMaxLineLength));
        const int colon = line.indexOf(QLatin1Char(':'));
        // The name is compared without its padding, so a tab before the colon does no harm. Only
        // the first colon splits the line; later ones stay in the value.
        if (colon > 0 && line.left(colon).trimmed() == QLatin1String("model name"))
            return line.mid(colon + 1).trimmed();
    }
    return QString();
}

QList<environmentbase::NetworkInterface> environmentoflinux::networkInterfaces() const
{
    return m_interfaces ? m_interfaces() : environmentbase::networkInterfaces();
}

QString environmentoflinux::readFirstLine(const QString &relativePath) const
{
    QFile file(QDir(m_rootPath).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // An unreadable file and an empty line give the same empty text, which isPlaceholder()
    // rejects, so serialSource() moves on to the next file.
    return QString::fromUtf8(file.readLine(kMaxLineLength)).trimmed();
}

} // namespace Viroz
