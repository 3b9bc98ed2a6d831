#pragma once

// The bar arithmetic of the K-line panel, apart from any widget: wire bars to view bars, the
// 120-minute merge, pushed quotes applied to the newest bar, signal-series completion and the
// alignment of the capital-flow and holdings series with the bars. Dates are China dates.

#include "domain/bullbeartrend.h"
#include "domain/capitalddz.h"
#include "domain/hshkholding.h"
#include "domain/kline.h"
#include "domain/secquote.h"
#include "model/klinedescmodel.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace Viroz {

namespace KlineBars {

// Every wire bar, field for field.
QVector<KlineDescModel> fromWire(const QVector<KLineDesc> &bars);

// 60-minute bars (oldest first) merged into 120-minute bars. Hours pair within one half of a
// trading day (the hour ending 10:30 with 11:30, 14:00 with 15:00). An hour without its partner
// is dropped, except the newest one when keepUnpairedNewest is set (the half-day in progress),
// which then ends with its half-day (11:30 or 15:00).
// usedHours receives the number of 60-minute bars that went into the result.
QVector<KlineDescModel> mergeHourPairs(
    const QVector<KlineDescModel> &hours, bool keepUnpairedNewest, int *usedHours = nullptr);

// The filler key sets of the signal series.
const QStringList &trendBuySellKeys();
const QStringList &longShortKeys();
const QStringList &longShortBuySellKeys();
const QStringList &controlKeys();

// The series followed by one zero filler per bar date that it lacks (newest bar first), when
// it holds at least one entry and fewer entries than there are bars.
QList<BullBearTrendSigParam> completeSignals(QList<BullBearTrendSigParam> list,
    const QVector<KlineDescModel> &bars, const QStringList &keys);
// The list in reverse order.
template<typename T>
QList<T> reversed(const QList<T> &list)
{
    QList<T> result;
    result.reserve(list.size());
    for (int i = list.size() - 1; i >= 0; --i)
        result.append(list.at(i));
    return result;
}
// The day control series filled to one entry per bar, ordered by date, oldest first.
QList<BullBearTrendSigParam> fillDaySignals(
    const QList<BullBearTrendSigParam> &signalList, const QVector<KlineDescModel> &bars);

// Trading windows 09:30–11:30 and 13:00–15:00, both ends included, to the millisecond.
bool isTradingTime(const QTime &time);

// A pushed quote's cumulative volume of the day in units of unit (0 when negative or beyond 64
// bits), and its cumulative amount truncated toward zero (0 when not finite or beyond 64 bits).
qint64 dayVolumeOf(const SecQuote &quote, qint64 unit);
qint64 dayAmountOf(const SecQuote &quote);
// What a day's cumulative figure gained since an earlier one of the same day: what a bar or a
// minute takes from a push. Nothing when it did not grow.
qint64 gained(qint64 now, qint64 before);

enum class PushResult { Ignored, Updated, Appended };

// The pushed quote applied to the newest bar (bars oldest first, not empty): the quote's prices
// are used as given (the caller back-adjusts them); its day's cumulative volume and amount make
// the bars' figures: a day bar takes them, any other bar adds what they gained since its own
// day's figures (tags 11 and 12). The security's kind (securityType) decides the unit a
// quote's volume counts in the bars; chinaTime is the quote's moment in China time, and a minute
// bar's push falls in the bar whose period holds it, on the period's boundaries as the server
// cuts them (a new bar may leave out periods without a push).
PushResult applyPush(QVector<KlineDescModel> &bars, const SecQuote &quote, int period,
    int securityType, const QDateTime &chinaTime);

// The capital-flow series (received newest first) made to run oldest first with one entry per
// bar; serverTime in seconds since the epoch. Minute periods get an empty series: the server
// sends day values for them.
QList<CapitalDDZDesc> alignCapitalFlow(
    QList<CapitalDDZDesc> list, const QVector<KlineDescModel> &bars, int period, qint64 serverTime);
QList<CapitalAllDDZDesc> alignCapitalFlow(QList<CapitalAllDDZDesc> list,
    const QVector<KlineDescModel> &bars, int period, qint64 serverTime);
// The holdings (oldest first) made to hold one entry per day bar; other periods leave them.
QList<HSHKPositionKline> alignHoldings(
    QList<HSHKPositionKline> list, const QVector<KlineDescModel> &bars, int period);

} // namespace KlineBars

} // namespace Viroz
