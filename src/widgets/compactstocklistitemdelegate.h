#pragma once

#include <QImage>
#include <QStyledItemDelegate>

namespace Viroz {

// Paints the prebuilt cells of the compact quote list over the standard item background (flash,
// selection, hover), with a separator under each row, the rise/flat/fall bars of field 25 and
// the signal markers of fields 56 and 57.
class CompactStockListItemDelegate : public QStyledItemDelegate
{
public:
    explicit CompactStockListItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintMarker(QPainter *painter, const QRect &rect, int tag) const;

    QImage m_ox;
    QImage m_bull;
    QImage m_plus;
    QImage m_minus;
};

} // namespace Viroz
