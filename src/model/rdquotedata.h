#pragma once

#include "model/rdquotesortdescmodel.h"
#include "widgets/simplestockmodel.h"

#include <QHash>
#include <QList>

namespace Viroz {

// The table model of the quote tables whose rows are quote rows: the watch list and the plate
// and plate-stock lists of the stock detail page. Cells are answered by the field id bound to the
// column; every text was formatted once by the row's caculate().
class RDQuoteData : public SimpleStockModel
{
    Q_OBJECT

public:
    explicit RDQuoteData(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Empties the rows inside a layout change, then the code map.
    void clear();
    // Replaces every row in one layout change and rebuilds the code map. Indexes that views
    // keep (current and selected rows) follow their security to its new row, and become
    // invalid when it is gone.
    void replaceRows(const QList<RDQuoteSortDescModel> &newRows);
    // Rebuilds the code -> row map; owners call it after every replacement or reordering of rows.
    void saveMapper();
    // The row of a security code (exact comparison), -1 when the map has none.
    int getRowByCode(const QString &code) const;
    // After rows[row] was updated in place from before: announces each run of the row's cells
    // whose text, colour or box changed, rather than the whole row. Every cell announced is
    // painted again, and a pushed quote changes a few of a row's figures only.
    void rowUpdated(int row, const RDQuoteSortDescModel &before);

    // Owners assign or update the rows directly (between layout signals) and then call saveMapper.
    QList<RDQuoteSortDescModel> rows;
    // Whether a change percentage at its limit price is highlighted (user setting of type 2).
    bool highlightLimit = false;
    QHash<QString, int> codeRows;

private:
    // What data() answers for a row's cell of field in one of the roles the rows decide;
    // invalid where the cell store answers instead.
    QVariant shown(const RDQuoteSortDescModel &row, int field, int role) const;
    bool atLimitUp(const RDQuoteSortDescModel &row) const;
    bool atLimitDown(const RDQuoteSortDescModel &row) const;
};

} // namespace Viroz
