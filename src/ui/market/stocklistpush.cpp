// Pushed quotes on the quote table: only rows on screen change, only the cells whose figures the
// push carries, and a price cell flashes for a second when the price moved. A push's figures are
// written into its row's cells at the next frame of the screen, the row's newest push alone, and
// the cells they change are repainted in that frame, with those of every other push.

#include "ui/market/stocklistview.h"

#include "cache/cachemanager.h"
#include "core/chinatime.h"
#include "core/constants.h"
#include "model/displayrules.h"
#include "ui/market/itemdata.h"
#include "ui/market/marketstyles.h"
#include "widgets/listformat.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimer>

#include <cmath>
#include <utility>
#include <vector>

namespace Viroz {

namespace {

// The flash brushes, made once: a cell that flashes shares one, so that a push finds a cell
// flashing already by comparing two pointers, with no brush made per push.
const QBrush &riseFlash()
{
    static const QBrush brush(QColor(QStringLiteral("#31191D")), Qt::SolidPattern);
    return brush;
}

const QBrush &fallFlash()
{
    static const QBrush brush(QColor(QStringLiteral("#122a1e")), Qt::SolidPattern);
    return brush;
}

// As the full row writes it: a change that rounds to nothing is no fall.
QString changePercent(float price, float base)
{
    if (price == 0 || DisplayRules::isMissing(base))
        return TEXT_MISSING;
    return DisplayRules::percentTextZeroFixed(100.0f * (price - base) / base);
}

using Push = PushedFigures;

constexpr int kBoardLayout = 1;
constexpr int kPlateLayout = 2;

// Whether a cell of the field shows the same for both pushes: its text and colour are made from
// these figures alone (and the skin's colours and the limit switch, which the memory of pushes
// watches).
bool sameCellFigures(int field, const Push &a, const Push &b)
{
    switch (field) {
    case 5:
    case 7:
        return a.P == b.P && a.C == b.C;
    case 14:
        return a.P == b.P && a.C == b.C && a.O == b.O && a.LU == b.LU && a.LD == b.LD;
    case 9:
        return a.S == b.S && a.traded() == b.traded();
    case 22:
        return a.A == b.A;
    case 36:
        return a.T == b.T;
    case 12:
        return a.R == b.R;
    case 13:
        return a.O == b.O && a.H == b.H && a.L == b.L && a.C == b.C;
    case 21:
        return a.V == b.V;
    case 6:
        return a.CV == b.CV;
    case 20:
        return a.TV == b.TV;
    case 23:
        return a.A == b.A && a.CV == b.CV;
    default:
        return false;
    }
}

// The fields of the cells both stock and plate rows take from a push.
bool isCommonField(int field)
{
    switch (field) {
    case 36:
    case 12:
    case 13:
    case 21:
    case 6:
    case 20:
    case 23:
        return true;
    default:
        return false;
    }
}

// The record of a cell as a push finds it.
ItemData recordOf(const QStandardItem *item)
{
    return item->data(ItemDataRole).value<ItemData>();
}

// Stores a cell's new record only where it differs from the old one: a push that repeats a figure
// costs the model no change and the table no repaint.
void storeIfChanged(QStandardItem *item, const ItemData &old, const ItemData &data)
{
    if (data != old)
        item->setData(QVariant::fromValue(data), ItemDataRole);
}

// The cells a push rewrites in one row, stored as storeIfChanged does. Each cell's new record is
// stored only where it differs from the old one (a push that repeats a figure costs the model no
// change and the table no repaint), with the model quiet; announce() then tells each run of
// neighbouring changed cells as one change. Announced cell by cell, every cell a push changed was a
// signal to both tables and their headers.
class RowWrite
{
public:
    RowWrite(QStandardItemModel *model, int row)
        : m_model(model)
        , m_row(row)
        , m_quiet(model)
    { }
    RowWrite(const RowWrite &) = delete;
    RowWrite &operator=(const RowWrite &) = delete;

    // Columns come in ascending order.
    void store(QStandardItem *item, int column, const ItemData &old, const ItemData &data)
    {
        if (data == old)
            return;
        item->setData(QVariant::fromValue(data), ItemDataRole);
        if (!m_runs.empty() && m_runs.back().second == column - 1)
            m_runs.back().second = column;
        else
            m_runs.emplace_back(column, column);
    }

    void announce()
    {
        m_quiet.unblock();
        if (m_runs.empty())
            return;
        const QVector<int> roles { ItemDataRole };
        for (const auto &[first, last] : m_runs) {
            emit m_model->dataChanged(
                m_model->index(m_row, first), m_model->index(m_row, last), roles);
        }
        m_runs.clear();
    }

private:
    QStandardItemModel *const m_model;
    const int m_row;
    QSignalBlocker m_quiet;
    std::vector<std::pair<int, int>> m_runs;
};

// Puts a flash brush on a cell unless it has it already.
void setFlashBrush(QStandardItem *item, const QBrush &brush)
{
    if (item->background() != brush)
        item->setBackground(brush);
}

// The cells both stock and plate rows take from a push, by field id; false for other fields.
bool fillCommonCell(int field, const Push &p, QString *text, QString *color)
{
    switch (field) {
    case 36: {
        // From the start of the day, the call auction's matching volume included, as the side
        // panel and the watch list read it: "--" only while nothing has been matched.
        const float rate = p.T;
        *text = rate == 0 ? TEXT_MISSING : DisplayRules::percentText(100.0f * rate);
        *color = MarketStyles::highlightOrGrey(rate);
        return true;
    }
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

// For its lifetime, the cells the list changes are repainted at the next frame of the screen,
// with those of every other push until then.
class PacedChanges
{
public:
    explicit PacedChanges(StockListView *list)
        : m_views { list, qobject_cast<RowRepaintTableView *>(list->frozenView()) }
    {
        for (RowRepaintTableView *view : m_views) {
            if (view)
                view->setChangesPaced(true);
        }
    }
    ~PacedChanges()
    {
        for (RowRepaintTableView *view : m_views) {
            if (view)
                view->setChangesPaced(false);
        }
    }
    PacedChanges(const PacedChanges &) = delete;
    PacedChanges &operator=(const PacedChanges &) = delete;

private:
    RowRepaintTableView *const m_views[2];
};

int columnOf(const std::vector<int> &fieldIds, int field)
{
    const auto found = std::find(fieldIds.begin(), fieldIds.end(), field);
    return found == fieldIds.end() ? -1 : int(found - fieldIds.begin());
}

} // namespace

const PushedFigures *StockListView::lastPushTo(int row, int layout)
{
    const CacheManager *cache = CacheManager::instance();
    const bool sameLook = lastPushColours.size() == 3 && lastPushColours.at(0) == cache->upColor
        && lastPushColours.at(1) == cache->downColor
        && lastPushColours.at(2) == cache->orangeTextColor && lastPushUplimit == uplimitHighlight;
    if (!sameLook || lastPushFields != fieldIds) {
        lastPushes.clear();
        lastPushFields = fieldIds;
        lastPushColours = QStringList { cache->upColor, cache->downColor, cache->orangeTextColor };
        lastPushUplimit = uplimitHighlight;
    }
    if (row < 0 || std::size_t(row) >= lastPushes.size())
        return nullptr;
    const LastPush &last = lastPushes[std::size_t(row)];
    return last.layout == layout ? &last.figures : nullptr;
}

void StockListView::rememberPush(int row, int layout, const PushedFigures &figures)
{
    if (std::size_t(row) >= lastPushes.size())
        lastPushes.resize(std::size_t(row) + 1);
    lastPushes[std::size_t(row)] = { layout, figures };
}

QList<int> StockListView::pendingFlashes() const
{
    QList<int> rowsOfFlashes;
    rowsOfFlashes.reserve(int(flashes.size()));
    for (const Flash &flash : flashes)
        rowsOfFlashes.append(flash.row);
    return rowsOfFlashes;
}

void StockListView::startFlash(int row)
{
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
    flashes.push_back({ row, flashClock.elapsed() + kFlashMs });
    if (!flashTimer->isActive())
        flashTimer->start(kFlashMs);
}

void StockListView::endDueFlashes()
{
    const qint64 now = flashClock.elapsed();
    while (!flashes.empty() && flashes.front().deadline <= now)
        clearColor();
    if (!flashes.empty())
        flashTimer->start(int(flashes.front().deadline - now));
}

void StockListView::clearColor()
{
    if (flashes.empty())
        return;
    const int row = flashes.front().row;
    flashes.pop_front();
    const PacedChanges paced(this);
    // Both cells that hold a price in one layout or the other, whatever the table shows now:
    // column 3 in the board rows, column 1 beside the two-line name cell of the recent rows.
    // They go back to the table's own background, not to a brush of today's page colour: after
    // a skin switch that colour would stay on every cell that ever flashed.
    // A cell without a flash is left alone: clearing a role the item does not hold still makes
    // the model announce a change, and the table repaints the cell for nothing.
    for (int column : { 3, 1 }) {
        QStandardItem *item = model_->item(row, column);
        if (item && item->data(Qt::BackgroundRole).isValid())
            item->setData(QVariant(), Qt::BackgroundRole);
    }
}

void StockListView::holdPush(int row, int layout, const PushedFigures &figures)
{
    if (std::size_t(row) >= pendingPushes.size())
        pendingPushes.resize(std::size_t(row) + 1);
    LastPush &pending = pendingPushes[std::size_t(row)];
    if (pending.layout == 0)
        pendingPushRows.push_back(row);
    pending = { layout, figures };
    requestPacedFrame();
}

void StockListView::writePacedChanges()
{
    if (pendingPushRows.empty())
        return;
    const std::vector<int> pushedRows = std::move(pendingPushRows);
    pendingPushRows.clear();
    const QScopedValueRollback<bool> pushing(applyingPush, true);
    const PacedChanges paced(this);
    for (const int row : pushedRows) {
        LastPush &pending = pendingPushes[std::size_t(row)];
        const LastPush push = pending;
        pending.layout = 0;
        if (push.layout == kBoardLayout)
            writeBoardPush(row, push.figures);
        else if (push.layout == kPlateLayout)
            writePlatePush(row, push.figures);
    }
}

void StockListView::quotePushed(const SecQuote &quote)
{
    const int minute = ChinaTime::minuteOfDay(quote.iTime);
    // Pushes of the minutes after the close correct nothing a list shows.
    if (minute / 60 == 15 && minute % 60 > 0)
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
    // The flash starts with the push; the figures wait for the next frame, where a row pushed
    // again by then shows its newest push alone.
    const int priceColumn = columnOf(fieldIds, 5);
    QStandardItem *price = priceColumn < 0 ? nullptr : model_->item(row, priceColumn);
    if (price && !(minute / 60 == 9 && minute % 60 < 30)) {
        const QScopedValueRollback<bool> pushing(applyingPush, true);
        const PacedChanges paced(this);
        if (quote.fNow > stored.now)
            setFlashBrush(price, riseFlash());
        else if (quote.fNow < stored.now)
            setFlashBrush(price, fallFlash());
        startFlash(row);
    }
    holdPush(row, kBoardLayout, figuresOf(quote, stored.preClose));
}

void StockListView::writeBoardPush(int row, const PushedFigures &p)
{
    const CacheManager *cache = CacheManager::instance();
    const Push *last = lastPushTo(row, kBoardLayout);
    RowWrite cells(model_, row);
    for (int column = 0; column < int(fieldIds.size()); ++column) {
        const int field = fieldIds[std::size_t(column)];
        switch (field) {
        case 5:
        case 14:
        case 7:
        case 9:
        case 22:
            break;
        default:
            if (!isCommonField(field))
                continue;
            break;
        }
        if (last && sameCellFigures(field, *last, p))
            continue;
        QStandardItem *item = model_->item(row, column);
        if (!item)
            continue;
        const ItemData old = recordOf(item);
        ItemData data = old;
        switch (field) {
        case 5:
            data.text = ListFormat::priceOrDash(p.P);
            data.color = ListFormat::priceColor(p.P, p.C);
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
            data.text = ListFormat::changeOrDash(p.P, p.C);
            data.color = ListFormat::priceColor(p.P, p.C);
            break;
        case 9:
            // A speed is of trades: none before the first, not even beside an indicative price.
            data.text = DisplayRules::changePercentText(p.traded(), 100.0f * p.S);
            data.color = !p.traded() || data.text == QLatin1String("0.00%") ? COLOR_TEXT
                : p.S > 0                                                   ? cache->upColor
                : p.S < 0                                                   ? cache->downColor
                                                                            : COLOR_TEXT;
            break;
        case 22:
            data.text = ListFormat::formatAmountZeroAsDash(p.A);
            data.color = cache->orangeTextColor;
            break;
        default:
            fillCommonCell(field, p, &data.text, &data.color);
            break;
        }
        cells.store(item, column, old, data);
    }
    cells.announce();
    rememberPush(row, kBoardLayout, p);
}

void StockListView::plateQuotePushed(const SecQuote &quote)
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
    holdPush(row, kPlateLayout, figuresOf(quote, rows.at(row).preClose));
}

void StockListView::writePlatePush(int row, const PushedFigures &p)
{
    const Push *last = lastPushTo(row, kPlateLayout);
    RowWrite cells(model_, row);
    for (int column = 0; column < int(fieldIds.size()); ++column) {
        const int field = fieldIds[std::size_t(column)];
        if (field != 14 && field != 22 && !isCommonField(field))
            continue;
        QStandardItem *item = model_->item(row, column);
        if (!item || (last && sameCellFigures(field, *last, p)))
            continue;
        const ItemData old = recordOf(item);
        ItemData data = old;
        if (field == 14) {
            data.text = changePercent(p.P, p.C);
            data.color = p.P != 0 && p.C != 0 && data.text != QLatin1String("0.00%")
                ? getColor(p.P, p.C)
                : COLOR_TEXT;
        } else if (field == 22) {
            data.text = ListFormat::formatAmountZeroAsDash(p.A);
            data.color = MarketStyles::highlightOrGrey(p.A);
        } else {
            fillCommonCell(field, p, &data.text, &data.color);
        }
        cells.store(item, column, old, data);
    }
    cells.announce();
    rememberPush(row, kPlateLayout, p);
}

void StockListView::recentQuotePushed(const SecQuote &quote)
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
    const PacedChanges paced(this);
    for (int r = topRow; r < visibleEnd(); ++r) {
        const RDQuoteSortDescModel &stored = rows.at(r);
        if (stored.dtSecCode != quote.sDtSecCode)
            continue;
        const float P = quote.fNow;
        const float C = stored.preClose;
        if (QStandardItem *item = model_->item(r, changeColumn)) {
            const ItemData old = recordOf(item);
            ItemData data = old;
            data.text = changePercent(P, C);
            data.color
                = P == 0 || data.text == QLatin1String("0.00%") ? COLOR_TEXT : getColor(P, C);
            storeIfChanged(item, old, data);
        }
        QStandardItem *item = model_->item(r, priceColumn);
        if (!item)
            continue;
        const ItemData old = recordOf(item);
        ItemData data = old;
        data.text = ListFormat::priceOrDash(P);
        data.color = ListFormat::priceColor(P, C);
        storeIfChanged(item, old, data);
        if (flashes) {
            if (P > stored.now)
                setFlashBrush(item, riseFlash());
            else if (P < stored.now)
                setFlashBrush(item, fallFlash());
            startFlash(r);
        }
    }
}

} // namespace Viroz
