#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QStyledItemDelegate>
#include <QVector>

#include <memory>

class QTextLayout;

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
    // The texts of a font as it measures and lays them out, made when a text first shows in that
    // font, not at every paint of its cell.
    struct MeasuredTexts
    {
        QFont font;
        Qt::LayoutDirection direction;
        QHash<QString, QRectF> bounds;
        // None for a text that the painter's own text layout must place (line breaks, tabs).
        QHash<QString, std::shared_ptr<const QTextLayout>> layouts;
    };
    // Those of the painter's font, looked up once for a cell.
    MeasuredTexts &measuredTexts(const QPainter *painter) const;
    static QRectF textBounds(MeasuredTexts &texts, const QString &text);
    // Draws a text in one line, placed in the rectangle as QPainter::drawText(rect, flags, text)
    // places it, from its kept layout; texts are those of the painter's font.
    static void drawText(QPainter *painter, MeasuredTexts &texts, const QRectF &rect,
        Qt::Alignment alignment, bool clip, const QString &text);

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
    mutable QVector<MeasuredTexts> measured;
    // The grid colour as last named by the skin.
    mutable QString gridColourName;
    mutable QColor gridColour;
};

} // namespace Viroz
