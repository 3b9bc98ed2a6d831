#include "ui/discover/lhbdepartmentitemdelegate.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/discover/departmentdata.h"
#include "ui/discover/discoverfonts.h"
#include "widgets/listformat.h"

#include <QPainter>
#include <QTextOption>

namespace Viroz {

LHBDepartmentItemDelegate::LHBDepartmentItemDelegate(bool buySide, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_buySide(buySide)
{ }

QString LHBDepartmentItemDelegate::shareText(double amount, double total)
{
    const QString share = total == 0
        ? QStringLiteral("--")
        : ListFormat::twoDecimals(amount * 100 / total) + QLatin1Char('%');
    return QStringLiteral("(占成交比") + share + QLatin1Char(')');
}

void LHBDepartmentItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    const DepartmentData row = index.data(Qt::UserRole + 1).value<DepartmentData>();
    const CacheManager *cache = CacheManager::instance();
    const int top = option.rect.top();
    const int bottom = option.rect.bottom();
    const int x = option.rect.left();
    const int w = m_rowWidth;
    const int column = w / 4;

    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QColor(COLOR_ROW_BACKGROUND));
        painter->setBrush(QColor(COLOR_ROW_BACKGROUND));
        painter->drawRect(option.rect);
    }
    QFont font = painter->font();
    font.setPixelSize(DiscoverFonts::kTextPixels);
    font.setFamily(FONT_FAMILY_REGULAR);
    painter->setFont(font);
    painter->setPen(QColor(COLOR_TEXT));
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    painter->drawText(QRectF(x + 10, top + 10, column, 50), row.name, wrap);

    font.setFamily(FONT_FAMILY_DIGITS);
    painter->setFont(font);
    painter->drawText(QRectF(x + w - column - 10, top + 10, column, 50), Qt::AlignRight,
        ListFormat::formatAmount(row.net));
    const double sideAmount = m_buySide ? row.buy : row.sell;
    painter->drawText(QRectF(x + (m_buySide ? column : w / 2), top + 30, column, 30),
        Qt::AlignRight, shareText(sideAmount, row.total));
    painter->setPen(QColor(cache->upColor));
    painter->drawText(QRectF(x + column, top + 10, column, 30), Qt::AlignRight,
        ListFormat::formatAmount(row.buy));
    painter->setPen(QColor(cache->downColor));
    painter->drawText(QRectF(x + w / 2, top + 10, column, 30), Qt::AlignRight,
        ListFormat::formatAmount(row.sell));
    painter->setPen(QColor(COLOR_SLATE));
    painter->drawLine(QPointF(x, bottom - 1), QPointF(x + w, bottom - 1));
    painter->restore();
}

QSize LHBDepartmentItemDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return { option.rect.width(), kRowHeight };
}

} // namespace Viroz
