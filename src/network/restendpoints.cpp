/*
 * Takes one snapshot of the schemes, hosts and keys that REST calls need, joining the cache
 * manager's fields with two deployment settings in a value that each RestThread then keeps as its
 * own copy.
 */
#include "network/restendpoints.h"

#include "cache/cachemanager.h"
#include "core/deploymentsettings.h"

namespace Viroz {

RestEndpoints RestEndpoints::current()
{
    const CacheManager *cache = CacheManager::instance();
    RestEndpoints endpoints;
    endpoints.envFlag = cache->envFlag;
    endpoints.apiScheme = cache->apiScheme;
    endpoints.briefApiScheme = cache->briefApiScheme;
    endpoints.accountApiHost = cache->accountApiHost;
    endpoints.infoApiHost = cache->infoApiHost;
    endpoints.logApiHost = cache->logApiHost;
    endpoints.clientId = cache->clientId;
    endpoints.clientSecret = cache->clientSecret;
    endpoints.rsaPublicKey = QByteArray::fromStdString(cache->rsaPublicKey);
    endpoints.loginInfoTestBase
        = DeploymentSettings::value(QStringLiteral("test/loginInfoBaseUrl")).toString();
    // The key is the UTF-8 bytes of the setting's text as it stands; no hex or base64 decoding
    // takes place.
    endpoints.passwordKey = DeploymentSettings::value(QStringLiteral("crypto/accountPasswordKey"))
                                .toString()
                                .toUtf8();
    return endpoints;
}

} // namespace Viroz
