/*
 * Feeds one intraday indicator model and paints its result. Most data setters keep their values in
 * the view, and setNeedsLayout() hands these to the model and has it calculate. Pushed minutes
 * skip that full pass: updateLastPoint() and appendNewPoint() change the model in place and report
 * whether its value scale moved. Painting copies a cached layer of background and grid, chosen by
 * gridKey(), and the model draws labels and series over it. The model exists only once
 * setInducatorType() was given a type that createModel() knows, so setters and painting check for
 * it.
 */
#include "ui/charts/trendindicatorview.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "model/index/bollfsmodel.h"
#include "model/index/indexbsmodel.h"
#include "model/index/kdjfsmodel.h"
#include "model/index/macdfsmodel.h"
#include "model/index/obvfsmodel.h"
#include "model/index/quantityradiofsmodel.h"
#include "model/index/quoteadaptddzfsmodel.h"
#include "model/index/rsifsmodel.h"
#include "model/index/volumnfsmodel.h"
#include "ui/charts/trendstyles.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

// The caller owns the result. A type outside the table gives null, which leaves the view without a
// model until a later call brings a type from the table.
TrendIndexModel *createModel(TrendInducatorType type)
{
    switch (type) {
    case TrendVolume:
        return new VolumnFSModel;
    case TrendMacd:
        return new MACDFSModel;
    case TrendKdj:
        return new KDJFSModel;
    case TrendRsi:
        return new RSIFSModel;
    case TrendBoll:
        return new BOLLFSModel;
    case TrendObv:
        return new OBVFSModel;
    case TrendVolumeRatio:
        return new quantityradioFSModel;
    case TrendHotMoney:
        return new QuoteAdaptDDZFSModel;
    case TrendIndexStrength:
        return new IndexBSModel;
    default:
        return nullptr;
    }
}

} // namespace

TrendIndicatorView::TrendIndicatorView(QWidget *parent)
    : QWidget(parent)
{
    // The lines and labels are children of the pane, so Qt deletes them with it. They start
    // hidden: the mouse handlers show the horizontal line and the labels, setVLineVisible() the
    // vertical one.
    hLine = new QWidget(this);
    hLine->setStyleSheet(QStringLiteral("background-color:#ffffff"));
    hLine->hide();
    vLine = new QWidget(this);
    vLine->setStyleSheet(QStringLiteral("background-color: #ffffff"));
    vLine->hide();
    leftLabel = new QLabel(this);
    rightLabel = new QLabel(this);
    for (QLabel *label : { leftLabel, rightLabel }) {
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(TrendStyles::cursorLabel());
        label->hide();
    }
    // Without tracking, Qt sends move events only while a button is held, and the cursor line
    // would not follow a plain hover.
    setMouseTracking(true);
}

TrendIndicatorView::~TrendIndicatorView()
{
    // The model is created without a parent, so the view deletes it; with no model this deletes
    // null, which does nothing.
    delete model;
}

void TrendIndicatorView::setInducatorType(TrendInducatorType type)
{
    inducatorType = quint32(type);
    // The volume pane gives up the default margin of 20 pixels, so its cursor lines and
    // getDrawHeight() start from the top edge.
    if (type == TrendVolume)
        topMargin = 0;
    if (!model) {
        model = createModel(type);
        // The legend reads the pane's selection from the start: the newest point until the
        // cursor selects one.
        if (model)
            model->setSelectIndex(int(selectedIndex));
    }
    if (model)
        model->inducatorType = int(type);
    update();
}

void TrendIndicatorView::setTrendDesc(QList<TrendDescModel> list, bool keepNewest)
{
    points = std::move(list);
    // The window ends at the newest point: 300 points with a drawCount of 241 start at 59, while
    // 200 points start at 0. Without keepNewest the earlier startIndex stays in force.
    if (keepNewest)
        startIndex = drawCount < points.size() ? points.size() - drawCount : 0;
    setNeedsLayout();
}

void TrendIndicatorView::setTrendHisDesc(QList<TrendDescModel> list)
{
    hisPoints = std::move(list);
    // Counts whole days only, as the integer division drops a partial one, and replaces a count
    // given earlier through setTotalHisDays().
    totalHisDays = int(hisPoints.size() / TrendIndexModel::POINTS_PER_DAY);
    if (model)
        model->totalHisDays = totalHisDays;
    setNeedsLayout();
}

void TrendIndicatorView::setHisFVolume(QList<QRR5DaysModel> list)
{
    hisFVolumes = std::move(list);
    // The model gets the whole list here; setNeedsLayout() then narrows it to the days on display.
    if (model)
        model->hisFVolume = hisFVolumes;
    setNeedsLayout();
}

void TrendIndicatorView::setFVolumeRaio(float ratio)
{
    fVolumeRatio = ratio;
    if (model)
        model->volumeRatio = ratio;
    setNeedsLayout();
}

void TrendIndicatorView::setCapitalDDZDesc(QList<CapitalDDZDesc> list)
{
    // Today's two capital series exclude each other: storing one clears the other, and
    // setNeedsLayout() picks the calculation by which one is filled. Nothing is recalculated until
    // that call.
    capitalAllDDZ.clear();
    capitalDDZ = std::move(list);
}

void TrendIndicatorView::setCapitalAllDDZDesc(QList<CapitalAllDDZDesc> list)
{
    capitalDDZ.clear();
    capitalAllDDZ = std::move(list);
}

void TrendIndicatorView::setCapitalDDZHisDesc(QList<CapitalDDZDesc> list)
{
    // The history lists do not clear each other; the series present for today decides which of
    // them is used.
    capitalDDZHis = std::move(list);
}

void TrendIndicatorView::setCapitalAllDDZHisDesc(QList<CapitalAllDDZDesc> list)
{
    capitalAllDDZHis = std::move(list);
}

// Goes straight to the model and leaves no copy in the view, so it has to be called after the
// model was created.
void TrendIndicatorView::setTrendTickDesc(QList<TrendDescModel> list)
{
    if (model)
        model->setTrendTickDesc(list);
}

void TrendIndicatorView::setBaseQuoteInfo(const SecQuoteModel &quote)
{
    if (model)
        model->setBaseQuoteInfo(quote);
}

void TrendIndicatorView::setStockNameAndCode(const QString &, const QString &stockCode)
{
    // Kept in the view as well, because setNeedsLayout() hands it to the model again and
    // paintEvent() leaves out the scale labels while it is empty. The name is not used.
    code = stockCode;
    if (model)
        model->stockCode = stockCode;
}

void TrendIndicatorView::setHands(int hands)
{
    if (model)
        model->hands = hands;
}

void TrendIndicatorView::setOpenAutionTick(bool open)
{
    if (model)
        model->openAutionTick = open;
}

void TrendIndicatorView::setAutionWidth(double width)
{
    if (model)
        model->autionWidth = width;
}

void TrendIndicatorView::setTrendTickCount(int count)
{
    if (model)
        model->trendTickCount = count;
}

void TrendIndicatorView::setNumberCurCells(int cells)
{
    if (model)
        model->numberCurCells = cells;
}

void TrendIndicatorView::setOneCurCellWidth(float width)
{
    if (model)
        model->oneCurCellWidth = width;
}

void TrendIndicatorView::setOneHisCellWidth(float width)
{
    if (model)
        model->oneHisCellWidth = width;
}

void TrendIndicatorView::setTotalHisDays(int days)
{
    if (!model)
        return;
    totalHisDays = days;
    model->totalHisDays = days;
}

void TrendIndicatorView::setHisDataDyas(int days)
{
    hisDataDays = days;
    if (model)
        model->hisDataDays = days;
}

void TrendIndicatorView::setVLineGeometry(int x)
{
    if (!model)
        return;
    // A QRect made from two corner points includes both, so equal x values give a line one pixel
    // wide, from topMargin down to the last pixel row.
    vLine->setGeometry(QRect(QPoint(x, topMargin), QPoint(x, height() - 1)));
}

void TrendIndicatorView::setVLineVisible(bool visible)
{
    vLine->setVisible(visible);
}

bool TrendIndicatorView::isVLineVisible() const
{
    return vLine->isVisible();
}

// Stores the selection without asking for a repaint; the caller does that, for example through
// setNeedsDisplay().
void TrendIndicatorView::setSelectedCandleIndex(long index)
{
    selectedIndex = index;
    if (model)
        model->setSelectIndex(int(index));
}

// Calculates only: it does not call update(), so a caller that changed data must also request the
// repaint.
void TrendIndicatorView::setNeedsLayout()
{
    if (drawCount <= 0)
        return;
    const int h = height();
    // A pane 350 pixels high gets 3 rows, one of 120 gets 2 and one of 60 gets 1. This is set
    // before the model check, so getNumberOfCounts() is right without a model too.
    rows = h >= 301 ? 3 : (h >= 80 ? 2 : 1);
    if (!model)
        return;

    model->setGridCount(rows);
    model->columnCount = columns;
    model->leftMargin = float(leftMargin);
    model->rightMargin = float(rightMargin);
    model->stockCode = code;
    model->trendDesc = points;
    model->trendHisDesc = hisPoints;
    model->volumeRatio = fVolumeRatio;
    // With 5 history days held and 2 displayed, the first 3 entries are skipped. The clamp keeps
    // the start inside the list when more days are displayed than held, or when the list is
    // shorter than the day count.
    const int firstDay = std::clamp(totalHisDays - hisDataDays, 0, int(hisFVolumes.size()));
    model->hisFVolume = hisFVolumes.mid(firstDay);

    // Index of the first displayed history point: 5 days held and 2 displayed give 3 *
    // POINTS_PER_DAY, and everything from there to the end is calculated.
    const int s = (totalHisDays - hisDataDays) * TrendIndexModel::POINTS_PER_DAY;
    if (!hisPoints.isEmpty())
        model->calculateHis(hisPoints, s, int(hisPoints.size()) - s);
    model->calculate(points, int(startIndex), int(drawCount));

    // The cast rests on createModel() pairing TrendHotMoney with this class. The capital series
    // are calculated after the ordinary points, and without a series for today their history is
    // not calculated either.
    if (inducatorType == TrendHotMoney) {
        auto *hotMoney = static_cast<QuoteAdaptDDZFSModel *>(model);
        if (!capitalDDZ.isEmpty()) {
            hotMoney->calculateHis(capitalDDZHis, s, int(capitalDDZHis.size()) - s);
            hotMoney->calculate(capitalDDZ, 0, 0);
        } else if (!capitalAllDDZ.isEmpty()) {
            hotMoney->calculateHis(capitalAllDDZHis, s, int(capitalAllDDZHis.size()) - s);
            hotMoney->calculate(capitalAllDDZ, 0, 0);
        }
    }
}

void TrendIndicatorView::setNeedsDisplay()
{
    update();
}

void TrendIndicatorView::clearData()
{
    // Only today's points leave the view. The history and fVolumeRatio stay, and the next
    // setNeedsLayout() hands them to the model again.
    points.clear();
    if (model) {
        model->clearData();
        model->volumeRatio = 0;
    }
    update();
}

// Each call toggles. The geometry from before is saved on the way in and restored on the way out;
// a pane without a parent keeps its size and is only raised.
void TrendIndicatorView::setFullscreen()
{
    fullscreen = !fullscreen;
    if (fullscreen) {
        savedGeometry = geometry();
        if (QWidget *owner = parentWidget())
            setGeometry(0, 0, owner->width(), owner->height());
        raise();
    } else {
        setGeometry(savedGeometry);
        savedGeometry = QRect(0, 0, 0, 0);
    }
}

double TrendIndicatorView::getShowMaxValue() const
{
    return model ? model->maxValue : 0.0;
}

double TrendIndicatorView::getShowMinValue() const
{
    return model ? model->minValue : 0.0;
}

// The comparison is exact on purpose of the return value: any change of either limit shifts what
// is already drawn, not just the newest columns. It needs a model, which both callers check first.
bool TrendIndicatorView::scaleMoved(double maxBefore, double minBefore) const
{
    return model->maxValue != maxBefore || model->minValue != minBefore;
}

bool TrendIndicatorView::updateLastPoint(const TrendDescModel &point)
{
    // With no point to replace, the update counts as the first point.
    if (points.isEmpty())
        return appendNewPoint(point);
    points.last() = point;
    if (!model)
        return false;
    model->trendDesc = points;
    // The limits are read before the model takes the point, since updateLast() may change them and
    // scaleMoved() needs the old pair.
    const double maxBefore = model->maxValue;
    const double minBefore = model->minValue;
    model->updateLast(point);
    return scaleMoved(maxBefore, minBefore);
}

// Once more than drawCount points are held, the window moves along with each new one: with a
// drawCount of 241, the 242nd point moves startIndex from 0 to 1.
bool TrendIndicatorView::appendNewPoint(const TrendDescModel &point)
{
    points.append(point);
    if (!model)
        return false;
    model->trendDesc = points;
    const double maxBefore = model->maxValue;
    const double minBefore = model->minValue;
    model->appendPoint(point);
    // As setTrendDesc() keeping the newest points would place the window.
    startIndex = drawCount < points.size() ? points.size() - drawCount : 0;
    return scaleMoved(maxBefore, minBefore);
}

QRect TrendIndicatorView::legendRect() const
{
    if (model && !model->hasLegend())
        return QRect();
    // A pane without a model also reports this band; only a model that has no legend gives an
    // empty rectangle.
    return QRect(0, 0, width(), 20);
}

// Example: a pane 600 wide with margins of 60, no history, auction or ticks has cells of 480 / 240
// = 2 pixels. Index 100 lies at x1 = 260 and its neighbour at x0 = 258, so the rectangle runs from
// 254 to 264, 11 pixels wide.
QRect TrendIndicatorView::newestColumnsRect(int index) const
{
    if (!model)
        return QRect();
    const double auction = model->openAutionTick ? model->autionWidth : 0.0;
    const double plot = width() - leftMargin - rightMargin - auction;
    // Today takes 240 cells, the gaps between its 241 points; each history day takes
    // POINTS_PER_DAY.
    const double cell = plot / (hisDataDays * TrendIndexModel::POINTS_PER_DAY + 240);
    const int ticks = std::max(0, model->trendTickCount);
    // The index counts the auction ticks that come ahead of the minutes, so they are taken off:
    // index 110 with 10 ticks is minute position 100.
    const double offset = hisDataDays * TrendIndexModel::POINTS_PER_DAY + (index - ticks);
    const double x1 = leftMargin + auction + offset * cell;
    const double x0 = x1 - cell;
    // A bar is drawn about its point; a line joins it to its neighbour: one cell and a pixel of
    // antialiasing either side.
    const int left = int(std::floor(x0 - cell)) - 2;
    const int right = int(std::ceil(x1 + cell)) + 2;
    return QRect(left, 0, right - left + 1, height());
}

void TrendIndicatorView::mousePressEvent(QMouseEvent *event)
{
    if (selectable && event->button() == Qt::LeftButton) {
        // Emitted before selected is set, so a directly connected slot that clears the selection
        // of the panes does not undo this one.
        emit clearViewState();
        selected = true;
        // The selector by object name keeps the border to this widget; a plain rule would also
        // reach the child lines and labels. It needs the pane to have an object name.
        setStyleSheet(QStringLiteral("#") + objectName() + QStringLiteral("{border:1px solid ")
            + CacheManager::instance()->accentColor + QStringLiteral(";}"));
    }
    // The base handler ignores the event, so the press goes on to the parent.
    QWidget::mousePressEvent(event);
}

void TrendIndicatorView::mouseMoveEvent(QMouseEvent *event)
{
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    const int w = width();
    const int h = height();
    // Outside the plot only the horizontal cursor goes away; the vertical line belongs to the
    // chart and is left as it is.
    if (x < leftMargin || x > w - rightMargin || y < topMargin || !model) {
        hLine->hide();
        leftLabel->hide();
        rightLabel->hide();
        event->accept();
        return;
    }
    QString leftText;
    QString rightText;
    model->getDegree(QPoint(x, y), &leftText, &rightText);
    hLine->setGeometry(60, y, w - 120, 1);
    hLine->show();
    leftLabel->setText(leftText);
    rightLabel->setText(rightText);

    const int half = leftLabel->height() / 2;
    int top;
    // The labels are 25 pixels high, centred on the cursor and kept inside the pane. With a height
    // of 200 and a topMargin of 20, y = 100 puts them at 87, y = 25 at the margin, 20, and y = 195
    // at 175.
    if (y + half < h && y > half + topMargin)
        top = int(y - 12.5);
    else if (y < topMargin + 12.5)
        top = topMargin;
    else
        top = h - 25;
    leftLabel->setGeometry(0, top, 60, 25);
    rightLabel->setGeometry(w - 59, top, 59, 25);
    if (model->openAutionTick) {
        leftLabel->hide();
    } else {
        leftLabel->show();
        leftLabel->raise();
    }
    rightLabel->show();
    rightLabel->raise();
    event->accept();
}

void TrendIndicatorView::leaveEvent(QEvent *event)
{
    hLine->hide();
    leftLabel->hide();
    rightLabel->hide();
    event->accept();
}

// Whatever model->drawGridLines() depends on has to be in this key, or a stale layer is reused
// after a change. Without a model the layout fields keep their defaults.
TrendGridKey TrendIndicatorView::gridKey() const
{
    TrendGridKey key = TrendGridKey::of(this);
    if (model) {
        key.rows = model->gridCount;
        key.rowHeight = model->rowHeight;
        key.top = model->top;
        key.left = model->leftMargin;
        key.right = model->rightMargin;
        key.auction = model->openAutionTick;
        key.auctionWidth = model->autionWidth;
        key.historyDays = model->hisDataDays;
        key.historyCell = model->oneHisCellWidth;
        key.todayCells = model->numberCurCells;
        key.todayCell = model->oneCurCellWidth;
    }
    return key;
}

const QPixmap &TrendIndicatorView::gridLayer()
{
    const TrendGridKey key = gridKey();
    // A null layer does not count as a hit, so a pane whose background is not opaque is tested
    // again at each paint and picks up a later opaque style.
    if (key == m_gridKey && !m_gridLayer.isNull())
        return m_gridLayer;
    m_gridKey = key;
    if (key.size.isEmpty() || !hasOpaqueStyledBackground(this)) {
        m_gridLayer = QPixmap();
        return m_gridLayer;
    }
    // Painted as the pane painted it directly: the styled background (the skin's colour, the
    // selection's border), then the antialiased grid lines. The background is opaque, and so
    // is the layer: it is copied rather than blended, and its pixels are the pane's.
    m_gridLayer = QPixmap(size() * key.pixelRatio);
    // The pixmap holds device pixels, 1200 by 200 for a 600 by 100 pane at ratio 2; with the ratio
    // set, the painter below works in widget coordinates.
    m_gridLayer.setDevicePixelRatio(key.pixelRatio);
    // A new pixmap's content is undefined, so it is filled before the style draws over it.
    m_gridLayer.fill(palette().color(QPalette::Window));
    QPainter painter(&m_gridLayer);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (model) {
        painter.setRenderHint(QPainter::Antialiasing);
        model->drawGridLines(&painter);
    }
    return m_gridLayer;
}

bool TrendIndicatorView::hasOpaqueStyledBackground(QWidget *widget)
{
    // A few pixels painted as the widget's background: the middle one lies inside any border.
    QImage probe(5, 5, QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent, a missing or translucent background leaves the middle pixel's
    // alpha below 255.
    probe.fill(Qt::transparent);
    QPainter painter(&probe);
    QStyleOption option;
    option.initFrom(widget);
    // initFrom() has set the widget's own rectangle, which would put the border and background at
    // the wrong size for the probe.
    option.rect = probe.rect();
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
    painter.end();
    return qAlpha(probe.pixel(2, 2)) == 255;
}

// Joined into one string, so a change to the sheet of the application, the widget or an ancestor
// makes the result differ. A null widget gives the application's sheet alone.
QString TrendIndicatorView::styleSheetChain(const QWidget *widget)
{
    QString chain = qApp->styleSheet();
    for (const QWidget *w = widget; w; w = w->parentWidget())
        chain += QLatin1Char('\n') + w->styleSheet();
    return chain;
}

void TrendIndicatorView::paintEvent(QPaintEvent *event)
{
    // Comes before gridLayer(), whose key reads row height, top and cell widths from the model, so
    // that the model knows the pane's current size by then.
    if (model)
        model->setChartPos(float(width()), float(height()));
    const QPixmap &grid = gridLayer();
    const qreal ratio = grid.devicePixelRatio();
    QPainter painter(this);
    // The background and grid come from their layer, or without one are painted here, in the
    // pass's rectangle clip: left to Qt, the styled background would be filled through the
    // region of several rectangles that a push leaves. Labels, series and legend go over them.
    QStyleOption option;
    option.initFrom(this);
    const auto paintPass = [&](const QRect &area) {
        if (!grid.isNull()) {
            // The target is in widget coordinates and the source in device pixels: at ratio 2, an
            // area of 100 by 50 at (10, 20) is copied from 200 by 100 at (20, 40).
            painter.drawPixmap(area, grid,
                QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio,
                    area.height() * ratio));
        } else {
            painter.setRenderHint(QPainter::Antialiasing, false);
            style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        }
        if (!model)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        if (grid.isNull())
            model->drawGridLines(&painter);
        // Without a security there is no scale to label: the frame stands empty.
        if (!code.isEmpty())
            model->drawScaleLabels(&painter);
        model->draw(&painter, 0, int(drawCount));
    };
    // A push invalidates the legend band and the newest columns. The models draw only what
    // reaches the painter's clip, and the raster engine clips a region of several rectangles
    // far more slowly than one rectangle: one pass for the legend band and one for the rest,
    // each clipped to the rectangle around what it repaints. A single rectangle short of the
    // whole pane is the clip itself: the system clip of a paint event is not the painter's.
    const QRegion region = event->region();
    if (region.rectCount() <= 1) {
        const QRect area = event->rect();
        if (!area.contains(rect()))
            painter.setClipRect(area);
        paintPass(area);
        return;
    }
    const QRect legend = legendRect();
    // A legend of 20 pixels ends at row 19, so the rest starts at 20. An empty legend has its
    // bottom at -1, so the rest starts at 0 and covers the whole pane; the excess height is cut by
    // the region.
    const QRect rest(0, legend.bottom() + 1, width(), height());
    for (const QRect &band : { legend, rest }) {
        const QRect clip = (region & band).boundingRect();
        if (clip.isEmpty())
            continue;
        // Without save and restore, the second band's clip would be intersected with the first
        // one's, and nothing of it would be painted.
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
        paintPass(clip);
        painter.restore();
    }
}

void TrendIndicatorView::resizeEvent(QResizeEvent *event)
{
    // With a point selected, the vertical line is placed again to reach the new bottom row; its
    // visibility does not change.
    if (selectedIndex >= 0 && model) {
        const int x = int(model->getCursorXpoint(int(selectedIndex)));
        vLine->setGeometry(QRect(QPoint(x, topMargin), QPoint(x, event->size().height() - 1)));
    }
    setNeedsLayout();
}

} // namespace Viroz

#include "moc_trendindicatorview.cpp"
