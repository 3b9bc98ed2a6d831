/*
 * Turns quote figures into the panel's texts and pixel positions into rows, keeping no state, so
 * each result depends on the arguments alone. Missing or meaningless figures generally become
 * "--". The geometry starts from the panel height: stockPaneRows picks the row height,
 * visibleTickRows counts the trades that fit, and orderBookRow and tickRow map a y back to a row
 * of that same layout. Callers must therefore pass one StockPaneRows value to both hit tests. The
 * last functions page through the tick window's trades and find where a newly fetched batch
 * overlaps them.
 */
#include "ui/sidepanel/sidepanelformat.h"

#include "widgets/listformat.h"

#include <algorithm>
#include <cmath>

namespace Viroz {
namespace SidePanelFormat {

using ListFormat::formatAmount;
using ListFormat::formatAmountOrDash;
using ListFormat::twoDecimals;

QString tickVolumeText(qint64 volume)
{
    return ListFormat::volumeText(volume);
}

QString tradeAmountText(float price, qint64 volume)
{
    // The product is formed in float, so a huge price or volume can reach infinity, which the next
    // test turns into "--". 12.5 × 7 hands × 100 gives 8750, shown without a unit.
    const float amount = price * float(volume) * 100.0f;
    if (!std::isfinite(amount))
        return QStringLiteral("--");
    // Absurd negative figures from the network take the unit form rather than overflow.
    if (amount < 10000.0f && amount > -1e15f)
        return QString::number(qint64(amount));
    return formatAmountOrDash(double(amount));
}

QString bookVolumeText(int mode, float price, qint64 volume)
{
    if (volume == 0)
        return QStringLiteral("--");
    if (mode == 0)
        return formatAmount(double(volume));
    return tradeAmountText(price, volume);
}

QString orderRatioText(qint64 buy, qint64 sell)
{
    // Both sums become double before they are added, so two large qint64 values cannot overflow.
    // Buy 300 and sell 100 give 200 × 100 / 400, shown as "50.00%".
    const double total = double(buy) + double(sell);
    if (total <= 0)
        return QStringLiteral("--");
    return twoDecimals((double(buy) - double(sell)) * 100.0 / total) + QLatin1Char('%');
}

QString percentOf(double part, double whole)
{
    // Dividing before the zero test is deliberate order only: floating-point division by 0 yields
    // infinity or NaN, and the line below rejects both.
    const double ratio = part * 100.0 / whole;
    if (whole == 0 || !std::isfinite(ratio))
        return QStringLiteral("--");
    return twoDecimals(float(ratio)) + QLatin1Char('%');
}

QString peText(float pe)
{
    if (!std::isfinite(pe))
        return QStringLiteral("--");
    if (std::fabs(pe) >= 10000.0f)
        return formatAmountOrDash(double(pe));
    return twoDecimals(pe);
}

QString shortCode(const QString &code)
{
    return code.size() < 5 ? code : code.mid(4);
}

namespace {

bool hasLimits(int kind)
{
    return kind == 1 || kind == 7;
}

bool isSet(float limit)
{
    // A NaN fails this comparison and so counts as not set, which keeps NaN prices and limits out
    // of both limit tests.
    return std::fabs(limit) > 1e-6f;
}

} // namespace

// A price of 0 is no trade yet: nothing stands at a limit then.
bool atLimitUp(int kind, float price, float limitUp)
{
    return hasLimits(kind) && isSet(limitUp) && isSet(price)
        && (price >= limitUp || std::fabs(price - limitUp) <= 1e-6f);
}

bool atLimitDown(int kind, float price, float limitDown)
{
    return hasLimits(kind) && isSet(limitDown) && isSet(price)
        && (price <= limitDown || std::fabs(price - limitDown) <= 1e-6f);
}

bool tradesAtLimit(int kind, float price, float limitUp, float limitDown)
{
    return atLimitUp(kind, price, limitUp) || atLimitDown(kind, price, limitDown);
}

namespace {

int tickRowsIn(int height, const StockPaneRows &layout)
{
    // 27 px stay free under the trades. At a height of 700 in usual rows b is 117, giving 4 rows
    // with 17 px over; at 706 b is 123, and the rest of 23 px earns a fifth row.
    const int b = height - layout.tickTop() - 27;
    if (b < 0)
        return 0;
    return b / layout.row + (b % layout.row > layout.row - 3 ? 1 : 0);
}

} // namespace

StockPaneRows stockPaneRows(int height)
{
    const StockPaneRows usual;
    // A height of 660 leaves b = 77, only 3 usual rows, so the compact layout is returned; its
    // trades start at 506 and 6 of them fit.
    if (tickRowsIn(height, usual) >= kLeastTrades)
        return usual;
    StockPaneRows compact;
    compact.row = kCompactRowHeight;
    return compact;
}

int visibleTickRows(int height)
{
    return tickRowsIn(height, stockPaneRows(height));
}

QVector<int> visibleTrades(int count, int rows, int &offset)
{
    QVector<int> trades;
    if (count <= 0 || rows <= 0)
        return trades;
    if (count <= rows) {
        for (int k = 0; k < count; ++k)
            trades.append(count - 1 - k);
        return trades;
    }
    // With 10 trades in 4 rows, an offset of 9 is cut to 6 and the rows show 9, 8, 7, 6 from top
    // to bottom. The count exceeds the rows here, so the clamp's upper bound is above 0.
    offset = std::clamp(offset, 0, count - rows);
    for (int r = 0; r < rows; ++r)
        trades.append(offset + rows - 1 - r);
    return trades;
}

int orderBookRow(int y, bool sealedUp, bool sealedDown, const StockPaneRows &layout)
{
    // This test also keeps a negative difference out of the division below, where -1 / 25 would
    // round to row 0.
    if (y < kOrderBookTop || y >= layout.bookBottom())
        return -1;
    const int row = (y - kOrderBookTop) / layout.row;
    if ((sealedUp && row < 5) || (sealedDown && row >= 5))
        return -1;
    return row;
}

int tickRow(int y, int rows, int count, const StockPaneRows &layout)
{
    const int n = std::min(rows, count);
    const int top = layout.tickTop() + 2;
    const int h = layout.row;
    if (n <= 0 || y < top || y >= top + h * n)
        return -1;
    // Row i covers top + hi to top + h(i + 1), both ends; a shared edge goes to the upper row.
    const int row = (y - top) / h;
    // In usual rows top is 558, so y = 583 is the edge between rows 0 and 1 and gives row 0. Row 0
    // has no row above it and keeps its own upper edge.
    return row > 0 && (y - top) % h == 0 ? row - 1 : row;
}

int headerPercentLeft(int width, int left, int textWidth)
{
    return std::min(left, width - 5 - textWidth);
}

int indexGridOffset(int kind)
{
    return kind == 5 ? 77 : 52;
}

namespace {
constexpr int kGridMargin = 5;
constexpr int kGridGap = 8;
} // namespace

bool indexGridFits(int width, int leftNeed, int rightNeed)
{
    return 2 * kGridMargin + leftNeed + kGridGap + rightNeed <= width;
}

IndexGridColumns indexGridColumns(int width, int leftNeed, int rightNeed)
{
    constexpr int kMargin = kGridMargin;
    constexpr int kGap = kGridGap;
    // A width of 300 puts the split at 146. A left need of 160 pushes it to 165, and a right need
    // of 100 would allow up to 187, so the right column starts at 173. The second step comes last,
    // so the right column wins when both cannot fit.
    int leftEnd = std::max(width / 2 - kGap / 2, kMargin + leftNeed);
    leftEnd = std::min(leftEnd, width - kMargin - rightNeed - kGap);
    return { leftEnd, leftEnd + kGap };
}

int tickWindowRows(int height)
{
    return std::max(0, (height - 55) / kRowHeight);
}

PageRange tickWindowPage(int page, int pageSize, int loaded)
{
    PageRange range;
    if (pageSize <= 0 || loaded <= 0 || page < 0)
        return range;
    // The product is taken in 64 bits because a large page number times the page size could
    // overflow an int.
    const qint64 first = qint64(page) * pageSize;
    if (qint64(loaded) < first + pageSize) {
        // Page 2 of 50 rows with 120 trades loaded would need 100 to 149, so it shows 70 to 119
        // instead. With fewer trades than a page, first stops at 0.
        range.last = loaded - 1;
        range.first = std::max(0, range.last - pageSize + 1);
    } else {
        range.first = int(first);
        range.last = int(first + pageSize - 1);
    }
    return range;
}

int tickBatchOverlap(
    const QList<TickDescModel> &trades, int fromServer, const QList<TickDescModel> &batch)
{
    const int held = std::min(fromServer, int(trades.size()));
    if (held <= 0 || batch.isEmpty())
        return 0;
    const int end = int(trades.size());
    const int oldest = trades.at(end - 1).time;
    // The batch's trades after the oldest one's second are all held.
    int newer = 0;
    while (newer < batch.size() && batch.at(newer).time > oldest)
        ++newer;
    // The trades of that second: how many the window holds, how many the batch brings.
    int heldInSecond = 0;
    while (heldInSecond < held && trades.at(end - 1 - heldInSecond).time == oldest)
        ++heldInSecond;
    int batchInSecond = 0;
    while (newer + batchInSecond < batch.size() && batch.at(newer + batchInSecond).time == oldest)
        ++batchInSecond;
    // The batch starts with later trades, so it runs through the whole of the oldest second. With
    // 3 later trades, 2 held in that second and 4 brought for it, the overlap is 5.
    if (newer > 0)
        return newer + std::min(heldInSecond, batchInSecond);
    const auto same = [](const TickDescModel &a, const TickDescModel &b) {
        return a.time == b.time && a.price == b.price && a.volume == b.volume
            && a.sellSide == b.sellSide;
    };
    // The batch starts within the oldest second or before it. The longest run is tried first: the
    // batch's first n trades must equal the window's last n in the same order. A batch starting
    // before that second has no trades in it, so the loop is skipped and the overlap is 0.
    for (int n = std::min(heldInSecond, batchInSecond); n > 0; --n) {
        bool match = true;
        for (int i = 0; i < n && match; ++i)
            match = same(batch.at(i), trades.at(end - n + i));
        if (match)
            return n;
    }
    return 0;
}

} // namespace SidePanelFormat
} // namespace Viroz
