#include "ui/market/stocklistitemdelegate.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "model/displayrules.h"
#include "model/modelresources.h"
#include "ui/market/itemdata.h"
#include "widgets/rowrepainttableview.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

Qt::Alignment alignmentOf(int align)
{
    switch (align) {
    case 0:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignRight | Qt::AlignVCenter;
    }
}

// The text in one line as QPainter::drawText(rect, flags, text) lays it out in the font and
// direction given; none for a text with line breaks or tabs, which the painter handles itself.
std::shared_ptr<const QTextLayout> layOut(
    const QFont &font, Qt::LayoutDirection direction, const QString &text)
{
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar(0x9c);
    });
    if (!plain)
        return nullptr;
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    const bool oneLine = !layout->createLine().isValid();
    layout->endLayout();
    return oneLine ? std::move(layout) : nullptr;
}

// How far the glyphs of the tables' fonts stand past their text's advances and line height, with
// the pixel their placing may add: a pixel at most (DejaVu's "J"), taken as three.
constexpr qreal kGlyphOverhang = 3;

// Whether the painter paints pixels of a raster image one to one, unscaled and unsmoothed.
bool paintsPixels(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    const QTransform device = painter->deviceTransform();
    return engine && engine->type() == QPaintEngine::Raster
        && !painter->testRenderHint(QPainter::Antialiasing)
        && device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx())
        && device.dy() == std::floor(device.dy());
}

// The cell's grid: its right and its bottom line, one pixel wide, each running a pixel past the
// cell, or, withinCell, ending at its edge. The raster engine strokes a one-pixel line span by
// span, which cost a cell as much as its text; the same pixels filled as two rectangles cost a
// fraction of it. A painter that scales, antialiases or paints elsewhere than in pixels (a
// printer, a recording) draws the lines.
void paintGrid(
    QPainter *painter, const QRect &r, const QColor &colour, bool inPixels, bool withinCell)
{
    if (inPixels) {
        const int past = withinCell ? 0 : 1;
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height() + past), colour);
        painter->fillRect(QRect(r.left(), r.bottom(), r.width() + past, 1), colour);
        return;
    }
    painter->setPen(colour);
    const QLineF grid[2] = { QLineF(r.right(), r.top(), r.right(), r.bottom() + 1),
        QLineF(r.left(), r.bottom(), r.right() + 1, r.bottom()) };
    painter->drawLines(grid, 2);
}

} // namespace

// Where its table paints whole cells without their region's clip (RowRepaintTableView), a cell
// must paint nothing past itself but inside that region: before the first thing that may reach
// past it, the painter is clipped to the region. Made after the painter's state is saved.
class StockListItemDelegate::CellBounds
{
public:
    CellBounds(QPainter *painter, const QStyleOptionViewItem &option)
        : m_painter(painter)
        , m_cell(option.rect)
    {
        const auto *view = qobject_cast<const RowRepaintTableView *>(option.widget);
        m_region = view ? view->unclippedRegion() : nullptr;
    }
    CellBounds(const CellBounds &) = delete;
    CellBounds &operator=(const CellBounds &) = delete;

    // Whether nothing but the cell's own bounds keeps its painting inside the region, as yet.
    bool isUnclipped() const { return m_region != nullptr; }
    // Before painting inside area.
    void reach(const QRectF &area)
    {
        if (m_region && !m_cell.contains(area))
            leave();
    }
    // Before painting what may reach anywhere.
    void leave()
    {
        if (!m_region)
            return;
        m_painter->setClipRegion(*m_region, Qt::IntersectClip);
        m_region = nullptr;
    }

private:
    QPainter *const m_painter;
    const QRectF m_cell;
    const QRegion *m_region;
};

StockListItemDelegate::StockListItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    initModelResources();
    registerItemDataType();
    buySignal.load(QStringLiteral(":/window/images/buySig.png"));
    sellSignal.load(QStringLiteral(":/window/images/sellSig.png"));
    bull.load(QStringLiteral(":/window/images/master/bull.png"));
    ox.load(QStringLiteral(":/window/images/master/ox.png"));
    plus.load(QStringLiteral(":/window/images/master/plus.png"));
    minus.load(QStringLiteral(":/window/images/master/minus.png"));
}

StockListItemDelegate::~StockListItemDelegate() = default;

QSize StockListItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), 40);
}

const QFont &StockListItemDelegate::tableFont(const QString &family) const
{
    const QFont base = QGuiApplication::font();
    if (!(base == tableFontsBase)) {
        tableFonts.clear();
        tableFontsBase = base;
    }
    auto found = tableFonts.find(family);
    if (found == tableFonts.end())
        found = tableFonts.insert(family, quoteTableFont(family));
    return found.value();
}

const QPen &StockListItemDelegate::textPen(const QString &colour) const
{
    // The cells name a few colours of the skin, each in many cells.
    constexpr int kKeptPens = 64;
    auto found = textPens.constFind(colour);
    if (found != textPens.constEnd())
        return found.value();
    if (textPens.size() >= kKeptPens)
        textPens.clear();
    // As QPainter::setPen(QColor) makes it.
    const QColor named(colour);
    return textPens.insert(colour, QPen(named.isValid() ? named : QColor(Qt::black))).value();
}

void StockListItemDelegate::forgetTexts()
{
    measured.clear();
}

StockListItemDelegate::MeasuredTexts &StockListItemDelegate::measuredTexts(
    const QPainter *painter) const
{
    constexpr int kKeptFonts = 8;
    const QFont &font = painter->font();
    const Qt::LayoutDirection direction = painter->layoutDirection();
    auto entry = std::find_if(
        measured.begin(), measured.end(), [&font, direction](const MeasuredTexts &texts) {
            return texts.direction == direction && texts.font == font;
        });
    if (entry != measured.end())
        return *entry;
    if (measured.size() >= kKeptFonts)
        measured.clear();
    measured.append(MeasuredTexts { font, direction, {}, {} });
    return measured.last();
}

StockListItemDelegate::KeptText &StockListItemDelegate::keptText(
    MeasuredTexts &texts, const QString &text)
{
    // A layout weighs about 2 KB: those of two screens or so are kept.
    constexpr int kKeptPerTurn = 512;
    const auto found = texts.newer.find(text);
    if (found != texts.newer.end())
        return found.value();
    KeptText kept;
    const auto older = texts.older.find(text);
    if (older != texts.older.end()) {
        kept = older.value();
        texts.older.erase(older);
    } else {
        // In the font kept with the texts, equal to the painter's: the painter's own is made
        // afresh at every cell, and a text laid out in it looked its font's engines up again.
        kept.layout = layOut(texts.font, texts.direction, text);
    }
    if (texts.newer.size() >= kKeptPerTurn) {
        texts.older.swap(texts.newer);
        texts.newer.clear();
    }
    return texts.newer.insert(text, kept).value();
}

const QRectF &StockListItemDelegate::textBounds(
    const MeasuredTexts &texts, KeptText &kept, const QString &text)
{
    if (!kept.measured) {
        kept.bounds = QFontMetricsF(texts.font).boundingRect(text);
        kept.measured = true;
    }
    return kept.bounds;
}

bool StockListItemDelegate::surelyNarrower(const KeptText &kept, qreal width)
{
    if (!kept.layout)
        return false;
    // The measured bounds are those of the glyphs' ink, which stands past the advances of the
    // text only by the first glyph's and the last one's bearings, each less than half a line
    // height.
    const QTextLine line = kept.layout->lineAt(0);
    return line.horizontalAdvance() + line.ascent() + line.descent() <= width;
}

void StockListItemDelegate::drawText(QPainter *painter, const KeptText &kept, const QRectF &rect,
    Qt::Alignment alignment, bool clip, const QString &text, CellBounds &bounds)
{
    if (text.isEmpty())
        return;
    // Shaping a text is much of what drawing it costs: a layout is kept and drawn again as it is.
    const QTextLayout *layout = kept.layout.get();
    if (!layout) {
        bounds.leave();
        painter->drawText(rect, int(alignment) | (clip ? 0 : int(Qt::TextDontClip)), text);
        return;
    }
    const QTextLine line = layout->lineAt(0);
    const qreal height = line.ascent() + line.descent();
    const qreal width = line.naturalTextWidth();
    const qreal advance = line.horizontalAdvance();
    const qreal y = rect.y()
        + (alignment & Qt::AlignBottom         ? rect.height() - height
                : alignment & Qt::AlignVCenter ? (rect.height() - height) / 2
                                               : 0);
    qreal left = 0;
    qreal start = 0;
    if (alignment & Qt::AlignRight) {
        left = rect.width() - width;
        start = rect.width() - advance;
    } else if (alignment & Qt::AlignHCenter) {
        left = (rect.width() - width) / 2;
        start = (rect.width() - advance) / 2;
    }
    const QRectF box(rect.x() + left, y, width, height);
    const bool clipped = clip && !rect.contains(box);
    bounds.reach(clipped
            ? rect
            : box.adjusted(-kGlyphOverhang, -kGlyphOverhang, kGlyphOverhang, kGlyphOverhang));
    if (clipped) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    line.draw(painter, QPointF(rect.x() + start, y));
    if (clipped)
        painter->restore();
}

void StockListItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return;
    const ItemData data = index.data(ItemDataRole).value<ItemData>();

    // The style paints the selection and an icon, never a focus frame, and below them the
    // background brush (a flash), as one fill of the cell. A cell with neither selection nor icon
    // has nothing else for it to draw (the tables' sheets style selected items only): the flash is
    // filled here, the table's background shows through elsewhere, and the style is not asked.
    const QVariant background = index.data(Qt::BackgroundRole);
    const bool styled = (option.state & QStyle::State_Selected)
        || index.data(Qt::DecorationRole).isValid() || index.data(Qt::DisplayRole).isValid()
        || index.data(Qt::CheckStateRole).isValid()
        || (background.isValid() && background.userType() != QMetaType::QBrush);
    painter->save();
    CellBounds bounds(painter, option);
    if (styled) {
        QStyleOptionViewItem base = option;
        base.state &= ~QStyle::State_HasFocus;
        // The style clips an item's painting to its rectangle itself (QCommonStyle), and so it
        // is clipped here where the table leaves its region's clip off.
        const bool confined = bounds.isUnclipped();
        if (confined) {
            painter->save();
            painter->setClipRect(option.rect, Qt::IntersectClip);
        }
        QStyledItemDelegate::paint(painter, base, index);
        if (confined)
            painter->restore();
    } else if (background.isValid()) {
        const QBrush brush = qvariant_cast<QBrush>(background);
        if (brush.style() != Qt::NoBrush) {
            // Where the style would start a patterned brush.
            const QPointF origin = painter->brushOrigin();
            painter->setBrushOrigin(option.rect.topLeft());
            painter->fillRect(option.rect, brush);
            painter->setBrushOrigin(origin);
        }
    }

    const QRect &r = option.rect;
    const QRectF cell(r.left(), r.top(), r.right() - r.left(), r.bottom() - r.top());

    const QString &gridName = CacheManager::instance()->listBorderColor;
    if (gridName != gridColourName) {
        gridColourName = gridName;
        gridColour = QColor(gridName);
    }
    // The pixel each line runs past the cell lies on a line of the next cell, right or below,
    // in the same colour: where the region holds that cell it is painted after this one and
    // covers it, and elsewhere the region's clip leaves it out. Within the cell the lines come out
    // the same, unless their colour shows what lies below.
    const bool inPixels = paintsPixels(painter);
    const bool gridWithinCell = bounds.isUnclipped() && gridColour.alpha() == 255 && inPixels;
    if (!gridWithinCell)
        bounds.reach(QRectF(r.adjusted(0, 0, 1, 1)));
    paintGrid(painter, r, gridColour, inPixels, gridWithinCell);

    painter->setFont(tableFont(data.fontFamily));
    painter->setPen(textPen(data.color));
    switch (data.fieldId) {
    case 56:
    case 57:
        bounds.leave();
        paintSignal(painter, cell, data);
        break;
    case 14:
        paintText(painter, cell, data, false, true, bounds);
        break;
    case 25:
        paintDistribution(painter, cell, data);
        break;
    default:
        paintText(painter, cell, data, index.column() == 0, false, bounds);
        break;
    }
    painter->restore();
}

void StockListItemDelegate::paintText(QPainter *painter, const QRectF &cell, const ItemData &data,
    bool wholeText, bool withBox, CellBounds &bounds) const
{
    if (data.text.isEmpty())
        return;
    MeasuredTexts &texts = measuredTexts(painter);
    KeptText &kept = keptText(texts, data.text);
    const Qt::Alignment alignment = alignmentOf(data.align);
    if (wholeText) {
        drawText(painter, kept, cell, alignment, true, data.text, bounds);
        return;
    }
    // A figure wider than its cell would run into the next one: it is cut short instead. Most
    // figures are far narrower than their cells: only one near its cell's width is measured.
    const qreal room = cell.width() - 3;
    const bool cut
        = !surelyNarrower(kept, room) && textBounds(texts, kept, data.text).width() > room;

    if (withBox && data.hasBackground) {
        const QColor box(data.backgroundColor);
        if (box.isValid()) {
            const QRectF &measured = textBounds(texts, kept, data.text);
            const double tw = measured.width();
            const double th = measured.height();
            const QRectF area(cell.x() + cell.width() - tw - 8,
                cell.y() + (cell.height() - th) * 0.5, tw + 6, th);
            bounds.reach(area);
            painter->fillRect(area, box);
        }
    }
    // A text that is not cut may still be a little wider than its padded box: clipped, a
    // right-aligned figure would lose its leading minus sign.
    const QRectF padded(cell.x() + 5, cell.y(), cell.width() - 11, cell.height());
    if (!cut) {
        drawText(painter, kept, padded, alignment, false, data.text, bounds);
        return;
    }
    const QString shown = data.text.left(5) + QStringLiteral("...");
    drawText(painter, keptText(texts, shown), padded, alignment, false, shown, bounds);
}

void StockListItemDelegate::paintDistribution(
    QPainter *painter, const QRectF &cell, const ItemData &data) const
{
    const QStringList parts = data.text.split(QLatin1Char(':'));
    const auto count = [&parts](int i) {
        bool ok = false;
        const qint64 n = parts.value(i).trimmed().toLongLong(&ok, 10);
        return ok && n > 0 ? n : 0;
    };
    const double counts[3] = { double(count(0)), double(count(1)), double(count(2)) };
    const double total = counts[0] + counts[1] + counts[2];
    if (total <= 0)
        return;
    const CacheManager *cache = CacheManager::instance();
    const QColor colours[3]
        = { QColor(cache->upColor), QColor(COLOR_TEXT), QColor(cache->downColor) };
    const double usable = std::max(0.0, cell.width() - 4);
    double x = cell.x() + 2;
    for (int i = 0; i < 3; ++i) {
        const double w = counts[i] * usable / total;
        if (counts[i] > 0) {
            painter->setPen(colours[i]);
            painter->setBrush(colours[i]);
            painter->drawRect(QRectF(x, cell.y() + 4, w, cell.height() - 8));
        }
        x += w;
    }
}

void StockListItemDelegate::paintSignal(
    QPainter *painter, const QRectF &cell, const ItemData &data) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    const double x = cell.x();
    const double y = cell.y();
    const QPoint corner(int(x) + 13, int(y) + 6);
    const QColor rise(CacheManager::instance()->upColor);
    const QColor blue(COLOR_TAG_BLUE);
    const auto triangle = [painter](const QPolygonF &points, const QColor &colour) {
        QPainterPath path;
        path.addPolygon(points);
        path.closeSubpath();
        painter->fillPath(path, colour);
    };
    bool marked = true;
    switch (data.signalType) {
    case 1:
        triangle(
            QPolygonF({ QPointF(x + 20, y + 6), QPointF(x + 27, y + 20), QPointF(x + 13, y + 20) }),
            rise);
        break;
    case 30:
        triangle(
            QPolygonF({ QPointF(x + 13, y + 6), QPointF(x + 27, y + 6), QPointF(x + 20, y + 20) }),
            blue);
        break;
    case 20:
        painter->fillRect(QRect(corner, QSize(15, 15)), rise);
        break;
    case 31:
        painter->fillRect(QRect(corner, QSize(15, 15)), blue);
        break;
    case 4:
    case 6:
        painter->drawImage(corner, ox);
        break;
    case 5:
    case 7:
        painter->drawImage(corner, bull);
        break;
    case 12:
    case 40:
        painter->drawImage(corner, plus);
        break;
    case 13:
    case 41:
        painter->drawImage(corner, minus);
        break;
    case 52:
        painter->drawImage(corner, buySignal);
        break;
    case 53:
        painter->drawImage(corner, sellSignal);
        break;
    default:
        marked = false;
        break;
    }
    const QString text = marked ? data.text : TEXT_MISSING;
    painter->setPen(QColor(data.color));
    if (text == TEXT_MISSING)
        painter->drawText(cell, Qt::AlignCenter, text);
    else
        painter->drawText(QPoint(int(x) + 44, int(y) + 20), text);
}

} // namespace Viroz

#include "moc_stocklistitemdelegate.cpp"
