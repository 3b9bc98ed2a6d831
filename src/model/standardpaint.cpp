/*
 * Paints a quote table cell by the field id bound to its column. The base painter runs first, then
 * the cell's text is measured and placed, and a switch on the field either finishes the cell
 * itself (name and code, tags, the two unused ids) or falls out to the shared text drawing at the
 * end. Tag cells go to drawTag, which relies on the font that paint has already set on the
 * painter. The icons are loaded once in the constructor and only read while painting.
 */
#include "model/standardpaint.h"

#include "cache/cachemanager.h"
#include "model/displayrules.h"
#include "model/longshorttagmodel.h"
#include "model/modelresources.h"
#include "model/stockfield.h"

#include <QPainter>
#include <QTextOption>

namespace Viroz {

namespace {

constexpr int ICON_SIZE = 16;
// Measured from the icon's left edge, so it has to grow along with ICON_SIZE if the gap is to stay
// at 10.
constexpr int ICON_TO_NUMBER = 26; // 16 pixels of icon, 10 of gap
constexpr int NAME_RIGHT_PADDING = 4; // between a cut name's ellipsis and the next column

} // namespace

StandardPaint::StandardPaint(QObject *parent)
    : BasePaint(parent)
{
    // Has to come before the images: they are read from ":/" resource paths right here, and a path
    // not registered by then gives a null QImage that draws nothing.
    initModelResources();
    m_buySignal = QImage(QStringLiteral(":/window/images/buySig.png"));
    m_sellSignal = QImage(QStringLiteral(":/window/images/sellSig.png"));
    m_bull = QImage(QStringLiteral(":/window/images/master/bull.png"));
    m_ox = QImage(QStringLiteral(":/window/images/master/ox.png"));
    m_plus = QImage(QStringLiteral(":/window/images/master/plus.png"));
    m_minus = QImage(QStringLiteral(":/window/images/master/minus.png"));
}

void StandardPaint::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base part goes first because whatever is painted later covers it.
    BasePaint::paint(painter, option, index);
    if (!isPaintable(index))
        return;

    const QVariant placement
        = index.model()->headerData(index.column(), Qt::Horizontal, Qt::TextAlignmentRole);
    QFont font = cellFont();
    painter->setFont(font);
    QString text = index.data(Qt::DisplayRole).toString();
    const int field = columnField(index);
    // Drops the first four characters before measuring, so that the width used for placement is
    // that of the visible text: "ABCD123456" is placed and drawn as "123456".
    if (field == StockFieldCode)
        text = text.mid(4);
    const QRect &cell = option.rect;
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.boundingRect(text);
    const int textWidth = bounds.width();
    const int textHeight = bounds.height();
    const int x = textLeft(placement, cell, textWidth);
    // Ids outside 1001 to 1034 get nothing beyond the base painting.
    if (field < StockFieldNameAndCode || field > StockFieldSpeed2)
        return;
    const int left = cell.left();
    const int top = cell.top();
    const int width = cell.width();
    const int height = cell.height();
    // Centres the text by its own bounding height: in a cell 40 high, a text 12 high starts 14
    // below the top. The drawing rectangle still has the full cell height, as the default
    // QTextOption aligns to the top left.
    const int y = top + (height - textHeight) / 2;
    const CacheManager *cache = CacheManager::instance();

    switch (field) {
    case StockFieldNameAndCode: {
        // Splitting an empty text still yields one empty part, so at(0) below is valid for any
        // text; at(1) needs the size check.
        const QStringList parts = text.split(QLatin1Char('\n'));
        if (parts.size() > 1) {
            painter->setPen(QColor(COLOR_TEXT));
            // The code is drawn before the font family changes, so it keeps the cell font. In a
            // cell 50 high it starts 26 below the top, while the name starts at 8.
            painter->drawText(QRectF(left + 10, top + height / 2 + 1, width, height / 2),
                parts.at(1).mid(4), QTextOption());
        }
        font.setFamily(FONT_FAMILY_REGULAR);
        painter->setFont(font);
        painter->setPen(QColor(cache->orangeTextColor));
        // A name wider than the cell ends in an ellipsis rather than cut off or wrapped.
        const QString name = painter->fontMetrics().elidedText(
            parts.at(0), Qt::ElideRight, width - 10 - NAME_RIGHT_PADDING);
        // The name was cut with the painter's metrics after setFont, so the regular family is what
        // gets measured. A cell 120 wide leaves 106 for the name, which ends at most 116 from the
        // left edge, 4 short of the next column.
        painter->drawText(QRectF(left + 10, top + 8, width, height / 2), name, QTextOption());
        return;
    }
    case StockFieldChange: {
        // The box is filled before the text, which is drawn after the switch and would otherwise
        // be hidden. A box in the background colour is skipped, leaving what lies beneath visible.
        // QRect includes both corners: with x 100 and a text 40 wide it covers 97 to 140, 44
        // pixels.
        const QColor box = roleColor(index, Qt::UserRole + 1);
        if (box.isValid() && box != QColor(cache->backgroundColor))
            painter->fillRect(
                QRect(QPoint(x - 3, y), QPoint(x + textWidth, y + textHeight - 1)), box);
        break;
    }
    case StockFieldShortTrend:
    case StockFieldLongTrend:
    case StockFieldSignal:
        // These cells hold a tag value rather than a string, so drawTag reads the index again and
        // the text placed above goes unused.
        drawTag(painter, cell, index);
        return;
    case StockFieldUnused1032:
    case StockFieldUnused1033:
        return;
    default:
        break;
    }
    painter->setPen(roleColor(index, Qt::ForegroundRole));
    painter->drawText(QRectF(x, y, width, height), text, QTextOption());
}

// Draws the icon for the tag's kind, then the number to its right. The switch settles both the
// icon and whether the number is kept, so the text is positioned only after it.
void StandardPaint::drawTag(QPainter *painter, const QRect &cell, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    // A value without a tag shows "--", as a kind without an icon does.
    const LongShortTagModel tag = value.canConvert<LongShortTagModel>()
        ? value.value<LongShortTagModel>()
        : LongShortTagModel();
    QString text = QString::number(tag.number);
    const QFontMetrics metrics(painter->font());
    const int left = cell.left();
    const int top = cell.top();
    const int width = cell.width();
    const int height = cell.height();
    // Centred as if every number had three digits, so icons line up down the column.
    const int groupLeft
        = left + (width - metrics.boundingRect(QStringLiteral("999")).width() - ICON_TO_NUMBER) / 2;
    const int iconTop = top + (height - ICON_SIZE) / 2;
    const CacheManager *cache = CacheManager::instance();
    const QColor red(cache->upColor);
    const QColor blue(COLOR_TAG_BLUE);

    // Without a pen the triangles are filled with no outline. The pen must be set again before the
    // number, because text is drawn with it.
    painter->setPen(Qt::NoPen);
    switch (tag.kind) {
    case 1:
        // The apex is at the top centre and the base 16 below, so kind 1 points up; kind 30 has
        // its two upper corners level and points down.
        painter->setBrush(red);
        painter->drawPolygon(QPolygon({ QPoint(groupLeft + 8, iconTop),
            QPoint(groupLeft, iconTop + 16), QPoint(groupLeft + 16, iconTop + 16) }));
        break;
    case 30:
        painter->setBrush(blue);
        painter->drawPolygon(QPolygon({ QPoint(groupLeft, iconTop), QPoint(groupLeft + 16, iconTop),
            QPoint(groupLeft + 8, iconTop + 16) }));
        break;
    case 20:
        painter->fillRect(QRect(groupLeft, iconTop, ICON_SIZE, ICON_SIZE), red);
        break;
    case 31:
        painter->fillRect(QRect(groupLeft, iconTop, ICON_SIZE, ICON_SIZE), blue);
        break;
    case 4:
    case 6:
        // Kinds 4 and 6 look the same here, though TagOrder ranks them apart, so a sorted column
        // can show two runs of numbers under one icon.
        painter->drawImage(QPoint(groupLeft, iconTop), m_ox);
        break;
    case 5:
    case 7:
        painter->drawImage(QPoint(groupLeft, iconTop), m_bull);
        break;
    case 12:
    case 40:
        painter->drawImage(QPoint(groupLeft, iconTop), m_plus);
        break;
    case 13:
    case 41:
        painter->drawImage(QPoint(groupLeft, iconTop), m_minus);
        break;
    case 52:
        painter->drawImage(QPoint(groupLeft, iconTop), m_buySignal);
        break;
    case 53:
        painter->drawImage(QPoint(groupLeft, iconTop), m_sellSignal);
        break;
    default:
        // Replaces the number too: a tag of kind 99 with number 12 shows only "--".
        text = TEXT_MISSING;
        break;
    }

    painter->setPen(QColor(COLOR_TEXT));
    const int textTop = top + (height - metrics.boundingRect(text).height()) / 2;
    // "--" starts where the icon would have been. In a cell 100 wide with "999" measuring 24, the
    // group starts at (100 - 24 - 26) / 2 = 25 and a number at 51.
    const int textLeft = text == TEXT_MISSING ? groupLeft : groupLeft + ICON_TO_NUMBER;
    painter->drawText(QRectF(textLeft, textTop, width, height), text, QTextOption());
}

} // namespace Viroz

#include "moc_standardpaint.cpp"
