#pragma once

#include "cache/portfoliotransport.h"

namespace Viroz {

// The cache manager's way to the portfolio service: the source manager's watch-list senders
// and reply getters.
class SourcePortfolioTransport : public PortfolioTransport
{
public:
    static SourcePortfolioTransport *instance();

    void saveMyStock(const ProSecInfoList &list, ulong winId) override;
    void sendQueryportfolio(
        const QueryPortfolioReq &request, const QString &token, ulong winId) override;
    SavePortfolioRsp *getSavePortfolioResult(ulong winId, const QString &function) override;
    QueryPortfolioRsp *getQueryPortfolioResult(ulong winId, const QString &function) override;

private:
    SourcePortfolioTransport() = default;
};

} // namespace Viroz
