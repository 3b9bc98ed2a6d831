/*
 * Paints the cells of the ranking table on top of the base painting. The column position decides
 * the kind of cell: text at the left edge, figures at the right edge, or a trend tag drawn from a
 * struct. paint() and sizeHint() share the font, the shown text and the margins, so the measured
 * width fits what is drawn; change them together. drawTag() relies on the font paint() has already
 * set on the painter.
 */
#include "model/marketanalysispaint.h"

#include "cache/cachemanager.h"
#include "domain/longshorttag.h"
#include "model/displayrules.h"
#include "model/marketanalysisothermodel.h"
#include "model/modelresources.h"

#include <QPainter>
#include <QTextOption>

namespace Viroz {

MarketAnalysisPaint::MarketAnalysisPaint(QObject *parent)
    : BasePaint(parent)
{
    // Qt resolves ':/' paths only against registered resources, so keep this call ahead of the
    // image loads.
    initModelResources();
    m_bull = QImage(QStringLiteral(":/window/images/master/bull.png"));
    m_ox = QImage(QStringLiteral(":/window/images/master/ox.png"));
    m_plus = QImage(QStringLiteral(":/window/images/master/plus.png"));
    m_minus = QImage(QStringLiteral(":/window/images/master/minus.png"));
}

namespace {

// A text's margin from the cell edge it keeps to: the left one for the name and the code, the
// right one for the figures.
constexpr int kLeftMargin = 10;
// Smaller than the left margin by one because QRect::right() is already left + width − 1.
constexpr int kRightMargin = 9;
// The room a text leaves at its other side, so that it never runs into its neighbour's.
constexpr int kClearance = 10;

using Column = MarketAnalysisOtherModel::Column;

// Shared by the measuring and the painting. A new figure column has to be listed here, or it gets
// the base size and no text is painted for it.
bool alignedRight(int column)
{
    switch (column) {
    case Column::PriceColumn:
    case Column::ChangeColumn:
    case Column::Day5Column:
    case Column::Day10Column:
    case Column::Day20Column:
    case Column::VolumeColumn:
    case Column::AmountColumn:
        return true;
    default:
        return false;
    }
}

// The text a cell shows: the code without its market prefix.
QString shownText(const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // The first four characters are dropped, so a ten-character 0101600000 shows as 600000. A text
    // of four characters or fewer comes out empty.
    return index.column() == Column::CodeColumn ? text.mid(4) : text;
}

} // namespace

QSize MarketAnalysisPaint::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int column = index.column();
    if (!isPaintable(index)
        || (!alignedRight(column) && column != Column::NameColumn && column != Column::CodeColumn))
        return BasePaint::sizeHint(option, index);
    // Measures the same shortened text that paint() draws. A figure 50 pixels wide asks for 9 + 50
    // + 10 = 69.
    const int text = QFontMetrics(cellFont()).boundingRect(shownText(index)).width();
    const int margin = alignedRight(column) ? kRightMargin : kLeftMargin;
    return QSize(margin + text + kClearance, option.rect.height());
}

void MarketAnalysisPaint::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Has to come first: the fills below cover what it drew, and the text goes on top of them.
    BasePaint::paint(painter, option, index);
    if (!isPaintable(index))
        return;

    const QString text = shownText(index);
    const QFont font = cellFont();
    painter->setFont(font);
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRect bounds = QFontMetrics(font).boundingRect(text);
    const QRect &cell = option.rect;

    // This table shows neither selection nor flash nor grid: the skin background covers them.
    painter->fillRect(cell, QColor(CacheManager::instance()->backgroundColor));
    // A row may bring its own background; it goes over the skin colour and is skipped when the
    // model gives none.
    const QColor background = roleColor(index, Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(cell, background);
    const QColor foreground = roleColor(index, Qt::ForegroundRole);

    const int y = cell.top() + (cell.height() - bounds.height()) / 2;
    // As large as the whole cell, though it starts at the margin, so the text has the full cell
    // width before the default text option would wrap it.
    const QSizeF box(cell.width(), cell.height());
    switch (index.column()) {
    case Column::NameColumn:
    case Column::CodeColumn:
        painter->setPen(foreground);
        painter->drawText(QRectF(QPointF(cell.left() + kLeftMargin, y), box), text, QTextOption());
        break;
    case Column::ShortTrendColumn:
    case Column::LongTrendColumn:
        drawTag(painter, cell, index);
        break;
    default:
        if (alignedRight(index.column())) {
            painter->setPen(foreground);
            // Places the text by its measured width. In a cell from 100 with width 80, right() is
            // 179, and a text 40 wide starts at 179 − 40 − 9 = 130.
            painter->drawText(QRectF(QPointF(cell.right() - bounds.width() - kRightMargin, y), box),
                text, QTextOption());
        }
        break;
    }
}

void MarketAnalysisPaint::drawTag(
    QPainter *painter, const QRect &cell, const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    const LongShortTag tag
        = value.canConvert<LongShortTag>() ? value.value<LongShortTag>() : LongShortTag();
    const int kind = tag.eSignal;
    const int left = cell.left();
    const int top = cell.top();
    const int bottom = cell.bottom();
    const CacheManager *cache = CacheManager::instance();
    const QColor red(cache->upColor);
    const QColor blue(COLOR_TAG_BLUE);
    const QPoint imageAt(left + 20, top + 17);
    // Leaves 17 pixels above and below: a cell 48 high gives a square of 14, as wide as the
    // triangles, which run from left + 20 to left + 34.
    const QRect square(left + 20, top + 17, cell.height() - 34, cell.height() - 34);

    int numberLeft = 0;
    // The shapes are filled without an outline. The pen must be set again before the number, or
    // the number would not show.
    painter->setPen(Qt::NoPen);
    switch (kind) {
    case 1:
        painter->setBrush(red);
        painter->drawPolygon(QPolygon({ QPoint(left + 27, top + 18), QPoint(left + 20, bottom - 17),
            QPoint(left + 34, bottom - 17) }));
        numberLeft = left + 47;
        break;
    case 30:
        painter->setBrush(blue);
        painter->drawPolygon(QPolygon({ QPoint(left + 20, top + 18), QPoint(left + 34, top + 18),
            QPoint(left + 27, bottom - 17) }));
        numberLeft = left + 47;
        break;
    case 20:
        painter->fillRect(square, red);
        numberLeft = left + 46;
        break;
    case 31:
        painter->fillRect(square, blue);
        numberLeft = left + 46;
        break;
    case 4:
    case 6:
        painter->drawImage(imageAt, m_ox);
        // The icon starts at 20, so 30 leaves a gap of 10 after it: an icon 16 wide puts the
        // number at left + 46.
        numberLeft = left + m_ox.width() + 30;
        break;
    case 5:
    case 7:
        painter->drawImage(imageAt, m_bull);
        numberLeft = left + m_bull.width() + 30;
        break;
    case 40:
        painter->drawImage(imageAt, m_plus);
        numberLeft = left + m_plus.width() + 30;
        break;
    case 41:
        painter->drawImage(imageAt, m_minus);
        numberLeft = left + m_minus.width() + 30;
        break;
    default:
        return; // no icon, no number
    }

    const QString number = QString::number(tag.iSignalValue);
    // Centres the number by its own measured height, independently of the icon, which hangs from
    // the top of the cell.
    const int numberTop
        = top + (cell.height() - QFontMetrics(painter->font()).boundingRect(number).height()) / 2;
    painter->setPen(QColor(COLOR_TEXT));
    painter->drawText(
        QRectF(numberLeft, numberTop, cell.width(), cell.height()), number, QTextOption());
}

} // namespace Viroz

#include "moc_marketanalysispaint.cpp"
