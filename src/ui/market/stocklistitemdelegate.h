#pragma once

#include <QImage>
#include <QStyledItemDelegate>

namespace Viroz {

struct ItemData;

// Draws every cell of the quote table from its ItemData: text cut to fit, the change-percent
// box at the price limits, the rise/flat/fall distribution bar and the trend-signal marks, over
// the grid lines of the cell.
class StockListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit StockListItemDelegate(QObject *parent = nullptr);
    ~StockListItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintText(QPainter *painter, const QRectF &cell, const ItemData &data, bool wholeText,
        bool withBox) const;
    void paintDistribution(QPainter *painter, const QRectF &cell, const ItemData &data) const;
    void paintSignal(QPainter *painter, const QRectF &cell, const ItemData &data) const;

    QImage buySignal;
    QImage sellSignal;
    QImage bull;
    QImage ox;
    QImage plus;
    QImage minus;
};

} // namespace Viroz
