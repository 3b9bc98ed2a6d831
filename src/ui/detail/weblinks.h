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
// Hands an address that is not under the web base address to the desktop's browser, where
// another site's pages open: the pages' windows ask for it only after the user's own click on
// its link. True when the address is another site's, whether or not the desktop took it; false
// for an address of the client's own site, which opens in the client if at all.
bool openOffSite(const QString &url);
// The same address once both are normalised (scheme and host case, default port, dot
// segments, encoding).
bool sameAddress(const QString &a, const QString &b);

} // namespace WebLinks
} // namespace Viroz
