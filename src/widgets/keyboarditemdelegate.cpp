/*
 * Draws a search row from the entry stored in the model under kRole, in three columns: code, name
 * and type tag. The entry's numeric type is turned into the tag text, and the row height is fixed.
 */
#include "widgets/keyboarditemdelegate.h"

#include "cache/cachemanager.h"

#include <QPainter>

namespace Viroz {

KeyboardItemDelegate::KeyboardItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    registerMetaType();
}

void KeyboardItemDelegate::registerMetaType()
{
    // The static local makes the registration run once, however many delegates are built.
    static const int id = qRegisterMetaType<SecCodeModel>("KeyboardData");
    Q_UNUSED(id)
}

// An unlisted type gives an empty string, so its row is drawn without a tag.
QString KeyboardItemDelegate::typeTag(int securityType)
{
    switch (securityType) {
    case 1:
        return QStringLiteral("股票");
    case 2:
        return QStringLiteral("债券");
    case 3:
        return QStringLiteral("基金");
    case 4:
        return QStringLiteral("权证");
    case 5:
        return QStringLiteral("指数");
    case 6:
        return QStringLiteral("期指");
    case 7:
        return QStringLiteral("科创板");
    case 20:
        return QStringLiteral("板块");
    case 21:
        return QStringLiteral("主题");
    case 99:
        return QStringLiteral("功能");
    case 100:
        return QStringLiteral("指标");
    default:
        return QString();
    }
}

void KeyboardItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A variant of another type, or none, yields a default-constructed entry instead of failing.
    const SecCodeModel entry = index.data(kRole).value<SecCodeModel>();
    const CacheManager *cache = CacheManager::instance();
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected || hovered) {
        // The skin's selection colour is a style-sheet rgba() text, which QColor does not read.
        const QColor colour(cache->selectedButtonColor);
        painter->fillRect(option.rect, colour.isValid() ? colour : QColor(0x12, 0x34, 0x55));
    }
    const QRect area = option.rect.adjusted(8, 0, -8, 0);
    // The code takes 30 percent, the tag 22 and the name the rest. For a row 216 wide at x = 0 the
    // area is 200 wide: code 8 to 67, name 71 to 159, tag 164 to 207. QRect::right() is left +
    // width - 1, which is why the tag's left edge adds 1.
    const int codeWidth = area.width() * 30 / 100;
    const int tagWidth = area.width() * 22 / 100;
    const QRect codeRect(area.left(), area.top(), codeWidth, area.height());
    const QRect tagRect(area.right() - tagWidth + 1, area.top(), tagWidth, area.height());
    const QRect nameRect(
        codeRect.right() + 4, area.top(), tagRect.left() - codeRect.right() - 8, area.height());

    QFont font = option.font;
    font.setPixelSize(13);
    painter->setFont(font);
    painter->setPen(QColor(QStringLiteral("#d3d8df")));
    painter->drawText(codeRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter->fontMetrics().elidedText(entry.code, Qt::ElideRight, codeRect.width()));
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
        painter->fontMetrics().elidedText(entry.displayName, Qt::ElideRight, nameRect.width()));
    painter->setPen(QColor(QStringLiteral("#8a9099")));
    painter->drawText(tagRect, Qt::AlignVCenter | Qt::AlignRight, typeTag(entry.type));
    // Pairs with save() above, so the font and pen set here do not leak into what the view paints
    // next.
    painter->restore();
}

QSize KeyboardItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}

} // namespace Viroz

#include "moc_keyboarditemdelegate.cpp"
