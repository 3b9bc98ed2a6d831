/*
 * Turns one quote, its list row and its trades into finished strings with colour roles for a stock
 * pane and an index pane. `rebuild` is the single entry point that fills `m_texts`: it clears it,
 * runs the header, book and two grid builders, dashes the grids when no snapshot exists, then
 * appends the trades. Both panes' texts are produced on every run, whichever is shown. The
 * previous close comes from the row rather than the quote and is the reference for the rise and
 * fall tones. Within a builder some cells borrow the tone of an earlier cell, so the order of
 * assignments matters.
 */
#include "ui/sidepanel/stockpanemodel.h"

#include "core/constants.h"
#include "model/tickdescadapter.h"
#include "ui/sidepanel/sidepanelformat.h"
#include "ui/sidepanel/sidepanelstyle.h"
#include "widgets/listformat.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

using namespace SidePanelFormat;
using ListFormat::formatAmount;
using ListFormat::formatAmountOrDash;
using ListFormat::twoDecimals;

// Also the value `buildGrid` compares its amplitude text with to choose the grey tone, so it is
// more than a drawn string.
const QString kDash = QStringLiteral("--");
const QString kHands = QStringLiteral("手");

PaneText text(const QString &s, Tone tone)
{
    return PaneText { s, tone };
}

// A price with two decimals against the previous close; "--" in the neutral grey for 0.
PaneText priceText(float price, float preClose)
{
    // Only an exact 0 counts as no price; a NaN fails this test and goes on to be formatted, which
    // is why the header sets `valid` separately.
    if (price == 0)
        return text(kDash, Tone::Neutral);
    return text(twoDecimals(price), signTone(price, preClose));
}

// The value drawn only once the day has traded: "--" in the neutral grey before the open.
PaneText tradedValue(bool traded, const QString &value, Tone tone)
{
    // Callers format `value` before the call, so the flag only picks which text is kept and does
    // not prevent the formatting.
    return traded ? text(value, tone) : text(kDash, Tone::Neutral);
}

// A day's volume or amount, "--" in the neutral grey while the day's volume is 0: before the
// first trade there is no figure, as there is no price.
PaneText dayFigure(qint64 dayVolume, const QString &value, Tone tone)
{
    // Keyed on volume, not on `fOpen` as the open, high and low cells are, so volume and amount
    // change from dash to number together.
    return tradedValue(dayVolume != 0, value, tone);
}

// Uses the application's family, unlike the header, which is measured in `FONT_FAMILY_REGULAR`.
QFont defaultFontAt(int size)
{
    return SidePanelStyle::font(QGuiApplication::font().family(), size);
}

// Both entries must be exactly "true". `value()` gives an empty string for an absent entry, so a
// row without them is simply not highlighted.
bool highlightedName(const RDQuoteSortDescModel &row)
{
    const QString yes = QStringLiteral("true");
    return row.extraTexts.value(8) == yes && row.extraTexts.value(9) == yes;
}

} // namespace

// Label i belongs to `left[i]` as filled in `buildGrid`; moving an entry here means moving the
// cell there too. The list is built on the first call and the returned reference stays valid
// afterwards.
const QStringList &StockPaneModel::stockLeftLabels()
{
    static const QStringList labels = { QStringLiteral("最新"), QStringLiteral("涨跌"),
        QStringLiteral("涨幅"), QStringLiteral("总量"), QStringLiteral("成交额"),
        QStringLiteral("振幅"), QStringLiteral("涨停"), QStringLiteral("外盘"),
        QStringLiteral("总市值"), QStringLiteral("总股本") };
    return labels;
}

// Paired by index with `right`. The first three entries are also the rows that can get a box from
// `gridBoxes`.
const QStringList &StockPaneModel::stockRightLabels()
{
    static const QStringList labels = { QStringLiteral("开盘"), QStringLiteral("最高"),
        QStringLiteral("最低"), QStringLiteral("量比"), QStringLiteral("换手率"),
        QStringLiteral("市盈率"), QStringLiteral("跌停"), QStringLiteral("内盘"),
        QStringLiteral("流通值"), QStringLiteral("流通股") };
    return labels;
}

// Paired by index with `indexLeft` in `buildIndexGrid`.
const QStringList &StockPaneModel::indexLeftLabels()
{
    static const QStringList labels = { QStringLiteral("今开"), QStringLiteral("昨收"),
        QStringLiteral("换手"), QStringLiteral("成交量"), QStringLiteral("流通值"),
        QStringLiteral("上涨家"), QStringLiteral("平盘家") };
    return labels;
}

// Paired by index with `indexRight`.
const QStringList &StockPaneModel::indexRightLabels()
{
    static const QStringList labels = { QStringLiteral("最高"), QStringLiteral("最低"),
        QStringLiteral("振幅"), QStringLiteral("成交额"), QStringLiteral("总市值"),
        QStringLiteral("下跌家"), QStringLiteral("市盈(动)") };
    return labels;
}

// Same order as the five `sealUp` texts set in `buildBook`, the theme first.
const QStringList &StockPaneModel::sealUpLabels()
{
    static const QStringList labels = { QStringLiteral("涨停风口:"), QStringLiteral("涨停封单额:"),
        QStringLiteral("封单额占成交比:"), QStringLiteral("封单额占流通值比:"),
        QStringLiteral("涨停板成交金额:") };
    return labels;
}

// One entry shorter than the limit-up list: there is no theme, so the seal amount is at index 0
// here and at index 1 there.
const QStringList &StockPaneModel::sealDownLabels()
{
    static const QStringList labels
        = { QStringLiteral("跌停封单额:"), QStringLiteral("封单额占成交比:"),
              QStringLiteral("封单额占流通值比:"), QStringLiteral("跌停板成交金额:") };
    return labels;
}

// Needs no model state, so one trade can be formatted without a rebuild. The price is coloured
// against the previous close, the volume by the side the trade took, so the two tones may differ
// in one row.
TickRowTexts StockPaneModel::tickRow(const TickDesc &tick, float preClose, int displayMode)
{
    TickRowTexts row;
    row.time = TickDescAdapter::timeText(tick.iTime);
    row.price = text(twoDecimals(tick.fPrice), signTone(tick.fPrice, preClose));
    row.volume.text = displayMode == 0 ? tickVolumeText(tick.lVolumn)
                                       : tradeAmountText(tick.fPrice, tick.lVolumn);
    row.volume.tone = sideTone(TickDescAdapter::sideOf(tick.eDirection));
    return row;
}

// The caller must set `quote`, `row` and `ticks`, which default to null and are dereferenced here.
// They are read only during the call; the result holds its own texts.
void StockPaneModel::rebuild(const StockPaneInput &input)
{
    // The builders rely on this reset: book levels and ticks are appended, and limit boxes are
    // written only on a hit, so old entries would otherwise remain.
    m_texts = StockPaneTexts();
    buildHeader(input);
    buildBook(input);
    buildGrid(input);
    buildIndexGrid(input);
    // No snapshot of the security has come (the server out of reach as the page opened): its
    // day's figures are unknown, not nought.
    if (input.quote->sDtSecCode.isEmpty()) {
        // Has to follow the grid builders, since it overwrites their cells. Some of those, such as
        // the rise and fall counts, have no dash case of their own and would show a number.
        for (auto *column : { &m_texts.left, &m_texts.right })
            column->fill(text(kDash, Tone::Neutral));
        for (auto *column : { &m_texts.indexLeft, &m_texts.indexRight })
            column->fill(text(kDash, Tone::Neutral));
    }
    const float preClose = input.row->preClose;
    m_texts.ticks.reserve(input.ticks->size());
    for (const TickDesc &tick : *input.ticks)
        m_texts.ticks.append(tickRow(tick, preClose, input.displayMode));
}

void StockPaneModel::buildHeader(const StockPaneInput &input)
{
    const SecQuote &q = *input.quote;
    const RDQuoteSortDescModel &row = *input.row;
    StockPaneTexts &t = m_texts;
    t.valid = !std::isnan(q.fNow);
    t.stockName = q.sSecName;
    t.indexName = row.name;
    t.nameTone = highlightedName(row) ? Tone::Highlight : Tone::Text;
    // Measured in the face the header is painted in; a name that fits ends at least 6 px before
    // the code (at W/2 − 10 on a stock's header, W/2 − 8 on an index's).
    const QFontMetrics large(SidePanelStyle::font(FONT_FAMILY_REGULAR, 22));
    const int half = input.width / 2;
    // With a width of 300 half is 150, so the left margin of 10, the name and the gap must
    // together stay within 140.
    t.stockNameFits = 10 + large.horizontalAdvance(t.stockName) + kNameGap <= half - 10;
    t.indexNameFits = 5 + large.horizontalAdvance(t.indexName) + kNameGap <= half - 8;
    t.code = shortCode(row.dtSecCode);

    // Before the day's first trade (and its call auction) there is no price: the previous close
    // stays the reference, and nothing has changed against it yet.
    const float pc = row.preClose;
    const float change = q.fNow - pc;
    t.price = priceText(q.fNow, pc);
    // Without a price the change takes over the price cell whole, dash and grey tone included.
    t.change = q.fNow == 0 ? t.price : text(twoDecimals(change), t.price.tone);
    // From a close of 10.00 to 10.50 the change is 0.50 and the text 5.00%. A close of 0 is caught
    // first because it would be the divisor.
    t.percent = q.fNow == 0 ? kDash
        : pc == 0           ? QStringLiteral("0.00%")
                            : twoDecimals(change * 100.0f / pc) + QLatin1Char('%');
    if (input.limitHighlight) {
        if (atLimitDown(input.kind, q.fNow, q.fLimitDown))
            t.headerLimitBox = -1;
        else if (atLimitUp(input.kind, q.fNow, q.fLimitUp))
            t.headerLimitBox = 1;
    }
}

void StockPaneModel::buildBook(const StockPaneInput &input)
{
    const SecQuote &q = *input.quote;
    const float pc = input.row->preClose;
    StockPaneTexts &t = m_texts;
    // Decided before the levels are read, because a sealed side is skipped below. With
    // highlighting off both flags stay false and both sides list their levels.
    t.sealedUp = input.limitHighlight && atLimitUp(input.kind, q.fNow, q.fLimitUp);
    t.sealedDown = input.limitHighlight && atLimitDown(input.kind, q.fNow, q.fLimitDown);

    // A side's two lists are read level by level only as far as both reach, five at most.
    const auto levels = [&](const QList<float> &prices, const QList<int32_t> &volumes,
                            QVector<BookLevel> &out) {
        // 64 bits wide, so adding several 32-bit volumes cannot overflow.
        qint64 sum = 0;
        // With 5 prices and 3 volumes only 3 levels are read, which keeps `at(k)` in range for
        // both lists.
        const int n = std::min({ int(prices.size()), int(volumes.size()), 5 });
        for (int k = 0; k < n; ++k) {
            const float p = prices.at(k);
            const qint64 v = volumes.at(k);
            out.append(BookLevel { priceText(p, pc), bookVolumeText(input.displayMode, p, v) });
            // Sums the raw volume whatever the display mode, so the order ratio and difference do
            // not depend on it.
            sum += v;
        }
        return sum;
    };
    const qint64 sellSum = t.sealedUp ? 0 : levels(q.vSellPrice, q.vSellVolumn, t.sell);
    const qint64 buySum = t.sealedDown ? 0 : levels(q.vBuyPrice, q.vBuyVolumn, t.buy);

    // The orders waiting at the limit: best level of the open side × its price, in yuan.
    const auto seal = [](const QList<float> &prices, const QList<int32_t> &volumes) {
        // `first()` requires a non-empty list; an empty side counts as a seal of 0.
        if (prices.isEmpty() || volumes.isEmpty())
            return 0.0f;
        // The factor 100 is shares per hand: 2000 hands at 10.00 make 2,000,000 yuan.
        return float(volumes.first()) * prices.first() * 100.0f;
    };
    if (t.sealedUp) {
        const float s = seal(q.vBuyPrice, q.vBuyVolumn);
        t.sealUp = { text(input.themeText, Tone::Accent), text(formatAmountOrDash(s), Tone::Rise),
            text(percentOf(s, q.fAmount), Tone::Rise), text(percentOf(s, q.fLTSZ), Tone::Rise),
            text(input.turnoverText, Tone::Rise) };
    }
    if (t.sealedDown) {
        const float s = seal(q.vSellPrice, q.vSellVolumn);
        t.sealDown
            = { text(formatAmountOrDash(s), Tone::Fall), text(percentOf(s, q.fAmount), Tone::Fall),
                  text(percentOf(s, q.fLTSZ), Tone::Fall), text(input.turnoverText, Tone::Fall) };
    }
    // A sealed side enters as 0, so at limit-up the ratio and the difference rest on the buy
    // orders alone.
    t.orderRatio = text(orderRatioText(buySum, sellSum), signTone(float(buySum), float(sellSum)));
    // Sums of 300 and 100 give 200. Equal non-zero sums still give a formatted 0; the dash is for
    // a book with no volume on either side.
    t.orderDifference
        = buySum + sellSum > 0 ? formatAmount(double(buySum) - double(sellSum)) : kDash;
}

void StockPaneModel::buildGrid(const StockPaneInput &input)
{
    const SecQuote &q = *input.quote;
    const float pc = input.row->preClose;
    // Two separate conditions: a quote with a latest price but an open of 0 shows its price and
    // change while open, high and low stay dashed.
    const bool traded = q.fOpen != 0;
    const bool hasPrice = q.fNow != 0;
    StockPaneTexts &t = m_texts;

    t.left[0] = priceText(q.fNow, pc);
    t.left[1]
        = hasPrice ? text(twoDecimals(q.fNow - pc), t.left[0].tone) : text(kDash, Tone::Neutral);
    t.left[2]
        = hasPrice ? text(percentOf(q.fNow - pc, pc), t.left[0].tone) : text(kDash, Tone::Neutral);
    t.left[3] = dayFigure(q.lVolumn, formatAmount(double(q.lVolumn)) + kHands, Tone::Accent);
    t.left[4] = dayFigure(q.lVolumn, formatAmount(q.fAmount), Tone::Accent);
    // A high of 10.80 and a low of 10.20 on a close of 10.00 give 6 percent.
    t.left[5]
        = traded ? text(percentOf(q.fHigh - q.fLow, pc), Tone::Accent) : text(kDash, Tone::Neutral);
    if (t.left[5].text == kDash)
        t.left[5].tone = Tone::Neutral;
    // Set before row 7, which copies this tone: if the limit is dashed, the outer volume turns
    // grey too.
    t.left[6] = traded && q.fLimitUp == 0 ? text(kDash, Tone::Neutral)
                                          : text(twoDecimals(q.fLimitUp), Tone::Rise);
    // Trades by the side they took: the call auction's matches took none, so 外盘 and 内盘 read
    // "--" until the first continuous trade, as the money flows do; then each side its lots.
    const bool sided = q.lOuterVolumn != 0 || q.lInnerVolumn != 0;
    t.left[7] = tradedValue(sided, ListFormat::volumeText(q.lOuterVolumn) + kHands, t.left[6].tone);
    t.left[8] = text(formatAmount(q.fZSZ), Tone::Accent);
    t.left[9] = text(formatAmount(double(q.stOtherData.lZGB)), Tone::Accent);

    t.right[0] = tradedValue(traded, twoDecimals(q.fOpen), signTone(q.fOpen, pc));
    t.right[1] = tradedValue(traded, twoDecimals(q.fHigh), signTone(q.fHigh, pc));
    t.right[2] = tradedValue(traded, twoDecimals(q.fLow), signTone(q.fLow, pc));
    t.right[3] = tradedValue(traded, twoDecimals(q.fVolumnRatio), Tone::Accent);
    // A share of the day's volume: a percentage from the start of the day, 0.00% before any.
    t.right[4] = text(ListFormat::percentText(q.fHSL * 100.0f), t.right[3].tone);
    // Row 4 above takes the tone of row 3, so turnover is grey until the day has traded although
    // its figure is shown throughout.
    t.right[5] = text(peText(q.fPE), Tone::Accent);
    t.right[6] = traded && q.fLimitDown == 0 ? text(kDash, Tone::Neutral)
                                             : text(twoDecimals(q.fLimitDown), Tone::Fall);
    t.right[7]
        = tradedValue(sided, ListFormat::volumeText(q.lInnerVolumn) + kHands, t.right[6].tone);
    t.right[8] = text(formatAmount(q.fLTSZ), Tone::Accent);
    t.right[9] = text(formatAmountOrDash(double(q.fLTGB) * 10000.0), Tone::Accent);

    // Leaving here keeps each box at side 0 from the reset, meaning no box.
    if (!input.limitHighlight || !traded)
        return;
    const QFontMetrics metrics(defaultFontAt(13));
    const float values[3] = { q.fOpen, q.fHigh, q.fLow };
    for (int r = 0; r < 3; ++r) {
        LimitBox &box = t.gridBoxes[r];
        // Limit-down is tested first, as in the header, so a value matching both limits gets -1.
        if (atLimitDown(input.kind, values[r], q.fLimitDown))
            box.side = -1;
        else if (atLimitUp(input.kind, values[r], q.fLimitUp))
            box.side = 1;
        if (box.side == 0)
            continue;
        const int tw = metrics.horizontalAdvance(t.right[r].text);
        // The box follows the width of its text: at a panel width of 300 a 40 px text gives x 252
        // and width 50. Rows are 20 px apart, so the third starts 45 px below the book.
        box.rect = QRect(
            input.width - tw - 8, input.rows.bookBottom() + 5 + 20 * r, tw + 10, metrics.height());
        // Runs after the tones are set above, replacing the rise or fall colour now that the box
        // marks the limit.
        t.right[r].tone = Tone::Neutral;
    }
}

void StockPaneModel::buildIndexGrid(const StockPaneInput &input)
{
    const SecQuote &q = *input.quote;
    const float pc = input.row->preClose;
    const bool traded = q.fOpen != 0;
    StockPaneTexts &t = m_texts;

    t.indexLeft[0] = tradedValue(traded, twoDecimals(q.fOpen), signTone(q.fOpen, pc));
    // Does not depend on trading, as the previous close is known before the open.
    t.indexLeft[1] = text(ListFormat::priceOrDash(pc), Tone::Neutral);
    // `fHSL` is a fraction: 0.0123 is passed on as 1.23.
    t.indexLeft[2] = text(ListFormat::percentText(q.fHSL * 100.0f), Tone::Accent);
    t.indexLeft[3] = dayFigure(q.lVolumn, formatAmount(double(q.lVolumn)) + kHands, Tone::Accent);
    t.indexLeft[4] = text(formatAmount(q.fLTSZ), Tone::Accent);
    t.indexLeft[5] = text(QString::number(q.iRiseCount), Tone::Rise);
    t.indexLeft[6] = text(QString::number(q.stOtherData.iFlatCount), Tone::Neutral);

    t.indexRight[0] = tradedValue(traded, twoDecimals(q.fHigh), signTone(q.fHigh, pc));
    t.indexRight[1] = tradedValue(traded, twoDecimals(q.fLow), signTone(q.fLow, pc));
    t.indexRight[2] = text(traded ? percentOf(q.fHigh - q.fLow, pc) : kDash, Tone::Accent);
    t.indexRight[3] = dayFigure(q.lVolumn, formatAmount(q.fAmount), Tone::Accent);
    t.indexRight[4] = text(formatAmount(q.fZSZ), Tone::Accent);
    t.indexRight[5] = text(QString::number(q.iFallCount), Tone::Fall);
    t.indexRight[6] = text(peText(q.fPE), Tone::Pe);
}

} // namespace Viroz
