#pragma once

#include "model/basepaint.h"

namespace Viroz {

// The cells of the connect holdings ranking: the text in the cell colour at the column offset
// (the model already shortens the code).
class StockRankedPaint : public BasePaint
{
    Q_OBJECT

public:
    explicit StockRankedPaint(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
};

} // namespace Viroz
