/*
 * Draws the column header of the compact quote list and turns a press on it into a signal. The
 * setters store state and ask the viewport to repaint; paintSection then reads that state for one
 * section at a time. Titles and field ids are looked up by logical index, so both lists have to
 * follow the column order. A press does not change the arrow by itself: whoever receives
 * sectionClicked has to answer with setSort.
 */
#include "widgets/compactstockheaderview.h"

#include "core/constants.h"
#include "widgets/rowrepainttableview.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

void initWidgetResources();

namespace Viroz {

CompactStockHeaderView::CompactStockHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    initWidgetResources();
    // Clicks are reported on the press; the release must not report them again.
    setSectionsClickable(false);
}

void CompactStockHeaderView::setTitle(const QStringList &titles)
{
    m_titles = titles;
    viewport()->update();
}

void CompactStockHeaderView::setFieldIds(const std::vector<int> &fields)
{
    m_fields = fields;
    viewport()->update();
}

void CompactStockHeaderView::setSort(int field, int direction)
{
    m_sortField = field;
    m_sortDirection = direction;
    viewport()->update();
}

void CompactStockHeaderView::setArrowsHidden(bool hidden)
{
    m_arrowsHidden = hidden;
    viewport()->update();
}

void CompactStockHeaderView::setRestoreHidden(bool hidden)
{
    m_restoreHidden = hidden;
    viewport()->update();
}

void CompactStockHeaderView::mousePressEvent(QMouseEvent *event)
{
    // logicalIndexAt gives -1 where there is no section, and such a press is not reported.
    const int section = logicalIndexAt(event->pos());
    if (section >= 0)
        emit sectionClicked(section);
    QHeaderView::mousePressEvent(event);
}

void CompactStockHeaderView::paintSection(
    QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    // The section's box as the style sheet draws it; title, label and arrow on top.
    QStyleOptionHeader box;
    initStyleOption(&box);
    box.rect = rect;
    box.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &box, painter, this);
    // A section cut at the view's right edge shows its box only, as its column shows nothing.
    if (RowRepaintTableView::sectionStandsCut(this, rect)) {
        // Pairs with the save above; this early exit has to restore the painter too.
        painter->restore();
        return;
    }

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor(QStringLiteral("#d3d8df")));
    QFont font(FONT_FAMILY_REGULAR);
    font.setPointSize(13);
    painter->setFont(font);

    if (logicalIndex == 0) {
        if (m_sortField != -1 && !m_restoreHidden)
            painter->drawText(QPoint(rect.left() + 15, rect.top() + 18), QStringLiteral("恢复"));
    } else {
        // The 13 pixels kept free at the right hold the arrow: in a section 80 wide from x 0, the
        // text ends at 66 and the arrow covers 70 to 76.
        const QRect textRect = rect.adjusted(0, 0, -13, 0);
        const Qt::Alignment alignment
            = (logicalIndex == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        painter->drawText(textRect, int(alignment), m_titles.value(logicalIndex));
    }

    // The size check comes before at(), which would throw for a section without a field id.
    const bool sorted = logicalIndex >= 3 && logicalIndex < int(m_fields.size())
        && m_fields.at(std::size_t(logicalIndex)) == m_sortField;
    if (sorted && !m_arrowsHidden) {
        const QImage arrow(m_sortDirection == 1
                ? QStringLiteral(":/window/images/sort_asc@2x.png")
                : QStringLiteral(":/window/images/sort_desc@2x.png"));
        painter->drawImage(QRect(rect.right() - 9, rect.center().y() - 5, 7, 10), arrow);
    }
    painter->restore();
}

} // namespace Viroz

#include "moc_compactstockheaderview.cpp"
