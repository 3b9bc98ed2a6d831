#pragma once

#include "model/basepaint.h"

#include <QImage>
#include <QVector>

namespace Viroz {

// The cells of a strategy pool table, by the field bound to the column: quote texts, the
// operation advice with its star rating (field 10), tags (16, 17) and the trading signal (22).
class MasterStrategyPaint : public BasePaint
{
    Q_OBJECT

public:
    explicit MasterStrategyPaint(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    void drawTag(QPainter *painter, const QRect &cell, const QModelIndex &index,
        const QString &text, int textTop) const;
    void drawSignal(QPainter *painter, const QRect &cell, const QModelIndex &index) const;

    QImage m_buySignal;
    QImage m_sellSignal;
    QImage m_bull;
    QImage m_ox;
    QImage m_plus;
    QImage m_minus;
    QVector<QImage> m_stars; // index i: i / 2 stars
};

} // namespace Viroz
