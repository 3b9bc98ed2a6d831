#pragma once

#include "model/basepaint.h"

namespace Viroz {

// The cells of the connect top-ten tables: the text in the cell colour at the column offset; the
// code column shows the six exchange digits.
class GgtTopTenPaint : public BasePaint
{
    Q_OBJECT

public:
    explicit GgtTopTenPaint(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
};

} // namespace Viroz
