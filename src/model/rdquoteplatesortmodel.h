#pragma once

#include "model/coderows.h"
#include "model/modelinternalrdquotesortdesc.h"
#include "widgets/simplestockmodel.h"

#include <QList>

namespace Viroz {

// The table model of stock lists of model-side quote rows: the plate stock table of the strategy
// page and the stock list of the stock detail page. Answers by the field id bound to the column,
// sorts locally by any sortable column and maps a column to the server's sort field.
class RDQuotePlateSortModel : public SimpleStockModel
{
    Q_OBJECT

public:
    using Row = ModelInternal::RDQuoteSortDesc;

    explicit RDQuotePlateSortModel(QObject *parent = nullptr);

    // A copy of row at position (at the front for position <= 0, appended beyond the end).
    void insertItem(int position, Row &row);
    void appendItem(Row &row);
    // Removes every row and the cells' stored values; binding, column count and sort stay.
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int sortOrder() override;
    int sortColumn() override;
    // The row of code, trying hintRow first, then the code map; -1 at once when hintRow is at
    // or beyond the rows.
    int findStockByCode(QString code, int hintRow) override;
    int findStockByName(QString name, int hintRow) override;

    // The server sort field of a column of the strategy page's plate stock table; -1 for column
    // -1, 14 for columns outside -1 to 24.
    int getQuoteSortField(int column) const;

    // The page reads, resizes and assigns the rows directly, inside layout signals.
    QList<Row> rows;

private:
    CodeRows<Row> m_codeRows { this, rows, &Row::dtSecCode };
    int m_sortColumn = -1;
    int m_sortOrder = Qt::AscendingOrder;
};

} // namespace Viroz
