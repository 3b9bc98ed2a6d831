#pragma once

#include <QString>

namespace Viroz {

class ProSecInfoList;
class QueryPortfolioReq;
class QueryPortfolioRsp;
class SavePortfolioRsp;

// How the cache manager reaches the portfolio service without depending on the network library:
// the request hub installs an implementation with CacheManager::setPortfolioTransport. Replies
// are announced through the source manager's onSourceReceiveData and fetched with the getters,
// which hand the record over (the caller deletes it) or return null when no usable reply is
// stored. Called on the GUI thread.
class PortfolioTransport
{
public:
    virtual ~PortfolioTransport() = default;

    // Uploads the whole list under the signed-in account; the reply is "savePortfolio".
    virtual void saveMyStock(const ProSecInfoList &list, ulong winId) = 0;
    // Asks for the server's list; the reply is "queryPortfolio".
    virtual void sendQueryportfolio(
        const QueryPortfolioReq &request, const QString &token, ulong winId)
        = 0;

    virtual SavePortfolioRsp *getSavePortfolioResult(ulong winId, const QString &function) = 0;
    virtual QueryPortfolioRsp *getQueryPortfolioResult(ulong winId, const QString &function) = 0;
};

} // namespace Viroz
