#pragma once

#include "model/boundedsort.h"
#include "model/coderows.h"
#include "model/findrow.h"
#include "model/platechancecells.h"
#include "widgets/simplestockmodel.h"

#include <QList>

namespace Viroz {

// The plate-opportunity table over one wire record (ProPlateChanceItem or StPlateChance): the
// cells, colours and sort keys come from PlateChanceCells, which knows what each record serves.
// Formats on every call; sorts locally. TSSModel and TSSZZModel name the two instances.
template<typename Row>
class PlateChanceTableModel : public SimpleStockModel
{
public:
    explicit PlateChanceTableModel(QObject *parent = nullptr)
        : SimpleStockModel(parent)
    { }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A table: no cell has rows below it.
        return parent.isValid() ? 0 : rows.size();
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return SimpleStockModel::columnCount(parent);
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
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
            const QColor color = PlateChanceCells::color<Row>(field, text, &served);
            return served ? QVariant(color) : SimpleStockModel::data(index, role);
        }
        return SimpleStockModel::data(index, role);
    }

    // Sorts by the field bound to column; a column without comparators is only remembered.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override
    {
        if (column < 0 || column >= columnCount()
            || (order != Qt::AscendingOrder && order != Qt::DescendingOrder))
            return;
        m_sortColumn = column;
        m_sortOrder = order;
        const PlateChanceCells::LessThan<Row> before = sortedBefore();
        if (!before)
            return;
        emit layoutAboutToBeChanged();
        // Stable: plates of equal keys (limit-up counts, untagged plates) keep the server's order
        // at every refresh rather than trading places.
        boundedStableSort(rows.begin(), rows.end(), before);
        emit layoutChanged();
    }

    // After a push changed the figures of row: moves it past the rows it now sorts strictly
    // before or after, so that the table stays in the order its header shows; equal keys keep
    // their places. Views and the selection follow the row. Returns its new position.
    int keepSorted(int row)
    {
        const PlateChanceCells::LessThan<Row> before = sortedBefore();
        if (!before || row < 0 || row >= rows.size())
            return row;
        // Comparators may answer true for equal keys: only a strict order moves a row.
        const auto strictly = [&](int a, int b) {
            return before(rows.at(a), rows.at(b)) && !before(rows.at(b), rows.at(a));
        };
        int to = row;
        while (to > 0 && strictly(row, to - 1))
            --to;
        if (to == row) {
            while (to + 1 < rows.size() && strictly(to + 1, row))
                ++to;
        }
        if (to == row)
            return row;
        if (!beginMoveRows(QModelIndex(), row, row, QModelIndex(), to > row ? to + 1 : to))
            return row;
        rows.move(row, to);
        endMoveRows();
        return to;
    }

    int sortOrder() override { return m_sortOrder; }
    int sortColumn() override { return m_sortColumn; }

    int findStockByCode(QString code, int hintRow) override
    {
        return m_codeRows.find(code, hintRow);
    }

    int findStockByName(QString name, int hintRow) override
    {
        return findRow(rows, name, hintRow, &Row::sSecName);
    }

    // A copy of row at position (at the front below 0, appended beyond the end).
    void insertItem(int position, Row &row)
    {
        emit layoutAboutToBeChanged();
        rows.insert(qBound(0, position, rows.size()), row);
        emit layoutChanged();
    }

    void appendItem(Row &row) { insertItem(rows.size(), row); }

    // The page resizes and overwrites the rows directly, inside layout signals.
    QList<Row> rows;

private:
    // The less-than of the sort column and order; null while the model has none.
    PlateChanceCells::LessThan<Row> sortedBefore() const
    {
        PlateChanceCells::LessThan<Row> ascending = nullptr;
        PlateChanceCells::LessThan<Row> descending = nullptr;
        if (m_sortColumn < 0
            || !PlateChanceCells::comparators<Row>(
                getColumnField(m_sortColumn), &ascending, &descending))
            return nullptr;
        return m_sortOrder == Qt::AscendingOrder ? ascending : descending;
    }

    CodeRows<Row> m_codeRows { this, rows, &Row::sDtSecCode };
    int m_sortColumn = -1;
    int m_sortOrder = Qt::DescendingOrder;
};

} // namespace Viroz
