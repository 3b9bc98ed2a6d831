#include "ui/detail/infoitemdelegate.h"

#include "core/constants.h"
#include "ui/detail/infodata.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace Viroz {

namespace {

const QColor kSelectedGround(QStringLiteral("#181b1e"));
const QColor kText(QStringLiteral("#d3d8df"));
constexpr int kTextPixels = 13;
constexpr int kReportTitleWidth = 400;
constexpr int kReportTitleLength = 35;
// The date's cell starts this far from the row's right end.
constexpr qreal kDateLead = 85;
constexpr qreal kDateWidth = 95;
constexpr qreal kColumnGap = 10;
// Rooms the report columns keep however narrow the row, in the row font's pixel size: a
// research house's name of seven characters, an author's of three with room to spare, and the
// first characters of the title.
constexpr qreal kSourceRoom = 7 * kTextPixels;
constexpr qreal kAuthorRoom = 4 * kTextPixels;
constexpr qreal kTitleRoom = 4 * kTextPixels;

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

InfoItemDelegate::ReportCells InfoItemDelegate::reportCells(qreal width)
{
    const qreal w = width;
    ReportCells cells;
    cells.date = QRectF(w - kDateLead, 0, kDateWidth, 30);
    // From the date leftwards: each column keeps its room, and where the row is too narrow for
    // the wide layout's thirds the title gives way first.
    const qreal authorRight = cells.date.left() - kColumnGap;
    qreal authorLeft = std::min(4 * w / 5 - 5, authorRight - kAuthorRoom);
    qreal sourceLeft = std::min(3 * w / 5 - 5, authorLeft - kColumnGap - kSourceRoom);
    const qreal titleLeft = 5;
    const qreal leastSourceLeft = titleLeft + kTitleRoom + kColumnGap;
    if (sourceLeft < leastSourceLeft) {
        // Too narrow even for the rooms: source and author share what the title leaves.
        const qreal shared = std::max<qreal>(0, authorRight - leastSourceLeft - kColumnGap);
        sourceLeft = leastSourceLeft;
        authorLeft = authorRight - shared * kAuthorRoom / (kAuthorRoom + kSourceRoom);
    }
    cells.author = QRectF(authorLeft, 0, std::max<qreal>(0, authorRight - authorLeft), 30);
    cells.source
        = QRectF(sourceLeft, 0, std::max<qreal>(0, authorLeft - kColumnGap - sourceLeft), 30);
    cells.title = QRectF(titleLeft, 0, std::max<qreal>(0, sourceLeft - kColumnGap - titleLeft), 30);
    return cells;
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
        const ReportCells cells = reportCells(w);
        cell(cells.title.translated(0, y + 5), reportTitle(data.title));
        cell(cells.source.translated(0, y + 5), data.source);
        cell(cells.author.translated(0, y + 5), data.author);
    } else {
        cell(QRectF(5, y + 5, w - 110, 30), kindPrefix(data.infoType) + data.title);
    }
    painter->setFont(rowFont(FONT_FAMILY_DIGITS));
    cell(QRectF(x + w - kDateLead, y + 5, kDateWidth, 30), data.publishDate);
    painter->restore();
}

QSize InfoItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}

} // namespace Viroz

#include "moc_infoitemdelegate.cpp"
