#pragma once

#include "model/hshksortdescmodel.h"
#include "widgets/simplestockmodel.h"

#include <QVector>

namespace Viroz {

// The connect holdings ranking: a display text and a text colour per cell by the field id bound
// to its column (0 code ... 22 circulating value). The page fills, sorts, patches and announces
// the rows.
class StocksRankedModel : public SimpleStockModel
{
    Q_OBJECT

public:
    explicit StocksRankedModel(QObject *parent = nullptr);
    ~StocksRankedModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Empties the rows (keeping their capacity) without a signal.
    void clear();
    // The rows of a new reply in place of the old ones, announced to the views.
    void replaceRows(QVector<HSHKSortDescModel> incoming);

    // The two-decimal text of multiplier × x, then " %" (a space before the sign, unlike the
    // change and the share of all shares); "∞" for positive infinity.
    QString floatToStr_(float x, int multiplier) const;
    // "--" for a missing value, else as the top-ten table's.
    QString floatToManay(float x) const;
    // "--" for 0, else as the top-ten table's.
    QString intToManay(long long v) const;

    QVector<HSHKSortDescModel> rows;
};

} // namespace Viroz
