#pragma once

#include <QColor>
#include <QRectF>
#include <QStringList>
#include <QStyledItemDelegate>

namespace Viroz {

// Paints a strategy of the stock-opportunity list as a card: name, label badge, update date,
// brief and up to three picked stocks with their changes. A card with picks is 140 high, one
// without 100; the last 5 pixels stay empty between cards.
class StockOpDelegate : public QStyledItemDelegate
{
public:
    static constexpr int kHeightWithPicks = 140;
    static constexpr int kHeightWithoutPicks = 100;

    explicit StockOpDelegate(QObject *parent = nullptr);

    // The text font of the cards and the summary, at a size in points.
    static QFont textFont(int points);
    // The red label badge: 50 wide, wider when the labels need it.
    static QRectF badgeRect(qreal x, qreal y, const QFont &font, const QString &labels);
    // font at its size or the largest smaller one, down to 9 points, at which each of texts is at
    // most width wide on device.
    static QFont fittedFont(
        QFont font, const QStringList &texts, qreal width, QPaintDevice *device);

    // The skin's colours of rising and falling changes; the owner sets them again after a skin
    // change.
    void setChangeColours(const QColor &rise, const QColor &fall);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_rise;
    QColor m_fall;
};

} // namespace Viroz
