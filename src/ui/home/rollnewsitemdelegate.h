#pragma once

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>
#include <QVector>

struct RollNewsData;

namespace Viroz {

// Paints one rolling-news item: an orange dot, the publish time (China time), the text (about
// two lines while closed, all of it while open), the topic boxes and the named stocks. A press
// on a stock's name selects that stock.
class RollNewsItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Where the parts of a row go; painting and presses share it.
    struct Layout
    {
        QRect textBox; // where the text is drawn (clipped)
        int tagTop = 0; // top of the topic boxes and the stock names
        QVector<QRect> topicBoxes;
        QVector<QRect> stockBoxes; // the pressable box of each named stock
        QVector<QRectF> stockTexts;
    };

    explicit RollNewsItemDelegate(QObject *parent = nullptr);

    static QFont font();
    static Layout layout(const RollNewsData &data, const QRect &rect);
    // The height of an item in a row of that width.
    static int rowHeight(const RollNewsData &data, int width);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void selectStock(QString code);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
};

} // namespace Viroz
