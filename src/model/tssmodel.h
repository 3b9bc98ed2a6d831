#pragma once

#include "domain/platechance.h"
#include "widgets/simplestockmodel.h"

#include <QList>

namespace Viroz {

// The plate-opportunity table of "getProPlateChance" rows: change, trend tags, trading signal,
// opportunity strength, limit-up count, money flow and size figures of each plate. Formats on
// every call; sorts locally with SortPlateChanceItem.
class TSSModel : public SimpleStockModel
{
    Q_OBJECT

public:
    explicit TSSModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Sorts by the field bound to column; a column without comparators is only remembered.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int sortOrder() override;
    int sortColumn() override;
    int findStockByCode(QString code, int hintRow) override;
    int findStockByName(QString name, int hintRow) override;

    // A copy of row at position (at the front below 0, appended beyond the end).
    void insertItem(int position, ProPlateChanceItem &row);
    void appendItem(ProPlateChanceItem &row);

    // The page resizes and overwrites the rows directly, inside layout signals.
    QList<ProPlateChanceItem> rows;

private:
    int m_sortColumn = -1;
    int m_sortOrder = Qt::DescendingOrder;
};

} // namespace Viroz
