#pragma once

#include "model/basepaint.h"

#include <QImage>

namespace Viroz {

// The cells of the market-analysis table, by column position: texts at the left or right edge
// and the two trend tags as an icon and a number. The table shows no selection, flash or grid.
class MarketAnalysisPaint : public BasePaint
{
    Q_OBJECT

public:
    explicit MarketAnalysisPaint(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    // The width a text cell's painting takes: the text, its margin at the edge it keeps to and
    // room clear of the neighbouring column's text. The trend tags fit in their titles' width.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void drawTag(QPainter *painter, const QRect &cell, const QModelIndex &index) const;

    QImage m_bull;
    QImage m_ox;
    QImage m_plus;
    QImage m_minus;
};

} // namespace Viroz
