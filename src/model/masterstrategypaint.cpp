/*
 * Draws the cells of a stock table on top of what the base painter puts there. paint() chooses the
 * drawing by the field bound to the column and takes text, colour and extra figures from the
 * index's data roles. Plain texts are drawn in place; tag and signal fields go to drawTag() and
 * drawSignal(), which measure with the font paint() has already set on the painter. The images are
 * loaded once in the constructor and only read while painting.
 */
#include "model/masterstrategypaint.h"

#include "cache/cachemanager.h"
#include "model/customsigcaopanmetatype.h"
#include "model/displayrules.h"
#include "model/modelresources.h"
#include "model/stockfield.h"

#include <QPainter>
#include <QTextOption>

namespace Viroz {

namespace {

constexpr int STAR_WIDTH = 90;
constexpr int STAR_HEIGHT = 15;

} // namespace

MasterStrategyPaint::MasterStrategyPaint(QObject *parent)
    : BasePaint(parent)
{
    // Runs before the first ":/" path is read. A path that does not resolve leaves a null image,
    // which paints nothing.
    initModelResources();
    m_buySignal = QImage(QStringLiteral(":/window/images/buySig.png"));
    m_sellSignal = QImage(QStringLiteral(":/window/images/sellSig.png"));
    m_bull = QImage(QStringLiteral(":/window/images/master/bull.png"));
    m_ox = QImage(QStringLiteral(":/window/images/master/ox.png"));
    m_plus = QImage(QStringLiteral(":/window/images/master/plus.png"));
    m_minus = QImage(QStringLiteral(":/window/images/master/minus.png"));
    // The order matters: a rating is used directly as the index, so 7 shows star_3.5.png and 0 to
    // 10 are the valid ratings.
    for (const char *stars : { "0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5" })
        m_stars.append(
            QImage(QStringLiteral(":/window/images/master/star_%1.png").arg(QLatin1String(stars))));
}

void MasterStrategyPaint::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base part is painted even for a cell that isPaintable() then turns away.
    BasePaint::paint(painter, option, index);
    if (!isPaintable(index))
        return;

    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect &cell = option.rect;
    const int field = columnField(index);
    QFont font = cellFont();
    painter->setFont(font);
    const QRect bounds = QFontMetrics(font).boundingRect(text);
    const int textTop = cell.top() + (cell.height() - bounds.height()) / 2;
    // As large as the cell even where the text starts further right, so the text is not wrapped
    // early by the offset.
    const QSizeF box(cell.width(), cell.height());

    switch (field) {
    case StockFieldName:
        font.setFamily(FONT_FAMILY_REGULAR);
        painter->setFont(font);
        painter->setPen(roleColor(index, Qt::ForegroundRole));
        painter->drawText(QRectF(QPointF(cell.left() + 10, textTop), box), text, QTextOption());
        return;
    case StockFieldCode:
        painter->setPen(roleColor(index, Qt::ForegroundRole));
        // The first four characters of the code are left out; a text of four or fewer draws
        // nothing.
        painter->drawText(
            QRectF(QPointF(cell.left() + 10, textTop), box), text.mid(4), QTextOption());
        return;
    case 10: {
        painter->setPen(roleColor(index, Qt::ForegroundRole));
        painter->drawText(
            QRectF(cell.topLeft(), box), text, QTextOption(Qt::AlignHCenter | Qt::AlignTop));
        // A missing role value converts to 0 and draws the zero-star image; only a rating outside
        // the list, such as -1, draws no stars.
        const int rating = index.data(Qt::UserRole + 3).toInt();
        if (rating >= 0 && rating < m_stars.size()) {
            const QRect stars(cell.left() + qMax(0, (cell.width() - STAR_WIDTH) / 2),
                cell.top() + bounds.height() + 1, STAR_WIDTH, STAR_HEIGHT);
            // Rows too low for the stars keep them inside their own cell.
            painter->save();
            painter->setClipRect(cell);
            painter->drawImage(stars, m_stars.at(rating));
            painter->restore();
        }
        return;
    }
    case 16:
    case 17:
        drawTag(painter, cell, index, text, textTop);
        return;
    case 22:
        drawSignal(painter, cell, index);
        return;
    default:
        break;
    }

    // Right-aligned by hand: in a cell at 0 of width 100, right() is 99, so a text 40 wide starts
    // at 50 and ends 10 pixels before the edge, like the left margin of name and code.
    if ((field >= StockFieldNetVolume && field <= StockFieldVolume)
        || (field >= StockFieldAmount && field <= StockFieldAmountRatio)) {
        painter->setPen(roleColor(index, Qt::ForegroundRole));
        painter->drawText(
            QRectF(QPointF(cell.right() - bounds.width() - 9, textTop), box), text, QTextOption());
    } else if (field >= 0 && field <= 998) {
        painter->setPen(roleColor(index, Qt::ForegroundRole));
        painter->drawText(QRectF(cell.topLeft(), box), text, QTextOption(Qt::AlignCenter));
    }
}

void MasterStrategyPaint::drawTag(QPainter *painter, const QRect &cell, const QModelIndex &index,
    const QString &displayText, int textTop) const
{
    // The render hint, pen and brush set below must not leak into cells painted later.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const int kind = index.data(Qt::UserRole + 2).toInt();
    const QFontMetrics metrics(painter->font());
    const int left = cell.left();
    const int top = cell.top();
    // Centres a 14-pixel shape, a 16-pixel gap and one digit. With a digit 8 wide in a cell of
    // 100, the shape starts at 31 and the text at 61; longer texts grow to the right.
    const int groupLeft
        = left + (cell.width() - metrics.boundingRect(QStringLiteral("3")).width() - 30) / 2;
    const int shapeTop = top + (cell.height() - 14) / 2;
    // Centred for an image of 52 by 18; it is drawn unscaled, so a picture of another size would
    // sit off centre.
    const QPoint imageAt(left + (cell.width() - 52) / 2, top + (cell.height() - 18) / 2);
    const CacheManager *cache = CacheManager::instance();
    const QColor red(cache->upColor);
    const QColor blue(COLOR_TAG_BLUE);

    QString text = displayText;
    painter->setPen(Qt::NoPen);
    switch (kind) {
    case 1:
        painter->setBrush(red);
        painter->drawPolygon(QPolygon({ QPoint(groupLeft + 7, shapeTop),
            QPoint(groupLeft, shapeTop + 14), QPoint(groupLeft + 14, shapeTop + 14) }));
        break;
    case 30:
        painter->setBrush(blue);
        painter->drawPolygon(QPolygon({ QPoint(groupLeft, shapeTop),
            QPoint(groupLeft + 14, shapeTop), QPoint(groupLeft + 7, shapeTop + 14) }));
        break;
    case 20:
        painter->fillRect(QRect(groupLeft, shapeTop, 14, 14), red);
        break;
    case 31:
        painter->fillRect(QRect(groupLeft, shapeTop, 14, 14), blue);
        break;
    case 4:
    case 6:
        painter->drawImage(imageAt, m_ox);
        break;
    case 5:
    case 7:
        painter->drawImage(imageAt, m_bull);
        break;
    case 40:
        painter->drawImage(imageAt, m_plus);
        break;
    case 41:
        painter->drawImage(imageAt, m_minus);
        break;
    // Also taken when the role holds no value, since that converts to 0.
    default:
        text = TEXT_MISSING;
        break;
    }

    // The shapes were filled without a pen; text needs one to be visible.
    painter->setPen(QColor(COLOR_TEXT));
    if (text == TEXT_MISSING) {
        painter->drawText(QRectF(cell), text, QTextOption(Qt::AlignCenter));
    } else {
        painter->drawText(
            QRectF(groupLeft + 30, textTop, cell.width(), cell.height()), text, QTextOption());
    }
    painter->restore();
}

void MasterStrategyPaint::drawSignal(
    QPainter *painter, const QRect &cell, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    // A value of any other type becomes a default signal, which then passes through the same check
    // as a real one.
    const stCustomSigCaopan signal = value.userType() == qMetaTypeId<stCustomSigCaopan>()
        ? value.value<stCustomSigCaopan>()
        : stCustomSigCaopan();
    const QFontMetrics metrics(painter->font());
    const int signalLeft
        = cell.left() + (cell.width() - metrics.boundingRect(QStringLiteral("3")).width() - 30) / 2;
    const int signalTop = cell.top() + (cell.height() - 18) / 2;

    painter->setPen(QColor(COLOR_TEXT));
    if (signal.eSignal != 52 && signal.eSignal != 53) {
        painter->drawText(QRectF(cell), TEXT_MISSING, QTextOption(Qt::AlignCenter));
        return;
    }
    // Past the check above, only 52 (buy) and 53 (sell) remain. The image is scaled to 18 by 18.
    painter->drawImage(
        QRect(signalLeft, signalTop, 18, 18), signal.eSignal == 53 ? m_sellSignal : m_buySignal);
    painter->drawText(QRectF(signalLeft + 30, signalTop - 1, cell.width(), 18),
        QString::number(signal.iSignalValue), QTextOption());
}

} // namespace Viroz

#include "moc_masterstrategypaint.cpp"
