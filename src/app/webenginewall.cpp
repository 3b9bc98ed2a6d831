#include "webenginewall.h"

#include "cache/cachemanager.h"
#include "widgets/webcontent.h"

#include <QCoreApplication>
#include <QDebug>

#include <utility>

namespace Viroz {

namespace {

// The engine reads its command line from this variable when it is set, and from the program's
// arguments when it is not.
const char kChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

// Switches that would take the wall down: another proxy, a proxy script, none at all, and
// WebRTC's own choice of how it sends UDP.
const char *const kWallSwitches[] = { "proxy-server", "proxy-bypass-list", "proxy-pac-url",
    "proxy-auto-detect", "no-proxy-server", "force-webrtc-ip-handling-policy" };

bool takesDownTheWall(const QString &flag)
{
    if (!flag.startsWith(QLatin1Char('-')))
        return false;
    const QString name
        = flag.mid(flag.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
    for (const char *wall : kWallSwitches) {
        if (name.compare(QLatin1String(wall), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The variable's text as the engine splits it: at spaces, except between double quotes, which
// are dropped.
QStringList splitFlags(const QString &text)
{
    QStringList flags;
    QString flag;
    bool quoted = false;
    bool inFlag = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inFlag = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (inFlag)
                flags.append(flag);
            flag.clear();
            inFlag = false;
        } else {
            flag += c;
            inFlag = true;
        }
    }
    if (!flag.isEmpty())
        flags.append(flag);
    return flags;
}

QString joinFlags(const QStringList &flags)
{
    QStringList written;
    for (const QString &flag : flags)
        written.append(
            flag.contains(QLatin1Char(' ')) ? QLatin1Char('"') + flag + QLatin1Char('"') : flag);
    return written.join(QLatin1Char(' '));
}

// The bypass rule of a site: its host (an IPv6 address in brackets) on the port it connects to.
// No scheme: a WebSocket of the site is let through as its pages are.
QString siteRule(const QUrl &site)
{
    const int port = WebContent::portOf(site);
    if (!site.isValid() || site.host().isEmpty() || port < 0)
        return QString();
    QString host = site.host(QUrl::FullyEncoded).toLower();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return host + QLatin1Char(':') + QString::number(port);
}

} // namespace

QStringList WebEngineWall::flags(
    const QStringList &userFlags, const QList<QUrl> &sites, QStringList *dropped)
{
    // The engine lets loopback addresses past any proxy unless told otherwise: another local
    // port is another site too.
    QStringList bypass { QStringLiteral("<-loopback>") };
    for (const QUrl &site : sites) {
        const QString rule = siteRule(site);
        if (!rule.isEmpty() && !bypass.contains(rule))
            bypass.append(rule);
    }
    // First, so that a lone "--" among the user's flags, after which the engine reads no more
    // switches, cannot end them.
    QStringList all { QStringLiteral("--proxy-server=") + QLatin1String(kRefusingProxy),
        QStringLiteral("--proxy-bypass-list=") + bypass.join(QLatin1Char(';')),
        QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp") };
    for (const QString &flag : userFlags) {
        // A double quote cannot be passed on in the variable.
        if (takesDownTheWall(flag) || flag.contains(QLatin1Char('"'))) {
            if (dropped)
                dropped->append(flag);
        } else if (!flag.isEmpty()) {
            all.append(flag);
        }
    }
    return all;
}

QList<QUrl> WebEngineWall::sites()
{
    return { QUrl(CacheManager::webBaseUrlOf(0)), QUrl(CacheManager::webBaseUrlOf(1)),
        QUrl(CacheManager::instance()->webBaseUrl) };
}

void WebEngineWall::raise()
{
    static bool raised = false;
    if (std::exchange(raised, true))
        return;
    const QStringList user = qEnvironmentVariableIsSet(kChromiumFlags)
        ? splitFlags(qEnvironmentVariable(kChromiumFlags))
        : QCoreApplication::arguments().mid(1);
    QStringList dropped;
    const QStringList all = flags(user, sites(), &dropped);
    if (!dropped.isEmpty())
        qWarning().noquote() << "WebEngineWall: the web engine does not get these flags, which "
                                "would take its wall down or cannot be passed on:"
                             << joinFlags(dropped);
    qputenv(kChromiumFlags, joinFlags(all).toLocal8Bit());
}

} // namespace Viroz
