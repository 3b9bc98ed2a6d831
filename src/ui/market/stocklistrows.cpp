// The row writers of the quote table: quote rows, ranking rows, the light fill, single cells,
// new-share and dragon-tiger rows, and the limit highlighting of the change-percent column.

#include "ui/market/stocklistview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "core/marketclock.h"
#include "model/displayrules.h"
#include "ui/market/itemdata.h"
#include "ui/market/marketstyles.h"
#include "ui/market/stockheaderview.h"
#include "widgets/listformat.h"

#include <QLocale>
#include <QStandardItemModel>

#include <cmath>

namespace Viroz {

namespace {

// Turns stock records into the cells of a table. A row writer walks the titles and field ids
// together, lets a fill function build the ItemData of one field, and hands it to writeCell().
// Cells of a row the model already has are changed in place; those of a new row wait in
// pendingCells until commitRow() inserts them, so writing a new row has to end with a commit. The
// appending writers take the row index from the number of stored records and store the new record
// last, which lets a reload write over the old rows once clearData() has emptied the stored lists.
enum Align { Left = 0, Centre = 1, Right = 2 };

const QString kMinusZero = QStringLiteral("-0.00");
const QString kMinusZeroPercent = QStringLiteral("-0.00%");
const QString kZero = QStringLiteral("0.00");
const QString kZeroPercent = QStringLiteral("0.00%");

// A small negative figure such as -0.004 rounds to "-0.00" at two decimals. It is shown as plain
// zero, so that a figure that reads as nothing carries no sign.
QString noMinusZero(QString text)
{
    return text == kMinusZero ? kZero : text;
}

// The percent twin of noMinusZero(). Callers also compare the result with kZeroPercent to choose
// grey, so a tiny fall must end up as exactly that text.
QString noMinusZeroPercent(QString text)
{
    return text == kMinusZeroPercent ? kZeroPercent : text;
}

QString highlight()
{
    return CacheManager::instance()->orangeTextColor;
}

// The highlight colour for a figure, the neutral grey when it is exactly 0.
QString shortCode(const QString &code)
{
    // Drops the first four characters. A code of four characters or fewer leaves an empty text,
    // which is why column 0 of the quote row turns away codes shorter than five.
    return code.mid(4);
}

ItemData record(int fieldId, const QString &text, const QString &color, int align)
{
    // Starts from a default ItemData, so assigning the result over a cell's data also resets its
    // background, font and signal type. Callers that need one of those set it after this call, not
    // before.
    ItemData data;
    data.fieldId = fieldId;
    data.text = text;
    data.color = color;
    data.align = align;
    return data;
}

// Change of the latest price against a base in percent, computed in single precision; "--"
// without a price or without a base to divide by.
QString changeAgainst(float now, float base)
{
    if (now == 0 || DisplayRules::isMissing(base))
        return TEXT_MISSING;
    // A price of 10.50 against a base of 10.00 gives 0.50 * 100 / 10.00 = 5 percent. The guard
    // above has already kept a missing base away from the division.
    return noMinusZeroPercent(DisplayRules::percentText((now - base) * 100.0f / base));
}

// The change-percent cell: its text, its colour and, while limits are highlighted and the stock
// has opened, the box at the limit prices.
void fillChangePercent(ItemData &data, const RDQuoteSortDescModel &row, bool highlightLimits)
{
    data.text = changeAgainst(row.now, row.preClose);
    // An opening price of 0 means the stock has not opened, and then no box is drawn even while
    // limits are highlighted.
    if (highlightLimits && row.open != 0) {
        data.hasBackground = true;
        const CacheManager *cache = CacheManager::instance();
        // A limit of 0 counts as no limit; without that test every price would be at or above it.
        // With a limit up of 11.00, a price of 11.00 gets the neutral text colour on the rise
        // colour, while 10.99 falls through to the next tests.
        if (row.limitUp != 0 && row.now >= row.limitUp) {
            data.color = COLOR_TEXT;
            data.backgroundColor = cache->upColor;
        } else if (row.limitDown != 0 && row.now <= row.limitDown) {
            data.color = COLOR_TEXT;
            data.backgroundColor = cache->downColor;
        } else {
            // Between the limits the cell stays in highlight mode with an empty background colour,
            // and its text keeps the colour of the rise or fall.
            data.color = getColor(row.now, row.preClose);
            data.backgroundColor.clear();
        }
        return;
    }
    data.hasBackground = false;
    // This point is reached with highlightLimits on only when the stock has not opened, and the
    // text is then neutral whatever the change. With it off, a change that rounds to 0.00% is
    // neutral too, though the prices may differ slightly.
    data.color
        = row.now == 0 || data.text == kZeroPercent || data.text == TEXT_MISSING || highlightLimits
        ? COLOR_TEXT
        : getColor(row.now, row.preClose);
}

// One cell of the full quote row; false where the column gets no cell.
bool fillQuoteCell(
    ItemData &data, const RDQuoteSortDescModel &row, int rowNumber, bool highlightLimits)
{
    const CacheManager *cache = CacheManager::instance();
    const QString grey = COLOR_TEXT;
    // On entry data holds little more than the field id. Most cases replace it whole through
    // record(), and a false result makes addItem() blank the cell, so that a reused row keeps
    // nothing of the stock shown there before.
    switch (data.fieldId) {
    case -1:
        data = record(-1, QString::number(rowNumber), grey, Centre);
        return true;
    case 0:
        if (row.dtSecCode.size() < 5)
            return false;
        data = record(0, shortCode(row.dtSecCode), grey, Centre);
        return true;
    case 1:
        if (row.name.isEmpty())
            return false;
        data = record(1, row.name, highlight(), Left);
        // Set after record(), which would have reset it.
        data.fontFamily = FONT_FAMILY_REGULAR;
        return true;
    case 5:
        data = record(5, ListFormat::priceOrDash(row.now),
            ListFormat::priceColor(row.now, row.preClose), Right);
        return true;
    case 6:
        data = record(6, ListFormat::formatAmountZeroAsDash(row.circValue),
            MarketStyles::highlightOrGrey(row.circValue), Right);
        return true;
    case 7: {
        const QString text = ListFormat::changeOrDash(row.now, row.preClose);
        // The colour follows the text here: a change written as 0.00 is grey, and only a visible
        // change takes the price colour.
        data = record(
            7, text, text == kZero ? grey : ListFormat::priceColor(row.now, row.preClose), Right);
        return true;
    }
    case 9: {
        // A speed is of trades: none before the first, not even beside an indicative price.
        const QString text = DisplayRules::changePercentText(row.traded(), row.speed * 100.0f);
        // Grey is decided by the text as well as the number: a speed that is not 0 but is written
        // as 0.00% gets no rise or fall colour.
        const QString color = !row.traded() || row.speed == 0 || text == kZeroPercent ? grey
            : row.speed > 0 ? cache->upColor
                            : cache->downColor;
        data = record(9, text, color, Right);
        return true;
    }
    case 12:
        data = record(12,
            row.volumeRatio == 0 ? TEXT_MISSING
                                 : noMinusZero(ListFormat::twoDecimals(double(row.volumeRatio))),
            MarketStyles::highlightOrGrey(row.volumeRatio), Right);
        return true;
    case 13: {
        // The day's range is measured against the previous close, not the open: a high of 10.80
        // and a low of 10.20 on a close of 10.00 give 0.60 * 100 / 10.00 = 6 percent. The open
        // serves only to tell whether there is a range yet.
        const QString text = row.open == 0 || DisplayRules::isMissing(row.preClose)
            ? TEXT_MISSING
            : noMinusZeroPercent(
                DisplayRules::percentText((row.high - row.low) * 100.0f / row.preClose));
        data = record(13, text, MarketStyles::highlightOrGrey(row.open), Right);
        return true;
    }
    case 14:
        // The one case that does not go through record(): fillChangePercent() sets text, colour
        // and background but not the alignment, so that is given here.
        data.align = Right;
        fillChangePercent(data, row, highlightLimits);
        return true;
    case 15:
        data = record(15,
            row.value19 == 0 ? TEXT_MISSING : DisplayRules::percentText(row.value19 * 100.0f),
            MarketStyles::highlightOrGrey(row.value19), Right);
        return true;
    case 16:
    case 17:
    case 18: {
        // The three columns differ only in their base price, so one calculation serves them all.
        // The same base must be used for the text and the colour, or a gain could be painted as a
        // fall.
        const float base = data.fieldId == 16 ? row.day5Base
            : data.fieldId == 17              ? row.day10Base
                                              : row.day20Base;
        const QString text = changeAgainst(row.now, base);
        const QString color = row.now == 0 || text == kZeroPercent || text == TEXT_MISSING
            ? grey
            : getColor(row.now, base);
        data = record(data.fieldId, text, color, Right);
        return true;
    }
    case 20:
        data = record(20, ListFormat::formatAmountZeroAsDash(row.totalValue),
            MarketStyles::highlightOrGrey(row.totalValue), Right);
        return true;
    case 21:
        data = record(21, ListFormat::formatAmountZeroAsDash(double(row.volume)),
            MarketStyles::highlightOrGrey(double(row.volume)), Right);
        return true;
    case 22:
        data = record(22, ListFormat::formatAmountZeroAsDash(row.amount),
            MarketStyles::highlightOrGrey(row.amount), Right);
        return true;
    case 23:
        // Both figures are tested: an amount of 0 has no share to show, and a circValue of 0 would
        // be a division by zero. An amount of 2 on a circValue of 100 gives 2 * 100 / 100 = 2
        // percent.
        data = record(23,
            row.amount == 0 || row.circValue == 0
                ? TEXT_MISSING
                : DisplayRules::percentText(row.amount * 100.0f / row.circValue),
            MarketStyles::highlightOrGrey(row.amount), Right);
        return true;
    case 25:
        // The counts read rise, flat, fall in that order: 12 up, 3 flat and 5 down are written
        // 12:3:5.
        data = record(25,
            QString::number(row.riseCount) + QLatin1Char(':') + QString::number(row.flatCount)
                + QLatin1Char(':') + QString::number(row.fallCount),
            grey, Right);
        return true;
    case 36:
        // From the start of the day, the call auction's matching volume included, as the side
        // panel and the watch list read it: "--" only while nothing has been matched.
        data = record(36,
            row.turnoverRate == 0 ? TEXT_MISSING
                                  : DisplayRules::percentText(row.turnoverRate * 100.0f),
            MarketStyles::highlightOrGrey(row.turnoverRate), Right);
        return true;
    case 48: {
        // As every list writes it, the watch list too.
        const QString text = ListFormat::turnoverZText(row.turnoverZ);
        // The colour is chosen from 0 when the text is the missing mark, so that it follows what
        // is shown rather than a figure that was not written.
        data = record(48, text,
            MarketStyles::highlightOrGrey(text == TEXT_MISSING ? 0.0f : row.turnoverZ), Right);
        return true;
    }
    case 39: {
        // Each side is the sum of two parts. Inflows of 3 and 2 against outflows of 1 and 1
        // compare 5 with 2, giving a net of 3 in the rise colour; equal sides are grey.
        const float inflow = row.mainInflow1 + row.mainInflow2;
        const float outflow = row.mainOutflow1 + row.mainOutflow2;
        if (!row.flowed()) {
            // Money flows with the continuous trades: none before the first.
            data = record(39, TEXT_MISSING, grey, Right);
            return true;
        }
        const QString text = ListFormat::formatNetAmount(double(inflow) - double(outflow));
        const QString color = inflow > outflow ? cache->upColor
            : outflow > inflow                 ? cache->downColor
                                               : grey;
        data = record(39, text, color, Right);
        return true;
    }
    case 44:
    case 45:
    case 46: {
        const float value = data.fieldId == 44 ? row.sealAmount
            : data.fieldId == 45               ? row.sealVolumeRatio
                                               : row.sealRatio;
        // A value of 0 stays a grey missing mark. Any other is written without its sign, and the
        // colour shows the direction instead, taken from the price against the previous close and
        // not from the value.
        QString text = TEXT_MISSING;
        if (value != 0) {
            text = data.fieldId == 44 ? ListFormat::formatAmount(std::fabs(double(value)))
                : data.fieldId == 45  ? ListFormat::twoDecimals(std::fabs(double(value)))
                                      : DisplayRules::percentText(std::fabs(value * 100.0f));
        }
        data = record(
            data.fieldId, text, value != 0 ? getColor(row.now, row.preClose) : grey, Right);
        return true;
    }
    case 47:
        data = record(47, ListFormat::formatAmountZeroAsDash(row.circValueZ),
            MarketStyles::highlightOrGrey(row.circValueZ), Right);
        return true;
    case 49:
        data = record(49, QString::number(row.limitUpCount), grey, Right);
        return true;
    case 56:
    case 57: {
        const LongShortTagModel &tag = data.fieldId == 56 ? row.shortTrendTag : row.longTrendTag;
        data = record(data.fieldId, QString::number(tag.number), grey, Centre);
        // Has to follow record(), which hands back a default signal type.
        data.signalType = tag.kind;
        return true;
    }
    case 1000:
        data = record(1000, QString(), QString(), Centre);
        // A row without a name still gets its cell, only with an empty text, because the case
        // returns true either way. Otherwise the cell holds two lines, the name above the
        // shortened code.
        if (!row.name.isEmpty()) {
            data.text = row.name + QLatin1Char('\n') + shortCode(row.dtSecCode);
            data.color = grey;
        }
        return true;
    case 1001: {
        const double volume = double(row.curVolume);
        // The figure itself sets the colour, not the direction of the price: 0 is grey, 499 takes
        // the fall candle's colour, and 500 or more takes magenta.
        const QString color = volume == 0 ? grey
            : volume < 500                ? cache->fallCandleColor
                                          : cache->magentaTextColor;
        data = record(1001, ListFormat::formatAmountZeroAsDash(volume), color, Right);
        return true;
    }
    default:
        return false;
    }
}

// One cell of a ranking row; every cell is centred.
bool fillRankingCell(ItemData &data, const RDQuoteSortDescModel &row, int rowNumber)
{
    const CacheManager *cache = CacheManager::instance();
    const QString grey = COLOR_TEXT;
    // A row counts as halted without a price or with a value34 other than 0. The change column
    // then shows the missing mark in grey even if a last price is still there.
    const bool halted = row.now == 0 || row.value34 != 0;
    switch (data.fieldId) {
    case 0:
    case 1:
    case 15:
    case 22:
        // These columns read as in the quote row, so their text and colour are borrowed from it.
        // The limit flag can be false because only field 14 looks at it, and that field has its
        // own case below.
        if (!fillQuoteCell(data, row, rowNumber, false))
            return false;
        break;
    case 5:
        data = record(5, ListFormat::priceOrDash(row.now),
            ListFormat::priceColor(row.now, row.preClose), Centre);
        break;
    case 9: {
        // A speed is of trades: none before the first, not even beside an indicative price.
        const bool noSpeed = !row.traded() || row.value34 != 0;
        const QString color = noSpeed ? grey
            : row.speed > 0           ? cache->upColor
            : row.speed < 0           ? cache->downColor
                                      : grey;
        data = record(9, noSpeed ? TEXT_MISSING : DisplayRules::percentText(row.speed * 100.0f),
            color, Centre);
        break;
    }
    case 12:
        data = record(12,
            row.volumeRatio == 0 ? TEXT_MISSING : ListFormat::twoDecimals(double(row.volumeRatio)),
            MarketStyles::highlightOrGrey(row.volumeRatio), Centre);
        break;
    case 13:
        data = record(13,
            row.open == 0 || DisplayRules::isMissing(row.preClose)
                ? TEXT_MISSING
                : DisplayRules::percentText((row.high - row.low) * 100.0f / row.preClose),
            MarketStyles::highlightOrGrey(row.open), Centre);
        break;
    case 14:
        data = record(14,
            halted || DisplayRules::isMissing(row.preClose)
                ? TEXT_MISSING
                : DisplayRules::percentText((row.now - row.preClose) * 100.0f / row.preClose),
            halted ? grey : getColor(row.now, row.preClose), Centre);
        break;
    default:
        return false;
    }
    // The borrowed cells arrive aligned left or right, so the alignment is set once more for every
    // cell that gets this far.
    data.align = Centre;
    return true;
}

} // namespace

// Stores data in the cell and returns its item, so that the caller can add roles. An existing item
// is changed in place; a cell missing from an existing row is set in the model directly; a cell
// past the last row is held back in pendingCells. Such a held item is not in the model yet, so
// model_->item() does not find it before commitRow().
QStandardItem *StockListView::writeCell(int row, int column, const ItemData &data)
{
    QStandardItem *item = model_->item(row, column);
    if (item) {
        item->setData(QVariant::fromValue(data), ItemDataRole);
        return item;
    }
    const bool newRow = row >= model_->rowCount();
    // Only one new row can wait at a time. Starting another first inserts the one before it, so
    // its cells cannot mix with these.
    if (newRow && row != pendingRow) {
        commitRow();
        pendingRow = row;
    }
    // Fills the list up to this column, so that a row whose first columns get no cell still has
    // its later cells at the right index. Writing column 3 first leaves null entries at 0 to 2.
    while (newRow && pendingCells.size() <= column)
        pendingCells.append(nullptr);
    // A second write to a waiting cell reuses its item. A fresh one would replace the pointer and
    // leave the first item without an owner.
    if (newRow && pendingCells.at(column))
        item = pendingCells.at(column);
    else
        item = new QStandardItem;
    item->setData(QVariant::fromValue(data), ItemDataRole);
    // The alignment role is given only when the cell is written here as a new or waiting one. An
    // existing item keeps the role it has, so callers wanting another set it on the returned item
    // each time.
    item->setData(int(Qt::AlignHCenter), Qt::TextAlignmentRole);
    if (newRow)
        pendingCells[column] = item;
    else
        model_->setItem(row, column, item);
    return item;
}

void StockListView::commitRow()
{
    // A pendingRow of -1 means nothing is waiting, so writers can call this after every row,
    // including one that was only changed in place.
    if (pendingRow < 0)
        return;
    // Empty rows are added first when the waiting row lies past the end: with 3 rows in the model
    // and row 6 waiting, the model grows to 6 rows and the insertion then lands at index 6.
    if (pendingRow > model_->rowCount())
        model_->setRowCount(pendingRow);
    model_->insertRow(pendingRow, pendingCells);
    // The items belong to the model from here on, so the list only forgets its pointers and must
    // not delete them.
    pendingCells.clear();
    pendingRow = -1;
}

void StockListView::clearCell(int row, int column)
{
    // A row written over another leaves nothing of it: not its code, nor its name.
    QStandardItem *item = model_->item(row, column);
    // A cell that was never made has nothing to blank. This is also the way out for a new row,
    // whose cells are not in the model yet.
    if (!item)
        return;
    ItemData empty;
    // The field id is carried over, so the blank cell still tells which column it stands for;
    // everything else goes back to its default.
    empty.fieldId = item->data(ItemDataRole).value<ItemData>().fieldId;
    item->setData(QVariant::fromValue(empty), ItemDataRole);
}

// Changes a cell that is already in the model and reports false where there is none. Unlike
// writeCell() it never creates an item or starts a new row.
bool StockListView::rewriteCell(int row, int column, const ItemData &data)
{
    QStandardItem *item = model_->item(row, column);
    if (!item)
        return false;
    item->setData(QVariant::fromValue(data), ItemDataRole);
    return true;
}

void StockListView::addItem(const RDQuoteSortDescModel &row)
{
    // The next free place is counted from the stored records, not from the model, which may still
    // hold the rows of an earlier load. Those are overwritten from the top, one per call.
    const int modelRow = int(rows.size());
    for (int i = 0; i < titles.size(); ++i) {
        // Titles and field ids are set separately and may differ in length; a title without a
        // field id gets no cell.
        if (std::size_t(i) >= fieldIds.size())
            break;
        ItemData data;
        data.fieldId = fieldIds[std::size_t(i)];
        if (!fillQuoteCell(data, row, modelRow + 1, uplimitHighlight)) {
            clearCell(modelRow, i);
            continue;
        }
        QStandardItem *item = writeCell(modelRow, i, data);
        // The row number is centred both ways, while writeCell() gives a new cell only the
        // horizontal centring.
        if (data.fieldId == -1)
            item->setData(int(Qt::AlignCenter), Qt::TextAlignmentRole);
    }
    // The row goes into the model before its record is stored. Without the commit, the last row of
    // a page would stay out of the table.
    commitRow();
    rows.append(row);
}

void StockListView::addRankingItem(const RDQuoteSortDescModel &row)
{
    // Ranking rows share the stored list with quote rows, so one table holds either kind and both
    // count their place the same way.
    const int modelRow = int(rows.size());
    for (int i = 0; i < titles.size(); ++i) {
        if (std::size_t(i) >= fieldIds.size())
            break;
        ItemData data;
        data.fieldId = fieldIds[std::size_t(i)];
        if (fillRankingCell(data, row, modelRow + 1))
            writeCell(modelRow, i, data);
        else
            clearCell(modelRow, i);
    }
    commitRow();
    rows.append(row);
}

void StockListView::removeRowsPastStored()
{
    // Ends a reload that brought fewer rows than before: with 20 records stored and 50 rows in the
    // model, the 30 rows from index 20 on are removed. Only quote and ranking rows are counted, as
    // the other kinds keep lists of their own.
    const int stored = int(rows.size());
    if (model_->rowCount() > stored)
        model_->removeRows(stored, model_->rowCount() - stored);
    rowCount = model_->rowCount();
}

void StockListView::addItem(const RDQuoteSortDescModel &row, int index)
{
    if (row.dtSecCode.isEmpty() || titles.isEmpty())
        return;
    // The index is a place in the whole list, and the model row is counted from the first row in
    // view. With topRow at 40, index 42 is written to model row 2 and numbered 43. Indexes above
    // the view are left out.
    const int modelRow = index - topRow;
    if (modelRow < 0)
        return;
    // Only the number, code and name are written; the other columns keep what they have. The
    // record is not stored here, as setDataSource() has already taken the whole list.
    for (int i = 0; i < titles.size() && std::size_t(i) < fieldIds.size(); ++i) {
        const int field = fieldIds[std::size_t(i)];
        QString text;
        if (field == -1)
            text = QString::number(index + 1);
        else if (field == 0)
            text = shortCode(row.dtSecCode);
        else if (field == 1)
            text = row.name;
        else
            continue;
        writeCell(modelRow, i, record(field, text, COLOR_TEXT, Centre));
    }
    commitRow();
}

void StockListView::addValue(int row, int column, const QString &text, const QString &color)
{
    if (row < 0 || column < 0)
        return;
    // Loose values have no field of their own and are all stored with field id 0. As each call
    // commits, a second value for the same new row finds that row already in the model.
    QStandardItem *item = writeCell(row, column, record(0, text, color, Centre));
    item->setData(int(Qt::AlignHCenter), Qt::TextAlignmentRole);
    commitRow();
}

void StockListView::openUplimit(bool on)
{
    // Kept even when the table has no change-percent column, since addItem() reads it for every
    // row written later.
    uplimitHighlight = on;
    // The change-percent column of the stock tables.
    const auto found = std::find(fieldIds.begin(), fieldIds.end(), 14);
    if (found == fieldIds.end())
        return;
    const int column = int(found - fieldIds.begin());
    const CacheManager *cache = CacheManager::instance();
    // Bounded by both counts, because the prices come from the stored records while the cells come
    // from the model, and either may be the shorter.
    for (int r = 0; r < model_->rowCount() && r < rows.size(); ++r) {
        QStandardItem *item = model_->item(r, column);
        if (!item)
            continue;
        const RDQuoteSortDescModel &row = rows.at(r);
        // Works on a copy of the cell's data, so the text and the other fields survive; the copy
        // has to be stored again below for the change to show.
        ItemData data = item->data(ItemDataRole).value<ItemData>();
        data.hasBackground = on;
        if (on) {
            // A row without a price yet stands at no limit.
            if (row.now == 0) {
                data.backgroundColor.clear();
            } else if (row.limitUp != 0 && row.now >= row.limitUp) {
                data.color = COLOR_TEXT;
                data.backgroundColor = cache->upColor;
            } else if (row.limitDown != 0 && row.now <= row.limitDown) {
                data.color = COLOR_TEXT;
                data.backgroundColor = cache->downColor;
            }
        } else {
            data.color = ListFormat::priceColor(row.now, row.preClose);
        }
        item->setData(QVariant::fromValue(data), ItemDataRole);
    }
    viewport()->update();
}

// --- New shares and dragon-tiger rows ----------------------------------------------------------

namespace {

const QString kLinkColor = QStringLiteral("#3b98db");

// The calendar date of a "yyyy-MM-dd hh:mm:ss" text. Read as ISO parts, without a time zone:
// parsed by a format, as a local time, every cell of a page would have the C library look at
// the system's zone file again, which took most of the time a page of rows takes to show.
QDate dateOf(const QString &text)
{
    // Takes only the full form of 19 characters with a blank between date and time. Anything else
    // gives an invalid date, which callers can test with isValid().
    if (text.size() != 19 || text.at(10) != QLatin1Char(' '))
        return {};
    const QString time = text.mid(11);
    // The ISO reader takes "24:00:00" for the end of the day; a listing's times stop at 23:59:59.
    if (time.startsWith(QLatin1String("24")) || !QTime::fromString(time, Qt::ISODate).isValid())
        return {};
    return QDate::fromString(text.left(10), Qt::ISODate);
}

QString monthDay(const QDate &date)
{
    // Both parts are padded to two digits: the fifth of March is written 03-05.
    return QStringLiteral("%1-%2")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString general(double x)
{
    // Six significant digits without trailing zeros: 12.50 is written 12.5, while 12345678 turns
    // into 1.23457e+07.
    return QString::number(x, 'g', 6);
}

// One IPO cell; false where the column gets no cell. icon is set for estimated figures.
bool fillNewShareCell(ItemData &data, const InfoBriefModel &r, int rowNumber, bool *estimate)
{
    const QString grey = COLOR_TEXT;
    // On its purchase day a share has most of its figures in the rise colour; the number, code and
    // name keep their own colours.
    const QString rowColor = StockListView::isPurchaseDateToday(r.purchasedate)
        ? CacheManager::instance()->upColor
        : grey;
    // Sets text, colour and alignment in place, so the field id given by the caller stays as it
    // was.
    const auto set = [&data](const QString &text, const QString &color, int align) {
        data.text = text;
        data.color = color;
        data.align = align;
    };
    const auto dashed = [&](double x, const QString &text) {
        set(x == 0 ? TEXT_MISSING : text, x == 0 ? grey : rowColor, Right);
    };
    switch (data.fieldId) {
    case -1:
        set(QString::number(rowNumber), grey, Centre);
        break;
    case 0:
        set(shortCode(r.securitycode), grey, Left);
        break;
    case 1:
        set(r.securityname, highlight(), Left);
        data.fontFamily = FONT_FAMILY_REGULAR;
        break;
    case 2:
        set(r.subcode, rowColor, Left);
        break;
    case 3:
        set(general(r.shareissued), rowColor, Right);
        break;
    case 4:
        set(general(r.shareissueon), rowColor, Right);
        break;
    case 5:
        set(ListFormat::twoDecimals(r.applyont), rowColor, Right);
        break;
    case 6:
        set(ListFormat::twoDecimals(r.needmvalue), rowColor, Right);
        break;
    // An issue price of 0 means none has been set, so ycjg stands in for it and the cell is
    // flagged as an estimate. writeNewShareRow() turns that flag into the icon beside the figure.
    case 7:
        *estimate = r.issueprice == 0;
        set(ListFormat::twoDecimals(*estimate ? double(r.ycjg) : r.issueprice), rowColor, Right);
        break;
    // The same rule as for the issue price, with stockpe standing in for peissuea.
    case 8:
        *estimate = r.peissuea == 0;
        set(ListFormat::twoDecimals(*estimate ? double(r.stockpe) : r.peissuea), rowColor, Right);
        break;
    case 9:
        set(r.industrypegg == 0 ? TEXT_MISSING : ListFormat::twoDecimals(r.industrypegg), rowColor,
            Right);
        break;
    case 10:
        set(StockListView::getMonthAndDayAndWeek(r.purchasedate), rowColor, Right);
        break;
    case 11:
        dashed(r.lwr, ListFormat::twoDecimals(r.lwr));
        break;
    case 12:
        set(StockListView::getLWRDateInfo(r.lwrandate), kLinkColor, Right);
        break;
    case 13:
        set(StockListView::getMonthAndDay(r.payday), rowColor, Right);
        break;
    case 14:
        if (r.listingdate.isEmpty())
            set(TEXT_MISSING, grey, Right);
        else
            set(StockListView::getMonthAndDay(r.listingdate), rowColor, Right);
        break;
    case 15:
        dashed(r.profit, general(r.profit));
        break;
    case 16:
        // A count of 0 has two readings: with a profit known it is a real zero and written as 0,
        // without one it is a missing figure. Both are grey.
        if (r.connecteddays != 0)
            set(QString::number(r.connecteddays), rowColor, Right);
        else
            set(r.profit != 0 ? QStringLiteral("0") : TEXT_MISSING, grey, Right);
        break;
    case 17:
        // This gain and the two after it are already in percent and only get the sign: 44 is
        // written 44%, not multiplied by 100.
        dashed(r.openGain, general(r.openGain) + QLatin1Char('%'));
        break;
    case 18:
        dashed(r.closeGain, general(r.closeGain) + QLatin1Char('%'));
        break;
    case 19:
        dashed(r.gain, general(double(r.gain)) + QLatin1Char('%'));
        break;
    default:
        return false;
    }
    return true;
}

bool fillDragonTigerCell(ItemData &data, const LHBStockListItem &r, int rowNumber)
{
    const QString grey = COLOR_TEXT;
    // The change is a fraction, so 0.1 is written as 10.00% below. Its sign against 0 also colours
    // the price column.
    const float change = float(r.dZhangdiefu);
    const auto set = [&data](const QString &text, const QString &color, int align) {
        data.text = text;
        data.color = color;
        data.align = align;
    };
    switch (data.fieldId) {
    case -1:
        set(QString::number(rowNumber), grey, Centre);
        break;
    case 0:
        set(shortCode(r.sDtSecCode), grey, Left);
        break;
    case 1:
        set(r.sSecName, highlight(), Left);
        data.fontFamily = FONT_FAMILY_REGULAR;
        break;
    case 2:
        set(r.eReasonType == 3 ? QStringLiteral("三日") : QString(), grey, Right);
        data.fontFamily = FONT_FAMILY_REGULAR;
        break;
    case 3:
        set(ListFormat::twoDecimals(r.dZhangdiefu * 100) + QLatin1Char('%'), getColor(change, 0),
            Right);
        break;
    case 4:
        set(ListFormat::twoDecimals(double(r.fNow)), getColor(change, 0), Right);
        break;
    case 5:
        set(ListFormat::formatAmountOrDash(r.dAmount), grey, Right);
        break;
    // Coloured by its own sign, not by the day's change, so a stock that rose can show a net sale
    // in the fall colour.
    case 6:
        set(ListFormat::formatAmountOrDash(r.dNetBuyAmount), getColor(float(r.dNetBuyAmount), 0),
            Right);
        break;
    case 7:
        set(ListFormat::twoDecimals(r.dNetBuyRatio * 100) + QLatin1Char('%'), grey, Right);
        break;
    default:
        return false;
    }
    return true;
}

} // namespace

void StockListView::addNewStockItem(const InfoBriefModel &recordIn)
{
    // The record is kept after its row is written because reloadStyle() writes the rows again from
    // this list when the colours change.
    writeNewShareRow(int(newShareRows.size()), recordIn);
    commitRow();
    newShareRows.append(recordIn);
}

// Writes the cells without committing, as it serves two callers: addNewStockItem() commits the new
// row itself, and reloadStyle() only goes over rows the model already has.
void StockListView::writeNewShareRow(int r, const InfoBriefModel &record)
{
    for (int i = 0; i < titles.size() && std::size_t(i) < fieldIds.size(); ++i) {
        ItemData data;
        data.fieldId = fieldIds[std::size_t(i)];
        bool estimate = false;
        if (!fillNewShareCell(data, record, r + 1, &estimate))
            continue;
        QStandardItem *item = writeCell(r, i, data);
        // Set on every write, because writeCell() leaves the alignment role of an existing cell
        // alone.
        item->setData(
            int(data.fieldId == 1 ? Qt::AlignLeft : Qt::AlignHCenter), Qt::TextAlignmentRole);
        // A reused cell must not keep the mark of the row that stood there before.
        item->setData(estimate ? QVariant(estimateIcon) : QVariant(), Qt::DecorationRole);
    }
}

void StockListView::addLHBItem(const LHBStockListItem &recordIn)
{
    // Follows the same order as addNewStockItem(): write, commit, then store, with a list of its
    // own for the row index and for repainting in a new skin.
    writeDragonTigerRow(int(dragonTigerRows.size()), recordIn);
    commitRow();
    dragonTigerRows.append(recordIn);
}

void StockListView::writeDragonTigerRow(int r, const LHBStockListItem &record)
{
    for (int i = 0; i < titles.size() && std::size_t(i) < fieldIds.size(); ++i) {
        ItemData data;
        data.fieldId = fieldIds[std::size_t(i)];
        if (!fillDragonTigerCell(data, record, r + 1))
            continue;
        QStandardItem *item = writeCell(r, i, data);
        item->setData(
            int(data.fieldId == 1 ? Qt::AlignLeft : Qt::AlignHCenter), Qt::TextAlignmentRole);
    }
}

void StockListView::initNewstockHeader()
{
    if (!frozenTable)
        return;
    // Created without a parent, since setHorizontalHeader() hands it over to the frozen table,
    // which then owns it.
    auto *header = new StockHeaderView(Qt::Horizontal, nullptr);
    frozenTable->setHorizontalHeader(header);
    header->sortField = -1;
    header->hideResume = true;
    // The field ids are copied once, at this moment, so the main header needs to have its own
    // before this is called.
    if (auto *main = qobject_cast<StockHeaderView *>(horizontalHeader()))
        header->fieldIds = main->fieldIds;
    // New shares sort through their own slot instead of clickSection(), so a click on the first
    // column does nothing here rather than restoring the default order.
    connect(header, &QHeaderView::sectionClicked, this, &StockListView::clickNewStockSection);
    header->setSectionResizeMode(QHeaderView::Fixed);
    frozenTable->raise();
}

void StockListView::clickNewStockSection(int logicIndex)
{
    if (logicIndex < 1 || std::size_t(logicIndex) >= fieldIds.size())
        return;
    // The first click on a column gives direction 0, the second on the same column 1, the third 0
    // again. Changing to another column starts over at 0.
    const int direction = logicIndex == lastSortColumn && sortDirection != 1 ? 1 : 0;
    lastSortColumn = logicIndex;
    markSort(fieldIds.at(std::size_t(logicIndex)), direction);
    // The rows go before the reload is asked for, so the page index and offset are already 0 when
    // the signal is sent. The stored new-share records stay, and clearData() must empty them
    // before new rows are added, or these would be written below empty ones.
    removeModelRows();
    emit reload();
}

QString StockListView::getMonthAndDayAndWeek(const QString &date)
{
    if (date.isEmpty())
        return QString();
    const QDate day = dateOf(date);
    // The day is followed directly by the short Chinese weekday name, whatever language the system
    // is set to.
    return monthDay(day)
        + QLocale(QLocale::Chinese, QLocale::China).dayName(day.dayOfWeek(), QLocale::ShortFormat);
}

QString StockListView::getMonthAndDay(const QString &date)
{
    if (date.isEmpty())
        return QString();
    return monthDay(dateOf(date));
}

bool StockListView::isPurchaseDateToday(const QString &date)
{
    if (date.isEmpty())
        return false;
    const QDate day = dateOf(date);
    // The validity test keeps unreadable text from ever counting as today. The time of day plays
    // no part, as dateOf() drops it.
    return day.isValid() && day == MarketClock::today();
}

QString StockListView::getLWRDateInfo(const QString &date)
{
    const QDate day = dateOf(date);
    // Only a day still to come is written as a date. If today is the fifth of March, the sixth
    // gives 03-06, while the fifth, any earlier day, and an empty or unreadable text all give the
    // link text.
    if (date.isEmpty() || !day.isValid() || day <= MarketClock::today())
        return QStringLiteral("查看");
    return monthDay(day);
}

} // namespace Viroz
