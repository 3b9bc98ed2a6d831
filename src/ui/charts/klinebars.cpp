#include "ui/charts/klinebars.h"

#include "core/chinatime.h"
#include "model/klineadapter.h"
#include "ui/charts/klinetypes.h"
#include "ui/charts/trendlayout.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace KlineBars {

QVector<KlineDescModel> fromWire(const QVector<KLineDesc> &bars)
{
    KlineAdapter adapter;
    QVector<KlineDescModel> result;
    result.reserve(bars.size());
    for (const KLineDesc &bar : bars)
        result.append(adapter.getKlineModel(bar));
    return result;
}

namespace {

// 0 for the morning session, 1 for the afternoon one, by the minute a 60-minute bar ends.
int halfDay(const KlineDescModel &bar)
{
    return bar.lMinute <= 690 ? 0 : 1;
}

KlineDescModel mergeTwo(const KlineDescModel &first, const KlineDescModel &second)
{
    KlineDescModel bar;
    bar.date = first.date;
    bar.lMinute = second.lMinute;
    bar.open = first.open;
    bar.close = second.close;
    bar.high = std::max(first.high, second.high);
    bar.low = std::min(first.low, second.low);
    bar.amount = first.amount + second.amount;
    bar.volume = first.volume + second.volume;
    bar.value8 = first.value8 + second.value8;
    bar.value9 = first.value9 + second.value9;
    bar.value10 = first.value10 + second.value10;
    // The day's figures as of the bar's end, not a sum: pushes add what the day gained since.
    bar.value11 = second.value11;
    bar.value12 = second.value12;
    bar.turnoverRate = first.turnoverRate + second.turnoverRate;
    bar.value202 = second.value202;
    return bar;
}

} // namespace

QVector<KlineDescModel> mergeHourPairs(
    const QVector<KlineDescModel> &hours, bool keepUnpairedNewest, int *usedHours)
{
    QVector<KlineDescModel> result;
    int used = 0;
    int i = 0;
    const int n = hours.size();
    while (i < n) {
        const KlineDescModel &first = hours.at(i);
        const bool paired = i + 1 < n && hours.at(i + 1).date == first.date
            && halfDay(hours.at(i + 1)) == halfDay(first) && hours.at(i + 1).lMinute > first.lMinute;
        if (paired) {
            result.append(mergeTwo(first, hours.at(i + 1)));
            used += 2;
            i += 2;
            continue;
        }
        if (i == n - 1 && keepUnpairedNewest) {
            KlineDescModel single = first;
            // The half-day in progress ends at 11:30 or 15:00: the next hour's pushes belong to
            // this bar, not to a second one.
            single.lMinute = halfDay(first) == 0 ? 690 : 900;
            single.value203 = single.value204 = 0;
            single.limitUp = single.value206 = single.limitDown = 0;
            result.append(single);
            used += 1;
        }
        ++i;
    }
    // The first merged bar's reference is its first hour's open, later ones the bar before.
    for (int k = 0; k < result.size(); ++k)
        result[k].preClose = k == 0 ? result[k].open : result[k - 1].close;
    if (usedHours)
        *usedHours = used;
    return result;
}

const QStringList &trendBuySellKeys()
{
    static const QStringList keys = { "ACT_ASC_GT_0", "BU", "BUYCONTINUE", "BUYSIG",
        "BUYTRIG_ACT_ASC", "BUY_GT_EQ_SEL", "BUY_GT_SEL", "SEL", "SELCONTINUE", "SELSIG" };
    return keys;
}

const QStringList &longShortKeys()
{
    static const QStringList keys = { "BU", "BUCONTINUE", "BUYSIG", "OUTCLOSE", "OUTOPEN",
        "PREV_CLOSE", "SEL", "SELCONTINUE", "SELSIG" };
    return keys;
}

const QStringList &longShortBuySellKeys()
{
    static const QStringList keys = { "ACT_ASC_GT_0", "BU", "BUYCONTINUE", "BUYSIG",
        "BUYTRIG_ACT_ASC", "BUY_GT_EQ_SEL", "BUY_GT_SEL", "DUOFANG_ZL", "SEL", "SELCONTINUE",
        "SELSIG" };
    return keys;
}

const QStringList &controlKeys()
{
    static const QStringList keys = { "A10", "BU", "CLOSE", "COST", "DATE",
        "HIGH_KONGPAN_COND1", "HIGH_KONGPAN_COND2", "HIGH_KONGPAN_COND3", "KONGPAN",
        "KONGPANGREEN", "KONGPANRED", "KONGPANVIOLET", "KONGPAN_GT_0", "KONGPAN_HIGH",
        "KONGPAN_MID", "MID_KONGPAN_COND1", "MID_KONGPAN_COND2", "REAL_GREEN", "REAL_RED",
        "REAL_VIOLET", "TRIG_KP_GT_0", "TRIG_REAL_RED", "TRIG_REAL_VIOLET", "VAR1", "VA21",
        "WINNER" };
    return keys;
}

namespace {

BullBearTrendSigParam filler(qint64 date, const QStringList &keys)
{
    BullBearTrendSigParam entry;
    entry.iDate = qint32(date);
    for (const QString &key : keys)
        entry.mValue.insert(key, 0.0);
    entry.lExtra2 = 0;
    return entry;
}

} // namespace

QList<BullBearTrendSigParam> completeSignals(
    QList<BullBearTrendSigParam> list, const QVector<KlineDescModel> &bars, const QStringList &keys)
{
    if (list.isEmpty() || bars.isEmpty() || list.size() >= bars.size())
        return list;
    QSet<qint64> dates;
    for (const BullBearTrendSigParam &entry : list)
        dates.insert(qint64(entry.iDate));
    for (int i = bars.size() - 1; i >= 0; --i) {
        const qint64 date = bars.at(i).date;
        if (dates.contains(date))
            continue;
        list.append(filler(date, keys));
        dates.insert(qint64(qint32(date)));
    }
    return list;
}

QList<BullBearTrendSigParam> fillDaySignals(
    const QList<BullBearTrendSigParam> &signalList, const QVector<KlineDescModel> &bars)
{
    if (signalList.isEmpty() || bars.isEmpty() || signalList.size() >= bars.size())
        return signalList;
    QList<BullBearTrendSigParam> work = signalList;
    QSet<qint64> dates;
    for (const BullBearTrendSigParam &entry : work)
        dates.insert(qint64(entry.iDate));
    for (int i = bars.size() - 1; i >= 0; --i) {
        if (!dates.contains(bars.at(i).date)) {
            work.append(filler(bars.at(i).date, controlKeys()));
            dates.insert(bars.at(i).date);
        }
    }
    std::stable_sort(work.begin(), work.end(),
        [](const BullBearTrendSigParam &a, const BullBearTrendSigParam &b) {
            return a.iDate < b.iDate;
        });
    return work;
}

bool isTradingTime(const QTime &time)
{
    const QTime open(9, 30), noon(11, 30), afternoon(13, 0), close(15, 0);
    return time >= open && time <= close && (time <= noon || time >= afternoon);
}

namespace {

QDate dateOf(qint64 number)
{
    return QDate(int(number / 10000), int(number % 10000 / 100), int(number % 100));
}

// Week, month and year bars keep collecting the pushes of their period.
bool samePeriod(qint64 barDate, qint64 pushDate, int period)
{
    if (barDate == pushDate)
        return true;
    const QDate a = dateOf(barDate), b = dateOf(pushDate);
    if (!a.isValid() || !b.isValid())
        return false;
    switch (period) {
    case E_KLT_WEEK: {
        int yearA = 0, yearB = 0;
        const int weekA = a.weekNumber(&yearA), weekB = b.weekNumber(&yearB);
        return yearA == yearB && weekA == weekB;
    }
    case E_KLT_MONTH:
        return a.year() == b.year() && a.month() == b.month();
    case E_KLT_YEAR:
        return a.year() == b.year();
    default:
        return false;
    }
}

float turnoverOf(qint64 volume, float capital)
{
    if (capital == 0.0f)
        return 0.0f;
    return float(volume) / (capital * 10000.0f);
}

// What one unit of a quote's volume counts in a bar of a security of this kind.
qint64 barUnitsPerQuoteUnit(int securityType, const SecQuote &quote)
{
    if (!barsCountShares(securityType))
        return 1;
    return quote.iLotSize > 0 ? quote.iLotSize : 100;
}

// The end of the bar of step minutes that a trade at time counts in, as the server cuts its
// bars: a trade counts in the minute it was made in, and each session's bars count from its
// open, so that a 5-minute bar ends at :05, :10, … and a 60-minute one at 10:30, 11:30, 14:00
// and 15:00, whenever a push comes. The opening match counts in the day's first bar; the
// session's close (11:30:00, 15:00:00) in its last.
qint64 barEndAt(const QTime &time, int step)
{
    constexpr int sessionMinutes = 120;
    // The position of the trade's minute in the day, 1 … 240: before the open the first one, over
    // lunch the morning's last and from the close on the day's last.
    const int minute = time.hour() * 60 + time.minute() + 1;
    int position = trendMinutePosition(minute);
    if (position < 1) {
        if (minute <= trendPositionMinute(1))
            position = 1;
        else if (minute <= trendPositionMinute(sessionMinutes + 1))
            position = sessionMinutes;
        else
            position = 2 * sessionMinutes;
    }
    const int sessionStart = position <= sessionMinutes ? 0 : sessionMinutes;
    const int bars = (position - sessionStart - 1) / std::max(step, 1) + 1;
    return trendPositionMinute(std::min(sessionStart + bars * step, sessionStart + sessionMinutes));
}

} // namespace

qint64 dayVolumeOf(const SecQuote &quote, qint64 unit)
{
    qint64 product = 0;
    if (quote.lVolumn < 0 || __builtin_mul_overflow(quote.lVolumn, unit, &product))
        return 0;
    return product;
}

qint64 dayAmountOf(const SecQuote &quote)
{
    const float value = quote.fAmount;
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18f)
        return 0;
    return qint64(value);
}

qint64 gained(qint64 now, qint64 before)
{
    return now > before ? now - before : 0;
}

PushResult applyPush(QVector<KlineDescModel> &bars, const SecQuote &quote, int period,
    int securityType, const QDateTime &chinaTime)
{
    if (bars.isEmpty())
        return PushResult::Ignored;
    const float price = quote.fNow;
    // The day's figures so far, in the bars' units. A bar is built from these, never from price ×
    // volume: an index's or a plate's price is a level in points, not a price per share.
    const qint64 dayVolume = dayVolumeOf(quote, barUnitsPerQuoteUnit(securityType, quote));
    const qint64 dayAmount = dayAmountOf(quote);
    const qint64 pushDate = ChinaTime::dateNumber(chinaTime.date());
    KlineDescModel &last = bars.last();

    // Tags 11 and 12 hold the day's volume and amount as of the bar's latest figures (the
    // server's, then each push's): what a push adds to a bar is what the day gained since, so
    // that the day's bars add up to the quote's own figures whenever the pushes come.
    auto updateLast = [&](bool sameDay) {
        if (price > last.high)
            last.high = price;
        if (price < last.low)
            last.low = price;
        last.close = price;
        if (period == E_KLT_DAY) {
            last.volume = dayVolume;
            last.amount = dayAmount;
        } else {
            last.volume += gained(dayVolume, sameDay ? last.value11 : 0);
            last.amount += gained(dayAmount, sameDay ? last.value12 : 0);
        }
        last.value11 = dayVolume;
        last.value12 = dayAmount;
        last.turnoverRate = period == E_KLT_DAY ? quote.fHSL : turnoverOf(last.volume, quote.fLTGB);
    };
    auto newBar = [&](qint64 date, qint64 minute, bool sameDay) {
        KlineDescModel bar;
        bar.date = date;
        bar.lMinute = minute;
        bar.open = bar.high = bar.low = bar.close = price;
        bar.volume = gained(dayVolume, sameDay ? last.value11 : 0);
        bar.amount = gained(dayAmount, sameDay ? last.value12 : 0);
        bar.value11 = dayVolume;
        bar.value12 = dayAmount;
        bar.preClose = last.close;
        bar.value202 = last.value202;
        bar.turnoverRate = period == E_KLT_DAY ? quote.fHSL : turnoverOf(bar.volume, quote.fLTGB);
        bars.append(bar);
    };

    if (isMinutePeriod(period)) {
        const qint64 end = barEndAt(chinaTime.time(), periodMinutes(period));
        // Minute bars may carry the date as yyyyMMdd or as MMdd.
        const qint64 pushDay = last.date < 1000000 ? pushDate % 10000 : pushDate;
        if (last.date > pushDay)
            return PushResult::Ignored;
        const bool sameDay = last.date == pushDay;
        if (sameDay && end < last.lMinute)
            return PushResult::Ignored; // an older bar's
        if (sameDay && end == last.lMinute) {
            updateLast(true);
            return PushResult::Updated;
        }
        newBar(pushDay, end, sameDay);
        return PushResult::Appended;
    }

    if (period == E_KLT_DAY || period == E_KLT_WEEK || period == E_KLT_MONTH
        || period == E_KLT_YEAR) {
        if (last.date > pushDate)
            return PushResult::Ignored;
        if (samePeriod(last.date, pushDate, period)) {
            const bool sameDay = last.date == pushDate;
            last.date = pushDate;
            last.lMinute = pushDate;
            updateLast(sameDay);
            return PushResult::Updated;
        }
        newBar(pushDate, pushDate, false);
        return PushResult::Appended;
    }
    return PushResult::Ignored;
}

namespace {

enum class Order { Earlier, Match, Later };

Order compareEntry(qint64 entryTime, qint64 barDate, int period)
{
    const QDate barDay = dateOf(barDate);
    if (period == E_KLT_DAY || !barDay.isValid()) {
        const qint64 y = ChinaTime::toSecsSinceEpoch(barDay, QTime(0, 0));
        return entryTime == y ? Order::Match : (entryTime > y ? Order::Later : Order::Earlier);
    }
    const QDate entryDay = ChinaTime::fromSecsSinceEpoch(entryTime).date();
    int a = 0, b = 0;
    int yearA = entryDay.year(), yearB = barDay.year();
    if (period == E_KLT_WEEK) {
        a = entryDay.weekNumber(&yearA);
        b = barDay.weekNumber(&yearB);
    } else if (period == E_KLT_MONTH) {
        a = entryDay.month();
        b = barDay.month();
    }
    if (yearA != yearB)
        return yearA > yearB ? Order::Later : Order::Earlier;
    if (a != b)
        return a > b ? Order::Later : Order::Earlier;
    return Order::Match;
}

qint64 timeOf(const CapitalDDZDesc &entry)
{
    return entry.lTime;
}
qint64 timeOf(const CapitalAllDDZDesc &entry)
{
    return entry.lTime;
}

template<typename T>
QList<T> alignFlow(
    QList<T> list, const QVector<KlineDescModel> &bars, int period, qint64 serverTime)
{
    if (isMinutePeriod(period) || !isDayOrLonger(period))
        return {};
    if (!list.isEmpty() && period == E_KLT_DAY) {
        const QDateTime now = ChinaTime::fromSecsSinceEpoch(serverTime);
        const QDate first = ChinaTime::fromSecsSinceEpoch(timeOf(list.first())).date();
        if (now.time().hour() * 60 + now.time().minute() <= 569 && first == now.date())
            list.removeFirst();
    }
    if (!list.isEmpty() && list.size() < bars.size()) {
        for (int i = bars.size() - 1; i >= 0; --i) {
            const qint64 barDate = bars.at(i).date;
            int lo = 0, hi = list.size() - 1, mid = hi / 2;
            bool found = false;
            while (lo <= hi) {
                const Order order = compareEntry(timeOf(list.at(mid)), barDate, period);
                if (order == Order::Match) {
                    found = true;
                    break;
                }
                if (order == Order::Later)
                    lo = mid + 1;
                else
                    hi = mid - 1;
                mid = lo + std::abs((hi - lo) / 2);
            }
            if (!found) {
                T zero;
                zero.lTime = ChinaTime::toSecsSinceEpoch(dateOf(barDate), QTime(0, 0));
                list.insert(std::clamp(mid, 0, int(list.size())), zero);
            }
        }
    }
    while (list.size() > bars.size())
        list.removeLast();
    return reversed(list);
}

} // namespace

QList<CapitalDDZDesc> alignCapitalFlow(
    QList<CapitalDDZDesc> list, const QVector<KlineDescModel> &bars, int period, qint64 serverTime)
{
    return alignFlow(std::move(list), bars, period, serverTime);
}

QList<CapitalAllDDZDesc> alignCapitalFlow(QList<CapitalAllDDZDesc> list,
    const QVector<KlineDescModel> &bars, int period, qint64 serverTime)
{
    return alignFlow(std::move(list), bars, period, serverTime);
}

QList<HSHKPositionKline> alignHoldings(
    QList<HSHKPositionKline> list, const QVector<KlineDescModel> &bars, int period)
{
    if (period != E_KLT_DAY || bars.isEmpty() || list.isEmpty())
        return list;
    QHash<qint64, HSHKPositionKline> byDate;
    for (const HSHKPositionKline &entry : list)
        byDate.insert(entry.iDate, entry);
    QList<HSHKPositionKline> result;
    result.reserve(bars.size());
    for (const KlineDescModel &bar : bars) {
        const auto it = byDate.constFind(qint64(qint32(bar.lMinute)));
        if (it != byDate.constEnd()) {
            result.append(*it);
        } else {
            HSHKPositionKline zero;
            zero.iDate = qint32(bar.lMinute);
            result.append(zero);
        }
    }
    return result;
}

} // namespace KlineBars

} // namespace Viroz
