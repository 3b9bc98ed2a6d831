#pragma once

#include "model/ggttoptenitem.h"
#include "widgets/simplestockmodel.h"

#include <QColor>
#include <QList>

namespace Viroz {

// A connect top-ten deals table: a display text and a text colour per cell by the field id bound
// to its column (1 code ... 12 holding ratio). The page fills, sorts and announces the rows.
class GgtTopTenModel : public SimpleStockModel
{
    Q_OBJECT

public:
    explicit GgtTopTenModel(QObject *parent = nullptr);
    ~GgtTopTenModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Empties the rows without a signal; the page announces the change.
    void clear();
    // The rows of a new reply in place of the old ones, announced to the views.
    void replaceRows(QList<GgtTopTenItem> incoming);

    // The two-decimal text of multiplier × x, then " %": the connect tables set the sign apart.
    QString floatToStr_(float x, int multiplier) const;
    // 万 above 10000, 亿 from 100000000, else the plain two-decimal text.
    QString floatToManay(float x) const;
    QString intToManay(long long v) const;
    // Grey at exactly 0, fall below, rise otherwise (not-a-number included).
    QColor getColor(float x) const;

    QList<GgtTopTenItem> rows;
};

} // namespace Viroz
