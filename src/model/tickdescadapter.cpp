#include "model/tickdescadapter.h"

#include "core/chinatime.h"

#include <cmath>

namespace Viroz {

namespace {

// The wire's directions.
constexpr int kBought = 0;
constexpr int kSold = 1;
constexpr int kMatched = 2;
// The continuous session opens at 09:30 China time: a trade before it is the auction's match.
constexpr int kContinuousOpen = 9 * 60 + 30;

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

TradeSide TickDescAdapter::sideOf(int direction)
{
    switch (direction) {
    case kBought:
        return TradeSide::Bought;
    case kSold:
        return TradeSide::Sold;
    default:
        return TradeSide::Neither;
    }
}

TickDescModel TickDescAdapter::getTickDescModel(const TickDesc &tick) const
{
    TickDescModel model;
    model.time = tick.iTime;
    model.price = tick.fPrice;
    model.volume = tick.lVolumn;
    model.sellSide = tick.eDirection;
    model.stamp = tick.iExtra5;
    model.timeText = timeText(model.time);
    return model;
}

TickDescModel TickDescAdapter::getTickDescModel(
    const SecQuote &quote, const SecQuote &previous) const
{
    TickDescModel model;
    model.price = quote.fNow;
    model.volume = quote.lCurVolumn;
    model.stamp = quote.iTime;
    model.time = ChinaTime::minuteOfDay(quote.iTime);
    // The row shows the second of the snapshot, as the rows of a reply do.
    model.timeText
        = ChinaTime::fromSecsSinceEpoch(quote.iTime).toString(QStringLiteral("HH:mm:ss"));

    // The match crosses the auction's buyers and sellers at one price; the book beside it tells
    // nothing of a side.
    if (model.time < kContinuousOpen) {
        model.sellSide = kMatched;
        return model;
    }
    if (!previous.vBuyPrice.isEmpty() && !previous.vSellPrice.isEmpty()
        && !quote.vBuyPrice.isEmpty()) {
        const float bid = previous.vBuyPrice.first();
        const float ask = previous.vSellPrice.first();
        const float newBid = quote.vBuyPrice.first();
        const float price = model.price;
        const bool bookDiffers = bid != ask || std::isnan(bid) || std::isnan(ask);
        if (bookDiffers && (price <= bid || price >= ask))
            model.sellSide = price <= bid ? kSold : kBought;
        else
            model.sellSide = newBid >= price ? kSold : kBought;
    }
    return model;
}

QString TickDescAdapter::timeText(int time)
{
    if (time < 90001)
        return twoDigits(time / 60) + QLatin1Char(':') + twoDigits(time % 60);
    return twoDigits(time / 10000) + QLatin1Char(':') + twoDigits(time % 10000 / 100)
        + QLatin1Char(':') + twoDigits(time % 100);
}

} // namespace Viroz
