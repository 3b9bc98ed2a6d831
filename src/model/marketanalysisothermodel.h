#pragma once

#include "domain/marketanalysis.h"
#include "model/coderows.h"
#include "widgets/simplestockmodel.h"

#include <QList>

namespace Viroz {

// The market-analysis ranking: eleven fixed columns answered by position (name, code, price,
// change, short- and medium-to-long-term trend tags, 5-, 10- and 20-day changes, volume, amount).
// The page asks the server for another order; the model does not sort.
class MarketAnalysisOtherModel : public SimpleStockModel
{
public:
    enum Column {
        NameColumn,
        CodeColumn,
        PriceColumn,
        ChangeColumn,
        ShortTrendColumn,
        LongTrendColumn,
        Day5Column,
        Day10Column,
        Day20Column,
        VolumeColumn,
        AmountColumn,
    };

    explicit MarketAnalysisOtherModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void insertItem(int position, MarketAnalysisOtherDescEx &row);
    void appendItem(MarketAnalysisOtherDescEx &row);
    // The first row of code, through the code map; hintRow as the other quote tables take it.
    int findStockByCode(QString code, int hintRow) override;
    // Whether the rows have figures in column to be ordered by: a price, or a change other than
    // 0, once a row has its price (the call auction's indicative one at the earliest); a volume
    // or an amount once a row has traded or matched; names, codes and trend tags always. Before
    // that the server's order is the codes' order, no ranking by the column.
    bool ordersBy(int column) const;

    // The page resizes and overwrites the rows directly, then calls update().
    QList<MarketAnalysisOtherDescEx> rows;

private:
    CodeRows<MarketAnalysisOtherDescEx> m_codeRows { this, rows,
        &MarketAnalysisOtherDescEx::sDtSecCode };
};

} // namespace Viroz
