#include "localserver/servedenvironments.h"

#include "core/deploymentsettings.h"
#include "localserver/httpserver/httpserver.h"

namespace Viroz {

bool ServedEnvironments::tcpPorts(const QString &section, LocalServer::Ports *ports, QString *error)
{
    const char *const keys[] = { "sourcePort", "quotePort", "subscribePort", "msgPushPort" };
    quint16 *targets[] = { &ports->source, &ports->quote, &ports->subscribe, &ports->messagePush };
    for (int i = 0; i < 4; ++i) {
        const QString key = section + QLatin1Char('/') + QLatin1String(keys[i]);
        const QString text = DeploymentSettings::value(key).toString();
        bool ok = false;
        const uint value = text.toUInt(&ok);
        if (!ok || value > 65535) {
            *error = QStringLiteral("invalid port \"%1\" for %2").arg(text, key);
            return false;
        }
        *targets[i] = quint16(value);
    }
    return true;
}

bool ServedEnvironments::fromSettings(
    const QString &name, ServedEnvironments *served, QString *error)
{
    QStringList sections;
    if (name == QLatin1String("both"))
        sections << QStringLiteral("production") << QStringLiteral("test");
    else if (name == QLatin1String("production") || name == QLatin1String("test"))
        sections << name;
    else {
        *error = QStringLiteral("unknown environment \"%1\"").arg(name);
        return false;
    }
    *served = ServedEnvironments();
    for (int i = 0; i < sections.size(); ++i) {
        LocalServer::Ports ports;
        if (!tcpPorts(sections.at(i), &ports, error))
            return false;
        if (i == 0)
            served->tcp = ports;
        else
            served->alsoTcp << ports;
        for (quint16 port : HttpServer::portsFromSettings(sections.at(i))) {
            if (!served->http.contains(port))
                served->http << port;
        }
    }
    return true;
}

} // namespace Viroz
