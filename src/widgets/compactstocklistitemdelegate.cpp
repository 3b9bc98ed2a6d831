/*
 * Paints one cell at a time from the CompactItemData found under Qt::UserRole. paint lets the
 * standard delegate draw the item first, adds the separator, and then takes one of three ways by
 * field id: proportional bars, a marker through paintMarker, or aligned text. The marker images
 * are loaded once in the constructor and reused for every cell. Painting changes nothing in the
 * delegate, so one instance can serve several views.
 */
#include "widgets/compactstocklistitemdelegate.h"

#include "widgets/compactmodel.h"
#include "widgets/widgetskin.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

void initWidgetResources();

namespace Viroz {

namespace {
const int markerSize = 16;
}

CompactStockListItemDelegate::CompactStockListItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    initWidgetResources();
    m_ox.load(QStringLiteral(":/window/images/master/ox.png"));
    m_bull.load(QStringLiteral(":/window/images/master/bull.png"));
    m_plus.load(QStringLiteral(":/window/images/master/plus.png"));
    m_minus.load(QStringLiteral(":/window/images/master/minus.png"));
}

QSize CompactStockListItemDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), 40);
}

void CompactStockListItemDelegate::paintMarker(QPainter *painter, const QRect &rect, int tag) const
{
    QFont font;
    font.setPointSize(13);
    // Measured from the right edge with the width of "999", not of the actual value, so the
    // markers of a column line up from row to row.
    const int left
        = rect.right() - 36 - QFontMetrics(font).boundingRect(QStringLiteral("999")).width();
    // Centres the marker vertically: in a row 40 high it starts 12 pixels below the top.
    const QRect box(left, rect.top() + (rect.height() - markerSize) / 2, markerSize, markerSize);
    const QColor rise(WidgetSkin::riseColor());
    const QColor orange(QStringLiteral("#ff8d1f"));
    painter->setPen(Qt::NoPen);
    switch (tag) {
    case 4:
    case 6:
        painter->drawImage(box, m_ox);
        break;
    case 5:
    case 7:
        painter->drawImage(box, m_bull);
        break;
    case 12:
    case 40:
        painter->drawImage(box, m_plus);
        break;
    case 13:
    case 41:
        painter->drawImage(box, m_minus);
        break;
    case 1:
    case 30: {
        QPainterPath triangle;
        if (tag == 1) {
            triangle.moveTo(box.left() + markerSize / 2.0, box.top());
            triangle.lineTo(box.left() + markerSize, box.top() + markerSize);
            triangle.lineTo(box.left(), box.top() + markerSize);
        } else {
            triangle.moveTo(box.left(), box.top());
            triangle.lineTo(box.left() + markerSize, box.top());
            triangle.lineTo(box.left() + markerSize / 2.0, box.top() + markerSize);
        }
        triangle.closeSubpath();
        painter->fillPath(triangle, tag == 1 ? rise : orange);
        break;
    }
    case 20:
        painter->fillRect(box, rise);
        break;
    case 31:
        painter->fillRect(box, orange);
        break;
    default:
        // The pen was switched off for the filled shapes, so the text needs one again.
        painter->setPen(QColor(WidgetSkin::grey()));
        painter->drawText(box.adjusted(-4, 0, 4, 0), Qt::AlignCenter, QStringLiteral("--"));
        break;
    }
}

void CompactStockListItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return;
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    // With the focus flag left on, the style could draw a focus frame around the current cell.
    base.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, base, index);

    const CompactItemData cell = index.data(Qt::UserRole).value<CompactItemData>();
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor(QStringLiteral("#191E25")));
    painter->drawLine(
        QPointF(r.left(), r.bottom() + 0.5), QPointF(r.right() + 1, r.bottom() + 0.5));

    if (cell.field == 25) {
        // The text is read as rise:flat:fall; a part that is absent or not a number counts as 0.
        const QStringList counts = cell.text.split(QLatin1Char(':'));
        const int rise = counts.value(0).toInt();
        const int flat = counts.value(1).toInt();
        const int fall = counts.value(2).toInt();
        const int total = rise + flat + fall;
        // With a total of 0 no bar is drawn, which also keeps the division below from meeting a
        // zero.
        if (total > 0) {
            const QRectF bar(r.left() + 5, r.center().y() - 3, r.width() - 15, 6);
            double x = bar.left();
            const QColor colors[] = { QColor(WidgetSkin::riseColor()), QColor(WidgetSkin::grey()),
                QColor(WidgetSkin::fallColor()) };
            const int parts[] = { rise, flat, fall };
            for (int i = 0; i < 3; ++i) {
                // Widths stay fractional so that the three parts fill the bar: "30:10:60" in a
                // cell 80 wide gives a bar of 65, split into 19.5, 6.5 and 39.
                const double w = bar.width() * parts[i] / total;
                painter->fillRect(QRectF(x, bar.top(), w, bar.height()), colors[i]);
                x += w;
            }
        }
        painter->restore();
        return;
    }
    if (cell.field == 56 || cell.field == 57) {
        paintMarker(painter, r, cell.text.toInt());
        painter->restore();
        return;
    }

    QFont font;
    font.setPointSize(13);
    if (!cell.font.isEmpty())
        font.setFamily(cell.font);
    painter->setFont(font);
    painter->setPen(QColor(cell.color));
    // A text wider than its room would run into the next cell: shorten it instead.
    const QRect room(r.left(), r.top(), r.width() - 10, r.height());
    QString text = cell.text;
    // Column 0 is exempt. Elsewhere the cut is by characters, not by width: "123456789" becomes
    // "12345..." once it is wider than the room.
    if (index.column() != 0 && QFontMetrics(font).boundingRect(text).width() > room.width())
        text = text.left(5) + QStringLiteral("...");
    const Qt::Alignment alignment
        = (cell.field == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    painter->drawText(room, int(alignment), text);
    painter->restore();
}

} // namespace Viroz
