#include "ui/discover/lhbdepartmentitemdelegate.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/discover/departmentdata.h"
#include "ui/discover/discoverfonts.h"
#include "widgets/listformat.h"

#include <QPainter>
#include <QTextLayout>

namespace Viroz {

LHBDepartmentItemDelegate::LHBDepartmentItemDelegate(bool buySide, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_buySide(buySide)
{ }

QStringList LHBDepartmentItemDelegate::nameLines(const QString &name, const QFont &font, int width)
{
    QStringList lines;
    if (width <= 0)
        return lines;
    QTextLayout layout(name, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == kNameLines - 1) {
            // The last line takes the rest of the name, cut with "…" where it does not fit.
            const QFontMetrics metrics(font);
            lines.append(metrics.elidedText(name.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(name.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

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
    // The name keeps to its column, in two lines at most: the amounts start where it ends.
    const QStringList lines = nameLines(row.name, font, column - 10);
    const int lineHeight = painter->fontMetrics().height();
    for (int i = 0; i < lines.size(); ++i) {
        painter->drawText(QRectF(x + 10, top + 10 + i * lineHeight, column - 10, lineHeight),
            Qt::AlignLeft | Qt::AlignTop, lines.at(i));
    }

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
