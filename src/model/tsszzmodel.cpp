#include "model/tsszzmodel.h"

#include "model/boundedsort.h"
#include "model/platechancecells.h"

namespace Viroz {

TSSZZModel::TSSZZModel(QObject *parent)
    : SimpleStockModel(parent)
{ }

int TSSZZModel::rowCount(const QModelIndex &parent) const
{
    // A table: no cell has rows below it.
    return parent.isValid() ? 0 : rows.size();
}

int TSSZZModel::columnCount(const QModelIndex &parent) const
{
    return SimpleStockModel::columnCount(parent);
}

QVariant TSSZZModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    const int field = getColumnField(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant value = PlateChanceCells::text(rows.at(index.row()), field);
        return value.isValid() ? value : SimpleStockModel::data(index, role);
    }
    if (role == Qt::ForegroundRole) {
        const QString text = data(index, Qt::DisplayRole).toString();
        bool served = false;
        const QColor color = PlateChanceCells::color<StPlateChance>(field, text, &served);
        return served ? QVariant(color) : SimpleStockModel::data(index, role);
    }
    return SimpleStockModel::data(index, role);
}

void TSSZZModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount()
        || (order != Qt::AscendingOrder && order != Qt::DescendingOrder))
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    PlateChanceCells::LessThan<StPlateChance> ascending = nullptr;
    PlateChanceCells::LessThan<StPlateChance> descending = nullptr;
    if (!PlateChanceCells::comparators<StPlateChance>(
            getColumnField(column), &ascending, &descending))
        return;
    emit layoutAboutToBeChanged();
    boundedSort(rows.begin(), rows.end(), order == Qt::AscendingOrder ? ascending : descending);
    emit layoutChanged();
}

int TSSZZModel::sortOrder()
{
    return m_sortOrder;
}

int TSSZZModel::sortColumn()
{
    return m_sortColumn;
}

int TSSZZModel::findStockByCode(QString code, int hintRow)
{
    return PlateChanceCells::find(rows, code, hintRow, &StPlateChance::sDtSecCode);
}

int TSSZZModel::findStockByName(QString name, int hintRow)
{
    return PlateChanceCells::find(rows, name, hintRow, &StPlateChance::sSecName);
}

void TSSZZModel::insertItem(int position, StPlateChance &row)
{
    emit layoutAboutToBeChanged();
    rows.insert(qBound(0, position, rows.size()), row);
    emit layoutChanged();
}

void TSSZZModel::appendItem(StPlateChance &row)
{
    insertItem(rows.size(), row);
}

} // namespace Viroz
