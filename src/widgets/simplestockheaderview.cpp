#include "widgets/simplestockheaderview.h"

#include "core/constants.h"
#include "widgets/rowrepainttableview.h"
#include "widgets/simplestockheadermodel.h"

#include <QFontMetrics>
#include <QHoverEvent>
#include <QPainter>
#include <QTextOption>
#include <QVector>

namespace Viroz {

namespace {

const int allLinesMask = 0x11111111;
const int noLinesMask = 0x10101010;

QString imageKey(int x, int y, int direction)
{
    return QString::number(x) + QLatin1Char(',') + QString::number(y) + QLatin1Char(',')
        + QString::number(direction);
}

// Reads an icon key back into x, y and direction.
void splitKey(const QString &key, int *x, int *y, int *direction)
{
    const QStringList parts = key.split(QLatin1Char(','));
    *x = parts.value(0).toInt();
    *y = parts.value(1).toInt();
    *direction = parts.value(2).toInt();
}

bool isAlignment(const QVariant &placement)
{
    return placement.userType() == QMetaType::Int;
}

// The room a title keeps from an icon of its section.
constexpr int kIconGap = 2;

// An icon where the painter draws it, and the edge it hangs from.
struct PlacedIcon
{
    QRect rect;
    int direction;
    QImage image;
};

// Where a title stands clear of its section's icons, and how wide it may be drawn there.
struct TitleSpan
{
    int start;
    int room;
};

// A title that its placement puts under an icon, or nearer to one than the gap, moves off it
// (an icon hung from the right edge pushes it left, one hung from the left edge pushes it right)
// as little as it must, never past the section's edges [left, right]; where the room left
// between the icons is narrower than the title, the title starts at that room's left end and
// must be shortened to it. A title clear of every icon keeps its place and its whole width.
TitleSpan clearOfIcons(int start, int width, int left, int right, const QVector<PlacedIcon> &icons)
{
    bool overlaps = false;
    int bandLeft = left;
    int bandRight = right + 1;
    for (const PlacedIcon &icon : icons) {
        const int iconLeft = icon.rect.left();
        const int iconEnd = icon.rect.left() + icon.rect.width();
        if (iconEnd + kIconGap > start && iconLeft - kIconGap < start + width)
            overlaps = true;
        if (icon.direction == SimpleStockHeaderView::OFFSET_RIGHT && iconEnd > start)
            bandRight = qMin(bandRight, iconLeft - kIconGap);
        else if (icon.direction == SimpleStockHeaderView::OFFSET_LEFT && iconLeft < start + width)
            bandLeft = qMax(bandLeft, iconEnd + kIconGap);
    }
    if (!overlaps)
        return { start, width };
    const int room = qMax(0, bandRight - bandLeft);
    if (width > room)
        return { bandLeft, room };
    return { qBound(bandLeft, start, bandRight - width), width };
}

// One-pixel lines drawn through pixel centres, so that they cover exactly the pixels named by
// their end points although the painter antialiases.
void drawPixelLine(QPainter *painter, int x1, int y1, int x2, int y2)
{
    painter->drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
}

} // namespace

SimpleStockHeaderView::SimpleStockHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
    , m_model(new SimpleStockHeaderModel(this))
{
    QHeaderView::setModel(m_model);
    m_model->setHeaderData(
        0, Qt::Horizontal, QColor(Qt::black), SimpleStockHeaderModel::BorderColorRole);
    m_model->setHeaderData(0, Qt::Horizontal, allLinesMask, SimpleStockHeaderModel::BorderMaskRole);
    setSectionsClickable(true);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
}

SimpleStockHeaderView::~SimpleStockHeaderView()
{
    clearImageRects();
}

void SimpleStockHeaderView::setModel(SimpleStockHeaderModel *model)
{
    if (!model)
        return;
    const bool showsStore = QHeaderView::model() == m_model || QHeaderView::model() == nullptr;
    m_model = model;
    if (showsStore)
        QHeaderView::setModel(model);
    viewport()->update();
}

QVariant SimpleStockHeaderView::value(int section, int role) const
{
    return m_model->headerData(section, Qt::Horizontal, role);
}

void SimpleStockHeaderView::store(int section, int role, const QVariant &value)
{
    m_model->setHeaderData(section, Qt::Horizontal, value, role);
}

void SimpleStockHeaderView::setTitle(const QStringList &titles)
{
    m_model->setTitles(titles);
    for (int section = 0; section < titles.size(); ++section)
        store(section, Qt::TextAlignmentRole, int(Qt::AlignLeft | Qt::AlignVCenter));
    viewport()->update();
}

QStringList SimpleStockHeaderView::title() const
{
    return m_model->titles();
}

int SimpleStockHeaderView::columnCount() const
{
    return m_model->titles().size();
}

void SimpleStockHeaderView::setFontColor(const QColor &color)
{
    for (int section = 0; section < columnCount(); ++section)
        store(section, Qt::ForegroundRole, color);
}

void SimpleStockHeaderView::setBackgroundColor(const QColor &color)
{
    for (int section = 0; section < columnCount(); ++section)
        store(section, Qt::BackgroundRole, color);
}

void SimpleStockHeaderView::setFont(const QFont &font)
{
    for (int section = 0; section < columnCount(); ++section)
        store(section, Qt::FontRole, font);
}

QColor SimpleStockHeaderView::fontColor(int section) const
{
    return value(section, Qt::ForegroundRole).value<QColor>();
}

QColor SimpleStockHeaderView::backgroudColor(int section) const
{
    const QColor color = value(section, Qt::BackgroundRole).value<QColor>();
    return color.isValid() ? color : QColor(QStringLiteral("#080b12"));
}

void SimpleStockHeaderView::setBorderColor(const QColor &color)
{
    store(0, SimpleStockHeaderModel::BorderColorRole, color);
}

void SimpleStockHeaderView::setBorderColor(const QString &) { }

QColor SimpleStockHeaderView::borderColor() const
{
    return value(0, SimpleStockHeaderModel::BorderColorRole).value<QColor>();
}

void SimpleStockHeaderView::showBorder(bool show)
{
    store(0, SimpleStockHeaderModel::BorderMaskRole, show ? allLinesMask : noLinesMask);
}

void SimpleStockHeaderView::showBorder(bool first, bool second, bool third, bool fourth)
{
    const bool sides[] = { first, second, third, fourth };
    int mask = 0;
    for (int i = 0; i < 4; ++i) {
        if (sides[i])
            mask |= 0x11 << (8 * i);
    }
    store(0, SimpleStockHeaderModel::BorderMaskRole, mask);
}

void SimpleStockHeaderView::setOffset(int section, Qt::Alignment alignment)
{
    if (section < 0 || section >= columnCount())
        return;
    store(section, Qt::TextAlignmentRole, int(alignment));
}

void SimpleStockHeaderView::setOffset(int section, int x, int y, OFFSET_DIRECTION direction)
{
    if (section < 0 || section >= columnCount())
        return;
    store(section, Qt::TextAlignmentRole, QVector3D(x, y, direction));
}

QVector3D SimpleStockHeaderView::offset(int section) const
{
    const QVariant placement = value(section, Qt::TextAlignmentRole);
    if (isAlignment(placement)) {
        const int alignment = placement.toInt();
        const int s = sectionSize(section);
        const int h = height();
        const QRect text
            = QFontMetrics(QFont()).boundingRect(value(section, Qt::DisplayRole).toString());
        const int tw = text.width();
        const int th = text.height();
        int x = 0;
        if (alignment & Qt::AlignRight)
            x = s - tw;
        else if (alignment & Qt::AlignHCenter)
            x = (s - tw) / 2;
        int y = 0;
        if (alignment & Qt::AlignBottom)
            y = h - th;
        else if (alignment & Qt::AlignVCenter)
            y = (h - th) / 2;
        return QVector3D(x, y, 0);
    }
    if (placement.canConvert<QVector3D>() && placement.userType() == QMetaType::QVector3D) {
        const QVector3D v = placement.value<QVector3D>();
        return QVector3D(int(v.x()), int(v.y()), int(v.z()));
    }
    return QVector3D(0, 0, 0);
}

void SimpleStockHeaderView::addImage(
    int section, const QImage &image, int x, int y, OFFSET_DIRECTION direction)
{
    if (section < 0 || section >= columnCount() || x < 0 || y < 0)
        return;
    m_model->setImage(section, imageKey(x, y, direction), image);
}

void SimpleStockHeaderView::clearImage(int section)
{
    if (section < 0 || section >= columnCount())
        return;
    m_model->clearImages(section);
}

void SimpleStockHeaderView::clearImage()
{
    for (int section = 0; section < columnCount(); ++section)
        m_model->clearImages(section);
}

QFont SimpleStockHeaderView::titleFont(int section) const
{
    const QVariant stored = value(section, Qt::FontRole);
    QFont font = stored.isValid() ? stored.value<QFont>() : QFont();
    font.setFamily(FONT_FAMILY_REGULAR);
    return font;
}

int SimpleStockHeaderView::titleWidth(int section) const
{
    return QFontMetrics(titleFont(section))
        .horizontalAdvance(value(section, Qt::DisplayRole).toString());
}

int SimpleStockHeaderView::getAdjustWidth(int section) const
{
    QFont font = QFont();
    const QVariant stored = value(section, Qt::FontRole);
    if (stored.isValid())
        font = stored.value<QFont>();
    const int tw
        = QFontMetrics(font).boundingRect(value(section, Qt::DisplayRole).toString()).width();
    const QVector3D o = offset(section);
    const int direction = int(o.z());
    const int x = (direction == OFFSET_LEFT || direction == OFFSET_RIGHT) ? int(o.x()) : 0;
    return qMin(x + tw, sectionSize(section));
}

int SimpleStockHeaderView::sectionSize(int logicalIndex) const
{
    return QHeaderView::sectionSize(logicalIndex);
}

void SimpleStockHeaderView::mousePressEvent(QMouseEvent *event)
{
    QHeaderView::mousePressEvent(event);
}

void SimpleStockHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    QHeaderView::mouseMoveEvent(event);
}

void SimpleStockHeaderView::paintSection(
    QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);

    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.right();
    const int bottom = rect.bottom();

    const QString title = value(logicalIndex, Qt::DisplayRole).toString();
    const QFont font = titleFont(logicalIndex);
    const QRect textRect = QFontMetrics(font).boundingRect(title);
    painter->setFont(font);
    // What the painter draws: the device's own metrics, which may round glyphs wider.
    const QFontMetrics metrics = painter->fontMetrics();

    const QColor background = backgroudColor(logicalIndex);
    painter->fillRect(rect, background);

    const QVariant mask = value(0, SimpleStockHeaderModel::BorderMaskRole);
    if (!(mask.isValid() && mask.toInt() == noLinesMask)) {
        QColor line = borderColor();
        if (!line.isValid())
            line = background;
        painter->setPen(QPen(line, 1));
        drawPixelLine(painter, left, top, right, top);
        drawPixelLine(painter, left, bottom + 1, right, bottom + 1);
        drawPixelLine(painter, right, top, right, bottom);
        if (logicalIndex == 0)
            drawPixelLine(painter, left, top, left, bottom);
    }

    const QColor titleColor = fontColor(logicalIndex);
    painter->setPen(titleColor.isValid() ? titleColor : QColor(QStringLiteral("#d3d8df")));

    // A section cut at the view's right edge shows its ground only, as its column does.
    const QVariant placement = value(logicalIndex, Qt::TextAlignmentRole);
    if (!placement.isValid() || RowRepaintTableView::sectionStandsCut(this, rect)) {
        painter->restore();
        return;
    }

    // The icons are placed first: the title keeps clear of them.
    const QMap<QString, QImage> icons = m_model->images(logicalIndex);
    QVector<PlacedIcon> placed;
    for (auto it = icons.cbegin(); it != icons.cend(); ++it) {
        int x = 0;
        int y = 0;
        int direction = 0;
        splitKey(it.key(), &x, &y, &direction);
        const QImage &icon = it.value();
        if (x == -1)
            continue;
        if (direction == OFFSET_RIGHT)
            placed.append({ QRect(left + (right - left + 1) - x - icon.width(), top + y,
                                icon.width(), icon.height()),
                direction, icon });
        else if (direction == OFFSET_LEFT)
            placed.append(
                { QRect(left + x, top + y, icon.width(), icon.height()), direction, icon });
    }

    // A title stays on its line: the header has no room for a second one. Its placement gives
    // where it starts and the box it is drawn in.
    const int titleWidth = metrics.horizontalAdvance(title);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    QRectF box;
    int start = left;
    Qt::Alignment vertical = Qt::AlignTop;
    // Titles placed by offset are centred on their glyphs' height; a centred title stands on
    // the same line, so that a header mixing both reads as one row.
    const int glyphTop = ((bottom - top) - (textRect.bottom() - textRect.top())) / 2;
    if (isAlignment(placement)) {
        Qt::Alignment alignment(placement.toInt() & 0xff);
        box = QRectF(left, top, right - left + 1, bottom - top + 1);
        if (alignment & Qt::AlignVCenter) {
            alignment = (alignment & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
            box.setTop(top + glyphTop);
        }
        option.setAlignment(alignment);
        vertical = alignment & Qt::AlignVertical_Mask;
        if (alignment & Qt::AlignRight)
            start = right + 1 - titleWidth;
        else if (alignment & Qt::AlignHCenter)
            start = left + (right - left + 1 - titleWidth) / 2;
    } else {
        QVector3D v(0, 0, 0);
        if (placement.userType() == QMetaType::QVector3D)
            v = placement.value<QVector3D>();
        const int x = int(v.x());
        const int direction = int(v.z());
        const int yc = glyphTop;
        if (direction == OFFSET_LEFT) {
            start = left + x;
            box = QRectF(QPointF(start, top + yc), QPointF(right, bottom));
        } else if (direction == OFFSET_RIGHT) {
            // Measured in the face it is drawn in, so that it ends x pixels from the edge.
            const int w = titleWidth;
            start = left + ((right - w - left + 1) - x);
            box = QRectF(QPointF(start, top + yc), QPointF(right + w, bottom));
        } else {
            box = QRectF(QPointF(left, top), QPointF(right, bottom));
        }
    }

    TitleSpan span = clearOfIcons(start, titleWidth, left, right, placed);
    // A title wider than its section ends in "…" at the section's edge rather than being cut
    // off mid-character there.
    if (span.start == start && span.room == titleWidth
        && (start < left || start + titleWidth > right + 1)) {
        span.start = qMax(start, left);
        span.room = qMax(0, right + 1 - span.start);
    }
    if (span.start == start && span.room == titleWidth) {
        painter->drawText(box, title, option);
    } else {
        // Moved off an icon: drawn from its new start, shortened where the room is too small.
        option.setAlignment(Qt::AlignLeft | vertical);
        const QString shown
            = span.room < titleWidth ? metrics.elidedText(title, Qt::ElideRight, span.room) : title;
        painter->drawText(QRectF(span.start, box.top(), titleWidth, box.height()), shown, option);
    }

    for (const PlacedIcon &icon : qAsConst(placed)) {
        if (icon.direction == OFFSET_RIGHT)
            painter->drawImage(icon.rect, icon.image);
        else
            painter->drawImage(icon.rect.topLeft(), icon.image);
    }
    painter->restore();
}

void SimpleStockHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    // Past the last column (a table scrolled to its end by whole columns, or wider than its
    // columns) the style draws its own light header face unless a style sheet gives the header a
    // background: the table's ground runs on to the header's edge instead, as under the columns.
    if (orientation() != Qt::Horizontal || isRightToLeft())
        return;
    int last = count() - 1;
    while (last >= 0 && isSectionHidden(logicalIndex(last)))
        --last;
    const int end = last < 0
        ? 0
        : sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    const QRect rest(end, 0, viewport()->width() - end, viewport()->height());
    if (rest.width() <= 0 || !event->rect().intersects(rest))
        return;
    QBrush ground(backgroudColor(last < 0 ? 0 : logicalIndex(last)));
    if (const auto *table = qobject_cast<const QAbstractItemView *>(parentWidget())) {
        const QWidget *area = table->viewport();
        const QBrush &brush = area->palette().brush(area->backgroundRole());
        if (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255)
            ground = brush;
    }
    QPainter(viewport()).fillRect(rest, ground);
}

void SimpleStockHeaderView::clearImageRects()
{
    qDeleteAll(m_imageRects);
    m_imageRects.clear();
}

bool SimpleStockHeaderView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QAbstractItemView::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: {
        const QPoint pos = static_cast<QHoverEvent *>(event)->pos();
        const int section = logicalIndexAt(orientation() == Qt::Horizontal ? pos.x() : pos.y());
        if (section < 0)
            return false;
        if (event->type() == QEvent::HoverEnter) {
            emit sectionHoverEnter(section);
            // A leave over no section keeps the list; starting afresh keeps each icon once.
            clearImageRects();
            const QMap<QString, QImage> icons = m_model->images(section);
            const int p = sectionPosition(section);
            const int s = sectionSize(section);
            int leftEdge = 0;
            for (auto it = icons.cbegin(); it != icons.cend(); ++it) {
                int x = 0;
                int y = 0;
                int direction = 0;
                splitKey(it.key(), &x, &y, &direction);
                const QImage &icon = it.value();
                if (direction == OFFSET_LEFT)
                    leftEdge = p + x;
                else if (direction == OFFSET_RIGHT)
                    leftEdge = p + s - x - icon.width();
                auto *entry = new ImageRect;
                entry->rect = QRect(leftEdge, y, icon.width(), icon.height());
                entry->image = icon;
                entry->section = section;
                entry->point = pos;
                m_imageRects.append(entry);
            }
        } else {
            emit sectionHoverLeave(section);
            clearImageRects();
        }
        break;
    }
    case QEvent::HoverMove: {
        const QPoint pos = static_cast<QHoverEvent *>(event)->pos();
        for (ImageRect *entry : qAsConst(m_imageRects)) {
            const bool inside = entry->rect.contains(pos);
            if (inside && !entry->hovered)
                emit imageHoverEnter(entry->section, entry->image, entry->point);
            else if (!inside && entry->hovered)
                emit imageHoverLeave(entry->section, entry->image, entry->point);
            entry->hovered = inside;
        }
        break;
    }
    default:
        break;
    }
    return QAbstractItemView::eventFilter(watched, event);
}

} // namespace Viroz

#include "moc_simplestockheaderview.cpp"
