/*
 * Holds the current strategy and its stock count, and paints them as a summary beside the list.
 * The setters store a value and ask for a repaint; all drawing happens in paintEvent, from the
 * stored members. Fonts and the badge's shape come from StockOpDelegate, so the summary matches
 * the cards.
 */
#include "ui/strategy/stockopwidgetcontainer.h"

#include "cache/cachemanager.h"
#include "core/constants.h"
#include "ui/strategy/stockopdelegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace Viroz {

StockOpWidgetContainer::StockOpWidgetContainer(QWidget *parent)
    : QWidget(parent)
{ }

void StockOpWidgetContainer::setStockOpData(StockOpData data)
{
    // update() only schedules a paint, so setting the record and the count one after the other
    // normally costs a single repaint.
    m_stockOpData = std::move(data);
    update();
}

void StockOpWidgetContainer::setStockTotalCount(int count)
{
    m_nStockTotalCount = count;
    update();
}

void StockOpWidgetContainer::setSummaryArea(int left, int width)
{
    // Setting the same area again, as repeated layout passes may do, causes no repaint.
    if (left == m_summaryLeft && width == m_summaryWidth)
        return;
    m_summaryLeft = left;
    m_summaryWidth = width;
    update();
}

QRectF StockOpWidgetContainer::nameRect(const QFont &font, const QString &name) const
{
    // A CJK face at this size is taller than 28 pixels; the box takes the face's whole line so
    // that no stroke is cut off at the bottom.
    const QFontMetrics metrics(font);
    // Glyphs can reach beyond their advance or stop short of it, so the larger measure counts.
    const int width = std::max(metrics.boundingRect(name).width(), metrics.horizontalAdvance(name));
    return QRectF(m_summaryLeft, 10, width + 10, std::max(28, metrics.height()));
}

void StockOpWidgetContainer::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // Half a pixel of shift puts one-pixel antialiased outlines onto whole pixels instead of
    // smearing them over two.
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);

    QFont font = StockOpDelegate::textFont(19);
    painter.setFont(font);
    painter.setPen(QColor(COLOR_TEXT));
    // Taken before the font shrinks for the badge, whose left edge depends on it: a name 80 wide
    // at left 366 puts the badge at 456.
    const int nameWidth = QFontMetrics(font).boundingRect(m_stockOpData.name).width();
    painter.drawText(nameRect(font, m_stockOpData.name), m_stockOpData.name, QTextOption());

    font.setPointSize(10);
    const QRectF badge = StockOpDelegate::badgeRect(
        nameWidth + m_summaryLeft + 10, 18, font, m_stockOpData.labels);
    painter.setBrush(QColor(QStringLiteral("#8C1724")));
    painter.setPen(QColor(CacheManager::instance()->backgroundColor));
    painter.drawRoundedRect(badge, 2, 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignHCenter | Qt::AlignVCenter, m_stockOpData.labels);

    font.setPointSize(13);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#6B737D")));
    // Without a set width, a page 1200 wide with left 366 gives 480, so the text ends at 846.
    const int summaryWidth = m_summaryWidth > 0 ? m_summaryWidth : width() - 354 - m_summaryLeft;
    painter.drawText(QRectF(m_summaryLeft, 45, summaryWidth, 55),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_stockOpData.description);

    painter.setPen(QColor(COLOR_TEXT));
    painter.drawText(QRectF(m_summaryLeft, 90, 240, 28), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("共选出") + QString::number(m_nStockTotalCount) + QStringLiteral("只股票"));
}

void StockOpWidgetContainer::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event);
}

} // namespace Viroz

#include "moc_stockopwidgetcontainer.cpp"
