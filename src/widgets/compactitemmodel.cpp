/*
 * Keeps the rows of a quote table and prepares their display cells ahead of painting. buildCell
 * turns one figure of a row into text and colour, rebuild does so for each id in the field list,
 * and data hands the finished cells to the view under Qt::UserRole. For a refill the field list is
 * set first, then come beginUpdate, addItem for each row and endUpdate. A push goes through
 * refreshModel, which overwrites the matching row, rebuilds its cells and, for a flash, starts a
 * timer that ends in clearColor.
 */
#include "widgets/compactitemmodel.h"

#include "core/constants.h"
#include "widgets/listformat.h"
#include "widgets/widgetskin.h"

#include <QColor>
#include <QFont>
#include <QTimer>

#include <cmath>

namespace Viroz {

namespace {

// All flashes share this one delay, so they fall due in the order they began. clearColor relies on
// that when it takes the oldest pending code.
const int flashMilliseconds = 1000;
// A column position, not a field id: another order in the field list puts the flash on a different
// figure.
const int flashColumn = 4;

const int compactItemDataRegistered = qRegisterMetaType<CompactItemData>("CompactItemData");

CompactItemData compactCell(int field, const QString &text, const QString &color)
{
    CompactItemData data;
    data.field = field;
    data.text = text;
    data.color = color;
    return data;
}

CompactItemData missing(int field)
{
    return compactCell(field, QStringLiteral("--"), WidgetSkin::grey());
}

// Takes a fraction, so 0.05 is passed on as 5.
QString ratioPercent(float ratio)
{
    return ListFormat::percentText(ratio * 100.0f);
}

// The change of price against a base in per cent; "--" without a price or without a base.
CompactItemData changeAgainst(int field, float price, float base)
{
    // A zero base would also divide by zero below.
    if (price == 0 || base == 0)
        return missing(field);
    // A price of 11 against a base of 10 gives 1 * 100 / 10 = 10. The colour compares with the
    // same base, so a row that is up on the day can still show a falling figure against an older
    // base.
    const float change = (price - base) * 100.0f / base;
    return compactCell(field, ListFormat::percentText(change), ListFormat::signColor(price, base));
}

} // namespace

CompactItemModel::CompactItemModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    Q_UNUSED(compactItemDataRegistered);
}

CompactItemModel::~CompactItemModel()
{
    qDeleteAll(m_rows);
}

// Depends only on the row, the field id and the skin's current colours, so a cell keeps its old
// colours until it is built again. For most figures zero means that there is no value and gives
// the grey "--".
CompactItemData CompactItemModel::buildCell(const CompactModel &row, int field)
{
    using namespace ListFormat;
    const QString grey = WidgetSkin::grey();
    const QString name = WidgetSkin::nameColor();
    switch (field) {
    case -1:
        return compactCell(field, QString::number(row.seq), grey);
    case 0:
        // A code of five or more characters loses its first four; a shorter one is shown whole.
        return compactCell(field, row.secCode.size() < 5 ? row.secCode : row.secCode.mid(4), grey);
    case 1: {
        if (row.name.isEmpty())
            return compactCell(field, QString(), QString());
        CompactItemData data = compactCell(field, row.name, name);
        data.font = FONT_FAMILY_REGULAR;
        return data;
    }
    case 5:
        return compactCell(field, priceOrDash(row.price), priceColor(row.price, row.preClose));
    case 6:
    case 20:
    case 47: {
        const float value = field == 6 ? row.circValue
            : field == 20              ? row.totalValue
                                       : row.circValueZ;
        return value == 0 ? missing(field) : compactCell(field, formatAmount(value), name);
    }
    case 7:
        return compactCell(
            field, changeOrDash(row.price, row.preClose), priceColor(row.price, row.preClose));
    case 9:
        return compactCell(
            field, speedOrDash(row.traded(), row.speed), speedColor(row.traded(), row.speed));
    case 12:
        return row.volumeRatio == 0 ? missing(field)
                                    : compactCell(field, twoDecimals(row.volumeRatio), name);
    case 13:
        // The open is zero before the first trade, when high and low say nothing yet; a zero
        // preClose would divide by zero. With high 11, low 10.5 and preClose 10 the result is 0.5
        // * 100 / 10 = 5 per cent.
        if (row.open == 0 || row.preClose == 0)
            return missing(field);
        return compactCell(field,
            twoDecimals((row.high - row.low) * 100.0f / row.preClose) + QLatin1Char('%'), name);
    case 14:
        return changeAgainst(field, row.price, row.preClose);
    case 15:
    case 36:
    case 48: {
        // A turnover is of trades: the call auction's indicative volume turns nothing over.
        const float value = field == 15 ? row.orderRatio
            : !row.traded()             ? 0.0f
            : field == 36               ? row.turnover
                                        : row.turnoverZ;
        return value == 0 ? missing(field) : compactCell(field, ratioPercent(value), name);
    }
    case 16:
        return changeAgainst(field, row.price, row.base5);
    case 17:
        return changeAgainst(field, row.price, row.base10);
    case 18:
        return changeAgainst(field, row.price, row.base20);
    case 21:
    case 22: {
        const float value = field == 21 ? row.volume : row.amount;
        return value == 0 ? missing(field) : compactCell(field, formatAmount(value), name);
    }
    case 23:
        if (row.amount == 0 || row.circValue == 0)
            return missing(field);
        return compactCell(
            field, twoDecimals(row.amount * 100.0f / row.circValue) + QLatin1Char('%'), name);
    case 25:
        return compactCell(field,
            QString::number(row.riseCount) + QLatin1Char(':') + QString::number(row.flatCount)
                + QLatin1Char(':') + QString::number(row.fallCount),
            grey);
    case 39: {
        // Money flows with the continuous trades: none before the first.
        if (!row.flowed())
            return missing(field);
        // Entries 0 and 2 count as inflow, 1 and 3 as outflow, added in double to limit rounding.
        // Flows of 5, 2, 3 and 1 give 8 in and 3 out, a net of 5 in the rise colour.
        const double in = double(row.moneyFlow[0]) + row.moneyFlow[2];
        const double out = double(row.moneyFlow[1]) + row.moneyFlow[3];
        const QString text = ListFormat::formatNetAmount(in - out);
        const QString color = in > out ? WidgetSkin::riseColor()
            : out > in                 ? WidgetSkin::fallColor()
                                       : grey;
        return compactCell(field, text, color);
    }
    case 44:
        // The sign of the amount is dropped from the text, and the colour comes from the price
        // against preClose instead. Fields 45 and 46 do the same.
        return row.sealAmount == 0 ? missing(field)
                                   : compactCell(field, formatAmount(std::fabs(row.sealAmount)),
                                       signColor(row.price, row.preClose));
    case 45:
        return row.sealTurnoverRatio == 0
            ? missing(field)
            : compactCell(field, twoDecimals(std::fabs(row.sealTurnoverRatio)),
                signColor(row.price, row.preClose));
    case 46:
        return row.sealRatio == 0 ? missing(field)
                                  : compactCell(field, ratioPercent(std::fabs(row.sealRatio)),
                                      signColor(row.price, row.preClose));
    case 56:
    case 57: {
        const CompactTag &tag = field == 56 ? row.shortTag : row.longTag;
        CompactItemData data = compactCell(field, QString::number(tag.tag), grey);
        // The tag's value travels in extra beside the text, and a zero stays "0" here rather than
        // turning into "--".
        data.extra = QString::number(tag.value);
        return data;
    }
    case 1001:
        if (row.curVolume == 0)
            return missing(field);
        // The limit is inclusive: 500 already takes the large trade colour.
        return compactCell(field, formatAmount(row.curVolume),
            row.curVolume >= 500 ? WidgetSkin::largeTradeColor() : WidgetSkin::smallTradeColor());
    // An unknown id still gives a cell, so the cells stay in step with the field list and later
    // columns don't shift.
    default: {
        CompactItemData empty;
        empty.field = field;
        return empty;
    }
    }
}

// Cells follow the order of m_fields, which lets data use the column number as the index. Without
// the clear, new cells would pile up behind the old ones and the old figures would stay on show.
void CompactItemModel::rebuild(CompactModel *row)
{
    row->cells.clear();
    for (int field : m_fields)
        row->cells.append(buildCell(*row, field));
}

// The model takes ownership of the row and deletes it later, so it must come from new and not be
// deleted by the caller. No insert signal is sent, so with a view attached the call belongs
// between beginUpdate and endUpdate. A null row is ignored.
void CompactItemModel::addItem(CompactModel *row)
{
    if (!row)
        return;
    rebuild(row);
    m_rows.append(row);
}

// Each call must be matched by endUpdate, or the views stay in the middle of a reset. Without
// clear the old rows remain and addItem appends to them.
void CompactItemModel::beginUpdate(bool clear)
{
    beginResetModel();
    if (clear) {
        qDeleteAll(m_rows);
        m_rows.clear();
    }
}

void CompactItemModel::endUpdate()
{
    endResetModel();
}

// Runs a reset of its own, so it belongs outside a beginUpdate and endUpdate pair. A negative
// count becomes 0.
void CompactItemModel::setColumnCount(int count)
{
    beginResetModel();
    m_columnCount = qMax(0, count);
    endResetModel();
}

// Rows already held keep the cells of the old list until they are rebuilt, so set the list before
// adding rows.
void CompactItemModel::setFieldList(std::vector<int> fields)
{
    m_fields = std::move(fields);
}

void CompactItemModel::setTitleList(const QStringList &titles)
{
    m_titles = titles;
}

// A linear search that returns the first match, or -1 when the code isn't held.
int CompactItemModel::rowOf(const QString &secCode) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row)->secCode == secCode)
            return row;
    }
    return -1;
}

void CompactItemModel::announceRow(int row)
{
    // Every column of the row: a push changes figures in any of them.
    if (m_columnCount > 0)
        emit dataChanged(index(row, 0), index(row, m_columnCount - 1));
}

// Copies only the figures listed here; the name, preClose, the older bases and the tags stay as
// they were filled. A push for a code without a row is dropped.
void CompactItemModel::refreshModel(const CompactModel &update)
{
    const int row = rowOf(update.secCode);
    if (row < 0)
        return;
    CompactModel *target = m_rows.at(row);
    target->price = update.price;
    // The open too: a row filled before the first trade must not keep its zero open, and with it
    // "--" for the figures of trades, for the rest of the day.
    target->open = update.open;
    target->low = update.low;
    target->high = update.high;
    target->speed = update.speed;
    target->turnover = update.turnover;
    target->volumeRatio = update.volumeRatio;
    target->volume = update.volume;
    target->amount = update.amount;
    target->circValue = update.circValue;
    target->totalValue = update.totalValue;
    // A push without a flash also ends one that is still running.
    target->flash = update.flash;
    // The cells must be new before the signal goes out, because the views then read them through
    // data.
    rebuild(target);
    announceRow(row);
    if (update.flash) {
        // The code is queued rather than the row number, since a refill can move or remove rows
        // before the timer fires.
        m_pending.append(update.secCode);
        QTimer::singleShot(flashMilliseconds, this, &CompactItemModel::clearColor);
    }
}

// Two flashing pushes for one code at 0 and 400 ms queue it twice. At 1000 ms the first entry is
// taken and the second keeps the flash on; at 1400 ms the second is taken and the flash ends.
void CompactItemModel::clearColor()
{
    if (m_pending.isEmpty())
        return;
    // Only the flash ends: the row keeps the figures of its latest push, and it keeps flashing
    // while a later push for it is still pending.
    const QString code = m_pending.takeFirst();
    if (m_pending.contains(code))
        return;
    // The row may be gone by now, because beginUpdate deletes rows but leaves m_pending as it is.
    const int row = rowOf(code);
    if (row < 0)
        return;
    // The flash affects only the background that data works out, so the cells need no rebuild.
    m_rows.at(row)->flash = false;
    announceRow(row);
}

int CompactItemModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int CompactItemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant CompactItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const CompactModel *row = m_rows.at(index.row());
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft);
    case Qt::BackgroundRole:
        // The shade follows the price at the time of painting, and a price equal to preClose takes
        // the same shade as a rise.
        if (row->flash && index.column() == flashColumn)
            return QColor(row->price >= row->preClose ? QStringLiteral("#31191D")
                                                      : QStringLiteral("#122a1e"));
        return QVariant();
    case Qt::UserRole:
        // The column count is set apart from the field list and may exceed it, so a column without
        // a cell gives an empty value.
        if (index.column() >= row->cells.size())
            return QVariant();
        return QVariant::fromValue(row->cells.at(index.column()));
    // Qt::DisplayRole ends here as well, so a delegate has to read the text from the UserRole
    // cell.
    default:
        return QVariant();
    }
}

QVariant CompactItemModel::headerData(int section, Qt::Orientation, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        // value() gives an empty string for a column beyond the title list, where at() would be
        // out of range.
        return m_titles.value(section);
    case Qt::FontRole: {
        QFont font;
        font.setPointSize(13);
        return font;
    }
    case Qt::ForegroundRole:
        return QColor(QStringLiteral("#d3d8df"));
    default:
        return QVariant();
    }
}

} // namespace Viroz

#include "moc_compactitemmodel.cpp"
