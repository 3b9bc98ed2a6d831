#pragma once

#include "model/basepaint.h"

#include <QImage>

namespace Viroz {

// The content painter of the quote tables bound to StockField ids: texts placed by the column
// header, the name-and-code cell in two lines, the limit box behind a change percentage and the
// tag icons with their numbers.
class StandardPaint : public BasePaint
{
    Q_OBJECT

public:
    explicit StandardPaint(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    void drawTag(QPainter *painter, const QRect &cell, const QModelIndex &index) const;

    QImage m_buySignal;
    QImage m_sellSignal;
    QImage m_bull;
    QImage m_ox;
    QImage m_plus;
    QImage m_minus;
};

} // namespace Viroz
