#pragma once

#include <QString>
#include <QStringList>

struct InfoData;

namespace Viroz {

// The web addresses of the stock detail page and what it reads back from them.
namespace WebLinks {

// The strategy advisor's page under the web base address.
QString advisorAddress(const QString &webBase);
// A news item's page; every value is encoded as a query value.
QString newsAddress(const QString &webBase, const InfoData &item);
// The security codes an address names: the values of its query items whose key is exactly
// "secCode", decoded, that are ten-digit security codes; in address order.
QStringList securitiesOf(const QString &url);
// The same for an address under the web base address; an address from anywhere else names none,
// so that no other site can choose the security a page shows.
QStringList securitiesOnSite(const QString &url);
// The same address once both are normalised (scheme and host case, default port, dot
// segments, encoding).
bool sameAddress(const QString &a, const QString &b);

} // namespace WebLinks
} // namespace Viroz
