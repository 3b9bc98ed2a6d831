#include "ui/detail/infolistview.h"

#include "ui/detail/infoitemdelegate.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

namespace Viroz {

InfoListView::InfoListView(QWidget *parent)
    : QListView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void InfoListView::clearData()
{
    currentPage = 0;
    lastPageShort = false;
    // The next rows open at their top, also when they come before the rows dropped here are laid
    // out: kept where the last rows were scrolled to, they could open at their end with no page
    // asked, where scrolling down moves nothing.
    scrollToTop();
    if (model())
        setCurrentIndex(model()->index(0, 0));
}

void InfoListView::pageArrived(int rows)
{
    lastPageShort = rows < requestCounts;
}

void InfoListView::pageFailed()
{
    if (currentPage > 0)
        --currentPage;
}

void InfoListView::keyPressEvent(QKeyEvent *) { }

void InfoListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    rowsPerView = event->size().height() / InfoItemDelegate::kRowHeight;
}

void InfoListView::scrollContentsBy(int dx, int dy)
{
    // A list view's offset is its scroll bar's, which holds the new value already.
    topRow = int(std::ceil(float(verticalOffset()) / float(InfoItemDelegate::kRowHeight)));
    const int rows = model() ? model()->rowCount() : 0;
    if (!lastPageShort && topRow >= rows - rowsPerView && currentPage * requestCounts < rows) {
        ++currentPage;
        emit pageDown(listType);
    }
    QListView::scrollContentsBy(dx, dy);
}

} // namespace Viroz

#include "moc_infolistview.cpp"
