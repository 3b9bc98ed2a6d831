// Layout, zoom, scroll, cross-hair, keys, pop-up request and context menu of the K-line panel.

#include "ui/charts/klineview.h"

#include "cache/cachemanager.h"
#include "cache/usersettingparammodel.h"
#include "core/optionalstockevent.h"
#include "network/sourcemanager.h"
#include "ui/charts/historytrendcontainer.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/klinebottomview.h"
#include "ui/charts/klinecandleview.h"
#include "ui/charts/klineformat.h"
#include "ui/charts/klineindicatorview.h"
#include "ui/charts/klinelayout.h"
#include "widgets/customscrollarea.h"
#include "widgets/popinfodialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Viroz {

// ---- Layout -------------------------------------------------------------------------------------

void KlineView::setNeedsLayout(bool keepSplit)
{
    // The panel's height is cut into the candle pane, the indicator stack, the button bar (25
    // pixels, or 0 when hidden) and 20 spare pixels. l is what the first two share. With h = 645
    // and the bar shown, l = 600.
    const int w = width(), h = height();
    chartWidth = w - leftMargin - rightMargin;
    gridColumns = chartWidth > 800 ? 12 : 6;
    const int k = factorCount(maskInForce() == KLINE_MASK_NONE ? 0 : maskInForce());
    const float shared = float(candleView->height() + bottomView->height());
    const int b = bottomBarHidden ? 0 : 25;
    const int l = h - b - 20;
    float r = 1.0f;
    if (splitterMoved && k > 0 && shared > 0) {
        // A dragged split is not stored as a number. The geometry of the two panes is its only
        // record here, so the ratio has to be read before setGeometry overwrites it further down.
        r = float(candleView->height()) / shared;
    } else {
        // The panes that cannot keep their least height take no part of the height.
        r = float(KlineLayout::candleShare(l, k));
        if (k == 0)
            splitterMoved = false;
    }
    // A box too narrow for the MA legend on the title's line gives it a second line; so does a
    // volume pane for its total and averages.
    candleView->setLegendRows(compactMode ? candleView->legendRowsFor(w) : 1);
    for (KlineIndicatorView *pane : bottomView->panes)
        pane->setLegendRows(compactMode ? pane->legendRowsFor(w) : 1);
    // Copied after the legend rows are set, so that the margin used for the grid, the cross-hair
    // and the labels is the one the candle pane holds after that call.
    topMargin = candleView->topMargin;
    gridStep = gridColumns > 0 ? r * (h - topMargin - 40) / gridColumns : 0;
    // With keepSplit the present proportion survives even if nobody dragged the splitter. Panes of
    // 300 and 100 pixels give 0.75, so l = 600 becomes 450 and 150. Without it the share worked
    // out above applies.
    float used = r;
    if (keepSplit && shared > 0)
        used = float(candleView->height()) / shared;
    candleView->setGeometry(0, 0, w, int(float(l) * used));
    bottomView->setGeometry(0, int(used * float(l)), w, int((1.0f - used) * float(l)));
    emit candleViewHeightChanged(float(candleView->height()));

    // Button row.
    int c = 0;
    // The row's fixed widths and the cross-hair labels hold their texts at 12 pixels.
    const auto smallFont = [](QWidget *widget) {
        QFont font = widget->font();
        if (font.pixelSize() != 12) {
            font.setPixelSize(12);
            widget->setFont(font);
        }
    };
    smallFont(priceLabel);
    smallFont(dateLabel);
    // Buttons stand at y = 3 and are 19 high, which keeps them inside the 25-pixel bar. Only the
    // left edge and the width differ.
    const auto place = [&smallFont](QPushButton *button, int left, int width) {
        smallFont(button);
        button->setGeometry(left, 3, width, 19);
    };
    // isHidden() tests the button's own flag. isVisible() would also be false while a parent is
    // not yet on screen, and a layout made before the first show would then leave these buttons
    // out.
    const auto shown = [](QPushButton *button) { return button && !button->isHidden(); };
    // c is the running offset of everything to the left of the fixed row. With the first two
    // buttons present it goes 65, then 126, so volButton lands at 130. With no button ahead of it
    // the row starts at 4.
    if (kestrinButton) {
        place(kestrinButton, 4, 60);
        c = 65;
    }
    if (olvaroButton) {
        place(olvaroButton, c + 2, 60);
        c += 61;
    }
    for (QPushButton *button : { taviskButton, upLimitButton }) {
        if (shown(button)) {
            place(button, c + 2, 60);
            c += 61;
        }
    }
    QPushButton *const plainRow[] = { volButton, maButton, amountButton, macdButton, kdjButton,
        rsiButton, bollButton, wrButton, dmiButton, biasButton };
    // Ten buttons of 50 pixels with a gap of 1: the last one starts at c + 463 and ends at c +
    // 513, just before buyBottomButton at c + 514. Another button in plainRow needs the loop bound
    // and the offsets below changed too.
    for (int j = 0; j < 10; ++j)
        place(plainRow[j], c + 4 + 51 * j, 50);
    place(buyBottomButton, c + 514, 60);
    // d takes over as the running offset for the optional buttons. Each group adds its button
    // width plus 1, so a hidden button leaves no hole. A group with another width needs its own
    // step, as the 68-pixel pair has with 69.
    int d = c + 571;
    if (shown(lgtHoadButton)) {
        place(lgtHoadButton, c + 575, 80);
        d = c + 652;
    }
    for (QPushButton *button :
        { capitalFlowButton, trendLineButton, activityButton, bankLiftButton }) {
        if (shown(button)) {
            place(button, d + 5, 60);
            d += 61;
        }
    }
    for (QPushButton *button : { bullBearWeekButton, bullBearMonthButton }) {
        if (shown(button)) {
            place(button, d + 5, 68);
            d += 69;
        }
    }
    for (QPushButton *button :
        { blueShortButton, blueMiddleButton, allShortButton, allMiddleButton }) {
        if (shown(button)) {
            place(button, d + 4, 60);
            d += 61;
        }
    }

    vLine->setGeometry(barX(cursorIndex), int(topMargin), 1, gridHeight());
    bottomView->setVLineGeometry(barX(cursorIndex));

    // The strip is scrolled back to its start before its widths change. The bar then takes the
    // larger of its size hint and d + 80, which leaves room beyond the last placed button.
    buttonScroll->horizontalScrollBar()->setValue(0);
    buttonBar->resize(std::max(buttonBar->sizeHint().width(), d + 80), b);
    buttonScroll->setGeometry(0, h - b, w, b);
    buttonBar->setGeometry(0, 0, buttonBar->width(), buttonScroll->height());
    buttonScroll->updateStrip();

    // The panes follow the panel's viewport.
    bottomView->setCandleWidth(candleWidth);
    bottomView->setCandleSpace(candleSpace);
    // With no room for a bar the panes keep the count and start index they had. Otherwise both
    // must be handed over before reCalculate(), which closes the layout.
    if (drawCount > 0) {
        bottomView->setDrawCount(long(drawCount));
        bottomView->setDrawCandleIndex(long(startIndex));
    }
    bottomView->reCalculate();
}

void KlineView::setNeedsDisplay(const QRect &rect)
{
    update(rect);
}

// The candle pane and the indicator panes are widgets of their own, so each is asked to repaint
// besides the panel.
void KlineView::repaintAll()
{
    update();
    candleView->update();
    for (KlineIndicatorView *pane : bottomView->panes)
        pane->update();
}

// A resize moves the window to the newest bars. With 800 pixels of chart and a candle width of 6,
// 800 / 8 gives 100 slots, and 500 bars then start at index 400. With fewer bars than slots the
// start is 0.
void KlineView::resizeEvent(QResizeEvent *event)
{
    drawCount = qint64((event->size().width() - leftMargin - rightMargin) / (candleWidth + 2));
    if (drawCount < 0)
        drawCount = 0;
    const qint64 n = bars.size();
    startIndex = n - drawCount > 0 ? n - drawCount : 0;
    // The first resize has no earlier split worth keeping, so it lets setNeedsLayout work out the
    // share. Later ones preserve the proportion on screen.
    bool keepSplit = true;
    if (firstResize) {
        firstResize = false;
        keepSplit = false;
    }
    setNeedsLayout(keepSplit);
    candleView->visibleCount = drawCount;
    candleView->drawIndex = startIndex;
    candleView->reCalculate();
    update();
    // Listeners get an index into bars, not a slot. With no cursor (-1) that is the newest bar, or
    // -1 when there are no bars.
    emit selectedCandleChanged(int32_t(cursorIndex == -1 ? n - 1 : cursorIndex + startIndex));
}

// ---- Cursor helpers -----------------------------------------------------------------------------

int KlineView::gridHeight() const
{
    return int(candleView->gridRows * candleView->rowHeight);
}

// Returns the centre of a slot in panel coordinates. With a left margin of 50, width 6 and spacing
// 2, slot 10 gives 50 + 80 + 3 = 133. The result is tested before the cast because converting a
// float that is not finite, or is too large for int, is undefined in C++.
int KlineView::barX(qint64 slot) const
{
    const float x
        = float(leftMargin) + (candleWidth + candleSpace) * float(slot) + candleWidth * 0.5f;
    return std::isfinite(x) && std::fabs(x) < 1e7f ? int(x) : 0;
}

int KlineView::priceRow(double price) const
{
    return int(candleView->priceY(price));
}

int KlineView::dateLabelWidth(int period) const
{
    return isMinutePeriod(period) ? 120 : 140;
}

// Turns the cursor's slot into an index into bars and leaves *index untouched when it returns
// false. The -1 of "no cursor" is not caught in every case: with startIndex 400 it becomes 399 and
// returns true. A caller that may have no cursor must test for -1 first, as getSelectedTrend does.
bool KlineView::cursorBar(qint64 *index) const
{
    const qint64 n = bars.size();
    qint64 c = 0;
    // When the window has more slots than there are bars, the slot is itself the index, and a slot
    // to the right of the last bar is pulled back to that bar. Otherwise the window's start is
    // added.
    if (drawCount > barCount)
        c = cursorIndex < barCount ? cursorIndex : barCount - 1;
    else
        c = cursorIndex + startIndex;
    c = qint32(c);
    if (c < 0 || c >= n)
        return false;
    *index = c;
    return true;
}

// index must be valid, since bars.at() does not accept one out of range; callers get it from
// cursorBar. The first bar has no predecessor, so previous is null there and getColorList and
// getLabelList must cope with that.
void KlineView::showCursorTexts(qint64 index, int period)
{
    const KlineDescModel &bar = bars.at(int(index));
    const KlineDescModel *previous = index > 0 ? &bars.at(int(index - 1)) : nullptr;
    if (!noInfoPanel) {
        hoverPanel->colorList = getColorList(bar, previous);
        hoverPanel->valueList = getLabelList(bar, previous, period, secCodeModel);
        hoverPanel->setNeedsDisplay();
    }
    dateLabel->setText(klineDateLabelText(bar, period));
}

// Used by zoom and keys, which have no pointer height to follow: the horizontal line and the price
// label sit on the bar's close instead. The vertical line comes from cursorIndex and the price
// from index, so both must mean the same bar.
void KlineView::placeAtClose(qint64 index, double labelX, bool withDateLabel)
{
    const float close = bars.at(int(index)).close;
    const int g = gridHeight();
    vLine->setGeometry(barX(cursorIndex), int(topMargin), 1, g);
    bottomView->setVLineGeometry(barX(cursorIndex));
    hLine->setGeometry(int(leftMargin), priceRow(close), int(chartWidth), 1);
    if (withDateLabel) {
        dateLabel->setGeometry(std::max(0, int(labelX)),
            int(topMargin + bottomView->height() + g + 10), dateLabelWidth(klineType), 20);
    }
    // The label is 20 high and starts 10 above the price row, which centres it on the horizontal
    // line.
    priceLabel->setGeometry(
        int(leftMargin + chartWidth), priceRow(close) - 10, int(rightMargin), 20);
    priceLabel->setText(QString::number(close, 'f', 2));
    emit cursorPriceChanged(close);
}

// ---- Zoom ---------------------------------------------------------------------------------------

namespace {
// Bars that fit width D at candle width w, and the spacing that absorbs the remainder.
void fitBars(double d, float w, qint64 *count, float *space)
{
    *count = qint64(d / (w + 2));
    // Each bar is first allowed its width plus 2 pixels, then the remainder is spread over the
    // gaps. With d = 805 and w = 6 there are 100 bars and the space is (805 - 600) / 100 = 2.05.
    // With no bar fitting, the old spacing stays and the division by zero is avoided.
    if (*count > 0)
        *space = float(float(d - double(float(w * float(*count)))) / float(*count));
}
} // namespace

// Changes the width, count and spacing in the panel and in the panes together, since they must
// agree for the bars to line up with the cross-hair. startIndex and cursorIndex are still those of
// the old width afterwards; the caller sets them and then calls applyZoomWindow().
void KlineView::applyCandleWidth(float width)
{
    candleWidth = width;
    candleView->candleWidth = candleWidth;
    bottomView->setCandleWidth(candleWidth);
    fitBars(this->width() - leftMargin - rightMargin, candleWidth, &drawCount, &candleSpace);
    candleView->visibleCount = drawCount;
    bottomView->setDrawCount(long(drawCount));
    candleView->candleSpace = candleSpace;
    bottomView->setCandleSpace(candleSpace);
}

// Hands the new window and cursor to the panes first and recalculates after that, so the panes do
// not compute from the old range.
void KlineView::applyZoomWindow()
{
    candleView->drawIndex = startIndex;
    candleView->selectedIndex = cursorIndex;
    bottomView->setDrawCandleIndex(long(startIndex));
    bottomView->setSelectedCandleIndex(long(cursorIndex));
    candleView->reCalculate();
    bottomView->reCalculate();
    vLine->setGeometry(barX(cursorIndex), int(topMargin), 1, gridHeight());
    bottomView->setVLineGeometry(barX(cursorIndex));
}

void KlineView::_zoomIn()
{
    // The width doubles per step and stops once it has reached 32; _zoomOut halves it and stops at
    // 1.
    if (candleWidth >= 32)
        return;
    candleView->resetShowPrice();
    const qint64 n = bars.size();
    applyCandleWidth(candleWidth * 2);
    // kept is the index of the bar under the cursor, or the newest bar without one. It has to be
    // taken before startIndex is overwritten below, because the slot only has meaning together
    // with the old start.
    qint64 kept = n - 1;
    if (cursorIndex != -1) {
        kept = qint32(cursorIndex + startIndex);
        if (kept < 0)
            kept = n - 1;
    }
    kept = std::min(kept, n - 1);
    startIndex = n - drawCount > 0 ? n - drawCount : 0;
    // A kept bar left of the middle of the newest window is centred. Take 500 bars, 800 pixels and
    // width 6 going to 12: slot 20 from start 400 is bar 420. Now 57 bars fit, the start would be
    // 443, and 443 + 28 exceeds 420, so the window starts at 392 with the cursor in slot 28.
    const qint64 half = drawCount / 2;
    if (startIndex + half > kept && drawCount < n) {
        startIndex = kept - half;
        cursorIndex = half;
    } else {
        cursorIndex = kept - startIndex;
    }
    // Centring a bar near the beginning would start the window before the data. For bar 10 with
    // half = 28 the start would be -18; it becomes 0 and the cursor takes slot 10.
    if (startIndex < 0) {
        startIndex = 0;
        cursorIndex = kept;
    }
    applyZoomWindow();
    if (kept >= 0) {
        placeAtClose(kept, barX(cursorIndex) - 60, true);
        emit selectedCandleChanged(int32_t(cursorIndex + startIndex));
    }
    candleView->setNeedsDisplay();
    repaintAll();
}

void KlineView::_zoomOut()
{
    if (candleWidth <= 1)
        return;
    candleView->resetShowPrice();
    const qint64 n = bars.size();
    applyCandleWidth(candleWidth * 0.5f);
    // The wider window has room for more bars than are held, so further data is requested from the
    // next page offset. The zoom then goes on with the bars at hand.
    if (drawCount > barCount && drawCount > n)
        getData(secCode, nextPageOffset(), candleView->klineType);
    startIndex = n - drawCount > 0 ? n - drawCount : 0;
    qint64 kept = n - 1;
    if (cursorIndex != -1) {
        kept = qint32(cursorIndex + startIndex);
        if (kept < 0 || kept >= n)
            kept = n - 1;
    }
    const qint64 half = drawCount / 2;
    if (startIndex + half > kept && drawCount < n) {
        startIndex = kept - half;
        cursorIndex = half;
    } else {
        cursorIndex = kept - startIndex;
    }
    // The centring above can give a negative start when the chosen bar lies near the beginning of
    // the data.
    if (startIndex < 0)
        startIndex = 0;
    applyZoomWindow();
    qint64 index = 0;
    if (cursorBar(&index)) {
        // The panel's own period, as hover and keys use the candle pane's: both are the same.
        showCursorTexts(index, candleView->klineType);
        const float close = bars.at(int(index)).close;
        emit cursorPriceChanged(close);
        emit selectedCandleChanged(int32_t(cursorIndex + startIndex));
        placeAtClose(index, barX(cursorIndex) - 60, true);
    }
    candleView->setNeedsDisplay();
    repaintAll();
}

void KlineView::wheelEvent(QWheelEvent *event)
{
    // The modifiers come from the cache, not from the event. The comparison is exact, so Ctrl with
    // Shift does not zoom, and neither does a wheel movement with a horizontal part.
    const Qt::KeyboardModifiers modifiers(CacheManager::instance()->keyModifiers);
    const QPoint delta = event->angleDelta();
    if (modifiers != Qt::ControlModifier || delta.x() != 0 || delta.y() == 0)
        return;
    if (delta.y() > 0)
        _zoomIn();
    else
        _zoomOut();
}

// ---- Split drag -------------------------------------------------------------------------------

void KlineView::mousePressEvent(QMouseEvent *event)
{
    // The splitter can be grabbed within 15 pixels either side of the candle pane's lower edge. A
    // press only arms the drag; the panes move in mouseMoveEvent.
    const int x = qRound(event->localPos().x()), y = qRound(event->localPos().y());
    const int b = candleView->geometry().bottom();
    if (canDrag && b - 15 < y && y < b + 15)
        splitterPressed = true;
    // In the full chart a press below the candle pane goes to the indicator stack, with y measured
    // from the candle pane's lower edge. A press on the candle pane, or up to 5 pixels below it,
    // clears what was checked.
    if (isFullChart) {
        if (y > b + 5 && y < height() - buttonBar->height() - 30 && x > leftMargin
            && x < candleView->geometry().right() - rightMargin)
            bottomView->setIndexChecked(x, y - b);
        else if (y <= b + 5)
            bottomView->clearIndexChecked();
    }
}

void KlineView::mouseMoveEvent(QMouseEvent *event)
{
    const int y = qRound(event->localPos().y());
    const int b = candleView->geometry().bottom();
    setCursor(b - 15 < y && y < b + 15 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    if (!splitterPressed)
        return;
    // From here on setNeedsLayout derives the split from the pane heights set below, as long as an
    // indicator is shown.
    splitterMoved = true;
    // The boundary stays at least 260 pixels from the top and from the bottom. In a panel less
    // than 520 high the two limits cross and the second test wins: at height 500, y = 250 first
    // gives 260 and then 240.
    const int lowest = 260;
    const int highest = height() - 260;
    int e = y;
    if (y < lowest)
        e = lowest;
    if (y > highest)
        e = highest;
    // Only the shared edge moves: setBottom and setTop leave the opposite edges where they are.
    QRect candle = candleView->geometry();
    candle.setBottom(e);
    candleView->setGeometry(candle);
    emit candleViewHeightChanged(float(candleView->height()));
    QRect stack = bottomView->geometry();
    stack.setTop(e);
    bottomView->setGeometry(stack);
}

void KlineView::mouseReleaseEvent(QMouseEvent *)
{
    splitterPressed = false;
    setCursor(Qt::ArrowCursor);
}

// Left empty on purpose of the override: QWidget's own handler, which repaints the widget when it
// loses focus, does not run.
void KlineView::focusOutEvent(QFocusEvent *) { }

// ---- Hover
// ----------------------------------------------------------------------------------------

bool KlineView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::ContextMenu
        && contextMenuPolicy() == Qt::CustomContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // Opened by the keyboard, the menu stands at the cross-hair the keys move: the pointer
        // may be anywhere on the screen.
        openContextMenu(mapToGlobal(keyboardMenuPoint()));
        // Returning true ends the event here, so Qt does not go on to emit
        // customContextMenuRequested for the same key press.
        return true;
    }
    if (watched != this
        || (event->type() != QEvent::HoverEnter && event->type() != QEvent::HoverLeave
            && event->type() != QEvent::HoverMove))
        return QWidget::eventFilter(watched, event);
    if (bars.isEmpty())
        return false;
    const QPointF pos = static_cast<QHoverEvent *>(event)->posF();
    // The area runs from the top of the grid to the bottom of the indicator stack. The extra 10
    // pixels are the gap between the two.
    const bool inArea = pos.x() >= leftMargin && pos.x() <= leftMargin + chartWidth
        && pos.y() >= topMargin && pos.y() <= topMargin + gridHeight() + bottomView->height() + 10;
    switch (event->type()) {
    case QEvent::HoverEnter:
        candleView->cursorInside = true;
        if (!inArea) {
            vLine->hide();
            bottomView->setVLineVisible(false);
            hLine->hide();
            if (!noInfoPanel)
                hoverPanel->hide();
        } else {
            // Taking the focus as the pointer enters lets the arrow keys work without a click
            // first.
            setFocus(Qt::OtherFocusReason);
        }
        break;
    case QEvent::HoverLeave:
        hoverLeave();
        break;
    default:
        hoverMove(pos);
        break;
    }
    return true;
}

void KlineView::hoverLeave()
{
    hideCursor();
    emit selectedCandleChanged(int32_t(bars.size() - 1));
}

// Unlike hideAll in hoverMove, this also forgets the cursor: the slot is set to -1 in the panel
// and in the panes, and the next Left or Right starts afresh. After hideAll the slot is kept and
// the keys go on from it.
void KlineView::hideCursor()
{
    vLine->hide();
    bottomView->setVLineVisible(false);
    hLine->hide();
    priceLabel->hide();
    dateLabel->hide();
    if (!noInfoPanel)
        hoverPanel->hide();
    candleView->cursorInside = false;
    cursorIndex = -1;
    candleView->selectedIndex = -1;
    bottomView->setSelectedCandleIndex(-1);
    repaintAll();
}

void KlineView::hoverMove(const QPointF &pos)
{
    const double x = pos.x(), y = pos.y();
    const int g = gridHeight();
    const int hs = bottomView->height();
    const int sy = bottomView->y();
    const auto hideAll = [this] {
        vLine->hide();
        bottomView->setVLineVisible(false);
        hLine->hide();
        priceLabel->hide();
        dateLabel->hide();
        if (!noInfoPanel)
            hoverPanel->hide();
    };
    if (!(x >= leftMargin && x <= leftMargin + chartWidth && y >= topMargin
            && y <= topMargin + g + hs + 10)) {
        hideAll();
        return;
    }
    // Two places have no value to read: the gap between grid and stack, and the first 20 pixels of
    // each pane, where its title is. There the horizontal line and price label go and the cursor
    // keeps its bar. The pane height is taken as an even share: 300 pixels and 3 panes give bands
    // at 0, 100 and 200.
    const bool inGapBand = y > topMargin + g && y <= sy;
    bool inTitleBand = false;
    const int m = bottomView->shownPaneCount();
    if (m > 0) {
        const int h = hs / m;
        for (int i = 0; i < m; ++i) {
            if (y >= sy + h * i && y <= sy + h * i + 19)
                inTitleBand = true;
        }
    }
    if (inGapBand || inTitleBand) {
        hLine->hide();
        priceLabel->hide();
        return;
    }
    vLine->show();
    bottomView->setVLineVisible(true);
    for (QWidget *part : { static_cast<QWidget *>(hLine), static_cast<QWidget *>(priceLabel),
             static_cast<QWidget *>(dateLabel) })
        part->show();
    if (!noInfoPanel)
        hoverPanel->show();

    const qint64 n = bars.size();
    // The slot under the pointer: 25 pixels right of the margin with 8 pixels a slot is 3.1, so
    // slot 3. To the right of the last bar the cursor stays on the newest one.
    cursorIndex = qint64(std::floor((x - leftMargin) / double(candleWidth + candleSpace)));
    if (startIndex + cursorIndex >= n - 1)
        cursorIndex = n - 1 - startIndex;
    candleView->selectedIndex = cursorIndex;
    bottomView->setSelectedCandleIndex(long(cursorIndex));
    daySignalStep();
    candleView->reCalculate();
    candleView->setNeedsDisplay();
    update(int(leftMargin), int(topMargin + g), int(chartWidth), 30);

    qint64 index = 0;
    if (!cursorBar(&index))
        return;
    showCursorTexts(index, candleView->klineType);
    vLine->setGeometry(barX(cursorIndex), int(topMargin), 1, g);
    bottomView->setVLineGeometry(barX(cursorIndex));
    // Here the horizontal line follows the pointer, not the close as in placeAtClose.
    hLine->setGeometry(int(leftMargin), int(y), int(chartWidth), 1);
    dateLabel->setGeometry(std::max(0, barX(cursorIndex) - 60), int(topMargin + hs + g + 10),
        dateLabelWidth(candleView->klineType), 20);
    priceLabel->setGeometry(int(leftMargin + chartWidth), int(y - 10), int(rightMargin), 20);

    if (y >= topMargin && y <= topMargin + g + 10) {
        // The price falls evenly from topPrice at the grid's top to bottomPrice at its foot. Over
        // 400 pixels from 12 to 10, a pointer 100 pixels down reads 11.50.
        const double range = double(candleView->topPrice) - double(candleView->bottomPrice);
        // An empty range reads the top price: no division by zero.
        const float step = g > 0 ? float((y - topMargin) * range / g) : 0.0f;
        const float q = candleView->topPrice - step;
        priceLabel->setText(QString::number(q, 'f', 2));
        emit cursorPriceChanged(q);
        for (KlineIndicatorView *pane : bottomView->panes)
            pane->setNeedsDisplay();
    } else {
        // offset adds up the heights of the shown panes, so top is where each one begins. Panes
        // starting above the pointer each write the label in turn, and the last to do so is the
        // one the pointer is in. For a range of 0 to 100 drawn 80 high, 20 pixels down reads 75.
        double offset = 0;
        for (KlineIndicatorView *pane : bottomView->panes) {
            if (pane->isHidden())
                continue;
            const double top = topMargin + g + 10 + offset;
            if (y > top + pane->topMargin - 1) {
                const double vmax = pane->getShowMaxValue(), vmin = pane->getShowMinValue();
                const double d = pane->getDrawHeight();
                const double v
                    = d > 0 ? vmax - (y - top - pane->topMargin) * (vmax - vmin) / d : vmax;
                priceLabel->setText(klinePaneValueText(pane->inducatorType, v, vmax));
            }
            pane->setNeedsDisplay();
            offset += pane->height();
        }
    }
    if (!noInfoPanel) {
        // The info panel moves to the side away from the pointer once the pointer comes within 220
        // pixels of the left edge or 160 of the right. In between left stays -1 and the panel
        // stays put, so it does not jump back and forth. Its height is 21 pixels per title.
        double left = -1;
        if (x <= leftMargin + 220)
            left = leftMargin + chartWidth - 160;
        else if (x >= leftMargin + chartWidth - 160)
            left = leftMargin;
        else if (hoverPanel->width() != 160)
            // Never placed yet: the side away from the pointer.
            left = x < leftMargin + chartWidth / 2 ? leftMargin + chartWidth - 160 : leftMargin;
        if (left >= 0) {
            hoverPanel->setGeometry(
                int(left), int(topMargin + 10), 160, 21 * int(hoverPanel->titleList.size()));
        }
        hoverPanel->raise();
    }
    emit selectedCandleChanged(int32_t(cursorIndex + startIndex));
}

// Passes the date of the cursor's bar to the indicator stack, on the day chart with that signal
// switched on. It reads startIndex and cursorIndex, so callers update both first.
void KlineView::daySignalStep()
{
    if (candleView->klineType == E_KLT_DAY && candleView->getShowBullBearLongBullSignal()
        && startIndex + cursorIndex >= 0 && startIndex + cursorIndex < bars.size())
        bottomView->setSpecialCandleIndex(bars.at(int(startIndex + cursorIndex)).date);
}

// ---- Keys
// -----------------------------------------------------------------------------------------

void KlineView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (historyTrend)
        historyTrend->hide();
}

void KlineView::keyPressEvent(QKeyEvent *event)
{
    // A case that returns has used the key. Escape with no trend showing, and Space off the day
    // chart or in compact mode, break out of the switch and reach ignore() like an unknown key.
    switch (event->key()) {
    case Qt::Key_Escape:
        if (historyTrend && historyTrend->isVisible()) {
            historyTrend->hide();
            return;
        }
        break;
    case Qt::Key_Space:
        if (klineType == E_KLT_DAY && !compactMode) {
            getSelectedTrend();
            return;
        }
        break;
    case Qt::Key_Tab:
        // Emitting the signal runs what is connected to the button without pressing it, so the
        // button's own checked state does not toggle.
        emit maButton->clicked(false);
        return;
    case Qt::Key_Return:
        emit keyEnter();
        return;
    case Qt::Key_Up:
        _zoomIn();
        return;
    case Qt::Key_Down:
        _zoomOut();
        return;
    case Qt::Key_Left:
        stepLeft();
        return;
    case Qt::Key_Right:
        stepRight();
        return;
    default:
        break;
    }
    // A key the chart has no use for is its host's.
    event->ignore();
}

// QWidget tries this before keyPressEvent when Tab is pressed. The false lets the key arrive
// there.
bool KlineView::focusNextPrevChild(bool)
{
    // Tab belongs to the MA overlay, not to focus changes.
    return false;
}

// Left moves the cursor inside the window until slot 0, then scrolls the window one bar at a time.
// Within 5 bars of the beginning it asks for an older page if there may be one, and otherwise
// scrolls on to bar 0.
void KlineView::stepLeft()
{
    candleView->resetShowPrice();
    const qint64 n = bars.size();
    // With no cursor the slot is set one past the last drawn bar, so the decrement below lands on
    // that bar: 30 bars in 57 slots give 30, then 29.
    if (cursorIndex == -1)
        cursorIndex = std::min<qint64>(barCount, drawCount);
    if (cursorIndex > 0) {
        --cursorIndex;
        candleView->selectedIndex = cursorIndex;
        bottomView->setSelectedCandleIndex(long(cursorIndex));
        daySignalStep();
        keyStepTail();
        return;
    }
    // A held count that is a whole multiple of wantedCount suggests the last page came full and
    // older bars may exist: with 200 wanted, 400 bars ask again and 430 do not. For 120 minutes
    // the source bars are also tested, against twice the page. The test for zero protects the
    // modulo.
    const bool fullPage = wantedCount > 0
        && (n % wantedCount == 0
            || (klineType == E_KLT_120_MIN && sourceBarsHeld % (2 * wantedCount) == 0));
    if (startIndex > 5) {
        --startIndex;
        candleView->drawIndex = startIndex;
        bottomView->setDrawCandleIndex(long(startIndex));
        daySignalStep();
        keyStepTail();
        return;
    }
    if (fullPage) {
        getData(secCode, nextPageOffset(), candleView->klineType);
        return;
    }
    if (startIndex > 0) {
        --startIndex;
        candleView->drawIndex = startIndex;
        bottomView->setDrawCandleIndex(long(startIndex));
    }
    keyStepTail();
}

// Right moves the cursor up to the last slot, then scrolls while bars remain beyond the window,
// and does nothing at the newest bar. Without a cursor, -1 becomes 0, so the first press lands on
// the leftmost slot.
void KlineView::stepRight()
{
    candleView->resetShowPrice();
    const qint64 n = bars.size();
    if (cursorIndex < drawCount - 1) {
        if (startIndex + cursorIndex < n - 1) {
            ++cursorIndex;
            candleView->selectedIndex = cursorIndex;
            bottomView->setSelectedCandleIndex(long(cursorIndex));
            daySignalStep();
            keyStepTail();
        }
        return;
    }
    if (drawCount + startIndex < n) {
        ++startIndex;
        candleView->drawIndex = startIndex;
        bottomView->setDrawCandleIndex(long(startIndex));
        daySignalStep();
        keyStepTail();
    }
}

// Common end of a key step. The callers have already given the new slot or start to the panes;
// this recalculates them, moves the cross-hair, reports the bar and, if the history trend is open,
// requests it for the new day.
void KlineView::keyStepTail()
{
    candleView->reCalculate();
    bottomView->reCalculate();
    repaintAll();
    candleView->setNeedsDisplay();
    moveToNextCandle(QPointF(barX(cursorIndex), int(topMargin)));
    emit selectedCandleChanged(int32_t(cursorIndex + startIndex));
    if (historyTrend && historyTrend->isVisible())
        getSelectedTrend();
}

// Keyboard counterpart of hoverMove. Only the x of the point is used; the height comes from the
// bar's close. The info panel changes sides at the same limits as there.
void KlineView::moveToNextCandle(QPointF p)
{
    qint64 index = 0;
    if (!cursorBar(&index))
        return;
    showCursorTexts(index, candleView->klineType);
    vLine->show();
    bottomView->setVLineVisible(true);
    hLine->show();
    placeAtClose(index, std::floor(p.x() - 60), true);
    if (!noInfoPanel) {
        double left = -1;
        if (p.x() <= leftMargin + 220)
            left = leftMargin + chartWidth - 160;
        else if (p.x() >= leftMargin + chartWidth - 160)
            left = leftMargin;
        if (left >= 0)
            hoverPanel->setGeometry(
                int(left), int(topMargin + 10), 160, 21 * int(hoverPanel->titleList.size()));
    }
}

void KlineView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (doubleClickToHost) {
        emit klineViewDoubleClicked(&quoteRow);
        return;
    }
    const int x = int(std::floor(event->localPos().x() + 0.5));
    const int y = int(std::floor(event->localPos().y() + 0.5));
    if (klineType == E_KLT_DAY && !compactMode && y < topMargin + gridHeight()) {
        // floor matters left of the margin: 3 pixels outside with 8 a slot is -0.4, which must
        // become -1 and not slot 0, or the test below would select the first bar.
        const qint64 slot
            = qint64(std::floor((x - leftMargin) / double(candleWidth + candleSpace)));
        // Only a slot with a bar selects it.
        const qint64 n = bars.size();
        if (slot >= 0 && startIndex + slot < n && (drawCount <= 0 || slot < drawCount))
            cursorIndex = slot;
        getSelectedTrend();
        if (candleView->getShowBullBearMasterSignal() && startIndex + cursorIndex >= 0
            && startIndex + cursorIndex < n && cursorIndex >= 0) {
            const qint64 date = bars.at(int(startIndex + cursorIndex)).date;
            if (candleView->sigTypeKeys.contains(int(date)))
                emit bladeviewShow();
        }
        return;
    }
    if (compactMode)
        return;
    if (!(leftMargin < x && x < leftMargin + chartWidth))
        return;
    // A pane already in fullscreen is dealt with first, wherever in the chart's width the click
    // fell. Only without one is the pane under the pointer looked up.
    for (KlineIndicatorView *pane : bottomView->panes) {
        if (pane->fullscreen) {
            pane->setFullscreen();
            return;
        }
    }
    const int sy = bottomView->y();
    int s = 0;
    for (KlineIndicatorView *pane : bottomView->panes) {
        if (sy + s <= y && y <= sy + s + pane->height()) {
            pane->setFullscreen();
            return;
        }
        s += pane->height();
    }
}

// ---- History-trend request
// ------------------------------------------------------------------------

void KlineView::getSelectedTrend()
{
    // With no cursor placed the day is the newest, where the first Left lands too.
    qint64 index = bars.size() - 1;
    if (cursorIndex != -1 && !cursorBar(&index))
        return;
    if (index < 0)
        return;
    historyTrendAsked = qint32(bars.at(int(index)).date);
    SourceManager::instance()->sendHistoryTrend(
        secCode, QString::number(bars.at(int(index)).date), panelId(), 1);
}

// ---- Context menu
// ---------------------------------------------------------------------------------

void KlineView::customMenu(QPoint)
{
    // The argument is not used: openContextMenu wants screen coordinates, and QCursor::pos() gives
    // them directly.
    openContextMenu(QCursor::pos());
}

// In panel coordinates; eventFilter maps the point to the screen. With a cross-hair it is the
// crossing, or the middle of the vertical line when the horizontal one is hidden. Without one it
// is the middle of the grid.
QPoint KlineView::keyboardMenuPoint() const
{
    if (vLine->isVisible()) {
        const int y = hLine->isVisible() ? hLine->y() : vLine->y() + vLine->height() / 2;
        return QPoint(vLine->x(), y);
    }
    return QPoint(int(leftMargin + chartWidth / 2), int(topMargin + gridHeight() / 2));
}

void KlineView::openContextMenu(const QPoint &globalPos)
{
    CacheManager *cache = CacheManager::instance();
    // The menu is built at the first opening and reused. Its colours and the list of groups
    // therefore stay as they were then; the watch-list text and the gap marks below are refreshed
    // on each opening.
    if (!contextMenu) {
        contextMenu = new QMenu(this);
        const QString menuStyle = QStringLiteral("QMenu{background-color:")
            + cache->menuBackgroundColor + QStringLiteral(";color:#000;border-radius:4px;}")
            + QString(29, QLatin1Char(' '))
            + QStringLiteral("QMenu::item{color:#000;padding:5px 25px 5px 15px;}")
            + QString(29, QLatin1Char(' '))
            + QStringLiteral("QMenu::item:selected{color:#fff; background-color:")
            + cache->menuHighlightColor + QStringLiteral(";}");
        const auto subStyle = [cache](int spaces) -> QString {
            return QStringLiteral("QMenu{background-color:") + cache->menuBackgroundColor
                + QStringLiteral(";color:#000;border-radius:4px;}")
                + QString(spaces, QLatin1Char(' '))
                + QStringLiteral("QMenu::item{color:#000;padding:5px 15px 5px 15px;}")
                + QString(spaces, QLatin1Char(' '))
                + QStringLiteral("QMenu::item:selected{color:#fff; background-color:")
                + cache->menuHighlightColor + QStringLiteral(";}");
        };
        contextMenu->setStyleSheet(menuStyle);
        if (!watchListAction) {
            watchListAction = new QAction(this);
            addAction(watchListAction);
            connect(watchListAction, &QAction::triggered, this, &KlineView::modifyMyStock);
        }
        contextMenu->addAction(watchListAction);
        const ProSecInfoList list = cache->getMyStockInfo();
        if (!list.vGroupInfo.isEmpty()) {
            QMenu *groups = new QMenu(QStringLiteral("添加自选股分组"), this);
            groups->setStyleSheet(subStyle(33));
            contextMenu->addMenu(groups);
            // Groups marked as deleted get no entry. The group's id travels as the action's data,
            // from which onGroupsTriggered reads it back.
            for (const GroupInfo &group : list.vGroupInfo) {
                if (group.bIsDel)
                    continue;
                auto *action = new QAction(QString::fromStdString(group.sGroupName), this);
                action->setData(group.sGroupId);
                groups->addAction(action);
            }
            connect(groups, &QMenu::triggered, this, &KlineView::onGroupsTriggered);
        }
        gapMenu = new QMenu(QStringLiteral("显示未回补缺口"), this);
        gapMenu->setObjectName(QStringLiteral("gapMenu"));
        gapMenu->setStyleSheet(subStyle(29));
        contextMenu->addMenu(gapMenu);
        const char *const gapTexts[] = { "不显示缺口", "显示最近一个缺口", "显示最近二个缺口",
            "显示最近三个缺口", "显示最近四个缺口", "显示最近五个缺口" };
        // The number stored in each action is also its position in the menu. The tick below relies
        // on that when it uses gapType as an index, and onGapMenuTriggered saves the number as the
        // setting.
        for (int i = 0; i < 6; ++i) {
            auto *action = new QAction(QString::fromUtf8(gapTexts[i]), this);
            action->setData(i);
            gapMenu->addAction(action);
        }
        connect(gapMenu, &QMenu::triggered, this, &KlineView::onGapMenuTriggered);
    }
    // Looked up again on each opening, because modifyMyStock decides between adding and deleting
    // by this flag.
    inWatchList = cache->isStockIn(quoteRow.dtSecCode);
    watchListAction->setText(
        inWatchList ? QStringLiteral("删除自选股") : QStringLiteral("添加自选股"));
    if (isFullChart) {
        // The old tick is taken off all entries first, then the current one alone is made
        // checkable. The range test keeps at() within the six actions.
        for (QAction *action : gapMenu->actions())
            action->setCheckable(false);
        gapMenu->menuAction()->setVisible(true);
        const int gap = candleView->gapType;
        if (gap >= 0 && gap <= 5) {
            QAction *current = gapMenu->actions().at(gap);
            current->setCheckable(true);
            current->setChecked(true);
        }
    } else {
        gapMenu->menuAction()->setVisible(false);
    }
    contextMenu->move(globalPos);
    contextMenu->show();
}

void KlineView::modifyMyStock()
{
    CacheManager *cache = CacheManager::instance();
    if (inWatchList) {
        auto *event = new OptionalStockEvent(OptionalStockEvent::DeleteStock);
        event->secCode = quoteRow.dtSecCode;
        cache->operateSelfStock(event);
    } else {
        // A stock already in the list ends the call silently, and a full list shows a dialog. Both
        // return before the flag and the text below change.
        if (cache->isExist(QStringLiteral("自选"), quoteRow.dtSecCode))
            return;
        if (cache->isBeyondMax(QStringLiteral("自选"), { quoteRow.dtSecCode })) {
            PopInfoDialog::popWatchListFull(this);
            return;
        }
        auto *event = new OptionalStockEvent(OptionalStockEvent::AddStock);
        event->secCode = quoteRow.dtSecCode;
        event->secName = quoteRow.name;
        cache->operateSelfStock(event);
    }
    // The flag flips as soon as the request is handed over, so the action's text and the next
    // click follow the new state without the menu being reopened.
    inWatchList = !inWatchList;
    if (watchListAction)
        watchListAction->setText(
            inWatchList ? QStringLiteral("删除自选股") : QStringLiteral("添加自选股"));
}

void KlineView::onGroupsTriggered(QAction *action)
{
    CacheManager *cache = CacheManager::instance();
    const QString group = action->data().toString();
    // Same order of checks as for the default list, but for the chosen group. inWatchList is left
    // alone here and is read anew when the menu next opens.
    if (cache->isExist(group, secCode))
        return;
    if (cache->isBeyondMax(group, { secCode })) {
        PopInfoDialog::popWatchListFull(this);
        return;
    }
    auto *event = new OptionalStockEvent(OptionalStockEvent::AddStock);
    event->groupId = group;
    event->secCode = quoteRow.dtSecCode;
    event->secName = quoteRow.name;
    cache->operateSelfStock(event);
}

void KlineView::onGapMenuTriggered(QAction *action)
{
    // Choosing the present value does nothing. Another one is passed to the user settings, while
    // gapType is not written here, so the tick follows whatever the candle pane holds at the next
    // opening.
    const int value = action->data().toInt();
    if (value == candleView->gapType)
        return;
    userSettingParamModel row;
    row.settingType = 1;
    row.lineType = 2;
    row.paramName = QStringLiteral("缺口设置");
    row.paramValue = QString::number(value);
    CacheManager::instance()->addUserSetting(row);
}

} // namespace Viroz
