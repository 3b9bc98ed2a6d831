#pragma once

#include "domain/secquote.h"
#include "domain/tick.h"
#include "model/abstractadapter.h"
#include "model/tickdescmodel.h"

#include <QString>

namespace Viroz {

// The side of a trade, as every list of trades shows it: bought at the ask (a rise's colour and
// arrow), sold at the bid (a fall's), or neither, the call auction's match, which crosses buyers
// and sellers at one price (neither side's colour, no arrow).
enum class TradeSide { Bought, Sold, Neither };

class TickDescAdapter : public AbstractAdapter
{
public:
    // The side of a trade of the wire's direction (TickDesc::eDirection, TickDescModel::sellSide).
    static TradeSide sideOf(int direction);

    TickDescModel getTickDescModel(const TickDesc &tick) const;
    // The trade that the push quote reports, previous being the quote received before it. Its
    // time is the minute of the quote's snapshot time in China time. A trade before the
    // continuous session (09:30 China time) is the opening call auction's match: neither side.
    TickDescModel getTickDescModel(const SecQuote &quote, const SecQuote &previous) const;

    // "HH:MM" of a minute of the day (below 90001), "HH:MM:SS" of an HHMMSS number.
    static QString timeText(int time);
};

} // namespace Viroz
