// The intraday chart's cross-hair, keys, day zoom, indicator selection and context menus.

#include "cache/cachemanager.h"
#include "core/optionalstockevent.h"
#include "core/tracelog.h"
#include "domain/portfolio.h"
#include "network/sourcemanager.h"
#include "ui/charts/hoverpanel.h"
#include "ui/charts/trendbottomview.h"
#include "ui/charts/trendindicatorview.h"
#include "ui/charts/trendinfo.h"
#include "ui/charts/trendstyles.h"
#include "ui/charts/trendview.h"
#include "widgets/popinfodialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDebug>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

// The dynamic property of an indicator button that says whether it is shown selected.
const char *const kSelectedProperty = "indicatorSelected";

// Auction ticks are timed hhmmss from 09:00:01, minutes by their minute of the day.
bool isAuctionTick(const TrendDescModel &point)
{
    // A minute of the day is at most 1439, far below 90001, so this one comparison tells the two
    // time formats apart.
    return point.time >= 90001;
}

// The header's average at a point: an auction tick is a match indicated, not a trade, and has
// none, whatever a server sends with it.
float headerAverage(const TrendDescModel &point)
{
    return isAuctionTick(point) ? 0.0f : point.avgPrice;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Cross-hair

double TrendView::plotWidth() const
{
    // Takes 60 pixels off at each side: a widget 919 wide gives a plot of 800. The auction area is
    // still included, so code that places minutes beside that area subtracts autionWidth itself.
    return float(width() + 1 - 60 - 60);
}

// Puts the cross-hair on the point named by selectOnHis and selectIndex, which the mouse, key and
// zoom code set beforehand. The x position, time label, hover panel, pane legends and header
// values follow from that point. With showPrice the horizontal line stands at the point's own
// price; hoverMove then moves it to the pointer.
void TrendView::moveToNext(bool showPrice)
{
    // The clamp below needs an upper bound of at least 0, and size() - 1 would be -1 for an empty
    // list.
    if (trendList.isEmpty())
        return;
    const double W = plotWidth();
    // Width of one minute step when the shown history days and today's 240 steps share the plot.
    const double c = W / (hisDataDays * TrendIndexModel::POINTS_PER_DAY + 240);
    const int b = bottomBarHidden ? 0 : TrendMetrics::BUTTON_STRIP_HEIGHT;
    // The history list covers totalHisDays days, of which the last hisDataDays are shown. With 5
    // held and 2 shown, the first visible point lies 3 * POINTS_PER_DAY into the list.
    const int first = (totalHisDays - hisDataDays) * TrendIndexModel::POINTS_PER_DAY;

    if (selectOnHis && (selectIndex < 0 || selectIndex >= hisTrendList.size())) {
        // No history point under the selection (none held, or it lies past the list): the
        // first minute of today.
        selectOnHis = false;
        // Auction ticks stand at the front of trendList, so trendTickCount is also the index of
        // the first minute.
        selectIndex = trendTickCount;
    }
    // Keeps the at() below inside the list. When trendList holds ticks and no minute yet,
    // trendTickCount is one past the end and becomes the last tick.
    if (!selectOnHis)
        selectIndex = std::clamp<qint64>(selectIndex, 0, trendList.size() - 1);

    TrendDescModel point;
    double x;
    int labelWidth = 60;
    float ref = todayPreClose;
    long paneIndex;
    QString timeText;
    if (selectOnHis) {
        point = hisTrendList.at(int(selectIndex));
        x = sideMargin + c * (selectIndex - first);
        labelWidth = 110;
        // A history point is compared with the close before its own day, not with todayPreClose,
        // so the panel's change figures belong to that day.
        ref = point.preClose;
        // The panes count from the first visible point, not from the start of the history list.
        // Today's points therefore follow on at hisDataDays * POINTS_PER_DAY.
        paneIndex = long(selectIndex - first);
        const int day = int(selectIndex / TrendIndexModel::POINTS_PER_DAY);
        QString date;
        // Characters 4 to 7 of the date are month and day: "0315" becomes "03/15 ". If the day has
        // no date, or one shorter than 8 characters, the label shows the time alone.
        if (day < hisDates.size() && hisDates.at(day).size() >= 8) {
            const QString mmdd = hisDates.at(day).mid(4, 4);
            date = mmdd.left(2) + QStringLiteral("/") + mmdd.right(2) + QStringLiteral(" ");
        }
        timeText = date + TrendText::timeText(point.time);
    } else {
        point = trendList.at(int(selectIndex));
        paneIndex = long(hisDataDays * TrendIndexModel::POINTS_PER_DAY + selectIndex);
        // Ticks share autionWidth equally, and the minutes share what is left of the plot in 240
        // steps. With 50 ticks in an area of 100 pixels, tick 10 stands 20 pixels from the margin.
        if (openAutionTick) {
            if (selectIndex < trendTickCount && trendTickCount > 0)
                x = sideMargin + selectIndex * (autionWidth / trendTickCount);
            else
                x = sideMargin + autionWidth
                    + (selectIndex - trendTickCount) * ((W - autionWidth) / 240);
        } else {
            // With the area closed, ticks still at the front of trendList take no width. Their
            // count is subtracted so that the first minute stands right after the last history
            // day.
            x = sideMargin
                + c
                    * (hisDataDays * TrendIndexModel::POINTS_PER_DAY + selectIndex
                        - std::max(0, trendTickCount));
        }
        timeText = TrendText::timeText(point.time);
    }

    timeLabel->setText(timeText);
    // Centred on x, and raised by b so that it stays above the button strip when that is shown.
    timeLabel->setGeometry(int(x - labelWidth / 2.0), int(height() - 25 - b), labelWidth, 25);
    timeLabel->show();
    vLine->show();
    // A QRect made from two points includes both corners. The -1 makes the height exactly that of
    // the price rows, and equal x values make the line one pixel wide.
    vLine->setGeometry(QRect(QPoint(int(x), int(topMargin)),
        QPoint(int(x), int(topMargin) - 1 + int(numberRows * rowHeight))));

    bottomView->setVLineVisible(true);
    for (TrendIndicatorView *pane : bottomView->getPanes()) {
        if (pane->getModel())
            pane->setVLineGeometry(int(x - 1));
    }
    bottomView->setSelectedCandleIndex(paneIndex);
    for (TrendIndicatorView *pane : bottomView->getPanes())
        pane->update();

    const bool tick = isAuctionTick(point);
    // Titles, colours and values are matched by position. An auction tick has six rows and a
    // minute seven, and placeHoverPanel takes the panel's height from this list, so it has to be
    // filled before the panel is placed.
    hoverPanel->titleList = tick
        ? QStringList { "时间", "竞价", "涨跌", "涨跌幅", "匹配量", "未匹配" }
        : QStringList { "时间", "最新", "涨跌", "涨跌幅", "均价", "成交量", "成交额" };
    hoverPanel->colorList = getColorList(point, ref);
    hoverPanel->valueList = getLabelList(point, ref);
    // The time alone would not tell which history day is meant, so the first row gets the text
    // with the date.
    if (selectOnHis && !hoverPanel->valueList.isEmpty())
        hoverPanel->valueList[0] = timeText;
    hoverPanel->setNeedsDisplay();

    nowPrice = point.price;
    averagePrice = headerAverage(point);

    const int d = trendPriceDecimals(scaleTop);
    if (showPrice) {
        // The scale is symmetrical about refPrice, so its bottom is 2 * refPrice - scaleTop. With
        // a top of 11 and a reference of 10 the span is 2, and a price of 10.5 lies a quarter of
        // the way down. A span of zero would divide by zero, so the line then goes to the middle.
        const double span = scaleTop - (2.0 * refPrice - scaleTop);
        const double y = span != 0
            ? (scaleTop - point.price) * (numberRows * rowHeight) / span + topMargin
            : topMargin + numberRows * rowHeight * 0.5;
        priceLabel->setText(QString::number(point.price, 'f', d));
        priceLabel->setGeometry(0, int(y - 10), int(sideMargin), 20);
        priceLabel->show();
        hLine->show();
        hLine->setGeometry(int(sideMargin + 1), int(y), int(W), 1);
        percentLabel->setText(TrendText::percentText(nowPrice, refPrice, d));
        percentLabel->setGeometry(int(numberCells * cellWidth + sideMargin + 1 + autionWidth),
            int(y - 10), int(sideMargin), 20);
        percentLabel->show();
    } else {
        priceLabel->hide();
        percentLabel->hide();
        hLine->hide();
    }
    // Only the header changes on the chart itself; lines and labels are child widgets.
    invalidateHeader();
}

// Hides the widgets but leaves crossVisible, cursorShown and the selection as they are. A caller
// that ends the hover resets those itself.
void TrendView::hideCursor(bool hideTime)
{
    vLine->hide();
    hLine->hide();
    bottomView->setVLineVisible(false);
    // While hideHoverPanel is set, the chart neither shows nor hides the panel, here or in the
    // hover code.
    if (!hideHoverPanel)
        hoverPanel->hide();
    priceLabel->hide();
    percentLabel->hide();
    if (hideTime)
        timeLabel->hide();
}

// Handles hover events and the keyboard's context menu for the chart itself. Returning true ends
// the event here; other events and other objects go to QWidget.
bool TrendView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::ContextMenu && contextMenuPolicy() == Qt::CustomContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // Opened by the keyboard, the menu stands at the cross-hair the keys move: the pointer
        // may be anywhere on the screen.
        openContextMenu(mapToGlobal(keyboardMenuPoint()));
        return true;
    }
    if (type != QEvent::HoverEnter && type != QEvent::HoverLeave && type != QEvent::HoverMove)
        return QWidget::eventFilter(watched, event);
    // The leave branch and hoverMove both read trendList.last(), which needs at least one point.
    if (trendList.isEmpty())
        return false;

    const auto *hover = static_cast<QHoverEvent *>(event);
    if (type == QEvent::HoverEnter) {
        const int a = auctionShown() ? int(autionWidth) : 0;
        const double px = hover->posF().x();
        const double py = hover->posF().y();
        // Entering beside the columns hides both lines and the panel, while entering above or
        // below the price rows hides just the horizontal line. An open auction area moves the
        // right limit out by its width.
        if (px < sideMargin + 1 || px > a + sideMargin + 1 + numberCells * cellWidth) {
            vLine->hide();
            hLine->hide();
            bottomView->setVLineVisible(false);
            if (!hideHoverPanel)
                hoverPanel->hide();
        } else if (py < topMargin || py > topMargin + numberRows * rowHeight) {
            hLine->hide();
        } else {
            // Takes the focus without a click, so that the arrow keys reach keyPressEvent as soon
            // as the pointer is on the price rows.
            setFocus(Qt::OtherFocusReason);
        }
    } else if (type == QEvent::HoverLeave) {
        crossVisible = false;
        cursorShown = false;
        hideCursor(true);
        nowPrice = trendList.last().price;
        averagePrice = headerAverage(trendList.last());
        invalidateHeader();
        // -1 means that nothing is selected. The next Left key then starts at the newest point,
        // and the next Right key at the start of the visible history or, without history, of
        // today's list.
        selectIndex = -1;
        // The panes' legends go back to the newest point with the header.
        bottomView->setSelectedCandleIndex(-1);
        for (TrendIndicatorView *pane : bottomView->getPanes())
            pane->update(pane->legendRect());
    } else {
        hoverMove(hover->posF());
    }
    return true;
}

// Turns a pointer position into a selected point, lets moveToNext draw it, then sets the
// horizontal line and its labels to the pointer's own height. trendList must not be empty, which
// both callers check first.
void TrendView::hoverMove(const QPointF &pos)
{
    const double px = pos.x();
    const double py = pos.y();
    const double W = plotWidth();
    const int b = bottomBarHidden ? 0 : TrendMetrics::BUTTON_STRIP_HEIGHT;
    // The limit below is the top of the time label's row, not the end of the price rows, so the
    // vertical line also follows the pointer over the indicator panes.
    if (px < sideMargin + 1 || px > sideMargin + W || py < topMargin
        || py > height() - b - timeLabel->height()) {
        crossVisible = false;
        cursorShown = false;
        hideCursor(true);
        nowPrice = trendList.last().price;
        averagePrice = headerAverage(trendList.last());
        invalidateHeader();
        // Unlike a leave event, this keeps selectIndex, so the arrow keys carry on from the last
        // point.
        return;
    }
    // Kept for followCursor, which reads the same place again when the points or the scale have
    // changed.
    cursorPos = pos;
    cursorShown = true;
    if (py <= topMargin + numberRows * rowHeight) {
        if (trendList.size() > 1 && hLine->isHidden())
            hLine->show();
        if (!openAutionTick && priceLabel->isHidden())
            priceLabel->show();
        if (percentLabel->isHidden())
            percentLabel->show();
        // Also tells later key and zoom moves whether to draw the price line and its labels.
        crossVisible = true;
    } else {
        hLine->hide();
        priceLabel->hide();
        percentLabel->hide();
        crossVisible = false;
    }
    if (vLine->isHidden() && trendList.size() > 1) {
        vLine->show();
        bottomView->setVLineVisible(true);
    }
    if (!hideHoverPanel && hoverPanel->isHidden() && trendList.size() > 1)
        hoverPanel->show();
    if (timeLabel->isHidden())
        timeLabel->show();

    const double dx = px - sideMargin;
    // History and an open auction area are not mixed: with the area open, the selection is in
    // today's list.
    if (openAutionTick) {
        selectOnHis = false;
        if (dx <= autionWidth) {
            // Without ticks the area holds nothing to select: the first minute.
            selectIndex
                = trendTickCount > 0 ? qint64(dx / (autionWidth / trendTickCount)) : trendTickCount;
        } else {
            // Minutes 0 to 240 make 241 points. With a plot of 900 and an area of 100, dx 500
            // gives 400 / 800 * 241, cut to 120, and so the 120th minute after the first.
            selectIndex = qint64((dx - autionWidth) / (W - autionWidth) * 241) + trendTickCount;
        }
    } else {
        // Counts from the left over the visible history and then today. Without history, the
        // middle of the plot gives 120 and the right edge 241, one too many, which the clamp below
        // brings back.
        const qint64 i = qint64((hisDataDays * TrendIndexModel::POINTS_PER_DAY + 241) * (dx / W));
        if (i >= hisDataDays * TrendIndexModel::POINTS_PER_DAY) {
            selectOnHis = false;
            selectIndex = i - hisDataDays * TrendIndexModel::POINTS_PER_DAY + trendTickCount;
        } else {
            selectOnHis = true;
            selectIndex = (totalHisDays - hisDataDays) * TrendIndexModel::POINTS_PER_DAY + i;
        }
    }
    const qint64 size = selectOnHis ? hisTrendList.size() : trendList.size();
    // Over minutes that have not come yet the newest point is selected. If the history list is
    // empty the index becomes 0, and moveToNext then falls back to the first minute of today.
    selectIndex = std::clamp<qint64>(selectIndex, 0, std::max<qint64>(0, size - 1));

    moveToNext(crossVisible);

    // Has to follow moveToNext, which has just put the line and labels at the point's price. Here
    // they show the price at the pointer instead.
    if (crossVisible) {
        const int d = trendPriceDecimals(scaleTop);
        // The inverse of the mapping in moveToNext: with a top of 11 and a reference of 10, a
        // quarter of the way down reads 11 - 0.25 * 2 * 1 = 10.5.
        const double q
            = scaleTop - (py - topMargin) * 2 * (scaleTop - refPrice) / (numberRows * rowHeight);
        hLine->setGeometry(int(sideMargin), int(py), int(W), 1);
        priceLabel->setText(QString::number(q, 'f', d));
        priceLabel->setGeometry(0, int(py - 10), int(sideMargin), 20);
        percentLabel->setText(TrendText::percentText(q, refPrice, 2));
        percentLabel->setGeometry(int(numberCells * cellWidth + sideMargin + 1 + autionWidth),
            int(py - 10), int(sideMargin), 20);
    }
    if (!hideHoverPanel)
        placeHoverPanel(px);
    qCDebug(lcTrace) << "leave move" << nowPrice;
}

void TrendView::followCursor()
{
    // Another security's points (a row switched under a still mouse) or a scale widened by a
    // push: the price and time at the cursor are read again, not kept from before.
    if (!cursorShown || trendList.isEmpty())
        return;
    // Set before hoverMove, which converts the pointer's height to a price with it.
    scaleTop = computeScale(nullptr, nullptr).scaleTop;
    hoverMove(cursorPos);
}

// Keeps the 160 pixel panel in the pointer's half of the plot unless the pointer is near that
// edge, where it would be covered. With a margin of 60, a plot of 800 and no auction area, a
// pointer at 300 leaves the panel at 61, and one at 150 sends it to 701.
void TrendView::placeHoverPanel(double px)
{
    const double W = plotWidth();
    // Height of one row, larger on a wide chart: seven titles make a panel of 175 pixels, or 147
    // on a narrower one.
    const int pitch = width() - 2 * sideMargin - 2 >= 800 ? 25 : 21;
    const int h = int(hoverPanel->titleList.size()) * pitch;
    const int leftX = int(sideMargin + 1);
    const int rightX = int(W + sideMargin + 1 - 160);
    const double mid = sideMargin + W / 2;
    const bool nearEdge = px <= sideMargin + 160 || px >= autionWidth + W + sideMargin + 1 - 160;
    int x;
    if (px <= mid)
        x = nearEdge ? rightX : leftX;
    else
        x = nearEdge ? leftX : rightX;
    hoverPanel->setGeometry(x, int(topMargin + 10), 160, h);
    hoverPanel->show();
    hoverPanel->raise();
}

// ---------------------------------------------------------------------------------------------
// Keys, wheel, mouse

void TrendView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const int first = (totalHisDays - hisDataDays) * TrendIndexModel::POINTS_PER_DAY;
    switch (key) {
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
        // The keys move the cursor from the mouse's place to a point.
        cursorShown = false;
        // Without a selection, Left begins at the newest point.
        if (selectIndex == -1) {
            selectOnHis = false;
            selectIndex = trendList.size() - 1;
        } else if ((selectOnHis && selectIndex == first)
            || (!selectOnHis && selectIndex == 0 && hisDataDays == 0)) {
            return;
        } else if (!selectOnHis && selectIndex == trendTickCount) {
            // From the first minute, Left goes to the last history point, or to the last auction
            // tick if that area is open. With neither, the index stays, so ticks that are held but
            // not shown are not entered.
            if (hisDataDays > 0 && !hisTrendList.isEmpty()) {
                selectOnHis = true;
                selectIndex = hisTrendList.size() - 1;
            } else if (openAutionTick && trendTickCount > 0) {
                selectIndex = trendTickCount - 1;
            }
        } else {
            --selectIndex;
        }
        moveToNext(crossVisible);
        return;
    case Qt::Key_Right:
        cursorShown = false;
        if (selectIndex == -1) {
            // Without a selection, Right begins at the left end of what is shown, the opposite of
            // Left.
            if (hisDataDays > 0 && !hisTrendList.isEmpty()) {
                selectOnHis = true;
                selectIndex = first;
            } else {
                selectOnHis = false;
                selectIndex = 0;
            }
        } else if (!selectOnHis && selectIndex == trendList.size() - 1) {
            return;
        } else if (selectOnHis && selectIndex == hisTrendList.size() - 1) {
            selectOnHis = false;
            // Steps from history to the first minute and passes over the ticks at the front of the
            // list.
            selectIndex = trendTickCount;
        } else {
            ++selectIndex;
        }
        moveToNext(crossVisible);
        return;
    default:
        // Qt's codes 33 to 90 are the printable keys from the exclamation mark to Z, digits
        // included; the space, 32, is not. They are passed on as typed text.
        if (key >= 33 && key <= 90) {
            emit keySend(event->text());
            return;
        }
        // A key the chart has no use for is its host's: Escape closes the pop-up around it.
        event->ignore();
        return;
    }
}

void TrendView::wheelEvent(QWheelEvent *event)
{
    // Zooms while Ctrl is the modifier held in the cache. The comparison is for equality, so a
    // combination with another modifier does not count.
    if (CacheManager::instance()->keyModifiers != int(Qt::ControlModifier))
        return;
    const QPoint delta = event->angleDelta();
    // A mainly sideways scroll is not taken for a zoom.
    if (delta.y() == 0 || std::abs(delta.x()) > std::abs(delta.y()))
        return;
    if (delta.y() > 0)
        _zoomIn();
    else
        _zoomOut();
}

void TrendView::mousePressEvent(QMouseEvent *event)
{
    if (isFullChart && qRound(event->localPos().y()) < height() - bottomView->height() - 50)
        bottomView->clearViewState();
    // QWidget's own handler ignores the press, so it still travels on to the parent widget.
    QWidget::mousePressEvent(event);
}

void TrendView::mouseDoubleClickEvent(QMouseEvent *)
{
    // The slots get a copy, which stays the same if one of them gives this chart another row.
    const RDQuoteSortDescModel row = baseData;
    emit trendViewDoubleClicked(row);
}

// ---------------------------------------------------------------------------------------------
// Day zoom

void TrendView::_zoomIn()
{
    // Takes one history day away. The day count changes first because the steps after it read it,
    // and the auction area is restored before _resetSelectIndex, which picks its start by
    // openAutionTick.
    if (!canZoom || hisDataDays == 0)
        return;
    --hisDataDays;
    _afterZoom();
    if (hisDataDays == 0)
        setAutionTickStatus(autionWasOpen);
    _resetSelectIndex();
    moveToNext(crossVisible);
    setNeedsLayout();
    _requestZoomData();
}

void TrendView::_zoomOut()
{
    if (!canZoom || hisDataDays == totalHisDays)
        return;
    // Adds one history day. The auction area gives way to history, so if it is showing it is
    // closed, and autionWasOpen lets _zoomIn bring it back when the last history day goes.
    ++hisDataDays;
    _afterZoom();
    if (auctionShown()) {
        autionWasOpen = true;
        setAutionTickStatus(false);
    }
    _resetSelectIndex();
    moveToNext(crossVisible);
    setNeedsLayout();
    _requestZoomData();
}

void TrendView::_afterZoom()
{
    // Without history points there is nothing to scale or hand to the panes, so they are asked for
    // instead.
    if (hisTrendList.isEmpty()) {
        emit getHisData();
        return;
    }
    _setHisPreClose();
    _cacluateLimitValue();
    bottomView->setHisDataDyas(hisDataDays);
}

// Asks for the history of the two indicators that have their own series, if they are switched on
// and nothing is held for them yet. Further zoom steps then do not repeat a request that has been
// answered with data.
void TrendView::_requestZoomData()
{
    if (hisDataDays == 0)
        return;
    const int digits = typeDigits();
    if (hisFVolumeList.isEmpty() && (inducatorTypes & TrendVolumeRatio)
        && (digits == 7 || digits == 1))
        SourceManager::instance()->getQRR5Day(dtSecCode, windowId());
    if (capitalAllDDZHisList.isEmpty() && capitalDDZHisList.isEmpty()
        && (inducatorTypes & TrendHotMoney))
        SourceManager::instance()->getQuoteAdapt5DayCapitalDDZ(dtSecCode, 1, windowId());
}

// Selects the leftmost visible point: the first tick, the first visible history point or the first
// minute. It reads openAutionTick and hisDataDays, so both must be up to date.
void TrendView::_resetSelectIndex()
{
    if (openAutionTick) {
        selectIndex = 0;
        selectOnHis = false;
    } else if (hisDataDays > 0) {
        selectOnHis = true;
        selectIndex = (totalHisDays - hisDataDays) * TrendIndexModel::POINTS_PER_DAY;
    } else {
        selectIndex = trendTickCount;
        selectOnHis = false;
    }
    bottomView->setSelectedCandleIndex(long(selectIndex));
}

void TrendView::setIsFullChart(bool full)
{
    isFullChart = full;
    bottomView->panesSelectable = full;
}

// ---------------------------------------------------------------------------------------------
// Indicators

QPushButton *TrendView::buttonOf(TrendInducatorType type) const
{
    // Expects a single indicator bit. A combined mask matches no case and gives null, which
    // restyleButton accepts.
    switch (type) {
    case TrendVolume:
        return volButton;
    case TrendMacd:
        return macdButton;
    case TrendKdj:
        return kdjButton;
    case TrendRsi:
        return rsiButton;
    case TrendBoll:
        return bollButton;
    case TrendObv:
        return obvButton;
    case TrendVolumeRatio:
        return qrrButton;
    case TrendHotMoney:
        return ddzButton;
    default:
        return nullptr;
    }
}

TrendIndicatorView *TrendView::firstPaneOf(TrendInducatorType type) const
{
    for (TrendIndicatorView *pane : bottomView->getPanes()) {
        if (pane->getInducatorType() == quint32(type))
            return pane;
    }
    return nullptr;
}

void TrendView::restyleButton(QPushButton *button, bool selected)
{
    if (!button)
        return;
    // Kept on the button, so that a skin switch lights the same buttons in the new colours.
    button->setProperty(kSelectedProperty, selected);
    button->setStyleSheet(selected ? TrendStyles::selectedButton() : TrendStyles::plainButton());
}

void TrendView::reloadStyle()
{
    const QString background
        = QStringLiteral("background-color: ") + CacheManager::instance()->backgroundColor;
    buttonBar->setStyleSheet(background);
    bottomView->setStyleSheet(background);
    // A button that was never restyled has no such property; it then reads as false and gets the
    // plain style.
    for (QPushButton *button : buttonBar->findChildren<QPushButton *>())
        restyleButton(button, button->property(kSelectedProperty).toBool());
    for (TrendIndicatorView *pane : bottomView->getPanes()) {
        // The rule names the pane's object, so the border is drawn on the pane and not on its
        // child widgets.
        if (pane->selected)
            pane->setStyleSheet(QStringLiteral("#") + pane->objectName()
                + QStringLiteral("{border:1px solid ") + CacheManager::instance()->accentColor
                + QStringLiteral(";}"));
        pane->update();
    }
    update();
}

void TrendView::InducatorClick()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    // The position of the button's text in buttonNames is the number of its bit: index 2 gives 1
    // << 2 = 4. The names must therefore stay in the order of the indicator bits.
    const int index = buttonNames.indexOf(button->text());
    if (index < 0)
        return;
    const auto type = TrendInducatorType(1 << index);
    QPushButton *field = buttonOf(type);
    if (!field)
        return;
    // This toggles, so the test after it tells whether the click switched the indicator on or off.
    setInducatorType(type);
    if (inducatorTypes & quint32(type)) {
        restyleButton(field, true);
        if (type == TrendVolumeRatio) {
            const int digits = typeDigits();
            if (hisFVolumeList.isEmpty() && hisDataDays != 0 && (digits == 7 || digits == 1))
                SourceManager::instance()->getQRR5Day(dtSecCode, windowId());
        } else if (type == TrendHotMoney) {
            SourceManager::instance()->getQuoteAdaptCapitalDDZ(0, 500, dtSecCode, 1, windowId());
            // The history series is asked for if history days are visible and none is held;
            // otherwise a later zoom out asks for it.
            if (capitalAllDDZHisList.isEmpty() && capitalDDZHisList.isEmpty() && hisDataDays != 0)
                SourceManager::instance()->getQuoteAdapt5DayCapitalDDZ(dtSecCode, 1, windowId());
        }
    } else {
        restyleButton(field, false);
    }
}

// Builds a pane that starts with the points, volumes and cell widths the chart already holds. The
// type is set before the model is used, and the model may be null.
TrendIndicatorView *TrendView::makePane(TrendInducatorType type, bool withHotMoneyHistory)
{
    auto *pane = new TrendIndicatorView(bottomView);
    pane->code = dtSecCode;
    pane->setInducatorType(type);
    pane->columns = numberCells;
    pane->setNeedsLayout();
    if (TrendIndexModel *model = pane->getModel()) {
        model->openAutionTick = openAutionTick;
        model->autionWidth = autionWidth;
        model->trendTickCount = trendTickCount;
    }
    pane->setTrendTickDesc(tickTrendList);
    pane->setTrendDesc(trendList, false);
    pane->fVolumeRatio = fVolumeRaio;
    if (TrendIndexModel *model = pane->getModel())
        model->volumeRatio = fVolumeRaio;
    pane->setNeedsLayout();
    pane->setHisFVolume(hisFVolumeList);
    pane->setTrendHisDesc(hisTrendList);
    pane->setHisDataDyas(hisDataDays);
    pane->setNumberCurCells(numberCurCells);
    pane->setOneCurCellWidth(float(oneCurCellWidth));
    pane->setOneHisCellWidth(float(oneHisCellWidth));
    if (withHotMoneyHistory && (type & TrendHotMoney)) {
        pane->setCapitalDDZHisDesc(capitalDDZHisList);
        pane->setCapitalAllDDZHisDesc(capitalAllDDZHisList);
    }
    return pane;
}

// Switches one indicator on or off by flipping its bit. With bits 1 and 4 set (5), type 4 leaves 1
// and its pane is removed, while type 2 gives 7 and a new pane is added.
void TrendView::setInducatorType(TrendInducatorType type)
{
    inducatorTypes ^= quint32(type);
    if (!(inducatorTypes & quint32(type))) {
        bottomView->popInducator(type);
    } else {
        const QList<TrendIndicatorView *> &panes = bottomView->getPanes();
        // In a full view the last pane's bit is cleared, so the mask keeps to MAX_PANES
        // indicators. If it stayed set, the next click on that indicator would switch it off
        // instead of opening it. The pane is read before the push changes the list.
        if (panes.size() >= TrendBottomView::MAX_PANES)
            inducatorTypes
                &= ~quint32(panes.at(TrendBottomView::MAX_PANES - 1)->getInducatorType());
        bottomView->pushInducator(makePane(type, true));
    }
    setNeedsLayout();
}

// Looks at the volume bit and no other. As setInducatorType toggles, this is meant for a chart
// whose volume pane is not open; a second call would remove it.
void TrendView::addDefaultInducatorView(TrendInducatorType mask)
{
    if (mask & TrendVolume)
        setInducatorType(TrendVolume);
}

// Changes the look of the button alone; inducatorTypes is left to the caller. The same holds for
// setBtnStateFromKeyBoard.
void TrendView::hideInducator(TrendInducatorType type)
{
    restyleButton(buttonOf(type), false);
}

void TrendView::setBtnStateFromKeyBoard(TrendInducatorType type)
{
    restyleButton(buttonOf(type), true);
}

// With a selected pane, the typed indicator takes that pane's place. Without one, it opens as if
// its button had been clicked.
void TrendView::setIndexFromKeyBoard(const SecCodeModel &entry)
{
    const int t = entry.indicatorBit;
    // Exactly one indicator bit is accepted; 0 or a combination such as 3 is dropped.
    static const int known[] = { 1, 2, 4, 8, 16, 32, 64, 128 };
    if (std::find(std::begin(known), std::end(known), t) == std::end(known))
        return;
    const QList<TrendIndicatorView *> &panes = bottomView->getPanes();
    QList<int> types;
    int selected = -1;
    for (int i = 0; i < panes.size(); ++i) {
        types << int(panes.at(i)->getInducatorType());
        if (panes.at(i)->selected)
            selected = i;
    }
    if (selected >= 0) {
        if (types.contains(t))
            return;
        inducatorTypes ^= quint32(t);
        if (inducatorTypes & quint32(t)) {
            // The replaced pane's bit goes as the new one comes: with a mask of 3, the pane of
            // type 2 selected and 8 typed, 3 becomes 11 and then 9.
            inducatorTypes &= ~quint32(types.at(selected));
            TrendIndicatorView *pane = makePane(TrendInducatorType(t), false);
            // No click takes place on this path, so the new button is lit here.
            setBtnStateFromKeyBoard(TrendInducatorType(t));
            bottomView->pushInducatorFromKeyBoard(pane, selected);
        } else {
            bottomView->popInducator(TrendInducatorType(t));
        }
        setNeedsLayout();
        return;
    }
    // A click on a button that is already on would close its pane, so an indicator that is shown
    // is left alone.
    if (inducatorTypes & quint32(t))
        return;
    // Goes through InducatorClick, which also lights the button and requests the data the
    // indicator needs.
    if (QPushButton *button = buttonOf(TrendInducatorType(t)))
        button->click();
}

// ---------------------------------------------------------------------------------------------
// Context menu and the call-auction area

void TrendView::customMenu(const QPoint &)
{
    // The handler's point is not used; the menu opens at the pointer's place on the screen.
    openContextMenu(QCursor::pos());
}

QPoint TrendView::keyboardMenuPoint() const
{
    // Uses the crossing of the two lines, or the middle of the vertical line if the horizontal one
    // is hidden. Without a cross-hair the menu opens at the centre of the price area.
    if (vLine->isVisible()) {
        const int y = hLine->isVisible() ? hLine->y() : vLine->y() + vLine->height() / 2;
        return QPoint(vLine->x(), y);
    }
    return QPoint(int(sideMargin + plotWidth() / 2), int(topMargin + numberRows * rowHeight / 2));
}

void TrendView::openContextMenu(const QPoint &globalPos)
{
    CacheManager *cache = CacheManager::instance();
    // The menu is built on first use and then kept. The watch-list text and the visibility of the
    // auction entry are set again at each opening, after this block.
    if (!contextMenu) {
        contextMenu = new QMenu(this);
        contextMenu->setStyleSheet(TrendStyles::menu(29, "5px 25px 5px 15px"));
        myStockAction = new QAction(contextMenu);
        contextMenu->addAction(myStockAction);
        connect(myStockAction, &QAction::triggered, this, &TrendView::modifyMyStock);

        const ProSecInfoList watchList = cache->getMyStockInfo();
        if (!watchList.vGroupInfo.isEmpty()) {
            auto *groups = new QMenu(QStringLiteral("添加自选股分组"), contextMenu);
            groups->setStyleSheet(TrendStyles::menu(33, "5px 15px 5px 15px"));
            contextMenu->addMenu(groups);
            for (const GroupInfo &group : watchList.vGroupInfo) {
                if (group.bIsDel)
                    continue;
                QAction *action = groups->addAction(QString::fromStdString(group.sGroupName));
                // onGroupsTriggered reads the id back from here, so the displayed name plays no
                // part in the choice.
                action->setData(group.sGroupId);
            }
            connect(groups, &QMenu::triggered, this, &TrendView::onGroupsTriggered);
        }
        if (!hideAutionMenu) {
            auto *auction = new QMenu(QStringLiteral("集合竞价"), contextMenu);
            auction->setStyleSheet(TrendStyles::menu(33, "5px 15px 5px 15px"));
            // onAutionMenuTriggered goes by these numbers: 1 shows the area, 2 hides it.
            auction->addAction(QStringLiteral("总是显示"))->setData(1);
            auction->addAction(QStringLiteral("总是隐藏"))->setData(2);
            autionAction = contextMenu->addMenu(auction);
            autionAction->setText(QStringLiteral("集合竞价"));
            connect(auction, &QMenu::triggered, this, &TrendView::onAutionMenuTriggered);
        }
    }
    isStockIn = cache->isStockIn(baseData.dtSecCode);
    myStockAction->setText(isStockIn ? QStringLiteral("删除自选股") : QStringLiteral("添加自选股"));
    // autionAction is created only when hideAutionMenu is off, hence the check.
    if (autionAction)
        autionAction->setVisible(autionAllowed);
    contextMenu->move(globalPos);
    // show() returns at once, unlike exec(), so the choice arrives later through the triggered
    // signals.
    contextMenu->show();
}

void TrendView::modifyMyStock()
{
    CacheManager *cache = CacheManager::instance();
    // The row that the check reads is the one posted: the snapshot may still be another
    // security's, or empty, when the menu is used.
    const QString code = baseData.dtSecCode;
    // Set when the menu was opened, so the action does what its text said at that moment.
    if (isStockIn) {
        auto *event = new OptionalStockEvent(OptionalStockEvent::DeleteStock);
        event->secCode = code;
        cache->operateSelfStock(event);
    } else {
        if (cache->isExist(QStringLiteral("自选"), code))
            return;
        if (cache->isBeyondMax(QStringLiteral("自选"), { code })) {
            PopInfoDialog::popWatchListFull(this);
            return;
        }
        auto *event = new OptionalStockEvent(OptionalStockEvent::AddStock);
        event->secCode = code;
        event->secName = baseData.name;
        cache->operateSelfStock(event);
    }
    // Keeps the flag and the text in step with the request just made, without waiting for the next
    // opening.
    isStockIn = !isStockIn;
    myStockAction->setText(isStockIn ? QStringLiteral("删除自选股") : QStringLiteral("添加自选股"));
}

void TrendView::onGroupsTriggered(QAction *action)
{
    CacheManager *cache = CacheManager::instance();
    const QString group = action->data().toString();
    if (cache->isExist(group, dtSecCode))
        return;
    if (cache->isBeyondMax(group, { dtSecCode })) {
        PopInfoDialog::popWatchListFull(this);
        return;
    }
    auto *event = new OptionalStockEvent(OptionalStockEvent::AddStock);
    event->groupId = group;
    event->secCode = baseData.dtSecCode;
    event->secName = baseData.name;
    cache->operateSelfStock(event);
}

void TrendView::onAutionMenuTriggered(QAction *action)
{
    const int v = action->data().toInt();
    if (v == 2) {
        openAutionTick = false;
        autionWasOpen = false;
    } else if (v == 1) {
        if (hisDataDays != 0) {
            // While history is visible the wish is just remembered; _zoomIn opens the area when
            // the last history day is gone.
            autionWasOpen = true;
            return;
        }
        openAutionTick = true;
    }
    bottomView->setOpenAutionTick(openAutionTick);
    // The columns are about to change width, so a cross-hair left at its old x would no longer
    // mark its point.
    hideCursor(true);
    if (auctionShown()) {
        trendColumns(width(), numberCells, true, &cellWidth, &autionWidth);
        askForAuctionTicks();
    } else {
        trendColumns(width(), numberCells, false, &cellWidth, &autionWidth);
    }
    // Follows trendColumns, which has just written the new autionWidth.
    bottomView->setAutionWidth(autionWidth);
    _cacluateLimitValue();
    setNeedsLayout();
}

void TrendView::askForAuctionTicks()
{
    // Ticks that pushes brought while the area was off are only those since the chart was
    // opened: the owner's reply brings the auction so far and replaces them.
    if (trendTickCount == 0 || !auctionTicksLoaded)
        emit autionTickDidShow(dtSecCode);
}

// Used by the zoom steps, which select a point and lay the chart out afterwards. The widths are
// worked out before the panes receive them, and room for the area is made for a stock only.
void TrendView::setAutionTickStatus(bool on)
{
    openAutionTick = on;
    if (on && isStock()) {
        trendColumns(width(), numberCells, true, &cellWidth, &autionWidth);
        askForAuctionTicks();
    } else {
        trendColumns(width(), numberCells, false, &cellWidth, &autionWidth);
    }
    bottomView->setOpenAutionTick(openAutionTick);
    bottomView->setAutionWidth(autionWidth);
    update();
}

} // namespace Viroz
