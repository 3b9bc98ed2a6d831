// Pushed quotes on the quote table: only rows on screen change, only the cells whose figures the
// push carries, and a price cell flashes for a second when the price moved.

#include "ui/market/stocklistview.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "model/displayrules.h"
#include "ui/market/itemdata.h"
#include "ui/market/marketstyles.h"
#include "widgets/listformat.h"

#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>

#include <cmath>

namespace Viroz {

namespace {

const QColor kRiseFlash(QStringLiteral("#31191D"));
const QColor kFallFlash(QStringLiteral("#122a1e"));

QString changePercent(float price, float base)
{
    if (price == 0 || DisplayRules::isMissing(base))
        return TEXT_MISSING;
    return DisplayRules::percentText(100.0f * (price - base) / base);
}

// The figures of a push, with the base of the stored row.
struct Push
{
    float P, O, H, L, A, T, R, TV, CV, S, LU, LD, C;
    double V;
};

// The cells both stock and plate rows take from a push, by field id; false for other fields.
bool fillCommonCell(int field, const Push &p, QString *text, QString *color)
{
    switch (field) {
    case 36:
        *text = p.T == 0 ? TEXT_MISSING : DisplayRules::percentText(100.0f * p.T);
        *color = MarketStyles::highlightOrGrey(p.T);
        return true;
    case 12:
        *text = p.R == 0 ? TEXT_MISSING : ListFormat::twoDecimals(double(p.R));
        *color = MarketStyles::highlightOrGrey(p.R);
        return true;
    case 13:
        *text = p.O == 0 || DisplayRules::isMissing(p.C)
            ? TEXT_MISSING
            : DisplayRules::percentText(100.0f * (p.H - p.L) / p.C);
        *color = MarketStyles::highlightOrGrey(p.O);
        return true;
    case 21:
        *text = ListFormat::formatAmountZeroAsDash(p.V);
        *color = MarketStyles::highlightOrGrey(p.V);
        return true;
    case 6:
        *text = ListFormat::formatAmountZeroAsDash(p.CV);
        *color = MarketStyles::highlightOrGrey(p.CV);
        return true;
    case 20:
        *text = ListFormat::formatAmountZeroAsDash(p.TV);
        *color = MarketStyles::highlightOrGrey(p.TV);
        return true;
    case 23:
        // Without a circulating value there is nothing to divide by.
        *text
            = p.A == 0 || p.CV == 0 ? TEXT_MISSING : DisplayRules::percentText(100.0f * p.A / p.CV);
        *color = MarketStyles::highlightOrGrey(p.A);
        return true;
    default:
        return false;
    }
}

Push figuresOf(const SecQuote &quote, float base)
{
    Push p;
    p.P = quote.fNow;
    p.O = quote.fOpen;
    p.H = quote.fHigh;
    p.L = quote.fLow;
    p.A = quote.fAmount;
    p.T = quote.fHSL;
    p.R = quote.fVolumnRatio;
    p.TV = quote.fZSZ;
    p.CV = quote.fLTSZ;
    p.S = quote.stOtherData.fChgSpeed;
    p.LU = quote.fLimitUp;
    p.LD = quote.fLimitDown;
    p.C = base;
    p.V = double(quote.lVolumn);
    return p;
}

int columnOf(const std::vector<int> &fieldIds, int field)
{
    const auto found = std::find(fieldIds.begin(), fieldIds.end(), field);
    return found == fieldIds.end() ? -1 : int(found - fieldIds.begin());
}

} // namespace

void StockListView::startFlash(int row)
{
    flashRows.append(row);
    // Every flash is ended a second after it began, oldest first. One timer waits for the oldest:
    // a timer per flash would let a burst of pushes pile up thousands, each costing the event
    // loop a walk over all of them when it fires.
    if (!flashTimer) {
        flashTimer = new QTimer(this);
        flashTimer->setSingleShot(true);
        flashTimer->setTimerType(Qt::PreciseTimer);
        connect(flashTimer, &QTimer::timeout, this, &StockListView::endDueFlashes);
        flashClock.start();
    }
    flashDeadlines.append(flashClock.elapsed() + kFlashMs);
    if (!flashTimer->isActive())
        flashTimer->start(kFlashMs);
}

void StockListView::endDueFlashes()
{
    const qint64 now = flashClock.elapsed();
    while (!flashDeadlines.isEmpty() && flashDeadlines.first() <= now) {
        flashDeadlines.removeFirst();
        clearColor();
    }
    if (!flashDeadlines.isEmpty())
        flashTimer->start(int(flashDeadlines.first() - now));
}

void StockListView::clearColor()
{
    if (flashRows.isEmpty())
        return;
    const int row = flashRows.takeFirst();
    // Both cells that hold a price in one layout or the other, whatever the table shows now:
    // column 3 in the board rows, column 1 beside the two-line name cell of the recent rows.
    // They go back to the table's own background, not to a brush of today's page colour: after
    // a skin switch that colour would stay on every cell that ever flashed.
    for (int column : { 3, 1 }) {
        if (QStandardItem *item = model_->item(row, column))
            item->setData(QVariant(), Qt::BackgroundRole);
    }
}

void StockListView::quotePushed(SecQuote quote)
{
    const QTime time = ChinaTime::fromSecsSinceEpoch(quote.iTime).time();
    // Pushes of the minutes after the close correct nothing a list shows.
    if (time.hour() == 15 && time.minute() > 0)
        return;
    const int codeColumn = std::max(0, columnOf(fieldIds, 0));
    int row = -1;
    for (int r = topRow; r < visibleEnd(); ++r) {
        if (!model_->item(r, codeColumn))
            break;
        if (rows.at(r).dtSecCode == quote.sDtSecCode) {
            row = r;
            break;
        }
    }
    if (row < 0)
        return;
    const RDQuoteSortDescModel &stored = rows.at(row);
    const Push p = figuresOf(quote, stored.preClose);
    const CacheManager *cache = CacheManager::instance();

    for (int column = 0; column < int(fieldIds.size()); ++column) {
        QStandardItem *item = model_->item(row, column);
        if (!item)
            continue;
        ItemData data = item->data(ItemDataRole).value<ItemData>();
        const int field = fieldIds[std::size_t(column)];
        switch (field) {
        case 5:
            data.text = ListFormat::twoDecimals(double(p.P));
            data.color = getColor(p.P, p.C);
            break;
        case 14:
            data.text = changePercent(p.P, p.C);
            if (uplimitHighlight && p.O != 0) {
                data.hasBackground = true;
                if (p.LU != 0 && p.P >= p.LU) {
                    data.color = COLOR_TEXT;
                    data.backgroundColor = cache->upColor;
                } else if (p.LD != 0 && p.P <= p.LD) {
                    data.color = COLOR_TEXT;
                    data.backgroundColor = cache->downColor;
                } else {
                    data.backgroundColor.clear();
                    data.color = getColor(p.P, p.C);
                }
            } else {
                data.hasBackground = false;
                data.backgroundColor.clear();
                data.color = p.P == 0 || data.text == QLatin1String("0.00%")
                        || data.text == TEXT_MISSING || uplimitHighlight
                    ? COLOR_TEXT
                    : getColor(p.P, p.C);
            }
            break;
        case 7:
            data.text = ListFormat::twoDecimals(double(p.P - p.C));
            data.color = getColor(p.P, p.C);
            break;
        case 9:
            data.text = DisplayRules::percentText(100.0f * p.S);
            data.color = p.S > 0 ? cache->upColor : p.S < 0 ? cache->downColor : COLOR_TEXT;
            break;
        case 22:
            data.text = ListFormat::formatAmountZeroAsDash(p.A);
            data.color = cache->orangeTextColor;
            break;
        default:
            if (!fillCommonCell(field, p, &data.text, &data.color))
                continue;
            break;
        }
        item->setData(QVariant::fromValue(data), ItemDataRole);
        if (field == 5 && !(time.hour() == 9 && time.minute() < 30)) {
            if (p.P > stored.now)
                item->setBackground(QBrush(kRiseFlash, Qt::SolidPattern));
            else if (p.P < stored.now)
                item->setBackground(QBrush(kFallFlash, Qt::SolidPattern));
            startFlash(row);
        }
    }
}

void StockListView::plateQuotePushed(SecQuote quote)
{
    if (quote.sDtSecCode.isEmpty())
        return;
    const QTime time = ChinaTime::fromSecsSinceEpoch(quote.iTime).time();
    if (time < SESSION_TIME_0915 || time > SESSION_TIME_1530)
        return;
    int row = -1;
    for (int r = topRow; r < visibleEnd(); ++r) {
        if (rows.at(r).dtSecCode == quote.sDtSecCode) {
            row = r;
            break;
        }
    }
    if (row < 0)
        return;
    const Push p = figuresOf(quote, rows.at(row).preClose);
    for (int column = 0; column < int(fieldIds.size()); ++column) {
        QStandardItem *item = model_->item(row, column);
        if (!item)
            continue;
        ItemData data = item->data(ItemDataRole).value<ItemData>();
        const int field = fieldIds[std::size_t(column)];
        if (field == 14) {
            data.text = changePercent(p.P, p.C);
            data.color = p.P != 0 && p.C != 0 ? getColor(p.P, p.C) : COLOR_TEXT;
        } else if (field == 22) {
            data.text = ListFormat::formatAmountZeroAsDash(p.A);
            data.color = MarketStyles::highlightOrGrey(p.A);
        } else if (!fillCommonCell(field, p, &data.text, &data.color)) {
            continue;
        }
        item->setData(QVariant::fromValue(data), ItemDataRole);
    }
}

void StockListView::recentQuotePushed(SecQuote quote)
{
    const QTime time = ChinaTime::fromSecsSinceEpoch(quote.iTime).time();
    if (time.hour() == 15 && time.minute() > 0)
        return;
    int priceColumn = columnOf(fieldIds, 5);
    int changeColumn = columnOf(fieldIds, 14);
    if (priceColumn < 0)
        priceColumn = 1;
    if (changeColumn < 0)
        changeColumn = 2;
    const bool flashes = !(time.hour() == 9 && time.minute() < 25);
    for (int r = topRow; r < visibleEnd(); ++r) {
        const RDQuoteSortDescModel &stored = rows.at(r);
        if (stored.dtSecCode != quote.sDtSecCode)
            continue;
        const float P = quote.fNow;
        const float C = stored.preClose;
        if (QStandardItem *item = model_->item(r, changeColumn)) {
            ItemData data = item->data(ItemDataRole).value<ItemData>();
            data.text = changePercent(P, C);
            data.color = P == 0 ? COLOR_TEXT : getColor(P, C);
            item->setData(QVariant::fromValue(data), ItemDataRole);
        }
        QStandardItem *item = model_->item(r, priceColumn);
        if (!item)
            continue;
        ItemData data = item->data(ItemDataRole).value<ItemData>();
        data.text = ListFormat::twoDecimals(double(P));
        data.color = getColor(P, C);
        item->setData(QVariant::fromValue(data), ItemDataRole);
        if (flashes) {
            if (P > stored.now)
                item->setBackground(QBrush(kRiseFlash, Qt::SolidPattern));
            else if (P < stored.now)
                item->setBackground(QBrush(kFallFlash, Qt::SolidPattern));
            startFlash(r);
        }
    }
}

} // namespace Viroz
