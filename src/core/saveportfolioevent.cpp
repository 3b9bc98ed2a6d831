/*
 * Takes the version out of a server record and carries it along when the event is cloned.
 */
#include "saveportfolioevent.h"

#include "domain/portfolio.h"

namespace Viroz {

SavePortfolioEvent::SavePortfolioEvent(const Quelt::protocol::Message *record)
    : Event(SavePortfolio)
{
    // The cast gives null for a null record as well, so version stays 0.
    if (const auto *rsp = dynamic_cast<const SavePortfolioRsp *>(record))
        version = rsp->iVersion;
}

SavePortfolioEvent::SavePortfolioEvent()
    : Event(SavePortfolio)
{ }

Event *SavePortfolioEvent::clone() const
{
    auto *copy = new SavePortfolioEvent;
    copy->version = version;
    return copy;
}

} // namespace Viroz
