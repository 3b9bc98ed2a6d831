#include "widgets/rowrepainttableview.h"

#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Viroz {

namespace {

// The bit of the last column a row's waiting cells keep apart; it stands for all after it too.
constexpr int kLastPacedColumn = 63;

// For the painters begun on a widget during its paint event, the clip of the region being
// painted becomes the region's bounding rectangle, until the lift ends. Only where the widget
// paints into a raster image at its own pixel size and the engine clips to the region itself,
// as a paint event from the window's backing store or from QWidget::render does; through another
// painter (QWidget::render onto a painter) nothing is lifted.
class ClipLift
{
public:
    ClipLift(QWidget *widget, const QRegion &region)
    {
        if (!widget || region.rectCount() < 2 || widget->devicePixelRatioF() != 1)
            return;
        QPainter probe(widget);
        QPaintEngine *engine = probe.isActive() ? probe.paintEngine() : nullptr;
        const QTransform device = probe.deviceTransform();
        if (!engine || engine->type() != QPaintEngine::Raster
            || device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx())
            || device.dy() != std::floor(device.dy())) {
            return;
        }
        const QRegion clip = engine->systemClip();
        if (clip != region.translated(int(device.dx()), int(device.dy())))
            return;
        probe.end();
        // The engine takes its clip as a painter begins on it.
        engine->setSystemClip(QRegion(clip.boundingRect()));
        m_engine = engine;
        m_clip = clip;
    }
    ~ClipLift()
    {
        if (m_engine)
            m_engine->setSystemClip(m_clip);
    }
    ClipLift(const ClipLift &) = delete;
    ClipLift &operator=(const ClipLift &) = delete;

    bool isLifted() const { return m_engine != nullptr; }

private:
    QPaintEngine *m_engine = nullptr;
    QRegion m_clip;
};

// The edges of the shown sections of a header, where they stand in its viewport, in order; a
// section running past an end of the viewport ends there. None where a shown section has a cell
// painter of its own (a table's delegate for a column or a row).
std::vector<int> cellEdges(
    const QHeaderView *header, int length, const std::function<bool(int)> &ownPainter)
{
    std::vector<int> edges;
    const int count = header->count();
    for (int visual = qMax(0, header->visualIndexAt(0)); visual < count; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const int start = header->sectionViewportPosition(logical);
        if (start >= length)
            break;
        if (ownPainter(logical))
            return {};
        edges.push_back(qBound(0, start, length));
        edges.push_back(qBound(0, start + header->sectionSize(logical), length));
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

} // namespace

RowRepaintTableView::RowRepaintTableView(QWidget *parent)
    : QTableView(parent)
{
    updateViewportOpacity();
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
        &RowRepaintTableView::stepSidewaysByColumns);
}

void RowRepaintTableView::updateViewportOpacity()
{
    const QWidget *area = viewport();
    const QBrush &brush = area->palette().brush(area->backgroundRole());
    const bool opaque = brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
    if (opaque != area->testAttribute(Qt::WA_OpaquePaintEvent))
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

bool RowRepaintTableView::viewportEvent(QEvent *event)
{
    // A style sheet sets the viewport's palette as it polishes the table.
    if (event->type() == QEvent::PaletteChange)
        updateViewportOpacity();
    return QTableView::viewportEvent(event);
}

void RowRepaintTableView::paintEvent(QPaintEvent *event)
{
    QWidget *area = viewport();
    const QRegion &region = event->region();
    const QRect cut = cutColumnRect();
    const bool cutShown = !cut.isEmpty() && region.intersects(cut);
    // The cut column's cells are left out whole: the table paints every cell its region
    // touches, unclipped.
    QPaintEvent cells(cutShown ? region - cut : region);
    // The blank strip holds no cell: a cell beside it paints the pixel its grid line runs past
    // it into the strip.
    const ClipLift lift(!cutShown && paintsWholeCells(region) ? area : nullptr, region);
    if (area->testAttribute(Qt::WA_OpaquePaintEvent)) {
        QPainter painter(area);
        const QBrush &brush = area->palette().brush(area->backgroundRole());
        for (const QRect &rect : region)
            painter.fillRect(rect, brush);
    }
    m_unclipped = lift.isLifted() ? &region : nullptr;
    QTableView::paintEvent(cutShown ? &cells : event);
    m_unclipped = nullptr;
}

void RowRepaintTableView::setCellPainterKeepsToCells(const QAbstractItemDelegate *delegate)
{
    m_cellBoundPainter = delegate;
}

bool RowRepaintTableView::paintsWholeCells(const QRegion &region) const
{
    if (!m_cellBoundPainter || itemDelegate() != m_cellBoundPainter || showGrid() || isRightToLeft()
        || region.rectCount() < 2) {
        return false;
    }
    const QWidget *area = viewport();
    const std::vector<int> columns = cellEdges(horizontalHeader(), area->width(),
        [this](int column) { return itemDelegateForColumn(column) != nullptr; });
    const std::vector<int> rows = cellEdges(verticalHeader(), area->height(),
        [this](int row) { return itemDelegateForRow(row) != nullptr; });
    const auto isEdge = [](const std::vector<int> &edges, int at) {
        return std::binary_search(edges.begin(), edges.end(), at);
    };
    for (const QRect &rect : region) {
        if (!isEdge(columns, rect.left()) || !isEdge(columns, rect.right() + 1)
            || !isEdge(rows, rect.top()) || !isEdge(rows, rect.bottom() + 1)) {
            return false;
        }
    }
    return true;
}

void RowRepaintTableView::scrollContentsBy(int dx, int dy)
{
    const QRect before = cutColumnRect();
    const int beforeColumn = before.isEmpty() ? -1 : columnAt(before.left());
    QTableView::scrollContentsBy(dx, dy);
    if (dx == 0)
        return;
    // The content moved by blitting, the blank strip with it: the column it covered may stand
    // whole now, and one blitted in whole may stand cut. From the leftmost of the two on, the
    // view and its header, which scrolled the same way, are painted afresh.
    const int width = viewport()->width();
    const QRect after = cutColumnRect();
    int left = after.isEmpty() ? width : after.left();
    if (beforeColumn >= 0)
        left = qMin(left, qMax(0, columnViewportPosition(beforeColumn)));
    if (left >= width)
        return;
    viewport()->update(QRect(left, 0, width - left, viewport()->height()));
    QHeaderView *header = horizontalHeader();
    header->viewport()->update(QRect(left, 0, width - left, header->viewport()->height()));
}

bool RowRepaintTableView::standsCutAtRightEdge(int left, int width, int viewportWidth)
{
    return left > 0 && left < viewportWidth && left + width > viewportWidth;
}

bool RowRepaintTableView::sectionStandsCut(const QHeaderView *header, const QRect &section)
{
    const auto *table = qobject_cast<const RowRepaintTableView *>(header->parentWidget());
    return table && table->horizontalHeader() == header && table->blanksCutColumn()
        && standsCutAtRightEdge(section.left(), section.width(), header->viewport()->width());
}

bool RowRepaintTableView::blanksCutColumn() const
{
    // Without a scroll bar nothing would bring the column into view: a blank would hide a
    // figure that may stand whole but for the column's padding. A table stepping by whole
    // columns shows what is in view: its steps leave a column cut at the right edge at nearly
    // every stop, and the last one shows the last column whole.
    return !isRightToLeft() && horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
        && !stepsByWholeColumns();
}

QRect RowRepaintTableView::cutColumnRect() const
{
    if (!blanksCutColumn())
        return QRect();
    const QWidget *area = viewport();
    const int width = area->width();
    const int column = columnAt(width - 1);
    if (column < 0)
        return QRect();
    const int left = columnViewportPosition(column);
    if (!standsCutAtRightEdge(left, columnWidth(column), width))
        return QRect();
    return QRect(left, 0, width - left, area->height());
}

QVector<int> RowRepaintTableView::wholeColumnStops() const
{
    const int overlaid = std::max(0, overlaidColumnCount());
    const QHeaderView *header = horizontalHeader();
    if (!stepsByWholeColumns() || !header)
        return {};
    int overlay = 0;
    for (int column = 0; column < overlaid && column < header->count(); ++column)
        overlay += header->isSectionHidden(column) ? 0 : header->sectionSize(column);
    QVector<int> lefts;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column < overlaid || header->isSectionHidden(column))
            continue;
        lefts.append(header->sectionPosition(column) - overlay);
    }
    return wholeColumnStops(lefts, horizontalScrollBar()->maximum());
}

QVector<int> RowRepaintTableView::wholeColumnStops(const QVector<int> &lefts, int maximum)
{
    QVector<int> stops;
    for (const int stop : lefts) {
        if (stop >= 0 && stop < maximum && (stops.isEmpty() || stop > stops.last()))
            stops.append(stop);
    }
    if (maximum >= 0 && (stops.isEmpty() || maximum > stops.last()))
        stops.append(maximum);
    return stops;
}

int RowRepaintTableView::wholeColumnPosition(int position, int value, const QVector<int> &stops)
{
    if (position > value) {
        const auto next = std::lower_bound(stops.begin(), stops.end(), position);
        return next == stops.end() ? position : *next;
    }
    if (position < value) {
        const auto after = std::upper_bound(stops.begin(), stops.end(), position);
        return after == stops.begin() ? position : *(after - 1);
    }
    return position;
}

void RowRepaintTableView::updateGeometries()
{
    // Qt's pass may show or hide a scroll bar, which lays the view out again inside it.
    ++m_geometryDepth;
    QTableView::updateGeometries();
    --m_geometryDepth;
    if (horizontalScrollMode() != ScrollPerPixel || m_geometryDepth > 0)
        return;
    const QVector<int> stops = wholeColumnStops();
    if (stops.isEmpty())
        return;
    // A view narrowed or widened, or an overlay keeping more or fewer columns, may leave the
    // column beside the overlay half under it: the table goes back to the stop before, which
    // shows that column whole. The outermost pass does so, with the stops as they end up.
    QScrollBar *bar = horizontalScrollBar();
    const QSize shape(viewport()->width(), overlaidColumnCount());
    if (shape != m_stopsShape && !stops.contains(bar->value())) {
        const auto after = std::upper_bound(stops.begin(), stops.end(), bar->value());
        if (after != stops.begin())
            bar->setValue(*(after - 1));
    }
    m_stopsShape = shape;
}

void RowRepaintTableView::takeWheelOf(QWidget *area)
{
    if (m_wheelArea)
        m_wheelArea->removeEventFilter(this);
    m_wheelArea = area;
    if (area)
        area->installEventFilter(this);
}

bool RowRepaintTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_wheelArea && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void RowRepaintTableView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (!stepsByWholeColumns() || !(event->modifiers() & Qt::ShiftModifier) || delta.x() != 0
        || delta.y() == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    QWheelEvent sideways(event->position(), event->globalPosition(),
        QPoint(event->pixelDelta().y(), 0), QPoint(delta.y(), 0), event->buttons(),
        event->modifiers() & ~Qt::ShiftModifier, event->phase(), event->inverted(),
        event->source());
    QTableView::wheelEvent(&sideways);
    event->setAccepted(sideways.isAccepted());
}

void RowRepaintTableView::stepSidewaysByColumns(int action)
{
    if (action == QAbstractSlider::SliderNoAction || horizontalScrollMode() != ScrollPerPixel)
        return;
    QScrollBar *bar = horizontalScrollBar();
    const QVector<int> stops = wholeColumnStops();
    if (stops.isEmpty())
        return;
    // The slider has moved, its value not yet: the move is adjusted before it takes effect. A
    // wheel's turn, a move with the slider not held, goes one column whatever its distance:
    // in a narrow table a turn would otherwise pass columns by unseen.
    int position = bar->sliderPosition();
    if (action == QAbstractSlider::SliderMove && !bar->isSliderDown() && position != bar->value())
        position = bar->value() + (position > bar->value() ? 1 : -1);
    position = wholeColumnPosition(position, bar->value(), stops);
    if (position != bar->sliderPosition())
        bar->setSliderPosition(position);
}

QRect RowRepaintTableView::rowCellsRect(int row, int first, int last) const
{
    return rowCellsRect(row, first, last, shownCellsRect());
}

QRect RowRepaintTableView::shownCellsRect() const
{
    // Left of the blank strip: a push to a column standing cut repaints nothing.
    QRect shown = viewport()->rect();
    const QRect cut = cutColumnRect();
    if (!cut.isEmpty())
        shown.setRight(cut.left() - 1);
    return shown;
}

QRect RowRepaintTableView::rowCellsRect(int row, int first, int last, const QRect &shown) const
{
    if (row < 0 || isRowHidden(row))
        return QRect();
    const int y = rowViewportPosition(row);
    const int height = rowHeight(row);
    if (height <= 0)
        return QRect();
    int left = 0;
    int right = -1;
    if (!horizontalHeader()->sectionsMoved()) {
        // Columns in their logical order: the shown ones of the range make one run between the
        // first and the last shown, and hidden ones between them take no width.
        while (first <= last && isColumnHidden(first))
            ++first;
        while (last >= first && isColumnHidden(last))
            --last;
        if (first > last)
            return QRect();
        left = columnViewportPosition(first);
        right = columnViewportPosition(last) + columnWidth(last) - 1;
    } else {
        for (int column = first; column <= last; ++column) {
            const int width = isColumnHidden(column) ? 0 : columnWidth(column);
            if (width <= 0)
                continue;
            const int x = columnViewportPosition(column);
            if (right < left) {
                left = x;
                right = x + width - 1;
            } else {
                left = qMin(left, x);
                right = qMax(right, x + width - 1);
            }
        }
    }
    if (right < left)
        return QRect();
    return QRect(QPoint(left, y), QPoint(right, y + height - 1)) & shown;
}

void RowRepaintTableView::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    const bool oneRow = topLeft.isValid() && bottomRight.isValid()
        && topLeft.row() == bottomRight.row() && topLeft.parent() == bottomRight.parent()
        && topLeft.model() == model() && bottomRight.model() == model()
        && topLeft.parent() == rootIndex();
    // Editors are refreshed, sizes refitted and accessibility told only by Qt's own handling,
    // which also repaints a single cell at once.
    if (!oneRow || (topLeft == bottomRight && !m_paced) || roles.contains(Qt::SizeHintRole)
        || state() == EditingState || sizeAdjustPolicy() != AdjustIgnored
        || QAccessible::isActive()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    if (!isVisible())
        return;
    int first = qMin(topLeft.column(), bottomRight.column());
    int last = qMax(topLeft.column(), bottomRight.column());
    // Hidden columns show nothing: a table showing a few columns of a wide model (a frozen part)
    // takes no frame and works out no rectangle for a change to the others.
    while (first <= last && isColumnHidden(first))
        ++first;
    while (last > first && isColumnHidden(last))
        --last;
    if (first > last)
        return;
    if (!m_paced) {
        const QRect rect = rowCellsRect(topLeft.row(), first, last);
        if (!rect.isEmpty())
            viewport()->update(rect);
        return;
    }
    const int row = topLeft.row();
    if (std::size_t(row) >= m_pacedColumns.size())
        m_pacedColumns.resize(std::size_t(row) + 1);
    quint64 &columns = m_pacedColumns[std::size_t(row)];
    if (columns == 0)
        m_pacedRows.push_back(row);
    const int high = qMin(last, kLastPacedColumn);
    for (int column = qMin(first, kLastPacedColumn); column <= high; ++column)
        columns |= quint64(1) << column;
    requestPacedFrame();
}

void RowRepaintTableView::requestPacedFrame()
{
    if (!m_frameTimer) {
        m_frameTimer = new QTimer(this);
        m_frameTimer->setSingleShot(true);
        m_frameTimer->setTimerType(Qt::PreciseTimer);
        connect(m_frameTimer, &QTimer::timeout, this, &RowRepaintTableView::repaintPacedChanges);
    }
    if (!m_frameTimer->isActive()) {
        const QScreen *shown = screen();
        const qreal hertz = shown && shown->refreshRate() > 0 ? shown->refreshRate() : 60;
        m_frameTimer->start(qBound(4, qRound(1000 / hertz), 50));
    }
}

QRegion RowRepaintTableView::pacedRegion() const
{
    std::vector<QRect> rects;
    const int columnCount = model() ? model()->columnCount(rootIndex()) : 0;
    const QRect shown = shownCellsRect();
    for (const int row : m_pacedRows) {
        const quint64 columns = m_pacedColumns[std::size_t(row)];
        for (int column = 0; column <= kLastPacedColumn; ++column) {
            if (!(columns & (quint64(1) << column)))
                continue;
            int end = column;
            while (end < kLastPacedColumn && (columns & (quint64(1) << (end + 1))))
                ++end;
            const QRect rect = rowCellsRect(
                row, column, end == kLastPacedColumn ? qMax(end, columnCount - 1) : end, shown);
            if (!rect.isEmpty())
                rects.push_back(rect);
            column = end;
        }
    }
    // Top to bottom and left to right, each rectangle joins the region at its end; in the order
    // the rows were pushed, each one was merged into all the rows before it.
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    QRegion region;
    for (const QRect &rect : rects)
        region += rect;
    return region;
}

void RowRepaintTableView::flushPacedChanges()
{
    if (m_frameTimer && m_frameTimer->isActive())
        repaintPacedChanges();
}

void RowRepaintTableView::repaintPacedChanges()
{
    writePacedChanges();
    // Its writes are repainted now, not at a frame of their own.
    m_frameTimer->stop();
    const QRegion region = isVisible() ? pacedRegion() : QRegion();
    for (const int row : m_pacedRows)
        m_pacedColumns[std::size_t(row)] = 0;
    m_pacedRows.clear();
    if (!region.isEmpty())
        viewport()->update(region);
}

} // namespace Viroz

#include "moc_rowrepainttableview.cpp"
