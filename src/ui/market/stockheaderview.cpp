/*
 * Draws the quote table's column header and reports presses on it. The owner supplies the titles,
 * the field id of each section and the sort state; fieldIds ties a section to its column both when
 * a press is judged and when the sorted column gets its arrow. A press only emits sectionClicked
 * and leaves the sort fields as they are, so the receiver has to set them.
 */
#include "ui/market/stockheaderview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "model/modelresources.h"
#include "ui/market/itemdata.h"
#include "widgets/rowrepainttableview.h"

#include <QMouseEvent>
#include <QPainter>

namespace Viroz {

StockHeaderView::StockHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    initModelResources();
    ascending.load(QStringLiteral(":/window/images/sort_asc@2x.png"));
    descending.load(QStringLiteral(":/window/images/sort_desc@2x.png"));
    // The press itself reports the click; the base class's own report on release would turn a
    // sort a second time.
    setSectionsClickable(false);
}

StockHeaderView::~StockHeaderView() = default;

void StockHeaderView::setTitle(const QStringList &titleList)
{
    titles = titleList;
    // Only new titles ask for a repaint here; code that changes the public sort fields has to
    // update the viewport itself.
    viewport()->update();
}

void StockHeaderView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    const int section = logicalIndexAt(orientation() == Qt::Horizontal ? pos.x() : pos.y());
    // Outside the sections the index is -1, so it is tested before the cast, which would turn it
    // into a huge number. A section without a field id reports no click.
    if (section >= 0 && std::size_t(section) < fieldIds.size()) {
        if (fieldIds.at(std::size_t(section)) == 1001)
            return;
        emit sectionClicked(section);
    }
    QHeaderView::mousePressEvent(event);
}

void StockHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    // Half a pixel moves the antialiased lines onto pixel centres; without it each would blur over
    // two pixels. QHeaderView restores the painter after each section, so the shift does not add
    // up.
    painter->translate(0.5, 0.5);
    painter->setFont(quoteTableFont(FONT_FAMILY_REGULAR));

    const int left = rect.left();
    const int right = rect.right();
    const int bottom = rect.bottom() - rect.top();
    painter->setPen(QColor(CacheManager::instance()->borderColor));
    painter->drawLine(QPointF(left, 0), QPointF(right + 1, 0));
    painter->drawLine(QPointF(left, bottom), QPointF(right + 1, bottom));
    painter->drawLine(QPointF(right, 0), QPointF(right, bottom + 1));

    painter->setPen(QColor(COLOR_TEXT));
    // A section cut at the view's right edge shows its lines only, as its column shows nothing.
    if (logicalIndex >= titles.size() || RowRepaintTableView::sectionStandsCut(this, rect))
        return;
    const QString &title = titles.at(logicalIndex);
    const int flags = Qt::TextWordWrap | Qt::AlignRight | Qt::AlignVCenter;
    const int th
        = painter->boundingRect(QRect(0, 0, right - left - 13, bottom), flags, title).height();
    const int sectionHeight = rect.bottom() - rect.top() + 1;
    const QRect textRect(left, rect.top() + sectionHeight / 2 - th / 2, right - left - 15, th);

    // The row-number section never draws its title or an arrow, only the resume text.
    if (logicalIndex == 0) {
        if (sortField != -1 && !hideResume)
            painter->drawText(QRectF(left + 6, textRect.y() - 0.5, right - left - 15, th),
                Qt::AlignCenter, QStringLiteral("恢复"));
        return;
    }
    painter->drawText(textRect,
        (logicalIndex <= 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextWordWrap,
        title);
    if (sortArrowShown && std::size_t(logicalIndex) < fieldIds.size()
        && fieldIds.at(std::size_t(logicalIndex)) == sortField) {
        // The title's box ends 15 pixels before right and the arrow spans right - 12 to right - 5,
        // so the two do not overlap.
        const QRectF arrow(right - 12, rect.top() + sectionHeight / 2 - 5, 7, 10);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(arrow, sortDirection == 1 ? ascending : descending);
    }
}

} // namespace Viroz

#include "moc_stockheaderview.cpp"
