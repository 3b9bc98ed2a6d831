/*
 * Keeps an ordered list of indicator panes, stacks them at equal height and hands settings, data
 * and cursor on to them. Panes come and go through a few steps that keep the signal connection and
 * the layout in line with the list. Only the cursor and the selectable flag are given to a pane
 * pushed later; series set earlier are not replayed, so such a pane has to get its data
 * separately.
 */
#include "ui/charts/trendbottomview.h"

#include "cache/cachemanager.h"
#include "ui/charts/trendindicatorview.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

namespace Viroz {

TrendBottomView::TrendBottomView(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

TrendBottomView::TrendBottomView(TrendInducatorType type, QWidget *parent)
    : TrendBottomView(parent)
{
    auto *pane = new TrendIndicatorView(this);
    connect(pane, &TrendIndicatorView::clearViewState, this, &TrendBottomView::clearViewState);
    pane->selectable = panesSelectable;
    pane->setInducatorType(type);
    pane->setGeometry(0, 0, 0, 0);
    pane->setOpenAutionTick(openAutionTick);
    pane->setAutionWidth(autionWidth);
    pane->setTrendTickCount(trendTickCount);
    panes.append(pane);
}

// Leaves the list and the layout to the caller. The pane should already be a child of this stack:
// nothing here reparents it, and its geometry is set in the stack's coordinates.
void TrendBottomView::attach(TrendIndicatorView *pane)
{
    pane->selectable = panesSelectable;
    takeCursor(pane);
    pane->show();
    connect(pane, &TrendIndicatorView::clearViewState, this, &TrendBottomView::clearViewState);
}

void TrendBottomView::takeCursor(TrendIndicatorView *pane) const
{
    pane->setSelectedCandleIndex(selectedIndex);
    pane->setVLineVisible(vLineVisible);
}

// deleteLater() keeps the pointer valid until control is back in the event loop, so a pane may be
// released while one of its own handlers is still running; until then it is hidden and cut off
// from clearViewState().
void TrendBottomView::release(TrendIndicatorView *pane)
{
    disconnect(pane, &TrendIndicatorView::clearViewState, this, &TrendBottomView::clearViewState);
    panes.removeOne(pane);
    pane->hide();
    pane->deleteLater();
}

void TrendBottomView::pushInducator(TrendIndicatorView *pane)
{
    if (!pane)
        return;
    pane->setGeometry(0, 0, 0, 0);
    // With five panes the one at index 4 goes, which leaves four and room for the new one. The
    // signal goes out before the new pane is in the list.
    if (panes.size() >= MAX_PANES) {
        TrendIndicatorView *bottom = panes.at(MAX_PANES - 1);
        const auto type = TrendInducatorType(bottom->getInducatorType());
        release(bottom);
        emit hideInducatorType(type);
    }
    attach(pane);
    if (pane->getInducatorType() == TrendVolume)
        panes.prepend(pane);
    else
        panes.append(pane);
    // Geometry comes first, so that the pane's own layout works from its final size rather than
    // the empty rectangle set above.
    layoutPanes();
    pane->setNeedsLayout();
    pane->update();
}

void TrendBottomView::pushInducatorFromKeyBoard(TrendIndicatorView *pane, int position)
{
    if (!pane || position < 0 || position >= panes.size())
        return;
    pane->setGeometry(0, 0, 0, 0);
    TrendIndicatorView *old = panes.at(position);
    // The name outlives the old pane because the style sheet below selects by it, which keeps the
    // border on this one widget.
    const QString name = old->objectName();
    const auto type = TrendInducatorType(old->getInducatorType());
    release(old);
    // The list is one short while this is emitted, and position is used again afterwards, so a
    // directly connected slot must not change the stack.
    emit hideInducatorType(type);

    pane->setObjectName(name);
    pane->selectable = panesSelectable;
    pane->setStyleSheet(QStringLiteral("#") + name + QStringLiteral("{border:1px solid ")
        + CacheManager::instance()->accentColor + QStringLiteral(";}"));
    pane->selected = true;
    takeCursor(pane);
    pane->show();
    connect(pane, &TrendIndicatorView::clearViewState, this, &TrendBottomView::clearViewState);
    panes.insert(position, pane);
    layoutPanes();
    pane->setNeedsLayout();
    pane->update();
}

void TrendBottomView::popInducator(TrendInducatorType type)
{
    for (TrendIndicatorView *pane : qAsConst(panes)) {
        // release() removes the pane from the very list being iterated, so the loop has to stop at
        // once. Only the first match goes; without one the stack is merely laid out again.
        if (pane->getInducatorType() == quint32(type)) {
            release(pane);
            break;
        }
    }
    layoutPanes();
}

void TrendBottomView::layoutPanes()
{
    setNeedsLayout(width(), height());
}

void TrendBottomView::setNeedsLayout(int w, int h)
{
    const int n = panes.size();
    // Multiplying before dividing keeps rounding from adding up. With h = 500 and n = 3 the tops
    // are 0, 166 and 333 and the height is 166, so rows 332 and 499 stay bare and paintEvent()
    // fills them. An empty stack skips the loop and with it a division by zero.
    for (int i = 0; i < n; ++i)
        panes.at(i)->setGeometry(0, i * h / n, w, h / n);
}

void TrendBottomView::resizeEvent(QResizeEvent *event)
{
    setNeedsLayout(event->size().width(), event->size().height());
}

void TrendBottomView::paintEvent(QPaintEvent *event)
{
    // Every pane paints its own background over the stack's: the stack's styled background
    // shows, and is painted, only where no pane lies. Left to Qt (WA_StyledBackground), it
    // would be filled under the panes too, through the region of several rectangles that a
    // push leaves, at many times the cost.
    QRegion uncovered = event->region();
    for (const TrendIndicatorView *pane : qAsConst(panes)) {
        if (pane->isVisible())
            uncovered -= pane->geometry();
    }
    if (uncovered.isEmpty())
        return;
    QPainter painter(this);
    painter.setClipRegion(uncovered);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// One pane's signal clears the border and selection of the whole stack. Names are dealt out again
// by position, so the third pane becomes 2_view whatever it was called before.
void TrendBottomView::clearViewState()
{
    for (int i = 0; i < panes.size(); ++i) {
        TrendIndicatorView *pane = panes.at(i);
        const QString name = QString::number(i) + QStringLiteral("_view");
        pane->setObjectName(name);
        pane->setStyleSheet(QStringLiteral("#") + name + QStringLiteral("{border:none;}"));
        pane->selected = false;
    }
}

void TrendBottomView::setTotalHisDays(int days)
{
    totalHisDays = days;
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setTotalHisDays(days);
}

void TrendBottomView::setStockNameAndCode(const QString &name, const QString &code)
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setStockNameAndCode(name, code);
}

void TrendBottomView::setOpenAutionTick(bool open)
{
    openAutionTick = open;
    for (TrendIndicatorView *pane : qAsConst(panes)) {
        pane->setOpenAutionTick(open);
        pane->setNeedsLayout();
    }
}

void TrendBottomView::setHisDataDyas(int days)
{
    hisDataDays = days;
    for (TrendIndicatorView *pane : qAsConst(panes)) {
        pane->setHisDataDyas(days);
        pane->setNeedsLayout();
    }
}

void TrendBottomView::setTrendHisDesc(const QList<TrendDescModel> &list)
{
    // Integer division: the points of an unfinished day do not count as a day.
    totalHisDays = int(list.size() / TrendIndexModel::POINTS_PER_DAY);
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setTrendHisDesc(list);
}

void TrendBottomView::setTrendDesc(const QList<TrendDescModel> &list, bool keepNewest)
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setTrendDesc(list, keepNewest);
}

void TrendBottomView::setDrawCandleIndex(long index)
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->startIndex = index;
}

void TrendBottomView::setVLineVisible(bool visible)
{
    vLineVisible = visible;
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setVLineVisible(visible);
}

void TrendBottomView::setVLineGeometry(int x)
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setVLineGeometry(x);
}

void TrendBottomView::setSelectedCandleIndex(long index)
{
    selectedIndex = index;
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setSelectedCandleIndex(index);
}

void TrendBottomView::setAutionWidth(double width)
{
    autionWidth = width;
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setAutionWidth(width);
}

void TrendBottomView::setTrendTickCount(int count)
{
    trendTickCount = count;
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setTrendTickCount(count);
}

void TrendBottomView::setNumberCurCells(int cells)
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setNumberCurCells(cells);
}

void TrendBottomView::setOneCurCellWidth(float width)
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setOneCurCellWidth(width);
}

void TrendBottomView::setOneHisCellWidth(float width)
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setOneHisCellWidth(width);
}

void TrendBottomView::setTrendTickDesc(const QList<TrendDescModel> &list)
{
    // QList shares its data implicitly, so keeping the list here copies no elements.
    ticks = list;
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setTrendTickDesc(list);
}

void TrendBottomView::setFVolumeRaio(float ratio)
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setFVolumeRaio(ratio);
}

void TrendBottomView::setHisFVolume(const QList<QRR5DaysModel> &list)
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setHisFVolume(list);
}

void TrendBottomView::setDrawCount(long count)
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->drawCount = count;
}

void TrendBottomView::reCalculate()
{
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->setNeedsLayout();
}

void TrendBottomView::clearTrendData()
{
    // The cursor, the auction switch and the day counts are left as they are.
    trendTickCount = 0;
    for (TrendIndicatorView *pane : qAsConst(panes))
        pane->clearData();
}

} // namespace Viroz

#include "moc_trendbottomview.cpp"
