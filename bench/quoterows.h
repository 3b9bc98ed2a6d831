#pragma once

// Synthetic quote-list rows shared by the list benchmarks: plausible prices and volumes that
// differ from row to row, so that sorting and formatting see real variety.

#include "domain/quotesort.h"
#include "domain/secquote.h"

#include <QString>

namespace BenchRows {

inline QString codeOf(int i)
{
    return QStringLiteral("0101%1").arg(600000 + i, 6, 10, QLatin1Char('0'));
}

inline float preCloseOf(int i)
{
    return 10 + float(i % 97) / 10;
}

inline Viroz::RDQuoteSortDesc wireRow(int i)
{
    Viroz::RDQuoteSortDesc wire;
    wire.sDtSecCode = codeOf(i);
    wire.sSecName = QStringLiteral("股票%1").arg(i);
    wire.fPreClose = preCloseOf(i);
    wire.fNow = wire.fPreClose * (1 + float(i % 21 - 10) / 100);
    wire.fOpen = wire.fPreClose;
    wire.fHigh = wire.fNow + 0.1f;
    wire.fLow = wire.fNow - 0.1f;
    wire.lVolumn = 100000 + i * 37;
    wire.fAmount = float(wire.lVolumn) * wire.fNow;
    wire.fLTSZ = 1e9f + float(i) * 1e6f;
    wire.fZSZ = wire.fLTSZ * 1.2f;
    wire.fMainBuy1 = 3e6f;
    wire.fMainSell1 = 2e6f;
    wire.fDay5Base = wire.fPreClose * 0.98f;
    wire.fDay10Base = wire.fPreClose * 0.95f;
    wire.fDay20Base = wire.fPreClose * 1.03f;
    wire.fHSL = 0.0123f;
    wire.fVolumnRatio = 1.1f;
    return wire;
}

// A pushed quote of row i at price now, its high and low a band either side of it.
inline Viroz::SecQuote pushedQuote(int i, float now, float band, qint64 volume)
{
    Viroz::SecQuote quote;
    quote.sDtSecCode = codeOf(i);
    quote.sSecName = QStringLiteral("股票%1").arg(i);
    quote.fPreClose = preCloseOf(i);
    quote.fNow = now;
    quote.fOpen = quote.fPreClose;
    quote.fHigh = now + band;
    quote.fLow = now - band;
    quote.lVolumn = volume;
    quote.fAmount = float(quote.lVolumn) * quote.fNow;
    quote.fLTSZ = 1e9f;
    quote.fZSZ = 1.2e9f;
    quote.fHSL = 0.02f;
    quote.fVolumnRatio = 1.3f;
    quote.stOtherData.fChgSpeed = 0.001f;
    quote.stOtherData.fDay5Base = quote.fPreClose;
    return quote;
}

} // namespace BenchRows
