#include "ui/market/stocklistitemdelegate.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "model/displayrules.h"
#include "model/modelresources.h"
#include "ui/market/itemdata.h"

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

// The cell's grid: its right and its bottom line, one pixel wide, each running a pixel past the
// cell. The raster engine strokes a one-pixel line span by span, which cost a cell as much as its
// text; the same pixels filled as two rectangles cost a fraction of it. A painter that scales,
// antialiases or paints elsewhere than in pixels (a printer, a recording) draws the lines.
void paintGrid(QPainter *painter, const QRect &r, const QColor &colour)
{
    const QPaintEngine *engine = painter->paintEngine();
    const QTransform device = painter->deviceTransform();
    if (engine && engine->type() == QPaintEngine::Raster
        && !painter->testRenderHint(QPainter::Antialiasing)
        && device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx())
        && device.dy() == std::floor(device.dy())) {
        painter->fillRect(QRect(r.right(), r.top(), 1, r.height() + 1), colour);
        painter->fillRect(QRect(r.left(), r.bottom(), r.width() + 1, 1), colour);
        return;
    }
    painter->setPen(colour);
    const QLineF grid[2] = { QLineF(r.right(), r.top(), r.right(), r.bottom() + 1),
        QLineF(r.left(), r.bottom(), r.right() + 1, r.bottom()) };
    painter->drawLines(grid, 2);
}

} // namespace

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

QRectF StockListItemDelegate::textBounds(MeasuredTexts &texts, const QString &text)
{
    // Figures change with every push: the texts of a few screens are kept per font, then begun
    // afresh.
    constexpr int kKeptTexts = 4096;
    QHash<QString, QRectF> &bounds = texts.bounds;
    auto found = bounds.constFind(text);
    if (found != bounds.constEnd())
        return found.value();
    if (bounds.size() >= kKeptTexts)
        bounds.clear();
    return bounds.insert(text, QFontMetricsF(texts.font).boundingRect(text)).value();
}

void StockListItemDelegate::drawText(QPainter *painter, MeasuredTexts &texts, const QRectF &rect,
    Qt::Alignment alignment, bool clip, const QString &text)
{
    if (text.isEmpty())
        return;
    // Shaping a text is much of what drawing it costs: a layout is kept and drawn again as it is.
    // A layout weighs about 2 KB: fewer are kept than measured texts, those of a screen or so.
    constexpr int kKeptLayouts = 1024;
    QHash<QString, std::shared_ptr<const QTextLayout>> &layouts = texts.layouts;
    auto found = layouts.constFind(text);
    if (found == layouts.constEnd()) {
        if (layouts.size() >= kKeptLayouts)
            layouts.clear();
        // In the font kept with the texts, equal to the painter's: the painter's own is made
        // afresh at every cell, and a text laid out in it looked its font's engines up again.
        found = layouts.insert(text, layOut(texts.font, texts.direction, text));
    }
    const QTextLayout *layout = found.value().get();
    if (!layout) {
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
    const bool clipped = clip && !rect.contains(QRectF(rect.x() + left, y, width, height));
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
    if (styled) {
        QStyleOptionViewItem base = option;
        base.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, base, index);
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

    painter->save();
    const QString &gridName = CacheManager::instance()->listBorderColor;
    if (gridName != gridColourName) {
        gridColourName = gridName;
        gridColour = QColor(gridName);
    }
    paintGrid(painter, r, gridColour);

    painter->setFont(tableFont(data.fontFamily));
    painter->setPen(QColor(data.color));
    switch (data.fieldId) {
    case 56:
    case 57:
        paintSignal(painter, cell, data);
        break;
    case 14:
        paintText(painter, cell, data, false, true);
        break;
    case 25:
        paintDistribution(painter, cell, data);
        break;
    default:
        paintText(painter, cell, data, index.column() == 0, false);
        break;
    }
    painter->restore();
}

void StockListItemDelegate::paintText(
    QPainter *painter, const QRectF &cell, const ItemData &data, bool wholeText, bool withBox) const
{
    MeasuredTexts &texts = measuredTexts(painter);
    const QRectF bounds = textBounds(texts, data.text);
    // A figure wider than its cell would run into the next one: it is cut short instead.
    const QString shown
        = bounds.width() > cell.width() - 3 ? data.text.left(5) + QStringLiteral("...") : data.text;
    const Qt::Alignment alignment = alignmentOf(data.align);

    if (withBox && data.hasBackground) {
        const QColor box(data.backgroundColor);
        if (box.isValid()) {
            const double tw = bounds.width();
            const double th = bounds.height();
            painter->fillRect(QRectF(cell.x() + cell.width() - tw - 8,
                                  cell.y() + (cell.height() - th) * 0.5, tw + 6, th),
                box);
        }
    }
    if (wholeText)
        drawText(painter, texts, cell, alignment, true, data.text);
    else
        // A text that is not cut may still be a little wider than its padded box: clipped, a
        // right-aligned figure would lose its leading minus sign.
        drawText(painter, texts, QRectF(cell.x() + 5, cell.y(), cell.width() - 11, cell.height()),
            alignment, false, shown);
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
