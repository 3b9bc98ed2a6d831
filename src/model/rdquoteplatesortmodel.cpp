/*
 * Answers a stock table's cells from a list of quote rows, the field bound to a column deciding
 * what is read, coloured and sorted. Display hands out texts already stored in the row, or a tag
 * model for the trend and signal fields, and several colours are then worked out from that same
 * text. Sorting looks up a comparator pair by field and reorders the list itself. Fields the rows
 * do not cover fall through to SimpleStockModel, so the columns must be bound before data or sort
 * can reach the row figures.
 */
#include "model/rdquoteplatesortmodel.h"

#include "cache/cachemanager.h"
#include "model/boundedsort.h"
#include "model/displayrules.h"
#include "model/findrow.h"
#include "model/longshorttagadapter.h"
#include "model/sortrdquotesortdesc.h"
#include "model/stockfield.h"

#include <QColor>

#include <array>

namespace Viroz {

namespace {

using Row = ModelInternal::RDQuoteSortDesc;
using LessThan = bool (*)(const Row &, const Row &);
using S = SortRDQuoteSortDesc;

// The two comparators of one field. The pointers have no initial value, so they may be used only
// after comparatorsFor has returned true.
struct ComparatorPair
{
    LessThan ascending;
    LessThan descending;
};

// Maps a field id to its comparators and writes *pair only when it returns true. A field missing
// here cannot be sorted locally even if data() shows it: StockFieldNetVolume has a text and a
// colour but no case, so it ends in the default.
bool comparatorsFor(int field, ComparatorPair *pair)
{
    switch (field) {
    // The combined column and the plain code column share one pair, so both give the same row
    // order.
    case StockFieldNameAndCode:
    case StockFieldCode:
        *pair = { S::_sortByNameAndCodeAsc, S::_sortByNameAndCodeDesc };
        return true;
    case StockFieldName:
        *pair = { S::_sortByNameAsc, S::_sortByNameDesc };
        return true;
    case StockFieldNetMoney:
        *pair = { S::_sortByNetMoneyAsc, S::_sortByNetMoneyDesc };
        return true;
    case StockFieldChange:
        *pair = { S::_sortByChgAsc, S::_sortByChgDesc };
        return true;
    case StockFieldNow:
        *pair = { S::_sortByNowAsc, S::_sortByNowDesc };
        return true;
    case StockFieldDay5Change:
        *pair = { S::_sortByDay5ChgAsc, S::_sortByDay5ChgDesc };
        return true;
    case StockFieldDay10Change:
        *pair = { S::_sortByDay10ChgAsc, S::_sortByDay10ChgDesc };
        return true;
    case StockFieldDay20Change:
        *pair = { S::_sortByDay20ChgAsc, S::_sortByDay20ChgDesc };
        return true;
    case StockFieldVolume:
        *pair = { S::_sortByVolumnAsc, S::_sortByVolumnDesc };
        return true;
    case StockFieldAmount:
        *pair = { S::_sortByAmountAsc, S::_sortByAmountDesc };
        return true;
    case StockFieldCircValue:
        *pair = { S::_sortByLTSZAsc, S::_sortByLTSZDesc };
        return true;
    case StockFieldTotalValue:
        *pair = { S::_sortByZSZAsc, S::_sortByZSZDesc };
        return true;
    case StockFieldAmountRatio:
        *pair = { S::_sortByAmountRatioAsc, S::_sortByAmountRatioDesc };
        return true;
    case StockFieldShortTrend:
        *pair = { S::_sortByShortTrendAsc, S::_sortByShortTrendDesc };
        return true;
    case StockFieldLongTrend:
        *pair = { S::_sortByLongTrendAsc, S::_sortByLongTrendDesc };
        return true;
    case StockFieldSpeed:
        *pair = { S::_sortByChgSpeedAsc, S::_sortByChgSpeedDesc };
        return true;
    case StockFieldTurnover:
        *pair = { S::_sortByHSLAsc, S::_sortByHSLDesc };
        return true;
    case StockFieldSignal:
        *pair = { S::_sortByCPSigAsc, S::_sortByCPSigDesc };
        return true;
    case StockFieldChangeValue:
        *pair = { S::_sortByChgValueAsc, S::_sortByChgValueDesc };
        return true;
    case StockFieldTurnoverZ:
        *pair = { S::_sortByHSZAsc, S::_sortByHSZDesc };
        return true;
    case StockFieldVolumeRatio:
        *pair = { S::_sortByVolumnRatioAsc, S::_sortByVolumnRatioDesc };
        return true;
    case StockFieldAmplitude:
        *pair = { S::_sortByZFAsc, S::_sortByZFDesc };
        return true;
    case StockFieldCircValueZ:
        *pair = { S::_sortByLTSZZAsc, S::_sortByLTSZZDesc };
        return true;
    case StockFieldSealAmount:
        *pair = { S::_sortByFDAmountAsc, S::_sortByFDAmountDesc };
        return true;
    case StockFieldSealVolumeRatio:
        *pair = { S::_sortByFCRatioAsc, S::_sortByFCRatioDesc };
        return true;
    case StockFieldSealRatio:
        *pair = { S::_sortByFDRatioAsc, S::_sortByFDRatioDesc };
        return true;
    default:
        return false;
    }
}

// The colour is chosen from the formatted text rather than the raw figure, so two cells that read
// the same get the same colour.
QColor textColor(const QString &text)
{
    return QColor(DisplayRules::stockListTextColor(text));
}

// Colours a cell by the row's price against its previous close, not by the cell's own figure: with
// now 10.50 and preClose 10.00, a seal amount takes the same colour as the price beside it. A cell
// showing the missing marker stays in the neutral text colour.
QColor priceColor(const QString &text, const Row &row)
{
    if (text == TEXT_MISSING)
        return QColor(COLOR_TEXT);
    return QColor(getColor(row.now, row.preClose));
}

} // namespace

RDQuotePlateSortModel::RDQuotePlateSortModel(QObject *parent)
    : SimpleStockModel(parent)
{ }

// Puts the row exactly where asked and does not sort it in, even when a sort is recorded. The
// position is clamped: among 5 rows, -3 becomes 0 and 99 becomes 5.
void RDQuotePlateSortModel::insertItem(int position, Row &row)
{
    emit layoutAboutToBeChanged();
    rows.insert(qBound(0, position, rows.size()), row);
    emit layoutChanged();
}

void RDQuotePlateSortModel::appendItem(Row &row)
{
    insertItem(rows.size(), row);
}

// Rows, stored cells and persistent indexes all change between the two layout signals, so no view
// is told of a state where only some of them are gone.
void RDQuotePlateSortModel::clear()
{
    emit layoutAboutToBeChanged();
    rows.clear();
    clearCellData();
    // No row is left: the indexes views keep point nowhere after the change.
    const QModelIndexList kept = persistentIndexList();
    // Both lists must have the same length, as each old index is replaced by the one at its place;
    // default-built indexes are invalid, which is what a removed row needs.
    changePersistentIndexList(kept, QVector<QModelIndex>(kept.size()).toList());
    emit layoutChanged();
}

int RDQuotePlateSortModel::rowCount(const QModelIndex &parent) const
{
    // A table: no cell has rows below it.
    return parent.isValid() ? 0 : rows.size();
}

int RDQuotePlateSortModel::columnCount(const QModelIndex &parent) const
{
    return SimpleStockModel::columnCount(parent);
}

// Does no formatting: it returns the strings the row already carries. Whoever changes a row's
// figures directly must also refresh its texts, or the table goes on showing the old ones.
QVariant RDQuotePlateSortModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // The list is public and can shrink while a view still holds an older index, so the row is
    // checked before rows.at(), which requires a valid position. Such a cell reads as an empty
    // string.
    if (index.row() >= rows.size())
        return QString();
    const Row &row = rows.at(index.row());
    const int field = getColumnField(index.column());

    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (field) {
        case StockFieldNameAndCode:
            return row.nameCodeText;
        case StockFieldName:
            return row.name;
        case StockFieldCode:
            return row.dtSecCode;
        case StockFieldNetVolume:
            return row.netVolumeText;
        case StockFieldNetMoney:
            return row.netMoneyText;
        case StockFieldChange:
            return row.chgText;
        case StockFieldNow:
            return row.nowText;
        case StockFieldDay5Change:
            return row.day5ChgText;
        case StockFieldDay10Change:
            return row.day10ChgText;
        case StockFieldDay20Change:
            return row.day20ChgText;
        case StockFieldVolume:
            return row.volumeText;
        case StockFieldAmount:
            return row.amountText;
        case StockFieldCircValue:
            return row.circValueText;
        case StockFieldTotalValue:
            return row.totalValueText;
        case StockFieldAmountRatio:
            return row.amountRatioText;
        // The tag fields answer with a model object instead of a string, so whatever paints these
        // columns has to unpack that type from the QVariant.
        case StockFieldShortTrend:
            return QVariant::fromValue(
                LongShortTagAdapter().getLongShortTagModel(row.shortTrendTag));
        case StockFieldLongTrend:
            return QVariant::fromValue(
                LongShortTagAdapter().getLongShortTagModel(row.longTrendTag));
        case StockFieldSpeed:
            return row.speedText;
        case StockFieldTurnover:
            return row.turnoverText;
        case StockFieldSignal:
            return QVariant::fromValue(LongShortTagAdapter().getLongShortTagModel(row.signalTag));
        case StockFieldChangeValue:
            return row.chgValueText;
        case StockFieldTurnoverZ:
            return row.turnoverZText;
        case StockFieldVolumeRatio:
            return row.volumeRatioText;
        case StockFieldAmplitude:
            return row.amplitudeText;
        case StockFieldCircValueZ:
            return row.circValueZText;
        case StockFieldSealAmount:
            return row.sealAmountText;
        case StockFieldSealVolumeRatio:
            return row.sealVolumeRatioText;
        case StockFieldSealRatio:
            return row.sealRatioText;
        // A field without a row member is answered from the base class, for editing as well as for
        // display.
        default:
            return SimpleStockModel::data(index, role);
        }
    }

    if (role == Qt::ForegroundRole) {
        // Asks this method again for the display text, so the colour follows what the cell shows,
        // including the missing marker. The inner call returns from the display branch, so the
        // recursion ends after one level.
        const QString text = data(index, Qt::DisplayRole).toString();
        switch (field) {
        case StockFieldName:
            // Read from the cache manager at every call, so a changed colour appears with the next
            // repaint.
            return QColor(CacheManager::instance()->orangeTextColor);
        case StockFieldCode:
        case StockFieldVolume:
        case StockFieldAmount:
        case StockFieldCircValue:
        case StockFieldTotalValue:
        case StockFieldAmountRatio:
        case StockFieldTurnover:
        case StockFieldTurnoverZ:
        case StockFieldVolumeRatio:
        case StockFieldAmplitude:
        case StockFieldCircValueZ:
            return QColor(COLOR_TEXT);
        case StockFieldNetVolume:
        case StockFieldNow:
        case StockFieldSealAmount:
        case StockFieldSealVolumeRatio:
        case StockFieldSealRatio:
        // This field has no case in the display branch: its text comes from the base class while
        // its colour still follows the row's price.
        case StockFieldUnused1032:
            return priceColor(text, row);
        case StockFieldNetMoney:
        case StockFieldChange:
        case StockFieldDay5Change:
        case StockFieldDay10Change:
        case StockFieldDay20Change:
        case StockFieldSpeed:
        case StockFieldChangeValue:
            return textColor(text);
        default:
            return SimpleStockModel::data(index, role);
        }
    }
    return SimpleStockModel::data(index, role);
}

// Reorders the rows in place once per call; later inserts or direct changes to the list are not
// sorted until the next call. A column outside the table, -1 included, changes nothing, not even
// the recorded sort.
void RDQuotePlateSortModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount()
        || (order != Qt::AscendingOrder && order != Qt::DescendingOrder))
        return;
    // Recorded before the comparators are looked up, so sortColumn() and sortOrder() report the
    // request even when the field has no local order and the rows stay as they are.
    m_sortColumn = column;
    m_sortOrder = order;
    ComparatorPair pair;
    if (!comparatorsFor(getColumnField(column), &pair))
        return;
    emit layoutAboutToBeChanged();
    // Stable: rows whose shown values are equal keep the server's order, rather than trading
    // places at every refresh of the same figures.
    boundedStableSort(
        rows.begin(), rows.end(), order == Qt::AscendingOrder ? pair.ascending : pair.descending);
    emit layoutChanged();
}

// Ascending until a first sort is accepted, so it tells something only once sortColumn() is no
// longer -1.
int RDQuotePlateSortModel::sortOrder()
{
    return m_sortOrder;
}

int RDQuotePlateSortModel::sortColumn()
{
    return m_sortColumn;
}

int RDQuotePlateSortModel::findStockByCode(QString code, int hintRow)
{
    return m_codeRows.find(code, hintRow);
}

// Unlike the code lookup, this one does not use the code map: findRow is given the rows themselves
// and compares their name member.
int RDQuotePlateSortModel::findStockByName(QString name, int hintRow)
{
    return findRow(rows, name, hintRow, &Row::name);
}

// Goes by column position and not by the bound field, so the table below must be changed together
// with the column order of the page that uses it.
int RDQuotePlateSortModel::getQuoteSortField(int column) const
{
    static constexpr std::array<int, 26> sortFields = { -1, 1, 0, 14, 5, 56, 57, 7, 9, 39, 36, 48,
        12, 13, 44, 45, 46, 16, 17, 18, 21, 22, 6, 47, 20, 23 };
    // Shifted by one so that column -1 lands on the first entry. Column 0 reads index 1 and gives
    // 1, column 2 reads index 3 and gives 14, column 24 reads the last entry and gives 23; column
    // 25 is past the end and falls back to 14.
    const int index = column + 1;
    if (index < 0 || index >= int(sortFields.size()))
        return 14;
    return sortFields[std::size_t(index)];
}

} // namespace Viroz

#include "moc_rdquoteplatesortmodel.cpp"
