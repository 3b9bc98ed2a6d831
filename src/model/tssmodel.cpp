#include "model/tssmodel.h"

#include "model/boundedsort.h"
#include "model/platechancecells.h"

namespace Viroz {

TSSModel::TSSModel(QObject *parent)
    : SimpleStockModel(parent)
{ }

int TSSModel::rowCount(const QModelIndex &parent) const
{
    // A table: no cell has rows below it.
    return parent.isValid() ? 0 : rows.size();
}

int TSSModel::columnCount(const QModelIndex &parent) const
{
    return SimpleStockModel::columnCount(parent);
}

QVariant TSSModel::data(const QModelIndex &index, int role) const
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
        const QColor color = PlateChanceCells::color<ProPlateChanceItem>(field, text, &served);
        return served ? QVariant(color) : SimpleStockModel::data(index, role);
    }
    return SimpleStockModel::data(index, role);
}

void TSSModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount()
        || (order != Qt::AscendingOrder && order != Qt::DescendingOrder))
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    PlateChanceCells::LessThan<ProPlateChanceItem> ascending = nullptr;
    PlateChanceCells::LessThan<ProPlateChanceItem> descending = nullptr;
    if (!PlateChanceCells::comparators<ProPlateChanceItem>(
            getColumnField(column), &ascending, &descending))
        return;
    emit layoutAboutToBeChanged();
    boundedSort(rows.begin(), rows.end(), order == Qt::AscendingOrder ? ascending : descending);
    emit layoutChanged();
}

int TSSModel::sortOrder()
{
    return m_sortOrder;
}

int TSSModel::sortColumn()
{
    return m_sortColumn;
}

int TSSModel::findStockByCode(QString code, int hintRow)
{
    return PlateChanceCells::find(rows, code, hintRow, &ProPlateChanceItem::sDtSecCode);
}

int TSSModel::findStockByName(QString name, int hintRow)
{
    return PlateChanceCells::find(rows, name, hintRow, &ProPlateChanceItem::sSecName);
}

void TSSModel::insertItem(int position, ProPlateChanceItem &row)
{
    emit layoutAboutToBeChanged();
    rows.insert(qBound(0, position, rows.size()), row);
    emit layoutChanged();
}

void TSSModel::appendItem(ProPlateChanceItem &row)
{
    insertItem(rows.size(), row);
}

} // namespace Viroz
