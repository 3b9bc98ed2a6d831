#pragma once

#include "domain/secquote.h"
#include "domain/tick.h"
#include "model/abstractadapter.h"
#include "model/tickdescmodel.h"

#include <QString>

namespace Viroz {

class TickDescAdapter : public AbstractAdapter
{
public:
    TickDescModel getTickDescModel(const TickDesc &tick) const;
    // The trade that the push quote reports, previous being the quote received before it. Its
    // time is the minute of the quote's snapshot time in China time.
    TickDescModel getTickDescModel(const SecQuote &quote, const SecQuote &previous) const;

    // "HH:MM" of a minute of the day (below 90001), "HH:MM:SS" of an HHMMSS number.
    static QString timeText(int time);
};

} // namespace Viroz
