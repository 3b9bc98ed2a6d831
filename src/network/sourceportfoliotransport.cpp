/*
 * Forwards watch-list saves, queries and reply lookups to the single SourceManager, so code
 * written against PortfolioTransport reaches the source connection. It holds no state of its own,
 * and arguments and returned pointers pass through unchanged.
 */
#include "network/sourceportfoliotransport.h"

#include "network/sourcemanager.h"

namespace Viroz {

SourcePortfolioTransport *SourcePortfolioTransport::instance()
{
    // Built on the first call and shared afterwards; callers must not delete it.
    static SourcePortfolioTransport transport;
    return &transport;
}

void SourcePortfolioTransport::saveMyStock(const ProSecInfoList &list, ulong winId)
{
    SourceManager::instance()->saveMyStock(list, winId);
}

void SourcePortfolioTransport::sendQueryportfolio(
    const QueryPortfolioReq &request, const QString &token, ulong winId)
{
    SourceManager::instance()->sendQueryportfolio(request, token, winId);
}

SavePortfolioRsp *SourcePortfolioTransport::getSavePortfolioResult(
    ulong winId, const QString &function)
{
    return SourceManager::instance()->getSavePortfolioResult(winId, function);
}

QueryPortfolioRsp *SourcePortfolioTransport::getQueryPortfolioResult(
    ulong winId, const QString &function)
{
    return SourceManager::instance()->getQueryPortfolioResult(winId, function);
}

} // namespace Viroz
