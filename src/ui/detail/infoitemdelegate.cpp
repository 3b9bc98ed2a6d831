#include "ui/detail/infoitemdelegate.h"

#include "core/constants.h"
#include "ui/detail/infodata.h"

#include <QFontMetricsF>
#include <QPainter>

namespace Viroz {

namespace {

const QColor kSelectedGround(QStringLiteral("#181b1e"));
const QColor kText(QStringLiteral("#d3d8df"));
constexpr int kTextPixels = 13;
constexpr int kReportTitleWidth = 400;
constexpr int kReportTitleLength = 35;

QFont rowFont(const QString &family)
{
    // The rows and columns are laid out for 13-pixel text; a point size would grow with the
    // screen's dots per inch and cut the dates at the rows' right edge.
    QFont font;
    font.setPixelSize(kTextPixels);
    font.setFamily(family);
    return font;
}

} // namespace

InfoItemDelegate::InfoItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QString InfoItemDelegate::kindPrefix(int infoType)
{
    switch (infoType) {
    case 1:
        return QStringLiteral("【新闻】");
    case 2:
        return QStringLiteral("【公告】");
    case 4:
        return QStringLiteral("【研报】");
    default:
        return QString();
    }
}

QString InfoItemDelegate::reportTitle(const QString &title)
{
    const QFontMetricsF metrics(rowFont(FONT_FAMILY_MEDIUM));
    if (metrics.horizontalAdvance(title) <= kReportTitleWidth)
        return title;
    return title.left(kReportTitleLength) + QStringLiteral("...");
}

void InfoItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    const InfoData data = index.data(InfoData::Role).value<InfoData>();
    const qreal x = option.rect.left();
    const qreal y = option.rect.top();
    const qreal w = option.rect.right() - option.rect.left();
    const qreal h = option.rect.bottom() - option.rect.top();

    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->setPen(kSelectedGround);
        painter->setBrush(kSelectedGround);
        painter->drawRect(QRectF(x, y, w, h));
    }
    painter->setFont(rowFont(FONT_FAMILY_MEDIUM));
    painter->setPen(kText);
    // One line per row: a text too long for its column ends in an ellipsis instead of running
    // into the row below.
    const auto cell = [painter](const QRectF &rect, const QString &text) {
        const QString shown
            = painter->fontMetrics().elidedText(text, Qt::ElideRight, int(rect.width()));
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    };
    if (data.infoType == 3) {
        cell(QRectF(5, y + 5, 3 * w / 5 - 10, 30), reportTitle(data.title));
        cell(QRectF(3 * w / 5 - 5, y + 5, w / 5, 30), data.source);
        cell(QRectF(4 * w / 5 - 5, y + 5, w / 5, 30), data.author);
    } else {
        cell(QRectF(5, y + 5, w - 110, 30), kindPrefix(data.infoType) + data.title);
    }
    painter->setFont(rowFont(FONT_FAMILY_DIGITS));
    cell(QRectF(x + w - 85, y + 5, 95, 30), data.publishDate);
    painter->restore();
}

QSize InfoItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}

} // namespace Viroz

#include "moc_infoitemdelegate.cpp"
