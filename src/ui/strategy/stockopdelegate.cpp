/*
 * Draws each strategy record as a rounded card and tells the view how high that card is. Both
 * paint and sizeHint read the record from the index under StockOpData::Role, so a row's data alone
 * decides its look and height. The card and badge colours are fixed here, while the rise and fall
 * colours are held as members and can be replaced. The font and badge helpers are static, which
 * lets the summary above the pool use the same shapes.
 */
#include "ui/strategy/stockopdelegate.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/strategy/stockopdata.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Viroz {

namespace {

const QColor kSelectedCard(QStringLiteral("#192B3E"));
const QColor kCard(QStringLiteral("#1C1F28"));
const QColor kBadge(QStringLiteral("#8C1724"));
const QColor kGrey(QStringLiteral("#6b737d"));

} // namespace

QRectF StockOpDelegate::badgeRect(qreal x, qreal y, const QFont &font, const QString &labels)
{
    // Labels 60 pixels wide give a badge of 68, four to spare on each side; labels 30 wide would
    // give 38 and are raised to 50.
    return QRectF(x, y, qMax(50, QFontMetrics(font).horizontalAdvance(labels) + 8), 16);
}

QFont StockOpDelegate::textFont(int points)
{
    QFont font;
    font.setPointSize(points);
    font.setFamily(FONT_FAMILY_REGULAR);
    return font;
}

StockOpDelegate::StockOpDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    // The cache is read once, here; later changes of these colours reach the cards only through
    // setChangeColours.
    const CacheManager *cache = CacheManager::instance();
    setChangeColours(QColor(cache->upColor), QColor(cache->downColor));
}

void StockOpDelegate::setChangeColours(const QColor &rise, const QColor &fall)
{
    m_rise = rise;
    m_fall = fall;
}

void StockOpDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    // The view hands the same painter to one row after another, so pen, brush, font and render
    // hint are put back at the end. The early return has to stay above this line, or its save
    // would have no matching restore.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const StockOpData data = index.data(StockOpData::Role).value<StockOpData>();
    const QRect &rect = option.rect;
    const qreal x = rect.x();
    const qreal y = rect.y();
    // QRect::right() is x + width - 1, so w is one less than the row's width: a row at 0 that is
    // 350 wide gives r = 349 and w = 349.
    const qreal r = rect.right();
    const qreal b = rect.bottom();
    const qreal w = r - x;

    const QColor &fill = (option.state & QStyle::State_Selected) ? kSelectedCard : kCard;
    painter->setPen(Qt::black);
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(x, y, w, b - y - 5), 10, 10);

    QFont font = textFont(13);
    painter->setFont(font);
    painter->setPen(QColor(COLOR_TEXT));
    painter->drawText(QPointF(x + 10, y + 20), data.name);

    font.setPointSize(10);
    painter->setFont(font);
    painter->setBrush(kBadge);
    // An outline in the card's own fill leaves no visible border around the badge.
    painter->setPen(fill);
    const QRectF badge = badgeRect(x + 10, y + 30, font, data.labels);
    painter->drawRoundedRect(badge, 2, 2);
    painter->setPen(Qt::white);
    painter->drawText(badge, Qt::AlignHCenter | Qt::AlignVCenter, data.labels);

    // The label ends where the date begins, however wide the date's figures are.
    painter->setPen(kGrey);
    QFont digits = font;
    digits.setFamily(FONT_FAMILY_DIGITS);
    // Measured in the digits font, although the caption is still drawn in the text font. With r =
    // 349 and a date 60 wide, dateLeft is 279, the caption's box ends at 277 and the date itself
    // ends at 339.
    const int dateLeft = int(r) - 10 - QFontMetrics(digits).horizontalAdvance(data.updateDate);
    painter->drawText(QRectF(dateLeft - 102, y + 25, 100, 25), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("更新时间："));
    painter->setFont(digits);
    painter->drawText(
        QRectF(r - 110, y + 25, 100, 25), Qt::AlignRight | Qt::AlignVCenter, data.updateDate);

    // The font must be set before the brief is drawn, because the ellipsis is worked out from the
    // painter's current metrics.
    painter->setFont(textFont(13));
    // A narrow list ends the brief with an ellipsis inside the card.
    painter->drawText(QPointF(x + 10, y + 70),
        painter->fontMetrics().elidedText(data.brief, Qt::ElideRight, int(w) - 20));

    // The picks share the card's width inside its margins, a third each; where a name or a
    // figure is wider than its third, all of them take a smaller size rather than run over the
    // card's edge or into each other.
    const qreal column = (w - 20) / 3;
    // Names and ratios are gathered separately because each group is fitted in its own font and
    // may end at a different size.
    QStringList names;
    QStringList ratios;
    for (const StockOpPick &pick : data.picks) {
        names << pick.name;
        ratios << pick.ratioText;
    }
    // Measuring on the painter's device keeps the widths in line with the resolution the text is
    // drawn at.
    const QFont nameFont = fittedFont(textFont(13), names, column, painter->device());
    QFont ratioFont = textFont(13);
    ratioFont.setFamily(FONT_FAMILY_DIGITS);
    ratioFont = fittedFont(ratioFont, ratios, column, painter->device());
    for (int i = 0; i < data.picks.size(); ++i) {
        const StockOpPick &pick = data.picks.at(i);
        const qreal left = x + 10 + i * column;
        painter->setFont(nameFont);
        painter->setPen(QColor(COLOR_TEXT));
        painter->drawText(
            QRectF(left, y + 80, column, 25), Qt::AlignHCenter | Qt::AlignVCenter, pick.name);
        painter->setFont(ratioFont);
        // A ratio that is not a number compares false both ways and keeps the neutral grey.
        painter->setPen(pick.ratio > 0 ? m_rise : pick.ratio < 0 ? m_fall : QColor(COLOR_TEXT));
        painter->drawText(
            QRectF(left, y + 100, column, 25), Qt::AlignHCenter | Qt::AlignVCenter, pick.ratioText);
    }
    painter->restore();
}

QFont StockOpDelegate::fittedFont(
    QFont font, const QStringList &texts, qreal width, QPaintDevice *device)
{
    // Down to 9 points: smaller would no longer read.
    for (int points = font.pointSize(); points > 9; --points) {
        font.setPointSize(points);
        const QFontMetricsF metrics(font, device);
        // A text exactly as wide as the column still fits. An empty list fits at once, so a card
        // without picks keeps the starting size.
        const bool fits = std::all_of(texts.begin(), texts.end(),
            [&](const QString &text) { return metrics.horizontalAdvance(text) <= width; });
        if (fits)
            break;
    }
    return font;
}

QSize StockOpDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return QSize(option.rect.width(), kHeightWithPicks);
    // Height depends only on whether there are picks, so a pushed quote, which changes figures but
    // not their number, never alters it.
    const StockOpData data = index.data(StockOpData::Role).value<StockOpData>();
    return QSize(
        option.rect.width(), data.picks.isEmpty() ? kHeightWithoutPicks : kHeightWithPicks);
}

} // namespace Viroz
