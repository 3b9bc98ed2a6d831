#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QStyledItemDelegate>
#include <QVector>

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
    // The table font of a family, made again when the application's font changes.
    const QFont &tableFont(const QString &family) const;
    // The bounds of a text in the painter's font: a figure is measured when it first shows in a
    // font, not at every paint of its cell.
    QRectF textBounds(const QPainter *painter, const QString &text) const;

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
    mutable QHash<QString, QFont> tableFonts;
    mutable QFont tableFontsBase;
    struct MeasuredTexts
    {
        QFont font;
        QHash<QString, QRectF> bounds;
    };
    mutable QVector<MeasuredTexts> measured;
    // The grid colour as last named by the skin.
    mutable QString gridColourName;
    mutable QColor gridColour;
};

} // namespace Viroz
