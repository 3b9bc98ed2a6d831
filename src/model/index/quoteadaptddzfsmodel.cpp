/*
 * Turns per-minute hot-money records into three parallel series, net, buying and selling, and
 * draws them as lines with a legend. History passed to calculateHis() waits for the next
 * calculate() of the same record kind, which places it ahead of today's records and rebuilds the
 * series. After that, updateLast() and appendPoint() change a single entry: m_state carries the
 * running totals and range, and m_beforeLast is the state to return to when the last entry is
 * replaced. Without usable quote figures to scale by, these calls leave the series as it was.
 */
#include "model/index/quoteadaptddzfsmodel.h"

#include "model/displayrules.h"
#include "model/index/hotmoneyscale.h"
#include "model/index/indexpalette.h"
#include "model/index/pencache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Viroz {

namespace {

const QColor netRise(0xff, 0x00, 0x00); // "#FF0000"
const QColor netFall(0x2c, 0xab, 0x6a); // "#2CAB6A"
const QColor buyColor(0xff, 0x8d, 0x1f); // "#FF8D1F"
const QColor sellColor(0x00, 0x96, 0xff); // "#0096FF"

// Truncates toward zero; figures no exchange reports (not finite, beyond 2^53) are held at the
// limit instead of reaching an undefined conversion.
qint64 truncatedFigure(float value)
{
    constexpr double limit = 9007199254740992.0; // 2^53
    // NaN has to be caught first: it compares false with both limits, so clamp would hand it on to
    // the integer conversion.
    if (std::isnan(value))
        return 0;
    return qint64(std::clamp(double(value), -limit, limit));
}

// Addition overflows only when both operands have the same sign, so the sign of b alone tells
// which limit was passed.
qint64 saturatedSum(qint64 a, qint64 b)
{
    qint64 result;
    if (__builtin_add_overflow(a, b, &result))
        return b < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return result;
}

} // namespace

QuoteAdaptDDZFSModel::QuoteAdaptDDZFSModel()
{
    decimals = 3;
}

void QuoteAdaptDDZFSModel::calculateHis(QList<CapitalDDZDesc> records, int from, int)
{
    // A negative start keeps the whole list, and one past the end leaves no history. The list is
    // held here until the matching calculate() takes it.
    hisDDZDesc = records.mid(std::max(0, from));
}

void QuoteAdaptDDZFSModel::calculateHis(QList<CapitalAllDDZDesc> records, int from, int)
{
    hisAllDDZDesc = records.mid(std::max(0, from));
}

// The three lists grow together, so one index means the same minute in each. The difference is
// taken in double because a qint64 subtraction of saturated totals could overflow.
void QuoteAdaptDDZFSModel::append(qint64 buying, qint64 selling, double base)
{
    const double net = hotMoneyScaled(double(buying) - double(selling), base);
    const double buy = hotMoneyScaled(double(buying), base);
    const double sell = hotMoneyScaled(double(selling), base);
    netList.append(net);
    buyList.append(buy);
    sellList.append(sell);
    m_state.range.widen(std::max({ net, buy, sell }));
    m_state.range.widen(std::min({ net, buy, sell }));
}

// Each record stands alone here: the totals in m_state stay unused. The sum is divided by the
// previous close and then truncated, so buys of 1000 and 505 at a close of 10 give 150. Callers
// must have ruled out a zero or non-finite close.
bool QuoteAdaptDDZFSModel::pushSingle(const CapitalDDZDesc &record, double base, float preClose)
{
    const qint64 buying = truncatedFigure((record.fMainBuy1 + record.fMainBuy2) / preClose);
    const qint64 selling = truncatedFigure((record.fMainSell1 + record.fMainSell2) / preClose);
    append(buying, selling, base);
    ++m_state.count;
    return true;
}

// Entries are totals since the day's first record: buying of 100 and then 50 is stored as 100 and
// 150 before scaling.
void QuoteAdaptDDZFSModel::pushSummed(const CapitalAllDDZDesc &record, double base)
{
    m_state.buying = saturatedSum(m_state.buying, saturatedSum(record.lBuy1, record.lBuy2));
    m_state.selling = saturatedSum(m_state.selling, saturatedSum(record.lSell1, record.lSell2));
    append(m_state.buying, m_state.selling, base);
    ++m_state.count;
    // Each day of records sums from its own first minute.
    if (m_state.count % RECORDS_PER_DAY == 0) {
        // Clearing comes after append(), so the 241st record still shows the full day and the next
        // starts from zero. The count includes history, so the day boundaries fall right only if
        // the history holds whole days.
        m_state.buying = 0;
        m_state.selling = 0;
    }
}

void QuoteAdaptDDZFSModel::publishRange()
{
    // The range is copied before any widening, so m_state.range keeps the true extremes for later
    // pushes.
    maxValue = m_state.range.maxValue;
    minValue = m_state.range.minValue;
    if (m_kind == Kind::Summed && !netList.isEmpty())
        widenFlatRange();
}

// Must not be called on an empty series. It shortens only the lists; the caller restores the
// totals and range from m_beforeLast.
void QuoteAdaptDDZFSModel::removeLastEntry()
{
    netList.removeLast();
    buyList.removeLast();
    sellList.removeLast();
}

void QuoteAdaptDDZFSModel::calculate(QList<CapitalDDZDesc> records, int, int)
{
    // The kept history joins this calculation only: a second one without calculateHis() must
    // not count it again.
    const QList<CapitalDDZDesc> history = std::exchange(hisDDZDesc, {});
    const double base = hotMoneyBase(baseQuoteInfo);
    const float preClose = baseQuoteInfo.preClose;
    // Until the snapshot has the shares and the previous close there is nothing to scale by.
    if (records.isEmpty() || baseQuoteInfo.circShares == 0 || base == 0 || preClose == 0
        || !std::isfinite(base) || !std::isfinite(preClose))
        return;
    netList.clear();
    buyList.clear();
    sellList.clear();
    m_kind = Kind::Single;
    m_state = State();
    m_beforeLast = m_state;
    for (const CapitalDDZDesc &record : history) {
        // Saved before each push, so after both loops it holds the state without the newest
        // record, which updateLast() needs.
        m_beforeLast = m_state;
        pushSingle(record, base, preClose);
    }
    for (const CapitalDDZDesc &record : qAsConst(records)) {
        m_beforeLast = m_state;
        pushSingle(record, base, preClose);
    }
    publishRange();
}

// Unlike the other kind, an empty record list is accepted: the series then consists of the history
// alone, or becomes empty.
void QuoteAdaptDDZFSModel::calculate(QList<CapitalAllDDZDesc> records, int, int)
{
    const QList<CapitalAllDDZDesc> history = std::exchange(hisAllDDZDesc, {});
    const double base = hotMoneyBase(baseQuoteInfo);
    if (baseQuoteInfo.circShares == 0 || base == 0 || !std::isfinite(base))
        return;
    netList.clear();
    buyList.clear();
    sellList.clear();
    m_kind = Kind::Summed;
    m_state = State();
    m_beforeLast = m_state;
    for (const CapitalAllDDZDesc &record : history) {
        m_beforeLast = m_state;
        pushSummed(record, base);
    }
    for (const CapitalAllDDZDesc &record : qAsConst(records)) {
        m_beforeLast = m_state;
        pushSummed(record, base);
    }
    publishRange();
}

void QuoteAdaptDDZFSModel::updateLast(const CapitalDDZDesc &record)
{
    // With no entry of this kind to replace, the record is treated as a new one.
    if (m_kind != Kind::Single || netList.isEmpty()) {
        appendPoint(record);
        return;
    }
    const double base = hotMoneyBase(baseQuoteInfo);
    const float preClose = baseQuoteInfo.preClose;
    if (base == 0 || preClose == 0 || !std::isfinite(base) || !std::isfinite(preClose))
        return;
    removeLastEntry();
    // Going back to the saved state lets the range shrink again: if the last minute had raised the
    // maximum from 3 to 5 and now reads 2, the maximum returns to 3.
    m_state = m_beforeLast;
    pushSingle(record, base, preClose);
    publishRange();
}

void QuoteAdaptDDZFSModel::appendPoint(const CapitalDDZDesc &record)
{
    const double base = hotMoneyBase(baseQuoteInfo);
    const float preClose = baseQuoteInfo.preClose;
    if (base == 0 || preClose == 0 || !std::isfinite(base) || !std::isfinite(preClose))
        return;
    // A change of kind starts a new series, since the two kinds are not comparable; calculate()
    // also puts any waiting history of this kind in front.
    if (m_kind != Kind::Single) {
        calculate(QList<CapitalDDZDesc> { record }, 0, 0);
        return;
    }
    m_beforeLast = m_state;
    pushSingle(record, base, preClose);
    publishRange();
}

void QuoteAdaptDDZFSModel::updateLast(const CapitalAllDDZDesc &record)
{
    if (m_kind != Kind::Summed || netList.isEmpty()) {
        appendPoint(record);
        return;
    }
    const double base = hotMoneyBase(baseQuoteInfo);
    if (base == 0 || !std::isfinite(base))
        return;
    removeLastEntry();
    // This also undoes the end-of-day clearing: if the replaced record was its day's 241st, the
    // saved state still holds the sums of the first 240.
    m_state = m_beforeLast;
    pushSummed(record, base);
    publishRange();
}

void QuoteAdaptDDZFSModel::appendPoint(const CapitalAllDDZDesc &record)
{
    const double base = hotMoneyBase(baseQuoteInfo);
    if (base == 0 || !std::isfinite(base))
        return;
    if (m_kind != Kind::Summed) {
        calculate(QList<CapitalAllDDZDesc> { record }, 0, 0);
        return;
    }
    m_beforeLast = m_state;
    pushSummed(record, base);
    publishRange();
}

void QuoteAdaptDDZFSModel::draw(QPainter *painter, int, int)
{
    // The whole series is drawn whatever window is passed in. The net line goes first, so buying
    // and selling lie over it.
    drawZDDDLine(painter);
    drawZDInLine(painter);
    drawZDOutLine(painter);
    drawText(painter);
}

void QuoteAdaptDDZFSModel::drawSeries(
    QPainter *painter, const QList<double> &values, bool netColours, const QColor &color)
{
    if (values.size() < 2)
        return;
    const float span = height - top;
    // A flat or cleared range has no pixel rows to spread the values over.
    const IndexScale scale(maxValue, minValue, span);
    if (!scale.isDrawable())
        return;
    // Today's 241 minutes span 240 gaps, so with no history days entry 240 lands exactly on the
    // right margin.
    const double cell = (width - leftMargin - rightMargin - autionWidth)
        / double(hisDataDays * POINTS_PER_DAY + 240);
    const auto point = [&](int i) -> std::optional<QPoint> {
        if (!scale.offset(values.at(i)))
            return std::nullopt;
        const double x = leftMargin + autionWidth + i * cell;
        // The 0.1 keeps the minimum inside the pane: with a height of 100 it lies at 99.9 and
        // truncates to row 99.
        const double y
            = height - 0.1 - std::fabs(values.at(i) - minValue) * span / (maxValue - minValue);
        return QPoint(int(x), int(y));
    };
    const ClipBounds clip = clipBounds(painter);
    PenCache pens(painter);
    pens.use(color);
    // Segment i joins entries i and i + 1, so five values make four segments.
    const auto range
        = clippedRange(painter, double(leftMargin + autionWidth), cell, 0, int(values.size()) - 1);
    for (int i = range.begin; i < range.end; ++i) {
        const auto p0 = point(i);
        const auto p1 = point(i + 1);
        // A value the scale cannot place breaks the line on both sides; its neighbours are not
        // joined across it.
        if (!p0 || !p1 || !clip.reachesRows(p0->y(), p1->y()))
            continue;
        // The end value colours the whole segment, so a step from 1 to -1 is drawn as a fall. Zero
        // counts as a rise.
        if (netColours)
            pens.use(values.at(i + 1) < 0 ? netFall : netRise);
        painter->drawLine(*p0, *p1);
    }
}

void QuoteAdaptDDZFSModel::drawZDDDLine(QPainter *painter)
{
    drawSeries(painter, netList, true, netRise);
}

void QuoteAdaptDDZFSModel::drawZDInLine(QPainter *painter)
{
    drawSeries(painter, buyList, false, buyColor);
}

void QuoteAdaptDDZFSModel::drawZDOutLine(QPainter *painter)
{
    drawSeries(painter, sellList, false, sellColor);
}

void QuoteAdaptDDZFSModel::drawText(QPainter *painter)
{
    if (!legendReached(painter, 12))
        return;
    const int titleWidth = drawTitle(painter, QStringLiteral("游资动向"), 12);
    // A selection before the first entry, or past the last, leaves only the title.
    const int index = selectIndex - trendTickCount;
    if (index < 0)
        return;
    LegendWriter legend(painter, titleWidth + 20, 12, int(paneRight));
    if (index < netList.size()) {
        const double net = netList.at(index);
        legend.add(
            QStringLiteral("净量:") + DisplayRules::scaleText(net, 3), net > 0 ? netRise : netFall);
    }
    if (index < buyList.size())
        legend.add(
            QStringLiteral("游资买入:") + DisplayRules::scaleText(buyList.at(index), 3), buyColor);
    if (index < sellList.size())
        legend.add(QStringLiteral("游资卖出:") + DisplayRules::scaleText(sellList.at(index), 3),
            sellColor);
}

} // namespace Viroz
