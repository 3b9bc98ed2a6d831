#pragma once

#include "localserver/wire/localserver.h"

#include <QList>
#include <QString>

namespace Viroz {

// The ports the local server listens on for the environments of the deployment settings: the
// four TCP services of the first environment, the further TCP ports of the others (a port two
// environments share is one listener), and every REST port of them all.
struct ServedEnvironments
{
    LocalServer::Ports tcp;
    QList<LocalServer::Ports> alsoTcp;
    QList<quint16> http;

    // For "production", "test" or "both" (production first); false, with error set, for any
    // other name or a port the settings give wrongly.
    static bool fromSettings(const QString &name, ServedEnvironments *served, QString *error);
    // The TCP ports of one environment's section; false, with error set, for a bad one.
    static bool tcpPorts(const QString &section, LocalServer::Ports *ports, QString *error);
};

} // namespace Viroz
