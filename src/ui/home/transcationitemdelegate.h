#pragma once

#include <QStyledItemDelegate>

namespace Viroz {

class UnusualRecord;

// Paints one unusual movement: a green dot, its time, the stock's name with its change and rise
// speed, and one block per related stock. A press on the name or on a related stock's block
// selects that stock.
class TranscationItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TranscationItemDelegate(QObject *parent = nullptr);

    // A row is as high as its related stocks need.
    static int rowHeight(int relatedCount);
    // The code a press at pos selects in a row painted in rect, empty when none.
    static QString codeAt(const UnusualRecord &record, const QRect &rect, const QPoint &pos);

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
