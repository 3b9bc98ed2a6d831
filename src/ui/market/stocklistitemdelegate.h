#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPen>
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
    // Forgets the texts laid out so far: the next paints lay out each text they show afresh, as
    // the painter of a list just made does.
    void forgetTexts();

private:
    // The table font of a family, made again when the application's font changes.
    const QFont &tableFont(const QString &family) const;
    // The pen of a text colour, as its name, made once: a pen made per cell is an allocation.
    const QPen &textPen(const QString &colour) const;
    // A text of a font as it lays it out, made when the text first shows in that font, not at
    // every paint of its cell; and its bounds as the font measures them, only once a cell needs
    // them: shaping a text is most of what laying it out or measuring it costs.
    struct KeptText
    {
        // None for a text that the painter's own text layout must place (line breaks, tabs).
        std::shared_ptr<const QTextLayout> layout;
        QRectF bounds;
        bool measured = false;
    };
    // The texts of a font. Figures change with every push: the texts shown since the last turn
    // are kept, and those of the turn before; a text of the older ones that shows again moves to
    // the newer, and once the newer are full the older are dropped and the newer take their
    // place. Texts still on screen are never all dropped at once.
    struct MeasuredTexts
    {
        QFont font;
        Qt::LayoutDirection direction;
        QHash<QString, KeptText> newer;
        QHash<QString, KeptText> older;
    };
    // Those of the painter's font, looked up once for a cell.
    MeasuredTexts &measuredTexts(const QPainter *painter) const;
    // A text as kept, laid out when it first shows. The reference holds until the next call.
    static KeptText &keptText(MeasuredTexts &texts, const QString &text);
    static const QRectF &textBounds(
        const MeasuredTexts &texts, KeptText &kept, const QString &text);
    // Whether a text is surely no wider than width as its font measures it, told from its layout
    // alone.
    static bool surelyNarrower(const KeptText &kept, qreal width);
    // What a cell may paint where its table paints whole cells without their region's clip.
    class CellBounds;
    // Draws a text in one line, placed in the rectangle as QPainter::drawText(rect, flags, text)
    // places it, from its kept layout; texts are those of the painter's font.
    static void drawText(QPainter *painter, const KeptText &kept, const QRectF &rect,
        Qt::Alignment alignment, bool clip, const QString &text, CellBounds &bounds);

    void paintText(QPainter *painter, const QRectF &cell, const ItemData &data, bool wholeText,
        bool withBox, CellBounds &bounds) const;
    void paintDistribution(QPainter *painter, const QRectF &cell, const ItemData &data) const;
    void paintSignal(QPainter *painter, const QRectF &cell, const ItemData &data) const;

    QImage buySignal;
    QImage sellSignal;
    QImage bull;
    QImage ox;
    QImage plus;
    QImage minus;
    mutable QHash<QString, QFont> tableFonts;
    mutable QHash<QString, QPen> textPens;
    mutable QFont tableFontsBase;
    mutable QVector<MeasuredTexts> measured;
    // The grid colour as last named by the skin.
    mutable QString gridColourName;
    mutable QColor gridColour;
};

} // namespace Viroz
